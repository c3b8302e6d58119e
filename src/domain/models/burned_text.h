#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cmath>

// Geometry shared by the encoder's drawtext filters and the canvas that previews them.
struct BurnedText {
    BurnedText() = delete;

    // The width of the optional dark outline around burned-in text, in frame pixels.
    static qint64 outlineWidth(qint64 fontPixels) { return std::max<qint64>(1, std::llround(fontPixels / 12.0)); }
};
