#pragma once

#include "core/hashing.h"
#include "domain/models/caption_config.h"
#include "domain/models/frame_config.h"
#include "domain/models/media_file.h"
#include "domain/models/part_label_config.h"
#include "domain/models/split_config.h"
#include "domain/models/watermark_config.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <chrono>
#include <optional>

enum class JobStatus { queued, running, paused, completed, failed, cancelled };

QString jobStatusName(JobStatus status);

struct JobProgress {
    qint64 currentClip = 0;
    qint64 totalClips = 0;
    double percent = 0.0;
    double speed = 0.0;
    std::chrono::microseconds elapsed{0};
    std::optional<std::chrono::microseconds> eta;
    // While the faces the frame follows are sought, before any clip is written: how far, 0 to 100.
    std::optional<double> facesPercent;

    bool operator==(const JobProgress &) const = default;
};

inline size_t qHash(const JobProgress &p, size_t seed = 0)
{
    return Hashing::combine(seed, p.currentClip, p.totalClips, p.percent, p.speed, p.elapsed, p.eta, p.facesPercent);
}

struct ClipFailure {
    QString outputPath;
    // A plain sentence for the user.
    QString reason;
    // What the encoder itself said last, for the cases the sentence cannot name; may be empty.
    QString details;

    bool operator==(const ClipFailure &) const = default;
};

inline size_t qHash(const ClipFailure &f, size_t seed = 0)
{
    return Hashing::combine(seed, f.outputPath, f.reason, f.details);
}

// A clip the run wrote, as written: its length from the encoder's own account and its size.
struct WrittenClip {
    QString path;
    std::chrono::microseconds duration{0};
    qint64 bytes = 0;

    bool operator==(const WrittenClip &) const = default;
};

inline size_t qHash(const WrittenClip &c, size_t seed = 0)
{
    return Hashing::combine(seed, c.path, c.duration, c.bytes);
}

// One source file's job and its live state. Never changed in place.
struct ProcessingJob {
    QString id;
    MediaFile mediaFile;
    QString outputFolder;
    SplitConfig splitConfig;
    WatermarkConfig watermarkConfig;
    FrameConfig frameConfig;
    PartLabelConfig partLabelConfig;
    CaptionConfig captionConfig;
    JobStatus status = JobStatus::queued;
    JobProgress progress;
    QList<QString> completedFiles;
    // The same clips with their real lengths and sizes, once the job has ended.
    QList<WrittenClip> writtenClips;
    QList<ClipFailure> failedFiles;
    // Why a failed job failed, as a sentence for the user; empty otherwise.
    QString failureReason;
    // What the job tells the user beside its clips, such as source streams the clips leave out.
    QList<QString> notes;

    struct Changes {
        std::optional<JobStatus> status;
        std::optional<JobProgress> progress;
        std::optional<QList<QString>> completedFiles;
        std::optional<QList<WrittenClip>> writtenClips;
        std::optional<QList<ClipFailure>> failedFiles;
        std::optional<QString> failureReason;
        std::optional<QList<QString>> notes;
    };

    // Only the live fields change; id, media, folder and settings are fixed at creation.
    ProcessingJob copyWith(const Changes &c = {}) const
    {
        ProcessingJob r = *this;
        if (c.status) r.status = *c.status;
        if (c.progress) r.progress = *c.progress;
        if (c.completedFiles) r.completedFiles = *c.completedFiles;
        if (c.writtenClips) r.writtenClips = *c.writtenClips;
        if (c.failedFiles) r.failedFiles = *c.failedFiles;
        if (c.failureReason) r.failureReason = *c.failureReason;
        if (c.notes) r.notes = *c.notes;
        return r;
    }

    bool operator==(const ProcessingJob &) const = default;
};

inline size_t qHash(const ProcessingJob &j, size_t seed = 0)
{
    return Hashing::combine(seed, j.id, j.mediaFile, j.outputFolder, j.splitConfig, j.watermarkConfig, j.frameConfig,
                            j.partLabelConfig, j.captionConfig, j.status, j.progress, j.completedFiles, j.writtenClips, j.failedFiles,
                            j.failureReason,
                            j.notes);
}

Q_DECLARE_METATYPE(ProcessingJob)
