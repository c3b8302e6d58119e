/*
 * Runs the planning steps of a split without cutting anything and reports the resulting clips,
 * with a reason for each boundary. The order matters: planned clips are snapped to breaks, then
 * moved to key frames or held to the length limit, then named, and only then compared with the
 * request.
 */
#include "data/plan/cut_preview.h"

#include "data/plan/clip_names.h"
#include "data/plan/split_service.h"

#include <cstdlib>

using std::chrono::microseconds;
using SnappedCut = CutPlanner::SnappedCut;

namespace {

// The planned boundary nearest to a cut, for plans whose key frames folded some cuts together.
microseconds nearestPlanned(const QList<ClipSpec> &requested, microseconds at)
{
    // With fewer than two clips there is no boundary to find, and the time itself comes back.
    microseconds best = at;
    microseconds bestDistance = microseconds::max();
    for (qsizetype i = 1; i < requested.size(); ++i) {
        const microseconds distance = microseconds(std::llabs((requested.at(i).start - at).count()));
        if (distance < bestDistance) {
            best = requested.at(i).start;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

CutPreview::Result CutPreview::of(const SplitConfig &split, const MediaFile &media,
                                  const std::optional<NaturalBreaks> &breaks,
                                  const std::optional<QList<microseconds>> &keyframes)
{
    Result r;
    r.requested = SplitService().planClips(split, media);
    if (r.requested.isEmpty()) return r;
    // Exact cuts, unread key frames or an empty list all leave usable empty, which makes
    // snapToBreaks cut at exact times.
    r.onKeyframes = !split.exactCuts && keyframes && !keyframes->isEmpty();
    const QList<microseconds> usable = r.onKeyframes ? *keyframes : QList<microseconds>{};

    QList<SnappedCut> snapped;
    QList<ClipSpec> asked = r.requested;
    if (breaks && split.snapTo.any() && r.requested.size() > 1) {
        const microseconds window = CutPlanner::windowFor(split.snapWindow, r.requested);
        snapped = CutPlanner::snapToBreaks(r.requested, *breaks, window, usable);
        asked = CutPlanner::clipsAt(r.requested, snapped, media.duration);
    }
    if (r.onKeyframes) {
        const CutPlanner::CutPlan plan = CutPlanner::plan(asked, usable, media.duration, split.maxClipLength);
        r.clips = plan.clips;
        // Counted from the snapped boundaries, not from the original request.
        r.largestMove = plan.largestMove;
    } else {
        r.clips = CutPlanner::withinLongest(asked, split.maxClipLength);
    }
    // Named last, because the steps before may renumber and rename the clips.
    r.clips = ClipNames::named(r.clips, split, media);

    // Equal counts pair boundaries by position; otherwise each cut looks up the nearest planned
    // one.
    const bool paired = r.clips.size() == r.requested.size();
    for (qsizetype i = 1; i < r.clips.size(); ++i) {
        SnappedCut cut;
        cut.chosen = r.clips.at(i).start;
        cut.planned = paired ? r.requested.at(i).start : nearestPlanned(r.requested, cut.chosen);
        // The snapping reason holds only if the key-frame step left the cut where snapping put it.
        if (paired && i - 1 < snapped.size() && snapped.at(i - 1).chosen == cut.chosen)
            cut = snapped.at(i - 1);
        else
            cut.reason = cut.chosen == cut.planned ? SnappedCut::Reason::asPlanned : SnappedCut::Reason::keyframe;
        r.cuts.append(cut);
    }
    return r;
}
