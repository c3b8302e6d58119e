#pragma once

#include "domain/models/clip_spec.h"

#include <QList>
#include <QString>

#include <chrono>

// Where a stream copy really cuts. A copy can only start a clip at a key frame, so every
// requested boundary moves to the nearest key frame; boundaries that land on the same key frame
// (or on the very start or end) become one, and the clips are numbered afresh. The clips stay
// contiguous and cover the whole source.
class CutPlanner {
public:
    struct CutPlan {
        QList<ClipSpec> clips;
        // How many clips were asked for; more than clips.size() when boundaries fell together.
        qsizetype requestedCount = 0;
        // The farthest any asked-for boundary moved to reach its key frame, folded ones included.
        std::chrono::microseconds largestMove{0};
    };

    // keyframes: ascending times from the start of the source; empty for a source without
    // video, whose clips are cut where they were requested.
    static CutPlan plan(const QList<ClipSpec> &requested, const QList<std::chrono::microseconds> &keyframes,
                        std::chrono::microseconds sourceDuration);
    // What to tell the user when the key frames allowed fewer clips than were asked for; empty otherwise.
    static QString foldedNote(const CutPlan &plan);

    // Whether some cut moves by more than a tenth of the asked-for clip length: below that, clips
    // of uneven length go unnoticed, so nobody needs to be told.
    static bool cutsMoveFar(const CutPlan &plan, std::chrono::microseconds clipLength);
};
