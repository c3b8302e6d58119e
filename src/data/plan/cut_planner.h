#pragma once

#include "domain/models/captions.h"
#include "domain/models/clip_spec.h"
#include "domain/models/natural_breaks.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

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
        // Set when two key frames lie further apart than the longest clip allowed: the span, which
        // no copy can keep under the limit.
        std::optional<std::chrono::microseconds> keyframeGapOverLimit;
    };

    // keyframes: ascending times from the start of the source; empty for a source without
    // video, whose clips are cut where they were requested. longest: no clip is longer; a clip
    // that would be is cut again at the last key frame that keeps it within.
    static CutPlan plan(const QList<ClipSpec> &requested, const QList<std::chrono::microseconds> &keyframes,
                        std::chrono::microseconds sourceDuration,
                        std::optional<std::chrono::microseconds> longest = std::nullopt);
    // Exact cuts: a clip longer than the longest allowed (a cut moved to a natural break) is cut
    // again where it reaches the limit.
    static QList<ClipSpec> withinLongest(const QList<ClipSpec> &clips, std::optional<std::chrono::microseconds> longest);
    // What to tell the user when a copy cannot keep to the longest clip; empty otherwise.
    static QString gapNote(const CutPlan &plan, std::chrono::microseconds longest);
    // What to tell the user when the key frames allowed fewer clips than were asked for; empty otherwise.
    static QString foldedNote(const CutPlan &plan);

    // Where one boundary between two clips goes when cuts seek natural breaks, and why.
    struct SnappedCut {
        enum class Reason { pause, sceneChange, keyframe, asPlanned };
        std::chrono::microseconds planned{0};
        std::chrono::microseconds chosen{0};
        Reason reason = Reason::asPlanned;
        // The pause the cut lies in, when the reason is a pause.
        TimeSpan pause;
    };

    // The window around a planned cut in which a break is sought, when nobody set one: a fifth of
    // the clip length, at most 5 s.
    static std::chrono::microseconds defaultWindow(std::chrono::microseconds clipLength);
    // The window as set, or the default one for the first requested clip's length.
    static std::chrono::microseconds windowFor(std::optional<std::chrono::microseconds> set,
                                               const QList<ClipSpec> &requested);
    // Moves each boundary between the requested clips to the best break within the window around
    // it: the middle of the longest pause, else a change of scene, else it stays. The window
    // narrows to a quarter of the shorter neighbouring clip, so no clip comes out shorter than
    // half its planned length. With key frames (a copy), a cut can only go to one of them: the
    // one inside the longest pause, else the one nearest to a pause or a change of scene, else
    // it is left to the key-frame rule. One entry per boundary, in order.
    static QList<SnappedCut> snapToBreaks(const QList<ClipSpec> &requested, const NaturalBreaks &breaks,
                                          std::chrono::microseconds window,
                                          const QList<std::chrono::microseconds> &keyframes);
    // A gap between captions shorter than this is the breath between two lines, not a pause.
    static constexpr std::chrono::milliseconds kShortestCaptionGap{200};
    // The breaks with the captions' word on them: a gap between captions counts as a pause, and
    // no pause lies inside a caption. Within a gap the sound's own pauses, where it has some,
    // tell where it is quiet; a gap without any is a pause as a whole.
    static NaturalBreaks withCaptionGaps(NaturalBreaks breaks, const QList<CaptionCue> &cues,
                                         std::chrono::microseconds sourceDuration);
    // Why a cut went where it did, in the user's words: "pause 12.4–12.9 s", "scene change".
    static QString reasonText(const SnappedCut &cut);
    // The requested clips with their boundaries moved to the snapped cuts.
    static QList<ClipSpec> clipsAt(const QList<ClipSpec> &requested, const QList<SnappedCut> &cuts,
                                   std::chrono::microseconds sourceDuration);

    // Whether some cut moves by more than a tenth of the asked-for clip length: below that, clips
    // of uneven length go unnoticed, so nobody needs to be told.
    static bool cutsMoveFar(const CutPlan &plan, std::chrono::microseconds clipLength);

private:
    // The clip starts with more cuts where a clip would be longer than the longest allowed.
    static QList<std::chrono::microseconds> withinLongest(const QList<std::chrono::microseconds> &starts,
                                                          const QList<std::chrono::microseconds> &candidates,
                                                          std::chrono::microseconds longest, CutPlan &result);
};
