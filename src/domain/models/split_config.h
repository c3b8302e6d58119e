#pragma once

#include "core/hashing.h"
#include "domain/models/natural_breaks.h"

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

    static SplitConfig byDuration(std::chrono::microseconds length)
    {
        return {SplitMethod::byDuration, length, std::nullopt, NamingMode::sequential, false, {}, std::nullopt};
    }
    static SplitConfig byParts(qint64 count)
    {
        return {SplitMethod::byParts, std::nullopt, count, NamingMode::sequential, false, {}, std::nullopt};
    }

    bool operator==(const SplitConfig &) const = default;
};

inline size_t qHash(const SplitConfig &c, size_t seed = 0)
{
    return Hashing::combine(seed, c.method, c.segmentDuration, c.partCount, c.namingMode, c.exactCuts, c.snapTo,
                            c.snapWindow);
}
