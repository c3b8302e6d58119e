#pragma once

#include <QList>
#include <QPointF>
#include <QString>

#include <chrono>
#include <optional>

// Landscape test pictures with a real face in them: the astronaut portrait that scikit-image
// ships (unpacked by scripts/setup.sh), its head cut out and laid over a flat background.
namespace FaceMedia {

// Where the head is during one stretch of the picture: its left edge moves linearly from x0 to
// x1 pixels; without a head, nobody is in the picture then.
struct Stretch {
    double from = 0;
    double to = 0;
    std::optional<double> x0;
    double x1 = 0;
};

struct Scene {
    double seconds = 6;
    int width = 640;
    int height = 360;
    int fps = 25;
    QList<Stretch> stretches;
    // Where the shot changes (the background changes colour there too).
    QList<std::chrono::microseconds> cuts;

    // The face's centre at a time, as shares of the picture; none when nobody is in it.
    std::optional<QPointF> faceAt(std::chrono::microseconds at) const;
};

// The head crosses the picture from left to right in six seconds.
Scene moving();
// The head sits left, and after a cut at 3 s right.
Scene cut();
// Nobody, only a box moving across.
Scene empty();

// The photograph's path, and whether it is there.
QString photoPath();
bool photoAvailable();
QString missingPhotoMessage();

bool generate(const QString &path, const Scene &scene);

} // namespace FaceMedia
