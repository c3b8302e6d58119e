#pragma once

#include "core/hashing.h"

#include <optional>

struct PartLabelConfig {
    bool enabled = false;
    double xPercent = 0.5;
    double yPercent = 0.9;
    double fontSize = 32;
    double opacity = 0.9;

    struct Changes {
        std::optional<bool> enabled;
        std::optional<double> xPercent;
        std::optional<double> yPercent;
    };

    // fontSize and opacity never change.
    PartLabelConfig copyWith(const Changes &c = {}) const
    {
        PartLabelConfig r = *this;
        if (c.enabled) r.enabled = *c.enabled;
        if (c.xPercent) r.xPercent = *c.xPercent;
        if (c.yPercent) r.yPercent = *c.yPercent;
        return r;
    }

    bool operator==(const PartLabelConfig &) const = default;
};

inline size_t qHash(const PartLabelConfig &c, size_t seed = 0)
{
    return Hashing::combine(seed, c.enabled, c.xPercent, c.yPercent, c.fontSize, c.opacity);
}
