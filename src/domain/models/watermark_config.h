#pragma once

#include "core/hashing.h"

#include <QString>

#include <array>
#include <optional>

enum class WatermarkType { text, image };

// Nine anchors, in the order of a 3 x 3 grid read row by row from the top left.
enum class WatermarkPosition {
    topLeft,
    topCenter,
    topRight,
    centerLeft,
    center,
    centerRight,
    bottomLeft,
    bottomCenter,
    bottomRight
};

inline constexpr std::array<WatermarkPosition, 9> kAllWatermarkPositions = {
    WatermarkPosition::topLeft,    WatermarkPosition::topCenter,    WatermarkPosition::topRight,
    WatermarkPosition::centerLeft, WatermarkPosition::center,       WatermarkPosition::centerRight,
    WatermarkPosition::bottomLeft, WatermarkPosition::bottomCenter, WatermarkPosition::bottomRight};

// The value names as the user sees them in the settings summary.
QString watermarkTypeName(WatermarkType type);
QString watermarkPositionName(WatermarkPosition position);
std::optional<WatermarkPosition> watermarkPositionFromName(const QString &name);

struct WatermarkConfig {
    bool enabled = false;
    WatermarkType type = WatermarkType::text;
    std::optional<QString> imagePath;
    std::optional<QString> text;
    double fontSize = 24;
    WatermarkPosition position = WatermarkPosition::bottomRight;
    double opacity = 0.7;
    double scalePercent = 15;
    double margin = 24;
    // A thin dark outline keeps white text readable on a bright picture.
    bool outline = false;

    // Text sizes are given for a frame of this width and grow with the frame.
    static constexpr double kReferenceFrameWidth = 1080;
    // The size slider's default: at it, text is drawn at fontSize on the reference frame.
    static constexpr double kDefaultScalePercent = 15;

    struct Changes {
        std::optional<bool> enabled;
        std::optional<WatermarkType> type;
        std::optional<QString> imagePath;
        std::optional<QString> text;
        std::optional<WatermarkPosition> position;
        std::optional<double> opacity;
        std::optional<double> scalePercent;
        std::optional<bool> outline;
    };

    // Each given field replaces the current one; fontSize and margin never change.
    WatermarkConfig copyWith(const Changes &c = {}) const
    {
        WatermarkConfig r = *this;
        if (c.enabled) r.enabled = *c.enabled;
        if (c.type) r.type = *c.type;
        if (c.imagePath) r.imagePath = c.imagePath;
        if (c.text) r.text = c.text;
        if (c.position) r.position = *c.position;
        if (c.opacity) r.opacity = *c.opacity;
        if (c.scalePercent) r.scalePercent = *c.scalePercent;
        if (c.outline) r.outline = *c.outline;
        return r;
    }

    // The text watermark's font size in pixels on a frame of the given width: the size slider
    // and the frame's width both scale it; 24 at the defaults on a 1080-wide frame.
    qint64 textPixelSize(qint64 frameWidth) const;

    bool operator==(const WatermarkConfig &) const = default;
};

inline size_t qHash(const WatermarkConfig &c, size_t seed = 0)
{
    return Hashing::combine(seed, c.enabled, c.type, c.imagePath, c.text, c.fontSize, c.position, c.opacity,
                            c.scalePercent, c.margin, c.outline);
}
