/*
 * Lays out a wizard page as title, scrolling body and a bottom bar that is there from the start,
 * with Back on the left and the continue button on the right. Shortcuts click these buttons, so
 * keys and mouse share one path: continue runs the stored action through runGuarded, and Back
 * either emits backRequested or pops the enclosing PageStack.
 */
#include "presentation/shared/wizard_scaffold.h"

#include "presentation/shared/guarded_action.h"
#include "presentation/shared/page_stack.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

WizardScaffold::WizardScaffold(const QString &title, QWidget *body, QWidget *parent) : QWidget(parent), m_body(body)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_title = new QLabel(title, this);
    m_title->setProperty("role", QStringLiteral("titleBar"));
    m_title->setAccessibleName(title);
    layout->addWidget(m_title);

    // The body scrolls as a whole; its 24-pixel margin scrolls with it.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scaffoldScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *margins = new QWidget(scroll);
    margins->setObjectName(QStringLiteral("scaffoldBody"));
    auto *marginLayout = new QVBoxLayout(margins);
    m_bodyLayout = marginLayout;
    marginLayout->setContentsMargins(24, 24, 24, 24);
    if (m_body) marginLayout->addWidget(m_body);
    // The body, if there is one, is item 0 and this stretch item 1; setBodyFillsHeight relies on
    // that order.
    marginLayout->addStretch(1);
    scroll->setWidget(margins);
    layout->addWidget(scroll, 1);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("bottomBar"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(24, 16, 24, 16);
    m_back = new QPushButton(tr("Back"), bar);
    m_back->setProperty("variant", QStringLiteral("outlined"));
    m_back->setAccessibleName(tr("Back"));
    m_back->setToolTip(tr("Back (Esc)"));
    m_continue = new QPushButton(bar);
    m_continue->setProperty("variant", QStringLiteral("filled"));
    // Stays disabled until setContinueAction brings a non-empty action.
    m_continue->setEnabled(false);
    barLayout->addWidget(m_back);
    barLayout->addStretch(1);
    barLayout->addWidget(m_continue);
    layout->addWidget(bar);

    // A screen may take over "Back" by listening to backRequested; otherwise it closes this page.
    connect(m_back, &QPushButton::clicked, this, [this] {
        // Asked at the time of the click, so a screen may connect later. Any connection counts,
        // even one that merely watches the signal, and the page then no longer closes itself.
        if (isSignalConnected(QMetaMethod::fromSignal(&WizardScaffold::backRequested))) {
            emit backRequested();
            return;
        }
        // Pops the nearest stack among the ancestors; with none, Back does nothing.
        for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
            if (auto *stack = qobject_cast<PageStack *>(w)) {
                stack->pop();
                return;
            }
        }
    });
    connect(m_continue, &QPushButton::clicked, this, [this] {
        if (m_action) runGuarded("Continue", m_action);
    });

    // Window-wide keys; a hidden page (one pushed over) does not react to them.
    const auto runContinue = [this] {
        // click() works on a hidden button too, so visibility has to be checked here.
        if (m_continue->isEnabled() && m_continue->isVisible()) m_continue->click();
    };
    const auto runBack = [this] {
        // Enabled needs no check: click() does nothing on a disabled button.
        if (m_back->isVisible()) m_back->click();
    };
    // Qt treats the main Return key and the keypad's Enter as different keys.
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, runContinue);
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, runBack);
}

void WizardScaffold::setBodyFillsHeight(bool fills)
{
    if (!m_body) return;
    // Gives all the spare height to the body, or to the stretch, which then keeps the body at the
    // top.
    m_bodyLayout->setStretch(0, fills ? 1 : 0);
    m_bodyLayout->setStretch(1, fills ? 0 : 1);
}

void WizardScaffold::setContinueAction(const QString &text, std::function<void()> action)
{
    m_continue->setText(text);
    m_continue->setAccessibleName(text);
    m_action = std::move(action);
    // Tests the member, since the parameter has been moved from.
    m_continue->setEnabled(static_cast<bool>(m_action));
}

void WizardScaffold::setBackVisible(bool visible)
{
    // Hiding Back also switches off Escape and Alt+Left, as runBack checks its visibility.
    m_back->setVisible(visible);
}
