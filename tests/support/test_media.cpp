/*
 * Builds small media files by running ffmpeg and reads them back through ffprobe or a decoded
 * frame. Generation turns a VideoSpec into one argument list whose order matters: inputs first,
 * then stream maps, codec options and finally the output. The readers share a helper that parses
 * ffprobe's JSON into an object, which is empty when nothing could be read, so a broken file shows
 * up as a missing value rather than an error. No state is kept between calls: a query starts its
 * own process and blocks until that ends or a time limit passes.
 */
#include "support/test_media.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

namespace TestMedia {

QString ffmpegProgram()
{
    // When the search finds nothing, the bare name is returned, so the failure appears later, as a
    // process that cannot start, and not here.
    const QString found = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    return found.isEmpty() ? QStringLiteral("ffmpeg") : found;
}

QString ffprobeProgram()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    return found.isEmpty() ? QStringLiteral("ffprobe") : found;
}

// Returns -1 both for a program that does not start and for one that crashes, so callers need only
// compare with 0. When the program does not start, *output keeps its former content.
int run(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess process;
    // Merging puts stderr into the stream that readAll() empties below, so ffmpeg's error lines
    // reach *output too. It also makes run() unfit for a program whose stdout is data to be parsed
    // or saved.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(30000))
        return -1;
    // The limit is five minutes, in milliseconds; the wait for the start above is thirty seconds.
    process.waitForFinished(300000);
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Collects the inputs, then the maps, then the options by output stream, and ends on one of three
// routes: a second copying pass for a rotation, a plain file, or a piped recording. Helper files
// that cannot be written, or an ffmpeg run that fails, give false.
bool generate(const QString &path, const VideoSpec &media)
{
    // Holds the subtitle text, the cover picture and the unrotated copy. Its destructor deletes
    // them, so it has to outlive the ffmpeg runs below.
    QTemporaryDir scratch;
    // With -y ffmpeg overwrites an existing file; without it, it would ask first.
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                     QStringLiteral("-y")};
    const QString seconds = QString::number(media.seconds);
    // The generators make even sizes only; an odd size is cut from the next even one.
    const int evenWidth = media.width + (media.width & 1);
    // The lowest bit is 1 for odd numbers only: a height of 91 becomes 92, while 90 stays 90.
    const int evenHeight = media.height + (media.height & 1);
    // Maps are output options and must follow the last -i, so they are gathered here and appended
    // once the inputs are complete.
    QStringList maps;
    // Counts the -i arguments, so that a map names the input just added. Video, two audio tracks,
    // subtitles and a cover give 0:v, 1:a, 2:a, 3:s and 4:v.
    int input = 0;
    if (media.withVideo) {
        const QString size = QString::number(evenWidth) + QLatin1Char('x') + QString::number(evenHeight);
        // The defaults give color=c=white:size=160x90:rate=25:duration=2. Values other than
        // "testsrc" are passed on as a colour name.
        const QString source = media.color == QStringLiteral("testsrc")
                                   ? QStringLiteral("testsrc=size=%1:rate=%2:duration=%3").arg(size).arg(media.fps).arg(seconds)
                                   : QStringLiteral("color=c=%1:size=%2:rate=%3:duration=%4")
                                         .arg(media.color, size)
                                         .arg(media.fps)
                                         .arg(seconds);
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i") << source;
        maps << QStringLiteral("-map") << QStringLiteral("%1:v").arg(input++);
    }
    // Asking for sound yields at least one track: withAudio with audioTracks at 0 still gives
    // max(1, 0) = 1.
    const int tracks = media.withAudio ? std::max(1, media.audioTracks) : 0;
    for (int t = 0; t < tracks; ++t) {
        // Track t sounds at 440 + 220 * t Hz, so the first three are 440, 660 and 880 Hz and can
        // be told apart.
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=frequency=%1:sample_rate=44100:duration=%2").arg(440 + 220 * t).arg(seconds);
        maps << QStringLiteral("-map") << QStringLiteral("%1:a").arg(input++);
    }
    // The extension checks below use this copy, so "A.WEBM" is treated like "a.webm".
    const QString lower = path.toLower();
    if (media.subtitles) {
        // The two cues end at 0.9 and 1.9 seconds, within the default length of 2 seconds.
        const QString srt = scratch.filePath(QStringLiteral("s.srt"));
        QFile file(srt);
        if (!file.open(QIODevice::WriteOnly)) return false;
        file.write("1\n00:00:00,000 --> 00:00:00,900\nHello\n\n2\n00:00:01,000 --> 00:00:01,900\nWorld\n");
        // Closing flushes the text to disk before ffmpeg opens the file by name.
        file.close();
        args << QStringLiteral("-i") << srt;
        maps << QStringLiteral("-map") << QStringLiteral("%1:s").arg(input++);
    }
    // The cover is mapped after the main picture, which makes it the second video stream of the
    // output, or the first when there is no video. The disposition options below count on that
    // order.
    if (media.coverArt) {
        const QString png = scratch.filePath(QStringLiteral("cover.png"));
        if (!generateImage(png, 64, 64, QStringLiteral("red"))) return false;
        args << QStringLiteral("-i") << png;
        maps << QStringLiteral("-map") << QStringLiteral("%1:v").arg(input++);
    }
    args << maps;
    // The specifier v:0 limits these options to the main picture, so they do not touch a cover
    // that follows as v:1.
    if (media.withVideo) {
        QStringList filters;
        // The pixel format is set before the crop, so the crop works on the final chroma layout.
        // Without exact=1 ffmpeg would round an odd size down for formats with subsampled chroma.
        if (evenWidth != media.width || evenHeight != media.height)
            filters << QStringLiteral("format=") + media.pixelFormat
                    << QStringLiteral("crop=%1:%2:0:0:exact=1").arg(media.width).arg(media.height);
        if (!media.sampleAspect.isEmpty()) filters << QStringLiteral("setsar=") + media.sampleAspect;
        // The filters go in as one comma-separated chain, because a second filter option for the
        // same stream would replace the first.
        if (!filters.isEmpty()) args << QStringLiteral("-filter:v:0") << filters.join(u',');
        // The spacing is counted in frames: at 25 fps, 0 becomes 25 and so one key frame a second,
        // while 50 gives one every two seconds.
        const QString gop = QString::number(media.keyframeEvery > 0 ? media.keyframeEvery : media.fps);
        if (lower.endsWith(QStringLiteral(".webm")))
            args << QStringLiteral("-c:v:0") << QStringLiteral("libvpx-vp9") << QStringLiteral("-deadline")
                 << QStringLiteral("realtime") << QStringLiteral("-cpu-used") << QStringLiteral("8");
        else
            args << QStringLiteral("-c:v:0") << QStringLiteral("libx264") << QStringLiteral("-preset")
                 << QStringLiteral("ultrafast");
        // Key frames at a fixed spacing only, never at scene changes.
        args << QStringLiteral("-g:v:0") << gop << QStringLiteral("-keyint_min:v:0") << gop;
        if (!lower.endsWith(QStringLiteral(".webm"))) args << QStringLiteral("-sc_threshold:v:0") << QStringLiteral("0");
        // The setting does nothing for WebM. At 0 no option is passed, and x264's ultrafast preset
        // uses no B-frames by itself.
        if (!lower.endsWith(QStringLiteral(".webm")) && media.bFrames > 0)
            args << QStringLiteral("-bf:v:0") << QString::number(media.bFrames);
        args << QStringLiteral("-pix_fmt:v:0") << media.pixelFormat;
        // These options tag the stream; the bit depth comes from pixelFormat alone, so a 10-bit
        // picture has to be asked for there as well.
        if (media.hdr)
            args << QStringLiteral("-color_trc") << QStringLiteral("smpte2084") << QStringLiteral("-color_primaries")
                 << QStringLiteral("bt2020") << QStringLiteral("-colorspace") << QStringLiteral("bt2020nc");
    }
    if (media.coverArt) {
        // The index counts the output's video streams, not the inputs, hence 1 beside a main
        // picture and 0 in a sound-only file.
        const int coverIndex = media.withVideo ? 1 : 0;
        args << QStringLiteral("-c:v:%1").arg(coverIndex) << QStringLiteral("mjpeg")
             << QStringLiteral("-disposition:v:%1").arg(coverIndex) << QStringLiteral("attached_pic");
    }
    if (media.withAudio) {
        // A codec named in the spec wins over the extension. The choice holds for all audio
        // tracks, since -c:a carries no stream number.
        if (!media.audioCodec.isEmpty())
            args << QStringLiteral("-c:a") << media.audioCodec;
        else if (lower.endsWith(QStringLiteral(".webm")))
            args << QStringLiteral("-c:a") << QStringLiteral("libopus");
        else if (lower.endsWith(QStringLiteral(".mp3")))
            args << QStringLiteral("-c:a") << QStringLiteral("libmp3lame");
        else if (lower.endsWith(QStringLiteral(".flac")))
            args << QStringLiteral("-c:a") << QStringLiteral("flac");
        else if (lower.endsWith(QStringLiteral(".wav")))
            args << QStringLiteral("-c:a") << QStringLiteral("pcm_s16le");
        else
            args << QStringLiteral("-c:a") << QStringLiteral("aac");
    }
    // MP4 and MOV do not carry SubRip text, so it is converted to their own text format there.
    if (media.subtitles)
        args << QStringLiteral("-c:s") << (lower.endsWith(QStringLiteral(".mp4")) || lower.endsWith(QStringLiteral(".mov"))
                                                ? QStringLiteral("mov_text")
                                                : QStringLiteral("srt"));
    // The muxer writes a length it is told in advance even to a pipe: a live recording is not told.
    if (!media.unknownDuration) args << QStringLiteral("-t") << seconds;
    if (media.startSeconds != 0.0) args << QStringLiteral("-output_ts_offset") << QString::number(media.startSeconds);
    if (media.rotation != 0) {
        // ffmpeg 5.1 stores a display rotation only when remuxing: write, then copy with the rotation.
        const QString plain = scratch.filePath(QStringLiteral("upright.") + QFileInfo(path).suffix());
        // The intermediate file keeps the extension of the target, so both passes use the same
        // container.
        args << plain;
        if (run(ffmpegProgram(), args) != 0) return false;
        // Mapping input 0 whole keeps the further tracks, and copying avoids a second encoding.
        // This route returns before the piped one below is reached.
        return run(ffmpegProgram(), {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                                     QStringLiteral("-y"), QStringLiteral("-i"), plain, QStringLiteral("-map"),
                                     QStringLiteral("0"), QStringLiteral("-c"), QStringLiteral("copy"),
                                     QStringLiteral("-metadata:s:v:0"),
                                     QStringLiteral("rotate=") + QString::number(media.rotation), path}) == 0;
    }
    if (!media.unknownDuration) {
        args << path;
        return run(ffmpegProgram(), args) == 0;
    }
    // A live recording: the muxer cannot go back to write the length, as with a pipe.
    const bool webm = lower.endsWith(QStringLiteral(".webm"));
    // A pipe has no extension to choose a container from, so it is named here: WebM for .webm,
    // Matroska for other paths.
    args << QStringLiteral("-f") << (webm ? QStringLiteral("webm") : QStringLiteral("matroska")) << QStringLiteral("pipe:1");
    // run() would mix ffmpeg's messages into the media data; here stdout goes straight to the file
    // and stderr stays apart.
    QProcess process;
    process.setStandardOutputFile(path);
    process.start(ffmpegProgram(), args);
    if (!process.waitForStarted(30000)) return false;
    process.waitForFinished(300000);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Writes a finished playlist with a single segment. The target becomes an absolute path, so the
// playlist may lie in another folder; whether the target exists is not checked.
bool generatePlaylist(const QString &path, const QString &target)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // The segment is announced as 2.0 seconds, the default length of a VideoSpec, and stays below
    // the target duration of 10, as HLS requires.
    const QByteArray text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n#EXT-X-MEDIA-SEQUENCE:0\n"
                            "#EXTINF:2.0,\n" +
                            QFileInfo(target).absoluteFilePath().toUtf8() + "\n#EXT-X-ENDLIST\n";
    // A failed or short write gives a different count and so returns false.
    return file.write(text) == text.size();
}

bool generateImage(const QString &path, int width, int height, const QString &color)
{
    const QString size = QString::number(width) + QLatin1Char('x') + QString::number(height);
    // The colour source never ends by itself, so one frame is requested. -update 1 makes ffmpeg
    // accept a plain file name instead of a numbered pattern.
    return run(ffmpegProgram(), {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                                 QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                 QStringLiteral("-i"), QStringLiteral("color=c=%1:size=%2").arg(color, size),
                                 QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-update"),
                                 QStringLiteral("1"), path}) == 0;
}

namespace {

// Reads stdout alone, so that messages cannot spoil the JSON. Missing programs, unreadable files
// and broken output all end as an empty object, in which later lookups find nothing.
QJsonObject probe(const QString &path)
{
    QProcess process;
    process.start(ffprobeProgram(), {QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-print_format"),
                                     QStringLiteral("json"), QStringLiteral("-show_format"),
                                     QStringLiteral("-show_streams"), path});
    process.waitForFinished(60000);
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// Takes the first match in file order. An attached picture has the type "video" too, so a sound
// file with a cover yields its cover here.
std::optional<QJsonObject> firstStream(const QString &path, const QString &type)
{
    const QJsonArray streams = probe(path).value(QStringLiteral("streams")).toArray();
    for (const QJsonValue &s : streams) {
        if (s.toObject().value(QStringLiteral("codec_type")).toString() == type)
            return s.toObject();
    }
    return std::nullopt;
}

} // namespace

// An unreadable file gives an empty list. A key that ffprobe leaves out becomes an empty string,
// or false for the picture flag.
QList<StreamInfo> streams(const QString &path)
{
    QList<StreamInfo> list;
    for (const QJsonValue &s : probe(path).value(QStringLiteral("streams")).toArray()) {
        const QJsonObject o = s.toObject();
        list.append({o.value(QStringLiteral("codec_type")).toString(), o.value(QStringLiteral("codec_name")).toString(),
                     o.value(QStringLiteral("disposition")).toObject().value(QStringLiteral("attached_pic")).toInt() == 1});
    }
    return list;
}

// Empty both when there is no video stream and when ffprobe reports no ratio.
QString sampleAspect(const QString &path)
{
    const auto s = firstStream(path, QStringLiteral("video"));
    return s ? s->value(QStringLiteral("sample_aspect_ratio")).toString() : QString();
}

QString pixelFormat(const QString &path)
{
    const auto s = firstStream(path, QStringLiteral("video"));
    return s ? s->value(QStringLiteral("pix_fmt")).toString() : QString();
}

// -count_frames makes ffprobe decode the whole file, so damage in the middle shows in the errors
// or the counts, which reading the header alone would miss.
Decoded decode(const QString &path)
{
    Decoded result;
    QProcess process;
    process.start(ffprobeProgram(), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                                     QStringLiteral("-show_entries"), QStringLiteral("stream=codec_type,nb_read_frames"),
                                     QStringLiteral("-of"), QStringLiteral("json"), path});
    process.waitForFinished(120000);
    result.errors = QString::fromUtf8(process.readAllStandardError()).trimmed();
    // The errors are already stored at this point, while videoFrames keeps its -1 to mark the
    // failure.
    if (process.exitCode() != 0) return result;
    // From here on 0 means a readable file without video frames, as opposed to -1.
    result.videoFrames = 0;
    for (const QJsonValue &s : QJsonDocument::fromJson(process.readAllStandardOutput()).object().value(QStringLiteral("streams")).toArray()) {
        const QJsonObject o = s.toObject();
        // ffprobe writes this count as a JSON string, so toInt() on the value would give 0; text
        // that is no number counts as 0.
        const qint64 frames = o.value(QStringLiteral("nb_read_frames")).toString().toLongLong();
        // The counts are summed over all streams of a type, so an attached picture adds to the
        // main video. Two seconds at 25 fps make 50 frames.
        if (o.value(QStringLiteral("codec_type")).toString() == QStringLiteral("video")) result.videoFrames += int(frames);
        if (o.value(QStringLiteral("codec_type")).toString() == QStringLiteral("audio")) result.audioFrames += frames;
    }
    return result;
}

// The duration arrives as text such as "2.000000"; a missing or unreadable one leaves ok false and
// gives -1.
double durationSeconds(const QString &path)
{
    bool ok = false;
    const double d =
        probe(path).value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble(&ok);
    return ok ? d : -1;
}

// These are the stored dimensions; a display rotation does not swap them.
QSize videoSize(const QString &path)
{
    const auto s = firstStream(path, QStringLiteral("video"));
    if (!s)
        return {};
    return {s->value(QStringLiteral("width")).toInt(), s->value(QStringLiteral("height")).toInt()};
}

// Without a video stream the result is nullopt; a stream without a codec name gives an empty
// string instead.
std::optional<QString> videoCodec(const QString &path)
{
    const auto s = firstStream(path, QStringLiteral("video"));
    return s ? std::optional<QString>(s->value(QStringLiteral("codec_name")).toString()) : std::nullopt;
}

std::optional<QString> audioCodec(const QString &path)
{
    const auto s = firstStream(path, QStringLiteral("audio"));
    return s ? std::optional<QString>(s->value(QStringLiteral("codec_name")).toString()) : std::nullopt;
}

// Placed before -i, -ss seeks in the input instead of decoding and dropping everything before the
// time. A failed run gives a null image.
QImage frameAt(const QString &path, double seconds)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("frame.png"));
    if (run(ffmpegProgram(), {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                              QStringLiteral("-y"), QStringLiteral("-ss"), QString::number(seconds),
                              QStringLiteral("-i"), path, QStringLiteral("-frames:v"), QStringLiteral("1"),
                              png}) != 0)
        return {};
    // The constructor loads the pixels at once, before the temporary folder is deleted on return.
    // If ffmpeg wrote no picture, the image is null.
    return QImage(png);
}

} // namespace TestMedia
