#include "cli/cli_runner.h"

#include "core/await_future.h"
#include "core/error_text.h"
#include "core/errors.h"
#include "core/paths.h"
#include "core/platform/font_locator.h"
#include "core/supported_media.h"
#include "data/package/zip_planner.h"
#include "data/plan/frame_filter_builder.h"
#include "data/plan/job_planner.h"
#include "wizard/wizard_cubit.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace {

// Queued and running jobs are not final, so a batch goes on until its last job has left both
// states.
bool isFinal(JobStatus status)
{
    return status == JobStatus::completed || status == JobStatus::failed || status == JobStatus::cancelled;
}

QString absolutePath(const QString &path)
{
    // Works on the text of the path and so also for files that don't exist: from /home/u,
    // "out/../a.mp4" becomes /home/u/a.mp4.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Whether the options alone make a stream copy, which cuts on the source's key frames: known
// before the probe has answered, so that both reads can run at once.
bool optionsCopyTheStreams(const CliOptions &options)
{
    // Decides just whether start reads the key frames early. The plan itself is judged by
    // JobPlanner.
    return !options.exactCuts && !options.watermarkConfig.enabled && !options.partLabelConfig.enabled &&
           !FrameFilterBuilder::targetFrameSize(options.frameConfig);
}

} // namespace

// A dry run goes through the controller like a real one, so job folders and settings are
// exactly those a real run would get; these stand-ins take the jobs instead of running them.
class CliRunner::DryRunStream : public JobStream {
protected:
    void begin() override
    {
        // Ends the stream from the event loop, so begin returns before the end is reported. With
        // the stream as context, the call is dropped if the stream is deleted first.
        QTimer::singleShot(0, this, [this] { end(); });
    }
    // There is no work to stop; the stream ends by itself on the next pass of the event loop.
    void stopRequested() override {}
};

class CliRunner::DryRunJobRunner : public JobRunning {
public:
    JobStream *run(const ProcessingJob &job) override
    {
        // Keeps a copy for printDryRun, which reads the list once the controller reports that
        // processing has started.
        jobs.append(job);
        return new DryRunStream();
    }
    void cancel() override {}

    QList<ProcessingJob> jobs;
};

class CliRunner::DryRunBatchRunner : public BatchRunning {
public:
    JobStream *runAll(const QList<ProcessingJob> &all) override
    {
        // Replaces the list, since a batch arrives in one call, while the single runner above
        // appends.
        jobs = all;
        return new DryRunStream();
    }
    void cancel() override {}

    QList<ProcessingJob> jobs;
};

// Reads like the real file system but writes nothing. The chosen folder may not exist yet, so
// free space is asked of its nearest existing parent.
class CliRunner::DryRunStorage : public StorageAccessor {
public:
    // Holds a reference, so the real storage must outlive this object.
    explicit DryRunStorage(StorageAccessor &real) : m_real(real) {}

    // Reports the folder as if it had been made, so the controller carries on with the path a real
    // run would use.
    QString ensureOutputDirectory(const QString &path) override { return path; }
    void writeTextFile(const QString &, const QString &) override {}
    void deleteFile(const QString &) override {}
    void renameFile(const QString &, const QString &) override {}
    bool pathExists(const QString &path) override { return m_real.pathExists(path); }
    QFuture<qint64> availableDiskSpaceBytes(const QString &path) override
    {
        QFileInfo existing(path);
        // With only /data present, /data/new/a goes to /data/new and then to /data. The last
        // condition stops the climb at a path that is its own parent.
        while (!existing.exists() && !existing.isRoot() && existing.absolutePath() != existing.absoluteFilePath())
            existing = QFileInfo(existing.absolutePath());
        return m_real.availableDiskSpaceBytes(existing.absoluteFilePath());
    }
    QString temporaryDirectory() override { return m_real.temporaryDirectory(); }
    void removeEmptyFolder(const QString &) override {}
    // Cancelling is passed on because the reads are done by the real storage.
    void cancel() override { m_real.cancel(); }

private:
    StorageAccessor &m_real;
};

CliRunner::CliRunner(CliOptions options, Services services, CliProgressPrinter &printer, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_services(std::move(services)), m_printer(printer)
{
    if (m_options.dryRun) {
        m_dryJobRunner = std::make_unique<DryRunJobRunner>();
        m_dryBatchRunner = std::make_unique<DryRunBatchRunner>();
        m_dryStorage = std::make_unique<DryRunStorage>(m_services.storage);
        m_cubit = std::make_unique<WizardCubit>(m_services.probe, *m_dryJobRunner, *m_dryBatchRunner, *m_dryStorage);
    } else {
        m_cubit = std::make_unique<WizardCubit>(m_services.probe, m_services.jobRunner, m_services.batchRunner,
                                                m_services.storage);
    }
    // State changes may arrive from here on, but onStateChanged ignores them until m_started is
    // set.
    connect(m_cubit.get(), &WizardCubit::stateChanged, this, &CliRunner::onStateChanged);
    connect(m_cubit.get(), &WizardCubit::errorOccurred, this, &CliRunner::onControllerError);
}

CliRunner::~CliRunner()
{
    // The controller goes first: it still holds streams of the stand-in runners.
    m_cubit.reset();
}

void CliRunner::start()
{
    // On false, checkInputs has already reported the reason and the exit code.
    if (!checkInputs()) return;
    // Settings go in before the file is selected, and after checkInputs has made their paths
    // absolute.
    configureController();

    // The key frames are read beside the probe; the copy then finds them known.
    if (m_services.keyframes && optionsCopyTheStreams(m_options)) m_services.keyframes->keyframeTimes(m_inputs.first());
    QFileInfo first(m_inputs.first());
    // The first usable file is selected; the others go along as the rest of the batch, together
    // with those that can't be opened and their reasons.
    awaitFuture(m_cubit->selectFile(m_inputs.first(), first.size(), m_inputs.mid(1), m_unopenable), this,
                [this](FutureOutcome<void> outcome) {
                    if (outcome.error) {
                        // An interrupt cancels the probe, so an error that arrives after one
                        // counts as the cancel and not as a failure.
                        if (m_interrupted) {
                            end(cancelled);
                            return;
                        }
                        m_printer.error(ErrorText::forUser(outcome.error));
                        end(jobFailed);
                        return;
                    }
                    afterProbe();
                });
}

// Fills m_inputs and m_unopenable and makes the paths in m_options absolute. A false result means
// end has been called. The output folder is created last, so a run refused by an earlier check
// leaves no folder behind.
bool CliRunner::checkInputs()
{
    // Files of an unsupported kind are reported, but they stop the run only if no accepted file
    // remains.
    const SupportedMedia::Intake intake = SupportedMedia::sort(m_options.files);
    if (const std::optional<QString> message = SupportedMedia::rejectionMessage(intake.rejectedNames))
        m_printer.error(*message);
    if (intake.accepted.isEmpty()) {
        end(badInput);
        return false;
    }
    // A file that cannot be opened is left out like one the probe cannot read; the others run.
    for (const QString &path : intake.accepted) {
        // A folder exists but isn't a file, so it gets "not a readable file"; a mistyped name gets
        // "no such file".
        const QFileInfo info(path);
        if (info.isFile() && info.isReadable())
            m_inputs.append(absolutePath(path));
        else
            m_unopenable.append({absolutePath(path), info.exists() ? tr("not a readable file") : tr("no such file")});
    }
    if (m_inputs.isEmpty()) {
        for (const SkippedFile &file : std::as_const(m_unopenable))
            m_printer.error(tr("cannot read %1: %2").arg(file.path, file.reason));
        // The closing sentence is for two or more files; for one, the line above has said it all.
        const int count = int(m_unopenable.size());
        if (count > 1) m_printer.error(tr("none of the %n files can be read; nothing was done", nullptr, count));
        end(badInput);
        return false;
    }

    // A reference, so the copy made below with the absolute image path lands in m_options, where
    // configureController reads it.
    WatermarkConfig &watermark = m_options.watermarkConfig;
    if (watermark.enabled && watermark.type == WatermarkType::image) {
        const QFileInfo image(watermark.imagePath.value_or(QString()));
        if (!image.isFile() || !image.isReadable()) {
            m_printer.error(tr("cannot read the watermark image %1").arg(watermark.imagePath.value_or(QString())));
            end(badInput);
            return false;
        }
        watermark = watermark.copyWith({.imagePath = absolutePath(image.filePath())});
    }
    const bool drawsText =
        (watermark.enabled && watermark.type == WatermarkType::text) || m_options.partLabelConfig.enabled;
    // A missing font stops the run only if a text watermark or part label will be drawn.
    if (drawsText) {
        if (const std::optional<QString> missing = FontLocator::missingFontMessage(m_services.fontPath)) {
            m_printer.error(*missing);
            end(badInput);
            return false;
        }
    }

    // At the original size the frame covers the whole picture, which leaves no room to move it
    // towards a face.
    if (m_options.frameConfig.followFaces && m_options.frameConfig.mode == FrameSizeMode::original) {
        m_printer.error(tr("--follow faces needs a frame to move: --frame reel or WIDTHxHEIGHT, or a preset with one"));
        end(badInput);
        return false;
    }
    // Other caption sources have no file path to resolve.
    if (m_options.captionConfig.source == CaptionSource::file)
        m_options.captionConfig =
            m_options.captionConfig.copyWith({.filePath = absolutePath(m_options.captionConfig.filePath)});
    m_options.outputFolder = absolutePath(m_options.outputFolder);
    // A folder that doesn't exist yet is fine here; what is refused is a path already taken by
    // something other than a folder.
    const QFileInfo out(m_options.outputFolder);
    if (out.exists() && !out.isDir()) {
        m_printer.error(tr("--out names a file, not a folder: %1").arg(m_options.outputFolder));
        end(badInput);
        return false;
    }
    // mkpath also creates missing parents and succeeds if the folder is already there. In a dry
    // run the first condition is false, so mkpath isn't called and nothing is created.
    if (!m_options.dryRun && !QDir().mkpath(m_options.outputFolder)) {
        m_printer.error(tr("cannot create the output folder %1").arg(m_options.outputFolder));
        end(badInput);
        return false;
    }
    return true;
}

void CliRunner::configureController()
{
    const SplitConfig &split = m_options.splitConfig;
    // One of the two split methods is set, with 10 parts or 20 seconds where the option has no
    // value.
    if (split.method == SplitMethod::byParts)
        m_cubit->setSplitParts(split.partCount.value_or(10));
    else
        m_cubit->setSplitDuration(split.segmentDuration.value_or(std::chrono::seconds(20)));
    m_cubit->setMaxClipLength(split.maxClipLength);
    m_cubit->setMaxClipBytes(split.maxClipBytes);
    m_cubit->setClipFormat(split.clipFormat);
    m_cubit->setExactCuts(m_options.exactCuts);
    m_cubit->setClipNames(m_options.nameTemplate, m_options.padNumbers);
    m_cubit->setNaturalBreaks(m_options.snapTo, m_options.snapWindow);
    m_cubit->setFrameConfig(m_options.frameConfig);
    m_cubit->setWatermarkConfig(m_options.watermarkConfig);
    m_cubit->setPartLabelConfig(m_options.partLabelConfig);
    m_cubit->setCaptionConfig(m_options.captionConfig);
    m_cubit->setOutputFolder(m_options.outputFolder);
}

void CliRunner::afterProbe()
{
    const WizardState &state = m_cubit->state();
    // The analysis can fail although the awaited call succeeded; the reason is then in the state.
    // This check also guarantees the media file that checkCaptionsThenStart dereferences.
    if (state.mediaAnalysisError || !state.mediaFile) {
        m_printer.error(tr("%1: %2").arg(m_inputs.first(),
                                         state.mediaAnalysisError.value_or(tr("Unable to read this media file."))));
        end(badInput);
        return;
    }
    // Covers an interrupt that came too late to make the probe fail.
    if (m_interrupted) {
        end(cancelled);
        return;
    }
    // Following needs a picture larger than the frame: filled, unless a zoom was asked for.
    if (m_options.frameConfig.followFaces && !m_options.zoomGiven) m_cubit->setFollowFaces(true);
    checkCaptionsThenStart();
}

void CliRunner::checkCaptionsThenStart()
{
    const WizardState &state = m_cubit->state();
    // Goes straight to the start if no captions are wanted, no caption service is present, or the
    // file has no picture to burn them into.
    if (!state.captionConfig.enabled() || !m_services.captions || !state.mediaFile->hasVideo()) {
        startProcessing();
        return;
    }
    // Reading the captions before the start makes an unusable caption source end the run as bad
    // input, before any job has begun.
    awaitFuture(m_services.captions->captions(*state.mediaFile, state.captionConfig), this,
                [this](FutureOutcome<Captions> outcome) {
                    // Asked before the result, because an interrupt cancels the caption read and
                    // would otherwise be reported as a caption error.
                    if (m_interrupted) {
                        end(cancelled);
                        return;
                    }
                    if (!outcome.value) {
                        m_printer.error(tr("--captions: %1").arg(ErrorText::forUser(outcome.error)));
                        end(badInput);
                        return;
                    }
                    startProcessing();
                });
}

void CliRunner::startProcessing()
{
    // Two kinds of failure arrive here: an error ends the run at once, while a plain false goes to
    // afterStart, which finds the reason in the state.
    awaitFuture(m_cubit->startProcessing(), this, [this](FutureOutcome<bool> outcome) {
        if (outcome.error) {
            m_printer.error(ErrorText::forUser(outcome.error));
            end(jobFailed);
            return;
        }
        afterStart(*outcome.value);
    });
}

void CliRunner::afterStart(bool started)
{
    // An interrupt during the start also gives false, so it is sorted out before the other
    // reasons.
    if (!started && m_interrupted) {
        end(cancelled);
        return;
    }
    if (!started) {
        const WizardState &state = m_cubit->state();
        // A lack of disk space has its own exit code, so a calling script can tell it from other
        // failures.
        if (state.diskSpaceWarning) {
            m_printer.error(*state.diskSpaceWarning);
            end(noSpace);
        } else {
            m_printer.error(tr("processing could not start"));
            end(jobFailed);
        }
        return;
    }
    // Must be set before onStateChanged is called below, which returns at once without it.
    m_started = true;
    if (m_options.dryRun) {
        printDryRun();
        return;
    }
    // The interrupt may have come before there was a run to cancel, so the cancel is repeated now
    // that one exists.
    if (m_interrupted) m_cubit->cancelProcessing();
    // Changes signalled during the start were ignored. This call catches up on them; without it, a
    // job that had already ended might go unnoticed and the run would not finish.
    onStateChanged();
}

void CliRunner::printDryRun()
{
    m_dryJobs = m_cubit->state().isBatchMode() ? m_dryBatchRunner->jobs : m_dryJobRunner->jobs;
    m_dryRunIncomplete = false;
    printDryRunJob(0);
}

// Acts as a loop over the jobs: the paths through one job end by calling this with n + 1, often
// from a handler, so the lines of two jobs don't mix. With three jobs, n runs through 0, 1 and 2,
// and n = 3 ends the run.
void CliRunner::printDryRunJob(qsizetype n)
{
    if (n >= m_dryJobs.size()) {
        const QList<SkippedFile> &skipped = m_cubit->state().skippedFiles;
        for (const SkippedFile &file : skipped)
            m_printer.error(tr("skipped %1: %2").arg(file.path, file.reason));
        // A skipped file or a job that couldn't be fully planned gives jobFailed, even if the
        // other plans were printed.
        end(skipped.isEmpty() && !m_dryRunIncomplete ? success : jobFailed);
        return;
    }
    const ProcessingJob &job = m_dryJobs.at(n);
    // Without a wish for natural breaks, neither captions nor breaks need to be read and the cuts
    // stay as planned.
    if (!job.splitConfig.snapTo.any()) {
        printDryRunPlan(n, std::nullopt);
        return;
    }
    // As in the job, the captions' gaps are where cuts seeking pauses may go too.
    if (!job.captionConfig.enabled() || !m_services.captions) {
        readDryRunBreaks(n, {});
        return;
    }
    // The lambda captures its own copy of the job, although job is a reference here, so the
    // handler doesn't depend on the list.
    awaitFuture(m_services.captions->captions(job.mediaFile, job.captionConfig), this,
                [this, n, job](FutureOutcome<Captions> outcome) {
                    if (!outcome.value) {
                        // The job would fail before writing: said, and the next file planned.
                        m_printer.error(Paths::fileName(job.mediaFile.path) + QStringLiteral(": ") +
                                        tr("the captions cannot be burned in: %1").arg(ErrorText::forUser(outcome.error)));
                        m_dryRunIncomplete = true;
                        printDryRunJob(n + 1);
                        return;
                    }
                    readDryRunBreaks(n, outcome.value->cues);
                });
}

void CliRunner::readDryRunBreaks(qsizetype n, const QList<CaptionCue> &cues)
{
    const ProcessingJob &job = m_dryJobs.at(n);
    // Without cues the breaks pass through unchanged and may be absent. With cues, their gaps are
    // added to the breaks found, or to an empty set, so the result then has a value.
    const auto withCaptions = [cues, duration = job.mediaFile.duration](std::optional<NaturalBreaks> breaks) {
        if (cues.isEmpty()) return breaks;
        return std::optional<NaturalBreaks>(CutPlanner::withCaptionGaps(breaks.value_or(NaturalBreaks{}), cues, duration));
    };
    if (!m_services.breaks) {
        printDryRunPlan(n, withCaptions(std::nullopt));
        return;
    }
    awaitFuture(m_services.breaks->naturalBreaks(job.mediaFile, job.splitConfig.snapTo), this,
                [this, n, job, withCaptions, captioned = !cues.isEmpty()](FutureOutcome<NaturalBreaks> outcome) {
                    // A failed search is reported only if the captions offer no gaps in its place.
                    // It doesn't mark the dry run incomplete, since the plan can still be printed
                    // with its original cuts.
                    if (!outcome.value && !captioned) {
                        m_printer.error(Paths::fileName(job.mediaFile.path) + QStringLiteral(": ") +
                                        tr("no natural breaks could be found (%1); the cuts are where planned")
                                            .arg(ErrorText::forUser(outcome.error)));
                    }
                    printDryRunPlan(n, withCaptions(outcome.value));
                });
}

// Returns the clips with moved cuts and prints one line per entry in the cut list. Jobs and cuts
// count from 0 in the code and from 1 in the output. An empty key frame list is passed for plans
// that may cut anywhere.
QList<ClipSpec> CliRunner::printSnaps(qsizetype n, const ProcessingJob &job, const QList<ClipSpec> &requested,
                                      const NaturalBreaks &breaks, const QList<std::chrono::microseconds> &keyframes)
{
    QList<CutPlanner::SnappedCut> cuts;
    const QList<ClipSpec> clips = JobPlanner::snapToBreaks(job, requested, breaks, keyframes, &cuts);
    for (qsizetype i = 0; i < cuts.size(); ++i)
        m_printer.plannedSnap(n + 1, i + 1, cuts.at(i));
    return clips;
}

// Plans one job and prints it in one of three forms: re-encoding runs for many clips, one command
// per clip, or stream copy runs. Whichever form is taken, it must go on to printDryRunJob(n + 1)
// once: without that call the dry run would stop, and a second call would print the next job
// twice.
void CliRunner::printDryRunPlan(qsizetype n, const std::optional<NaturalBreaks> &breaks)
{
    const ProcessingJob &job = m_dryJobs.at(n);
    const QString tempDir = m_services.storage.temporaryDirectory();
    JobPlanner::ClipRecipe recipe = JobPlanner::planPieces(job, m_services.fontPath, tempDir);
    // The clips are first fitted to the size limit, then checked; a problem that remains is
    // reported and empties the plan, so no clips are printed for this job.
    recipe.clips = JobPlanner::encodeClipsWithinSize(job, recipe, recipe.clips);
    if (const auto problem = JobPlanner::encodeSizeProblem(job, recipe, recipe.clips)) {
        m_printer.error(Paths::fileName(job.mediaFile.path) + QStringLiteral(": ") + *problem);
        recipe.clips.clear();
    }
    // Once set by one job, the flag stays set for the rest, and the exit code shows it at the end.
    m_dryRunIncomplete = m_dryRunIncomplete || recipe.clips.isEmpty();
    // A copy cut on key frames moves its cuts among those; any other plan moves them freely.
    const bool cutsOnKeyframes = !recipe.clips.isEmpty() && m_services.keyframes &&
                                 JobPlanner::copiesInOnePass(job, recipe) && job.mediaFile.hasVideo();
    // Comes before the lambda below, which copies the recipe as it is at that point. A copy bound
    // to key frames is left out here, because its cuts are moved later, when the key frames are
    // known.
    if (breaks && !cutsOnKeyframes) recipe.clips = printSnaps(n, job, recipe.clips, *breaks, {});
    const auto printClipByClip = [this, n, job, recipe] {
        // The hardware encoder trial runs the encoder, which a dry run must not do.
        const QString encoder = QStringLiteral("libx264");
        for (const ClipSpec &clip : recipe.clips) {
            m_printer.plannedCommand(n + 1, clip.index, m_services.ffmpegProgram,
                                     JobPlanner::clipCommand(job, recipe, clip, encoder));
        }
    };
    const QString encoder = QStringLiteral("libx264");
    if (JobPlanner::encodesInOnePass(job, recipe, recipe.clips, encoder)) {
        // Short re-encoded clips: the cuts are the plan's own, made by one run for every few hundred clips.
        for (const ClipSpec &clip : recipe.clips)
            m_printer.plannedCut(n + 1, clip);
        // The loop advances by the number of clips each run takes, so it needs at least one per
        // run. If a run took 300 clips, 700 would be printed as 300, 300 and 100.
        for (qsizetype from = 0; from < recipe.clips.size();) {
            const QList<ClipSpec> clips = JobPlanner::clipsForOneRun(recipe.clips, from, true);
            // Both counts are the same, as a re-encode makes exactly the clips it was given.
            m_printer.plannedPass(n + 1, clips.size(), clips.size(), m_services.ffmpegProgram,
                                  JobPlanner::encodeCommand(job, recipe, clips, encoder));
            from += clips.size();
        }
        printDryRunJob(n + 1);
        return;
    }
    // Takes the clip-by-clip form when key frames can't be read or the job can't be copied in one
    // pass. An empty plan also comes this way and prints nothing.
    if (recipe.clips.isEmpty() || !m_services.keyframes || !JobPlanner::copiesInOnePass(job, recipe)) {
        printClipByClip();
        printDryRunJob(n + 1);
        return;
    }
    // Prints the cuts of the whole plan first, then the runs that make them.
    const auto printPasses = [this, n, job, recipe](const QList<ClipSpec> &clips, qsizetype requested) {
        for (const ClipSpec &clip : clips)
            m_printer.plannedCut(n + 1, clip);
        for (qsizetype from = 0; from < clips.size();) {
            const QList<ClipSpec> run = JobPlanner::clipsForOneRun(clips, from, false);
            from += run.size();
            // Worked out after from has moved on, so it is true for the last run alone.
            const bool endsThePlan = from >= clips.size();
            m_printer.plannedPass(n + 1, run.size(), requested, m_services.ffmpegProgram,
                                  JobPlanner::copyCommand(job, recipe, run, endsThePlan));
            // Each clip's picture and sound, cut apart by that run, joined once it has ended.
            if (!JobPlanner::joinsSoundPerClip(job, recipe)) continue;
            // Joins are grouped too, and the last group may be shorter: if kJoinsPerRun were 10, a
            // run of 25 clips would give 10, 10 and 5. A group is printed under the index of its
            // first clip.
            for (qsizetype at = 0; at < run.size(); at += JobPlanner::kJoinsPerRun) {
                const QList<ClipSpec> joined = run.mid(at, JobPlanner::kJoinsPerRun);
                m_printer.plannedCommand(n + 1, joined.first().index, m_services.ffmpegProgram,
                                         JobPlanner::joinCommand(job, recipe, run, joined, endsThePlan));
            }
        }
    };
    if (!job.mediaFile.hasVideo()) {
        // A sound is cut where planned: no key frames to read.
        printPasses(recipe.clips, recipe.clips.size());
        printDryRunJob(n + 1);
        return;
    }
    // A copy cuts on the source's key frames: the real cuts, then the one command that makes them.
    awaitFuture(m_services.keyframes->keyframeTimes(job.mediaFile.path), this,
                [this, n, job, recipe, breaks, printClipByClip,
                 printPasses](FutureOutcome<QList<std::chrono::microseconds>> outcome) {
                    // Without key frames the real cuts can't be worked out, so the commands are
                    // printed clip by clip instead.
                    if (!outcome.value || outcome.value->isEmpty()) {
                        printClipByClip();
                    } else {
                        // Natural breaks come first, choosing among the key frames; copyClips then
                        // works out the clips the copy will really make from that result.
                        const QList<ClipSpec> asked =
                            breaks ? printSnaps(n, job, recipe.clips, *breaks, *outcome.value) : recipe.clips;
                        const CutPlanner::CutPlan cuts = JobPlanner::copyClips(job, asked, *outcome.value);
                        // The note goes through error, which writes to the error stream and keeps
                        // the plan on the output stream pure JSON.
                        if (const QString note = CutPlanner::foldedNote(cuts); !note.isEmpty())
                            m_printer.error(Paths::fileName(job.mediaFile.path) + QStringLiteral(": ") + note);
                        // The number of clips made may differ from the number requested, so both
                        // are passed on.
                        printPasses(cuts.clips, cuts.requestedCount);
                    }
                    printDryRunJob(n + 1);
                });
}

// Gives batch and single runs the same shape: the batch's jobs, a list of one, or an empty list
// before there is a job. The list is a copy, so later state changes don't alter it while it is
// being walked.
QList<ProcessingJob> CliRunner::currentJobs() const
{
    const WizardState &state = m_cubit->state();
    if (state.isBatchMode()) return state.batchJobs;
    if (state.currentJob) return {*state.currentJob};
    return {};
}

void CliRunner::onStateChanged()
{
    // A dry run prints its plan instead of progress, and after m_ended a late change must not
    // print or finish again.
    if (!m_started || m_ended || m_options.dryRun) return;
    const QList<ProcessingJob> jobs = currentJobs();
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        const ProcessingJob &job = jobs.at(i);
        // A state change needn't concern each job, so a job equal to its last recorded value is
        // passed over.
        const auto known = m_printed.constFind(job.id);
        if (known != m_printed.cend() && *known == job) continue;
        // Has to be read before the insert below, which overwrites the old value. A job going from
        // queued to cancelled stays silent, while one going from running to cancelled gets a line.
        const bool wasQueued = known != m_printed.cend() && known->status == JobStatus::queued;
        // Silent jobs are recorded as well; otherwise a later change couldn't tell that the job
        // had been queued.
        m_printed.insert(job.id, job);
        // A job that was never started is set to cancelled when its batch stops; no news there.
        if (job.status == JobStatus::queued || (job.status == JobStatus::cancelled && wasQueued)) continue;
        // The number is the job's place in the whole list, so jobs without a line still count.
        m_printer.update(job, i + 1, jobs.size());
    }
    if (m_interrupted) {
        // The runner clears its cancel flag when a run starts: repeat the cancel for a job that
        // began after the interrupt.
        if (std::any_of(jobs.cbegin(), jobs.cend(),
                        [](const ProcessingJob &j) { return j.status == JobStatus::running; }))
            m_cubit->cancelProcessing();
    }
    checkAllEnded();
}

void CliRunner::onControllerError(const QString &message)
{
    // Start errors reach the user through the start's own result; a job's error is its reason.
    if (!m_started || m_ended) return;
    m_printer.error(message);
}

void CliRunner::checkAllEnded()
{
    const QList<ProcessingJob> jobs = currentJobs();
    // An empty list means there are no jobs yet, which must not be taken for all of them having
    // ended.
    if (jobs.isEmpty()) return;
    for (const ProcessingJob &job : jobs) {
        if (!isFinal(job.status)) return;
    }
    // Set before the timer is started, so further state changes can't schedule a second ending.
    m_ended = true;
    // Leave the controller's handlers before going on: the run's last value is still being delivered.
    QTimer::singleShot(0, this, &CliRunner::zipAndFinish);
}

void CliRunner::zipAndFinish()
{
    // An interrupted run gets its summary but no ZIP file.
    if (!m_options.zip || m_interrupted) {
        finishRun(std::nullopt, false);
        return;
    }
    const WizardState &state = m_cubit->state();
    const QList<ProcessingJob> jobs = currentJobs();
    // first() needs a job in the list; checkAllEnded has made sure of one before scheduling this
    // step.
    const ZipPlanner::Plan plan =
        state.isBatchMode() ? ZipPlanner::planBatch(jobs, m_options.outputFolder, QDateTime::currentDateTime())
                            : ZipPlanner::planSingle(jobs.first());
    // Having nothing to pack is a note and not a ZIP failure; whether the run failed is decided
    // from the jobs.
    if (plan.entries.isEmpty()) {
        m_printer.note(tr("No clips were written, so no ZIP file was made."));
        finishRun(std::nullopt, false);
        return;
    }
    const QFuture<QString> zipped = m_services.zip.zipEntries(plan.entries, plan.zipPath);
    // Kept as a member so that interrupt can see that packing is under way and cancel it.
    m_zipping = zipped;
    awaitFuture(zipped, this, [this](FutureOutcome<QString> outcome) {
        m_zipping = {};
        // Asked before the error, so a packing job stopped by the user isn't reported as a ZIP
        // failure. It also covers packing that finished just before the cancel took effect; that
        // file is removed.
        if (m_interrupted) {
            // Ctrl-C while packing: a ZIP that may be incomplete is worse than none.
            if (outcome.value) QFile::remove(*outcome.value);
            finishRun(std::nullopt, false);
            return;
        }
        if (outcome.error) {
            m_printer.error(tr("The ZIP file could not be written: %1").arg(ErrorText::forUser(outcome.error)));
            // The clips are there, but the failed ZIP file still makes the exit code jobFailed.
            finishRun(std::nullopt, true);
            return;
        }
        finishRun(*outcome.value, false);
    });
}

void CliRunner::finishRun(std::optional<QString> zipPath, bool zipFailed)
{
    const QList<ProcessingJob> jobs = currentJobs();
    QList<CliProgressPrinter::JobOutcome> outcomes;
    bool anyCancelled = false;
    const QList<SkippedFile> &skipped = m_cubit->state().skippedFiles;
    // Skipped files count as failures: two completed jobs and one skipped file end with jobFailed.
    bool anyFailed = zipFailed || !skipped.isEmpty();
    for (const ProcessingJob &job : jobs) {
        std::optional<QString> error;
        // The printer expects an absent value where there is no error, so an empty reason is not
        // passed on.
        if (!job.failureReason.isEmpty()) error = job.failureReason;
        outcomes.append({job, error});
        anyCancelled = anyCancelled || job.status == JobStatus::cancelled;
        anyFailed = anyFailed || error || job.status == JobStatus::failed || !job.failedFiles.isEmpty();
    }
    m_printer.summary(outcomes, skipped, zipPath);
    // An interrupt decides the exit code before any failure does, since cancelling may itself have
    // left failed or cancelled jobs.
    if (m_interrupted)
        end(cancelled);
    else if (anyFailed || anyCancelled)
        end(jobFailed);
    else
        end(success);
}

void CliRunner::interrupt()
{
    // Further interrupts do nothing; the first has already set the cancelling in motion.
    if (m_interrupted) return;
    m_interrupted = true;
    m_printer.note(tr("Cancelling..."));
    // While packing, the jobs have ended, so the ZIP future is what must be cancelled. Its handler
    // then prints the summary and ends the run.
    if (m_zipping.isRunning()) {
        // The packing thread notices and stops; its handler removes what it wrote.
        m_zipping.cancel();
        return;
    }
    // After the jobs have ended there is nothing left for the controller to cancel, and a dry run
    // has no real jobs.
    if (!m_ended && !m_options.dryRun) m_cubit->cancelProcessing();
    // The first file's probe and key frame read run before any start: end them too.
    if (!m_started) {
        // Cancelling these reads lets the awaited steps return; their handlers see m_interrupted
        // and end the run as cancelled.
        m_services.probe.cancel();
        if (m_services.keyframes) m_services.keyframes->cancel();
        if (m_services.captions) m_services.captions->cancel();
    }
}

void CliRunner::end(int exitCode)
{
    // Also stops the state handler when the run ends before or without any job.
    m_ended = true;
    // The first exit code stands and finished is emitted at most once, even if two paths reach
    // this point.
    if (m_exitReported) return;
    m_exitReported = true;
    // Delivered from the event loop, so that the caller may end the application in its handler.
    QTimer::singleShot(0, this, [this, exitCode] { emit finished(exitCode); });
}
