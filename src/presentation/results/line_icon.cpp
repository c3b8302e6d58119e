/*
 * Paints small icons in code, in the colour the caller passes. The outline icons share one helper
 * that prepares the pixmap and pen and then runs the icon's own strokes; the check circle paints
 * itself, since it is filled and its size varies.
 */
#include "presentation/results/line_icon.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

constexpr int kIconSize = 18;
// Two pixels per unit: an 18-unit icon is a 36 by 36 pixmap, yet the strokes are given in 0 to 18
// coordinates.
constexpr qreal kRatio = 2.0;

QIcon drawn(const QColor &color, const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(QSize(kIconSize, kIconSize) * kRatio);
    pixmap.setDevicePixelRatio(kRatio);
    // A new pixmap has undefined contents, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 1.6);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    draw(painter);
    // Painting must end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QIcon LineIcon::folder(const QColor &color)
{
    return drawn(color, [](QPainter &p) {
        QPainterPath path;
        path.moveTo(2, 4.5);
        path.lineTo(7, 4.5);
        path.lineTo(8.5, 6.5);
        path.lineTo(16, 6.5);
        path.lineTo(16, 14.5);
        path.lineTo(2, 14.5);
        path.closeSubpath();
        p.drawPath(path);
    });
}

QIcon LineIcon::storageBox(const QColor &color)
{
    return drawn(color, [](QPainter &p) {
        p.drawRect(QRectF(2, 3.5, 14, 3.5));
        p.drawRect(QRectF(3, 7, 12, 8));
        p.drawLine(QPointF(7, 10), QPointF(11, 10));
    });
}

QIcon LineIcon::plus(const QColor &color)
{
    return drawn(color, [](QPainter &p) {
        p.drawLine(QPointF(9, 3), QPointF(9, 15));
        p.drawLine(QPointF(3, 9), QPointF(15, 9));
    });
}

QPixmap LineIcon::checkCircle(int size, const QColor &color)
{
    QPixmap pixmap(QSize(size, size) * kRatio);
    pixmap.setDevicePixelRatio(kRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, size, size));
    // Clear mode erases what the pen covers, so the tick is a hole showing the background and the
    // pen's black never appears.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    QPen pen(Qt::black, size * 0.09);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath tick;
    // Fractions of the size: at 56 the tick starts at (15.68, 29.12) with a pen 5.04 wide.
    tick.moveTo(size * 0.28, size * 0.52);
    tick.lineTo(size * 0.44, size * 0.67);
    tick.lineTo(size * 0.73, size * 0.36);
    painter.drawPath(tick);
    return pixmap;
}
