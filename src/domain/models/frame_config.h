#pragma once

#include "core/hashing.h"

#include <optional>

enum class FrameSizeMode { original, instagramReel, manual };

// What fills the frame where a reframed picture does not reach.
enum class FrameBackground { black, blurred };

struct FrameConfig {
    FrameSizeMode mode = FrameSizeMode::original;
    qint64 manualWidth = 1080;
    qint64 manualHeight = 1920;
    double offsetXPercent = 0.5;
    double offsetYPercent = 0.5;
    double scale = 1.0;
    double rotationDegrees = 0.0;
    FrameBackground background = FrameBackground::black;
    // The window follows the faces in the picture; the offsets are where it rests without one.
    bool followFaces = false;

    struct Changes {
        std::optional<FrameSizeMode> mode;
        std::optional<qint64> manualWidth;
        std::optional<qint64> manualHeight;
        std::optional<double> offsetXPercent;
        std::optional<double> offsetYPercent;
        std::optional<double> scale;
        std::optional<double> rotationDegrees;
        std::optional<FrameBackground> background;
        std::optional<bool> followFaces;
    };

    FrameConfig copyWith(const Changes &c = {}) const
    {
        FrameConfig r = *this;
        if (c.mode) r.mode = *c.mode;
        if (c.manualWidth) r.manualWidth = *c.manualWidth;
        if (c.manualHeight) r.manualHeight = *c.manualHeight;
        if (c.offsetXPercent) r.offsetXPercent = *c.offsetXPercent;
        if (c.offsetYPercent) r.offsetYPercent = *c.offsetYPercent;
        if (c.scale) r.scale = *c.scale;
        if (c.rotationDegrees) r.rotationDegrees = *c.rotationDegrees;
        if (c.background) r.background = *c.background;
        if (c.followFaces) r.followFaces = *c.followFaces;
        return r;
    }

    // The settings as the clips get them: the original frame keeps the source's picture as it
    // is, so a move, zoom or turn left from another frame size does not reach it.
    FrameConfig effective() const
    {
        if (mode != FrameSizeMode::original) return *this;
        const FrameConfig unplaced;
        // The whole picture is the frame: there is no window to follow a face with.
        return copyWith({.offsetXPercent = unplaced.offsetXPercent,
                         .offsetYPercent = unplaced.offsetYPercent,
                         .scale = unplaced.scale,
                         .rotationDegrees = unplaced.rotationDegrees,
                         .followFaces = false});
    }

    bool operator==(const FrameConfig &) const = default;
};

inline size_t qHash(const FrameConfig &c, size_t seed = 0)
{
    return Hashing::combine(seed, c.mode, c.manualWidth, c.manualHeight, c.offsetXPercent, c.offsetYPercent, c.scale,
                            c.rotationDegrees, c.background, c.followFaces);
}
