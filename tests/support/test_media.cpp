#include "support/test_media.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace TestMedia {

QString ffmpegProgram()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    return found.isEmpty() ? QStringLiteral("ffmpeg") : found;
}

QString ffprobeProgram()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    return found.isEmpty() ? QStringLiteral("ffprobe") : found;
}

int run(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(30000))
        return -1;
    process.waitForFinished(300000);
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool generate(const QString &path, const VideoSpec &media)
{
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                     QStringLiteral("-y")};
    const QString seconds = QString::number(media.seconds);
    if (media.withVideo) {
        const QString size = QString::number(media.width) + QLatin1Char('x') + QString::number(media.height);
        const QString source = media.color == QStringLiteral("testsrc")
                                   ? QStringLiteral("testsrc=size=%1:rate=%2:duration=%3").arg(size).arg(media.fps).arg(seconds)
                                   : QStringLiteral("color=c=%1:size=%2:rate=%3:duration=%4")
                                         .arg(media.color, size)
                                         .arg(media.fps)
                                         .arg(seconds);
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i") << source;
    }
    if (media.withAudio) {
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds);
    }
    const QString lower = path.toLower();
    if (media.withVideo) {
        if (lower.endsWith(QStringLiteral(".webm")))
            args << QStringLiteral("-c:v") << QStringLiteral("libvpx-vp9") << QStringLiteral("-deadline")
                 << QStringLiteral("realtime") << QStringLiteral("-cpu-used") << QStringLiteral("8");
        else
            args << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
                 << QStringLiteral("ultrafast") << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p")
                 << QStringLiteral("-g") << QString::number(media.fps); // a key frame every second
    }
    if (media.withAudio) {
        if (lower.endsWith(QStringLiteral(".webm")))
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
    args << QStringLiteral("-t") << seconds << path;
    return run(ffmpegProgram(), args) == 0;
}

bool generateImage(const QString &path, int width, int height, const QString &color)
{
    const QString size = QString::number(width) + QLatin1Char('x') + QString::number(height);
    return run(ffmpegProgram(), {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                                 QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                 QStringLiteral("-i"), QStringLiteral("color=c=%1:size=%2").arg(color, size),
                                 QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-update"),
                                 QStringLiteral("1"), path}) == 0;
}

namespace {

QJsonObject probe(const QString &path)
{
    QProcess process;
    process.start(ffprobeProgram(), {QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-print_format"),
                                     QStringLiteral("json"), QStringLiteral("-show_format"),
                                     QStringLiteral("-show_streams"), path});
    process.waitForFinished(60000);
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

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

double durationSeconds(const QString &path)
{
    bool ok = false;
    const double d =
        probe(path).value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble(&ok);
    return ok ? d : -1;
}

QSize videoSize(const QString &path)
{
    const auto s = firstStream(path, QStringLiteral("video"));
    if (!s)
        return {};
    return {s->value(QStringLiteral("width")).toInt(), s->value(QStringLiteral("height")).toInt()};
}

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

QImage frameAt(const QString &path, double seconds)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("frame.png"));
    if (run(ffmpegProgram(), {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                              QStringLiteral("-y"), QStringLiteral("-ss"), QString::number(seconds),
                              QStringLiteral("-i"), path, QStringLiteral("-frames:v"), QStringLiteral("1"),
                              png}) != 0)
        return {};
    return QImage(png);
}

} // namespace TestMedia
