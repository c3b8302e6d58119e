#pragma once

#include <QImage>
#include <QList>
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
    // Shapes that cameras, phones and recorders write.
    QString pixelFormat = QStringLiteral("yuv420p"); // "yuv420p10le", "yuv444p", ...
    int rotation = 0;                                // stored as a display rotation (mp4/mov)
    QString sampleAspect;                            // "64/45": non-square pixels
    int audioTracks = 1;                             // further tracks get other tones
    bool subtitles = false;                          // one text subtitle track
    bool coverArt = false;                           // an embedded picture beside the sound
    bool unknownDuration = false;                    // written to a pipe: no length in the header
    double startSeconds = 0.0;                       // where the timestamps begin (a stream joined late)
    bool hdr = false;                                // tagged PQ / BT.2020
    // Frames from one key frame to the next; 0 gives one a second.
    int keyframeEvery = 0;
    // The sound's codec ("libvorbis", "flac", "libopus"); empty: the container's usual one.
    QString audioCodec;
    // B-frames between reference frames (x264); 0 gives none.
    int bFrames = 0;
};

QString ffmpegProgram();
QString ffprobeProgram();

// Runs a program to its end; returns the exit code, output in *output (stdout + stderr).
int run(const QString &program, const QStringList &arguments, QString *output = nullptr);

// Writes a media file at path (container chosen from its extension). Returns false on failure.
bool generate(const QString &path, const VideoSpec &media = {});

// A still image (png/jpg/webp by extension) of a flat colour.
bool generateImage(const QString &path, int width, int height, const QString &color);

// An HLS playlist that points at another media file, saved under path.
bool generatePlaylist(const QString &path, const QString &target);

struct StreamInfo {
    QString type;
    QString codec;
    bool attachedPicture = false;
};
// Every stream of a file, in order.
QList<StreamInfo> streams(const QString &path);
// First video stream's sample aspect ratio ("1:1"), pixel format and display rotation.
QString sampleAspect(const QString &path);
QString pixelFormat(const QString &path);
// Frames the first video stream decodes to and the decoder's error lines; frames is -1 if it cannot be read.
struct Decoded {
    int videoFrames = -1;
    qint64 audioFrames = 0;
    QString errors;
};
Decoded decode(const QString &path);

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
