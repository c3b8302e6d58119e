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
        <source>, %1 failed</source>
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
        <source>  skipped (unreadable): %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZIP created: %1</source>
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
        <source>cannot read %1: not a readable file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot read %1: no such file</source>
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
</context>
<context>
    <name>CloseWhileRunningGuard</name>
    <message>
        <source>Stop processing?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A job is still running. Stop it and close Vorlane? The clip being written is removed.</source>
        <translation type="unfinished"></translation>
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
        <source>%1 watermark, %2, %3% opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enabled (&quot;Part1&quot;, &quot;Part2&quot;, ...)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DropZone</name>
    <message>
        <source>Drag &amp; Drop your media file here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse Files</source>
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
        <source>  •  drag near &quot;Part1&quot; to move the label</source>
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
</context>
<context>
    <name>FramePreviewProvider</name>
    <message>
        <source>No frame could be taken from the file.</source>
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
    <name>JobProgressView</name>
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
</context>
<context>
    <name>JobRunner</name>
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
        <source>The job folder could not be created: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A temporary file could not be written: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The encoder could not be started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ffmpeg could not make this clip.</source>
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
</context>
<context>
    <name>NativeDialogs</name>
    <message>
        <source>Supported files (%1)</source>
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
    <name>ProcessRunner</name>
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
        <source>Back</source>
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
    <message>
        <source>Saved in: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder could not be opened here. Open it yourself: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 — %2</source>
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
        <source>Skipped: %1 — %2</source>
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
        <source>Must be at least 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>At most %1</source>
        <translation type="unfinished"></translation>
    </message>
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
        <source>Show Part Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Burns &quot;Part1&quot;, &quot;Part2&quot;, ... into each clip, positioned below.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outline the part number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Placement</source>
        <translation type="unfinished"></translation>
    </message>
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
        <source>Browse</source>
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
        <source>Frame &amp; Watermark</source>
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
        <source>Clips will be %1 × %2: video encoders need even sides.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No image selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a watermark image</source>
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
</context>
<context>
    <name>WizardScaffold</name>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back (Esc)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
