#pragma once

#include <QtGlobal>

// Where the rotated, fitted and zoomed source picture lands inside an output frame.
// The encoder's frame filter and the canvas preview both draw from this one calculation.
struct FramePlacement {
    qint64 rotatedWidth = 0;
    qint64 rotatedHeight = 0;
    double effectiveScale = 0.0;
    qint64 scaledWidth = 0;
    qint64 scaledHeight = 0;
    qint64 paddedWidth = 0;
    qint64 paddedHeight = 0;
    qint64 padX = 0;
    qint64 padY = 0;
    qint64 cropX = 0;
    qint64 cropY = 0;

    bool operator==(const FramePlacement &) const = default;
};

class FramePlacementMath {
public:
    struct Input {
        qint64 frameWidth = 0;
        qint64 frameHeight = 0;
        qint64 sourceWidth = 0;
        qint64 sourceHeight = 0;
        double offsetXPercent = 0.5;
        double offsetYPercent = 0.5;
        double rotationDegrees = 0.0;
        double scale = 1.0;
    };

    static FramePlacement compute(const Input &in);
};
