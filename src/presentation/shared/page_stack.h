#pragma once

#include <QStackedWidget>

// The wizard's page stack. The stack owns its pages; the bottom page is never popped.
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
};
