#pragma once

#include "data/services/frame_filter_builder.h"
#include "data/services/watermark_filter_builder.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

struct SplitCommandRequest {
    std::chrono::microseconds start{0};
    std::chrono::microseconds duration{0};
    QString inputPath;
    QString outputPath;
    std::optional<FrameFilterPlan> framePlan;
    std::optional<WatermarkFilterPlan> watermark;
    std::optional<QString> partLabelFilter;
    QString videoEncoder;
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
