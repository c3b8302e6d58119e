#include "data/plan/frame_filter_builder.h"

#include "core/frame_placement_math.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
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

// Pictures up to this size pass whole through the frame chain (4096 x 4096).
constexpr double kIntermediatePixels = 4096.0 * 4096.0;

// Cuts from the rotated source only what the frame shows, scales that and puts it in place.
// Offsets are kept even for the 4:2:0 chroma grid; the crop reaches up to two source pixels past
// the visible edge, and the pad and crop at the end trim that overhang exactly.
QStringList visiblePartChain(const FramePlacement &p, const FrameConfig &config, QSize frame, const QString &fill)
{
    const double k = p.effectiveScale;
    const double frameW = frame.width();
    const double frameH = frame.height();
    const qint64 boxW = std::max<qint64>(p.rotatedWidth, 1);
    const qint64 boxH = std::max<qint64>(p.rotatedHeight, 1);
    const double left = frameW * config.offsetXPercent - double(boxW) * k / 2.0;
    const double top = frameH * config.offsetYPercent - double(boxH) * k / 2.0;

    struct Span {
        qint64 start;
        qint64 length;
        bool visible;
    };
    const auto span = [k](double origin, double frameSide, qint64 box) {
        const double v0 = std::max(0.0, origin);
        const double v1 = std::min(frameSide, origin + double(box) * k);
        if (!(v1 > v0) || k <= 0.0) return Span{0, 0, false};
        qint64 s0 = std::clamp<qint64>(qint64(std::floor((v0 - origin) / k)), 0, box);
        qint64 s1 = std::clamp<qint64>(qint64(std::ceil((v1 - origin) / k)), 0, box);
        s0 = floorEven(s0);
        qint64 length = ceilEven(std::max<qint64>(s1 - s0, 2));
        if (s0 + length > box) {
            length = std::max<qint64>(2, floorEven(box - s0));
            if (s0 + length > box) s0 = std::max<qint64>(0, box - length);
        }
        return Span{s0, length, true};
    };
    const Span sx = span(left, frameW, boxW);
    const Span sy = span(top, frameH, boxH);

    QStringList filters;
    if (!sx.visible || !sy.visible || boxW < 2 || boxH < 2) {
        // Nothing of the picture is in the frame: a black frame, the picture parked outside it.
        filters << QStringLiteral("scale=2:2");
        filters << QStringLiteral("pad=%1:%2:%3:0:color=").arg(frame.width() + 2).arg(frame.height()).arg(frame.width()) +
                       fill;
        filters << QStringLiteral("crop=%1:%2:0:0").arg(frame.width()).arg(frame.height());
        return filters;
    }
    const qint64 scaledW = std::max<qint64>(1, std::llround(double(sx.length) * k));
    const qint64 scaledH = std::max<qint64>(1, std::llround(double(sy.length) * k));
    const qint64 posX = std::llround(left + double(sx.start) * k);
    const qint64 posY = std::llround(top + double(sy.start) * k);
    const auto axis = [](qint64 pos, qint64 scaled, qint64 side) {
        const qint64 overhang = std::min<qint64>(0, pos);
        const qint64 padded = std::max(side, pos + scaled) - overhang;
        return reconciled({scaled, padded, pos - overhang, -overhang}, side);
    };
    const Axis x = axis(posX, scaledW, frame.width());
    const Axis y = axis(posY, scaledH, frame.height());
    filters << QStringLiteral("crop=%1:%2:%3:%4").arg(sx.length).arg(sy.length).arg(sx.start).arg(sy.start);
    filters << QStringLiteral("scale=%1:%2").arg(x.scaled).arg(y.scaled);
    filters << QStringLiteral("pad=%1:%2:%3:%4:color=").arg(x.padded).arg(y.padded).arg(x.pad).arg(y.pad) + fill;
    filters << QStringLiteral("crop=%1:%2:%3:%4").arg(frame.width()).arg(frame.height()).arg(x.crop).arg(y.crop);
    return filters;
}

QSize evenSize(qint64 width, qint64 height)
{
    return {int(ceilEven(std::clamp<qint64>(width, 1, kMaxSide))), int(ceilEven(std::clamp<qint64>(height, 1, kMaxSide)))};
}

} // namespace

std::optional<FrameFilterPlan> FrameFilterBuilder::build(const FrameConfig &config, const MediaFile &source) const
{
    std::optional<FrameFilterPlan> plan = build(config, source.height, source.width);
    if (plan) plan->filter = squarePixels(source) + plan->filter;
    return plan;
}

QString FrameFilterBuilder::squarePixels(const MediaFile &source)
{
    if (source.hasSquarePixels()) return {};
    // Players stretch the stored pixels; the frame is fitted to that stretched picture, so it is
    // made first (a turn of the picture must happen in square pixels); the frame ends square anyway.
    const QSize shown = evenSize(source.width, source.height);
    return QStringLiteral("scale=%1:%2,setsar=1,").arg(shown.width()).arg(shown.height());
}

std::optional<FrameFilterPlan> FrameFilterBuilder::evenSquarePicture(const MediaFile &source)
{
    if (!source.hasVideo() || source.width <= 0 || source.height <= 0) return std::nullopt;
    const QSize even = evenSize(source.width, source.height);
    if (!source.hasSquarePixels())
        return FrameFilterPlan{QStringLiteral("scale=%1:%2,setsar=1").arg(even.width()).arg(even.height())};
    if (even.width() == source.width && even.height() == source.height) return std::nullopt;
    return FrameFilterPlan{QStringLiteral("pad=%1:%2:0:0:color=black").arg(even.width()).arg(even.height())};
}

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
    // A strong zoom would make the whole zoomed picture first (64000 x 36000 for an 8000-pixel frame
    // at zoom 8); then only the part the frame shows is cut from the source and scaled.
    const double canvasPixels = double(x.padded) * double(y.padded);
    const double scaledPixels = double(x.scaled) * double(y.scaled);
    const double budget = std::max(kIntermediatePixels, 1.5 * double(frame.width()) * double(frame.height()));
    if (canvasPixels > budget || scaledPixels > budget) {
        filters << visiblePartChain(p, config, frame, QStringLiteral("black"));
    } else {
        filters << QStringLiteral("scale=%1:%2").arg(x.scaled).arg(y.scaled);
        filters << QStringLiteral("pad=%1:%2:%3:%4:color=black").arg(x.padded).arg(y.padded).arg(x.pad).arg(y.pad);
        filters << QStringLiteral("crop=%1:%2:%3:%4").arg(frame.width()).arg(frame.height()).arg(x.crop).arg(y.crop);
    }
    // scale keeps the shown shape by stretching the pixels (1216:1215 for 16:9 into the reel);
    // the frame is the shape, so its pixels are square. Over the blurred background the
    // overlay takes the square pixels of the background.
    filters << QStringLiteral("setsar=1");
    return FrameFilterPlan{filters.join(u',')};
}

QString FrameFilterBuilder::blurredBackground(QSize frame)
{
    // Blurring an eighth of the frame and scaling it up costs a fraction of blurring the
    // whole frame and looks the same once it is this soft.
    const QSize small = backgroundSize(frame);
    return QStringLiteral("scale=%1:%2:force_original_aspect_ratio=increase,crop=%1:%2,gblur=sigma=%3,"
                          "lutyuv=y=val*%4,scale=%5:%6:flags=bilinear,setsar=1")
        .arg(small.width())
        .arg(small.height())
        .arg(QString::number(backgroundSigma(frame), 'f', 2))
        .arg(QString::number(kBackgroundBrightness, 'f', 2))
        .arg(frame.width())
        .arg(frame.height());
}

QSize FrameFilterBuilder::backgroundSize(QSize frame)
{
    const qint64 w = std::max<qint64>(8, ceilEven(std::llround(frame.width() / double(kBackgroundShrink))));
    const qint64 h = std::max<qint64>(8, ceilEven(std::llround(frame.height() / double(kBackgroundShrink))));
    return {int(w), int(h)};
}

double FrameFilterBuilder::backgroundSigma(QSize frame)
{
    const QSize small = backgroundSize(frame);
    // Written with two decimals into the filter; the canvas blurs with that same number.
    return std::round(double(std::min(small.width(), small.height())) / 12.0 * 100.0) / 100.0;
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
