#pragma once

#include "domain/models/clip_format.h"

#include <QSize>
#include <QString>

#include <chrono>
#include <optional>

// A place clips are made for, with the limits it sets: a reel's frame and length, a messenger's
// size cap. Each limit is optional; a preset sets only what its place asks for.
struct Preset {
    QString id;
    // A plain name for people: "Reel", "Chat upload".
    QString name;
    std::optional<QSize> frame;
    std::optional<std::chrono::microseconds> maxClipLength;
    // In bytes, as the services count them (1 MB = 1,000,000 bytes).
    std::optional<qint64> maxClipBytes;
    // What the clips are written as: H.264 High, 8-bit 4:2:0, AAC 48 kHz in MP4, its index first.
    ClipFormat format;

    bool operator==(const Preset &) const = default;
};
