#include "presentation/watermark_config/setting_slider.h"

#include "presentation/shared/theme.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

SettingSlider::SettingSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    // Click or Tab gives focus; a passing wheel does not.
    setFocusPolicy(Qt::StrongFocus);
}

void SettingSlider::setCentred(bool centred)
{
    m_centred = centred;
    update();
}

void SettingSlider::wheelEvent(QWheelEvent *event)
{
    if (!hasFocus()) {
        event->ignore(); // the scroll area around takes it
        return;
    }
    QSlider::wheelEvent(event);
}

void SettingSlider::paintEvent(QPaintEvent *event)
{
    if (!m_centred) {
        QSlider::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // The handle travels along the groove, which the theme may inset from the widget's edges.
    const QRect travel = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const int span = travel.width() - handle.width();
    const auto xOf = [&](int value) {
        return travel.left() + handle.width() / 2 +
               QStyle::sliderPositionFromValue(minimum(), maximum(), value, span, option.upsideDown);
    };

    // The theme's slider colours, so the centred track stands out from the page as much as a plain one.
    const ThemeColors colors = Theme::colors(Theme::isDark());
    const QColor track = isEnabled() ? colors.outline : palette().color(QPalette::Disabled, QPalette::WindowText);
    const QColor active = isEnabled() ? colors.primary : track;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double mid = handle.center().y() + 0.5;
    const QRectF groove(travel.left() + handle.width() / 2.0, mid - 2.0, span, 4.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    painter.drawRoundedRect(groove, 2, 2);

    // Ticks at both ends, the quarters and the neutral middle.
    painter.setPen(QPen(track, 1.0));
    for (int i = 0; i <= 4; ++i) {
        const double x = xOf(minimum() + (maximum() - minimum()) * i / 4) + 0.5;
        const double reach = i == 2 ? 8.0 : 5.0;
        painter.drawLine(QPointF(x, mid + 4.0), QPointF(x, mid + reach + 2.0));
    }

    const double zero = xOf(std::clamp(0, minimum(), maximum()));
    const double at = xOf(value());
    painter.setPen(Qt::NoPen);
    painter.setBrush(active);
    painter.drawRoundedRect(QRectF(QPointF(std::min(zero, at), mid - 2.0), QPointF(std::max(zero, at), mid + 2.0)), 2,
                            2);

    option.subControls = QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}
