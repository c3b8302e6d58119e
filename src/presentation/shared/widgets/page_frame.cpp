/*
 * Stacks a title, a scrolling body and a bottom bar in one column, and turns clicks and keys into
 * two stored actions. The shortcuts don't run an action themselves: they click the matching
 * button, whose handler passes the action to runGuarded, so hiding a button also turns off its
 * keys. The bar and its two buttons start hidden, and the setters bring them up as a screen fills
 * them in.
 */
#include "presentation/shared/widgets/page_frame.h"

#include "presentation/shared/guarded_action.h"
#include "presentation/shared/key_router.h"
#include "presentation/shared/page_stack.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Null, as when nothing has the focus, gives false, since qobject_cast passes null through. Spin
// boxes and editable combo boxes are tested by their own types because they hold the focus for the
// line edit inside them.
bool isTextField(const QWidget *widget)
{
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget) ||
        qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget))
        return true;
    const auto *combo = qobject_cast<const QComboBox *>(widget);
    return combo && combo->isEditable();
}

} // namespace

PageFrame::PageFrame(const QString &title, QWidget *body, QWidget *parent) : QWidget(parent), m_body(body)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_title = new QLabel(title, this);
    m_title->setProperty("role", QStringLiteral("titleBar"));
    m_title->setAccessibleName(title);
    layout->addWidget(m_title);

    // The body scrolls as a whole; its 24-pixel margin scrolls with it.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    auto *margins = new QWidget(m_scroll);
    margins->setObjectName(QStringLiteral("pageBody"));
    m_bodyLayout = new QVBoxLayout(margins);
    m_bodyLayout->setContentsMargins(24, 24, 24, 24);
    if (m_body) m_bodyLayout->addWidget(m_body);
    // With a body, the layout holds the body at index 0 and this stretch at index 1.
    // setBodyFillsHeight addresses them by those numbers, so nothing may be inserted before them.
    m_bodyLayout->addStretch(1);
    m_scroll->setWidget(margins);
    layout->addWidget(m_scroll, 1);

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("bottomBar"));
    m_barLayout = new QHBoxLayout(m_bar);
    m_barLayout->setContentsMargins(24, 16, 24, 16);
    m_barLayout->setSpacing(12);
    m_back = new QPushButton(tr("Back"), m_bar);
    m_back->setProperty("variant", QStringLiteral("outlined"));
    m_back->setAccessibleName(tr("Back"));
    m_back->setToolTip(tr("Back (Esc)"));
    m_back->hide();
    m_primary = new QPushButton(m_bar);
    m_primary->setProperty("variant", QStringLiteral("filled"));
    m_primary->setEnabled(false);
    m_primary->hide();
    m_barLayout->addWidget(m_back);
    m_barLayout->addStretch(1);
    m_barLayout->addWidget(m_primary);
    m_bar->hide();
    layout->addWidget(m_bar);

    connect(m_back, &QPushButton::clicked, this, &PageFrame::goBack);
    connect(m_primary, &QPushButton::clicked, this, [this] {
        // A copy: the action may replace itself.
        if (const std::function<void()> action = m_primaryAction) runGuarded("Continue", action);
    });

    // Window-wide keys; a hidden page (one pushed over) does not react to them. The key router
    // keeps them from an open popup and from a focused button, which take these keys themselves.
    KeyRouter::install();
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &PageFrame::pressEnter);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &PageFrame::pressEscape);
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this), &QShortcut::activated, this, [this] {
        if (m_back->isVisible() && m_back->isEnabled()) m_back->click();
    });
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

// Showing Back also brings up the bar; hiding it leaves the bar as it is.
void PageFrame::setBackVisible(bool visible)
{
    m_back->setVisible(visible);
    if (visible) m_bar->show();
}

// An empty function brings back the default of closing the page on its stack.
void PageFrame::setBackAction(std::function<void()> action)
{
    m_backAction = std::move(action);
}

void PageFrame::setPrimaryAction(const QString &text, std::function<void()> action)
{
    m_primary->setText(text);
    m_primary->setAccessibleName(text);
    m_primaryAction = std::move(action);
    // The member is tested, not the parameter, which has just been moved from.
    m_primary->setEnabled(static_cast<bool>(m_primaryAction));
    m_primary->show();
    m_bar->show();
}

void PageFrame::addAction(QWidget *widget)
{
    widget->setParent(m_bar);
    // Inserting at the primary button's index keeps the order of the calls: adding A, then B gives
    // Back, stretch, A, B, primary.
    m_barLayout->insertWidget(m_barLayout->indexOf(m_primary), widget);
    m_bar->show();
}

void PageFrame::setBodyFillsHeight(bool fills)
{
    if (!m_body) return;
    // One of the two items gets all the spare height: the body, or the stretch that then holds the
    // body at the top.
    m_bodyLayout->setStretch(0, fills ? 1 : 0);
    m_bodyLayout->setStretch(1, fills ? 0 : 1);
}

void PageFrame::setBodyCentred(bool centred)
{
    if (!m_body) return;
    m_bodyLayout->setAlignment(m_body, centred ? Qt::AlignCenter : Qt::Alignment());
    // Centring needs the body's cell to span the page, so this sets the fill as well. Passing
    // false therefore undoes an earlier setBodyFillsHeight(true).
    setBodyFillsHeight(centred);
}

void PageFrame::goBack()
{
    // Runs from a copy, so the action may call setBackAction without destroying the function being
    // run.
    if (const std::function<void()> action = m_backAction) {
        runGuarded("Back", action);
        return;
    }
    // The page may sit several parents below its stack. Without a PageStack above it, Back does
    // nothing.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *stack = qobject_cast<PageStack *>(w)) {
            stack->pop();
            return;
        }
    }
}

void PageFrame::pressEnter()
{
    if (m_primary->isEnabled() && m_primary->isVisible()) m_primary->click();
}

void PageFrame::pressEscape()
{
    // Escape in a field undoes nothing and leaves nothing: the user is still typing.
    if (isTextField(QApplication::focusWidget())) return;
    if (m_back->isVisible() && m_back->isEnabled()) m_back->click();
}
