#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;

// The frame of the pages that are not settings steps (processing, results): a title bar without
// a back arrow, a scrolling body, and a bottom bar whose buttons sit at the right edge.
class PageFrame : public QWidget {
    Q_OBJECT
public:
    PageFrame(const QString &title, QWidget *body, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    QWidget *body() const { return m_body; }
    // Adds a button at the right end of the bottom bar; the bar shows only when it holds one.
    void addButton(QPushButton *button);
    // Centres the body in the page instead of stretching it to the width.
    void setBodyCentred(bool centred);

private:
    QLabel *m_title = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_bar = nullptr;
    QHBoxLayout *m_barLayout = nullptr;
    QWidget *m_body = nullptr;
};
