#pragma once

#include "core/hashing.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>

struct PartLabelConfig {
    bool enabled = false;
    double xPercent = 0.5;
    double yPercent = 0.9;
    double fontSize = 32;
    double opacity = 0.9;
    // A thin dark outline keeps the white label readable on a bright picture.
    bool outline = false;
    // What is drawn: {n} is the clip's number, {total} the clip count.
    QString text = QStringLiteral("Part{n}");

    // fontSize is given for a frame of this width; the label grows with the frame.
    static constexpr double kReferenceFrameWidth = 1080;

    struct Changes {
        std::optional<bool> enabled;
        std::optional<double> xPercent;
        std::optional<double> yPercent;
        std::optional<bool> outline;
        std::optional<QString> text;
    };

    // fontSize and opacity never change.
    PartLabelConfig copyWith(const Changes &c = {}) const
    {
        PartLabelConfig r = *this;
        if (c.enabled) r.enabled = *c.enabled;
        if (c.xPercent) r.xPercent = *c.xPercent;
        if (c.yPercent) r.yPercent = *c.yPercent;
        if (c.outline) r.outline = *c.outline;
        if (c.text) r.text = *c.text;
        return r;
    }

    // The label's font size in pixels on a frame of the given width: 32 on a 1080-wide frame.
    qint64 pixelSize(qint64 frameWidth) const
    {
        return std::max<qint64>(1, std::llround(fontSize * double(frameWidth) / kReferenceFrameWidth));
    }

    bool operator==(const PartLabelConfig &) const = default;
};

inline size_t qHash(const PartLabelConfig &c, size_t seed = 0)
{
    return Hashing::combine(seed, c.enabled, c.xPercent, c.yPercent, c.fontSize, c.opacity, c.outline, c.text);
}
