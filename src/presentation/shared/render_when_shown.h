#pragma once

#include <QObject>

#include <functional>

class QWidget;
class WizardCubit;
struct WizardState;

// Keeps a page in step with the controller without redrawing it while another page covers it:
// a covered page only notes that it is behind and draws the latest state when it shows again.
// A page that was never shown draws at once, so it is complete when it first appears.
class RenderWhenShown : public QObject {
    Q_OBJECT
public:
    using Render = std::function<void(const WizardState &)>;

    // Draws the current state now and keeps the page in step from then on; the helper belongs to the page.
    static void attach(QWidget *page, WizardCubit *cubit, Render render);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    RenderWhenShown(QWidget *page, WizardCubit *cubit, Render render);
    void stateChanged(const WizardState &state);

    QWidget *m_page;
    WizardCubit *m_cubit;
    Render m_render;
    bool m_behind = false;
};
