#include "presentation/shared/page_stack.h"

#include "presentation/shared/key_router.h"
#include "presentation/shared/widgets/page_frame.h"

#include <QPushButton>

namespace {

// The frame the page shows now; a page may hold several and show one at a time.
PageFrame *shownFrame(QWidget *page)
{
    if (auto *frame = qobject_cast<PageFrame *>(page)) return frame;
    const QList<PageFrame *> frames = page->findChildren<PageFrame *>();
    for (PageFrame *frame : frames) {
        if (frame->isVisibleTo(page)) return frame;
    }
    return nullptr;
}

// The first widget Tab would reach inside the area, in the window's tab order.
QWidget *firstInput(QWidget *area)
{
    for (QWidget *w = area->nextInFocusChain(); w && w != area; w = w->nextInFocusChain()) {
        if (!area->isAncestorOf(w) || w->focusProxy()) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(area)) return w;
    }
    return nullptr;
}

bool canTakeFocus(const QWidget *w)
{
    return w->isEnabled() && w->isVisibleTo(w->window());
}

} // namespace

PageStack::PageStack(QWidget *parent) : QStackedWidget(parent)
{
    KeyRouter::install();
}

void PageStack::push(QWidget *page)
{
    if (!page) return;
    addWidget(page);
    setCurrentWidget(page);
    arrive(page);
    emit topChanged(page);
}

void PageStack::pop()
{
    if (count() <= 1) return;
    QWidget *old = top();
    removeWidget(old);
    // The page may be running the very click handler that asked to pop it.
    old->deleteLater();
    setCurrentIndex(count() - 1);
    arrive(top());
    emit topChanged(top());
}

void PageStack::replaceTop(QWidget *page)
{
    if (!page) return;
    if (count() == 0) {
        push(page);
        return;
    }
    QWidget *old = top();
    addWidget(page);
    setCurrentWidget(page);
    removeWidget(old);
    old->deleteLater();
    arrive(page);
    emit topChanged(page);
}

void PageStack::replaceAll(QWidget *page)
{
    if (!page) return;
    addWidget(page);
    setCurrentWidget(page);
    while (count() > 1) {
        QWidget *old = widget(0);
        removeWidget(old);
        old->deleteLater();
    }
    arrive(page);
    emit topChanged(page);
}

QWidget *PageStack::top() const
{
    return count() > 0 ? widget(count() - 1) : nullptr;
}

void PageStack::arrive(QWidget *page)
{
    PageFrame *frame = shownFrame(page);
    QWidget *area = frame ? frame->body() : page;
    QWidget *target = area ? firstInput(area) : nullptr;
    if (!target && frame && canTakeFocus(frame->primaryButton())) target = frame->primaryButton();
    // Nothing to type in and nothing to go on with (a run in progress): no button holds the focus,
    // so a stray Enter presses nothing.
    if (!target) target = frame ? static_cast<QWidget *>(frame) : page;
    target->setFocus(Qt::OtherFocusReason);
}
