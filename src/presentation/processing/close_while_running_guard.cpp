/*
 * Holds a window open while a job is queued or running. The event filter refuses the close, has
 * the cubit cancel and starts a fallback timer; a state without active jobs or the timer,
 * whichever comes first, leads to closeNow, which closes the window again. m_closing marks a stop
 * under way and m_released a close that may pass. Neither is reset, so a guard serves one
 * shutdown.
 */
#include "presentation/processing/close_while_running_guard.h"

#include "presentation/shared/native_dialogs.h"
#include "wizard/wizard_cubit.h"

#include <QCloseEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// An encoder that ignores being ended must not keep the window open for ever.
constexpr int kFallbackMs = 15000;

bool isActive(const ProcessingJob &job)
{
    return job.status == JobStatus::queued || job.status == JobStatus::running;
}

} // namespace

CloseWhileRunningGuard::CloseWhileRunningGuard(WizardCubit *cubit, NativeDialogs *dialogs, QObject *parent)
    : QObject(parent), m_cubit(cubit), m_dialogs(dialogs), m_fallback(new QTimer(this))
{
    m_fallback->setSingleShot(true);
    m_fallback->setInterval(kFallbackMs);
    connect(m_fallback, &QTimer::timeout, this, &CloseWhileRunningGuard::closeNow);
    connect(cubit, &WizardCubit::stateChanged, this, &CloseWhileRunningGuard::stateChanged);
}

void CloseWhileRunningGuard::watch(QWidget *window)
{
    // Only one window is watched at a time: the former one loses its filter, and null just ends
    // the watch.
    if (m_window == window) return;
    if (m_window) m_window->removeEventFilter(this);
    m_window = window;
    if (window) window->installEventFilter(this);
}

bool CloseWhileRunningGuard::isRunning(const WizardState &state)
{
    if (state.currentJob && isActive(*state.currentJob)) return true;
    return std::any_of(state.batchJobs.begin(), state.batchJobs.end(), isActive);
}

bool CloseWhileRunningGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Close || watched != m_window || m_released || !m_cubit)
        return QObject::eventFilter(watched, event);
    if (!isRunning(m_cubit->state())) return false;
    // Both steps are needed: returning true keeps the event from the window, and ignoring it tells
    // QWidget::close that the close was refused.
    event->ignore();
    // Closing again during the stop neither asks nor cancels a second time.
    if (m_closing) return true;
    const int done = int(finishedClips(m_cubit->state()));
    // With no finished clip to mention, or no dialogs to ask with, the run is stopped without a
    // question.
    const bool stop = done == 0 || !m_dialogs ||
                      m_dialogs->confirm(m_window, tr("Cancel processing?"),
                                         done == 1 ? tr("%n clip is finished and will be kept. Stop the rest and close "
                                                        "Vorlane?", nullptr, done)
                                                   : tr("%n clips are finished and will be kept. Stop the rest and "
                                                        "close Vorlane?", nullptr, done));
    if (!stop) return true;
    // Set before the cancel, so that a state reported from within that call is already acted on.
    m_closing = true;
    m_fallback->start();
    m_cubit->cancelProcessing();
    return true;
}

qsizetype CloseWhileRunningGuard::finishedClips(const WizardState &state)
{
    // The current job counts only outside a batch, so its clips are not added on top of the batch
    // jobs' own.
    qsizetype done = state.currentJob && !state.isBatchMode() ? state.currentJob->completedFiles.size() : 0;
    for (const ProcessingJob &job : state.batchJobs)
        done += job.completedFiles.size();
    return done;
}

void CloseWhileRunningGuard::stateChanged(const WizardState &state)
{
    // Deferred: the runner removes its temporary files right after reporting the end.
    if (m_closing && !isRunning(state)) QTimer::singleShot(0, this, &CloseWhileRunningGuard::closeNow);
}

void CloseWhileRunningGuard::closeNow()
{
    // The timer and several idle states can each lead here; only the first call gets through.
    if (m_released) return;
    // Set before close(), which sends a new close event through eventFilter. After the fallback a
    // job may still count as running, and the window would be refused again.
    m_released = true;
    m_fallback->stop();
    if (m_window) m_window->close();
}
