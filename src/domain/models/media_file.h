#pragma once

#include "core/hashing.h"

#include <QString>

#include <chrono>
#include <optional>

// One probed source file.
struct MediaFile {
    QString path;
    QString fileName;
    qint64 sizeBytes = 0;
    std::chrono::microseconds duration{0};
    qint64 width = 0;
    qint64 height = 0;
    std::optional<QString> videoCodec;
    std::optional<QString> audioCodec;
    double frameRate = 0.0;
    qint64 bitRate = 0;

    bool hasVideo() const { return videoCodec.has_value(); }

    bool operator==(const MediaFile &) const = default;
};

inline size_t qHash(const MediaFile &m, size_t seed = 0)
{
    return Hashing::combine(seed, m.path, m.fileName, m.sizeBytes, m.duration, m.width, m.height, m.videoCodec,
                            m.audioCodec, m.frameRate, m.bitRate);
}
