#pragma once

#include "core/hashing.h"

#include <QString>

#include <optional>

// Where the captions burned into the clips come from.
enum class CaptionSource { off, file, track };

// How the captions look: large bold lines in the lower third for vertical video, smaller ones at
// the bottom as on television, or the subtitle file's own styles and positions.
enum class CaptionStyle { reel, classic, asInFile };

struct CaptionConfig {
    CaptionSource source = CaptionSource::off;
    // A subtitle file (SRT, WebVTT, ASS/SSA), with source file.
    QString filePath;
    // The source's text subtitle track, counted among its subtitle tracks from 1, with source track.
    qint64 track = 1;
    CaptionStyle style = CaptionStyle::reel;
    // Where the bottom of the captions lies, as a share of the frame's height; none: the style's
    // own place, moved above the part label where they would meet.
    std::optional<double> bottomPercent;

    bool enabled() const { return source != CaptionSource::off; }

    struct Changes {
        std::optional<CaptionSource> source;
        std::optional<QString> filePath;
        std::optional<qint64> track;
        std::optional<CaptionStyle> style;
        std::optional<double> bottomPercent;
        // Back to the style's own place.
        bool clearBottomPercent;
    };

    CaptionConfig copyWith(const Changes &c = {}) const
    {
        CaptionConfig r = *this;
        if (c.source) r.source = *c.source;
        if (c.filePath) r.filePath = *c.filePath;
        if (c.track) r.track = *c.track;
        if (c.style) r.style = *c.style;
        if (c.bottomPercent) r.bottomPercent = *c.bottomPercent;
        if (c.clearBottomPercent) r.bottomPercent.reset();
        return r;
    }

    bool operator==(const CaptionConfig &) const = default;
};

inline size_t qHash(const CaptionConfig &c, size_t seed = 0)
{
    return Hashing::combine(seed, c.source, c.filePath, c.track, c.style, c.bottomPercent);
}
