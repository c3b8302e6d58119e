/*
 * Plans how a source is divided into consecutive clips, either by a fixed length or into a number
 * of parts. Both planners work in whole microseconds, cover the source from its start to its end,
 * and use shortestClip() to avoid pieces too short to play. planClips() then passes the plan to
 * ClipNames, so the "Part-" names given here are only the starting point.
 */
#include "data/plan/split_service.h"

#include "data/plan/clip_names.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

using std::chrono::microseconds;

QList<ClipSpec> SplitService::planClips(const SplitConfig &config, const MediaFile &file) const
{
    // Past this check both planners can count on a total of at least 1 µs, so a valid setting
    // yields at least one clip.
    if (file.duration.count() < 1) return {};
    return ClipNames::named(
        config.method == SplitMethod::byParts ? planByParts(file, config) : planByDuration(file, config), config, file);
}

QList<ClipSpec> SplitService::planByDuration(const MediaFile &file, const SplitConfig &config)
{
    // A missing setting is a caller's error and throws, while a length below 1 µs gives an empty
    // plan.
    if (!config.segmentDuration) throw std::logic_error("byDuration split without a segment duration");
    qint64 length = config.segmentDuration->count();
    if (length < 1) return {};
    if (config.maxClipLength && config.maxClipLength->count() > 0)
        length = std::min<qint64>(length, config.maxClipLength->count());
    const qint64 total = file.duration.count();
    const QString extension = extensionOf(file.fileName);
    // Rounded up so the remainder gets its own clip: 65 s in lengths of 30 s makes three clips,
    // the last 5 s long.
    auto count = static_cast<qint64>(std::ceil(static_cast<double>(total) / static_cast<double>(length)));
    // A last remainder too short to play would be a broken file: the clip before takes it.
    if (count > 1 && total - (count - 1) * length < shortestClip(file).count()) --count;

    QList<ClipSpec> clips;
    clips.reserve(count);
    for (qint64 i = 0; i < count; ++i) {
        const qint64 start = i * length;
        // The last clip runs to the end of the source, which is how it takes in a dropped
        // remainder: 60.05 s with sound, cut every 30 s, gives 30 s and 30.05 s.
        const qint64 clipLength = i == count - 1 ? total - start : std::min(length, total - start);
        clips.append({i + 1, microseconds(start), microseconds(clipLength), fileName(i + 1, extension)});
    }
    // A last clip that took a remainder past the longest allowed shares itself out in two instead.
    if (config.maxClipLength && clips.last().duration > *config.maxClipLength) {
        ClipSpec &last = clips.last();
        const microseconds half = last.duration / 2;
        clips.append({last.index + 1, last.start + half, last.duration - half, fileName(last.index + 1, extension)});
        // The append may move the list's storage and leave the reference above dangling, so the
        // clip is reached by its index.
        clips[clips.size() - 2].duration = half;
    }
    return clips;
}

QList<ClipSpec> SplitService::planByParts(const MediaFile &file, const SplitConfig &config)
{
    if (!config.partCount) throw std::logic_error("byParts split without a part count");
    qint64 parts = *config.partCount;
    if (parts < 1) return {};
    const qint64 total = file.duration.count();
    // Parts longer than the longest clip allowed: as many more as it takes.
    if (config.maxClipLength && config.maxClipLength->count() > 0) {
        const qint64 longest = qint64(config.maxClipLength->count());
        // Division rounded up: 100 s with at most 30 s a clip needs 4 parts, even if 3 were asked
        // for.
        parts = std::max(parts, (total + longest - 1) / longest);
    }
    // Parts too short to hold a frame or a few sound packets would be broken files: make fewer.
    const qint64 shortest = shortestClip(file).count();
    // One second of sound in 20 parts would give 50 ms each, under the 100 ms minimum, so it
    // becomes 10 parts.
    if (total / parts < shortest) parts = std::max<qint64>(1, total / shortest);
    const qint64 base = total / parts;
    const qint64 rem = total - base * parts;
    const QString extension = extensionOf(file.fileName);

    QList<ClipSpec> clips;
    clips.reserve(parts);
    for (qint64 i = 0; i < parts; ++i) {
        // The last part takes the microseconds that do not divide evenly: 10 µs in 3 parts is 3, 3
        // and 4.
        const qint64 length = i == parts - 1 ? base + rem : base;
        clips.append({i + 1, microseconds(i * base), microseconds(length), fileName(i + 1, extension)});
    }
    return clips;
}

microseconds SplitService::shortestClip(const MediaFile &file)
{
    qint64 shortest = 1;
    if (file.hasVideo()) {
        const double rate = file.frameRate > 0.0 ? file.frameRate : 25.0;
        // Rounded up so a whole frame fits: 30 fps gives 33,334 µs. With sound as well, the larger
        // of the two minimums holds.
        shortest = std::max<qint64>(shortest, static_cast<qint64>(std::ceil(1'000'000.0 / rate)));
    }
    if (file.audioCodec) shortest = std::max<qint64>(shortest, 100'000);
    return microseconds(shortest);
}

QString SplitService::extensionOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

QString SplitService::fileName(qint64 index, const QString &extension)
{
    return QStringLiteral("Part-") + QString::number(index) + QLatin1Char('.') + extension;
}
