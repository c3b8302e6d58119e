#pragma once

#include "core/hashing.h"
#include "domain/models/media_stream.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// One probed source file. width and height are the picture as players show it: upright (the
// stored rotation applied) and in square pixels (the sample aspect ratio applied).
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
    // Clockwise turn that players give the stored picture: 0, 90, 180 or 270.
    qint64 rotation = 0;
    // Sample aspect ratio of the stored picture (1:1 for square pixels).
    qint64 sampleAspectNum = 1;
    qint64 sampleAspectDen = 1;
    // Pixel format of the video stream as the decoder delivers it ("yuv420p10le"); empty when unknown.
    QString pixelFormat;
    // "smpte2084" (PQ) or "arib-std-b67" (HLG) for HDR sources; empty when unknown.
    QString colorTransfer;
    // Every stream of the source; empty when the probe did not list them.
    QList<MediaStream> streams;
    // Index of the stream that is the video; -1 without one.
    qint64 videoStreamIndex = -1;
    // Where the last sound packet starts, on the clips' time line (MP3 sound only).
    std::optional<std::chrono::microseconds> lastSoundPacket;

    bool hasVideo() const { return videoCodec.has_value(); }
    // The stream of the given subtitle track, counted among the subtitle streams from 1.
    const MediaStream *subtitleTrack(qint64 track) const
    {
        qint64 seen = 0;
        for (const MediaStream &stream : streams) {
            if (stream.type == QStringLiteral("subtitle") && ++seen == track) return &stream;
        }
        return nullptr;
    }
    bool hasSquarePixels() const
    {
        return sampleAspectNum <= 0 || sampleAspectDen <= 0 || sampleAspectNum == sampleAspectDen;
    }

    bool operator==(const MediaFile &) const = default;
};

inline size_t qHash(const MediaFile &m, size_t seed = 0)
{
    return Hashing::combine(seed, m.path, m.fileName, m.sizeBytes, m.duration, m.width, m.height, m.videoCodec,
                            m.audioCodec, m.frameRate, m.bitRate, m.rotation, m.sampleAspectNum, m.sampleAspectDen,
                            m.pixelFormat, m.colorTransfer, m.streams, m.videoStreamIndex, m.lastSoundPacket);
}
