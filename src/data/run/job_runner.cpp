#include "data/run/job_runner.h"

#include "core/await_future.h"
#include "core/error_text.h"
#include "core/platform/font_locator.h"
#include "data/run/clip_verifier.h"
#include "data/plan/cut_planner.h"
#include "data/plan/job_planner.h"
#include "core/paths.h"

#include <QFileInfo>
#include <QHash>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <utility>

using std::chrono::microseconds;

namespace {

// What the encoder printed beside its progress: enough for the diagnostic output and the reason.
constexpr qsizetype kTailLines = 200;
// Elapsed time on screen moves on once a second even when the encoder is quiet.
constexpr std::chrono::milliseconds kTickInterval{1000};

} // namespace

// One run of one job: the handle its caller holds. Everything it starts ends with it.
class JobRunner::Run : public JobStream {
public:
    Run(JobRunner &owner, const ProcessingJob &job) : m_owner(&owner), m_job(job), m_latest(job)
    {
        m_ticker.setInterval(kTickInterval);
        connect(&m_ticker, &QTimer::timeout, this, [this] { reportProgress(); });
    }

    ~Run() override { abandon(); }

    // Ends the run without a further word: its caller or its runner is going away. The encoder
    // is stopped and the partial clip, the temporary files and an empty new folder are removed.
    void abandon()
    {
        if (!isStarted() || hasEnded() || !m_owner) return;
        m_ticker.stop();
        if (m_waitingForEncoder) m_owner->m_detector->cancel();
        if (m_waitingForKeyframes && m_owner->m_keyframeProbe) m_owner->m_keyframeProbe->cancel();
        if (m_process) {
            m_process->cancel();
            // The process may be inside its own signal; it goes once that has returned.
            releaseProcess();
            removePartialClip();
        }
        cleanUp();
        removeFolderIfEmpty();
        if (isActive()) m_owner->m_active = nullptr;
        m_owner = nullptr;
        endQuietly();
    }

protected:
    void begin() override;
    void stopRequested() override;

private:
    bool isActive() const { return m_owner && m_owner->m_active == this; }

    void prepareTemporaryFiles();
    void encoderChosen(const QString &encoder);
    void planReady();
    void readKeyframes();
    void keyframesRead(const QList<microseconds> &keyframes);
    void startNextClip();
    void startPass();
    // Starts one encoder run; false when it could not start (the job has then failed).
    bool startEncoder(const QStringList &arguments, void (Run::*exited)(int));
    // The muxer of a one-pass copy has closed the clip being written; false when the run stopped.
    bool passClipClosed();
    void passExited(int exitCode);
    // Counts the clip at the current position: written, or failed for the verdict's reason.
    void recordClip(const ClipVerifier::Verdict &verdict);
    // Removes the files of the clips from the current one up to (not including) the given one.
    void removeUnwrittenClips(qsizetype to);
    // Where the running copy writes the clip at this position of the plan: the clip itself, or
    // its picture piece when the sound is joined to it afterwards.
    QString passFilePath(qsizetype position) const;
    bool joinsSound() const { return !m_piecesFolder.isEmpty(); }
    // A clip whose pieces the copy has closed: its picture and sound are joined once the run ends.
    void queueJoin();
    // The pass's clips are all closed or failed: their pieces are joined, then the next pass runs.
    void passDone();
    void joinNext();
    void joinExited(int exitCode);
    // A clip the muxer reports as failed after all, whether counted as written or waiting for its join.
    void failClosedClip(const QString &fileName, const ClipVerifier::Verdict &verdict);
    void removePieces(qsizetype from, qsizetype to);
    // Keeps what a written clip is: its length as the encoder reported it (or as planned, when it
    // did not) and its size on disk.
    void noteWritten(const QString &path, qint64 bytes, microseconds reported, microseconds planned);
    // A clip counted as written whose closing the muxer reports as failed after all.
    void takeBackClip(const QString &path, const ClipVerifier::Verdict &verdict);
    // The muxer's list names a file that is not the clip being written: a cut nobody planned.
    void unplannedFileClosed(const QString &fileName);
    // The segment list's file name, when the line is one of its entries ("Part-3.mp4,0.0,2.0").
    QString listedFileName(const QString &line) const;
    void lineReceived(const QString &line);
    void clipExited(int exitCode);
    void clipFailedToRun(const QString &message);
    // The one place where a finished encoder run is judged: the reason it failed, or none.
    ClipVerifier::Verdict judgeClip(int exitCode) const;
    void releaseProcess();
    void removePartialClip();
    void removeFolderIfEmpty();
    void reportProgress();
    // Reports the value; false when the run may not go on (its handle was deleted or it ended).
    bool reportAndLive(const ProcessingJob &value);
    JobProgress progressNow(bool clipRunning) const;
    void finishRun(bool clipWasRunning = false);
    void failJob(const QString &reason);
    void endRun();
    void cleanUp();
    microseconds elapsed() const { return m_owner ? m_owner->m_clock() - m_stopwatchStart : microseconds(0); }

    QPointer<JobRunner> m_owner;
    const ProcessingJob m_job;
    ProcessingJob m_latest;
    QList<ClipSpec> m_plan;
    microseconds m_planDuration{0};
    bool m_folderCreated = false;
    bool m_waitingForEncoder = false;
    bool m_waitingForKeyframes = false;
    bool m_clipsStarted = false;
    // Clips written by one encoder run each for many clips (from m_clipPosition up to m_passEnd).
    bool m_onePass = false;
    qsizetype m_passStart = 0;
    qsizetype m_passEnd = 0;
    // Clips the muxer reported it could not finish before naming them as closed, by file name.
    QHash<QString, ClipVerifier::Verdict> m_failedBeforeClosed;
    // Said in the job's notes when the key frames allow fewer clips than were asked for.
    QString m_keyframeNote;
    QTimer m_ticker;

    bool m_temporaryPathsKnown = false;
    bool m_watermarkTextWritten = false;
    bool m_cleanedUp = false;
    QString m_watermarkTextPath;
    QString m_partLabelTextPath;

    std::optional<WatermarkFilterPlan> m_watermarkPlan;
    std::optional<FrameFilterPlan> m_framePlan;
    std::optional<QString> m_partLabelFilter;
    QString m_encoder;
    bool m_streamCopy = false;
    microseconds m_stopwatchStart{0};
    QList<QString> m_written;
    QHash<QString, WrittenClip> m_writtenFacts;
    QList<ClipFailure> m_failures;
    // The clip lengths the encoder reports: the last progress time of a run for one clip, the
    // segment list's start and end for a run of many (kept per clip while it waits for its join).
    microseconds m_lastOutTime{-1};
    microseconds m_closedLength{-1};
    QHash<qsizetype, microseconds> m_joinLengths;

    qsizetype m_clipPosition = 0;
    // Media time of the clips already ended, and how far the encoder is in the current one.
    microseconds m_mediaDone{0};
    microseconds m_clipDone{0};
    // Where the running one-pass copy started in the source.
    microseconds m_passOrigin{0};
    // Set while a copy writes pieces: the folder that holds them, and the plan positions of the
    // clips whose pieces are complete and wait for their join.
    QString m_piecesFolder;
    QList<qsizetype> m_joins;
    // The clips the running join writes; one at a time once a run for several has failed.
    QList<qsizetype> m_joining;
    bool m_joinSingly = false;
    QList<ClipSpec> m_piecesPass;
    bool m_piecesPassEndsPlan = false;
    std::unique_ptr<FFmpegProcess> m_process;
    QString m_outputPath;
    double m_lastSpeed = 0.0;
    QStringList m_tail;
    ClipVerifier m_clipCheck;
    JobPlanner::Pieces m_pieces;
};

void JobRunner::Run::begin()
{
    if (!m_owner) {
        failJob(tr("The job could not run because the application is closing."));
        return;
    }
    if (m_owner->m_active && m_owner->m_active != this) {
        // Two encoders at once would race for the same folder and leave one run unstoppable.
        m_latest = m_job.copyWith(
            {.status = JobStatus::failed, .failureReason = tr("Another job is still running; it was not started.")});
        report(m_latest);
        end();
        return;
    }
    if (isCancelled()) {
        m_latest = m_job.copyWith({.status = JobStatus::cancelled});
        report(m_latest);
        end();
        return;
    }
    m_owner->m_active = this;

    try {
        m_plan = m_owner->m_splitService.planClips(m_job.splitConfig, m_job.mediaFile);
    } catch (const std::exception &e) {
        failJob(ErrorText::forUser(e));
        return;
    }
    if (m_plan.isEmpty()) {
        failJob(tr("These settings give no clips for this file."));
        return;
    }
    // A stream copy cuts on the source's key frames: they are read before anything is shown, so
    // the clip count on screen is the real one from the start.
    if (m_owner->m_keyframeProbe &&
        JobPlanner::copiesInOnePass(
            m_job, JobPlanner::planPieces(m_job, m_owner->m_fontPath, m_owner->m_storage->temporaryDirectory()))) {
        if (m_job.mediaFile.hasVideo()) {
            readKeyframes();
            return;
        }
        // A sound is cut where planned, to the packet: no key frames to wait for.
        m_onePass = true;
    }
    planReady();
}

void JobRunner::Run::planReady()
{
    for (const ClipSpec &clip : m_plan)
        m_planDuration += clip.duration;

    try {
        m_folderCreated = !m_owner->m_storage->pathExists(m_job.outputFolder);
        m_owner->m_storage->ensureOutputDirectory(m_job.outputFolder);
    } catch (const std::exception &e) {
        failJob(tr("The job folder could not be created: %1").arg(ErrorText::forUser(e)));
        return;
    }

    JobProgress first;
    first.totalClips = m_plan.size();
    m_latest = m_job.copyWith({.status = JobStatus::running, .progress = first});
    if (!reportAndLive(m_latest)) return;
    if (isCancelled()) {
        finishRun();
        return;
    }

    try {
        prepareTemporaryFiles();
    } catch (const std::exception &e) {
        failJob(tr("A temporary file could not be written: %1").arg(ErrorText::forUser(e)));
        return;
    }

    const bool drawsText = (m_watermarkPlan && m_job.watermarkConfig.type == WatermarkType::text) || m_partLabelFilter;
    if (drawsText) {
        if (const auto message = FontLocator::missingFontMessage(m_owner->m_fontPath)) {
            failJob(*message);
            return;
        }
    }

    m_stopwatchStart = m_owner->m_clock();
    m_ticker.start();
    if (!m_pieces.needsVideoEncoder()) {
        // A stream copy: the name is not used, and no trial encode is paid for.
        m_streamCopy = true;
        encoderChosen(QStringLiteral("libx264"));
        return;
    }
    m_waitingForEncoder = true;
    awaitFuture(m_owner->m_detector->detectVideoEncoder(), this, [this](FutureOutcome<QString> outcome) {
        m_waitingForEncoder = false;
        if (hasEnded()) return;
        // Detection fails only when cancelled; the software encoder works everywhere.
        encoderChosen(outcome.value.value_or(QStringLiteral("libx264")));
    });
}

void JobRunner::Run::stopRequested()
{
    if (m_process) {
        // The encoder's exit ends the run as cancelled.
        m_process->cancel();
        return;
    }
    if (m_waitingForEncoder) {
        if (m_owner) m_owner->m_detector->cancel();
        finishRun();
    }
    if (m_waitingForKeyframes && m_owner && m_owner->m_keyframeProbe) {
        // The probe's cancelled answer ends the run.
        m_owner->m_keyframeProbe->cancel();
    }
    // Otherwise the run is between two steps of one turn and sees the flag at the next one.
}

void JobRunner::Run::prepareTemporaryFiles()
{
    // The pieces come from the same planner as the command-line dry run, so both always agree.
    const JobPlanner::Pieces pieces =
        JobPlanner::planPieces(m_job, m_owner->m_fontPath, m_owner->m_storage->temporaryDirectory());
    m_watermarkTextPath = pieces.watermarkTextFile;
    m_partLabelTextPath = pieces.partLabelTextFile;
    m_temporaryPathsKnown = true;
    m_framePlan = pieces.frame;
    m_watermarkPlan = pieces.watermark;
    m_partLabelFilter = pieces.partLabelFilter;
    m_pieces = pieces;
    QList<QString> notes = pieces.notes;
    if (!m_keyframeNote.isEmpty()) notes.append(m_keyframeNote);
    m_latest = m_latest.copyWith({.notes = notes});

    // Without a picture there is no watermark plan, so the text is not needed either.
    if (pieces.watermarkText && m_watermarkPlan) {
        m_watermarkTextWritten = true; // set first: a half-written file is removed as well
        m_owner->m_storage->writeTextFile(m_watermarkTextPath, *pieces.watermarkText);
    }
}

void JobRunner::Run::encoderChosen(const QString &encoder)
{
    if (hasEnded()) return;
    m_encoder = encoder;
    // A copy already knows from its key frames; a re-encode writes short clips in one run.
    if (!m_onePass && JobPlanner::encodesInOnePass(m_job, m_pieces, m_plan, encoder)) m_onePass = true;
    m_clipPosition = 0;
    m_clipsStarted = true;
    startNextClip();
}

void JobRunner::Run::readKeyframes()
{
    m_waitingForKeyframes = true;
    awaitFuture(m_owner->m_keyframeProbe->keyframeTimes(m_job.mediaFile.path), this,
                [this](FutureOutcome<QList<microseconds>> outcome) {
                    m_waitingForKeyframes = false;
                    if (hasEnded()) return;
                    if (isCancelled()) {
                        m_latest = m_job.copyWith({.status = JobStatus::cancelled});
                        endRun();
                        return;
                    }
                    if (outcome.value) {
                        keyframesRead(*outcome.value);
                    } else {
                        // Without key frames the cuts cannot be planned on them: clip by clip, as asked.
                        try {
                            std::rethrow_exception(outcome.error);
                        } catch (const std::exception &e) {
                            qWarning().noquote() << "JobRunner: key frames not read:" << e.what();
                        } catch (...) {
                        }
                    }
                    planReady();
                });
}

void JobRunner::Run::keyframesRead(const QList<microseconds> &keyframes)
{
    if (keyframes.isEmpty()) return;
    const CutPlanner::CutPlan cuts = JobPlanner::copyClips(m_job, m_plan, keyframes);
    m_plan = cuts.clips;
    m_onePass = true;
    m_keyframeNote = CutPlanner::foldedNote(cuts);
}

void JobRunner::Run::startNextClip()
{
    if (m_clipPosition >= m_plan.size() || isCancelled() || !m_owner) {
        finishRun();
        return;
    }
    if (m_onePass) {
        startPass();
        return;
    }
    const ClipSpec &clip = m_plan.at(m_clipPosition);
    m_outputPath = JobPlanner::clipOutputPath(m_job, clip);
    m_clipDone = microseconds(0);

    try {
        if (m_partLabelFilter)
            m_owner->m_storage->writeTextFile(m_partLabelTextPath, JobPlanner::partLabelText(clip));
    } catch (const std::exception &e) {
        failJob(ErrorText::forUser(e));
        return;
    }
    if (!startEncoder(JobPlanner::clipCommand(m_job, m_pieces, clip, m_encoder), &Run::clipExited)) return;
    // "Current Clip" names the clip being made from its first moment.
    reportProgress();
}

bool JobRunner::Run::startEncoder(const QStringList &arguments, void (Run::*exited)(int))
{
    try {
        m_process = m_owner->m_runner->start(arguments);
    } catch (const std::exception &e) {
        failJob(ErrorText::forUser(e));
        return false;
    }
    if (!m_process) {
        failJob(tr("The encoder could not be started."));
        return false;
    }
    m_tail.clear();
    m_clipCheck.reset();
    m_lastOutTime = microseconds(-1);
    FFmpegProcess *process = m_process.get();
    connect(process, &FFmpegProcess::lineReceived, this, &Run::lineReceived);
    connect(process, &FFmpegProcess::exited, this, exited);
    connect(process, &FFmpegProcess::failed, this, &Run::clipFailedToRun);
    return true;
}

void JobRunner::Run::lineReceived(const QString &line)
{
    if (m_onePass) {
        // The list (standard output) and the muxer's complaints (standard error) arrive in no fixed
        // order: a failure to end a clip belongs to the clip it names, whether named yet or not.
        if (const auto failed = ClipVerifier::failedClosing(line)) {
            QString name = Paths::fileName(failed->first);
            // A sound piece that could not be finished fails its clip like its picture would.
            if (joinsSound() && name.startsWith(QStringLiteral("Sound-"))) name.replace(0, 6, QStringLiteral("Part-"));
            failClosedClip(name, failed->second);
            return;
        }
        const QString listed = listedFileName(line);
        if (!listed.isEmpty()) {
            const QStringList fields = line.split(QLatin1Char(','));
            bool startRead = false, endRead = false;
            const double start = fields.value(1).toDouble(&startRead), end = fields.value(2).toDouble(&endRead);
            // Pieces keep the source's times, where the list's first start says nothing: their
            // clips are as long as the key frames they were planned on.
            m_closedLength = startRead && endRead && end >= start && !joinsSound()
                                 ? microseconds(std::llround((end - start) * 1e6))
                                 : microseconds(-1);
            if (m_clipPosition < m_passEnd && listed == m_plan.at(m_clipPosition).fileName)
                passClipClosed();
            else
                unplannedFileClosed(listed);
            return;
        }
    }
    m_clipCheck.lineSeen(line);
    if (!ErrorText::isEncoderProgress(line)) {
        m_tail.append(line);
        if (m_tail.size() > kTailLines) m_tail.removeFirst();
    }

    if (const auto speed = JobRunner::parseSpeedField(line)) {
        // A copy runs at disk speed: a factor like 1450x tells the user nothing.
        if (!m_streamCopy && *speed > 0.0) m_lastSpeed = *speed;
        return;
    }
    if (const auto position = JobRunner::parseOutTime(line)) {
        m_lastOutTime = *position;
        // A run for many clips is still writing its last progress record after its last clip.
        if (m_clipPosition >= (m_onePass ? m_passEnd : m_plan.size())) return;
        const ClipSpec &clip = m_plan.at(m_clipPosition);
        // One run for many clips counts its time from where the run started.
        const microseconds inClip = m_onePass ? *position + m_passOrigin - clip.start : *position;
        m_clipDone = std::clamp(inClip, microseconds(0), clip.duration);
        return;
    }
    // Each progress record ends with this line: one update per record, not per line.
    if (line.startsWith(QLatin1String("progress="))) reportProgress();
}

JobProgress JobRunner::Run::progressNow(bool clipRunning) const
{
    const qint64 n = m_plan.size();
    // A one-pass copy still runs for a moment after its last clip is closed.
    clipRunning = clipRunning && m_clipPosition < n;
    JobProgress progress;
    progress.totalClips = n;
    progress.speed = m_lastSpeed;
    progress.elapsed = elapsed();
    if (clipRunning)
        progress.currentClip = m_plan.at(m_clipPosition).index;
    else
        progress.currentClip = m_clipPosition > 0 ? m_plan.at(m_clipPosition - 1).index : 0;

    // Clips can differ in length (the last one is often shorter): weigh them by media time.
    const microseconds done = m_mediaDone + (clipRunning ? m_clipDone : microseconds(0));
    const double fraction = m_planDuration.count() > 0 ? double(done.count()) / double(m_planDuration.count())
                                                       : double(m_clipPosition) / double(n);
    progress.percent = std::clamp(fraction * 100.0, 0.0, 100.0);
    if (fraction > 0.0 && fraction < 1.0) {
        const double eta = double(progress.elapsed.count()) / fraction * (1.0 - fraction);
        progress.eta = microseconds(std::llround(eta));
    } else if (fraction >= 1.0) {
        progress.eta = microseconds(0);
    }
    return progress;
}

void JobRunner::Run::reportProgress()
{
    if (hasEnded() || !m_clipsStarted) return;
    m_latest = m_latest.copyWith({.progress = progressNow(m_process != nullptr)});
    reportAndLive(m_latest);
}

bool JobRunner::Run::reportAndLive(const ProcessingJob &value)
{
    // A listener may delete this handle while it hears the value.
    const QPointer<Run> self(this);
    report(value);
    return self && !hasEnded();
}

void JobRunner::Run::releaseProcess()
{
    if (!m_process) return;
    m_process->disconnect(this);
    // The process may be inside its own signal; it goes once that has returned.
    m_process.release()->deleteLater();
}

void JobRunner::Run::removePartialClip()
{
    if (m_outputPath.isEmpty() || !m_owner) return;
    try {
        m_owner->m_storage->deleteFile(m_outputPath);
    } catch (const std::exception &) {
        // A partial clip the system refuses to delete is all that can be left.
    }
}

void JobRunner::Run::removeFolderIfEmpty()
{
    if (!m_folderCreated || !m_written.isEmpty() || !m_owner) return;
    try {
        m_owner->m_storage->removeEmptyFolder(m_job.outputFolder);
    } catch (const std::exception &) {
    }
}

ClipVerifier::Verdict JobRunner::Run::judgeClip(int exitCode) const
{
    // A clip counts as written only when it is complete and holds something to play: ffmpeg can
    // exit 0 after failing to write its trailer, or without a single packet written.
    const ClipVerifier::Verdict verdict = m_clipCheck.judge(exitCode, m_outputPath, m_tail, m_job.mediaFile.path);
    if (verdict.written) return verdict;
    // The person sees one sentence; everything the encoder said goes to the diagnostic output.
    qWarning().noquote() << "JobRunner:" << m_outputPath << "not written, ffmpeg exit code" << exitCode << '\n'
                         << m_tail.join(QLatin1Char('\n'));
    return verdict;
}

void JobRunner::Run::startPass()
{
    const QList<ClipSpec> clips = JobPlanner::passClips(m_plan, m_clipPosition, !m_streamCopy);
    m_passStart = m_clipPosition;
    m_passEnd = m_clipPosition + clips.size();
    m_failedBeforeClosed.clear();
    if (m_streamCopy && JobPlanner::joinsSoundPerClip(m_job, m_pieces)) {
        try {
            m_piecesFolder = m_owner->m_storage->ensureOutputDirectory(JobPlanner::piecesFolder(m_job));
        } catch (const std::exception &e) {
            failJob(tr("The job folder could not be written: %1").arg(ErrorText::forUser(e)));
            return;
        }
        m_piecesPass = clips;
        m_piecesPassEndsPlan = m_passEnd >= m_plan.size();
    }
    m_outputPath = passFilePath(m_clipPosition);
    m_passOrigin = clips.first().start;
    m_clipDone = microseconds(0);
    try {
        if (m_partLabelFilter && !m_streamCopy)
            m_owner->m_storage->writeTextFile(m_partLabelTextPath, JobPlanner::passLabelText(clips));
    } catch (const std::exception &e) {
        failJob(ErrorText::forUser(e));
        return;
    }
    const QStringList arguments = m_streamCopy ? JobPlanner::copyCommand(m_job, m_pieces, clips, m_passEnd >= m_plan.size())
                                               : JobPlanner::encodeCommand(m_job, m_pieces, clips, m_encoder);
    if (!startEncoder(arguments, &Run::passExited)) return;
    reportProgress();
}

bool JobRunner::Run::passClipClosed()
{
    // After a cancel the muxer still closes the clip it was writing, cut short: it is removed
    // with the rest once the run has ended.
    if (isCancelled()) return false;
    const QString name = m_plan.at(m_clipPosition).fileName;
    ClipVerifier::Verdict verdict = m_clipCheck.judgeClosedClip(m_outputPath);
    if (m_failedBeforeClosed.contains(name)) verdict = m_failedBeforeClosed.take(name);
    if (verdict.written && joinsSound())
        queueJoin();
    else
        recordClip(verdict);
    if (!reportAndLive(m_latest)) return false;
    m_clipCheck.reset();
    m_clipDone = microseconds(0);
    if (m_clipPosition < m_plan.size()) m_outputPath = passFilePath(m_clipPosition);
    return true;
}

void JobRunner::Run::recordClip(const ClipVerifier::Verdict &verdict)
{
    const ClipSpec &clip = m_plan.at(m_clipPosition);
    if (!verdict.written) {
        m_failures.append({JobPlanner::clipOutputPath(m_job, clip), verdict.reason, verdict.details});
        removePartialClip();
    } else {
        m_written.append(m_outputPath);
        noteWritten(m_outputPath, verdict.bytes, m_onePass ? m_closedLength : m_lastOutTime, clip.duration);
    }
    m_mediaDone += clip.duration;
    ++m_clipPosition;
    m_latest = m_latest.copyWith(
        {.progress = progressNow(false), .completedFiles = m_written, .failedFiles = m_failures});
}

void JobRunner::Run::takeBackClip(const QString &path, const ClipVerifier::Verdict &verdict)
{
    const qsizetype at = m_written.indexOf(path);
    // Not counted yet: the verifier has seen the write error and fails it when it is named.
    if (at < 0) return;
    m_written.removeAt(at);
    m_failures.append({path, verdict.reason, verdict.details});
    const QString current = m_outputPath;
    m_outputPath = path;
    removePartialClip();
    m_outputPath = current;
    m_latest = m_latest.copyWith({.completedFiles = m_written, .failedFiles = m_failures});
    reportAndLive(m_latest);
}

QString JobRunner::Run::listedFileName(const QString &line) const
{
    // Only clip names go into the list: "Part-", a number, the clips' extension, then two times.
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    if (comma <= 0 || line.count(QLatin1Char(',')) != 2 || m_plan.isEmpty()) return {};
    const QString name = line.left(comma);
    const QString extension = QLatin1Char('.') + SplitService::extensionOf(m_plan.first().fileName);
    static const QString prefix = QStringLiteral("Part-");
    if (!name.startsWith(prefix) || !name.endsWith(extension)) return {};
    bool number = false;
    const qint64 index = QStringView(name).mid(prefix.size(), name.size() - prefix.size() - extension.size()).toLongLong(&number);
    return number && index > 0 ? name : QString();
}

void JobRunner::Run::unplannedFileClosed(const QString &fileName)
{
    const ClipSpec unplanned{.fileName = fileName};
    const QString path = joinsSound() ? JobPlanner::piecePath(m_job, unplanned, false)
                                      : JobPlanner::clipOutputPath(m_job, unplanned);
    const QString current = m_outputPath;
    m_outputPath = path;
    removePartialClip();
    m_outputPath = current;
    // A run that stops where the next one starts closes one more clip there, which the next run
    // writes again. Any other file means the clip before it was cut short.
    // After a cancel the muxer closes the clip it was writing, and sometimes opens one more.
    const bool nextRunsClip = m_clipPosition == m_passEnd && m_passEnd < m_plan.size() &&
                              fileName == m_plan.at(m_passEnd).fileName;
    if (nextRunsClip || isCancelled() || m_clipPosition == 0) return;
    failClosedClip(m_plan.at(m_clipPosition - 1).fileName, notCutWherePlanned());
}

void JobRunner::Run::failClosedClip(const QString &fileName, const ClipVerifier::Verdict &verdict)
{
    const QString path = JobPlanner::clipOutputPath(m_job, ClipSpec{.fileName = fileName});
    if (m_written.contains(path)) {
        takeBackClip(path, verdict);
        return;
    }
    for (qsizetype i = 0; i < m_joins.size(); ++i) {
        const qsizetype position = m_joins.at(i);
        if (m_plan.at(position).fileName != fileName) continue;
        m_joins.removeAt(i);
        m_failures.append({path, verdict.reason, verdict.details});
        removePieces(position, position + 1);
        m_latest = m_latest.copyWith({.failedFiles = m_failures});
        reportAndLive(m_latest);
        return;
    }
    // Not named yet: the clip fails when it is.
    m_failedBeforeClosed.insert(fileName, verdict);
}

QString JobRunner::Run::passFilePath(qsizetype position) const
{
    const ClipSpec &clip = m_plan.at(position);
    return joinsSound() ? JobPlanner::piecePath(m_job, clip, false) : JobPlanner::clipOutputPath(m_job, clip);
}

void JobRunner::Run::queueJoin()
{
    m_joins.append(m_clipPosition);
    m_joinLengths.insert(m_clipPosition, m_closedLength);
    m_mediaDone += m_plan.at(m_clipPosition).duration;
    ++m_clipPosition;
    m_latest = m_latest.copyWith({.progress = progressNow(false)});
}

void JobRunner::Run::passDone()
{
    if (!joinsSound()) {
        startNextClip();
        return;
    }
    joinNext();
}

void JobRunner::Run::joinNext()
{
    if (isCancelled()) {
        finishRun();
        return;
    }
    if (m_joins.isEmpty()) {
        // Pieces of failed clips, and the one a run may have begun where it stopped.
        removePieces(m_passStart, m_passEnd + 1);
        m_joinSingly = false;
        startNextClip();
        return;
    }
    m_joining = m_joins.mid(0, m_joinSingly ? 1 : JobPlanner::kJoinsPerRun);
    QList<ClipSpec> clips;
    for (const qsizetype position : std::as_const(m_joining))
        clips.append(m_plan.at(position));
    m_outputPath = JobPlanner::clipOutputPath(m_job, clips.first());
    startEncoder(JobPlanner::joinCommand(m_job, m_pieces, m_piecesPass, clips, m_piecesPassEndsPlan), &Run::joinExited);
}

void JobRunner::Run::joinExited(int exitCode)
{
    releaseProcess();
    const QList<qsizetype> joined = std::exchange(m_joining, {});
    const auto removeOutputs = [this, &joined] {
        for (const qsizetype position : joined) {
            m_outputPath = JobPlanner::clipOutputPath(m_job, m_plan.at(position));
            removePartialClip();
        }
    };
    if (isCancelled()) {
        removeOutputs();
        finishRun();
        return;
    }
    if (exitCode != 0 && joined.size() > 1) {
        // One bad piece stops the whole run: each clip is joined on its own, so only its own fails.
        removeOutputs();
        m_joinSingly = true;
        joinNext();
        return;
    }
    for (const qsizetype position : joined) {
        m_outputPath = JobPlanner::clipOutputPath(m_job, m_plan.at(position));
        const ClipVerifier::Verdict verdict =
            joined.size() == 1 ? judgeClip(exitCode) : m_clipCheck.judgeClosedClip(m_outputPath);
        if (!verdict.written) {
            m_failures.append({m_outputPath, verdict.reason, verdict.details});
            removePartialClip();
        } else {
            m_written.append(m_outputPath);
            noteWritten(m_outputPath, verdict.bytes, m_joinLengths.take(position), m_plan.at(position).duration);
        }
        m_joins.removeOne(position);
        removePieces(position, position + 1);
    }
    m_latest = m_latest.copyWith({.completedFiles = m_written, .failedFiles = m_failures});
    if (!reportAndLive(m_latest)) return;
    joinNext();
}

void JobRunner::Run::removePieces(qsizetype from, qsizetype to)
{
    if (!joinsSound() || !m_owner) return;
    for (qsizetype i = std::max<qsizetype>(from, 0); i < std::min(to, m_plan.size()); ++i) {
        for (const bool sound : {false, true}) {
            try {
                m_owner->m_storage->deleteFile(JobPlanner::piecePath(m_job, m_plan.at(i), sound));
            } catch (const std::exception &) {
            }
        }
    }
}

void JobRunner::Run::removeUnwrittenClips(qsizetype to)
{
    // The muxer opens a clip only after closing the one before, so at most the current one
    // exists, and the next run's first when this run cut at its end.
    const QString current = m_outputPath;
    for (qsizetype i = m_clipPosition; i < std::min(to, m_plan.size()); ++i) {
        m_outputPath = passFilePath(i);
        removePartialClip();
    }
    m_outputPath = current;
    removePieces(m_clipPosition, to);
}

void JobRunner::Run::passExited(int exitCode)
{
    releaseProcess();
    if (isCancelled()) {
        removeUnwrittenClips(m_passEnd + 1);
        // Clips whose pieces wait for their join are not written: their pieces go with the rest.
        finishRun(m_clipPosition < m_plan.size() && m_joins.isEmpty());
        return;
    }
    if (m_clipPosition >= m_passEnd) {
        // This run's clips are all closed: the next run, if any, goes on from here, without the
        // clip this one may have begun where it stopped.
        removeUnwrittenClips(m_passEnd + 1);
        passDone();
        return;
    }
    if (exitCode == 0) {
        // Every cut lies on a key frame, so the muxer names every clip; one it did not name was
        // not cut where planned.
        while (m_clipPosition < m_passEnd) {
            m_outputPath = passFilePath(m_clipPosition);
            recordClip(notCutWherePlanned());
            if (!reportAndLive(m_latest)) return;
        }
        removeUnwrittenClips(m_passEnd + 1);
        passDone();
        return;
    }
    const ClipVerifier::Verdict reason = judgeClip(exitCode);
    if (m_clipPosition == m_passStart) {
        // The run failed before its first clip was closed: the same cause would stop a run started
        // at each of its clips again, so all of them fail with it.
        removeUnwrittenClips(m_passEnd + 1);
        while (m_clipPosition < m_passEnd) {
            m_outputPath = passFilePath(m_clipPosition);
            recordClip(reason);
        }
        if (!reportAndLive(m_latest)) return;
        passDone();
        return;
    }
    // The clip being written fails; the clips after it are written by a new run that starts there.
    recordClip(reason);
    if (!reportAndLive(m_latest)) return;
    passDone();
}

void JobRunner::Run::clipExited(int exitCode)
{
    releaseProcess();
    if (isCancelled()) {
        removePartialClip();
        // The value shows where the cancelled clip was stopped.
        finishRun(true);
        return;
    }
    recordClip(judgeClip(exitCode));
    if (!reportAndLive(m_latest)) return;
    startNextClip();
}

void JobRunner::Run::clipFailedToRun(const QString &message)
{
    releaseProcess();
    removePartialClip();
    // Ending a process that is still starting up can surface as a start failure.
    if (isCancelled()) {
        finishRun();
        return;
    }
    qWarning().noquote() << "JobRunner:" << message;
    failJob(tr("The encoder could not be started."));
}

void JobRunner::Run::finishRun(bool clipWasRunning)
{
    if (hasEnded()) return;
    m_ticker.stop();
    JobProgress progress = m_clipsStarted ? progressNow(clipWasRunning) : m_latest.progress;
    // Nothing runs any more: there is nothing left to estimate.
    progress.eta.reset();
    if (!isCancelled() && m_written.isEmpty() && !m_failures.isEmpty()) {
        // Not one clip to show for it: the job failed, for its clips' reason when they share one.
        const QString reason = m_failures.first().reason;
        const bool shared = std::all_of(m_failures.cbegin(), m_failures.cend(),
                                        [&reason](const ClipFailure &f) { return f.reason == reason; });
        m_latest = m_latest.copyWith({.status = JobStatus::failed,
                                      .progress = progress,
                                      .failureReason = shared ? tr("No clip was written: %1").arg(reason)
                                                              : tr("No clip was written.")});
        endRun();
        return;
    }
    m_latest = m_latest.copyWith(
        {.status = isCancelled() ? JobStatus::cancelled : JobStatus::completed, .progress = progress});
    if (isCancelled()) {
        // A job folder the cancel left empty goes, as after a failure.
        cleanUp();
        removeFolderIfEmpty();
    }
    endRun();
}

void JobRunner::Run::failJob(const QString &reason)
{
    if (hasEnded()) return;
    m_ticker.stop();
    if (m_process) {
        m_process->disconnect(this);
        m_process->cancel();
        releaseProcess();
        removePartialClip();
    }
    JobProgress progress = m_latest.progress;
    progress.eta.reset();
    m_latest = m_latest.copyWith({.status = JobStatus::failed, .progress = progress, .failureReason = reason});
    // The pieces' folder goes first, so that a job folder with nothing else in it goes too.
    cleanUp();
    removeFolderIfEmpty();
    endRun();
}

void JobRunner::Run::noteWritten(const QString &path, qint64 bytes, microseconds reported, microseconds planned)
{
    m_writtenFacts.insert(path, {path, reported.count() >= 0 ? reported : planned, bytes});
}

void JobRunner::Run::endRun()
{
    QList<WrittenClip> written;
    written.reserve(m_written.size());
    for (const QString &path : std::as_const(m_written))
        written.append(m_writtenFacts.value(path, WrittenClip{path, {}, QFileInfo(path).size()}));
    m_latest = m_latest.copyWith({.writtenClips = written});
    cleanUp();
    if (isActive()) m_owner->m_active = nullptr;
    const QPointer<Run> self(this);
    report(m_latest);
    if (self) end();
}

void JobRunner::Run::cleanUp()
{
    if (m_cleanedUp || !m_temporaryPathsKnown || !m_owner) return;
    m_cleanedUp = true;
    if (joinsSound()) {
        // Each pass's pieces go once its clips are joined: only the last pass's can remain.
        removePieces(m_passStart, m_passEnd + 1);
        try {
            m_owner->m_storage->removeEmptyFolder(m_piecesFolder);
        } catch (const std::exception &) {
        }
    }
    try {
        if (m_watermarkTextWritten) m_owner->m_storage->deleteFile(m_watermarkTextPath);
    } catch (const std::exception &) {
        // Nothing more can be done about a file the system refuses to delete.
    }
    try {
        if (m_job.partLabelConfig.enabled) m_owner->m_storage->deleteFile(m_partLabelTextPath);
    } catch (const std::exception &) {
    }
}

JobRunner::JobRunner(FFmpegRunner &runner, StorageAccessor &storage, HardwareAccelDetector &detector, QString fontPath,
                     QObject *parent)
    : QObject(parent), m_runner(&runner), m_storage(&storage), m_detector(&detector), m_fontPath(std::move(fontPath))
{
    setClock({});
}

JobRunner::~JobRunner()
{
    // The active run refers to this runner's services: it stops now, removing what it made.
    if (m_active) m_active->abandon();
}

void JobRunner::setClock(Clock clock)
{
    if (clock) {
        m_clock = std::move(clock);
        return;
    }
    m_clock = [] {
        return std::chrono::duration_cast<microseconds>(std::chrono::steady_clock::now().time_since_epoch());
    };
}

JobStream *JobRunner::run(const ProcessingJob &job)
{
    return new Run(*this, job);
}

void JobRunner::cancel()
{
    if (m_active) m_active->cancel();
}

bool JobRunner::isRunning() const
{
    return m_active != nullptr;
}

std::optional<microseconds> JobRunner::parseOutTime(const QString &line)
{
    static const QString prefix = QStringLiteral("out_time_us=");
    if (!line.startsWith(prefix)) return std::nullopt;
    bool ok = false;
    const qint64 value = QStringView(line).mid(prefix.size()).trimmed().toLongLong(&ok);
    // ffmpeg writes N/A before the first frame, and a negative value right after a seek.
    if (!ok) return std::nullopt;
    return microseconds(value);
}

std::optional<double> JobRunner::parseSpeedField(const QString &line)
{
    static const QString prefix = QStringLiteral("speed=");
    if (!line.startsWith(prefix)) return std::nullopt;
    QString value = line.mid(prefix.size()).trimmed();
    value.remove(QLatin1Char('x'));
    bool ok = false;
    const double speed = value.toDouble(&ok);
    if (!ok || !std::isfinite(speed)) return std::nullopt;
    return speed;
}

double JobRunner::percentThroughClip(qint64 done, qint64 total)
{
    const double percent = double(done) / double(total) * 100.0;
    if (!(percent > 0.0)) return 0.0;
    return percent > 100.0 ? 100.0 : percent;
}

std::optional<microseconds> JobRunner::estimateEta(microseconds elapsed, qint64 done, qint64 total)
{
    if (done == 0) return std::nullopt;
    const double eta = double(elapsed.count()) / double(done) * double(total - done);
    return microseconds(std::llround(eta));
}

ClipVerifier::Verdict JobRunner::notCutWherePlanned()
{
    return {false, tr("ffmpeg did not cut this clip where planned."), {}};
}
