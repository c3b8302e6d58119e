/*
 * Computes where a rotated and scaled picture lies in an output frame, as the numbers for a scale,
 * pad and crop sequence. The picture's rotated bounding box is fitted to the frame, zoomed and
 * centred on the offsets. All steps stay in doubles and are rounded only at the end, so rounding
 * errors do not add up.
 */
#include "core/frame_placement_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

qint64 roundAway(double v)
{
    return static_cast<qint64>(std::llround(v));
}

// sin/cos of right angles leave ~1e-16 residues; snapping them keeps 90 degrees exact.
double snapped(double v)
{
    return std::abs(v) < 1e-12 ? 0.0 : v;
}

} // namespace

FramePlacement FramePlacementMath::compute(const Input &in)
{
    const double theta = in.rotationDegrees * std::numbers::pi / 180.0;
    const double c = snapped(std::abs(std::cos(theta)));
    const double s = snapped(std::abs(std::sin(theta)));

    const auto w = static_cast<double>(in.sourceWidth);
    const auto h = static_cast<double>(in.sourceHeight);
    const auto frameW = static_cast<double>(in.frameWidth);
    const auto frameH = static_cast<double>(in.frameHeight);

    const double rw = w * c + h * s;
    const double rh = w * s + h * c;
    // The smaller ratio lets the whole box fit: 1920x1080 in a 1080x1920 frame gives min(0.5625,
    // 1.78), so 1080x607.5 before zoom. Source sizes must be above zero, as they end up as
    // divisors.
    const double fit = std::min(frameW / rw, frameH / rh);
    const double k = fit * in.scale;
    const double sw = rw * k;
    const double sh = rh * k;

    const double left = frameW * in.offsetXPercent - sw / 2.0;
    const double top = frameH * in.offsetYPercent - sh / 2.0;
    const double ol = std::min(0.0, left);
    const double ot = std::min(0.0, top);
    // The padded canvas covers frame and picture together. With zoom 2 in that example, left is
    // -540, so the canvas is 1620 + 540 = 2160 wide, padX is 0 and cropX is 540.
    const double pw = std::max(frameW, left + sw) - ol;
    const double ph = std::max(frameH, top + sh) - ot;

    FramePlacement p;
    p.rotatedWidth = roundAway(rw);
    p.rotatedHeight = roundAway(rh);
    p.effectiveScale = k;
    p.scaledWidth = roundAway(sw);
    p.scaledHeight = roundAway(sh);
    p.paddedWidth = roundAway(pw);
    p.paddedHeight = roundAway(ph);
    p.padX = roundAway(left - ol);
    p.padY = roundAway(top - ot);
    p.cropX = roundAway(-ol);
    p.cropY = roundAway(-ot);
    return p;
}
