/*
 * Splits planned clips further so that each stream copy stays within a byte limit, judging sizes
 * from the source's packets plus a container allowance. within() works through each clip from its
 * start and notes the largest stretch it had to stop at; overLimitNote() turns that note into the
 * user's message.
 */
#include "data/plan/size_planner.h"

#include "core/format_utils.h"
#include "data/plan/split_service.h"

#include <algorithm>

using std::chrono::microseconds;

qint64 SizePlanner::overheadBytes(qint64 packets)
{
    constexpr qint64 header = 8 * 1000;
    constexpr qint64 perPacket = 24;
    // 1000 packets, for example, add 8,000 + 24,000 = 32,000 bytes.
    return header + perPacket * std::max<qint64>(0, packets);
}

qint64 SizePlanner::copyBytes(const PacketSizes &sizes, microseconds from, microseconds to)
{
    return sizes.bytesIn(from, to) + overheadBytes(sizes.packetsIn(from, to));
}

SizePlanner::SizePlan SizePlanner::within(const QList<ClipSpec> &clips, const QList<microseconds> &cutPoints,
                                          const PacketSizes &sizes, qint64 limit)
{
    SizePlan result;
    // Without a limit the clips go back untouched, keeping their own numbers and names.
    if (clips.isEmpty() || limit <= 0) {
        result.clips = clips;
        return result;
    }
    const QString extension = SplitService::extensionOf(clips.first().fileName);
    const auto add = [&](microseconds from, microseconds to) {
        // The number comes from the clips added so far, so it runs on across all the input clips
        // and replaces their old numbers and names.
        const qint64 index = result.clips.size() + 1;
        result.clips.append({index, from, to - from, SplitService::fileName(index, extension)});
    };
    for (const ClipSpec &clip : clips) {
        microseconds start = clip.start;
        const microseconds end = clip.start + clip.duration;
        while (copyBytes(sizes, start, end) > limit) {
            // The cut points strictly inside the clip; the bytes only grow with the end, so the
            // last one that keeps the clip within is found by halving.
            const auto first = std::upper_bound(cutPoints.cbegin(), cutPoints.cend(), start);
            // Both searches need cutPoints in ascending order. Leaving out start and end
            // themselves means no cut can make an empty clip.
            const auto last = std::lower_bound(first, cutPoints.cend(), end);
            const auto fits = std::partition_point(
                first, last, [&](microseconds at) { return copyBytes(sizes, start, at) <= limit; });
            // Not even the nearest cut point fits. The stretch is noted if it is the largest so
            // far, and the rest of this clip is then added as one piece after the loop.
            if (fits == first) {
                const microseconds next = first == last ? end : *first;
                const qint64 bytes = copyBytes(sizes, start, next);
                if (!result.overLimit || bytes > result.overLimit->bytes) result.overLimit = {{start, next, bytes}};
                break;
            }
            // With cut points at 2, 4 and 6 s and room up to 5 s, the cut falls at 4 s and the
            // search starts again from there. Each cut lies after start, so the loop moves forward
            // and ends.
            const microseconds cut = *std::prev(fits);
            add(start, cut);
            start = cut;
        }
        add(start, end);
    }
    return result;
}

QString SizePlanner::overLimitNote(const SizePlan &plan, qint64 limit)
{
    if (!plan.overLimit) return {};
    const auto seconds = [](microseconds at) { return QString::number(double(at.count()) / 1e6, 'f', 1); };
    return tr("From %1 s to %2 s this file holds %3 without a key frame to cut at, more than the limit of %4, so "
              "a copy cannot keep to it: turn on exact cuts, or choose a lower frame size.")
        .arg(seconds(plan.overLimit->from), seconds(plan.overLimit->to),
             FormatUtils::decimalBytes(plan.overLimit->bytes), FormatUtils::decimalBytes(limit));
}

QString SizePlanner::overLimitReason(qint64 bytes, qint64 limit)
{
    return tr("It came out at %1, over the limit of %2.")
        .arg(FormatUtils::decimalBytes(bytes), FormatUtils::decimalBytes(limit));
}
