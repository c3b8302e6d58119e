#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// Tiny media made with the real ffmpeg for tests, and read back with ffprobe.
// Every function waits for the program: tests may block, the product never does.
namespace TestMedia {

struct VideoSpec {
    double seconds = 2.0;
    int width = 160;
    int height = 90;
    bool withAudio = true;
    bool withVideo = true;
    QString color = QStringLiteral("white"); // a flat colour source; "testsrc" for a test pattern
    int fps = 25;
};

QString ffmpegProgram();
QString ffprobeProgram();

// Runs a program to its end; returns the exit code, output in *output (stdout + stderr).
int run(const QString &program, const QStringList &arguments, QString *output = nullptr);

// Writes a media file at path (container chosen from its extension). Returns false on failure.
bool generate(const QString &path, const VideoSpec &media = {});

// A still image (png/jpg/webp by extension) of a flat colour.
bool generateImage(const QString &path, int width, int height, const QString &color);

// Container duration in seconds, or -1.
double durationSeconds(const QString &path);
// Size of the first video stream, or an invalid size.
QSize videoSize(const QString &path);
// Codec names of the first video / audio stream.
std::optional<QString> videoCodec(const QString &path);
std::optional<QString> audioCodec(const QString &path);
// One decoded frame at the given time, as an image.
QImage frameAt(const QString &path, double seconds);

} // namespace TestMedia
