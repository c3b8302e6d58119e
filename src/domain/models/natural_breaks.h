#pragma once

#include "core/hashing.h"

#include <QList>

#include <chrono>

// A stretch of the source's time line.
struct TimeSpan {
    std::chrono::microseconds start{0};
    std::chrono::microseconds end{0};

    std::chrono::microseconds length() const { return end - start; }
    std::chrono::microseconds middle() const { return start + (end - start) / 2; }
    bool contains(std::chrono::microseconds at) const { return at >= start && at <= end; }
    bool operator==(const TimeSpan &) const = default;
};

// Where a person would cut a file: the pauses in its sound and the changes of scene in its
// picture, each ascending on the source's time line.
struct NaturalBreaks {
    QList<TimeSpan> pauses;
    QList<std::chrono::microseconds> sceneChanges;
    // The sound's level in dB below full scale, one value per levelStep from the start; what
    // counts as a pause lies under pauseLevel.
    QList<float> soundLevels;
    std::chrono::milliseconds levelStep{20};
    float pauseLevel = -100.0f;

    bool operator==(const NaturalBreaks &) const = default;
};

// Which natural breaks cuts seek: pauses need one read of the sound, changes of scene a read of
// the whole picture, which takes much longer. Neither: cuts stay where planned.
struct BreakKinds {
    bool pauses = false;
    bool scenes = false;

    bool any() const { return pauses || scenes; }
    bool operator==(const BreakKinds &) const = default;
};

inline size_t qHash(const BreakKinds &k, size_t seed = 0)
{
    return Hashing::combine(seed, k.pauses, k.scenes);
}
