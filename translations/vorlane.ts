<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>BatchJobRow</name>
    <message numerus="yes">
        <source>%1 (%2 / %n clip)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 (%2 / %n clips)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>BatchProcessingView</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View Results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skipped: %1 — %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Processing (%1 / %n file)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Processing (%1 / %n files)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>BatchRunner</name>
    <message>
        <source>Another job is still running; it was not started.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BreakAnalyzer</name>
    <message>
        <source>The sound of this file cannot be read to find its pauses.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture of this file cannot be read to find its changes of scene.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BreakTimeline</name>
    <message>
        <source>%1 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cut at %1 s: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cut at %1 s (planned %2 s): %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 s (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No cuts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cuts at %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n pause(s) found.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CanvasTimeSlider</name>
    <message>
        <source>Time in the video</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CaptionReader</name>
    <message>
        <source>Every caption starts after the end of this file (%1): the subtitles may belong to another video.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No subtitle file is chosen.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The subtitle file %1 was not found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is too large to be a subtitle file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The subtitle file %1 cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Captions are off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This file has no subtitle track %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This file has no subtitle tracks.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtitle track %1 is made of pictures (%2), which cannot be re-timed or restyled: choose a text track or a subtitle file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtitle track %1 cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtitle track %1 holds no captions that can be read.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CaptionSection</name>
    <message>
        <source>Captions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This file has no picture: its clips get no captions.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose file…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Caption Style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Classic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>As in the file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Large bold lines in the lower third, at most two of them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smaller lines at the bottom, as on television</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The subtitle file&apos;s own fonts, colours and places</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Track %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Track %1 (%2, pictures)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Track %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n caption</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n captions</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtitle file…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No file chosen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a subtitle file to continue.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1. %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading the captions…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CliOptions</name>
    <message>
        <source>%1 (see --help)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 must be a number from %2 to %3, not %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 takes no value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--out needs a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--every must be a number of seconds above 0 and at most %1, not %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--parts must be a whole number from 1 to %1, not %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--frame width and height must be from 1 to %1, not %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--frame must be original, reel or WIDTHxHEIGHT, not %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--background must be black or blurred, not %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--watermark-image needs a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--position must be one of %1, not %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--every and --parts cannot be used together</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--watermark-text and --watermark-image cannot be used together</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 needs --watermark-text or --watermark-image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--out DIR is required</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no input FILE given</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--snap must be pauses, scenes, both or off, not %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--snap-window needs --snap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--label %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--name %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--outline needs --watermark-text, --part-number or --label</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 needs --part-number or --label</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>there is no preset &quot;%1&quot; (see --list-presets)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--preset needs a preset&apos;s id (see --list-presets)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--max-size must be a size like 16MB, 500KB or 1.5GB, not %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--follow must be faces or off, not %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--captions track:N counts the subtitle tracks from 1, not %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--captions track:N needs a track number, not %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--captions needs a subtitle file, track:N or off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--caption-style must be reel, classic or file, not %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--caption-style needs --captions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: vorlane-cli [options] FILE...
Cuts audio and video files into clips, as the Vorlane wizard does, without a window.
The first FILE is the selected file, the others make a batch; every file gets its own job folder.
Supported files: %1

Output:
  --out DIR                 folder for the job folders (required; created when missing)
  --zip                     pack the clips into a ZIP file after the run (single job: in the job
                            folder; batch: in DIR)
  --name TEMPLATE           the clips&apos; file names, without extension (default &quot;Part-{n}&quot;):
                            {name} the file&apos;s name, {n} the clip&apos;s number, {total} the clip
                            count, {start} and {end} its times (00-01-30; a copy&apos;s real cuts)
  --pad-numbers             {n} with leading zeros to the width of {total} (01, 02, ... 12)

Presets:
  --preset ID               the frame, longest clip, size and format a place takes (reel, short,
                            status, chat, ...); options given here win, and a length from
                            --every or --parts is held to the preset&apos;s longest clip too
  --list-presets            list the presets, one a line, its id first; your own are read from
                            %2

Splitting (default: every 20 seconds):
  --every SECONDS           clips of this length (decimals allowed)
  --parts N                 N equal parts (1 to 100000)
  --max-size SIZE           no clip larger than SIZE (16MB, 500KB, 1.5GB; 1 MB = 1000000 bytes,
                            MiB and KiB too): clips are cut shorter where they would be larger;
                            alone, the clips are as long as the size lets them be
  --exact                   cut exactly where planned (re-encode); without it a plain split is
                            a lossless copy cut on the source&apos;s key frames
  --snap KIND               move each cut to a natural break near it: pauses, scenes (reads the
                            whole picture: slower), both, or off (default)
  --snap-window SECONDS     how far a cut may move, 0.1 to 60 (default: a fifth of the clip
                            length, at most 5)

Frame:
  --frame MODE              original (default), reel (1080x1920) or WIDTHxHEIGHT
  --offset-x F, --offset-y F  centre of the picture in the frame, -0.5 to 1.5 (default 0.5)
  --zoom F                  0.2 to 8 (default 1)
  --rotate DEGREES          -180 to 180 (default 0)
  --background KIND         black (default) or blurred: what fills the frame around a reframed
                            picture (blurred: the picture itself, enlarged, blurred and darkened)
  --follow faces|off        the frame follows the speaker&apos;s face (off by default; needs a reel or
                            WIDTHxHEIGHT frame): the zoom fills the frame unless --zoom says
                            otherwise, and the offsets are where it rests when nobody is seen

Part number:
  --part-number             burn in &quot;Part1&quot;, &quot;Part2&quot;, ...
  --label TEMPLATE          burn in this label instead: {n} the clip&apos;s number, {total} the clip
                            count (&quot;Part {n}/{total}&quot;)
  --label-x F, --label-y F  centre of the label, 0 to 1 (defaults 0.5 and 0.9)

Watermark:
  --watermark-text TEXT     a text watermark
  --watermark-image PATH    an image watermark
  --position NAME           topLeft, topCenter, topRight, centerLeft, center, centerRight,
                            bottomLeft, bottomCenter, bottomRight (default bottomRight)
  --opacity F               0 to 1 (default 0.7)
  --size PERCENT            5 to 50 (default 15): an image&apos;s width in % of the frame width; for
                            text, 15 gives 24 px letters on a 1080-wide frame, in proportion
  --outline                 a dark outline around the watermark text and the part number

Captions:
  --captions SOURCE         burn captions into every clip, each clip showing the ones over it:
                            a subtitle file (SRT, WebVTT, ASS/SSA; UTF-8 or UTF-16), track:N
                            for the file&apos;s N-th subtitle track (text, not pictures), or off
  --caption-style STYLE     reel (default: large, bold, in the lower third, at most two lines),
                            classic (smaller, at the bottom) or file (the file&apos;s own styles)

Run:
  --dry-run                 probe and plan, then print each clip&apos;s encoder command as one JSON
                            line (a copy: its real cuts, then the one command that writes all
                            clips); creates no folder and runs no encoder. Re-encoded clips are
                            shown with the encoder libx264: the hardware encoder trial is not run.
  --json                    progress as one JSON object per line
  --help, --version

Exit codes: 0 all clips written; 1 a clip or job failed, or a FILE was skipped; 2 bad usage or an
input that cannot be processed; 3 not enough disk space; 130 cancelled (Ctrl-C).
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CliProgressPrinter</name>
    <message numerus="yes">
        <source>%n clip written</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n clips written</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>, clip %1/%2, %3%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, elapsed %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, eta %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Summary:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>    failed %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>    note: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>    reason: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZIP created: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>, %n failed</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>  skipped (%1): %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>      ffmpeg said: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>    %1  %2  %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, finding faces %1%</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CliRunner</name>
    <message>
        <source>The ZIP file could not be written: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot read the watermark image %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot create the output folder %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to read this media file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>processing could not start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No clips were written, so no ZIP file was made.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--out names a file, not a folder: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a readable file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no such file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>none of the %n files can be read; nothing was done</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>skipped %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no natural breaks could be found (%1); the cuts are where planned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--follow faces needs a frame to move: --frame reel or WIDTHxHEIGHT, or a preset with one</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--captions: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the captions cannot be burned in: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ClipNames</name>
    <message>
        <source>A “{” has no “}” after it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” is not a placeholder; use %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A name cannot hold a control character.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A file name cannot hold “%1”.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A name cannot end with a space or a dot.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The label is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A label cannot hold a control character.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” is too long for a file name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” is a name Windows keeps for itself.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clips %1 and %2 would both be named “%3”: add {n} to the name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clip %1 would be named “%2”, the name clip %3 is written under while it is made: choose another name.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ClipNamesSection</name>
    <message>
        <source>File Names</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File name template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>{name} the file&apos;s name, {n} the clip&apos;s number, {total} the number of clips, {start} and {end} where the clip begins and ends (00-01-30)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Numbers with leading zeros</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>01, 02, … 12: the clips sort in order in every file manager.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2, %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2 … %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clips will be named %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ClipVerifier</name>
    <message>
        <source>A .%1 file cannot hold one of the source&apos;s streams as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clip could not be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clip could not be written completely.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ffmpeg ended before it reported the clip as finished.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clip holds nothing that can be played: no frame or sound falls in its time range.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ffmpeg reported success but the clip file does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ffmpeg reported success but the clip file is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ffmpeg could not make this clip.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CloseWhileRunningGuard</name>
    <message>
        <source>Cancel processing?</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n clip is finished and will be kept. Stop the rest and close Vorlane?</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n clips are finished and will be kept. Stop the rest and close Vorlane?</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ConfigSummary</name>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Split</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frame Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watermark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Part Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every %1s</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n part</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n parts</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Original (no resize)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Instagram Reel (1080 × 1920)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual (%1 × %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, blurred background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cutting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clips</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image watermark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text watermark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2, %3 %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>top left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>top centre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>top right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>centre left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>centre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>centre right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bottom left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bottom centre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bottom right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the frame size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the watermark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the part numbers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exact cuts (re-encode, needed for %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exact cuts (re-encode)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cut on keyframes (fast, lossless)</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n clip</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n clips</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>%1 from the first file; the others by their own length</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1 from %n file</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 from %n files</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Enabled (&quot;%1&quot;, &quot;%2&quot;, ...)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, no clip over %2s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Limits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>By size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, no clip over %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every clip ≤ %1 s ✔</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n clip would be over %1: it will be cut shorter</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n clips would be over %1: they will be cut shorter</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Every clip ≤ %1 ✔</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every clip ≤ %1 ✔: the encoder&apos;s rate is held to it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the preset&apos;s H.264 and AAC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Captions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>track %1, %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Classic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>As in the file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the captions</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CutPlanner</name>
    <message numerus="yes">
        <source>The source&apos;s key frames allow %n clip, not the %1 asked for.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The source&apos;s key frames allow %n clips, not the %1 asked for.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>pause %1–%2 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>scene change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>key frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no break found, cut as planned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key frames in this file lie up to %1 s apart, more than the longest clip of %2 s, so a copy cannot keep to it: turn on exact cuts.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DropZone</name>
    <message>
        <source>Browse Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag &amp; Drop your media files here</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DurationInput</name>
    <message>
        <source>A clip can be at most 99 hours long.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ErrorText</name>
    <message>
        <source>Something went wrong.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 ffmpeg said: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The operation was cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The disk is full. Free some space and run the job again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The computer ran out of memory.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorlane may not write into the job folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vorlane may not read the source file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The job folder is no longer there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The source file is no longer there: it was moved, renamed or deleted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The source file cannot be read: it may be damaged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The source file cannot be read.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FFprobeService</name>
    <message>
        <source>The length of this file cannot be found, so it cannot be split into clips.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FaceAnalyzer</name>
    <message>
        <source>This file has no picture to find faces in.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture of this file cannot be read to find its faces.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The search for faces was cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FailedClipList</name>
    <message>
        <source>%1 — failed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ffmpeg said: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FontLocator</name>
    <message>
        <source>The font file for burned-in text was not found: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormatUtils</name>
    <message>
        <source>%1 %2 of %3 %4</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrameCanvasEditor</name>
    <message>
        <source>Rotation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the whole picture, centred</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cover the whole frame, no bars</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Centred, zoom 100%, no rotation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag to move  •  Scroll to zoom (%1%)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a frame size to move, zoom or turn the picture.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn 90° left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn the picture a quarter turn anticlockwise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn 90° right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn the picture a quarter turn clockwise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag near &quot;%1&quot; to move the label</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  •  drag near &quot;%1&quot; to move the label</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrameCanvasView</name>
    <message>
        <source>Frame preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag or use the arrow keys to move the picture (Shift for larger steps); plus and minus zoom.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No preview: the frame has no size.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture keeps its own frame. Drag near the part number to move it.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FramePreviewProvider</name>
    <message>
        <source>No frame could be taken from the file.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrameSection</name>
    <message>
        <source>Frame Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Original</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Instagram Reel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Black</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blurred</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clips will be %1 × %2: video encoders need even sides.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Follow faces</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The frame follows the speaker; where you place the picture is where it rests when nobody is in view.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 The frame stays where you placed it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finding faces… %1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No faces found: the frame stays where you placed it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Faces found in %1% of the pictures.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrameSideField</name>
    <message>
        <source>Must be at least 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>At most %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HomeScreen</name>
    <message>
        <source>Vorlane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select media files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a supported media file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>JobFigures</name>
    <message>
        <source>Current Clip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Elapsed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ETA</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>JobPlanner</name>
    <message>
        <source>cover picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 stream %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not kept in the clips (a .%1 clip cannot hold them here): %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sound is %1, which this preset&apos;s clips do not take: it is encoded to %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This file&apos;s picture or sound is not what this preset&apos;s clips take: they are encoded to H.264 and AAC.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>JobProgressView</name>
    <message>
        <source>File: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n clip failed</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n clips failed</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Finding faces… %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>JobRun</name>
    <message>
        <source>The job could not run because the application is closing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another job is still running; it was not started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These settings give no clips for this file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A temporary file could not be written: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The job folder could not be created: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The encoder could not be started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No clip was written: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No clip was written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No natural breaks could be found (%1); the cuts are where planned.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clips&apos; names cannot be made: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The part label cannot be drawn: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clips cannot be held to %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clips cannot be held to %1: the key frames of this file could not be read. Turn on exact cuts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The captions cannot be burned in: they cannot be read here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The captions cannot be burned in: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The faces cannot be sought here; the frame stays where it was placed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No faces could be sought (%1); the frame stays where it was placed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n caption(s) start after the end of this file and are left out.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>JobStatus</name>
    <message>
        <source>queued</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>paused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cancelled</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>JobStatusLabel</name>
    <message>
        <source>Queued</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finished — %1 of %2 clips failed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KeyframeProbe</name>
    <message>
        <source>The sizes of this file&apos;s packets could not be read.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MaxSizeField</name>
    <message>
        <source>Max size per clip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clips are cut shorter where they would be larger, so each one fits where it is going. 1 MB is 1,000,000 bytes, as upload limits count.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max size per clip in MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> MB</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MediaDetailsScreen</name>
    <message>
        <source>Media Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Codec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio Codec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frame Rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n files selected — the same split and watermark settings will apply to all of them. Details below are for the first file only.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Skipped: %1 — %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pending analysis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 FPS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 — cannot be cut: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reading…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NativeDialogs</name>
    <message>
        <source>Supported files (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NativeStorageAccessor</name>
    <message>
        <source>Could not create the folder %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not delete %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not determine drive letter for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to determine free disk space for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unexpected disk-space output for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not create the temporary folder %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The temporary folder %1 does not belong to this user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not make the temporary folder %1 private: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not rename %1 to %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NaturalBreaksSection</name>
    <message>
        <source>Cut at natural breaks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Each cut moves to the longest pause in the sound near it, up to a fifth of a clip (at most 5 s) away, so clips do not end mid-word.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>…and scene changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cut at scene changes too</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Where no pause is near, a cut moves to a change of scene. This reads the whole picture and takes longer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finding natural breaks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop finding natural breaks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finding pauses and scene changes…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finding pauses…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No natural breaks could be found, so the cuts are where planned. %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n pause</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n pauses</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Found %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n scene change</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n scene changes</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Found %1 and %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OnePassRun</name>
    <message>
        <source>The job folder could not be written: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ffmpeg did not cut this clip where planned.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clip could not be given its name: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OutputConfigScreen</name>
    <message>
        <source>Output Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Review</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output &amp; Review</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files will be created in a dedicated subfolder for this job, e.g. %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (+%2 more)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No folder selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PROCESS ALL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>START SPLITTING</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset to defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every setting back to how the app first starts, the output folder unset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not enough free space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file names need fixing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The part label needs fixing</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PageFrame</name>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back (Esc)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PartLabelSection</name>
    <message>
        <source>Show Part Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outline the part number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Burns each clip&apos;s number into it, positioned on the picture.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Part label</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>{n} the clip&apos;s number, {total} the number of clips: &quot;Part {n}/{total}&quot;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PartsCountField</name>
    <message>
        <source>Number of parts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>At most 10,000 parts.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PresetCatalog</name>
    <message>
        <source>line %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line 1: there is no list of presets (&quot;presets&quot;: [ … ])</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a preset needs an id of small letters, digits, &quot;-&quot; or &quot;_&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the id &quot;%1&quot; is used twice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the preset &quot;%1&quot; needs a name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the frame of &quot;%1&quot; must read WIDTHxHEIGHT, as &quot;1080x1920&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>maxSeconds of &quot;%1&quot; must be a number of seconds from 1 to 86400</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>maxSize of &quot;%1&quot; must be a size of at least 100KB, as &quot;16MB&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the preset &quot;%1&quot; sets no frame, maxSeconds or maxSize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be read (%2); the presets that come with Vorlane are used.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was not used, %2; the presets that come with Vorlane are used.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 × %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>up to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> and </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PresetScreen</name>
    <message>
        <source>Where are the clips going?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose every setting yourself</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A preset sets the frame, the longest and the largest clip and the format; every setting can still be changed on the next screens.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProcessRun</name>
    <message>
        <source>%1 was stopped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 did not answer in time and was stopped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1 made no progress for %n second and was stopped.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 made no progress for %n seconds and was stopped.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ProcessingScreen</name>
    <message>
        <source>Processing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View Results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel processing?</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n clips are finished and will be kept. Stop the rest?</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n clip is finished and will be kept. Stop the rest?</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RateBudget</name>
    <message>
        <source>A clip of %1 s within %2 leaves %3 kbit/s for a %4×%5 picture, below the %6 kbit/s it needs to be worth watching: choose a larger size, shorter clips or a lower frame size.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ResultsScaffold</name>
    <message>
        <source>Open Output Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create ZIP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start New Job</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZIP created: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zipping…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finished with failures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ResultsScreen</name>
    <message numerus="yes">
        <source>%n file created</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files created</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>No job has completed yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2 failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; the job stopped: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 across %2, %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n source file</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n source files</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n clip failed</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n clips failed</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n source file failed</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n source files failed</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n clip</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n clips</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Skipped: %1 — %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved in:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy the folder&apos;s path, to paste it into a file manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder could not be opened here. Copy its path above and open it in your file manager.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The ZIP file was not created: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 — %2 — %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2 s %3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SizePlanner</name>
    <message>
        <source>From %1 s to %2 s this file holds %3 without a key frame to cut at, more than the limit of %4, so a copy cannot keep to it: turn on exact cuts, or choose a lower frame size.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It came out at %1, over the limit of %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SplitConfigScreen</name>
    <message>
        <source>Split Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>By Duration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Split every N seconds/minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>By Number of Parts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Split into N equal parts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expected output: %1 clips</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Expected output: %n clip</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Expected output: %n clips</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Expected output: —</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expected output count will be shown once media analysis (Phase 4) is available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Split every</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of parts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cutting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cut on keyframes (fast, lossless)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exact cuts (re-encode)</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Cut on keyframes: %n clip, starting at %1</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Cut on keyframes: %n clips, starting at %1</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>(%1 asked for; the keyframes allow no more)</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Exact cuts: %n clip, starting at %1</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Exact cuts: %n clips, starting at %1</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Keyframes in this file are far apart for clips this short: some cuts move by more than a tenth of a clip&apos;s length, by up to %1 s, so copied clips will vary in length. Choose &quot;Exact cuts (re-encode)&quot; for clips of the planned length.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Solid lines are the cuts, dashed ones where they were planned; shaded stretches are pauses, ticks key frames, triangles changes of scene.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cut as planned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>or more: clips over %1 are cut shorter</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SubtitleFileReader</name>
    <message>
        <source>This subtitle file is not in UTF-8 or UTF-16 text. Save it as UTF-8 in your subtitle editor and choose it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This subtitle file is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This file is not a subtitle file (SRT, WebVTT or ASS).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This subtitle file holds no captions.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SupportedMedia</name>
    <message>
        <source>This file is not a media file Vorlane can cut.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Supports %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Media files (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Skipped unsupported file(s): %1. Supported: %2.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VorlaneApp</name>
    <message>
        <source>Vorlane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error message</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WatermarkConfigScreen</name>
    <message>
        <source>Placement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frame &amp; Watermark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a watermark image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a subtitle file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WatermarkPositionGrid</name>
    <message>
        <source>Watermark position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top centre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Centre left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Centre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Centre right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom centre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom right</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WatermarkSection</name>
    <message>
        <source>Enable Watermark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watermarking requires re-encoding every clip and is slower than a plain split.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watermark text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outline the text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type the watermark text to continue.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose an image to continue.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity: %1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size: %1% of frame width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text size: %1 px on this frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No image selected</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WizardCubit</name>
    <message>
        <source>not a readable media file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This job may need about %1, but only %2 is available in the selected folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to read this media file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n caption(s) start after the end of this file and are left out.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ZipService</name>
    <message>
        <source>Could not read %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not add %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not create the folder %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not create %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
