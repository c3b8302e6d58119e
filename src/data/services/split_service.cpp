/*
 * Cuts a source's duration into back-to-back clips numbered from 1, either of a given length or in
 * a given number. Both planners count in whole microseconds and let the last clip absorb what does
 * not divide evenly. A duration, length or part count below one gives an empty plan, while a
 * setting absent for the chosen method throws once the source has a duration.
 */
#include "data/services/split_service.h"

#include <cmath>
#include <stdexcept>

using std::chrono::microseconds;

QList<ClipSpec> SplitService::planClips(const SplitConfig &config, const MediaFile &file) const
{
    if (file.duration.count() < 1)
        return {};
    return config.method == SplitMethod::byParts ? planByParts(file, config) : planByDuration(file, config);
}

QList<ClipSpec> SplitService::planByDuration(const MediaFile &file, const SplitConfig &config)
{
    if (!config.segmentDuration)
        throw std::logic_error("byDuration split without a segment duration");
    const qint64 length = config.segmentDuration->count();
    if (length < 1)
        return {};
    const qint64 total = file.duration.count();
    const QString extension = extensionOf(file.fileName);
    // Rounds up so that a remainder gets its own clip: 10 s cut by 4 s gives 3 clips, starting at
    // 0, 4 and 8 s, the last 2 s long.
    const auto count = static_cast<qint64>(std::ceil(static_cast<double>(total) / static_cast<double>(length)));

    QList<ClipSpec> clips;
    clips.reserve(count);
    for (qint64 i = 0; i < count; ++i) {
        const qint64 start = i * length;
        clips.append({i + 1, microseconds(start), microseconds(std::min(length, total - start)),
                      fileName(i + 1, extension)});
    }
    return clips;
}

QList<ClipSpec> SplitService::planByParts(const MediaFile &file, const SplitConfig &config)
{
    if (!config.partCount)
        throw std::logic_error("byParts split without a part count");
    const qint64 parts = *config.partCount;
    if (parts < 1)
        return {};
    const qint64 total = file.duration.count();
    const qint64 base = total / parts;
    // What integer division dropped goes to the last part: 10 µs in 3 parts has base 3 and rem 1,
    // so lengths 3, 3 and 4.
    const qint64 rem = total - base * parts;
    const QString extension = extensionOf(file.fileName);

    QList<ClipSpec> clips;
    clips.reserve(parts);
    for (qint64 i = 0; i < parts; ++i) {
        const qint64 length = i == parts - 1 ? base + rem : base;
        clips.append({i + 1, microseconds(i * base), microseconds(length), fileName(i + 1, extension)});
    }
    return clips;
}

QString SplitService::extensionOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // The dot is left out because fileName() adds its own.
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

QString SplitService::fileName(qint64 index, const QString &extension)
{
    return QStringLiteral("Part-") + QString::number(index) + QLatin1Char('.') + extension;
}
