/*
 * Draws the result of a run from the wizard state and lets the user open the folder, pack the
 * clips into a ZIP or start again. State changes arrive through the cubit's signal; changes to the
 * screen's own fields (a ZIP in progress, its path or error, a folder that did not open) are
 * followed by a call to render with the cubit's current state. Render picks the single or batch
 * branch, which gives the scaffold an outcome, a summary, the two actions and a newly built
 * details block. A ZIP goes from createZip, through a future, to finishZip, and m_zipping
 * withholds the ZIP action in between.
 */
#include "presentation/results/results_screen.h"

#include "core/error_text.h"
#include "core/await_future.h"
#include "core/errors.h"
#include "core/format_utils.h"
#include "core/paths.h"
#include "data/platform/folder_opener.h"
#include "data/package/zip_planner.h"
#include "data/package/zip_service.h"
#include "presentation/shared/widgets/elided_label.h"
#include "presentation/shared/widgets/failed_clip_list.h"
#include "presentation/processing/job_status_label.h"
#include "presentation/results/results_scaffold.h"
#include "wizard/wizard_cubit.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtDebug>

#include <algorithm>

namespace {

constexpr int kNameSlotWidth = 220;
// A path wider than this is cut in the middle.
constexpr int kLongestPathWidth = 520;

} // namespace

ResultsScreen::ResultsScreen(const ScreenContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_clock([] { return QDateTime::currentDateTime(); })
{
    // The scaffold has to exist before the render at the end of the constructor, which fills it.
    m_scaffold = new ResultsScaffold(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    connect(m_scaffold, &ResultsScaffold::startNewJobRequested, this, &ResultsScreen::startNewJob);
    WizardCubit *cubit = m_context.controller();
    connect(cubit, &WizardCubit::stateChanged, this, &ResultsScreen::render);
    // The signal reports only later changes, so the state that is already there is drawn by hand.
    render(cubit->state());
}

void ResultsScreen::setClock(Clock clock)
{
    // The clock is read when the batch ZIP button is pressed, so a clock set after the first
    // render still counts without drawing again.
    m_clock = std::move(clock);
}

namespace {

// Correct English without a translation loaded, and still one text per form for translators.
QString filesCreated(qsizetype n)
{
    const int count = int(n);
    return count == 1 ? ResultsScreen::tr("%n file created", nullptr, count)
                      : ResultsScreen::tr("%n files created", nullptr, count);
}

} // namespace

// With three completed files and one failed this gives "3 files created, 1 failed". A job whose
// status is failed gets its reason appended, even when some of its files were written.
QString ResultsScreen::singleSummary(const WizardState &state)
{
    if (!state.currentJob) return tr("No job has completed yet.");
    const ProcessingJob &job = *state.currentJob;
    QString text = tr("%1, %2 failed").arg(filesCreated(job.completedFiles.size())).arg(job.failedFiles.size());
    if (job.status == JobStatus::failed) text += tr("; the job stopped: %1").arg(job.failureReason);
    return text;
}

// Adds up clips and failures over the jobs. Two jobs with 3 and 1 completed files, one failed clip
// and the second job failed give "4 files created across 2 source files, 1 clip failed, 1 source
// file failed".
QString ResultsScreen::batchSummary(const WizardState &state)
{
    qsizetype clips = 0;
    int failed = 0;
    int failedJobs = 0;
    for (const ProcessingJob &job : state.batchJobs) {
        clips += job.completedFiles.size();
        failed += int(job.failedFiles.size());
        if (job.status == JobStatus::failed) ++failedJobs;
    }
    const int sources = int(state.batchJobs.size());
    QString text = tr("%1 across %2, %3")
                       .arg(filesCreated(clips),
                            sources == 1 ? tr("%n source file", nullptr, sources) : tr("%n source files", nullptr, sources),
                            failed == 1 ? tr("%n clip failed", nullptr, failed) : tr("%n clips failed", nullptr, failed));
    // A job that failed as a whole counts too, so the headline agrees with the rows below it.
    if (failedJobs > 0)
        text += QStringLiteral(", ") + (failedJobs == 1 ? tr("%n source file failed", nullptr, failedJobs)
                                                        : tr("%n source files failed", nullptr, failedJobs));
    return text;
}

// Two flags gathered over the jobs decide: 2 files written and 1 failed is partial, none written
// and 1 failed is failure. An empty list, or jobs with nothing written and nothing failed, counts
// as success.
ResultsScaffold::Outcome ResultsScreen::outcomeOf(const QList<ProcessingJob> &jobs)
{
    bool anyWritten = false;
    bool anyFailed = false;
    for (const ProcessingJob &job : jobs) {
        anyWritten = anyWritten || !job.completedFiles.isEmpty();
        anyFailed = anyFailed || job.status == JobStatus::failed || !job.failedFiles.isEmpty();
    }
    if (!anyWritten && anyFailed) return ResultsScaffold::Outcome::failure;
    return anyFailed ? ResultsScaffold::Outcome::partial : ResultsScaffold::Outcome::success;
}

void ResultsScreen::render(const WizardState &state)
{
    if (state.isBatchMode())
        renderBatch(state);
    else
        renderSingle(state);
}

void ResultsScreen::renderSingle(const WizardState &state)
{
    // An action left empty disables its button, so these stay empty until there is something to
    // act on.
    ResultsScaffold::Action open;
    ResultsScaffold::Action zip;
    if (const std::optional<ProcessingJob> &job = state.currentJob) {
        // Copied into the action, because the button is pressed long after this call and its
        // reference to the state have ended.
        const QString folder = job->outputFolder;
        open = [this, folder] { openFolder(folder); };
        // Planned at render time, unlike the batch ZIP: the plan's entries also tell whether there
        // is anything to pack, and so whether the button is enabled.
        const ZipPlanner::Plan plan = ZipPlanner::planSingle(*job);
        // While a ZIP is being written the action stays empty, so a second one cannot be started
        // over it.
        if (!plan.entries.isEmpty() && !m_zipping) {
            zip = [this, plan] {
                createZip([this, plan] { return m_context.zip->zipEntries(plan.entries, plan.zipPath); });
            };
        }
    }
    m_scaffold->setOutcome(state.currentJob ? outcomeOf({*state.currentJob}) : ResultsScaffold::Outcome::success);
    m_scaffold->setContent(singleSummary(state), m_lastZipPath, m_zipping, std::move(open), std::move(zip),
                           state.currentJob ? singleDetails(*state.currentJob) : nullptr);
    m_scaffold->setZipError(m_zipError);
}

// Both actions need the output folder, so without one both buttons are disabled. The ZIP also
// needs at least one written clip in any of the jobs.
void ResultsScreen::renderBatch(const WizardState &state)
{
    ResultsScaffold::Action open;
    ResultsScaffold::Action zip;
    const bool anyClip = std::any_of(state.batchJobs.cbegin(), state.batchJobs.cend(),
                                     [](const ProcessingJob &job) { return !job.completedFiles.isEmpty(); });
    if (const std::optional<QString> &folder = state.outputFolder) {
        const QString outputFolder = *folder;
        open = [this, outputFolder] { openFolder(outputFolder); };
        if (anyClip && !m_zipping) {
            // The action keeps its own copy of the jobs, so it packs the clips this render showed.
            const QList<ProcessingJob> jobs = state.batchJobs;
            zip = [this, jobs, outputFolder] {
                // Named when pressed, so that a ZIP written since is not overwritten.
                const ZipPlanner::Plan plan = ZipPlanner::planBatch(jobs, outputFolder, m_clock());
                createZip([this, plan] { return m_context.zip->zipEntries(plan.entries, plan.zipPath); });
            };
        }
    }
    m_scaffold->setOutcome(outcomeOf(state.batchJobs));
    m_scaffold->setContent(batchSummary(state), m_lastZipPath, m_zipping, std::move(open), std::move(zip),
                           batchDetails(state));
    m_scaffold->setZipError(m_zipError);
}

namespace {

// The folder where the clips are: the way there when no file manager answers. A long path
// is cut in the middle (the job folder's own name stays), with the whole path as a tooltip and
// a button that copies it.
QWidget *folderLine(const QString &folder)
{
    // The native form is used for the label and for the clipboard alike, so what is pasted matches
    // what is shown.
    const QString path = QDir::toNativeSeparators(folder);
    // Created without a parent; the caller's layout takes it over when the line is added.
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("outputFolder"));
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 4);
    row->setSpacing(8);
    row->addWidget(new QLabel(ResultsScreen::tr("Saved in:")));
    auto *shown = new ElidedLabel(path);
    shown->setObjectName(QStringLiteral("outputFolderPath"));
    shown->setElideMode(Qt::ElideMiddle);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Asks for the text's width plus 4 pixels of slack, up to the cap: a path 300 pixels wide gets
    // a minimum of 304, one of 700 gets 520 and is cut unless the row has more room.
    shown->setMinimumWidth(std::min(shown->fontMetrics().horizontalAdvance(path) + 4, kLongestPathWidth));
    shown->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(shown, 1);
    auto *copy = new QPushButton(ResultsScreen::tr("Copy path"));
    copy->setObjectName(QStringLiteral("copyPath"));
    copy->setProperty("variant", QStringLiteral("outlined"));
    copy->setToolTip(ResultsScreen::tr("Copy the folder's path, to paste it into a file manager"));
    // Copies the captured path, not the label's text, so a path cut on screen is still copied
    // whole.
    QObject::connect(copy, &QPushButton::clicked, copy, [path] { QGuiApplication::clipboard()->setText(path); });
    row->addWidget(copy);
    return line;
}

// Said when no file manager took the request, so that the user still finds the clips.
QLabel *unopenedLine()
{
    auto *line = new QLabel(ResultsScreen::tr("The folder could not be opened here. Copy its path above and open it "
                                              "in your file manager."));
    line->setObjectName(QStringLiteral("folderNotOpened"));
    line->setWordWrap(true);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->setProperty("role", QStringLiteral("error"));
    return line;
}

} // namespace

// Without a limit only the length is shown. With a limit of 60 s, a clip of 60.04 s gets the tick,
// since it is inside the 50 ms allowance, and one of 60.06 s gets the cross. The limit is printed
// in whole seconds, but compared in full.
QString ResultsScreen::lengthText(const WrittenClip &clip, const SplitConfig &split)
{
    const QString length = FormatUtils::duration(clip.duration);
    if (!split.maxClipLength) return length;
    // The clip's real length against the longest allowed, to the frame a copy may run over by.
    const bool within = clip.duration <= *split.maxClipLength + std::chrono::milliseconds(50);
    return tr("%1 of %2 s %3")
        .arg(length)
        .arg(std::chrono::duration_cast<std::chrono::seconds>(*split.maxClipLength).count())
        .arg(within ? QStringLiteral("✔") : QStringLiteral("✘"));
}

QString ResultsScreen::sizeText(const WrittenClip &clip, const SplitConfig &split)
{
    // Beside a limit, a size is in the limit's decimal units; elsewhere as the rest of the app shows it.
    return split.maxClipBytes ? FormatUtils::sizeWithinLimit(clip.bytes, *split.maxClipBytes)
                              : FormatUtils::bytes(clip.bytes);
}

// Returns a block without a parent; setContent takes ownership and deletes the one from the
// previous render.
QWidget *ResultsScreen::singleDetails(const ProcessingJob &job) const
{
    auto *block = new QWidget;
    block->setObjectName(QStringLiteral("singleDetails"));
    auto *rows = new QVBoxLayout(block);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    rows->addWidget(folderLine(job.outputFolder));
    if (m_unopenedFolder) rows->addWidget(unopenedLine());
    // A job that stopped says why in the title already.
    // Each clip as the run wrote it: a copy cut on key frames is often longer or shorter than planned.
    // The run lists its written clips in the order of the completed files.
    for (qsizetype i = 0; i < job.completedFiles.size(); ++i) {
        const QString name = Paths::fileName(job.completedFiles.at(i));
        // Names and written clips are paired by index. Where there are fewer written clips than
        // completed files, the remaining files show their name alone instead of reading past the
        // end of the list.
        auto *line = new QLabel(i >= job.writtenClips.size()
                                    ? name
                                    : tr("%1 — %2 — %3")
                                          .arg(name, lengthText(job.writtenClips.at(i), job.splitConfig),
                                               sizeText(job.writtenClips.at(i), job.splitConfig)));
        line->setObjectName(QStringLiteral("writtenClip"));
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rows->addWidget(line);
    }
    addFailedClips(rows, job.failedFiles);
    return block;
}

void ResultsScreen::addFailedClips(QVBoxLayout *rows, const QList<ClipFailure> &failures)
{
    FailedClipList::addLines(rows, failures, FailedClipList::Layout::Standalone);
}

// Builds one row per job, with its failure reason and failed clips directly below, then the
// skipped files. Like the single block, it is handed over without a parent.
QWidget *ResultsScreen::batchDetails(const WizardState &state) const
{
    auto *block = new QWidget;
    block->setObjectName(QStringLiteral("batchDetails"));
    auto *rows = new QVBoxLayout(block);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    if (state.outputFolder) rows->addWidget(folderLine(*state.outputFolder));
    if (m_unopenedFolder) rows->addWidget(unopenedLine());
    for (const ProcessingJob &job : state.batchJobs) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 4, 0, 4);
        row->setSpacing(12);
        auto *name = new ElidedLabel(job.mediaFile.fileName);
        // A fixed width makes the status labels start at the same place in each row; longer names
        // are elided.
        name->setFixedWidth(kNameSlotWidth);
        name->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        row->addWidget(name);
        auto *status = new JobStatusLabel;
        status->setJob(job);
        row->addWidget(status);
        const int written = int(job.completedFiles.size());
        row->addWidget(new QLabel(written == 1 ? tr("%n clip", nullptr, written) : tr("%n clips", nullptr, written)));
        row->addStretch(1);
        rows->addLayout(row);
        if (job.status == JobStatus::failed && !job.failureReason.isEmpty()) {
            auto *reason = new QLabel(job.failureReason);
            reason->setObjectName(QStringLiteral("failureReason"));
            reason->setWordWrap(true);
            reason->setProperty("role", QStringLiteral("error"));
            rows->addWidget(reason);
        }
        addFailedClips(rows, job.failedFiles);
    }
    // Skipped files are not among the batch jobs, so the summary's counts leave them out and this
    // is where they are mentioned.
    for (const SkippedFile &file : state.skippedFiles) {
        auto *line = new QLabel(tr("Skipped: %1 — %2").arg(Paths::fileName(file.path), file.reason));
        line->setObjectName(QStringLiteral("skippedFile"));
        line->setWordWrap(true);
        rows->addWidget(line);
    }
    return block;
}

void ResultsScreen::openFolder(const QString &folder)
{
    // Having no opener at all counts as a folder that did not open, so the user still gets the
    // line about copying the path.
    const bool opened = m_context.folderOpener && m_context.folderOpener->openFolder(folder);
    if (!opened) qWarning().noquote() << "No file manager opened" << folder;
    const std::optional<QString> unopened = opened ? std::nullopt : std::optional<QString>(folder);
    // Nothing on screen would change, so the details are not rebuilt: this covers a repeated
    // success and a repeated failure on the same folder.
    if (unopened == m_unopenedFolder) return;
    m_unopenedFolder = unopened;
    render(m_context.controller()->state());
}

void ResultsScreen::createZip(const std::function<QFuture<QString>()> &write)
{
    // Set before the render, which then withholds the ZIP action before the writing starts.
    m_zipping = true;
    render(m_context.controller()->state());
    QFuture<QString> writing;
    // An exception thrown while starting the write ends in finishZip like one from the future.
    // Otherwise m_zipping would stay true and the button disabled.
    try {
        writing = write();
    } catch (...) {
        finishZip(std::current_exception(), std::nullopt);
        return;
    }
    // A ZIP still being written when the user moves on is finished by the worker, and nothing
    // is shown afterwards.
    awaitFuture(writing, this, [this](FutureOutcome<QString> outcome) { finishZip(outcome.error, outcome.value); });
}

void ResultsScreen::finishZip(std::exception_ptr error, const std::optional<QString> &zipPath)
{
    // Cleared first, so that a success removes the message of an earlier failure.
    m_zipError.clear();
    if (error) {
        // The button comes back, an earlier "ZIP created" line stays, and the reason is shown.
        qWarning().noquote() << "Writing the ZIP file failed:" << ErrorText::forDiagnostics(error);
        const QString reason = ErrorText::forUser(error);
        // Without a path, as when the write could not even start, the folder is left empty.
        const QString folder = zipPath ? QFileInfo(*zipPath).absolutePath() : QString();
        // Prefers the plain explanation that encoderFailure finds for the reason, and falls back
        // to the reason itself when it has none.
        m_zipError = tr("The ZIP file was not created: %1")
                         .arg(ErrorText::encoderFailure({reason}, folder, {}).plain.value_or(reason));
    }
    if (zipPath && !error) m_lastZipPath = zipPath;
    // Has to come before the render, which offers the ZIP action again only once the flag is down.
    m_zipping = false;
    render(m_context.controller()->state());
}

void ResultsScreen::startNewJob()
{
    // Reset comes before the signal, so whoever handles the navigation finds the wizard already
    // reset.
    m_context.controller()->reset();
    emit navigationRequested(ScreenId::home);
}
