#pragma once

#include "core/hashing.h"
#include "domain/models/caption_config.h"
#include "domain/models/captions.h"
#include "domain/models/face_track.h"
#include "domain/models/frame_config.h"
#include "domain/models/media_file.h"
#include "domain/models/natural_breaks.h"
#include "domain/models/part_label_config.h"
#include "domain/models/processing_job.h"
#include "domain/models/remembered_settings.h"
#include "domain/models/split_config.h"
#include "domain/models/watermark_config.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// A batch file that gets no job, and why, in the user's words.
struct SkippedFile {
    QString path;
    QString reason;

    bool operator==(const SkippedFile &) const = default;
};

inline size_t qHash(const SkippedFile &f, size_t seed = 0)
{
    return Hashing::combine(seed, f.path, f.reason);
}

// A further file of a batch as its probe left it, read when the files were picked.
struct BatchFile {
    QString path;
    // Once read.
    std::optional<MediaFile> media;
    // Why it cannot be cut, in the user's words, once known.
    std::optional<QString> problem;

    bool isRead() const { return media || problem; }
    bool operator==(const BatchFile &) const = default;
};

inline size_t qHash(const BatchFile &f, size_t seed = 0)
{
    return Hashing::combine(seed, f.path, f.media, f.problem);
}

// The reading of the selected file's natural breaks of the kinds its split seeks (snapTo); a
// change of kinds starts a new reading.
struct BreakReading {
    // Once read.
    std::optional<NaturalBreaks> breaks;
    // Why nothing could be read, in the user's words; the cuts then stay where planned.
    std::optional<QString> problem;
    // How far the reading has come, 0 to 100.
    int percent = 0;

    bool isRunning() const { return !breaks && !problem; }
    bool operator==(const BreakReading &) const = default;
};

inline size_t qHash(const BreakReading &r, size_t seed = 0)
{
    return Hashing::combine(seed, r.problem, qint64(r.percent),
                            r.breaks ? qint64(r.breaks->soundLevels.size() + r.breaks->pauses.size()) : qint64(-1));
}

// The reading of the captions as set, for the selected file; a change of file or of where the
// captions come from starts a new reading.
struct CaptionLoad {
    // Once read.
    std::optional<Captions> captions;
    // Why they cannot be burned in, in the user's words; the clips cannot be made with them then.
    std::optional<QString> problem;
    // What the user should know beside them, such as captions after the end of the file.
    QString note;

    bool isRunning() const { return !captions && !problem; }
    bool operator==(const CaptionLoad &) const = default;
};

inline size_t qHash(const CaptionLoad &l, size_t seed = 0)
{
    return Hashing::combine(seed, l.captions, l.problem, l.note);
}

// The search for the selected file's faces, while its frame follows them.
struct FaceReading {
    // Once found.
    std::optional<FaceTrack> track;
    // Why none could be sought, in the user's words; the frame then stays where placed.
    std::optional<QString> problem;
    // How far the search has come, 0 to 100.
    int percent = 0;

    bool isRunning() const { return !track && !problem; }
    bool operator==(const FaceReading &) const = default;
};

inline size_t qHash(const FaceReading &r, size_t seed = 0)
{
    return Hashing::combine(seed, r.track, r.problem, qint64(r.percent));
}

// Everything the wizard knows during one run. Replaced whole on every change.
struct WizardState {
    std::optional<QString> selectedFilePath;
    std::optional<qint64> selectedFileSizeBytes;
    std::optional<MediaFile> mediaFile;
    std::optional<QString> mediaAnalysisError;
    SplitConfig splitConfig;
    WatermarkConfig watermarkConfig;
    FrameConfig frameConfig;
    PartLabelConfig partLabelConfig;
    std::optional<QString> outputFolder;
    std::optional<ProcessingJob> currentJob;
    std::optional<QString> diskSpaceWarning;
    QList<QString> additionalFilePaths;
    // The further files (additionalFilePaths, in order) with what their probes found.
    QList<BatchFile> batchFiles;
    QList<ProcessingJob> batchJobs;
    QList<SkippedFile> skippedFiles;
    // Key frame times of the selected file once read (none for a file without a picture): where a
    // stream copy really cuts.
    std::optional<QList<std::chrono::microseconds>> keyframeTimes;
    // The selected file's natural breaks, while cuts seek them.
    std::optional<BreakReading> breakReading;
    CaptionConfig captionConfig;
    // The captions of the selected file, while they are on.
    std::optional<CaptionLoad> captionLoad;
    // The selected file's faces, while its frame follows them.
    std::optional<FaceReading> faceReading;

    struct Changes {
        std::optional<QString> selectedFilePath;
        std::optional<qint64> selectedFileSizeBytes;
        std::optional<QList<QString>> additionalFilePaths;
        std::optional<QList<BatchFile>> batchFiles;
        std::optional<QList<ProcessingJob>> batchJobs;
        std::optional<QList<SkippedFile>> skippedFiles;
        std::optional<MediaFile> mediaFile;
        bool clearMediaFile = false;
        std::optional<QString> mediaAnalysisError;
        bool clearMediaAnalysisError = false;
        std::optional<SplitConfig> splitConfig;
        std::optional<WatermarkConfig> watermarkConfig;
        std::optional<FrameConfig> frameConfig;
        std::optional<PartLabelConfig> partLabelConfig;
        std::optional<QString> outputFolder;
        std::optional<ProcessingJob> currentJob;
        std::optional<QString> diskSpaceWarning;
        bool clearDiskSpaceWarning = false;
        std::optional<QList<std::chrono::microseconds>> keyframeTimes;
        bool clearKeyframeTimes = false;
        std::optional<BreakReading> breakReading;
        bool clearBreakReading = false;
        std::optional<CaptionConfig> captionConfig;
        std::optional<CaptionLoad> captionLoad;
        bool clearCaptionLoad = false;
        std::optional<FaceReading> faceReading;
        bool clearFaceReading = false;
    };

    WizardState copyWith(const Changes &c) const;
    WizardState copyWith() const { return *this; }

    // The choices carried to the next job and the next start of the app.
    RememberedSettings remembered() const;
    WizardState withRemembered(const RememberedSettings &settings) const;

    std::optional<QString> selectedFileName() const;
    qsizetype totalFileCount() const;
    bool isBatchMode() const { return !additionalFilePaths.isEmpty(); }
    // Why the clips cannot be named as set: the template, or two of the selected file's clips
    // with one name; none when they can.
    std::optional<QString> fileNamesProblem() const;
    // Why the part label cannot be drawn as set; none when it is off or can be.
    std::optional<QString> labelProblem() const;
    // The natural breaks the cuts seek, as the job will: the reading, with the captions' gaps as
    // pauses once the captions are read; none while cuts do not seek breaks or nothing is known.
    std::optional<NaturalBreaks> seekedBreaks() const;
    // Why the captions as set cannot be burned in; none when they are off, being read or usable.
    std::optional<QString> captionProblem() const;

    bool operator==(const WizardState &) const = default;
};

size_t qHash(const WizardState &s, size_t seed = 0);

Q_DECLARE_METATYPE(WizardState)
