/*
 * Redraws a page when the wizard state changes, but for a page hidden after being shown only notes
 * that it is behind, and draws the latest state at its next Show event.
 */
#include "presentation/shared/render_when_shown.h"

#include "wizard/wizard_cubit.h"

#include <QEvent>
#include <QWidget>

void RenderWhenShown::attach(QWidget *page, WizardCubit *cubit, Render render)
{
    // The page becomes the QObject parent and deletes this object with itself.
    new RenderWhenShown(page, cubit, std::move(render));
}

RenderWhenShown::RenderWhenShown(QWidget *page, WizardCubit *cubit, Render render)
    : QObject(page), m_page(page), m_cubit(cubit), m_render(std::move(render))
{
    m_page->installEventFilter(this);
    connect(m_cubit, &WizardCubit::stateChanged, this, &RenderWhenShown::stateChanged);
    m_render(m_cubit->state());
}

void RenderWhenShown::stateChanged(const WizardState &state)
{
    // Hidden on purpose after having been shown: the page stack put a later page over it.
    if (m_page->isHidden() && m_page->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
        // Several changes while hidden lead to a single render.
        m_behind = true;
        return;
    }
    m_render(state);
}

bool RenderWhenShown::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && event->type() == QEvent::Show && m_behind) {
        m_behind = false;
        m_render(m_cubit->state());
    }
    return QObject::eventFilter(watched, event);
}
