/*
 * Keeps the full text apart from the shown one and shortens it anew whenever text, mode or width
 * changes. The ignored horizontal size hint stops long text from widening the layout.
 */
#include "presentation/shared/widgets/elided_label.h"

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString &text)
{
    m_fullText = text;
    setToolTip(text);
    elide();
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode)
{
    m_mode = mode;
    elide();
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    // Without a width yet, the full text stays until a resize; the comparison avoids needless
    // relayouts.
    const int available = contentsRect().width();
    const QString shown = available > 0 ? fontMetrics().elidedText(m_fullText, m_mode, available) : m_fullText;
    if (shown != text()) setText(shown);
}
