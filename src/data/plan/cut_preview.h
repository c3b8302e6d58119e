#pragma once

#include "data/plan/cut_planner.h"
#include "domain/models/media_file.h"
#include "domain/models/natural_breaks.h"
#include "domain/models/split_config.h"

#include <QList>

#include <chrono>
#include <optional>

// Where a job will cut one source, worked out before the run with the job's own rules, so a
// screen shows the cuts that will be written: natural breaks first, then key frames for a copy.
class CutPreview {
public:
    struct Result {
        // The clips as the split asks for them, before any cut moves.
        QList<ClipSpec> requested;
        // The clips as the job will cut them.
        QList<ClipSpec> clips;
        // One entry per boundary between the clips: where it was planned, where it goes and why.
        QList<CutPlanner::SnappedCut> cuts;
        // The farthest a copy's cut moved to reach a key frame.
        std::chrono::microseconds largestMove{0};
        // The cuts sit on key frames (a copy whose key frames are known).
        bool onKeyframes = false;
    };

    // breaks: the source's natural breaks when cuts seek them; keyframes: the source's key frames
    // once read (a copy cuts on them). Throws like SplitService::planClips for a split it cannot plan.
    static Result of(const SplitConfig &split, const MediaFile &media, const std::optional<NaturalBreaks> &breaks,
                     const std::optional<QList<std::chrono::microseconds>> &keyframes);
};
