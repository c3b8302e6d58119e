#pragma once

#include "domain/models/frame_config.h"
#include "domain/models/media_file.h"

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
    // The framed picture always has square pixels: the frame size is what players show.
    std::optional<FrameFilterPlan> build(const FrameConfig &config, qint64 sourceHeight, qint64 sourceWidth) const;
    // The same for a probed source: its picture as players show it (upright, square pixels) is
    // what gets framed, and a source with other than square pixels gets square ones.
    std::optional<FrameFilterPlan> build(const FrameConfig &config, const MediaFile &source) const;

    // Without re-framing, what a re-encode needs so the clip has square pixels and even sides
    // (H.264 and VP9 in 4:2:0 need them); none when the picture already has both. An odd side
    // is padded by one black line at the right or bottom, nothing of the picture is cut off.
    static std::optional<FrameFilterPlan> evenSquarePicture(const MediaFile &source);
    // What comes first in a frame chain for a source whose pixels are not square: the picture as
    // players show it, with even sides ("scale=1024:576,setsar=1,"); empty for square pixels.
    static QString squarePixels(const MediaFile &source);

    // The frame the user asked for: 1080 x 1920 for the reel, the manual size, none for the original.
    static std::optional<QSize> targetFrameSize(const FrameConfig &config);
    // The size the clips really get: odd sides rounded up to even (H.264 4:2:0 needs even sizes).
    static QSize encodedFrameSize(QSize target);

    // The blurred background: the picture scaled to cover the frame, blurred and darkened to
    // this share of its brightness. The canvas draws its preview with the same numbers.
    static constexpr int kBackgroundShrink = 8;
    static constexpr double kBackgroundBrightness = 0.7;
    static QString blurredBackground(QSize frame);
    // The size the background is blurred at: the frame shrunk by kBackgroundShrink, even sides.
    static QSize backgroundSize(QSize frame);
    // The blur's sigma in pixels of that size, as the filter is given it.
    static double backgroundSigma(QSize frame);

private:
    static QString radians(double degrees);
};
