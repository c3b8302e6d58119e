/*
 * Draws the drop box and its contents and reports clicks on its button through browseRequested().
 * The constructor builds the labels and the button, and updateIcons() fills in the pictures, then
 * and again whenever the palette or style changes. The dragging flag set through setDragging()
 * affects only the painting: paintEvent() picks fill, border colour and border width from it.
 */
#include "presentation/home/drop_zone.h"

#include "core/supported_media.h"
#include "presentation/shared/widgets/icons.h"
#include "presentation/shared/theme.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

DropZone::DropZone(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dropZone"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 56, 24, 56);
    layout->setSpacing(0);

    m_icon = new QLabel(this);
    m_icon->setAlignment(Qt::AlignCenter);
    m_icon->setFixedSize(56, 56);
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    layout->addSpacing(16);

    auto *title = new QLabel(tr("Drag & Drop your media files here"), this);
    title->setObjectName(QStringLiteral("dropZoneTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(18);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    layout->addWidget(title);
    layout->addSpacing(8);

    auto *hint = new QLabel(SupportedMedia::dropZoneHint(), this);
    hint->setObjectName(QStringLiteral("dropZoneHint"));
    hint->setProperty("role", QStringLiteral("muted"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    layout->addSpacing(24);

    m_browse = new QPushButton(tr("Browse Files"), this);
    m_browse->setProperty("variant", QStringLiteral("filled"));
    m_browse->setAccessibleName(tr("Browse Files"));
    m_browse->setAccessibleDescription(SupportedMedia::dropZoneHint());
    layout->addWidget(m_browse, 0, Qt::AlignHCenter);
    connect(m_browse, &QPushButton::clicked, this, &DropZone::browseRequested);

    // Must follow the creation of m_icon and m_browse, as it uses both pointers unchecked.
    updateIcons();
}

void DropZone::setDragging(bool dragging)
{
    // Repeated calls with the same value cause no repaint.
    if (m_dragging == dragging) return;
    m_dragging = dragging;
    update();
}

void DropZone::paintEvent(QPaintEvent *)
{
    const ThemeColors c = Theme::colors(Theme::isDark());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_dragging ? c.primaryContainer : c.surfaceContainerHighest;
    fill.setAlphaF(m_dragging ? 0.4f : 0.3f);
    const qreal width = m_dragging ? 2.0 : 1.0;
    p.setPen(QPen(m_dragging ? c.primary : c.outlineVariant, width));
    p.setBrush(fill);
    // A pen is centred on its path, so the box is inset by half the pen's width to keep the border
    // inside the widget. While dragging, the 2-wide pen runs 1 in from the edge and covers 0 to 2.
    p.drawRoundedRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2), 16, 16);
}

void DropZone::changeEvent(QEvent *event)
{
    // A scheme switch brings a new palette: redraw the icons in the new primary colour.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) updateIcons();
    // The base class still needs the event, for its own handling of style and palette changes.
    QWidget::changeEvent(event);
}

void DropZone::updateIcons()
{
    const ThemeColors c = Theme::colors(Theme::isDark());
    // The pixmaps are drawn for the screen's pixel ratio, so they stay sharp on scaled displays.
    const qreal ratio = devicePixelRatioF();
    m_icon->setPixmap(Icons::videoFile(56, c.primary, ratio));
    m_browse->setIcon(QIcon(Icons::folderOpen(18, c.onPrimary, ratio)));
    m_browse->setIconSize(QSize(18, 18));
}
