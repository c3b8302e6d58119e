#pragma once

#include "core/hashing.h"

#include <QString>

// One stream of a probed source, as the encoder numbers it. The job keeps or names each one.
struct MediaStream {
    qint64 index = 0;
    // "video", "audio", "subtitle", "data" or "attachment".
    QString type;
    QString codec;
    // A cover picture stored beside the sound (mp3, m4a, flac): not a video.
    bool attachedPicture = false;
    // A picture stored out of presentation order (B-frames): its packets are read ahead of their time.
    bool reordersFrames = false;

    bool operator==(const MediaStream &) const = default;
};

inline size_t qHash(const MediaStream &s, size_t seed = 0)
{
    return Hashing::combine(seed, s.index, s.type, s.codec, s.attachedPicture, s.reordersFrames);
}
