/*
 * Turns the watermark's type and position into text names, turns a position name back into its
 * value, and works out the pixel size of text for a frame width.
 */
#include "domain/models/watermark_config.h"

#include <algorithm>
#include <cmath>

QString watermarkTypeName(WatermarkType type)
{
    return type == WatermarkType::image ? QStringLiteral("image") : QStringLiteral("text");
}

QString watermarkPositionName(WatermarkPosition position)
{
    switch (position) {
    case WatermarkPosition::topLeft: return QStringLiteral("topLeft");
    case WatermarkPosition::topCenter: return QStringLiteral("topCenter");
    case WatermarkPosition::topRight: return QStringLiteral("topRight");
    case WatermarkPosition::centerLeft: return QStringLiteral("centerLeft");
    case WatermarkPosition::center: return QStringLiteral("center");
    case WatermarkPosition::centerRight: return QStringLiteral("centerRight");
    case WatermarkPosition::bottomLeft: return QStringLiteral("bottomLeft");
    case WatermarkPosition::bottomCenter: return QStringLiteral("bottomCenter");
    case WatermarkPosition::bottomRight: return QStringLiteral("bottomRight");
    }
    return {};
}

std::optional<WatermarkPosition> watermarkPositionFromName(const QString &name)
{
    // Searching through watermarkPositionName() keeps both directions in step. The match is exact
    // and case-sensitive, so "topleft" finds nothing.
    for (WatermarkPosition p : kAllWatermarkPositions) {
        if (watermarkPositionName(p) == name)
            return p;
    }
    return std::nullopt;
}

qint64 WatermarkConfig::textPixelSize(qint64 frameWidth) const
{
    // With fontSize 24, scalePercent 30 and a 1920-wide frame, 24 * 2 * 1.78 is about 85.3, which
    // gives 85. A width of 0 still yields 1.
    const double size = fontSize * (scalePercent / kDefaultScalePercent) * (double(frameWidth) / kReferenceFrameWidth);
    return std::max<qint64>(1, std::llround(size)); // halves away from zero
}
