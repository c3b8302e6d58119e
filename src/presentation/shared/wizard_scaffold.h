#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The frame of every wizard page: title bar, body with margins, bottom bar with
// "Back" (outlined, left) and the filled continue button (right).
class WizardScaffold : public QWidget {
    Q_OBJECT
public:
    WizardScaffold(const QString &title, QWidget *body, QWidget *parent = nullptr);

    // An empty action disables the continue button.
    void setContinueAction(const QString &text, std::function<void()> action);
    void setBackVisible(bool visible);
    // The body takes the page's whole height (for a body with scrolling parts of its own);
    // the page still scrolls when the body needs more than there is.
    void setBodyFillsHeight(bool fills);

    QPushButton *backButton() const { return m_back; }
    QPushButton *continueButton() const { return m_continue; }
    QWidget *body() const { return m_body; }

signals:
    void backRequested();

private:
    QLabel *m_title = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QWidget *m_body = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_continue = nullptr;
    std::function<void()> m_action;
};
