#include "presentation/watermark_config/watermark_position_grid.h"

#include "presentation/shared/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kGap = 8.0;
constexpr double kRadius = 8.0;
constexpr double kIconSide = 16.0;

// A small framed picture with a mark in its lower right corner: the watermark sign.
void paintIcon(QPainter &painter, QPointF centre, const QColor &colour)
{
    const QRectF outer(centre.x() - kIconSide / 2, centre.y() - kIconSide / 2, kIconSide, kIconSide);
    painter.setPen(QPen(colour, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(outer.adjusted(1, 2, -1, -2), 1.5, 1.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRect(QRectF(outer.right() - 8.5, outer.bottom() - 7.5, 5.5, 3.5));
}

} // namespace

WatermarkPositionGrid::WatermarkPositionGrid(WatermarkPosition selected, std::function<void(WatermarkPosition)> onTap,
                                             QWidget *parent)
    : QWidget(parent), m_selected(selected), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("watermarkPositionGrid"));
    setFixedSize(kSide, kSide);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void WatermarkPositionGrid::setSelected(WatermarkPosition position)
{
    if (position == m_selected) return;
    m_selected = position;
    update();
}

QRectF WatermarkPositionGrid::cellRect(WatermarkPosition position) const
{
    const double cell = (kSide - 2 * kGap) / 3.0;
    const int index = int(position);
    return {(index % 3) * (cell + kGap), (index / 3) * (cell + kGap), cell, cell};
}

std::optional<WatermarkPosition> WatermarkPositionGrid::cellAt(QPointF point) const
{
    for (WatermarkPosition position : kAllWatermarkPositions) {
        if (cellRect(position).contains(point)) return position;
    }
    return std::nullopt;
}

void WatermarkPositionGrid::paintEvent(QPaintEvent *)
{
    const ThemeColors colors = Theme::colors(Theme::isDark());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (WatermarkPosition position : kAllWatermarkPositions) {
        const QRectF cell = cellRect(position);
        const bool chosen = position == m_selected;
        painter.setPen(Qt::NoPen);
        painter.setBrush(chosen ? colors.primary : colors.surfaceContainerHighest);
        painter.drawRoundedRect(cell, kRadius, kRadius);
        if (chosen) paintIcon(painter, cell.center(), colors.onPrimary);
    }
    if (hasFocus()) {
        painter.setPen(QPen(colors.primary, 2.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(cellRect(m_selected).adjusted(-3, -3, 3, 3), kRadius + 2, kRadius + 2);
    }
}

void WatermarkPositionGrid::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton ? cellAt(event->position()) : std::nullopt;
    event->accept();
}

void WatermarkPositionGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap: pressed and released on the same cell.
    const auto released = cellAt(event->position());
    if (event->button() == Qt::LeftButton && m_pressed && released == m_pressed && m_onTap) m_onTap(*released);
    m_pressed.reset();
    event->accept();
}

void WatermarkPositionGrid::keyPressEvent(QKeyEvent *event)
{
    int index = int(m_selected);
    switch (event->key()) {
    case Qt::Key_Left: index = index % 3 > 0 ? index - 1 : index; break;
    case Qt::Key_Right: index = index % 3 < 2 ? index + 1 : index; break;
    case Qt::Key_Up: index = index >= 3 ? index - 3 : index; break;
    case Qt::Key_Down: index = index < 6 ? index + 3 : index; break;
    default: QWidget::keyPressEvent(event); return;
    }
    if (m_onTap) m_onTap(kAllWatermarkPositions[size_t(index)]);
    event->accept();
}
