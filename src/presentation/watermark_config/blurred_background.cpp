#include "presentation/watermark_config/blurred_background.h"

#include "data/plan/frame_filter_builder.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// One pass of the first-order recursive filter (Alvarez and Mazorra) that gblur runs with its
// default single step: rightwards and back along a line, the ends weighted as if the line went
// on with its edge value.
void blurLine(float *line, int length, qsizetype stride, float nu, float boundary)
{
    line[0] *= boundary;
    for (int i = 1; i < length; ++i)
        line[i * stride] += nu * line[(i - 1) * stride];
    line[(length - 1) * stride] *= boundary;
    for (int i = length - 1; i > 0; --i)
        line[(i - 1) * stride] += nu * line[i * stride];
}

void blurPlane(std::vector<float> &plane, int width, int height, double sigma)
{
    if (sigma <= 0.0) return;
    const double lambda = sigma * sigma / 2.0;
    const double nu = (1.0 + 2.0 * lambda - std::sqrt(1.0 + 4.0 * lambda)) / (2.0 * lambda);
    const auto boundary = float(1.0 / (1.0 - nu));
    for (int y = 0; y < height; ++y)
        blurLine(plane.data() + qsizetype(y) * width, width, 1, float(nu), boundary);
    for (int x = 0; x < width; ++x)
        blurLine(plane.data() + x, height, width, float(nu), boundary);
    // Each direction gains 1 / (1 - nu)^2 = lambda / nu on a flat picture.
    const auto scale = float((nu / lambda) * (nu / lambda));
    for (float &v : plane)
        v *= scale;
}

// lutyuv=y=val*k on a limited-range picture: the brightness (16 to 235) is scaled and kept in
// that range, the colour differences stay, so every channel moves by the same amount.
QRgb darkened(QRgb pixel, double brightness)
{
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    const double luma = 0.299 * r + 0.587 * g + 0.114 * b;
    const double limited = 16.0 + luma * 219.0 / 255.0;
    const double scaled = std::clamp(std::floor(limited * brightness), 16.0, 235.0);
    const double shift = (scaled - limited) * 255.0 / 219.0;
    const auto channel = [shift](int v) { return std::clamp(int(std::lround(v + shift)), 0, 255); };
    return qRgb(channel(r), channel(g), channel(b));
}

} // namespace

QImage BlurredBackground::render(const QImage &picture, QSize frame)
{
    if (picture.isNull() || frame.isEmpty()) return {};
    const QSize size = FrameFilterBuilder::backgroundSize(frame);
    // Scaled to cover the small frame and its middle cut out, as scale (increase) and crop do.
    const QImage covered = picture.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QImage cut =
        covered.copy(QRect(QPoint((covered.width() - size.width()) / 2, (covered.height() - size.height()) / 2), size))
            .convertToFormat(QImage::Format_RGB32);
    const int w = cut.width(), h = cut.height();
    std::array<std::vector<float>, 3> planes;
    for (auto &plane : planes)
        plane.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(cut.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            planes[0][i] = float(qRed(row[x]));
            planes[1][i] = float(qGreen(row[x]));
            planes[2][i] = float(qBlue(row[x]));
        }
    }
    const double sigma = FrameFilterBuilder::backgroundSigma(frame);
    for (auto &plane : planes)
        blurPlane(plane, w, h, sigma);

    QImage result(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            const auto channel = [&](int c) { return std::clamp(int(planes[size_t(c)][i]), 0, 255); };
            row[x] = darkened(qRgb(channel(0), channel(1), channel(2)), FrameFilterBuilder::kBackgroundBrightness);
        }
    }
    return result;
}
