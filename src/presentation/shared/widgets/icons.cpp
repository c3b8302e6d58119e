/*
 * Draws the icons as vector shapes, so they stay sharp at different sizes and pixel ratios. Each
 * public function hands a painting callback to one helper, which prepares a transparent pixmap,
 * scales the painter to the design grid and sets a round outline pen. The two circle icons replace
 * that pen and cut their mark out of a filled disc, and the two turn arrows share one routine.
 */
#include "presentation/shared/widgets/icons.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

// Paints on a 24 x 24 design grid scaled to the wanted size.
QPixmap draw(int size, const QColor &color, qreal ratio, const std::function<void(QPainter &)> &paint)
{
    // Size 48 at ratio 2 allocates 96 x 96 pixels; the painter still works in 48 logical units,
    // which the scale below divides into 24.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    // The width is in grid units because the scale is already set, so the stroke grows with the
    // icon: 1.6 becomes 3.2 at size 48.
    QPen pen(color, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    paint(p);
    return pixmap;
}

// An open circle travelled clockwise or anticlockwise, the arrowhead where it ends; the gap
// lies at the top, on the side the arrow comes from.
void turnArrow(QPainter &p, bool clockwise)
{
    const QPointF centre(12, 13);
    const double radius = 7.5;
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // Qt counts angles anticlockwise from three o'clock.
    const double start = clockwise ? 60.0 : 120.0;
    // Sweeping 300 degrees leaves 60 open, from 60 to 120 on Qt's scale. Clockwise runs from 60 to
    // -240, which is the same direction as 120.
    const double sweep = clockwise ? -300.0 : 300.0;
    QPainterPath arc;
    arc.arcMoveTo(box, start);
    arc.arcTo(box, start, sweep);
    p.drawPath(arc);
    // For the clockwise arrow the end has cosine -0.5 and sine 0.87, so the tip lies near (8.25,
    // 6.5), at the upper left.
    const double end = (start + sweep) * std::numbers::pi / 180.0;
    const QPointF tip(centre.x() + radius * std::cos(end), centre.y() - radius * std::sin(end));
    // The direction of travel at the end, on screen (y grows downwards).
    const double sign = clockwise ? -1.0 : 1.0;
    // The unit tangent at the tip: about (0.87, -0.5) for clockwise, pointing right and up into
    // the gap.
    const QPointF ahead(-std::sin(end) * sign, -std::cos(end) * sign);
    // At right angles to the tangent; each barb starts 4 units behind the tip and 3.5 to one side.
    const QPointF side(-ahead.y(), ahead.x());
    QPainterPath head;
    head.moveTo(tip - ahead * 4.0 + side * 3.5);
    head.lineTo(tip);
    head.lineTo(tip - ahead * 4.0 - side * 3.5);
    p.drawPath(head);
}

// A filled disc, with the painter left to cut its mark out: the mark shows whatever lies behind the icon.
void discToCutFrom(QPainter &p, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(0, 0, 24, 24));
    // Clear erases whatever the next shapes cover, whatever their colour. The mode stays on, so
    // the mark has to be the last thing drawn.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
}

} // namespace

QPixmap Icons::videoFile(int size, const QColor &color, qreal devicePixelRatio)
{
    return draw(size, color, devicePixelRatio, [](QPainter &p) {
        QPainterPath page;
        page.moveTo(14, 2.5);
        page.lineTo(6.5, 2.5);
        page.quadTo(4.5, 2.5, 4.5, 4.5);
        page.lineTo(4.5, 19.5);
        page.quadTo(4.5, 21.5, 6.5, 21.5);
        page.lineTo(17.5, 21.5);
        page.quadTo(19.5, 21.5, 19.5, 19.5);
        page.lineTo(19.5, 8);
        // Closing the path draws the slanted edge from (19.5, 8) back to (14, 2.5), the cut corner
        // that the fold below completes.
        page.closeSubpath();
        p.drawPath(page);
        QPainterPath fold;
        fold.moveTo(14, 2.5);
        fold.lineTo(14, 8);
        fold.lineTo(19.5, 8);
        p.drawPath(fold);
        QPainterPath play;
        play.moveTo(10, 11.5);
        play.lineTo(15, 14.5);
        play.lineTo(10, 17.5);
        play.closeSubpath();
        p.drawPath(play);
    });
}

QPixmap Icons::folderOpen(int size, const QColor &color, qreal devicePixelRatio)
{
    return draw(size, color, devicePixelRatio, [](QPainter &p) {
        QPainterPath back;
        back.moveTo(3, 18);
        back.lineTo(3, 6);
        back.quadTo(3, 4.5, 4.5, 4.5);
        back.lineTo(9, 4.5);
        back.lineTo(11, 6.5);
        back.lineTo(17.5, 6.5);
        back.quadTo(19, 6.5, 19, 8);
        // Left open, ending half a unit above the front panel's top edge at 10.5, so the two
        // outlines don't cross.
        back.lineTo(19, 10);
        p.drawPath(back);
        QPainterPath front;
        front.moveTo(3, 18.5);
        front.lineTo(6, 10.5);
        front.lineTo(21.5, 10.5);
        front.lineTo(18.5, 18.5);
        front.closeSubpath();
        p.drawPath(front);
    });
}

QPixmap Icons::timer(int size, const QColor &color, qreal devicePixelRatio)
{
    return draw(size, color, devicePixelRatio, [](QPainter &p) {
        // The dial reaches from 5.5 to 21.5, which leaves room above it for the button at 2.5.
        p.drawEllipse(QPointF(12, 13.5), 8, 8);
        p.drawLine(QPointF(9.5, 2.5), QPointF(14.5, 2.5));
        p.drawLine(QPointF(12, 13.5), QPointF(12, 9));
        p.drawLine(QPointF(18, 6.5), QPointF(19.5, 5));
    });
}

QPixmap Icons::grid(int size, const QColor &color, qreal devicePixelRatio)
{
    return draw(size, color, devicePixelRatio, [](QPainter &p) {
        // Tiles cover 3.5 to 10.5 and 13.5 to 20.5, giving a gap of 3 and equal margins on both
        // sides.
        for (double x : {3.5, 13.5})
            for (double y : {3.5, 13.5})
                p.drawRoundedRect(QRectF(x, y, 7, 7), 1.5, 1.5);
    });
}

QPixmap Icons::folder(int size, const QColor &color, qreal devicePixelRatio)
{
    return draw(size, color, devicePixelRatio, [](QPainter &p) {
        QPainterPath path;
        path.moveTo(2.5, 6);
        path.lineTo(9.5, 6);
        path.lineTo(11.5, 8.5);
        path.lineTo(21.5, 8.5);
        path.lineTo(21.5, 19.5);
        path.lineTo(2.5, 19.5);
        path.closeSubpath();
        p.drawPath(path);
    });
}

QPixmap Icons::storageBox(int size, const QColor &color, qreal devicePixelRatio)
{
    return draw(size, color, devicePixelRatio, [](QPainter &p) {
        p.drawRect(QRectF(2.5, 4.5, 19, 5));
        // Starts at 9.5, where the lid ends (4.5 + 5), so both outlines share one line.
        p.drawRect(QRectF(4, 9.5, 16, 10.5));
        p.drawLine(QPointF(9.5, 13.5), QPointF(14.5, 13.5));
    });
}

QPixmap Icons::plus(int size, const QColor &color, qreal devicePixelRatio)
{
    return draw(size, color, devicePixelRatio, [](QPainter &p) {
        p.drawLine(QPointF(12, 4), QPointF(12, 20));
        p.drawLine(QPointF(4, 12), QPointF(20, 12));
    });
}

QPixmap Icons::checkCircle(int size, const QColor &color, qreal devicePixelRatio)
{
    return draw(size, color, devicePixelRatio, [&color](QPainter &p) {
        discToCutFrom(p, color);
        // The disc step switched the pen off, so the tick needs its own, 2.16 units wide. Black
        // only has to be opaque here.
        QPen tickPen(Qt::black, 24 * 0.09);
        tickPen.setCapStyle(Qt::RoundCap);
        tickPen.setJoinStyle(Qt::RoundJoin);
        p.setPen(tickPen);
        // With the disc's brush still set, the open tick would be filled and cut out as a
        // triangle.
        p.setBrush(Qt::NoBrush);
        QPainterPath tick;
        tick.moveTo(24 * 0.28, 24 * 0.52);
        tick.lineTo(24 * 0.44, 24 * 0.67);
        tick.lineTo(24 * 0.73, 24 * 0.36);
        p.drawPath(tick);
    });
}

QPixmap Icons::alertCircle(int size, const QColor &color, qreal devicePixelRatio)
{
    return draw(size, color, devicePixelRatio, [&color](QPainter &p) {
        discToCutFrom(p, color);
        p.setBrush(Qt::black);
        // The corner radius is half the bar's width of 2.16, giving round ends. The bar ends at
        // 14.4 and the dot starts at 16.08, both centred on 12.
        p.drawRoundedRect(QRectF(24 * 0.455, 24 * 0.22, 24 * 0.09, 24 * 0.38), 24 * 0.045, 24 * 0.045);
        p.drawEllipse(QRectF(24 * 0.445, 24 * 0.67, 24 * 0.11, 24 * 0.11));
    });
}

QPixmap Icons::turnLeft(int size, const QColor &color, qreal devicePixelRatio)
{
    return draw(size, color, devicePixelRatio, [](QPainter &p) { turnArrow(p, false); });
}

QPixmap Icons::turnRight(int size, const QColor &color, qreal devicePixelRatio)
{
    return draw(size, color, devicePixelRatio, [](QPainter &p) { turnArrow(p, true); });
}
