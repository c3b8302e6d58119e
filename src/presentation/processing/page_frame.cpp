/*
 * Stacks a title, a scrolling body and a bottom bar in one column without gaps. The body sits in
 * an inner widget that supplies the margins, and that widget is what scrolls, so title and buttons
 * stay in view. The bar starts hidden and appears with the first button.
 */
#include "presentation/processing/page_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

PageFrame::PageFrame(const QString &title, QWidget *body, QWidget *parent) : QWidget(parent), m_body(body)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_title = new QLabel(title, this);
    m_title->setProperty("role", QStringLiteral("titleBar"));
    m_title->setAccessibleName(title);
    layout->addWidget(m_title);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scaffoldScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *margins = new QWidget(m_scroll);
    margins->setObjectName(QStringLiteral("scaffoldBody"));
    auto *marginLayout = new QVBoxLayout(margins);
    marginLayout->setContentsMargins(24, 24, 24, 24);
    marginLayout->addWidget(m_body, 1);
    // Set only once the margins widget has its layout, which QScrollArea needs to size and show
    // it.
    m_scroll->setWidget(margins);
    layout->addWidget(m_scroll, 1);

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("bottomBar"));
    m_barLayout = new QHBoxLayout(m_bar);
    m_barLayout->setContentsMargins(24, 16, 24, 16);
    m_barLayout->setSpacing(12);
    // The stretch comes first and pushes the buttons right; they then line up left to right in the
    // order they are added.
    m_barLayout->addStretch(1);
    m_bar->hide();
    layout->addWidget(m_bar);
}

void PageFrame::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setAccessibleName(title);
}

QString PageFrame::title() const
{
    return m_title->text();
}

void PageFrame::addButton(QPushButton *button)
{
    button->setParent(m_bar);
    m_barLayout->addWidget(button);
    m_bar->show();
}

void PageFrame::setBodyCentred(bool centred)
{
    // The cast relies on the constructor having given the scrolled widget a QVBoxLayout. An empty
    // alignment lets the body fill its cell again.
    auto *marginLayout = static_cast<QVBoxLayout *>(m_scroll->widget()->layout());
    marginLayout->setAlignment(m_body, centred ? Qt::AlignCenter : Qt::Alignment());
}
