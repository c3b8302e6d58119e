#pragma once

#include "domain/models/frame_config.h"

#include <QSize>
#include <QString>

#include <optional>

struct FrameFilterPlan {
    QString filter;

    bool operator==(const FrameFilterPlan &) const = default;
};

class FrameFilterBuilder {
public:
    // The plan for re-framing, or none for the original frame (or a frame that cannot be built).
    std::optional<FrameFilterPlan> build(const FrameConfig &config, qint64 sourceHeight, qint64 sourceWidth) const;

    // The frame the user asked for: 1080 x 1920 for the reel, the manual size, none for the original.
    static std::optional<QSize> targetFrameSize(const FrameConfig &config);
    // The size the clips really get: odd sides rounded up to even (H.264 4:2:0 needs even sizes).
    static QSize encodedFrameSize(QSize target);

    // The blurred background: the picture scaled to cover the frame, blurred and darkened to
    // this share of its brightness. The canvas draws its preview with the same numbers.
    static constexpr int kBackgroundShrink = 8;
    static constexpr double kBackgroundBrightness = 0.7;
    static QString blurredBackground(QSize frame);

private:
    static QString radians(double degrees);
};
