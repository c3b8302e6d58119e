#pragma once

#include "core/hashing.h"

#include <QList>
#include <QString>

#include <chrono>

// One caption: what it says from when to when on the source's time line. The text is in the
// subtitle renderer's own markup: "\N" breaks a line, "{\i1}" ... "{\i0}" and the like style a
// part of it; a subtitle file's HTML-like tags arrive translated to it.
struct CaptionCue {
    std::chrono::microseconds start{0};
    std::chrono::microseconds end{0};
    QString text;

    bool operator==(const CaptionCue &) const = default;
};

inline size_t qHash(const CaptionCue &c, size_t seed = 0)
{
    return Hashing::combine(seed, c.start, c.end, c.text);
}

// The captions of a subtitle file or track, ordered by start.
struct Captions {
    QList<CaptionCue> cues;
    // An ASS/SSA source as it is, for drawing it with its own styles; empty for other formats.
    QString assScript;

    bool operator==(const Captions &) const = default;
};

inline size_t qHash(const Captions &c, size_t seed = 0)
{
    return Hashing::combine(seed, c.cues, c.assScript);
}
