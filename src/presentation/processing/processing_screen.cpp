/*
 * Shows the wizard's state in one of two views, a framed single job or a batch, and sends the
 * user's wishes back. Each stateChanged from the cubit runs render, which picks the view and
 * decides which buttons show. Cancel from either view goes through requestCancel to the cubit, and
 * the result then returns as a new state. Moving to another page is allowed only while this screen
 * is on top of the page stack.
 */
#include "presentation/processing/processing_screen.h"

#include "presentation/processing/batch_processing_view.h"
#include "presentation/shared/widgets/busy_spinner.h"
#include "presentation/processing/close_while_running_guard.h"
#include "presentation/processing/job_progress_view.h"
#include "presentation/shared/widgets/page_frame.h"
#include "presentation/shared/native_dialogs.h"
#include "presentation/shared/page_stack.h"
#include "presentation/shared/theme.h"
#include "wizard/wizard_cubit.h"

#include <QPushButton>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

ProcessingScreen::ProcessingScreen(const ScreenContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    m_singleBody = new QStackedWidget;
    auto *spinnerPage = new QWidget;
    auto *spinnerLayout = new QVBoxLayout(spinnerPage);
    m_spinner = new BusySpinner(48, 4, spinnerPage);
    m_spinner->setColor(Theme::colors(Theme::isDark()).primary);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_progress = new JobProgressView;
    // The spinner page has to be added first: render selects it by index 0.
    m_singleBody->addWidget(spinnerPage);
    m_singleBody->addWidget(m_progress);

    m_single = new PageFrame(tr("Processing"), m_singleBody);
    m_cancel = new QPushButton(tr("Cancel"));
    m_cancel->setProperty("variant", QStringLiteral("outlined"));
    m_viewResults = new QPushButton(tr("View Results"));
    m_viewResults->setProperty("variant", QStringLiteral("filled"));
    m_single->setBodyFillsHeight(true);
    m_single->addAction(m_cancel);
    m_single->addAction(m_viewResults);
    // After a stop, the frame's own Back: at the left end, where it is on every other page.
    m_single->setBackAction([this] { goBack(); });

    m_batch = new BatchProcessingView;

    m_views = new QStackedLayout(this);
    m_views->addWidget(m_single);
    m_views->addWidget(m_batch);

    WizardCubit *cubit = m_context.controller();
    connect(m_cancel, &QPushButton::clicked, this, &ProcessingScreen::requestCancel);
    connect(m_batch, &BatchProcessingView::cancelRequested, this, &ProcessingScreen::requestCancel);
    connect(m_viewResults, &QPushButton::clicked, this, &ProcessingScreen::showResults);
    connect(m_batch, &BatchProcessingView::viewResultsRequested, this, &ProcessingScreen::showResults);
    connect(cubit, &WizardCubit::stateChanged, this, &ProcessingScreen::render);
    m_closeGuard = new CloseWhileRunningGuard(cubit, m_context.dialogs, this);
    // The signal reports only later changes, so the present state is drawn once by hand.
    render(cubit->state());
}

// The guard is attached here and not in the constructor, because window() gives the real top-level
// window only after the screen has been placed in one.
void ProcessingScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Closing the window while this run goes on asks first and ends the run cleanly.
    m_closeGuard->watch(window());
}

void ProcessingScreen::render(const WizardState &state)
{
    if (state.isBatchMode()) {
        m_batch->setJobs(state.batchJobs);
        m_batch->setSkipped(state.skippedFiles);
        m_views->setCurrentWidget(m_batch);
        return;
    }
    m_views->setCurrentWidget(m_single);
    const std::optional<ProcessingJob> &job = state.currentJob;
    if (job) {
        m_progress->setJob(*job);
        m_singleBody->setCurrentWidget(m_progress);
    } else {
        // No job yet: the spinner stands in until the first one arrives.
        m_singleBody->setCurrentIndex(0);
    }
    // A missing job counts as running, so Cancel is offered while the spinner turns. It also means
    // that ended can be true only when there is a job, which the dereference of job below depends
    // on.
    const JobStatus status = job ? job->status : JobStatus::running;
    const bool ended = status == JobStatus::cancelled || status == JobStatus::failed;
    m_cancel->setVisible(status == JobStatus::running || status == JobStatus::queued);
    m_single->setBackVisible(ended);
    // A run that stopped early still offers what it wrote.
    m_viewResults->setVisible(status == JobStatus::completed || (ended && !job->completedFiles.isEmpty()));
}

// Cancels at once when no clip is finished or there are no dialogs to ask with. Otherwise a
// refusal leaves the run untouched.
void ProcessingScreen::requestCancel()
{
    WizardCubit *cubit = m_context.controller();
    const int done = int(CloseWhileRunningGuard::finishedClips(cubit->state()));
    // Finished clips are worth one question, as when the window is closed; they stay either way.
    if (done > 0 && m_context.dialogs &&
        !m_context.dialogs->confirm(this, tr("Cancel processing?"),
                                    done == 1 ? tr("%n clip is finished and will be kept. Stop the rest?", nullptr, done)
                                              : tr("%n clips are finished and will be kept. Stop the rest?", nullptr, done)))
        return;
    cubit->cancelProcessing();
}

void ProcessingScreen::goBack()
{
    // pop() is not told which page to remove, so the check keeps a late click from removing a page
    // that lies over this one.
    if (isTopPage()) m_context.stack->pop();
}

void ProcessingScreen::showResults()
{
    // Once another page is on top, a further click asks for nothing.
    if (isTopPage()) emit navigationRequested(ScreenId::results);
}

bool ProcessingScreen::isTopPage() const
{
    // Without a stack the screen never counts as the top page, so Back and View Results do
    // nothing.
    return m_context.stack && m_context.stack->top() == this;
}
