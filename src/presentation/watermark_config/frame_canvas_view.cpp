#include "presentation/watermark_config/frame_canvas_view.h"

#include "core/frame_placement_math.h"
#include "presentation/shared/theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

const QString kLabelText = QStringLiteral("Part1");
constexpr double kLabelFrameFontSize = 32.0;
constexpr double kLabelMinFont = 10.0;
constexpr double kLabelMaxFont = 28.0;
constexpr double kZoomPerPixel = 0.001;
constexpr double kMinScale = 0.2;
constexpr double kMaxScale = 8.0;
// Floating-point noise must not move a drag that starts exactly on the grab radius.
constexpr double kRadiusTolerance = 1e-9;
// A wheel notch (120 eighths of a degree) scrolls three lines of 20 pixels, as desktop lists do.
constexpr double kPixelsPerNotch = 60.0;

bool hasVisibleText(const std::optional<QString> &text)
{
    return text && !text->trimmed().isEmpty();
}

} // namespace

FrameCanvasView::FrameCanvasView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frameCanvasGestureDetector"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMouseTracking(false);
    setFixedSize(sizeHint());
}

void FrameCanvasView::setFrameCallback(std::function<void(const FrameConfig &)> callback)
{
    m_onFrame = std::move(callback);
}

void FrameCanvasView::setLabelCallback(std::function<void(const PartLabelConfig &)> callback)
{
    m_onLabel = std::move(callback);
}

void FrameCanvasView::setInputs(const Inputs &inputs)
{
    if (inputs == m_inputs) return;
    m_inputs = inputs;
    setFixedSize(sizeHint());
    update();
}

void FrameCanvasView::setWatermark(const WatermarkConfig &config, const QImage &image)
{
    if (config == m_watermark && image.cacheKey() == m_watermarkImage.cacheKey()) return;
    m_watermark = config;
    m_watermarkImage = image;
    update();
}

void FrameCanvasView::setStill(const QImage &still)
{
    m_still = still;
    update();
}

bool FrameCanvasView::hasFrame() const
{
    return m_inputs.frameWidth > 0 && m_inputs.frameHeight > 0;
}

QSizeF FrameCanvasView::canvasSize() const
{
    if (!hasFrame()) return {kLongerSide, kLongerSide * 9.0 / 16.0};
    const double aspect = double(m_inputs.frameWidth) / double(m_inputs.frameHeight);
    if (aspect >= 1.0) return {kLongerSide, kLongerSide / aspect};
    return {kLongerSide * aspect, kLongerSide};
}

double FrameCanvasView::previewFactor() const
{
    return hasFrame() ? canvasSize().width() / double(m_inputs.frameWidth) : 0.0;
}

QRectF FrameCanvasView::pictureRect() const
{
    if (!hasFrame() || m_inputs.sourceWidth <= 0 || m_inputs.sourceHeight <= 0) return {};
    const FrameConfig &f = m_inputs.frame;
    const FramePlacement placement = FramePlacementMath::compute({.frameWidth = m_inputs.frameWidth,
                                                                  .frameHeight = m_inputs.frameHeight,
                                                                  .sourceWidth = m_inputs.sourceWidth,
                                                                  .sourceHeight = m_inputs.sourceHeight,
                                                                  .offsetXPercent = f.offsetXPercent,
                                                                  .offsetYPercent = f.offsetYPercent,
                                                                  .rotationDegrees = f.rotationDegrees,
                                                                  .scale = f.scale});
    const double k = placement.effectiveScale;
    if (!std::isfinite(k) || k <= 0.0) return {};
    const QSizeF canvas = canvasSize();
    const double b = previewFactor();
    const double width = double(m_inputs.sourceWidth) * k * b;
    const double height = double(m_inputs.sourceHeight) * k * b;
    const QPointF centre(f.offsetXPercent * canvas.width(), f.offsetYPercent * canvas.height());
    return {centre.x() - width / 2.0, centre.y() - height / 2.0, width, height};
}

QPointF FrameCanvasView::labelAnchor() const
{
    const QSizeF canvas = canvasSize();
    return {canvas.width() * m_inputs.label.xPercent, canvas.height() * m_inputs.label.yPercent};
}

double FrameCanvasView::labelFontPixelSize() const
{
    if (!hasFrame()) return kLabelMinFont;
    const double size = kLabelFrameFontSize * canvasSize().height() / double(m_inputs.frameHeight);
    return std::clamp(size, kLabelMinFont, kLabelMaxFont);
}

QFont FrameCanvasView::labelFont() const
{
    QFont font = this->font();
    font.setBold(true);
    font.setPointSizeF(labelFontPixelSize() * 72.0 / logicalDpiY());
    return font;
}

QRectF FrameCanvasView::labelRect() const
{
    const QFontMetricsF metrics(labelFont(), this);
    const QSizeF text(metrics.horizontalAdvance(kLabelText), metrics.height());
    const QSizeF canvas = canvasSize();
    // Fractional alignment: the point at the label's own fractions lies on the anchor.
    const double x = (canvas.width() - text.width()) * m_inputs.label.xPercent;
    const double y = (canvas.height() - text.height()) * m_inputs.label.yPercent;
    return {QPointF(x, y), text};
}

QFont FrameCanvasView::watermarkFont() const
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(std::max(0.5, m_watermark.fontSize * previewFactor()) * 72.0 / logicalDpiY());
    return font;
}

QSizeF FrameCanvasView::watermarkTextSize() const
{
    const QFontMetricsF metrics(watermarkFont(), this);
    return {metrics.horizontalAdvance(m_watermark.text.value_or(QString())), metrics.height()};
}

QRectF FrameCanvasView::watermarkRect() const
{
    if (!hasFrame() || !m_watermark.enabled) return {};
    QSizeF object;
    if (m_watermark.type == WatermarkType::text) {
        if (!hasVisibleText(m_watermark.text)) return {};
        object = watermarkTextSize();
    } else {
        if (!m_watermark.imagePath || m_watermark.imagePath->isEmpty()) return {};
        // The encoder gives the image a share of the frame's width and keeps its proportions;
        // an image that cannot be read here is marked by a square.
        const double width = canvasSize().width() * m_watermark.scalePercent / 100.0;
        const QSize own = m_watermarkImage.size();
        object = QSizeF(width, own.isEmpty() ? width : width * own.height() / own.width());
    }
    const QSizeF canvas = canvasSize();
    const double margin = m_watermark.margin * previewFactor();
    const auto place = [margin](int column, double extent, double size) {
        switch (column) {
        case 0: return margin;
        case 1: return (extent - size) / 2.0;
        default: return extent - size - margin;
        }
    };
    const int index = int(m_watermark.position);
    return {
        QPointF(place(index % 3, canvas.width(), object.width()), place(index / 3, canvas.height(), object.height())),
        object};
}

QString FrameCanvasView::emptyText()
{
    return QStringLiteral("No preview: the frame has no size.");
}

QSize FrameCanvasView::sizeHint() const
{
    const QSizeF canvas = canvasSize();
    return {int(std::ceil(canvas.width())), int(std::ceil(canvas.height()))};
}

void FrameCanvasView::paintEvent(QPaintEvent *)
{
    const ThemeColors colors = Theme::colors(Theme::isDark());
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const QRectF canvas(QPointF(0, 0), canvasSize());
    painter.setClipRect(canvas);
    QColor fill = colors.surfaceContainerHighest;
    fill.setAlphaF(0.3f);
    painter.fillRect(canvas, fill);

    if (hasFrame()) {
        paintPicture(painter);
        paintWatermark(painter);
        paintLabel(painter);
    } else {
        paintEmpty(painter);
    }

    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colors.outlineVariant, 1.0));
    painter.drawRect(canvas.adjusted(0.5, 0.5, -0.5, -0.5));
}

void FrameCanvasView::paintPicture(QPainter &painter) const
{
    const QRectF picture = pictureRect();
    if (picture.isEmpty()) return;
    painter.save();
    painter.translate(picture.center());
    painter.rotate(m_inputs.frame.rotationDegrees); // clockwise on screen for positive angles
    const QRectF local(-picture.width() / 2.0, -picture.height() / 2.0, picture.width(), picture.height());
    if (m_still.isNull())
        painter.fillRect(local, Qt::black);
    else
        painter.drawImage(local, m_still);
    painter.restore();
}

void FrameCanvasView::paintWatermark(QPainter &painter) const
{
    const QRectF where = watermarkRect();
    if (where.isEmpty()) return;
    painter.save();
    painter.setOpacity(std::clamp(m_watermark.opacity, 0.0, 1.0));
    if (m_watermark.type == WatermarkType::text) {
        painter.setFont(watermarkFont());
        painter.setPen(Qt::white);
        painter.drawText(where, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, *m_watermark.text);
    } else if (!m_watermarkImage.isNull()) {
        painter.drawImage(where, m_watermarkImage);
    } else {
        // The file cannot be read here; still show where it will go.
        painter.setPen(QPen(Qt::white, 1.0, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(where);
    }
    painter.restore();
}

void FrameCanvasView::paintLabel(QPainter &painter) const
{
    if (!m_inputs.label.enabled) return;
    painter.save();
    painter.setFont(labelFont());
    QColor white(Qt::white);
    white.setAlphaF(0.9f);
    painter.setPen(white);
    painter.drawText(labelRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, kLabelText);
    painter.restore();
}

void FrameCanvasView::paintEmpty(QPainter &painter) const
{
    const ThemeColors colors = Theme::colors(Theme::isDark());
    painter.setPen(colors.mutedText);
    painter.drawText(QRectF(QPointF(0, 0), canvasSize()).adjusted(16, 8, -16, -8), Qt::AlignCenter | Qt::TextWordWrap,
                     emptyText());
}

void FrameCanvasView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !hasFrame()) {
        event->ignore();
        return;
    }
    const QPointF position = event->position();
    const QPointF fromAnchor = position - labelAnchor();
    const double distance = std::hypot(fromAnchor.x(), fromAnchor.y());
    m_dragTarget = m_inputs.label.enabled && distance <= kLabelGrabRadius + kRadiusTolerance ? DragTarget::label
                                                                                             : DragTarget::video;
    m_dragging = true;
    m_lastDragPosition = position;
    event->accept();
}

void FrameCanvasView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !hasFrame()) return;
    const QPointF position = event->position();
    const QPointF delta = position - m_lastDragPosition;
    m_lastDragPosition = position;
    if (delta.isNull()) return;
    const QSizeF canvas = canvasSize();
    const double dx = delta.x() / canvas.width();
    const double dy = delta.y() / canvas.height();
    if (m_dragTarget == DragTarget::label) {
        const PartLabelConfig &label = m_inputs.label;
        if (m_onLabel)
            m_onLabel(label.copyWith({.xPercent = std::clamp(label.xPercent + dx, 0.0, 1.0),
                                      .yPercent = std::clamp(label.yPercent + dy, 0.0, 1.0)}));
    } else {
        const FrameConfig &frame = m_inputs.frame;
        if (m_onFrame)
            m_onFrame(frame.copyWith({.offsetXPercent = std::clamp(frame.offsetXPercent + dx, -0.5, 1.5),
                                      .offsetYPercent = std::clamp(frame.offsetYPercent + dy, -0.5, 1.5)}));
    }
    event->accept();
}

void FrameCanvasView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) m_dragging = false;
}

void FrameCanvasView::wheelEvent(QWheelEvent *event)
{
    if (!hasFrame()) {
        event->ignore();
        return;
    }
    // Positive deltas scroll up (away from the user), which enlarges the picture.
    double up = 0.0;
    if (!event->pixelDelta().isNull())
        up = event->pixelDelta().y();
    else
        up = event->angleDelta().y() / 120.0 * kPixelsPerNotch;
    if (up == 0.0) {
        event->ignore();
        return;
    }
    const FrameConfig &frame = m_inputs.frame;
    if (m_onFrame)
        m_onFrame(frame.copyWith({.scale = std::clamp(frame.scale + up * kZoomPerPixel, kMinScale, kMaxScale)}));
    event->accept();
}
