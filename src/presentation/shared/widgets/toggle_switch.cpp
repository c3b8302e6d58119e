/*
 * Paints a check box as a sliding switch, while QCheckBox keeps the state and handles the input.
 * sizeHint and paintEvent work from the same track constants and must agree on where the text
 * starts, or the caption no longer fits.
 */
#include "presentation/shared/widgets/toggle_switch.h"

#include "presentation/shared/theme.h"

#include <QPainter>
#include <QPainterPath>

ToggleSwitch::ToggleSwitch(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{
    setCursor(Qt::PointingHandCursor);
}

QSize ToggleSwitch::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int textWidth = text().isEmpty() ? 0 : kTextGap + metrics.horizontalAdvance(text());
    // Without text the width is 40 and the height at least 24: the 4 extra pixels leave 2 on
    // either side of the track.
    return {kTrackWidth + textWidth + 4, std::max(kTrackHeight + 4, metrics.height() + 4)};
}

bool ToggleSwitch::hitButton(const QPoint &pos) const
{
    // The whole widget reacts to a click, not just the area the style would give a check box.
    return rect().contains(pos);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    const ThemeColors colors = Theme::colors(Theme::isDark());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(2, (height() - kTrackHeight) / 2.0, kTrackWidth, kTrackHeight);
    const double radius = kTrackHeight / 2.0;
    const bool on = isChecked();
    const bool enabled = isEnabled();

    QColor trackFill = on ? colors.primary : colors.surfaceContainerHighest;
    QColor trackEdge = on ? colors.primary : colors.outline;
    QColor knob = on ? colors.onPrimary : colors.outline;
    if (!enabled) {
        for (QColor *c : {&trackFill, &trackEdge, &knob})
            c->setAlphaF(0.38f);
    }
    painter.setPen(QPen(trackEdge, 2.0));
    painter.setBrush(trackFill);
    // A 2-pixel pen is centred on its path, so the shape is drawn 1 pixel further in to keep the
    // edge within the track.
    painter.drawRoundedRect(track.adjusted(1, 1, -1, -1), radius - 1, radius - 1);

    // On, the knob has radius 6 and its centre at x = 28; off, radius 4 at x = 12.
    const double knobRadius = on ? radius - 4.0 : radius - 6.0;
    const double knobX = on ? track.right() - radius : track.left() + radius;
    painter.setPen(Qt::NoPen);
    painter.setBrush(knob);
    painter.drawEllipse(QPointF(knobX, track.center().y()), knobRadius, knobRadius);

    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(colors.primary, 2.0));
        painter.drawRoundedRect(track.adjusted(-2, -2, 2, 2), radius + 2, radius + 2);
    }

    if (text().isEmpty()) return;
    painter.setPen(palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(QRectF(track.right() + kTextGap, 0, width() - track.right() - kTextGap, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}
