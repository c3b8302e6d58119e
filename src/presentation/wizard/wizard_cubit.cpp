/*
 * Holds the wizard's state and drives its work: probing the chosen file, checking disk space, then
 * starting jobs and following them. Changes go through publish(), which drops repeats and refuses
 * everything after close(). Asynchronous steps return through whenFinished() on this object's
 * thread. A start travels as one shared StartRun through the probing of further files (batch
 * only), checkSpaceAndLaunch() and launch() to subscribe(), and from then on the stream's signals
 * write job values into the state. One stream is followed at a time.
 */
#include "presentation/wizard/wizard_cubit.h"

#include "core/errors.h"
#include "core/format_utils.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QtDebug>

#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

// Publishing after close() is a programming error; it is refused with this type so that the
// boundaries can tell it from the errors that concern the user.
class ClosedError : public std::logic_error {
public:
    ClosedError() : std::logic_error("WizardCubit: state published after close()") {}
};

const QString kUnreadableMedia = QStringLiteral("Unable to read this media file.");

// whenFinished() fills exactly one of the two, so a handler may rethrow the error whenever the
// value is empty; rethrowing a null pointer would be undefined.
template <typename T> struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
};

// Calls handler with the outcome of the future once it has finished, on the receiver's thread.
// The watcher belongs to the receiver, so nothing is called once the receiver is gone; a
// continuation with the receiver as context would instead assert when the receiver dies first.
template <typename T, typename Handler> void whenFinished(const QFuture<T> &future, QObject *receiver, Handler handler)
{
    auto *watcher = new QFutureWatcher<T>(receiver);
    QObject::connect(watcher, &QFutureWatcherBase::finished, receiver, [watcher, handler]() mutable {
        // Deleted later because this code runs inside the watcher's own signal.
        watcher->deleteLater();
        QFuture<T> finished = watcher->future();
        Outcome<T> outcome;
        // Tested first because a cancelled or failed future may hold no result to take.
        if (finished.resultCount() > 0) {
            outcome.value = finished.result();
        } else {
            // The future has finished: the continuation runs here and now, and only when the
            // future holds an exception.
            finished.then([&outcome](QFuture<T> failed) {
                try {
                    failed.result();
                } catch (...) {
                    outcome.error = std::current_exception();
                }
            });
            // No exception was caught, so the future was cancelled; an error is made up here to
            // keep the rule that a missing value comes with one.
            if (!outcome.error)
                outcome.error = std::make_exception_ptr(std::runtime_error("The operation was cancelled."));
        }
        handler(std::move(outcome));
    });
    // Set after connecting, so that the signal of a future that has already finished is not
    // missed. The watcher delivers it through the event loop, so the handler does not run inside
    // this call.
    watcher->setFuture(future);
}

// An exception pointer can only be examined by rethrowing it. The user-facing type is tried first
// so that its own text is used; the pointer must not be null.
QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const UserFacingException &e) {
        return e.toString();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

bool isClosedError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ClosedError &) {
        return true;
    } catch (...) {
        return false;
    }
}

// Job folders sit next to each other in the chosen folder. On Windows a folder that already
// ends with either separator is not given a second one.
QString joinPath(const QString &folder, const QString &name)
{
#ifdef Q_OS_WIN
    if (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'))) return folder + name;
    return folder + QLatin1Char('\\') + name;
#else
    // "/videos" and "clip" give "/videos/clip"; the root "/" gives "/clip" and not "//clip".
    if (folder.endsWith(QLatin1Char('/'))) return folder + name;
    return folder + QLatin1Char('/') + name;
#endif
}

} // namespace

// What one start carries from step to step, copied when it begins, so a later selection does not
// change its files or folder. The callbacks share it, and it lives until the last of them is done.
// The split, watermark, frame and label settings are not in it: buildJob() reads them from the
// state at launch.
struct WizardCubit::StartRun {
    QPromise<bool> promise;
    QString outputFolder;
    QList<MediaFile> media;
    QStringList pendingPaths;
    bool batch = false;
};

WizardCubit::WizardCubit(FFprobeService &probe, JobRunner &jobRunner, BatchRunner &batchRunner,
                         StorageAccessor &storage, QObject *parent)
    : QObject(parent), m_probe(probe), m_jobRunner(jobRunner), m_batchRunner(batchRunner), m_storage(storage),
      m_clock([] { return QDateTime::currentDateTime(); })
{}

WizardCubit::~WizardCubit()
{
    endSubscription();
}

// The clock feeds both the date in folder names and the job ids.
void WizardCubit::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void WizardCubit::publish(const WizardState &next)
{
    // Comes before the comparison below, so after close() even an unchanged state is refused.
    if (m_closed) {
        qWarning("WizardCubit: a state was published after close(); it is dropped");
        throw ClosedError();
    }
    // m_published lets the very first state out even when it equals the default one.
    if (m_published && next == m_state) return;
    // Stored before the signal, so that a listener which reads the state sees the new one.
    m_state = next;
    m_published = true;
    emit stateChanged(m_state);
}

// For setters and for slots of the stream, where nobody up the call chain would handle the
// refusal. Other exceptions still pass through.
void WizardCubit::publishOrWarn(const WizardState &next)
{
    try {
        publish(next);
    } catch (const ClosedError &) {
        // Already logged by publish().
    }
}

// The new path is published at once, and the media data follows when the probe ends. The future
// finishes after the result has been dealt with; an unreadable file is no failure of the future
// but ends as mediaAnalysisError in the state.
QFuture<void> WizardCubit::selectFile(const QString &path, qint64 sizeBytes, const QStringList &additionalPaths)
{
    // Shared because a QPromise can only be moved, while whenFinished() copies its handler.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> result = promise->future();
    try {
        // Has to come before the probe's result, since handleProbeResult() compares its path with
        // the selected one. Clearing the old media keeps it from standing next to the new path.
        publish(m_state.copyWith({.selectedFilePath = path,
                                  .selectedFileSizeBytes = sizeBytes,
                                  .additionalFilePaths = additionalPaths,
                                  .clearMediaFile = true,
                                  .clearMediaAnalysisError = true}));
        whenFinished(m_probe.analyze(path), this, [this, promise, path](Outcome<MediaFile> outcome) {
            try {
                handleProbeResult(path, outcome.value, outcome.error);
            } catch (...) {
                const std::exception_ptr error = std::current_exception();
                // A refusal after close() does not concern the user, so it is not reported, but
                // the future still carries it.
                if (!isClosedError(error)) reportError(describe(error));
                promise->setException(error);
            }
            promise->finish();
        });
    } catch (...) {
        // Reached when publish() refuses or analyze() throws before it gives a future; the caller
        // sees the same kind of failed future as for a late error.
        const std::exception_ptr error = std::current_exception();
        if (!isClosedError(error)) reportError(describe(error));
        promise->setException(error);
        promise->finish();
    }
    return result;
}

void WizardCubit::handleProbeResult(const QString &path, const std::optional<MediaFile> &media,
                                    std::exception_ptr error)
{
    if (media) {
        // A newer selection (or a reset) happened while this probe ran.
        if (m_state.selectedFilePath != path) return;
        publish(m_state.copyWith({.mediaFile = *media}));
        return;
    }
    try {
        // Only the probe's own exception is handled here. Any other leaves this method and is
        // reported by the handler in selectFile().
        std::rethrow_exception(error);
    } catch (const FFprobeException &e) {
        // A failure for an earlier selection must not mark the present file as unreadable.
        if (m_state.selectedFilePath != path) return;
        // The path and the details go to the diagnostic line, while the state gets only the
        // general sentence.
        writeDiagnostic(QStringLiteral("FFprobe analysis failed for ") + path + QStringLiteral(": ") + e.toString());
        publish(m_state.copyWith({.mediaAnalysisError = kUnreadableMedia}));
    }
}

// Keeps the value that belongs to the chosen method, or starts with 20 seconds or 10 parts, and
// drops the other one. After 4 parts, a change to byDuration forgets the 4, and changing back
// gives 10.
void WizardCubit::setSplitMethod(SplitMethod method)
{
    const SplitConfig &current = m_state.splitConfig;
    SplitConfig next;
    next.method = method;
    next.segmentDuration =
        method == SplitMethod::byDuration
            ? std::optional<std::chrono::microseconds>(current.segmentDuration.value_or(std::chrono::seconds(20)))
            : std::nullopt;
    next.partCount =
        method == SplitMethod::byParts ? std::optional<qint64>(current.partCount.value_or(10)) : std::nullopt;
    next.namingMode = NamingMode::sequential;
    publishOrWarn(m_state.copyWith({.splitConfig = next}));
}

void WizardCubit::setSplitParts(qint64 count)
{
    publishOrWarn(m_state.copyWith({.splitConfig = SplitConfig::byParts(count)}));
}

void WizardCubit::setSplitDuration(std::chrono::microseconds length)
{
    publishOrWarn(m_state.copyWith({.splitConfig = SplitConfig::byDuration(length)}));
}

void WizardCubit::setWatermarkConfig(const WatermarkConfig &config)
{
    publishOrWarn(m_state.copyWith({.watermarkConfig = config}));
}

void WizardCubit::setPartLabelConfig(const PartLabelConfig &config)
{
    publishOrWarn(m_state.copyWith({.partLabelConfig = config}));
}

void WizardCubit::setFrameConfig(const FrameConfig &config)
{
    publishOrWarn(m_state.copyWith({.frameConfig = config}));
}

void WizardCubit::setOutputFolder(const QString &folder)
{
    publishOrWarn(m_state.copyWith({.outputFolder = folder}));
}

QFuture<bool> WizardCubit::startProcessing()
{
    // Without a probed file or a folder nothing starts; the answer is false, with no error and no
    // new state.
    if (!m_state.mediaFile || !m_state.outputFolder) return QtFuture::makeReadyFuture(false);

    auto run = std::make_shared<StartRun>();
    run->promise.start();
    run->outputFolder = *m_state.outputFolder;
    // The first file was already probed when it was selected, so only the additional paths are
    // still pending.
    run->media = {*m_state.mediaFile};
    run->pendingPaths = m_state.additionalFilePaths;
    run->batch = m_state.isBatchMode();
    QFuture<bool> result = run->promise.future();
    if (run->batch)
        probeNextBatchFile(run);
    else
        checkSpaceAndLaunch(run);
    return result;
}

// The further files of a batch are probed one at a time, in the order they were accepted.
void WizardCubit::probeNextBatchFile(const StartRunPtr &run)
{
    // Ends the chain. The method is called again from each probe's handler, which the event loop
    // runs, so a long list does not deepen the stack.
    if (run->pendingPaths.isEmpty()) {
        checkSpaceAndLaunch(run);
        return;
    }
    const QString path = run->pendingPaths.takeFirst();
    QFuture<MediaFile> probe;
    // The probe can also fail before there is a future to watch; the start then ends in the same
    // way as for a late error.
    try {
        probe = m_probe.analyze(path);
    } catch (...) {
        failStart(run, std::current_exception());
        return;
    }
    whenFinished(probe, this, [this, run, path](Outcome<MediaFile> outcome) {
        if (outcome.value) {
            run->media.append(*outcome.value);
        } else {
            try {
                std::rethrow_exception(outcome.error);
            } catch (const FFprobeException &e) {
                // An unreadable file is left out and the batch goes on with the others; any other
                // error ends the whole start.
                writeDiagnostic(QStringLiteral("Skipping unreadable batch file ") + path + QStringLiteral(": ") +
                                e.toString());
            } catch (...) {
                failStart(run, std::current_exception());
                return;
            }
        }
        probeNextBatchFile(run);
    });
}

void WizardCubit::checkSpaceAndLaunch(const StartRunPtr &run)
{
    whenFinished(hasEnoughDiskSpace(run->media, run->outputFolder), this, [this, run](Outcome<bool> outcome) {
        if (!outcome.value) {
            failStart(run, outcome.error);
            return;
        }
        // False means too little space: hasEnoughDiskSpace() has already published the warning, so
        // the start just answers false.
        if (*outcome.value) {
            try {
                launch(run);
            } catch (...) {
                failStart(run, std::current_exception());
                return;
            }
        }
        // Added only after launch() has returned, so a true answer means that the stream was
        // started.
        run->promise.addResult(*outcome.value);
        run->promise.finish();
    });
}

void WizardCubit::failStart(const StartRunPtr &run, std::exception_ptr error)
{
    if (!isClosedError(error)) reportError(describe(error));
    run->promise.setException(error);
    // An exception alone does not finish the promise; without this line its future would stay
    // unfinished.
    run->promise.finish();
}

// Asks for a tenth more than the sources' total size: 15 bytes give 16.5, rounded to 17. Exactly
// the required amount is enough. When it is not, the warning goes into the state and the answer is
// false.
QFuture<bool> WizardCubit::hasEnoughDiskSpace(const QList<MediaFile> &media, const QString &folder)
{
    qint64 total = 0;
    for (const MediaFile &file : media)
        total += file.sizeBytes;
    // llround rounds halves away from zero.
    const qint64 required = std::llround(static_cast<double>(total) * 1.1);

    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> result = promise->future();
    QFuture<qint64> query;
    try {
        query = m_storage.availableDiskSpaceBytes(folder);
    } catch (...) {
        // Put into the future and not thrown, so that the caller has one place to handle errors.
        promise->setException(std::current_exception());
        promise->finish();
        return result;
    }
    whenFinished(query, this, [this, promise, required](Outcome<qint64> outcome) {
        try {
            // Rethrown to reach the common catch below, which also takes a refusal by publish().
            if (!outcome.value) std::rethrow_exception(outcome.error);
            const qint64 available = *outcome.value;
            if (available >= required) {
                promise->addResult(true);
            } else {
                publish(m_state.copyWith(
                    {.diskSpaceWarning = QStringLiteral("This job may need about ") + FormatUtils::bytes(required) +
                                         QStringLiteral(", but only ") + FormatUtils::bytes(available) +
                                         QStringLiteral(" is available in the selected folder.")}));
                promise->addResult(false);
            }
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return result;
}

void WizardCubit::launch(const StartRunPtr &run)
{
    // Folders handed out in this start, which need not exist on disk yet; without the set, two
    // files of the same name could get the same folder.
    QSet<QString> taken;
    if (!run->batch) {
        const MediaFile &media = run->media.first();
        const QString id = QString::number(nextJobMicros());
        const QString folder = resolveJobFolder(run->outputFolder, media, taken);
        const ProcessingJob job = buildJob(id, media, folder);
        // Published before the runner is followed, so that the job is in the state before its
        // first value arrives.
        publish(m_state.copyWith({.currentJob = job, .clearDiskSpaceWarning = true}));
        subscribe(m_jobRunner.run(job), false);
        return;
    }

    QList<ProcessingJob> jobs;
    for (qsizetype i = 0; i < run->media.size(); ++i) {
        const MediaFile &media = run->media.at(i);
        // The index follows the time, so ids in a batch also show the job's place in the list.
        const QString id = QString::number(nextJobMicros()) + QLatin1Char('-') + QString::number(i);
        const QString folder = resolveJobFolder(run->outputFolder, media, taken);
        jobs.append(buildJob(id, media, folder));
    }
    // The list has to be in the state before the stream starts, because applyBatchValue() only
    // replaces entries it finds by id.
    publish(m_state.copyWith({.batchJobs = jobs, .clearDiskSpaceWarning = true}));
    subscribe(m_batchRunner.runAll(jobs), true);
}

// Tries the plain name first, then the same name with " (2)", " (3)" and so on until one is
// neither taken nor on disk. Two files of the same name in a new folder get the plain name and the
// one with " (2)".
QString WizardCubit::resolveJobFolder(const QString &outputFolder, const MediaFile &media, QSet<QString> &taken)
{
    const QString base = joinPath(outputFolder, FormatUtils::stripExtension(media.fileName) + QLatin1Char('_') +
                                                    FormatUtils::isoDate(m_clock()));
    QString candidate = base;
    // The names given out in this start are asked first; the disk only for the others.
    for (qint64 n = 2; taken.contains(candidate) || m_storage.pathExists(candidate); ++n)
        candidate = base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
    taken.insert(candidate);
    return candidate;
}

qint64 WizardCubit::nextJobMicros()
{
    const qint64 micros = m_clock().toMSecsSinceEpoch() * 1000;
    // Strictly rising even when the clock stands still or is set back: two calls within
    // millisecond 5 give 5000 and then 5001.
    m_lastJobMicros = std::max(micros, m_lastJobMicros + 1);
    return m_lastJobMicros;
}

// Settings come from the state as it is now, and the jobs of one batch are built in one go, so
// they share them.
ProcessingJob WizardCubit::buildJob(const QString &id, const MediaFile &media, const QString &folder) const
{
    ProcessingJob job;
    job.id = id;
    job.mediaFile = media;
    job.outputFolder = folder;
    job.splitConfig = m_state.splitConfig;
    job.watermarkConfig = m_state.watermarkConfig;
    job.frameConfig = m_state.frameConfig;
    job.partLabelConfig = m_state.partLabelConfig;
    job.status = JobStatus::queued;
    return job;
}

void WizardCubit::subscribe(JobStream *stream, bool batch)
{
    // The former stream is let go first, so that its late values cannot land in the new job's
    // state.
    endSubscription();
    if (!stream) throw std::logic_error("WizardCubit: the runner gave no stream");
    // As a child the stream is destroyed together with this object at the latest.
    stream->setParent(this);
    m_subscription = stream;
    // An error leaves its job at the last published value; a batch goes on with its next job.
    connect(stream, &JobStream::error, this, &WizardCubit::reportError);
    connect(stream, &JobStream::jobError, this,
            [this](const QString &, const QString &message) { reportError(message); });
    if (batch) {
        connect(stream, &JobStream::update, this, &WizardCubit::applyBatchValue);
        connect(stream, &JobStream::finished, this, &WizardCubit::endBatch);
        // A batch stream that breaks off runs no further job: its queued jobs must not wait forever.
        connect(stream, &JobStream::error, this, &WizardCubit::endBatch);
    } else {
        connect(stream, &JobStream::update, this, &WizardCubit::applyJobValue);
    }
    // Started after all connections are made, so that values sent out at once are not lost.
    stream->start();
}

void WizardCubit::endSubscription()
{
    // Makes a second call harmless, as from reset() and then the destructor.
    if (!m_subscription) return;
    JobStream *old = m_subscription;
    m_subscription = nullptr;
    // Disconnecting is the cancellation: the producer sees no listener and stops at its next
    // value. The object itself goes later, as its producer may be emitting right now.
    QObject::disconnect(old, nullptr, this, nullptr);
    old->deleteLater();
}

void WizardCubit::applyJobValue(const ProcessingJob &job)
{
    publishOrWarn(m_state.copyWith({.currentJob = job}));
}

void WizardCubit::applyBatchValue(const ProcessingJob &job)
{
    // Changed in a copy, because publish() compares the new state with the stored one. A value
    // with an unknown id changes nothing and is dropped there.
    QList<ProcessingJob> jobs = m_state.batchJobs;
    for (ProcessingJob &entry : jobs) {
        if (entry.id == job.id) entry = job;
    }
    publishOrWarn(m_state.copyWith({.batchJobs = jobs}));
}

// May run twice, after an error and again when the stream finishes; the second time no job is
// queued, and publish() drops the equal state.
void WizardCubit::endBatch()
{
    // Jobs the batch never started were left queued; they end as cancelled.
    QList<ProcessingJob> jobs = m_state.batchJobs;
    for (ProcessingJob &entry : jobs) {
        // Only queued jobs are touched; those with any other status keep it.
        if (entry.status == JobStatus::queued) entry = entry.copyWith({.status = JobStatus::cancelled});
    }
    publishOrWarn(m_state.copyWith({.batchJobs = jobs}));
}

// Publishes nothing itself; the job list changes only through what the stream reports.
void WizardCubit::cancelProcessing()
{
    m_batchRunner.cancel();
}

void WizardCubit::reset()
{
    // Ended before the state is emptied, so that no value of the old job fills it again. A
    // selection's probe still running is ignored later, because its path is no longer the selected
    // one.
    endSubscription();
    publishOrWarn(WizardState{});
}

void WizardCubit::close()
{
    endSubscription();
    // From here on publish() throws; asynchronous steps that finish later carry that refusal in
    // their futures without reporting it to the user.
    m_closed = true;
}

// Logs and signals the message but leaves the state alone, so it also works after close().
void WizardCubit::reportError(const QString &message)
{
    qWarning().noquote() << "WizardCubit:" << message;
    emit errorOccurred(message);
}

// Uses a signal of its own, so that details for the log do not appear as errors to the listeners
// of errorOccurred.
void WizardCubit::writeDiagnostic(const QString &line)
{
    qWarning().noquote() << line;
    emit diagnostic(line);
}
