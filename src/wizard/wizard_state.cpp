/*
 * Derives new wizard states from old ones and answers questions about a state without changing it.
 * An edit copies the whole value and replaces only what was given, so a state already handed out
 * keeps its contents. The problem queries work from the stored choices and readings on each call
 * and return no value when there is nothing to report. The breaks query merges up to three
 * separate readings into what the cuts should seek.
 */
#include "wizard/wizard_state.h"

#include "core/paths.h"
#include "data/plan/clip_names.h"
#include "data/plan/cut_planner.h"
#include "data/plan/split_service.h"

#include <exception>

// An unset member of the changes means "leave as is", so it cannot empty an optional field; only a
// clear flag does that. Nothing is cleared on the strength of another change: a caller giving a
// new file path must also clear the media file and readings of the old one.
WizardState WizardState::copyWith(const Changes &c) const
{
    WizardState r = *this;
    if (c.selectedFilePath) r.selectedFilePath = c.selectedFilePath;
    if (c.selectedFileSizeBytes) r.selectedFileSizeBytes = c.selectedFileSizeBytes;
    if (c.additionalFilePaths) r.additionalFilePaths = *c.additionalFilePaths;
    if (c.batchFiles) r.batchFiles = *c.batchFiles;
    if (c.batchJobs) r.batchJobs = *c.batchJobs;
    if (c.skippedFiles) r.skippedFiles = *c.skippedFiles;
    if (c.splitConfig) r.splitConfig = *c.splitConfig;
    if (c.watermarkConfig) r.watermarkConfig = *c.watermarkConfig;
    if (c.frameConfig) r.frameConfig = *c.frameConfig;
    if (c.partLabelConfig) r.partLabelConfig = *c.partLabelConfig;
    // There is no clear flag for the folder, so this path can set one but not unset it;
    // withRemembered() can.
    if (c.outputFolder) r.outputFolder = c.outputFolder;
    if (c.currentJob) r.currentJob = c.currentJob;

    // The clear flags win over a value given in the same call.
    if (c.clearMediaFile)
        r.mediaFile.reset();
    else if (c.mediaFile)
        r.mediaFile = c.mediaFile;
    if (c.clearMediaAnalysisError)
        r.mediaAnalysisError.reset();
    else if (c.mediaAnalysisError)
        r.mediaAnalysisError = c.mediaAnalysisError;
    if (c.clearDiskSpaceWarning)
        r.diskSpaceWarning.reset();
    else if (c.diskSpaceWarning)
        r.diskSpaceWarning = c.diskSpaceWarning;
    if (c.clearKeyframeTimes)
        r.keyframeTimes.reset();
    else if (c.keyframeTimes)
        r.keyframeTimes = c.keyframeTimes;
    if (c.clearBreakReading)
        r.breakReading.reset();
    else if (c.breakReading)
        r.breakReading = c.breakReading;
    if (c.captionConfig) r.captionConfig = *c.captionConfig;
    if (c.clearCaptionLoad)
        r.captionLoad.reset();
    else if (c.captionLoad)
        r.captionLoad = c.captionLoad;
    if (c.clearFaceReading)
        r.faceReading.reset();
    else if (c.faceReading)
        r.faceReading = c.faceReading;
    return r;
}

RememberedSettings WizardState::remembered() const
{
    // The values are matched by position, so their order must follow RememberedSettings. The
    // caption choices are not among them.
    return {splitConfig, watermarkConfig, frameConfig, partLabelConfig, outputFolder};
}

WizardState WizardState::withRemembered(const RememberedSettings &settings) const
{
    WizardState r = *this;
    r.splitConfig = settings.split;
    r.watermarkConfig = settings.watermark;
    r.frameConfig = settings.frame;
    r.partLabelConfig = settings.partLabel;
    r.outputFolder = settings.outputFolder;
    // A warning about the old folder says nothing about the new one.
    if (r.outputFolder != outputFolder) r.diskSpaceWarning.reset();
    return r;
}

std::optional<QString> WizardState::selectedFileName() const
{
    if (!selectedFilePath)
        return std::nullopt;
    return Paths::fileName(*selectedFilePath);
}

qsizetype WizardState::totalFileCount() const
{
    // Two further files and a selected one give 3; with nothing picked the count is 0.
    return additionalFilePaths.size() + (selectedFilePath ? 1 : 0);
}

size_t qHash(const WizardState &s, size_t seed)
{
    // Key frames count only by their number: -1 for not yet read, 0 for read with none found.
    // Lists of equal length may collide, which is allowed because equality compares the times
    // themselves.
    return Hashing::combine(seed, s.selectedFilePath, s.selectedFileSizeBytes, s.mediaFile, s.mediaAnalysisError,
                            s.splitConfig, s.watermarkConfig, s.frameConfig, s.partLabelConfig, s.outputFolder,
                            s.currentJob, s.diskSpaceWarning, s.additionalFilePaths, s.batchFiles, s.batchJobs, s.skippedFiles,
                            s.keyframeTimes ? s.keyframeTimes->size() : qsizetype(-1), s.breakReading,
                            s.captionConfig, s.captionLoad, s.faceReading);
}

std::optional<QString> WizardState::fileNamesProblem() const
{
    // The template is checked first because that needs no file; clashes between clips need a plan,
    // and so the probed media.
    if (auto problem = ClipNames::fileTemplateProblem(splitConfig.nameTemplate)) return problem;
    if (!mediaFile) return std::nullopt;
    try {
        return ClipNames::planProblem(SplitService().planClips(splitConfig, *mediaFile));
    } catch (const std::exception &) {
        // A split that cannot be planned is said on its own screen.
        return std::nullopt;
    }
}

std::optional<QString> WizardState::labelProblem() const
{
    // A faulty text in a label that is switched off must not hold the user up.
    if (!partLabelConfig.enabled) return std::nullopt;
    return ClipNames::labelTemplateProblem(partLabelConfig.text);
}

std::optional<QString> WizardState::captionProblem() const
{
    // No value also covers captions still being read, so it does not prove they are usable.
    if (!captionConfig.enabled() || !captionLoad) return std::nullopt;
    return captionLoad->problem;
}

std::optional<NaturalBreaks> WizardState::seekedBreaks() const
{
    if (!splitConfig.snapTo.any()) return std::nullopt;
    // This is a copy, so putting in other scene changes below leaves the stored reading untouched.
    std::optional<NaturalBreaks> breaks = breakReading ? breakReading->breaks : std::nullopt;
    // A frame that follows the faces has its changes of shot from their search, as the job does.
    const bool shotsKnown = splitConfig.snapTo.scenes && frameConfig.followFaces &&
                            frameConfig.mode != FrameSizeMode::original && faceReading && faceReading->track;
    // Only the scene changes are exchanged; pauses and the rest stay from the break reading.
    if (shotsKnown && breaks) breaks->sceneChanges = faceReading->track->shotChanges;
    const bool captioned = captionConfig.enabled() && captionLoad && captionLoad->captions && mediaFile &&
                           mediaFile->hasVideo();
    if (!captioned) return breaks;
    // A reading still running or failed leaves the captions' gaps to go by, as in the job.
    if (breakReading && breakReading->isRunning()) return std::nullopt;
    // With a failed reading, or none started, the gaps are added to an empty set of breaks, so
    // captions alone can give the cuts something to seek.
    return CutPlanner::withCaptionGaps(breaks.value_or(NaturalBreaks{}), captionLoad->captions->cues,
                                       mediaFile->duration);
}
