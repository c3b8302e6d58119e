#include "data/services/frame_filter_builder.h"

#include "core/frame_placement_math.h"

#include <QStringList>

#include <algorithm>
#include <numbers>

namespace {

// Larger frames than any H.264 encoder takes; also keeps the sizes inside QSize's int.
constexpr qint64 kMaxSide = 16384;

qint64 floorEven(qint64 v)
{
    return v - (v & 1);
}

qint64 ceilEven(qint64 v)
{
    return v + (v & 1);
}

struct Axis {
    qint64 scaled;
    qint64 padded;
    qint64 pad;
    qint64 crop;
};

// pad rounds its size and position down to the chroma grid (2 for 4:2:0) and silently
// re-centres a picture that does not fit; crop slides a window that does not fit. The
// described numbers are rounded independently, so check that picture and frame both lie
// on the canvas under either reading, and widen the canvas to the next even size only if not.
Axis reconciled(Axis a, qint64 frame)
{
    a.scaled = std::max<qint64>(a.scaled, 1); // a size of 0 would mean "keep the input's size"
    const qint64 needed = std::max(a.pad + a.scaled, a.crop + frame);
    const bool fitsExactly = a.padded >= needed;
    const bool fitsOnChromaGrid =
        floorEven(a.padded) >= std::max(floorEven(a.pad) + a.scaled, floorEven(a.crop) + frame);
    if (!fitsExactly || !fitsOnChromaGrid) a.padded = ceilEven(needed);
    return a;
}

} // namespace

std::optional<FrameFilterPlan> FrameFilterBuilder::build(const FrameConfig &config, qint64 sourceHeight,
                                                         qint64 sourceWidth) const
{
    const std::optional<QSize> target = targetFrameSize(config);
    if (!target || sourceWidth <= 0 || sourceHeight <= 0) return std::nullopt;
    const QSize frame = encodedFrameSize(*target);

    const FramePlacement p = FramePlacementMath::compute({.frameWidth = frame.width(),
                                                          .frameHeight = frame.height(),
                                                          .sourceWidth = sourceWidth,
                                                          .sourceHeight = sourceHeight,
                                                          .offsetXPercent = config.offsetXPercent,
                                                          .offsetYPercent = config.offsetYPercent,
                                                          .rotationDegrees = config.rotationDegrees,
                                                          .scale = config.scale});
    const Axis x = reconciled({p.scaledWidth, p.paddedWidth, p.padX, p.cropX}, frame.width());
    const Axis y = reconciled({p.scaledHeight, p.paddedHeight, p.padY, p.cropY}, frame.height());

    QStringList filters;
    const QString rotate = config.rotationDegrees == 0.0
                               ? QString()
                               : QStringLiteral("rotate=") + radians(config.rotationDegrees) + QStringLiteral(":ow=") +
                                     QString::number(std::max<qint64>(p.rotatedWidth, 1)) + QStringLiteral(":oh=") +
                                     QString::number(std::max<qint64>(p.rotatedHeight, 1)) + QStringLiteral(":c=");
    if (config.background == FrameBackground::blurred) {
        // The picture is laid straight onto the background where the frame shows it; only a
        // turned picture needs transparent corners.
        if (!rotate.isEmpty()) filters << QStringLiteral("format=yuva420p") << rotate + QStringLiteral("black@0");
        filters << QStringLiteral("scale=%1:%2").arg(x.scaled).arg(y.scaled);
        return FrameFilterPlan{QStringLiteral("split[vbg][vfg];[vbg]") + blurredBackground(frame) +
                               QStringLiteral("[vblur];[vfg]") + filters.join(u',') +
                               QStringLiteral("[vpic];[vblur][vpic]overlay=%1:%2").arg(x.pad - x.crop).arg(y.pad - y.crop)};
    }
    if (!rotate.isEmpty()) filters << rotate + QStringLiteral("black");
    filters << QStringLiteral("scale=%1:%2").arg(x.scaled).arg(y.scaled);
    filters << QStringLiteral("pad=%1:%2:%3:%4:color=black").arg(x.padded).arg(y.padded).arg(x.pad).arg(y.pad);
    filters << QStringLiteral("crop=%1:%2:%3:%4").arg(frame.width()).arg(frame.height()).arg(x.crop).arg(y.crop);
    return FrameFilterPlan{filters.join(u',')};
}

QString FrameFilterBuilder::blurredBackground(QSize frame)
{
    // Blurring an eighth of the frame and scaling it up costs a fraction of blurring the
    // whole frame and looks the same once it is this soft.
    const qint64 w = std::max<qint64>(8, ceilEven(std::llround(frame.width() / double(kBackgroundShrink))));
    const qint64 h = std::max<qint64>(8, ceilEven(std::llround(frame.height() / double(kBackgroundShrink))));
    const double sigma = double(std::min(w, h)) / 12.0;
    return QStringLiteral("scale=%1:%2:force_original_aspect_ratio=increase,crop=%1:%2,gblur=sigma=%3,"
                          "lutyuv=y=val*%4,scale=%5:%6:flags=bilinear,setsar=1")
        .arg(w)
        .arg(h)
        .arg(QString::number(sigma, 'f', 2))
        .arg(QString::number(kBackgroundBrightness, 'f', 2))
        .arg(frame.width())
        .arg(frame.height());
}

std::optional<QSize> FrameFilterBuilder::targetFrameSize(const FrameConfig &config)
{
    switch (config.mode) {
    case FrameSizeMode::original: return std::nullopt;
    case FrameSizeMode::instagramReel: return QSize(1080, 1920);
    case FrameSizeMode::manual:
        if (config.manualWidth <= 0 || config.manualHeight <= 0 || config.manualWidth > kMaxSide ||
            config.manualHeight > kMaxSide)
            return std::nullopt;
        return QSize(static_cast<int>(config.manualWidth), static_cast<int>(config.manualHeight));
    }
    return std::nullopt;
}

QSize FrameFilterBuilder::encodedFrameSize(QSize target)
{
    return {target.width() + (target.width() & 1), target.height() + (target.height() & 1)};
}

QString FrameFilterBuilder::radians(double degrees)
{
    return QString::number(degrees * std::numbers::pi / 180.0, 'f', 6);
}
