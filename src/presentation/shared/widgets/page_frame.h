#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The frame of every page: a title bar, a scrolling body with margins, and a bottom bar with an
// optional "Back" (outlined, left), extra actions and the filled primary button (right).
// Screens contain one; the bar shows only once it has something to offer.
//
// Keys: Enter on a focused button presses that button (the key router sees to it); elsewhere it
// presses the primary button. Escape and Alt+Left go back, except that Escape inside a text field
// stays in the field. A key that closes a popup does nothing else.
class PageFrame : public QWidget {
    Q_OBJECT
public:
    PageFrame(const QString &title, QWidget *body, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    QWidget *body() const { return m_body; }
    QScrollArea *scrollArea() const { return m_scroll; }

    // Back closes this page on its page stack unless the screen gives an action of its own.
    void setBackVisible(bool visible);
    void setBackAction(std::function<void()> action);
    // The filled button at the right end; an empty action disables it.
    void setPrimaryAction(const QString &text, std::function<void()> action);
    // Adds a widget (usually a button) to the bar, right-aligned, before the primary button.
    void addAction(QWidget *widget);

    // The body takes the page's whole height (for a body with scrolling parts of its own);
    // the page still scrolls when the body needs more than there is.
    void setBodyFillsHeight(bool fills);
    // Centres the body in the page instead of stretching it to the width.
    void setBodyCentred(bool centred);

    QPushButton *backButton() const { return m_back; }
    QPushButton *primaryButton() const { return m_primary; }

private:
    void goBack();
    void pressEnter();
    void pressEscape();

    QLabel *m_title = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_bar = nullptr;
    QHBoxLayout *m_barLayout = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_primary = nullptr;
    std::function<void()> m_backAction;
    std::function<void()> m_primaryAction;
};
