/*
 * Builds the ffmpeg arguments that put a watermark on the picture, as a line of text or as an
 * image. Text needs only a drawtext filter on the existing picture, so its plan fills videoFilter
 * alone. An image is a second input, so its plan carries the extra input, a filter graph that
 * joins the two and the output maps, which belong together. Both take their place in the frame
 * from positionExpressions().
 */
#include "data/plan/watermark_filter_builder.h"

#include "core/ffmpeg_filter_escaping.h"
#include "domain/models/burned_text.h"

#include <algorithm>
#include <cmath>

WatermarkFilterBuilder::WatermarkFilterBuilder(QString fontPath) : m_fontPath(std::move(fontPath)) {}

std::optional<WatermarkFilterPlan> WatermarkFilterBuilder::build(const WatermarkConfig &config,
                                                                 const QString &textFilePath, qint64 frameWidth) const
{
    if (!config.enabled) return std::nullopt;
    if (config.type == WatermarkType::text) return buildText(config, textFilePath, frameWidth);
    return buildImage(config, frameWidth);
}

// Returns x first, then y, although the size parameters come height first. The sizes are variable
// names that ffmpeg fills in, since drawtext and overlay name them differently: top right with a
// margin of 20 gives "w-text_w-20" and "20" for text.
std::pair<QString, QString> WatermarkFilterBuilder::positionExpressions(WatermarkPosition position, double margin,
                                                                        const QString &objectHeight,
                                                                        const QString &objectWidth,
                                                                        const QString &frameHeight,
                                                                        const QString &frameWidth)
{
    // The margin is in whole pixels and does not grow with the frame. It has no effect along an
    // axis on which the mark is centred.
    const QString m = QString::number(std::llround(margin));
    const QString nearEdge = m;
    const QString centreX = u'(' + frameWidth + u'-' + objectWidth + QStringLiteral(")/2");
    const QString centreY = u'(' + frameHeight + u'-' + objectHeight + QStringLiteral(")/2");
    const QString farX = frameWidth + u'-' + objectWidth + u'-' + m;
    const QString farY = frameHeight + u'-' + objectHeight + u'-' + m;

    switch (position) {
    case WatermarkPosition::topLeft: return {nearEdge, nearEdge};
    case WatermarkPosition::topCenter: return {centreX, nearEdge};
    case WatermarkPosition::topRight: return {farX, nearEdge};
    case WatermarkPosition::centerLeft: return {nearEdge, centreY};
    case WatermarkPosition::center: return {centreX, centreY};
    case WatermarkPosition::centerRight: return {farX, centreY};
    case WatermarkPosition::bottomLeft: return {nearEdge, farY};
    case WatermarkPosition::bottomCenter: return {centreX, farY};
    case WatermarkPosition::bottomRight: return {farX, farY};
    }
    // A value outside the enum falls back to the bottom right corner.
    return {farX, farY};
}

WatermarkFilterPlan WatermarkFilterBuilder::buildText(const WatermarkConfig &config, const QString &textFilePath,
                                                      qint64 frameWidth) const
{
    const qint64 size = config.textPixelSize(frameWidth);
    // Two decimals, and a point as the decimal sign in any locale, as ffmpeg expects.
    const QString opacity = QString::number(config.opacity, 'f', 2);
    const auto [x, y] = positionExpressions(config.position, config.margin, QStringLiteral("text_h"),
                                            QStringLiteral("text_w"), QStringLiteral("h"), QStringLiteral("w"));
    WatermarkFilterPlan plan;
    // With expansion=none a "%" in the user's text is drawn as it is instead of being read as the
    // start of a drawtext sequence.
    plan.videoFilter = QStringLiteral("drawtext=fontfile='") + escapeFilterPath(m_fontPath) +
                       QStringLiteral("':textfile='") + escapeFilterPath(textFilePath) +
                       QStringLiteral("':expansion=none:fontsize=") + QString::number(size) +
                       QStringLiteral(":fontcolor=white@") + opacity;
    if (config.outline)
        *plan.videoFilter += QStringLiteral(":borderw=") + QString::number(BurnedText::outlineWidth(size)) +
                             QStringLiteral(":bordercolor=black@") + opacity;
    *plan.videoFilter += QStringLiteral(":x=") + x + QStringLiteral(":y=") + y;
    return plan;
}

WatermarkFilterPlan WatermarkFilterBuilder::buildImage(const WatermarkConfig &config, qint64 frameWidth) const
{
    // These are overlay's own names: main_w and main_h are the picture's size, overlay_w and
    // overlay_h the scaled image's.
    const auto [x, y] =
        positionExpressions(config.position, config.margin, QStringLiteral("overlay_h"), QStringLiteral("overlay_w"),
                            QStringLiteral("main_h"), QStringLiteral("main_w"));
    // The width is known here (the output frame's), so a plain scale sizes the image against
    // the frame and "-1" keeps the image's own aspect; scale2ref is not needed (and is deprecated).
    const qint64 width =
        std::max<qint64>(1, std::llround(static_cast<double>(frameWidth) * config.scalePercent / 100.0));

    WatermarkFilterPlan plan;
    // image2 with no pattern: a "%d" in a folder name must not turn the file into a sequence.
    plan.extraInputs = {QStringLiteral("-f"),   QStringLiteral("image2"), QStringLiteral("-pattern_type"),
                        QStringLiteral("none"), QStringLiteral("-i"),     config.imagePath.value_or(QString())};
    // [0:v] is the source and [1:v] the image, so the extra input has to come second on the
    // command line. format=rgba gives the image an alpha channel for aa to multiply: at 0.50 a
    // solid pixel becomes half transparent, and one that was already clear stays clear. A
    // scalePercent of 15 on a frame 1920 wide makes the image 288 wide.
    plan.filterComplex = QStringLiteral("[1:v]scale=") + QString::number(width) +
                         QStringLiteral(":-1,format=rgba,colorchannelmixer=aa=") +
                         QString::number(config.opacity, 'f', 2) + QStringLiteral("[wmalpha];[0:v][wmalpha]overlay=") +
                         x + u':' + y + QStringLiteral("[outv]");
    // Explicit maps turn off ffmpeg's own choice of streams, so the sound has to be named too or
    // it would be lost. The "?" lets a source without sound through instead of failing.
    plan.outputMaps = {QStringLiteral("-map"), QStringLiteral("[outv]"), QStringLiteral("-map"),
                       QStringLiteral("0:a?")};
    return plan;
}
