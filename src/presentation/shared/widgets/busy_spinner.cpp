/*
 * Draws a three-quarter arc whose start angle a timer moves on. The show and hide events start and
 * stop that timer, so the constructor only prepares it. The widget and the still picture share one
 * painting function and therefore look alike.
 */
#include "presentation/shared/widgets/busy_spinner.h"

#include <QPainter>
#include <QTimer>

BusySpinner::BusySpinner(int diameter, int lineWidth, QWidget *parent)
    : QWidget(parent), m_diameter(diameter), m_lineWidth(lineWidth), m_timer(new QTimer(this))
{
    setFixedSize(diameter, diameter);
    // Twelve degrees every 40 ms makes 30 steps, or 1.2 seconds, per turn.
    m_timer->setInterval(40);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 12) % 360;
        update();
    });
}

void BusySpinner::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize BusySpinner::sizeHint() const
{
    return {m_diameter, m_diameter};
}

namespace {

void paintArc(QPainter &painter, const QRectF &bounds, int lineWidth, int angle, const QColor &color)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color);
    pen.setWidthF(lineWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Half the stroke lies outside the path, so a 4 px line is moved in by 2.5 px to keep it and
    // its smoothed edge within bounds.
    const qreal inset = lineWidth / 2.0 + 0.5;
    // Qt counts angles in sixteenths of a degree, anticlockwise; turn clockwise.
    painter.drawArc(bounds.adjusted(inset, inset, -inset, -inset), -angle * 16, 270 * 16);
}

} // namespace

void BusySpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Until a valid colour is set, the arc takes the palette's highlight.
    paintArc(painter, QRectF(rect()), m_lineWidth, m_angle,
             m_color.isValid() ? m_color : palette().color(QPalette::Highlight));
}

QPixmap BusySpinner::frame(int diameter, int lineWidth, int angle, const QColor &color, qreal devicePixelRatio)
{
    // A diameter of 40 at ratio 2 allocates 80 x 80 pixels, while painting stays in logical units.
    QPixmap pixmap(QSize(diameter, diameter) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintArc(painter, QRectF(0, 0, diameter, diameter), lineWidth, angle, color);
    return pixmap;
}

// Turning only while visible keeps hidden spinners from waking the event loop.
void BusySpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer->start();
}

void BusySpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}
