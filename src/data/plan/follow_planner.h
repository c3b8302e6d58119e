#pragma once

#include "domain/models/face_track.h"

#include <QList>
#include <QPointF>

#include <chrono>

// The window a reel shows of its source, as far as following a face cares.
struct FollowWindow {
    // The window's size as shares of the picture: the part of the (zoomed) picture the frame shows,
    // e.g. a 1080-wide reel over a 1920x1080 picture filled to 1920 high: 1080/3413 = 0.316.
    double width = 1.0;
    double height = 1.0;
    // Where the window's centre goes when a shot has no face: the user's own placement, in shares
    // of the picture.
    QPointF fallback{0.5, 0.5};

    bool operator==(const FollowWindow &) const = default;
};

// One place of the window's centre on its way, in shares of the picture.
struct FollowPoint {
    std::chrono::microseconds at{0};
    QPointF centre;

    bool operator==(const FollowPoint &) const = default;
};

// Where the reel's window goes so that it follows the speaker, the way a camera operator would:
// each shot is framed on its own and the window jumps at a cut; within a shot it rests while the
// face stays near its middle, and pans after it with a limited speed and acceleration when it
// leaves, never past the edge of the picture.
class FollowPlanner {
public:
    FollowPlanner() = delete;

    // The window's centre at every step from 0 to the track's duration, plus two points 1 µs
    // apart at each cut (the old shot's place, then the new one's), ascending. Empty for a
    // track without duration.
    static QList<FollowPoint> path(const FaceTrack &track, const FollowWindow &window);
    // The window's centre at a time, read from a path: linear between points, the first point
    // before it and the last one after. The middle of the picture for an empty path.
    static QPointF centreAt(const QList<FollowPoint> &path, std::chrono::microseconds at);

    // The camera's limits, in window widths (heights for the vertical) per second and per second
    // squared: fast enough to keep a face walking across a landscape picture in 6 s (a third of
    // a window width a second) in the middle third, slow enough not to whip.
    static constexpr double kMaxSpeed = 1.5;
    static constexpr double kMaxAcceleration = 4.0;
    // How far the face may stray from the window's centre, in window widths (heights), before the
    // window follows; a twelfth keeps a talking head's nods and gestures from moving it.
    static constexpr double kDeadZone = 1.0 / 12.0;
    // Several faces are framed together while their union fills at most this share of the window.
    static constexpr double kGroupFill = 0.9;
    // The path's point spacing, and the step the camera's move is worked out at.
    static constexpr std::chrono::milliseconds kStep{100};
};
