/*
 * Encodes the clips of a job one after another, each in its own ffmpeg process, and reports
 * through a JobStream. The stream's callback creates a Run, whose begin() plans the clips,
 * prepares the folder and text files and asks for an encoder. From then on startNextClip and
 * clipExited take turns, driven by process signals, until the plan is used up, the job is
 * cancelled or an error ends it. The cancelled flag and the active process sit in the JobRunner,
 * so cancel() needs no access to the Run, which reads the flag between its steps.
 */
#include "data/services/job_runner.h"

#include "core/errors.h"
#include "core/platform/font_locator.h"
#include "data/services/job_planner.h"

#include <QFutureWatcher>

#include <cmath>
#include <exception>
#include <memory>

using std::chrono::microseconds;

namespace {

QString messageOf(const std::exception &e)
{
    if (const auto *user = dynamic_cast<const UserFacingException *>(&e)) return user->toString();
    return QString::fromUtf8(e.what());
}

// describeFailure quotes these lines, so this bounds the length of a failure text as well as the
// memory kept for output.
constexpr qsizetype kTailLines = 20;

} // namespace

// The values of one run. It lives until its stream has ended, or until the first emission
// nobody listens to any more, so an abandoned run still finishes its clip and cleans up.
class JobRunner::Run : public QObject {
public:
    Run(JobRunner &owner, const ProcessingJob &job, JobStream *stream)
        : m_owner(owner), m_job(job), m_latest(job), m_stream(stream)
    {}

    ~Run() override
    {
        // Reached with a process only when the run is destroyed in mid-clip. Disconnecting first
        // keeps the signals of the cancel from calling into a half-destroyed object, and the
        // process goes before the text files it may be reading.
        if (m_process) {
            m_process->disconnect(this);
            m_process->cancel();
        }
        m_process.reset();
        cleanUp();
    }

    void begin();

private:
    bool listening() const { return m_stream && m_stream->hasListener(); }

    // Emits one update; false when the run has stopped because nobody listens.
    bool emitUpdate(const ProcessingJob &value);
    void emitFinished();
    void fail(const QString &message);
    // Ends without a further signal: the listener has gone.
    void stop();
    void end();
    void cleanUp();

    void prepareTemporaryFiles();
    void encoderChosen(const QString &encoder);
    void startNextClip();
    void lineReceived(const QString &line);
    void clipExited(int exitCode);
    void clipFailedToRun(const QString &message);
    void releaseProcess();
    void finishRun();
    microseconds elapsed() const { return m_owner.m_clock() - m_stopwatchStart; }

    JobRunner &m_owner;
    // The job as it was requested. It stays unchanged, while m_latest collects status, progress
    // and file lists for the updates.
    const ProcessingJob m_job;
    ProcessingJob m_latest;
    QPointer<JobStream> m_stream;
    QList<ClipSpec> m_plan;
    bool m_ended = false;

    // Until this is set, cleanUp has no paths to work with and leaves at once.
    bool m_temporaryPathsKnown = false;
    bool m_watermarkTextWritten = false;
    bool m_cleanedUp = false;
    QString m_watermarkTextPath;
    QString m_partLabelTextPath;

    std::optional<WatermarkFilterPlan> m_watermarkPlan;
    std::optional<FrameFilterPlan> m_framePlan;
    std::optional<QString> m_partLabelFilter;
    QString m_encoder;
    microseconds m_stopwatchStart{0};
    QList<QString> m_written;
    QList<ClipFailure> m_failures;

    // Position in m_plan, counted from 0. The clip number shown to the user is the clip's own
    // index instead.
    qsizetype m_clipPosition = 0;
    // Empty between two clips; releaseProcess gives up ownership when a process ends.
    std::unique_ptr<FFmpegProcess> m_process;
    QString m_outputPath;
    double m_lastSpeed = 0.0;
    QStringList m_tail;
};

void JobRunner::Run::begin()
{
    // Drops a cancel meant for an earlier run. One that arrives later, even while the encoder is
    // being chosen, is seen by startNextClip.
    m_owner.m_cancelled = false;

    try {
        m_plan = m_owner.m_splitService.planClips(m_job.splitConfig, m_job.mediaFile);
    } catch (const std::exception &e) {
        fail(messageOf(e));
        return;
    }
    // Having nothing to cut is reported as a job with status failed followed by finished(), not
    // through the error signal.
    if (m_plan.isEmpty()) {
        if (emitUpdate(m_job.copyWith({.status = JobStatus::failed}))) emitFinished();
        return;
    }

    try {
        m_owner.m_storage->ensureOutputDirectory(m_job.outputFolder);
    } catch (const std::exception &e) {
        fail(messageOf(e));
        return;
    }

    JobProgress first;
    first.totalClips = m_plan.size();
    m_latest = m_job.copyWith({.status = JobStatus::running, .progress = first});
    // The listener may leave on this first update, so the check comes before any text file is
    // written.
    if (!emitUpdate(m_latest)) return;

    try {
        prepareTemporaryFiles();
    } catch (const std::exception &e) {
        fail(messageOf(e));
        return;
    }

    // Only drawn text needs the font: an image watermark or a new frame alone must not fail
    // because of a missing one.
    const bool drawsText = (m_watermarkPlan && m_job.watermarkConfig.type == WatermarkType::text) || m_partLabelFilter;
    if (drawsText) {
        if (const auto message = FontLocator::missingFontMessage(m_owner.m_fontPath)) {
            fail(*message);
            return;
        }
    }

    if (!m_watermarkPlan && !m_framePlan && !m_partLabelFilter) {
        // A stream copy: the name is not used, and no trial encode is paid for.
        encoderChosen(QStringLiteral("libx264"));
        return;
    }
    // The watcher belongs to this run, so an answer that comes after the run has gone reaches nobody.
    auto *watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const QFuture<QString> future = watcher->future();
        watcher->deleteLater();
        // Detection never fails; should its future break anyway, the software encoder still works.
        QString encoder = QStringLiteral("libx264");
        try {
            if (!future.isCanceled() && future.resultCount() > 0) encoder = future.result();
        } catch (...) {
        }
        encoderChosen(encoder);
    });
    // Set after connecting, so that an answer which is already there is not missed.
    watcher->setFuture(m_owner.m_detector->detectVideoEncoder());
}

void JobRunner::Run::prepareTemporaryFiles()
{
    // The pieces come from the same planner as the command-line dry run, so both always agree.
    const JobPlanner::Pieces pieces =
        JobPlanner::planPieces(m_job, m_owner.m_fontPath, m_owner.m_storage->temporaryDirectory());
    m_watermarkTextPath = pieces.watermarkTextFile;
    m_partLabelTextPath = pieces.partLabelTextFile;
    // Set before the write below, because a write that throws leads to fail(), and its cleanUp
    // needs the paths.
    m_temporaryPathsKnown = true;
    m_framePlan = pieces.frame;
    m_watermarkPlan = pieces.watermark;
    m_partLabelFilter = pieces.partLabelFilter;

    // Without a picture there is no watermark plan, so the text is not needed either.
    if (pieces.watermarkText && m_watermarkPlan) {
        m_watermarkTextWritten = true; // set first: a half-written file is removed as well
        m_owner.m_storage->writeTextFile(m_watermarkTextPath, *pieces.watermarkText);
    }
}

void JobRunner::Run::encoderChosen(const QString &encoder)
{
    if (m_ended) return;
    m_encoder = encoder;
    // Time starts to count here, so a slow encoder trial distorts neither the elapsed time nor the
    // estimate.
    m_stopwatchStart = m_owner.m_clock();
    m_clipPosition = 0;
    startNextClip();
}

// Starts one process and returns; clipExited calls this again for the following clip. An exception
// here ends the whole job, whereas an encoder that exits with an error costs only its own clip.
void JobRunner::Run::startNextClip()
{
    if (m_clipPosition >= m_plan.size() || m_owner.m_cancelled) {
        finishRun();
        return;
    }
    const ClipSpec &clip = m_plan.at(m_clipPosition);
    m_outputPath = JobPlanner::clipOutputPath(m_job, clip);

    try {
        // The filter refers to the label file by path, so the file has to hold this clip's text
        // before the process starts. The previous process has exited by then and no longer reads
        // it.
        if (m_partLabelFilter) m_owner.m_storage->writeTextFile(m_partLabelTextPath, JobPlanner::partLabelText(clip));

        // clipCommand reads only these three members, so the others can stay at their defaults.
        JobPlanner::Pieces pieces;
        pieces.frame = m_framePlan;
        pieces.watermark = m_watermarkPlan;
        pieces.partLabelFilter = m_partLabelFilter;
        m_process = m_owner.m_runner->start(JobPlanner::clipCommand(m_job, pieces, clip, m_encoder));
    } catch (const std::exception &e) {
        fail(messageOf(e));
        return;
    }
    if (!m_process) {
        fail(QStringLiteral("The encoder could not be started"));
        return;
    }

    m_owner.m_activeProcess = m_process.get();
    // Carries the last known speed over, for a clip that ends without printing one.
    m_lastSpeed = m_latest.progress.speed;
    // A failure text must quote only the output of its own clip.
    m_tail.clear();
    FFmpegProcess *process = m_process.get();
    connect(process, &FFmpegProcess::lineReceived, this, &Run::lineReceived);
    connect(process, &FFmpegProcess::exited, this, &Run::clipExited);
    connect(process, &FFmpegProcess::failed, this, &Run::clipFailedToRun);
}

void JobRunner::Run::lineReceived(const QString &line)
{
    m_tail.append(line);
    if (m_tail.size() > kTailLines) m_tail.removeFirst();

    const auto speed = JobRunner::parseSpeedField(line);
    if (!speed) return;
    m_lastSpeed = *speed;

    const qint64 k = m_plan.at(m_clipPosition).index;
    const qint64 n = m_plan.size();
    JobProgress progress;
    progress.currentClip = k;
    progress.totalClips = n;
    // While clip k runs, only the k - 1 clips before it count. In clip 3 of 4 that is 2 / 4, so 50
    // percent, and the estimate rests on two clips done.
    progress.percent = JobRunner::percentThroughClip(k - 1, n);
    progress.speed = *speed;
    progress.elapsed = elapsed();
    progress.eta = JobRunner::estimateEta(progress.elapsed, k - 1, n);
    m_latest = m_latest.copyWith({.progress = progress});
}

// Hands the process over to deferred deletion and clears the active pointer, so a later cancel()
// no longer reaches a process that has ended.
void JobRunner::Run::releaseProcess()
{
    if (!m_process) return;
    m_process->disconnect(this);
    // The process may be inside its own signal; it goes once that has returned.
    m_process.release()->deleteLater();
    m_owner.m_activeProcess = nullptr;
}

void JobRunner::Run::clipExited(int exitCode)
{
    // Has to come first: startNextClip below assigns a new process to m_process, which would
    // otherwise destroy the old one inside its own signal.
    releaseProcess();
    try {
        // Tested before the exit code, so a clip interrupted by a cancel is deleted and listed
        // neither as written nor as failed. Clips finished earlier are kept.
        if (m_owner.m_cancelled) {
            m_owner.m_storage->deleteFile(m_outputPath);
            finishRun();
            return;
        }
        // A failed clip is recorded with its output lines and its partial file removed; the run
        // then goes on with the next clip.
        if (exitCode != 0) {
            m_failures.append({m_outputPath, JobRunner::describeFailure(exitCode, m_tail)});
            m_owner.m_storage->deleteFile(m_outputPath);
        } else {
            m_written.append(m_outputPath);
        }
    } catch (const std::exception &e) {
        fail(messageOf(e));
        return;
    }

    const qint64 k = m_plan.at(m_clipPosition).index;
    const qint64 n = m_plan.size();
    JobProgress progress;
    progress.currentClip = k;
    progress.totalClips = n;
    progress.percent = JobRunner::percentThroughClip(k, n);
    progress.speed = m_lastSpeed;
    progress.elapsed = elapsed();
    progress.eta = JobRunner::estimateEta(progress.elapsed, k, n);
    m_latest = m_latest.copyWith({.progress = progress, .completedFiles = m_written, .failedFiles = m_failures});
    // Moves on only after the index of the finished clip has been read above.
    ++m_clipPosition;
    // A false result means the run has already ended itself, so no further clip may be started.
    if (!emitUpdate(m_latest)) return;
    startNextClip();
}

// For a process that could not run at all. Unlike a non-zero exit code this ends the whole job
// with an error, unless a cancel was the cause.
void JobRunner::Run::clipFailedToRun(const QString &message)
{
    releaseProcess();
    try {
        m_owner.m_storage->deleteFile(m_outputPath);
    } catch (const std::exception &) {
        // The error below is what the user needs to see.
    }
    // Ending a process that is still starting up can surface as a start failure.
    if (m_owner.m_cancelled) {
        finishRun();
        return;
    }
    fail(message);
}

void JobRunner::Run::finishRun()
{
    m_latest = m_latest.copyWith({.status = m_owner.m_cancelled ? JobStatus::cancelled : JobStatus::completed});
    if (!emitUpdate(m_latest)) return;
    cleanUp();
    emitFinished();
}

// Checks for a listener on both sides of the signal, because the listener may disconnect while
// handling it. A caller that gets false has to return without touching the run's state any
// further.
bool JobRunner::Run::emitUpdate(const ProcessingJob &value)
{
    if (!listening()) {
        stop();
        return false;
    }
    emit m_stream->update(value);
    if (!listening()) {
        stop();
        return false;
    }
    return true;
}

// The temporary files are removed and the run is marked as ended before the listener hears of it.
// The local copy of the stream pointer means nothing of the run is needed after end().
void JobRunner::Run::emitFinished()
{
    cleanUp();
    const QPointer<JobStream> stream = m_stream;
    end();
    if (stream && stream->hasListener()) emit stream->finished();
}

// The stream gets error() in place of finished(). BatchRunner starts its next job on either
// signal, so sending both would advance it twice.
void JobRunner::Run::fail(const QString &message)
{
    cleanUp();
    const QPointer<JobStream> stream = m_stream;
    end();
    if (stream && stream->hasListener()) emit stream->error(message);
}

void JobRunner::Run::stop()
{
    cleanUp();
    end();
}

void JobRunner::Run::end()
{
    if (m_ended) return;
    m_ended = true;
    // Deferred, because the callers are still executing inside methods of this object.
    deleteLater();
}

// Called from several endings and again from the destructor, but does its work once. The two
// deletions have separate try blocks, so a failure with the first file does not leave the second
// behind.
void JobRunner::Run::cleanUp()
{
    if (m_cleanedUp || !m_temporaryPathsKnown) return;
    m_cleanedUp = true;
    try {
        if (m_watermarkTextWritten) m_owner.m_storage->deleteFile(m_watermarkTextPath);
    } catch (const std::exception &) {
        // Nothing more can be done about a file the system refuses to delete.
    }
    try {
        if (m_job.partLabelConfig.enabled) m_owner.m_storage->deleteFile(m_partLabelTextPath);
    } catch (const std::exception &) {
    }
}

JobRunner::JobRunner(FFmpegRunner &runner, StorageAccessor &storage, HardwareAccelDetector &detector, QString fontPath,
                     QObject *parent)
    : QObject(parent), m_runner(&runner), m_storage(&storage), m_detector(&detector), m_fontPath(std::move(fontPath))
{
    setClock({});
}

JobRunner::JobRunner(QObject *parent) : QObject(parent)
{
    setClock({});
}

JobRunner::~JobRunner()
{
    // Runs hold a reference to this runner: they go first, removing their temporary files.
    const auto runs = m_runs;
    // Runs have no QObject parent, so they must be deleted by hand. One that has already gone
    // shows up as a null pointer, and deleting that does nothing.
    for (const QPointer<Run> &run : runs)
        delete run.data();
}

// An empty clock selects the steady clock, which does not jump when the system time is changed.
// Only differences between readings are used, so the starting point of a custom clock does not
// matter.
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

// The job is copied into the callback and the runner is held by a guarded pointer, so both the
// caller's job and this object may go before the stream starts. Callers connect first and then
// call start(), as BatchRunner does.
JobStream *JobRunner::run(const ProcessingJob &job)
{
    const QPointer<JobRunner> self(this);
    return new JobStream([self, job](JobStream *stream) {
        if (self) self->startRun(job, stream);
    });
}

void JobRunner::startRun(const ProcessingJob &job, JobStream *stream)
{
    // Runs delete themselves and leave null entries behind; removing them here keeps the list from
    // growing.
    m_runs.removeAll(QPointer<Run>());
    auto *run = new Run(*this, job, stream);
    m_runs.append(run);
    run->begin();
}

void JobRunner::cancel()
{
    // Set before the process is told to stop, so that an exit caused by this is already recognised
    // as a cancel. Between clips there is no active process and the flag alone ends the run.
    m_cancelled = true;
    if (m_activeProcess) m_activeProcess->cancel();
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
    // Written as a negation so that NaN, the result of 0 / 0, gives 0 as well.
    if (!(percent > 0.0)) return 0.0;
    return percent > 100.0 ? 100.0 : percent;
}

// Assumes the remaining clips take as long on average as those done: 60 s for 2 of 5 clips gives
// 60 / 2 * 3 = 90 s. With none done there is no average, so there is no estimate.
std::optional<microseconds> JobRunner::estimateEta(microseconds elapsed, qint64 done, qint64 total)
{
    if (done == 0) return std::nullopt;
    const double eta = double(elapsed.count()) / double(done) * double(total - done);
    return microseconds(std::llround(eta));
}

// Blank lines are dropped and the rest joined on one line: code 1 with the lines "a", "" and " b "
// gives "ffmpeg exited with code 1: a | b".
QString JobRunner::describeFailure(int exitCode, const QStringList &tail)
{
    QStringList kept;
    for (const QString &line : tail) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) kept.append(trimmed);
    }
    const QString head = QStringLiteral("ffmpeg exited with code ") + QString::number(exitCode);
    if (kept.isEmpty()) return head;
    return head + QStringLiteral(": ") + kept.join(QStringLiteral(" | "));
}
