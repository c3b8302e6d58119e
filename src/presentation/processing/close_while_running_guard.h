#pragma once

#include "wizard/wizard_state.h"

#include <QObject>
#include <QPointer>

class NativeDialogs;
class QTimer;
class QWidget;
class WizardCubit;

// Holds a window's close while a job runs: asks first once a clip is finished (as the Cancel
// button does), then cancels the run and closes the window once the runner has reported the
// end, after it has removed the unfinished clip.
class CloseWhileRunningGuard : public QObject {
    Q_OBJECT
public:
    CloseWhileRunningGuard(WizardCubit *cubit, NativeDialogs *dialogs, QObject *parent = nullptr);

    void watch(QWidget *window);
    bool isClosing() const { return m_closing; }

    static bool isRunning(const WizardState &state);
    // Clips already written by the running job or batch: stopping keeps them, and only with
    // some to keep is the user asked before a run is stopped.
    static qsizetype finishedClips(const WizardState &state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stateChanged(const WizardState &state);
    void closeNow();

    QPointer<WizardCubit> m_cubit;
    NativeDialogs *m_dialogs = nullptr;
    QPointer<QWidget> m_window;
    QTimer *m_fallback = nullptr;
    bool m_closing = false;
    bool m_released = false;
};
