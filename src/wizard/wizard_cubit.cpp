/*
 * Keeps the wizard's choices and progress in one WizardState that is replaced as a whole: an edit
 * copies the state, changes a part and hands it to publish, which stores it, saves remembered
 * settings that changed and emits stateChanged. Probes, searches and space checks answer later
 * through futures, so each answer is first held against a counter or the selected path and dropped
 * if the user has moved on. A start passes through one shared StartRun: further files are probed,
 * the space is measured, the jobs are built, and a JobStream then feeds their progress back into
 * the state. The readings of breaks, captions and faces are ended before the state that drops them
 * is published, because ending them looks at the old state. After close no state is published any
 * more.
 */
#include "wizard/wizard_cubit.h"

#include "core/await_future.h"
#include "core/error_text.h"
#include "core/errors.h"
#include "core/format_utils.h"
#include "core/paths.h"
#include "data/plan/follow_filter_builder.h"
#include "data/probe/caption_reader.h"
#include "data/presets/preset_catalog.h"

#include <QPromise>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

// A second start of the same selection finds the files it skipped before already named.
void noteSkipped(QList<SkippedFile> &skipped, const SkippedFile &file)
{
    for (const SkippedFile &known : skipped) {
        if (known.path == file.path) return;
    }
    skipped.append(file);
}

// An exception_ptr can only be looked into by throwing it again, so it must not be null: callers
// ask only once an outcome has turned out to hold no value. A process that failed in another way,
// such as by hanging, is not a cancel.
bool isCancel(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ProcessException &e) {
        return e.kind() == ProcessException::Kind::cancelled;
    } catch (...) {
        return false;
    }
}

} // namespace

// What one press of start has gathered so far. The callbacks of its steps share it, so it outlives
// m_pendingStart when a cancel lets go of that while a probe is still on its way.
struct WizardCubit::StartRun {
    QPromise<bool> promise;
    // Set once, when the promise gets its answer. Each later callback checks it first, as a
    // promise must not be answered twice.
    bool settled = false;
    QString outputFolder;
    QList<MediaFile> media;
    // Files still to be probed, taken from the front; when the list is empty the start goes on to
    // the space check.
    QStringList pendingPaths;
    QList<SkippedFile> skipped;
    bool batch = false;
};

// The clock is the system's until setClock replaces it. Both the date in the job folders' names
// and the job ids come from it.
WizardCubit::WizardCubit(MediaProbing &probe, JobRunning &jobRunner, BatchRunning &batchRunner,
                         StorageAccessor &storage, QObject *parent)
    : QObject(parent), m_probe(probe), m_jobRunner(jobRunner), m_batchRunner(batchRunner), m_storage(storage),
      m_clock([] { return QDateTime::currentDateTime(); })
{}

// Cuts the stream off and cancels its run first, so that no update can arrive at a half destroyed
// object.
WizardCubit::~WizardCubit()
{
    endSubscription();
}

// With nothing saved yet, the current settings count as saved, so the store is first written when
// one of them changes. A null store turns saving off.
void WizardCubit::setSettingsStore(SettingsStore *store)
{
    m_settings = store;
    if (!m_settings) return;
    const std::optional<RememberedSettings> saved = m_settings->load();
    // Set before the publish below, which would otherwise take the settings just loaded for a
    // change and write them straight back.
    m_savedSettings = saved.value_or(m_state.remembered());
    if (saved) publish(m_state.withRemembered(*saved));
}

void WizardCubit::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

// False only after close. An unchanged state counts as published but sends no signal, so callers
// may publish without comparing first. The new state is in place before the store and the
// listeners are called, so a listener that reads it back sees the new one.
bool WizardCubit::publish(const WizardState &next)
{
    if (m_closed) {
        // Only an answer that arrives while the application shuts down can get here.
        qWarning("WizardCubit: a state was published after close(); it is dropped");
        return false;
    }
    // The very first state goes out even when it equals the initial one; otherwise listeners would
    // hear nothing until something differs.
    if (m_published && next == m_state) return true;
    m_state = next;
    m_published = true;
    // States also change with every percent of progress; comparing with what was last saved keeps
    // those from writing to the store.
    if (m_settings && m_state.remembered() != m_savedSettings) {
        m_savedSettings = m_state.remembered();
        m_settings->save(m_savedSettings);
    }
    emit stateChanged(m_state);
    return true;
}

// The future finishes once the answer of the probe is in the state. A file that cannot be read or
// cut is such an answer and ends it normally, with mediaAnalysisError set; other failures, a
// cancel among them, come out as its exception.
QFuture<void> WizardCubit::selectFile(const QString &path, qint64 sizeBytes, const QStringList &additionalPaths,
                                      const QList<SkippedFile> &skipped)
{
    QList<BatchFile> further;
    for (const QString &more : additionalPaths)
        further.append({more, std::nullopt, std::nullopt});
    // Numbers this selection, so that the chain reading the further files of an earlier one stops
    // at its next step even if the same paths were picked again.
    const quint64 selection = ++m_selection;
    // Files picked again are probed afresh, as they may have changed on disk since.
    m_batchProbes.clear();
    // These three look at the readings in the old state to see whether a finder is still busy, so
    // they come before the publish that clears them.
    endBreakReading();
    endCaptionReading();
    endFaceReading();
    // After close only a late call during shutdown can come here: nothing is started then.
    if (!publish(m_state.copyWith({.selectedFilePath = path,
                                   .selectedFileSizeBytes = sizeBytes,
                                   .additionalFilePaths = additionalPaths,
                                   .batchFiles = further,
                                   .skippedFiles = skipped,
                                   .clearMediaFile = true,
                                   .clearMediaAnalysisError = true,
                                   .clearKeyframeTimes = true,
                                   .clearBreakReading = true,
                                   .clearCaptionLoad = true,
                                   .clearFaceReading = true})))
        return QtFuture::makeReadyFuture();
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> result = promise->future();
    awaitFuture(m_probe.analyze(path), this, [this, promise, path, selection](FutureOutcome<MediaFile> outcome) {
        if (const std::exception_ptr error = handleProbeResult(path, outcome.value, outcome.error)) {
            if (!isCancel(error)) reportError(error);
            promise->setException(error);
        }
        promise->finish();
        // The other files of a batch are read now, so the details screen can list them and flag
        // the ones that cannot be cut before anything starts.
        if (!m_closed) readBatchFile(0, selection);
    });
    return result;
}

// Keeps the future rather than its result, so the details list and a start share one probe of a
// file even while it is running. Callers remove a cancelled probe from the map; left there, it
// would answer each later request with the cancel.
QFuture<MediaFile> WizardCubit::batchProbe(const QString &path)
{
    const auto known = m_batchProbes.constFind(path);
    if (known != m_batchProbes.cend()) return *known;
    QFuture<MediaFile> probe = m_probe.analyze(path);
    m_batchProbes.insert(path, probe);
    return probe;
}

// Reads one file and calls itself for the next from the callback, so that one probe of this chain
// runs at a time. With three files it reads indexes 0, 1 and 2 and ends at 3; a new selection or a
// close ends it sooner.
void WizardCubit::readBatchFile(qsizetype index, quint64 selection)
{
    if (m_closed || selection != m_selection || index >= m_state.batchFiles.size()) return;
    const QString path = m_state.batchFiles.at(index).path;
    awaitFuture(batchProbe(path), this, [this, index, selection, path](FutureOutcome<MediaFile> outcome) {
        // Asked again, because the selection may have changed during the wait; the index would
        // then point into another list.
        if (m_closed || selection != m_selection) return;
        if (!outcome.value && isCancel(outcome.error)) {
            // Ended with a cancelled start: read again when asked, not from this answer.
            m_batchProbes.remove(path);
            return;
        }
        recordBatchFile(path, outcome);
        readBatchFile(index + 1, selection);
    });
}

// Entries are found by path, so a file listed twice is filled in at both places. A failure becomes
// the entry's problem text and the entry stays in the list.
void WizardCubit::recordBatchFile(const QString &path, const FutureOutcome<MediaFile> &outcome)
{
    QList<BatchFile> files = m_state.batchFiles;
    for (BatchFile &file : files) {
        if (file.path != path) continue;
        if (outcome.value) {
            file.media = *outcome.value;
        } else {
            try {
                std::rethrow_exception(outcome.error);
            } catch (const UnsupportedMediaException &e) {
                file.problem = e.message();
            } catch (const ProcessException &e) {
                file.problem = e.message();
            } catch (...) {
                file.problem = tr("not a readable media file");
            }
        }
    }
    publish(m_state.copyWith({.batchFiles = files}));
}

// Gives back null when the outcome is dealt with, either put into the state or dropped as
// outdated, and the error when the caller still has to report it.
std::exception_ptr WizardCubit::handleProbeResult(const QString &path, const std::optional<MediaFile> &media,
                                                  std::exception_ptr error)
{
    if (media) {
        // A newer selection (or a reset) happened while this probe ran.
        if (m_state.selectedFilePath != path) return nullptr;
        // Published before the three calls below, which read the file from the state and do
        // nothing without it. Each of them starts only if its own setting asks for it, so settings
        // made before the file was known take effect here.
        publish(m_state.copyWith({.mediaFile = *media}));
        readBreaksIfWanted();
        readCaptionsIfWanted();
        readFacesIfWanted();
        if (m_keyframeProbe && media->hasVideo()) {
            awaitFuture(m_keyframeProbe->keyframeTimes(path), this,
                        [this, path](FutureOutcome<QList<std::chrono::microseconds>> outcome) {
                            // Unreadable key frames only mean the cuts cannot be shown in advance.
                            if (!outcome.value || m_closed || m_state.selectedFilePath != path) return;
                            publish(m_state.copyWith({.keyframeTimes = *outcome.value}));
                        });
        }
        return nullptr;
    }
    try {
        std::rethrow_exception(error);
    } catch (const FFprobeException &e) {
        // An unreadable file the user has already left must not put its error on the file chosen
        // since.
        if (m_state.selectedFilePath != path) return nullptr;
        writeDiagnostic(QStringLiteral("FFprobe analysis failed for ") + path + QStringLiteral(": ") + e.toString());
        // A file that was read but cannot be cut says why; anything else is simply unreadable.
        const bool explained = dynamic_cast<const UnsupportedMediaException *>(&e) != nullptr;
        publish(
            m_state.copyWith({.mediaAnalysisError = explained ? e.message() : tr("Unable to read this media file.")}));
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}

// The value of the chosen method is kept if there is one, otherwise it starts at 20 seconds or 10
// parts, and that of the other method is dropped. Going from 7 parts to a duration loses the 7, so
// coming back gives 10.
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
    publish(m_state.copyWith({.splitConfig = withCutChoices(next, current)}));
}

void WizardCubit::setSplitParts(qint64 count)
{
    publish(m_state.copyWith({.splitConfig = withCutChoices(SplitConfig::byParts(count), m_state.splitConfig)}));
}

void WizardCubit::setSplitDuration(std::chrono::microseconds length)
{
    publish(m_state.copyWith({.splitConfig = withCutChoices(SplitConfig::byDuration(length), m_state.splitConfig)}));
}

// Takes the method and its length or count from next and the choices below from current. They are
// copied by hand: a new choice that should outlast a change of method has to be added here. The
// old limits come along too, so callers that change a limit do so afterwards.
SplitConfig WizardCubit::withCutChoices(SplitConfig next, const SplitConfig &current)
{
    // How the cuts are made stays when the way of splitting changes.
    next.exactCuts = current.exactCuts;
    next.snapTo = current.snapTo;
    next.snapWindow = current.snapWindow;
    next.maxClipLength = current.maxClipLength;
    next.maxClipBytes = current.maxClipBytes;
    next.clipFormat = current.clipFormat;
    next.nameTemplate = current.nameTemplate;
    next.padNumbers = current.padNumbers;
    return next;
}

// Changing only the window keeps the reading, because the breaks found are the same. A finished or
// failed reading of the same kinds is kept as well, so choosing them again does not start another.
void WizardCubit::setNaturalBreaks(BreakKinds kinds, std::optional<std::chrono::microseconds> window)
{
    SplitConfig next = m_state.splitConfig;
    next.snapTo = kinds;
    next.snapWindow = window;
    // A reading of other kinds of break is given up; one of these kinds goes on.
    const bool keep = m_state.breakReading && m_state.splitConfig.snapTo == kinds;
    if (!keep) endBreakReading();
    publish(m_state.copyWith({.splitConfig = next, .clearBreakReading = !keep}));
    // Does nothing when the reading was kept, as the state then still holds one.
    readBreaksIfWanted();
}

// Also takes the wish for breaks out of the split; with the kinds left set, the next call of
// readBreaksIfWanted would begin the same reading again. A reading that has finished is left as it
// is.
void WizardCubit::cancelBreakReading()
{
    if (!m_state.breakReading || !m_state.breakReading->isRunning()) return;
    endBreakReading();
    SplitConfig next = m_state.splitConfig;
    next.snapTo = {};
    publish(m_state.copyWith({.splitConfig = next, .clearBreakReading = true}));
}

// Raising the number makes the callbacks of the reading under way drop their answers, whether or
// not the cancel reaches it in time. The entry in the state stays; callers that go on clear it
// with their next publish.
void WizardCubit::endBreakReading()
{
    ++m_breakReading;
    if (m_breakFinder && m_state.breakReading && m_state.breakReading->isRunning()) m_breakFinder->cancel();
}

// Can be called after any change: it returns unless breaks are wanted, the file is known and the
// state holds no reading. That last check also stops a second search while one runs.
void WizardCubit::readBreaksIfWanted()
{
    const BreakKinds kinds = m_state.splitConfig.snapTo;
    if (m_closed || !m_breakFinder || !kinds.any() || !m_state.mediaFile || m_state.breakReading) return;
    const quint64 reading = ++m_breakReading;
    const QFuture<NaturalBreaks> future = m_breakFinder->naturalBreaks(*m_state.mediaFile, kinds);
    // An empty reading marks the search as running. It is published before the callbacks are
    // attached, since both ignore answers while the state holds no reading.
    publish(m_state.copyWith({.breakReading = BreakReading{}}));
    // The reading's progress is shown on the split screen while the user goes on choosing.
    watchProgress(future, this, [this, reading](int percent) {
        // Progress that comes in after the result is dropped, so it cannot put the 100 percent
        // back to a lower number.
        if (m_closed || reading != m_breakReading || !m_state.breakReading || !m_state.breakReading->isRunning())
            return;
        BreakReading now = *m_state.breakReading;
        now.percent = percent;
        publish(m_state.copyWith({.breakReading = now}));
    });
    awaitFuture(future, this,
                [this, reading](FutureOutcome<NaturalBreaks> outcome) { recordBreaks(reading, outcome); });
}

// A failure is kept as the reading's problem, to be shown where the breaks are chosen, and is not
// sent out through errorOccurred. The user's choice of kinds stays set.
void WizardCubit::recordBreaks(quint64 reading, const FutureOutcome<NaturalBreaks> &outcome)
{
    if (m_closed || reading != m_breakReading || !m_state.breakReading) return;
    BreakReading done = *m_state.breakReading;
    if (outcome.value) {
        done.breaks = *outcome.value;
        done.percent = 100;
    } else {
        writeDiagnostic(QStringLiteral("Natural breaks could not be read: ") +
                        ErrorText::forDiagnostics(outcome.error));
        done.problem = ErrorText::forUser(outcome.error);
    }
    publish(m_state.copyWith({.breakReading = done}));
}

// A new source, file or track drops the captions read so far, and so does turning captions off. A
// change of style keeps them, and the call at the end then finds a load in the state and reads
// nothing.
void WizardCubit::setCaptionConfig(const CaptionConfig &config)
{
    const CaptionConfig &current = m_state.captionConfig;
    // Only another source needs reading again; the style and the place are drawn from the same cues.
    const bool sameSource = config.source == current.source && config.filePath == current.filePath &&
                            config.track == current.track;
    if (!sameSource) endCaptionReading();
    publish(m_state.copyWith({.captionConfig = config, .clearCaptionLoad = !sameSource || !config.enabled()}));
    readCaptionsIfWanted();
}

// The change is applied to the config as it stands now, so a caller need not hold a copy that may
// be out of date and would undo another edit.
void WizardCubit::updateCaptions(const std::function<CaptionConfig(const CaptionConfig &)> &change)
{
    setCaptionConfig(change(m_state.captionConfig));
}

// Works as endBreakReading does: answers on their way are outdated by the number, and cancel goes
// only to a reader that is busy.
void WizardCubit::endCaptionReading()
{
    ++m_captionReading;
    if (m_captionReader && m_state.captionLoad && m_state.captionLoad->isRunning()) m_captionReader->cancel();
}

void WizardCubit::readCaptionsIfWanted()
{
    const CaptionConfig config = m_state.captionConfig;
    if (m_closed || !m_captionReader || !config.enabled() || !m_state.mediaFile || m_state.captionLoad) return;
    const quint64 reading = ++m_captionReading;
    const QFuture<Captions> future = m_captionReader->captions(*m_state.mediaFile, config);
    publish(m_state.copyWith({.captionLoad = CaptionLoad{}}));
    // Copied now, so that the note on late captions is worked out with the length of the file they
    // were asked for.
    const std::chrono::microseconds length = m_state.mediaFile->duration;
    awaitFuture(future, this, [this, reading, length](FutureOutcome<Captions> outcome) {
        if (m_closed || reading != m_captionReading || !m_state.captionLoad) return;
        // Built from scratch rather than from the state's load, which held no more than the mark
        // that reading goes on.
        CaptionLoad done;
        if (outcome.value) {
            done.captions = *outcome.value;
            done.note = CaptionReader::lateCaptionsNote(*outcome.value, length);
        } else {
            writeDiagnostic(QStringLiteral("Captions could not be read: ") + ErrorText::forDiagnostics(outcome.error));
            done.problem = ErrorText::forUser(outcome.error);
        }
        publish(m_state.copyWith({.captionLoad = done}));
    });
}

void WizardCubit::setExactCuts(bool exact)
{
    SplitConfig next = m_state.splitConfig;
    next.exactCuts = exact;
    publish(m_state.copyWith({.splitConfig = next}));
}

void WizardCubit::setMaxClipLength(std::optional<std::chrono::microseconds> longest)
{
    SplitConfig next = m_state.splitConfig;
    next.maxClipLength = longest;
    publish(m_state.copyWith({.splitConfig = next}));
}

void WizardCubit::setClipFormat(const std::optional<ClipFormat> &format)
{
    SplitConfig next = m_state.splitConfig;
    next.clipFormat = format;
    publish(m_state.copyWith({.splitConfig = next}));
}

// Null lifts the limit. If the size was all that defined the split, the split goes back to the
// default one and keeps its cut choices.
void WizardCubit::setMaxClipBytes(std::optional<qint64> bytes)
{
    SplitConfig next = m_state.splitConfig;
    // A split by size alone has no length of its own to fall back on.
    if (!bytes && next.isBySizeAlone()) next = withCutChoices(SplitConfig(), next);
    // Has to follow withCutChoices, which has just copied the old limit into the new split.
    next.maxClipBytes = bytes;
    publish(m_state.copyWith({.splitConfig = next}));
}

// No preset lifts the three limits and leaves the frame alone. A preset with a length splits by
// that length even if it has a size too; with a size only it splits by size, and with neither the
// current way of splitting stays.
void WizardCubit::applyPreset(const std::optional<Preset> &preset)
{
    if (!preset) {
        setMaxClipLength(std::nullopt);
        setMaxClipBytes(std::nullopt);
        setClipFormat(std::nullopt);
        return;
    }
    SplitConfig split = m_state.splitConfig;
    if (preset->maxClipLength)
        split = withCutChoices(SplitConfig::byDuration(*preset->maxClipLength), split);
    else if (preset->maxClipBytes)
        split = withCutChoices(SplitConfig::bySize(*preset->maxClipBytes), split);
    // The split still carries the old limits at this point. All three are overwritten, also with
    // null, so nothing of an earlier preset stays behind.
    split.maxClipLength = preset->maxClipLength;
    split.maxClipBytes = preset->maxClipBytes;
    split.clipFormat = preset->format;
    // Split and frame go out in one state, so listeners do not see the new limits together with
    // the old frame.
    publish(m_state.copyWith(
        {.splitConfig = split, .frameConfig = PresetCatalog::framed(*preset, m_state.frameConfig)}));
}

void WizardCubit::setClipNames(const QString &nameTemplate, bool padNumbers)
{
    SplitConfig next = m_state.splitConfig;
    next.nameTemplate = nameTemplate;
    next.padNumbers = padNumbers;
    publish(m_state.copyWith({.splitConfig = next}));
}

void WizardCubit::setWatermarkConfig(const WatermarkConfig &config)
{
    publish(m_state.copyWith({.watermarkConfig = config}));
}

void WizardCubit::setPartLabelConfig(const PartLabelConfig &config)
{
    publish(m_state.copyWith({.partLabelConfig = config}));
}

// Following faces needs a frame of its own size: with the original size the track is dropped even
// if followFaces is set. Other edits, such as the zoom, keep the track, since it belongs to the
// file and not to the frame.
void WizardCubit::setFrameConfig(const FrameConfig &config)
{
    const bool follows = config.followFaces && config.mode != FrameSizeMode::original;
    if (!follows) endFaceReading();
    publish(m_state.copyWith({.frameConfig = config, .clearFaceReading = !follows}));
    readFacesIfWanted();
}

// Turning it on raises a zoom that is still at its default to the one that fills the frame. A zoom
// set to another value is kept, and turning it off does not bring the old zoom back.
void WizardCubit::setFollowFaces(bool follow)
{
    FrameConfig next = m_state.frameConfig.copyWith({.followFaces = follow});
    if (follow && next.scale == FrameConfig().scale && m_state.mediaFile)
        next.scale = FollowFilterBuilder::fillScale(next, m_state.mediaFile->width, m_state.mediaFile->height);
    setFrameConfig(next);
}

// Must run before the state's faceReading is cleared, as that entry tells whether the finder is
// busy.
void WizardCubit::endFaceReading()
{
    ++m_faceReading;
    if (m_faceFinder && m_state.faceReading && m_state.faceReading->isRunning()) m_faceFinder->cancel();
}

void WizardCubit::readFacesIfWanted()
{
    // Refers into m_state, so it must not be used after the publish below, which replaces the
    // state.
    const FrameConfig &frame = m_state.frameConfig;
    if (m_closed || !m_faceFinder || !frame.followFaces || frame.mode == FrameSizeMode::original ||
        !m_state.mediaFile || !m_state.mediaFile->hasVideo() || m_state.faceReading)
        return;
    const quint64 reading = ++m_faceReading;
    const QFuture<FaceTrack> future = m_faceFinder->faces(*m_state.mediaFile);
    publish(m_state.copyWith({.faceReading = FaceReading{}}));
    // The search's progress is shown on the frame screen while the user goes on placing.
    watchProgress(future, this, [this, reading](int percent) {
        // As with the breaks, progress counts only for the newest search and only while that is
        // still running.
        if (m_closed || reading != m_faceReading || !m_state.faceReading || !m_state.faceReading->isRunning()) return;
        FaceReading now = *m_state.faceReading;
        now.percent = percent;
        publish(m_state.copyWith({.faceReading = now}));
    });
    awaitFuture(future, this, [this, reading](FutureOutcome<FaceTrack> outcome) {
        if (m_closed || reading != m_faceReading || !m_state.faceReading) return;
        FaceReading done = *m_state.faceReading;
        if (outcome.value) {
            done.track = *outcome.value;
            done.percent = 100;
        } else {
            writeDiagnostic(QStringLiteral("Faces could not be sought: ") + ErrorText::forDiagnostics(outcome.error));
            done.problem = ErrorText::forUser(outcome.error);
        }
        publish(m_state.copyWith({.faceReading = done}));
    });
}

void WizardCubit::updateWatermark(const std::function<WatermarkConfig(const WatermarkConfig &)> &change)
{
    setWatermarkConfig(change(m_state.watermarkConfig));
}

void WizardCubit::updatePartLabel(const std::function<PartLabelConfig(const PartLabelConfig &)> &change)
{
    setPartLabelConfig(change(m_state.partLabelConfig));
}

void WizardCubit::updateFrame(const std::function<FrameConfig(const FrameConfig &)> &change)
{
    setFrameConfig(change(m_state.frameConfig));
}

void WizardCubit::setOutputFolder(const QString &folder)
{
    // A warning about the space in another folder says nothing about this one.
    publish(m_state.copyWith({.outputFolder = folder, .clearDiskSpaceWarning = m_state.outputFolder != folder}));
}

// Measures again for the files last refused, without starting anything. With no warning showing it
// answers true at once; with a warning but no folder or no refused files it answers false. If
// space is still short, hasEnoughDiskSpace renews the warning with the new numbers.
QFuture<bool> WizardCubit::recheckDiskSpace()
{
    if (!m_state.outputFolder || !m_state.diskSpaceWarning || m_refusedForSpace.isEmpty())
        return QtFuture::makeReadyFuture(!m_state.diskSpaceWarning.has_value());
    const QString folder = *m_state.outputFolder;
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> result = promise->future();
    awaitFuture(hasEnoughDiskSpace(m_refusedForSpace, folder), this,
                [this, promise, folder](FutureOutcome<bool> outcome) {
                    if (!outcome.value) {
                        if (!isCancel(outcome.error)) reportError(outcome.error);
                        promise->setException(outcome.error);
                    } else {
                        // The user may have picked another folder during the measuring; room in
                        // the old one must not clear a warning about the new one.
                        if (*outcome.value && m_state.outputFolder == folder && !m_closed)
                            publish(m_state.copyWith({.clearDiskSpaceWarning = true}));
                        promise->addResult(*outcome.value);
                    }
                    promise->finish();
                });
    return result;
}

// The future gives true once the run is launched, not when the clips are done, and false if there
// is nothing to start, space is short or the start was cancelled. Folder and files are fixed here,
// while the split, frame and watermark are read at launch, so edits made during the wait still
// count.
QFuture<bool> WizardCubit::startProcessing()
{
    if (!m_state.mediaFile || !m_state.outputFolder) return QtFuture::makeReadyFuture(false);
    // One run at a time: a second press while a start is pending or a run goes on does nothing.
    if (m_pendingStart || isProcessing()) return QtFuture::makeReadyFuture(false);

    auto run = std::make_shared<StartRun>();
    run->promise.start();
    run->outputFolder = *m_state.outputFolder;
    run->media = {*m_state.mediaFile};
    run->pendingPaths = m_state.additionalFilePaths;
    run->batch = m_state.isBatchMode();
    // Files left out when they were picked stay named beside those the probe turns away.
    run->skipped = m_state.skippedFiles;
    QFuture<bool> result = run->promise.future();
    // Set before the first step: if that step settled the start at once, setting it later would
    // leave a finished start pending and block each further one.
    m_pendingStart = run;
    if (run->batch)
        probeNextBatchFile(run);
    else
        checkSpaceAndLaunch(run);
    return result;
}

bool WizardCubit::isStarting() const
{
    return m_pendingStart != nullptr;
}

// The subscription is kept after its run has ended, so its presence alone does not mean that work
// goes on.
bool WizardCubit::isProcessing() const
{
    return m_subscription && !m_subscription->hasEnded();
}

// The further files of a batch are probed one at a time, in the order they were accepted.
void WizardCubit::probeNextBatchFile(const StartRunPtr &run)
{
    // A cancel may have settled the start between two files; going on would probe and launch for
    // nobody.
    if (run->settled) return;
    if (run->pendingPaths.isEmpty()) {
        checkSpaceAndLaunch(run);
        return;
    }
    // Files the details list has already read answer from the map here without a second probe.
    const QString path = run->pendingPaths.takeFirst();
    awaitFuture(batchProbe(path), this, [this, run, path](FutureOutcome<MediaFile> outcome) {
        if (run->settled) return;
        // A probe the cancel ended is not an answer to keep.
        if (!outcome.value && isCancel(outcome.error)) m_batchProbes.remove(path);
        if (outcome.value) {
            run->media.append(*outcome.value);
        } else {
            // Three ways on: an unreadable file or one whose probe failed is skipped and named, a
            // cancel ends the whole start with false, and an unexpected error fails it.
            try {
                std::rethrow_exception(outcome.error);
            } catch (const FFprobeException &e) {
                writeDiagnostic(QStringLiteral("Skipping unreadable batch file ") + path + QStringLiteral(": ") +
                                e.toString());
                noteSkipped(run->skipped, {path, tr("not a readable media file")});
            } catch (const ProcessException &e) {
                if (e.kind() == ProcessException::Kind::cancelled) {
                    settleStart(run, false);
                    return;
                }
                // A probe that hangs on one file should not stop the others.
                writeDiagnostic(QStringLiteral("Skipping unreadable batch file ") + path + QStringLiteral(": ") +
                                ErrorText::forDiagnostics(outcome.error));
                noteSkipped(run->skipped, {path, e.message()});
            } catch (...) {
                failStart(run, std::current_exception());
                return;
            }
        }
        probeNextBatchFile(run);
    });
}

// The last step of a start. Too little space is no error: the warning is already in the state by
// then, and the start settles with false.
void WizardCubit::checkSpaceAndLaunch(const StartRunPtr &run)
{
    if (run->settled) return;
    awaitFuture(hasEnoughDiskSpace(run->media, run->outputFolder), this, [this, run](FutureOutcome<bool> outcome) {
        if (run->settled) return;
        if (!outcome.value) {
            if (isCancel(outcome.error))
                settleStart(run, false);
            else
                failStart(run, outcome.error);
            return;
        }
        if (*outcome.value) {
            // subscribe throws if it gets no stream. An error that escaped here would leave the
            // promise unanswered and the start pending, so that no later one could begin.
            try {
                launch(run);
            } catch (...) {
                failStart(run, std::current_exception());
                return;
            }
        }
        // Settled after the launch, so there is no moment in between at which neither isStarting
        // nor isProcessing holds and a second press could get through.
        settleStart(run, *outcome.value);
    });
}

void WizardCubit::settleStart(const StartRunPtr &run, bool started)
{
    if (run->settled) return;
    run->settled = true;
    // Let go before the promise finishes, so whoever waits for the answer finds no start pending
    // and may begin another. The comparison keeps a late call from clearing a newer start.
    if (m_pendingStart == run) m_pendingStart.reset();
    run->promise.addResult(started);
    run->promise.finish();
}

// The counterpart of settleStart for errors: the user is told through errorOccurred, and the
// waiting caller gets the same error as the future's exception.
void WizardCubit::failStart(const StartRunPtr &run, std::exception_ptr error)
{
    if (run->settled) return;
    run->settled = true;
    if (m_pendingStart == run) m_pendingStart.reset();
    reportError(error);
    run->promise.setException(error);
    run->promise.finish();
}

// Asks for a tenth more than the sources' total size. Sources of 1000 bytes need 1100: exactly
// 1100 free is enough, 1099 is not. A total of 5 bytes gives 5.5 and is rounded up to 6.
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
    awaitFuture(m_storage.availableDiskSpaceBytes(folder), this,
                [this, promise, required, media](FutureOutcome<qint64> outcome) {
                    if (!outcome.value) {
                        promise->setException(outcome.error);
                    } else if (*outcome.value >= required) {
                        promise->addResult(true);
                    } else {
                        // Remembered for recheckDiskSpace, which has to measure the same files
                        // once the user has made room.
                        m_refusedForSpace = media;
                        publish(m_state.copyWith(
                            {.diskSpaceWarning =
                                 tr("This job may need about %1, but only %2 is available in the selected folder.")
                                     .arg(FormatUtils::bytes(required), FormatUtils::bytes(*outcome.value))}));
                        promise->addResult(false);
                    }
                    promise->finish();
                });
    return result;
}

// Builds the jobs and puts them into the state before their stream starts: updates to a batch
// replace entries already in the list, and a single job published later would overwrite its first
// update with the queued one.
void WizardCubit::launch(const StartRunPtr &run)
{
    QSet<QString> taken;
    // Decided when the start was pressed, so a batch whose further files were all skipped still
    // runs as a batch and shows what was left out.
    if (!run->batch) {
        const MediaFile &media = run->media.first();
        const QString id = QString::number(nextJobMicros());
        const QString folder = resolveJobFolder(run->outputFolder, media, taken);
        const ProcessingJob job = buildJob(id, media, folder);
        publish(m_state.copyWith({.currentJob = job, .clearDiskSpaceWarning = true}));
        subscribe(m_jobRunner.run(job), false);
        return;
    }

    QList<ProcessingJob> jobs;
    for (qsizetype i = 0; i < run->media.size(); ++i) {
        const MediaFile &media = run->media.at(i);
        const QString id = QString::number(nextJobMicros()) + QLatin1Char('-') + QString::number(i);
        const QString folder = resolveJobFolder(run->outputFolder, media, taken);
        jobs.append(buildJob(id, media, folder));
    }
    publish(m_state.copyWith({.batchJobs = jobs, .skippedFiles = run->skipped, .clearDiskSpaceWarning = true}));
    subscribe(m_batchRunner.runAll(jobs), true);
}

// The name is the file's stem and the date, with a number from 2 up if that is in use. Two files
// named talk from different folders get the plain name and the one ending in (2). The folder is
// not created here, so the disk alone would not show the first name as given out.
QString WizardCubit::resolveJobFolder(const QString &outputFolder, const MediaFile &media, QSet<QString> &taken)
{
    const QString base =
        Paths::join(outputFolder, Paths::stem(media.fileName) + QLatin1Char('_') + FormatUtils::isoDate(m_clock()));
    QString candidate = base;
    // The names given out in this start are asked first; the disk only for the others.
    for (qint64 n = 2; taken.contains(candidate) || m_storage.pathExists(candidate); ++n)
        candidate = base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
    taken.insert(candidate);
    return candidate;
}

// Ids have to differ even within one millisecond or after the clock was set back, so each is at
// least one above the last. At 5 milliseconds two calls in a row give 5000 and 5001.
qint64 WizardCubit::nextJobMicros()
{
    const qint64 micros = m_clock().toMSecsSinceEpoch() * 1000;
    m_lastJobMicros = std::max(micros, m_lastJobMicros + 1);
    return m_lastJobMicros;
}

// Takes the settings from the state at the moment of launch, so all jobs of a batch get the same
// ones apart from the zoom and captions below.
ProcessingJob WizardCubit::buildJob(const QString &id, const MediaFile &media, const QString &folder) const
{
    ProcessingJob job;
    job.id = id;
    job.mediaFile = media;
    job.outputFolder = folder;
    job.splitConfig = m_state.splitConfig;
    job.watermarkConfig = m_state.watermarkConfig;
    job.frameConfig = m_state.frameConfig.effective();
    // A frame that follows the faces fills it: a further file of another shape is filled as well,
    // unless the zoom was set to something else than the selected file's fill.
    const FrameConfig &frame = job.frameConfig;
    if (frame.followFaces && m_state.mediaFile && media.path != m_state.mediaFile->path) {
        const double selectedFill =
            FollowFilterBuilder::fillScale(frame, m_state.mediaFile->width, m_state.mediaFile->height);
        // Both are computed doubles, so they are compared with a small tolerance. A zoom of 2.0
        // where the fill is 2.5 counts as the user's own and is passed on unchanged; a zoom equal
        // to the fill is worked out anew from this file's width and height.
        if (std::abs(frame.scale - selectedFill) < 1e-9)
            job.frameConfig = frame.copyWith({.scale = FollowFilterBuilder::fillScale(frame, media.width, media.height)});
    }
    job.partLabelConfig = m_state.partLabelConfig;
    // Captions need a picture to be drawn on; a sound alone is cut without them.
    if (media.hasVideo()) job.captionConfig = m_state.captionConfig;
    // endBatch relies on this: whatever is still queued when the batch ends was never started.
    job.status = JobStatus::queued;
    return job;
}

// Takes ownership of the stream and ends the one before it. The signals are connected before
// start, so that not even the first update is missed.
void WizardCubit::subscribe(JobStream *stream, bool batch)
{
    endSubscription();
    if (!stream) throw std::logic_error("WizardCubit: the runner gave no stream");
    stream->setParent(this);
    m_subscription = stream;
    if (batch) {
        connect(stream, &JobStream::update, this, &WizardCubit::applyBatchValue);
        connect(stream, &JobStream::finished, this, &WizardCubit::endBatch);
    } else {
        connect(stream, &JobStream::update, this, &WizardCubit::applyJobValue);
    }
    stream->start();
}

void WizardCubit::endSubscription()
{
    if (!m_subscription) return;
    JobStream *old = m_subscription;
    // Cleared before the cancel, so that anything the cancel sets off finds no subscription and
    // cannot end the same stream twice.
    m_subscription = nullptr;
    // Nobody looks at this run any more: it stops now and leaves nothing half made. The handle
    // goes later, as it may be emitting right now.
    QObject::disconnect(old, nullptr, this, nullptr);
    old->cancel();
    old->deleteLater();
}

void WizardCubit::applyJobValue(const ProcessingJob &job)
{
    publish(m_state.copyWith({.currentJob = job}));
}

// The job is found by its id, as updates carry one job and not its place in the list. An unknown
// id changes nothing, and publish then sends no signal.
void WizardCubit::applyBatchValue(const ProcessingJob &job)
{
    QList<ProcessingJob> jobs = m_state.batchJobs;
    for (ProcessingJob &entry : jobs) {
        if (entry.id == job.id) entry = job;
    }
    publish(m_state.copyWith({.batchJobs = jobs}));
}

void WizardCubit::endBatch()
{
    // Jobs the batch never started were left queued; they end as cancelled.
    QList<ProcessingJob> jobs = m_state.batchJobs;
    for (ProcessingJob &entry : jobs) {
        if (entry.status == JobStatus::queued) entry = entry.copyWith({.status = JobStatus::cancelled});
    }
    publish(m_state.copyWith({.batchJobs = jobs}));
}

// Does nothing when nothing runs. The subscription is kept, unlike in endSubscription, so the
// updates a cancelled run still sends reach the state and the user sees how each job ended.
void WizardCubit::cancelProcessing()
{
    // Held as a copy, because settleStart resets m_pendingStart while it is still using the run.
    // Settling comes before the two cancels, so the callbacks they set off find the start settled
    // and do nothing.
    if (const StartRunPtr run = m_pendingStart) {
        // A start still probing or measuring: end the program it waits for and start nothing.
        settleStart(run, false);
        m_probe.cancel();
        m_storage.cancel();
    }
    if (m_subscription) m_subscription->cancel();
}

// Goes back to an empty wizard but keeps the remembered settings. The stream is cut off before the
// new state is published, so a late update cannot put an old job into it, and the raised number
// stops the reading of the further files.
void WizardCubit::reset()
{
    cancelProcessing();
    endSubscription();
    ++m_selection;
    m_batchProbes.clear();
    endBreakReading();
    endCaptionReading();
    endFaceReading();
    publish(WizardState{}.withRemembered(m_state.remembered()));
}

// Puts the settings back to their defaults while the selected files and a running job stay.
// Captions are reset by name beside the remembered settings, and the readings go because they
// served the old choices.
void WizardCubit::resetToDefaults()
{
    if (m_settings) {
        m_settings->clear();
        // Keeps the publish below from writing the defaults into the store that was just cleared.
        m_savedSettings = RememberedSettings{};
    }
    endBreakReading();
    endCaptionReading();
    endFaceReading();
    publish(m_state.withRemembered(RememberedSettings{}).copyWith(
        {.clearBreakReading = true, .captionConfig = CaptionConfig{}, .clearCaptionLoad = true,
         .clearFaceReading = true}));
}

// The flag is set last: with it set earlier, publish would refuse and warn about any state the
// cancelling still brings. From then on callbacks that arrive late return or have their state
// dropped.
void WizardCubit::close()
{
    cancelProcessing();
    endSubscription();
    endBreakReading();
    endCaptionReading();
    endFaceReading();
    m_closed = true;
}

// For failures of something the user asked for: the log gets the technical text, the signal the
// readable one. Failed readings of breaks, captions and faces go through writeDiagnostic instead
// and show their problem in the state.
void WizardCubit::reportError(const std::exception_ptr &error)
{
    qWarning().noquote() << "WizardCubit:" << ErrorText::forDiagnostics(error);
    emit errorOccurred(ErrorText::forUser(error));
}

void WizardCubit::writeDiagnostic(const QString &line)
{
    qWarning().noquote() << line;
    emit diagnostic(line);
}
