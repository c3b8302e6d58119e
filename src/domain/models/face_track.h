#pragma once

#include "core/hashing.h"

#include <QList>
#include <QRectF>

#include <chrono>

// The faces found in one sampled picture of a source, in shares of the picture as players show it
// (upright, square pixels): (0, 0) is its top left, (1, 1) its bottom right.
struct FaceSample {
    std::chrono::microseconds at{0};
    QList<QRectF> faces;

    bool operator==(const FaceSample &) const = default;
};

inline size_t qHash(const FaceSample &s, size_t seed = 0)
{
    return Hashing::combine(seed, s.at, qint64(s.faces.size()));
}

// Where the faces of a source are over time, and where its shots change: what following a
// speaker works from. Samples ascend by time; so do the shot changes.
struct FaceTrack {
    QList<FaceSample> samples;
    QList<std::chrono::microseconds> shotChanges;
    std::chrono::microseconds duration{0};

    bool operator==(const FaceTrack &) const = default;
};

inline size_t qHash(const FaceTrack &t, size_t seed = 0)
{
    return Hashing::combine(seed, t.samples, qint64(t.shotChanges.size()), t.duration);
}
