#pragma once

#include "data/plan/ffmpeg_command_builder.h"
#include "data/plan/job_planner.h"
#include "domain/models/clip_spec.h"
#include "domain/models/processing_job.h"

#include <QCoreApplication>
#include <QList>
#include <QSize>
#include <QString>

#include <chrono>
#include <optional>

// How a re-encode keeps each clip to a size: the size, less the container's bytes and a margin,
// shared between the sound, at a fixed rate, and the picture, held to its rate over any second.
// Below a floor the picture is not worth watching, and the user is asked for shorter clips or a
// smaller frame instead.
class RateBudget {
    Q_DECLARE_TR_FUNCTIONS(RateBudget)

public:
    RateBudget() = delete;

    // What the clips are encoded to.
    struct Output {
        QSize frame;
        double frameRate = 25.0;
        qsizetype soundStreams = 0;
        // The source's own rate, all streams together; 0 when unknown.
        qint64 sourceBitsPerSecond = 0;
    };
    static Output outputOf(const ProcessingJob &job, const JobPlanner::ClipRecipe &recipe);

    // The caps for one clip of this length; scale below 1 lowers them after a clip came out larger.
    static RateCap capFor(const Output &output, std::chrono::microseconds length, qint64 limit, double scale = 1.0);
    // The lowest picture rate worth watching: 0.02 bits a pixel a frame, at least 100 kbit/s.
    static qint64 floorFor(const Output &output);
    // The rate a clip split by size alone is planned for: the source's own, at most 0.05 bits a
    // pixel a frame (plenty for H.264), at least twice the floor.
    static qint64 plannedRateFor(const Output &output);
    // How long clips split by size alone are: as long as the size holds at the planned rate.
    static std::chrono::microseconds lengthWithin(const Output &output, qint64 limit);
    // Why the clips cannot keep to the size at a rate worth watching; none when they can.
    static std::optional<QString> problem(const Output &output, const QList<ClipSpec> &clips, qint64 limit);
    // The sound's rate in each clip of a picture.
    static constexpr qint64 kSoundBitsPerSecond = 128'000;
};
