#include "presentation/shared/page_stack.h"

PageStack::PageStack(QWidget *parent) : QStackedWidget(parent) {}

void PageStack::push(QWidget *page)
{
    if (!page) return;
    addWidget(page);
    setCurrentWidget(page);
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
    emit topChanged(page);
}

QWidget *PageStack::top() const
{
    return count() > 0 ? widget(count() - 1) : nullptr;
}
