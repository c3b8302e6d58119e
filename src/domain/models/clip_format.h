#pragma once

#include "core/hashing.h"

#include <QString>

// What clips are written as for a place that plays only some formats: an MP4 holding H.264 of a
// profile and pixel format, and AAC at a sample rate.
struct ClipFormat {
    QString container = QStringLiteral("mp4");
    QString videoCodec = QStringLiteral("h264");
    QString videoProfile = QStringLiteral("high");
    QString pixelFormat = QStringLiteral("yuv420p");
    QString audioCodec = QStringLiteral("aac");
    int audioSampleRate = 48000;

    bool operator==(const ClipFormat &) const = default;
};

inline size_t qHash(const ClipFormat &f, size_t seed = 0)
{
    return Hashing::combine(seed, f.container, f.videoCodec, f.videoProfile, f.pixelFormat, f.audioCodec,
                            f.audioSampleRate);
}
