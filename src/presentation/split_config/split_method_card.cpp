/*
 * Paints a card-shaped button by hand and works out its size from the same fonts, padding and
 * gaps. The selected flag lives here, apart from the base button's checked state, and is changed
 * only through its setter, which asks for a repaint. Painting then goes from the back to the
 * front: fill, hover veil, border, focus ring, icon, texts. A change to a gap or font in the
 * painting has to be made in the size hint too, or the texts no longer fit the fixed height.
 */
#include "presentation/split_config/split_method_card.h"

#include "presentation/shared/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionFocusRect>

namespace {

constexpr int kPadding = 20;
constexpr int kIconSize = 28;
constexpr int kRadius = 12;

QFont titleFont(const QFont &base)
{
    QFont f = base;
    f.setWeight(QFont::Bold);
    return f;
}

QFont subtitleFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(13);
    return f;
}

} // namespace

SplitMethodCard::SplitMethodCard(const QString &title, const QString &subtitle, IconPainter icon, QWidget *parent)
    : QAbstractButton(parent), m_title(title), m_subtitle(subtitle), m_icon(std::move(icon))
{
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Makes Qt repaint when the pointer enters or leaves, which the underMouse() test in
    // paintEvent relies on.
    setAttribute(Qt::WA_Hover);
}

void SplitMethodCard::setSelected(bool selected)
{
    if (m_selected == selected) return;
    m_selected = selected;
    update();
}

QSize SplitMethodCard::sizeHint() const
{
    const QFontMetrics title(titleFont(font()));
    const QFontMetrics subtitle(subtitleFont(font()));
    const int width = std::max(title.horizontalAdvance(m_title), subtitle.horizontalAdvance(m_subtitle));
    // The 10 and 4 are the gaps paintEvent leaves below the icon and the title. With a title 20
    // high and a subtitle 17 high this gives 79, or 119 with the padding.
    const int height = kIconSize + 10 + title.height() + 4 + subtitle.height();
    return QSize(width + 2 * kPadding, height + 2 * kPadding);
}

QSize SplitMethodCard::minimumSizeHint() const
{
    // The width may shrink below the texts because paintEvent elides them; the height may not, as
    // nothing wraps.
    return QSize(160, sizeHint().height());
}

void SplitMethodCard::paintEvent(QPaintEvent *)
{
    const ThemeColors c = Theme::colors(Theme::isDark());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    const qreal border = m_selected ? 2.0 : 1.0;
    // A pen paints half its width on either side of the path, so the box moves in by that half (1
    // for the 2 px border) and the stroke isn't clipped at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    if (m_selected) {
        QColor fill = c.primaryContainer;
        fill.setAlphaF(0.3f);
        p.fillPath(shape, fill);
    }
    // Press and hover feedback stays inside the rounded corners.
    if (isDown() || underMouse()) {
        QColor veil = c.onSurface;
        veil.setAlphaF(isDown() ? 0.12f : 0.06f);
        p.fillPath(shape, veil);
    }
    p.setPen(QPen(m_selected ? c.primary : c.outline, border));
    p.drawPath(shape);
    if (hasFocus()) {
        p.setPen(QPen(c.primary, 2.0, Qt::DashLine));
        p.drawRoundedRect(box.adjusted(4, 4, -4, -4), kRadius - 4, kRadius - 4);
    }

    int y = kPadding;
    // Calling an empty std::function would throw. Without an icon its space is still kept, so the
    // titles of neighbouring cards line up.
    if (m_icon) p.drawPixmap(kPadding, y, m_icon(kIconSize, m_selected ? c.primary : c.mutedText, devicePixelRatioF()));
    y += kIconSize + 10;

    const int width = this->width() - 2 * kPadding;
    p.setPen(c.onSurface);
    p.setFont(titleFont(font()));
    const QFontMetrics title(p.font());
    p.drawText(QRect(kPadding, y, width, title.height()), Qt::AlignLeft | Qt::AlignVCenter,
               title.elidedText(m_title, Qt::ElideRight, width));
    y += title.height() + 4;

    p.setPen(c.mutedText);
    p.setFont(subtitleFont(font()));
    const QFontMetrics subtitle(p.font());
    p.drawText(QRect(kPadding, y, width, subtitle.height()), Qt::AlignLeft | Qt::AlignVCenter,
               subtitle.elidedText(m_subtitle, Qt::ElideRight, width));
}
