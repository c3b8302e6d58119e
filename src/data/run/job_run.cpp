#include "data/run/job_run.h"

#include "core/await_future.h"
#include "core/error_text.h"
#include "core/format_utils.h"
#include "core/platform/font_locator.h"
#include "data/plan/clip_names.h"
#include "data/plan/cut_planner.h"
#include "data/plan/size_planner.h"
#include "data/probe/caption_reader.h"
#include "data/run/clip_by_clip_run.h"
#include "data/run/job_runner.h"
#include "data/run/one_pass_run.h"

#include <QFileInfo>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace {

// What the encoder printed beside its progress: enough for the diagnostic output and the reason.
constexpr qsizetype kTailLines = 200;
// Elapsed time on screen moves on once a second even when the encoder is quiet.
constexpr std::chrono::milliseconds kTickInterval{1000};

} // namespace

JobRun::JobRun(JobRunner &owner, const ProcessingJob &job) : m_owner(&owner), m_job(job), m_latest(job)
{
    m_ticker.setInterval(kTickInterval);
    connect(&m_ticker, &QTimer::timeout, this, [this] { reportProgress(); });
}

JobRun::~JobRun()
{
    abandon();
}

void JobRun::abandon()
{
    if (!isStarted() || hasEnded() || !m_owner) return;
    m_ticker.stop();
    if (m_waitingForEncoder) m_owner->m_detector->cancel();
    if ((m_waitingForKeyframes || m_waitingForSizes) && m_owner->m_keyframeProbe) m_owner->m_keyframeProbe->cancel();
    if (m_waitingForBreaks && m_owner->m_breakFinder) m_owner->m_breakFinder->cancel();
    if (m_waitingForCaptions && m_owner->m_captionReader) m_owner->m_captionReader->cancel();
    if (m_waitingForFaces && m_owner->m_faceFinder) m_owner->m_faceFinder->cancel();
    if (m_process) {
        m_process->cancel();
        // The process may be inside its own signal; it goes once that has returned.
        releaseProcess();
        removePartialClip();
    }
    cleanUp();
    removeFolderIfEmpty();
    leaveRunner();
    m_owner = nullptr;
    endQuietly();
}

StorageAccessor *JobRun::storage() const
{
    return m_owner ? m_owner->m_storage : nullptr;
}

bool JobRun::stepEnded()
{
    if (hasEnded()) return true;
    if (!isCancelled() && m_owner) return false;
    m_latest = m_job.copyWith({.status = JobStatus::cancelled});
    endRun();
    return true;
}

bool JobRun::isActive() const
{
    return m_owner && m_owner->m_active == this;
}

void JobRun::leaveRunner()
{
    if (isActive()) m_owner->m_active = nullptr;
}

void JobRun::begin()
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

    if (const auto problem = namingProblem()) {
        failJob(*problem);
        return;
    }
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
    if (m_job.captionConfig.enabled() && m_job.mediaFile.hasVideo()) {
        readCaptions();
        return;
    }
    findFacesOrGoOn();
}

void JobRun::readCaptions()
{
    if (!m_owner->m_captionReader) {
        failJob(tr("The captions cannot be burned in: they cannot be read here."));
        return;
    }
    m_waitingForCaptions = true;
    awaitFuture(m_owner->m_captionReader->captions(m_job.mediaFile, m_job.captionConfig), this,
                [this](FutureOutcome<Captions> outcome) {
                    m_waitingForCaptions = false;
                    if (stepEnded()) return;
                    if (!outcome.value) {
                        // Clips without the captions asked for are not what the user wants.
                        failJob(tr("The captions cannot be burned in: %1").arg(ErrorText::forUser(outcome.error)));
                        return;
                    }
                    m_captions = *outcome.value;
                    findFacesOrGoOn();
                });
}

void JobRun::findFacesOrGoOn()
{
    const bool follows = m_job.frameConfig.followFaces && m_job.mediaFile.hasVideo() &&
                         FollowFilterBuilder::frameOf(m_job.frameConfig, m_job.mediaFile).has_value();
    if (!follows) {
        seekBreaksOrPlan();
        return;
    }
    if (!m_owner->m_faceFinder) {
        m_facesNote = tr("The faces cannot be sought here; the frame stays where it was placed.");
        seekBreaksOrPlan();
        return;
    }
    JobProgress seeking;
    seeking.facesPercent = 0.0;
    m_latest = m_job.copyWith({.status = JobStatus::running, .progress = seeking});
    // A listener may cancel on hearing that the search begins: then it does not.
    if (!reportIfStillWanted() || stepEnded()) return;
    m_waitingForFaces = true;
    const QFuture<FaceTrack> future = m_owner->m_faceFinder->faces(m_job.mediaFile);
    // The search is the job's first step: its progress is shown as its own.
    watchProgress(future, this, [this](int percent) {
        if (hasEnded() || !m_waitingForFaces) return;
        JobProgress now = m_latest.progress;
        now.facesPercent = double(percent);
        m_latest = m_latest.copyWith({.progress = now});
        reportIfStillWanted();
    });
    awaitFuture(future, this, [this](FutureOutcome<FaceTrack> outcome) {
        m_waitingForFaces = false;
        if (stepEnded()) return;
        if (outcome.value) {
            m_faces = *outcome.value;
        } else {
            // The clips can still be made, only not following anyone: said, and the placement kept.
            m_facesNote = tr("No faces could be sought (%1); the frame stays where it was placed.")
                               .arg(ErrorText::forUser(outcome.error));
        }
        JobProgress done = m_latest.progress;
        done.facesPercent.reset();
        m_latest = m_latest.copyWith({.progress = done});
        seekBreaksOrPlan();
    });
}

void JobRun::seekBreaksOrPlan()
{
    BreakKinds kinds = m_job.splitConfig.snapTo;
    if (kinds.any() && m_plan.size() > 1) {
        // The search for faces has read the picture for its changes of shot already: the
        // natural breaks take them and read only the sound.
        if (m_faces && kinds.scenes) kinds.scenes = false;
        if (m_owner->m_breakFinder && kinds.any()) {
            readBreaks(kinds);
            return;
        }
        if (m_captions || m_faces) takeBreaks(NaturalBreaks{});
    }
    choosePlanShape();
}

void JobRun::takeBreaks(std::optional<NaturalBreaks> breaks)
{
    if (m_faces && m_job.splitConfig.snapTo.scenes) {
        if (!breaks) breaks = NaturalBreaks{};
        breaks->sceneChanges = m_faces->shotChanges;
    }
    if (m_captions) breaks = CutPlanner::withCaptionGaps(breaks.value_or(NaturalBreaks{}), m_captions->cues,
                                                          m_job.mediaFile.duration);
    m_breaks = breaks;
}

void JobRun::readBreaks(BreakKinds kinds)
{
    m_waitingForBreaks = true;
    awaitFuture(m_owner->m_breakFinder->naturalBreaks(m_job.mediaFile, kinds), this,
                [this](FutureOutcome<NaturalBreaks> outcome) {
                    m_waitingForBreaks = false;
                    if (stepEnded()) return;
                    if (outcome.value) {
                        takeBreaks(*outcome.value);
                    } else if (m_captions || m_faces) {
                        // The captions' gaps still tell where nobody speaks.
                        takeBreaks(std::nullopt);
                    } else {
                        // The clips can still be cut, only not at the breaks: say so and go on.
                        m_breaksNote = tr("No natural breaks could be found (%1); the cuts are where planned.")
                                           .arg(ErrorText::forUser(outcome.error));
                    }
                    choosePlanShape();
                });
}

void JobRun::choosePlanShape()
{
    const JobPlanner::ClipRecipe recipe =
        JobPlanner::planPieces(m_job, m_owner->m_fontPath, m_owner->m_storage->temporaryDirectory());
    // A re-encode keeps to a size by its rate.
    m_plan = JobPlanner::encodeClipsWithinSize(m_job, recipe, m_plan);
    if (const auto problem = JobPlanner::encodeSizeProblem(m_job, recipe, m_plan)) {
        failJob(*problem);
        return;
    }
    // A stream copy cuts on the source's key frames: they are read before anything is shown, so
    // the clip count on screen is the real one from the start.
    if (m_owner->m_keyframeProbe && JobPlanner::copiesInOnePass(m_job, recipe)) {
        if (m_job.mediaFile.hasVideo()) {
            readKeyframes();
            return;
        }
        // A sound is cut where planned, to the packet: no key frames to wait for.
        m_copiesInOneRun = true;
    }
    if (holdsCopyToSize()) {
        readPacketSizes();
        return;
    }
    planReady();
}

bool JobRun::holdsCopyToSize() const
{
    return m_job.splitConfig.maxClipBytes && m_owner && m_owner->m_keyframeProbe &&
           !JobPlanner::planPieces(m_job, m_owner->m_fontPath, m_owner->m_storage->temporaryDirectory())
                .needsVideoEncoder();
}

void JobRun::readPacketSizes()
{
    m_waitingForSizes = true;
    awaitFuture(m_owner->m_keyframeProbe->packetSizes(m_job.mediaFile.path), this,
                [this](FutureOutcome<PacketSizes> outcome) {
                    m_waitingForSizes = false;
                    if (stepEnded()) return;
                    if (!outcome.value) {
                        // Without the sizes no clip can be promised to keep to the limit.
                        failJob(tr("The clips cannot be held to %1: %2")
                                    .arg(FormatUtils::decimalBytes(*m_job.splitConfig.maxClipBytes),
                                         ErrorText::forUser(outcome.error)));
                        return;
                    }
                    m_packetSizes = *outcome.value;
                    if (m_job.mediaFile.hasVideo() && m_keyframes.isEmpty()) {
                        failJob(tr("The clips cannot be held to %1: the key frames of this file could not be "
                                   "read. Turn on exact cuts.")
                                    .arg(FormatUtils::decimalBytes(*m_job.splitConfig.maxClipBytes)));
                        return;
                    }
                    m_unsizedPlan = m_plan;
                    m_planningLimit = *m_job.splitConfig.maxClipBytes;
                    planWithinSize();
                    planReady();
                });
}

void JobRun::planWithinSize()
{
    // A copy cuts on key frames; a sound alone at any packet.
    const QList<microseconds> &cutPoints = m_keyframes.isEmpty() ? m_packetSizes->times() : m_keyframes;
    const SizePlanner::SizePlan sized = SizePlanner::within(m_unsizedPlan, cutPoints, *m_packetSizes, m_planningLimit);
    m_plan = ClipNames::named(sized.clips, m_job.splitConfig, m_job.mediaFile);
    if (m_planProblem.isEmpty()) m_planProblem = SizePlanner::overLimitNote(sized, *m_job.splitConfig.maxClipBytes);
}

void JobRun::readKeyframes()
{
    m_waitingForKeyframes = true;
    awaitFuture(m_owner->m_keyframeProbe->keyframeTimes(m_job.mediaFile.path), this,
                [this](FutureOutcome<QList<microseconds>> outcome) {
                    m_waitingForKeyframes = false;
                    if (stepEnded()) return;
                    if (outcome.value) {
                        m_keyframes = *outcome.value;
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
                    if (holdsCopyToSize()) {
                        readPacketSizes();
                        return;
                    }
                    planReady();
                });
}

void JobRun::keyframesRead(const QList<microseconds> &keyframes)
{
    if (keyframes.isEmpty()) return;
    // A copy can only cut on a key frame: the breaks choose among those near each cut.
    const QList<ClipSpec> asked = m_breaks ? JobPlanner::snapToBreaks(m_job, m_plan, *m_breaks, keyframes) : m_plan;
    m_snapped = true;
    const CutPlanner::CutPlan cuts = JobPlanner::copyClips(m_job, asked, keyframes);
    m_plan = cuts.clips;
    m_copiesInOneRun = true;
    m_keyframeNote = CutPlanner::foldedNote(cuts);
    if (m_job.splitConfig.maxClipLength) m_planProblem = CutPlanner::gapNote(cuts, *m_job.splitConfig.maxClipLength);
}

void JobRun::planReady()
{
    if (m_breaks && !m_snapped) m_plan = JobPlanner::snapToBreaks(m_job, m_plan, *m_breaks, {});
    m_snapped = true;
    // Nothing is written when the clips cannot keep to their limits.
    if (!m_planProblem.isEmpty()) {
        failJob(m_planProblem);
        return;
    }
    // Checked on the final cuts: a copy's {start} and {end} are its key frames.
    if (const auto problem = ClipNames::planProblem(m_plan)) {
        failJob(*problem);
        return;
    }
    for (const ClipSpec &clip : m_plan)
        m_planDuration += clip.duration;
    if (!makeJobFolder()) return;

    JobProgress first;
    first.totalClips = m_plan.size();
    m_latest = m_job.copyWith({.status = JobStatus::running, .progress = first});
    if (!reportIfStillWanted()) return;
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

    const bool drawsText =
        (m_recipe.watermark && m_job.watermarkConfig.type == WatermarkType::text) || m_recipe.partLabelFilter;
    if (drawsText) {
        if (const auto message = FontLocator::missingFontMessage(m_owner->m_fontPath)) {
            failJob(*message);
            return;
        }
    }

    m_stopwatchStart = m_owner->m_clock();
    m_ticker.start();
    chooseEncoder();
}

std::optional<QString> JobRun::namingProblem() const
{
    if (const auto problem = ClipNames::fileTemplateProblem(m_job.splitConfig.nameTemplate))
        return tr("The clips' names cannot be made: %1").arg(*problem);
    if (m_job.partLabelConfig.enabled) {
        if (const auto problem = ClipNames::labelTemplateProblem(m_job.partLabelConfig.text))
            return tr("The part label cannot be drawn: %1").arg(*problem);
    }
    return std::nullopt;
}

bool JobRun::makeJobFolder()
{
    try {
        m_folderCreated = !m_owner->m_storage->pathExists(m_job.outputFolder);
        m_owner->m_storage->ensureOutputDirectory(m_job.outputFolder);
    } catch (const std::exception &e) {
        failJob(tr("The job folder could not be created: %1").arg(ErrorText::forUser(e)));
        return false;
    }
    return true;
}

void JobRun::prepareTemporaryFiles()
{
    // The recipe comes from the same planner as the command-line dry run, so both always agree.
    m_recipe = JobPlanner::planPieces(m_job, m_owner->m_fontPath, m_owner->m_storage->temporaryDirectory());
    m_temporaryPathsKnown = true;
    QList<QString> notes = m_recipe.notes;
    if (!m_keyframeNote.isEmpty()) notes.append(m_keyframeNote);
    if (!m_breaksNote.isEmpty()) notes.append(m_breaksNote);
    if (!m_facesNote.isEmpty()) notes.append(m_facesNote);
    if (m_captions) {
        if (const QString late = CaptionReader::lateCaptionsNote(*m_captions, m_job.mediaFile.duration); !late.isEmpty())
            notes.append(late);
    }
    m_latest = m_latest.copyWith({.notes = notes});

    if (m_recipe.followCommandFile) {
        m_followCommandsWritten = true; // set first: a half-written file is removed as well
        const FaceTrack faces = m_faces.value_or(FaceTrack{.duration = m_job.mediaFile.duration});
        m_owner->m_storage->writeTextFile(*m_recipe.followCommandFile, JobPlanner::followCommands(m_recipe, faces));
    }
    if (m_recipe.captionScriptFile && m_captions) {
        m_captionScriptWritten = true; // set first: a half-written file is removed as well
        m_owner->m_storage->writeTextFile(*m_recipe.captionScriptFile,
                                          JobPlanner::captionScript(m_job, m_recipe, *m_captions));
    }

    // Without a picture there is no watermark plan, so the text is not needed either.
    if (m_recipe.watermarkText && m_recipe.watermark) {
        m_watermarkTextWritten = true; // set first: a half-written file is removed as well
        m_owner->m_storage->writeTextFile(m_recipe.watermarkTextFile, *m_recipe.watermarkText);
    }
}

void JobRun::chooseEncoder()
{
    if (!m_recipe.needsVideoEncoder()) {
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

void JobRun::encoderChosen(const QString &encoder)
{
    if (hasEnded()) return;
    m_encoder = encoder;
    m_clipsStarted = true;
    startWriting();
}

void JobRun::startWriting()
{
    // A copy already knows from its key frames; a re-encode writes short clips in one run.
    if (m_copiesInOneRun || JobPlanner::encodesInOnePass(m_job, m_recipe, m_plan, m_encoder))
        m_writing = std::make_unique<OnePassRun>(*this);
    else
        m_writing = std::make_unique<ClipByClipRun>(*this);
    m_clipPosition = 0;
    ++m_sizeRounds;
    writeNext();
}

bool JobRun::cutAgainOverLimit()
{
    const std::optional<qint64> limit = m_job.splitConfig.maxClipBytes;
    if (!limit || !m_owner) return false;
    qint64 largest = 0;
    for (const QString &path : std::as_const(m_written))
        largest = std::max(largest, m_writtenFacts.value(path).bytes);
    if (largest <= *limit) return false;

    // Copies are cut again from a limit lowered by the overshoot, with a little to spare.
    constexpr int kRounds = 3;
    if (m_streamCopy && m_packetSizes && m_sizeRounds < kRounds) {
        m_planningLimit = qint64(double(m_planningLimit) * double(*limit) / double(largest) * 0.98);
        for (const QString &path : std::as_const(m_written))
            removeFile(path);
        m_written.clear();
        m_writtenFacts.clear();
        m_failures.clear();
        m_mediaDone = microseconds(0);
        m_writing->cleanUp();
        planWithinSize();
        if (!m_planProblem.isEmpty() || ClipNames::planProblem(m_plan)) {
            failJob(m_planProblem.isEmpty() ? *ClipNames::planProblem(m_plan) : m_planProblem);
            return true;
        }
        m_planDuration = microseconds(0);
        for (const ClipSpec &clip : std::as_const(m_plan))
            m_planDuration += clip.duration;
        m_latest = m_latest.copyWith({.completedFiles = m_written, .failedFiles = m_failures});
        qInfo().noquote() << "JobRunner: a clip came out at" << largest << "bytes, over" << *limit
                          << "; cutting again for" << m_planningLimit;
        startWriting();
        return true;
    }
    // Never handed over: a clip still over the limit is taken back with the reason.
    const QStringList written = m_written;
    for (const QString &path : written) {
        const qint64 bytes = m_writtenFacts.value(path).bytes;
        if (bytes > *limit)
            takeBackClip(path, {.written = false, .reason = SizePlanner::overLimitReason(bytes, *limit)});
    }
    return false;
}

void JobRun::stopRequested()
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
    if ((m_waitingForKeyframes || m_waitingForSizes) && m_owner && m_owner->m_keyframeProbe) {
        // The probe's cancelled answer ends the run.
        m_owner->m_keyframeProbe->cancel();
    }
    if (m_waitingForBreaks && m_owner && m_owner->m_breakFinder) m_owner->m_breakFinder->cancel();
    if (m_waitingForCaptions && m_owner && m_owner->m_captionReader) m_owner->m_captionReader->cancel();
    if (m_waitingForFaces && m_owner && m_owner->m_faceFinder) m_owner->m_faceFinder->cancel();
    // Otherwise the run is between two steps of one turn and sees the flag at the next one.
}

void JobRun::writeNext()
{
    if (m_clipPosition >= m_plan.size() && !isCancelled() && cutAgainOverLimit()) return;
    if (m_clipPosition >= m_plan.size() || isCancelled() || !m_owner) {
        finishRun();
        return;
    }
    m_writing->startNextRun();
}

bool JobRun::writePartLabel(const QString &text)
{
    try {
        m_owner->m_storage->writeTextFile(m_recipe.partLabelTextFile, text);
    } catch (const std::exception &e) {
        failJob(ErrorText::forUser(e));
        return false;
    }
    return true;
}

bool JobRun::startEncoder(const QStringList &arguments, std::function<void(int)> exited)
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
    connect(process, &FFmpegProcess::lineReceived, this, &JobRun::lineReceived);
    connect(process, &FFmpegProcess::exited, this, [exited = std::move(exited)](int exitCode) { exited(exitCode); });
    connect(process, &FFmpegProcess::failed, this, &JobRun::clipFailedToRun);
    return true;
}

void JobRun::lineReceived(const QString &line)
{
    if (m_writing->takeLine(line)) return;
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
        if (const auto inClip = m_writing->timeInClip(*position))
            m_clipDone = std::clamp(*inClip, microseconds(0), m_plan.at(m_clipPosition).duration);
        return;
    }
    // Each progress record ends with this line: one update per record, not per line.
    if (line.startsWith(QLatin1String("progress="))) reportProgress();
}

void JobRun::clipFailedToRun(const QString &message)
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

void JobRun::releaseProcess()
{
    if (!m_process) return;
    m_process->disconnect(this);
    // The process may be inside its own signal; it goes once that has returned.
    m_process.release()->deleteLater();
}

ClipVerifier::Verdict JobRun::judgeClip(int exitCode) const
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

void JobRun::recordClip(const ClipVerifier::Verdict &verdict, microseconds reportedLength)
{
    const ClipSpec &clip = m_plan.at(m_clipPosition);
    if (!verdict.written) {
        m_failures.append({JobPlanner::clipOutputPath(m_job, clip), verdict.reason, verdict.details});
        removePartialClip();
    } else {
        m_written.append(m_outputPath);
        noteWritten(m_outputPath, verdict.bytes, reportedLength, clip.duration);
    }
    m_mediaDone += clip.duration;
    ++m_clipPosition;
    m_latest =
        m_latest.copyWith({.progress = progressNow(false), .completedFiles = m_written, .failedFiles = m_failures});
}

void JobRun::moveToNextClip()
{
    m_mediaDone += m_plan.at(m_clipPosition).duration;
    ++m_clipPosition;
    m_latest = m_latest.copyWith({.progress = progressNow(false)});
}

void JobRun::recordWritten(const QString &path, qint64 bytes, microseconds reportedLength, microseconds planned)
{
    m_written.append(path);
    noteWritten(path, bytes, reportedLength, planned);
    m_latest = m_latest.copyWith({.completedFiles = m_written});
}

void JobRun::noteWritten(const QString &path, qint64 bytes, microseconds reportedLength, microseconds planned)
{
    m_writtenFacts.insert(path, {path, reportedLength.count() >= 0 ? reportedLength : planned, bytes});
}

void JobRun::recordFailure(const QString &path, const ClipVerifier::Verdict &verdict)
{
    m_failures.append({path, verdict.reason, verdict.details});
    m_latest = m_latest.copyWith({.failedFiles = m_failures});
}

void JobRun::takeBackClip(const QString &path, const ClipVerifier::Verdict &verdict)
{
    const qsizetype at = m_written.indexOf(path);
    // Not counted yet: the verifier has seen the write error and fails it when it is named.
    if (at < 0) return;
    m_written.removeAt(at);
    m_failures.append({path, verdict.reason, verdict.details});
    removeFile(path);
    m_latest = m_latest.copyWith({.completedFiles = m_written, .failedFiles = m_failures});
    reportIfStillWanted();
}

void JobRun::removeFile(const QString &path)
{
    if (path.isEmpty() || !m_owner) return;
    try {
        m_owner->m_storage->deleteFile(path);
    } catch (const std::exception &) {
        // A partial clip the system refuses to delete is all that can be left.
    }
}

void JobRun::removeFolderIfEmpty()
{
    if (!m_folderCreated || !m_written.isEmpty() || !m_owner) return;
    try {
        m_owner->m_storage->removeEmptyFolder(m_job.outputFolder);
    } catch (const std::exception &) {
    }
}

JobProgress JobRun::progressNow(bool clipRunning) const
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

JobRun::microseconds JobRun::elapsed() const
{
    return m_owner ? m_owner->m_clock() - m_stopwatchStart : microseconds(0);
}

void JobRun::reportProgress()
{
    if (hasEnded() || !m_clipsStarted) return;
    m_latest = m_latest.copyWith({.progress = progressNow(m_process != nullptr)});
    reportIfStillWanted();
}

bool JobRun::reportIfStillWanted()
{
    // A listener may delete this handle while it hears the value.
    const QPointer<JobRun> self(this);
    report(m_latest);
    return self && !hasEnded();
}

void JobRun::finishRun(bool clipWasRunning)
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
        m_latest = m_latest.copyWith(
            {.status = JobStatus::failed,
             .progress = progress,
             .failureReason = shared ? tr("No clip was written: %1").arg(reason) : tr("No clip was written.")});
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

void JobRun::failJob(const QString &reason)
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

void JobRun::endRun()
{
    QList<WrittenClip> written;
    written.reserve(m_written.size());
    for (const QString &path : std::as_const(m_written))
        written.append(m_writtenFacts.value(path, WrittenClip{path, {}, QFileInfo(path).size()}));
    m_latest = m_latest.copyWith({.writtenClips = written});
    cleanUp();
    leaveRunner();
    const QPointer<JobRun> self(this);
    report(m_latest);
    if (self) end();
}

void JobRun::cleanUp()
{
    if (m_cleanedUp || !m_temporaryPathsKnown || !m_owner) return;
    m_cleanedUp = true;
    if (m_writing) m_writing->cleanUp();
    try {
        if (m_watermarkTextWritten) m_owner->m_storage->deleteFile(m_recipe.watermarkTextFile);
    } catch (const std::exception &) {
        // Nothing more can be done about a file the system refuses to delete.
    }
    try {
        if (m_job.partLabelConfig.enabled) m_owner->m_storage->deleteFile(m_recipe.partLabelTextFile);
    } catch (const std::exception &) {
    }
    try {
        if (m_followCommandsWritten && m_recipe.followCommandFile)
            m_owner->m_storage->deleteFile(*m_recipe.followCommandFile);
    } catch (const std::exception &) {
    }
    try {
        if (m_captionScriptWritten && m_recipe.captionScriptFile)
            m_owner->m_storage->deleteFile(*m_recipe.captionScriptFile);
    } catch (const std::exception &) {
    }
}
