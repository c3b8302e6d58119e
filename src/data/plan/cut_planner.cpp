#include "data/plan/cut_planner.h"

#include "data/plan/split_service.h"

#include <QCoreApplication>

#include <algorithm>

using std::chrono::microseconds;

namespace {

microseconds nearestKeyframe(const QList<microseconds> &keyframes, microseconds at)
{
    const auto after = std::lower_bound(keyframes.begin(), keyframes.end(), at);
    if (after == keyframes.begin()) return *after;
    if (after == keyframes.end()) return keyframes.last();
    const microseconds before = *std::prev(after);
    // A tie goes to the earlier key frame, so the clip comes out no longer than asked.
    return (at - before) <= (*after - at) ? before : *after;
}

} // namespace

CutPlanner::CutPlan CutPlanner::plan(const QList<ClipSpec> &requested, const QList<microseconds> &keyframes,
                                     microseconds sourceDuration)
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
    candidates.append(sourceDuration);

    QList<microseconds> starts{microseconds(0)};
    for (qsizetype i = 1; i < requested.size(); ++i) {
        const microseconds cut = nearestKeyframe(candidates, requested.at(i).start);
        result.largestMove = std::max(result.largestMove, std::chrono::abs(cut - requested.at(i).start));
        if (cut > starts.last() && cut < sourceDuration) starts.append(cut);
    }

    const QString extension = SplitService::extensionOf(requested.first().fileName);
    result.clips.reserve(starts.size());
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const microseconds end = i + 1 < starts.size() ? starts.at(i + 1) : sourceDuration;
        const qint64 index = i + 1;
        result.clips.append({index, starts.at(i), end - starts.at(i), SplitService::fileName(index, extension)});
    }
    return result;
}

bool CutPlanner::cutsMoveFar(const CutPlan &plan, microseconds clipLength)
{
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
    return text.arg(plan.requestedCount);
}
