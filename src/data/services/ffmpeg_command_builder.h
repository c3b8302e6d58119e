#pragma once

#include "data/services/frame_filter_builder.h"
#include "data/services/watermark_filter_builder.h"

#include <QString>
#include <QList>
#include <QStringList>

#include <chrono>
#include <optional>

// Which source streams a clip keeps, by the encoder's stream numbers. Without a selection the
// encoder's own default choice applies (one video, one audio).
struct StreamSelection {
    QList<qint64> video;
    QList<qint64> audio;
    QList<qint64> subtitles;
    QList<qint64> attachments;

    bool operator==(const StreamSelection &) const = default;
};

struct SplitCommandRequest {
    std::chrono::microseconds start{0};
    std::chrono::microseconds duration{0};
    QString inputPath;
    QString outputPath;
    std::optional<FrameFilterPlan> framePlan;
    std::optional<WatermarkFilterPlan> watermark;
    std::optional<QString> partLabelFilter;
    QString videoEncoder;
    // Lets the source be read only as a local file, never through another protocol.
    bool restrictSourceProtocols = false;
    std::optional<StreamSelection> streams;
    // The re-encoded picture's pixel format ("yuv420p"), when the source's is not already one.
    std::optional<QString> pixelFormat;
    // Marks the re-encoded picture as SDR BT.709 (after tone-mapping an HDR source).
    bool tagAsBt709 = false;
    // A stream copy shifts timestamps to start at zero; off where a cover picture would keep
    // the sound from starting at zero.
    bool shiftTimestampsToZero = true;
};

// The argument list (program excluded) of one encoder run for one clip.
class FFmpegCommandBuilder {
public:
    QStringList buildSplitCommand(const SplitCommandRequest &request) const;

    // "HH:MM:SS.mmm", sub-millisecond time cut off.
    static QString formatTimestamp(std::chrono::microseconds d);

    // The speed options that go with a video encoder; the encoder trial uses the very same.
    static QStringList videoEncoderOptions(const QString &encoder);
};
