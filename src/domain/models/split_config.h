#pragma once

#include "core/hashing.h"
#include "domain/models/clip_format.h"
#include "domain/models/natural_breaks.h"

#include <QString>

#include <chrono>
#include <optional>

enum class SplitMethod { byDuration, byParts };
enum class NamingMode { sequential };

// How to split. Carries only the field of its own method; it has no copyWith:
// the controller builds a whole new value for every change.
struct SplitConfig {
    SplitMethod method = SplitMethod::byDuration;
    std::optional<std::chrono::microseconds> segmentDuration = std::chrono::seconds(20);
    std::optional<qint64> partCount;
    NamingMode namingMode = NamingMode::sequential;
    // Re-encode so every clip starts and ends where planned, instead of copying cut on key frames.
    bool exactCuts = false;
    // The natural breaks each cut moves to within its window; none: cuts stay where planned.
    BreakKinds snapTo;
    // How far from its planned time a cut may move; none: a fifth of the clip length, at most 5 s.
    std::optional<std::chrono::microseconds> snapWindow;
    // No clip is longer than this, whatever the split asks for: clips of a length get shorter, a
    // count of parts becomes a least count. A preset's limit; none: no limit.
    std::optional<std::chrono::microseconds> maxClipLength;
    // No clip is larger than this many bytes: clips are cut shorter where they would be. None: no limit.
    std::optional<qint64> maxClipBytes;
    // A preset's format: the clips are MP4, copied when the source's streams already fit it and
    // encoded to it otherwise. None: each clip keeps the source's container and codecs.
    std::optional<ClipFormat> clipFormat;
    // The clips' file names without extension: {name}, {n}, {total}, {start} and {end} are filled in.
    QString nameTemplate = QStringLiteral("Part-{n}");
    // {n} gets leading zeros up to the width of the clip count, so the names sort in order.
    bool padNumbers = false;

    static SplitConfig byDuration(std::chrono::microseconds length)
    {
        SplitConfig c;
        c.segmentDuration = length;
        return c;
    }
    // A length no source reaches: with a size limit, clips as long as the limit lets them be.
    static constexpr std::chrono::hours kWholeSource{24 * 365 * 100};
    static SplitConfig bySize(qint64 bytes)
    {
        SplitConfig c = byDuration(kWholeSource);
        c.maxClipBytes = bytes;
        return c;
    }
    bool isBySizeAlone() const
    {
        return maxClipBytes && method == SplitMethod::byDuration && segmentDuration >= kWholeSource;
    }
    static SplitConfig byParts(qint64 count)
    {
        SplitConfig c;
        c.method = SplitMethod::byParts;
        c.segmentDuration.reset();
        c.partCount = count;
        return c;
    }

    bool operator==(const SplitConfig &) const = default;
};

inline size_t qHash(const SplitConfig &c, size_t seed = 0)
{
    return Hashing::combine(seed, c.method, c.segmentDuration, c.partCount, c.namingMode, c.exactCuts, c.snapTo,
                            c.snapWindow, c.maxClipLength, c.maxClipBytes, c.clipFormat, c.nameTemplate, c.padNumbers);
}
