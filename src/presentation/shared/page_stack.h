#pragma once

#include <QStackedWidget>

// The wizard's page stack. The stack owns its pages; the bottom page is never popped.
// A page that comes on top (pushed, or uncovered by a pop) takes the keyboard focus on its first
// input, or on its primary button when it has none, so that Enter on arrival never means "Back".
class PageStack : public QStackedWidget {
    Q_OBJECT
public:
    explicit PageStack(QWidget *parent = nullptr);

    void push(QWidget *page);
    void pop();
    void replaceTop(QWidget *page);
    void replaceAll(QWidget *page);
    QWidget *top() const;
    int depth() const { return count(); }

signals:
    void topChanged(QWidget *page);

private:
    void arrive(QWidget *page);
};
