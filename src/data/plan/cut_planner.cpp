/*
 * Works out where a split cuts its source, as plain arithmetic on times with no state kept between
 * calls. withCaptionGaps reshapes the pauses, snapToBreaks picks one cut for each boundary between
 * clips, and clipsAt writes those cuts back into the clip list. For a copy, plan moves the starts
 * to key frames, folds those that meet, and records in its CutPlan what the notes to the user are
 * later built from. The searches in plan rely on key frames in ascending order.
 */
#include "data/plan/cut_planner.h"

#include "data/plan/split_service.h"

#include <QCoreApplication>

#include <algorithm>
#include <optional>

using std::chrono::microseconds;

namespace {

// Binary search, so the list must be ascending; it must also hold at least one time, because an
// empty one would have its end dereferenced. plan meets this by passing a list that holds zero and
// the source's end.
microseconds nearestKeyframe(const QList<microseconds> &keyframes, microseconds at)
{
    const auto after = std::lower_bound(keyframes.begin(), keyframes.end(), at);
    if (after == keyframes.begin()) return *after;
    if (after == keyframes.end()) return keyframes.last();
    const microseconds before = *std::prev(after);
    // A tie goes to the earlier key frame, so the clip comes out no longer than asked.
    return (at - before) <= (*after - at) ? before : *after;
}

using SnappedCut = CutPlanner::SnappedCut;

// The pause that offers the best cut in [lo, hi]: the longest, then the one nearest to the
// planned time.
const TimeSpan *longestPause(const QList<TimeSpan> &pauses, microseconds lo, microseconds hi, microseconds planned)
{
    // The result points into the caller's list, so it must not outlive that list. A pause that
    // only touches the window's edge still counts.
    const TimeSpan *best = nullptr;
    for (const TimeSpan &pause : pauses) {
        if (pause.end < lo || pause.start > hi) continue;
        if (!best || pause.length() > best->length() ||
            (pause.length() == best->length() &&
             std::chrono::abs(pause.middle() - planned) < std::chrono::abs(best->middle() - planned)))
            best = &pause;
    }
    return best;
}

std::optional<microseconds> nearestWithin(const QList<microseconds> &times, microseconds lo, microseconds hi,
                                          microseconds to)
{
    std::optional<microseconds> best;
    for (microseconds at : times) {
        if (at < lo || at > hi) continue;
        // The strict comparison leaves a tie with the time that comes first in the list.
        if (!best || std::chrono::abs(at - to) < std::chrono::abs(*best - to)) best = at;
    }
    return best;
}

SnappedCut snapExact(SnappedCut cut, const NaturalBreaks &breaks, microseconds lo, microseconds hi)
{
    if (const TimeSpan *pause = longestPause(breaks.pauses, lo, hi, cut.planned)) {
        // The middle is held to the part of the pause inside the window. With a window of 8–12 s
        // and a pause of 11–15 s, the middle at 13 s becomes 12 s. The overlap test in
        // longestPause is what keeps the lower bound from passing the upper one, which std::clamp
        // requires.
        cut.chosen = std::clamp(pause->middle(), std::max(lo, pause->start), std::min(hi, pause->end));
        cut.reason = SnappedCut::Reason::pause;
        cut.pause = *pause;
    } else if (const auto scene = nearestWithin(breaks.sceneChanges, lo, hi, cut.planned)) {
        cut.chosen = *scene;
        cut.reason = SnappedCut::Reason::sceneChange;
    }
    return cut;
}

microseconds distanceToPauses(const QList<TimeSpan> &pauses, microseconds at)
{
    // Without any pause the distance stays at the type's maximum, the same for every time, so it
    // cannot rank key frames then.
    microseconds nearest = microseconds::max();
    for (const TimeSpan &pause : pauses)
        nearest = std::min(nearest, at < pause.start ? pause.start - at
                                    : at > pause.end ? at - pause.end
                                                     : microseconds(0));
    return nearest;
}

SnappedCut snapToKeyframe(SnappedCut cut, const NaturalBreaks &breaks, const QList<microseconds> &inWindow)
{
    // With no key frame in reach the cut keeps its planned time and the reason asPlanned.
    if (inWindow.isEmpty()) return cut;
    // A key frame inside a pause, the longest pause first.
    const TimeSpan *bestPause = nullptr;
    for (microseconds at : inWindow) {
        for (const TimeSpan &pause : breaks.pauses) {
            if (!pause.contains(at)) continue;
            // A longer pause wins outright; within one pause the key frame nearer its middle wins.
            // In a pause of 10–14 s, a key frame at 10.5 s is taken first and then gives way to
            // one at 12.5 s, which lies 0.5 s from the middle instead of 1.5 s. cut.chosen holds
            // the best key frame so far, so it may only be read once bestPause is set.
            const bool better = !bestPause || pause.length() > bestPause->length() ||
                                (pause == *bestPause &&
                                 std::chrono::abs(at - pause.middle()) < std::chrono::abs(cut.chosen - pause.middle()));
            if (!better) continue;
            bestPause = &pause;
            cut.chosen = at;
        }
    }
    if (bestPause) {
        cut.reason = SnappedCut::Reason::pause;
        cut.pause = *bestPause;
        return cut;
    }
    // Scene changes fall on key frames in most encoders; otherwise the key frame nearest a pause.
    constexpr microseconds kOneFrame{50'000};
    // Scene changes are tried in list order, and the first with a key frame within 50 ms on either
    // side decides.
    for (microseconds scene : breaks.sceneChanges) {
        if (const auto at = nearestWithin(inWindow, scene - kOneFrame, scene + kOneFrame, scene)) {
            cut.chosen = *at;
            cut.reason = SnappedCut::Reason::sceneChange;
            return cut;
        }
    }
    const auto byPause = [&breaks](microseconds a, microseconds b) {
        return distanceToPauses(breaks.pauses, a) < distanceToPauses(breaks.pauses, b);
    };
    const auto byPlanned = [&cut](microseconds a, microseconds b) {
        return std::chrono::abs(a - cut.planned) < std::chrono::abs(b - cut.planned);
    };
    // Without pauses byPause would find all key frames equal and min_element would return the
    // first, so the distance to the planned time decides instead.
    cut.chosen = breaks.pauses.isEmpty() ? *std::min_element(inWindow.begin(), inWindow.end(), byPlanned)
                                         : *std::min_element(inWindow.begin(), inWindow.end(), byPause);
    cut.reason = SnappedCut::Reason::keyframe;
    return cut;
}

} // namespace

microseconds CutPlanner::defaultWindow(microseconds clipLength)
{
    // Clips of 20 s give a window of 4 s; clips of 60 s would give 12 s and are held to 5 s.
    return std::min<microseconds>(clipLength / 5, std::chrono::seconds(5));
}

microseconds CutPlanner::windowFor(std::optional<microseconds> set, const QList<ClipSpec> &requested)
{
    if (set) return *set;
    return defaultWindow(requested.isEmpty() ? microseconds(0) : requested.first().duration);
}

QList<SnappedCut> CutPlanner::snapToBreaks(const QList<ClipSpec> &requested, const NaturalBreaks &breaks,
                                           microseconds window, const QList<microseconds> &keyframes)
{
    QList<SnappedCut> cuts;
    // Starts at the second clip, since a boundary is the start of every clip but the first. Each
    // pass appends exactly one entry, the count clipsAt checks for.
    for (qsizetype i = 1; i < requested.size(); ++i) {
        SnappedCut cut;
        cut.planned = requested.at(i).start;
        cut.chosen = cut.planned;
        // A quarter of the shorter neighbour on either side keeps every clip at half its length or more.
        const microseconds reach = std::min({window, requested.at(i - 1).duration / 4, requested.at(i).duration / 4});
        // With a window of 5 s and neighbours of 12 s and 8 s the reach is 2 s, so a cut planned
        // at 12 s may move within 10–14 s. The floor of zero keeps lo from passing hi when a
        // duration or the window is negative.
        const microseconds lo = cut.planned - std::max(reach, microseconds(0));
        const microseconds hi = cut.planned + std::max(reach, microseconds(0));
        if (keyframes.isEmpty()) {
            cuts.append(snapExact(cut, breaks, lo, hi));
            continue;
        }
        QList<microseconds> inWindow;
        // A key frame at zero is left out: it is the source's own start, not a place between two
        // clips.
        for (microseconds at : keyframes)
            if (at > microseconds(0) && at >= lo && at <= hi) inWindow.append(at);
        cuts.append(snapToKeyframe(cut, breaks, inWindow));
    }
    return cuts;
}

QList<ClipSpec> CutPlanner::clipsAt(const QList<ClipSpec> &requested, const QList<SnappedCut> &cuts,
                                    microseconds sourceDuration)
{
    QList<ClipSpec> clips = requested;
    // Cuts that do not match the boundaries one to one are ignored as a whole. This also covers an
    // empty request, where the expected count would be -1.
    if (cuts.size() != requested.size() - 1) return clips;
    for (qsizetype i = 0; i < clips.size(); ++i) {
        const microseconds start = i == 0 ? clips.at(0).start : cuts.value(i - 1).chosen;
        // The last clip runs to the source's end, whatever duration was requested for it. Indexes
        // and file names stay as they were.
        const microseconds end = i + 1 < clips.size() ? cuts.value(i).chosen : sourceDuration;
        clips[i].start = start;
        clips[i].duration = end - start;
    }
    return clips;
}

CutPlanner::CutPlan CutPlanner::plan(const QList<ClipSpec> &requested, const QList<microseconds> &keyframes,
                                     microseconds sourceDuration, std::optional<microseconds> longest)
{
    CutPlan result;
    result.requestedCount = requested.size();
    if (requested.isEmpty() || keyframes.isEmpty()) {
        result.clips = requested;
        return result;
    }

    // The end of the source is a place to cut as well: a boundary nearer to it than to any key
    // frame gives no clip of its own.
    // The first clip starts with the first key frame, however late after the file's start the
    // picture begins, so that key frame counts as the start.
    QList<microseconds> candidates{microseconds(0)};
    for (qsizetype i = 1; i < keyframes.size(); ++i)
        if (keyframes.at(i) > microseconds(0) && keyframes.at(i) < sourceDuration) candidates.append(keyframes.at(i));
    // The times before it were filtered to lie below it, so the list stays ascending for the
    // binary searches here and in withinLongest.
    candidates.append(sourceDuration);

    QList<microseconds> starts{microseconds(0)};
    for (qsizetype i = 1; i < requested.size(); ++i) {
        const microseconds cut = nearestKeyframe(candidates, requested.at(i).start);
        result.largestMove = std::max(result.largestMove, std::chrono::abs(cut - requested.at(i).start));
        // Drops a boundary that would give an empty clip. With key frames at 0, 10 and 20 s in a
        // source of 30 s, boundaries at 9, 11 and 28 s move to 10, 10 and 30 s: the second repeats
        // a start, the third is the end, and two clips remain of four.
        if (cut > starts.last() && cut < sourceDuration) starts.append(cut);
    }
    if (longest && longest->count() > 0) starts = withinLongest(starts, candidates, *longest, result);

    const QString extension = SplitService::extensionOf(requested.first().fileName);
    result.clips.reserve(starts.size());
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const microseconds end = i + 1 < starts.size() ? starts.at(i + 1) : sourceDuration;
        const qint64 index = i + 1;
        result.clips.append({index, starts.at(i), end - starts.at(i), SplitService::fileName(index, extension)});
    }
    return result;
}

QList<microseconds> CutPlanner::withinLongest(const QList<microseconds> &starts, const QList<microseconds> &candidates,
                                              microseconds longest, CutPlan &result)
{
    // candidates ends with the source's end, so every clip ends on one of them.
    QList<microseconds> kept;
    // With candidates at 0, 4, 8, 12 and 20 s and a limit of 10 s, a clip of 0–20 s is cut at 8 s
    // and again at 12 s.
    for (qsizetype i = 0; i < starts.size(); ++i) {
        microseconds start = starts.at(i);
        const microseconds end = i + 1 < starts.size() ? starts.at(i + 1) : candidates.last();
        kept.append(start);
        while (end - start > longest) {
            // The last key frame that keeps this clip within the limit starts the next one.
            const auto after = std::upper_bound(candidates.cbegin(), candidates.cend(), start + longest);
            const microseconds cut = *std::prev(after);
            // No key frame lies within the limit after start. With key frames at 0 and 15 s and a
            // limit of 10 s, the gap noted is 15 s; the widest over all clips is kept for gapNote.
            // The loop must stop here, as start could not advance.
            if (cut <= start) {
                const microseconds next = after == candidates.cend() ? end : *after;
                result.keyframeGapOverLimit = std::max(result.keyframeGapOverLimit.value_or(microseconds(0)), next - start);
                break;
            }
            kept.append(cut);
            start = cut;
        }
    }
    return kept;
}

QList<ClipSpec> CutPlanner::withinLongest(const QList<ClipSpec> &clips, std::optional<microseconds> longest)
{
    // Without a usable limit the clips keep their numbers and names; past this point all are
    // numbered and named afresh, even those not divided.
    if (!longest || longest->count() <= 0 || clips.isEmpty()) return clips;
    QList<ClipSpec> out;
    const QString extension = SplitService::extensionOf(clips.first().fileName);
    for (const ClipSpec &clip : clips) {
        // Equal pieces, so no sliver too short to hold a frame is left at the end.
        const qint64 pieces = (clip.duration.count() + longest->count() - 1) / longest->count();
        // The count is rounded up: 25 s under a limit of 10 s makes three pieces. A clip of zero
        // length gives a count of 0 and is kept as one piece.
        for (qint64 i = 0; i < std::max<qint64>(pieces, 1); ++i) {
            // Multiplying before dividing makes each piece start exactly where the one before
            // ends, and the last one end with the clip. Rounding down each boundary separately
            // cannot push a piece over the limit.
            const microseconds from = clip.start + clip.duration * i / std::max<qint64>(pieces, 1);
            const microseconds to = clip.start + clip.duration * (i + 1) / std::max<qint64>(pieces, 1);
            const qint64 index = out.size() + 1;
            out.append({index, from, to - from, SplitService::fileName(index, extension)});
        }
    }
    return out;
}

QString CutPlanner::gapNote(const CutPlan &plan, microseconds longest)
{
    if (!plan.keyframeGapOverLimit) return {};
    const auto seconds = [](microseconds at) { return QString::number(double(at.count()) / 1e6, 'f', 1); };
    return QCoreApplication::translate("CutPlanner",
                                       "Key frames in this file lie up to %1 s apart, more than the longest clip of "
                                       "%2 s, so a copy cannot keep to it: turn on exact cuts.")
        .arg(seconds(*plan.keyframeGapOverLimit), seconds(longest));
}

QString CutPlanner::reasonText(const SnappedCut &cut)
{
    const auto seconds = [](microseconds at) { return QString::number(double(at.count()) / 1e6, 'f', 1); };
    // There is no default, so a compiler can warn when a new Reason is not handled; asPlanned
    // leaves the switch for the text below.
    switch (cut.reason) {
    case SnappedCut::Reason::pause:
        return QCoreApplication::translate("CutPlanner", "pause %1–%2 s")
            .arg(seconds(cut.pause.start), seconds(cut.pause.end));
    case SnappedCut::Reason::sceneChange: return QCoreApplication::translate("CutPlanner", "scene change");
    case SnappedCut::Reason::keyframe: return QCoreApplication::translate("CutPlanner", "key frame");
    case SnappedCut::Reason::asPlanned: break;
    }
    return QCoreApplication::translate("CutPlanner", "no break found, cut as planned");
}

bool CutPlanner::cutsMoveFar(const CutPlan &plan, microseconds clipLength)
{
    // Multiplied rather than divided, so nothing is rounded off. For clips of 60 s a move of 6 s
    // is not far yet, one of 6.1 s is.
    return clipLength.count() > 0 && plan.largestMove * 10 > clipLength;
}

QString CutPlanner::foldedNote(const CutPlan &plan)
{
    if (plan.requestedCount <= plan.clips.size()) return {};
    // Boundaries that fall between the same two key frames would give empty or repeated clips.
    const int count = int(plan.clips.size());
    const QString text =
        count == 1
            ? QCoreApplication::translate("CutPlanner", "The source's key frames allow %n clip, not the %1 asked for.",
                                          nullptr, count)
            : QCoreApplication::translate("CutPlanner", "The source's key frames allow %n clips, not the %1 asked for.",
                                          nullptr, count);
    // translate has already put the count in place of %n, so only %1 is left to fill.
    return text.arg(plan.requestedCount);
}

NaturalBreaks CutPlanner::withCaptionGaps(NaturalBreaks breaks, const QList<CaptionCue> &cues,
                                          microseconds sourceDuration)
{
    // Without this return a source without captions would count as one gap from start to end.
    if (cues.isEmpty()) return breaks;
    QList<TimeSpan> spoken;
    for (const CaptionCue &cue : cues)
        spoken.append({cue.start, cue.end});
    // The merge looks only at the last span, so the cues must be in order of their start.
    std::sort(spoken.begin(), spoken.end(), [](const TimeSpan &a, const TimeSpan &b) { return a.start < b.start; });
    QList<TimeSpan> merged;
    for (const TimeSpan &span : std::as_const(spoken)) {
        // Overlapping or touching cues become one span. The later end is kept because a cue may
        // lie wholly inside the one before it.
        if (!merged.isEmpty() && span.start <= merged.last().end)
            merged.last().end = std::max(merged.last().end, span.end);
        else
            merged.append(span);
    }

    QList<TimeSpan> gaps;
    microseconds from{0};
    for (const TimeSpan &span : std::as_const(merged)) {
        // Cues at 1–3, 2.5–4 and 4.1–6 s in a source of 10 s merge to 1–4 and 4.1–6 s. The gaps
        // are then 0–1 and 6–10 s; the 0.1 s between the spans is too short.
        if (span.start - from >= kShortestCaptionGap) gaps.append({from, span.start});
        from = std::max(from, span.end);
    }
    if (sourceDuration - from >= kShortestCaptionGap) gaps.append({from, sourceDuration});

    QList<TimeSpan> pauses;
    for (const TimeSpan &gap : std::as_const(gaps)) {
        QList<TimeSpan> quiet;
        for (const TimeSpan &pause : std::as_const(breaks.pauses)) {
            // Cuts the pause down to the gap; one that lies outside comes out with no positive
            // length and is dropped. A pause reaching over a caption is split into its parts on
            // either side.
            const TimeSpan inside{std::max(pause.start, gap.start), std::min(pause.end, gap.end)};
            if (inside.length().count() > 0) quiet.append(inside);
        }
        if (quiet.isEmpty())
            pauses.append(gap);
        else
            pauses.append(quiet);
    }
    // Replaces the sound's pauses altogether, so those under captions or in gaps that are too
    // short are gone. The scene changes are left untouched.
    breaks.pauses = pauses;
    return breaks;
}
