#pragma once

#include "data/plan/follow_planner.h"
#include "domain/models/face_track.h"
#include "domain/models/frame_config.h"
#include "domain/models/media_file.h"

#include <QPointF>
#include <QSize>
#include <QString>

#include <chrono>
#include <optional>

// How the picture lies under a window that follows the faces: turned and zoomed as set, the frame
// showing the part of it the window is over.
struct FollowFrame {
    // The encoded frame.
    QSize frame;
    // The source's picture as shown (upright, square pixels), turned as set, then zoomed.
    qint64 sourceWidth = 0;
    qint64 sourceHeight = 0;
    double rotationDegrees = 0.0;
    qint64 rotatedWidth = 0;
    qint64 rotatedHeight = 0;
    qint64 scaledWidth = 0;
    qint64 scaledHeight = 0;
    bool blurredBackground = false;
    // The window over the turned, zoomed picture, in shares of it; its fallback is the user's own
    // placement.
    FollowWindow window;

    bool operator==(const FollowFrame &) const = default;
};

// The frame filter of a reel that follows the faces: the picture is zoomed once, and a crop (an
// overlay over the blurred background) moves over it, its position changed along the path by a
// file of timed commands that the encoder reads.
class FollowFilterBuilder {
public:
    FollowFilterBuilder() = delete;

    // The instance the commands move: a crop, or the overlay over a blurred background.
    static inline const QString kCropName = QStringLiteral("crop@follow");
    static inline const QString kOverlayName = QStringLiteral("overlay@follow");

    // The zoom (in the units of FrameConfig::scale, where 1 fits the picture in the frame) at
    // which the turned picture covers the frame; 1 when there is no frame.
    static double fillScale(const FrameConfig &config, qint64 sourceWidth, qint64 sourceHeight);
    // The geometry for a reframed source; none for the original frame or a source without picture.
    static std::optional<FollowFrame> frameOf(const FrameConfig &config, const MediaFile &source);
    // The faces in shares of the turned picture, which is what the window moves over.
    static FaceTrack turned(const FaceTrack &track, const FollowFrame &frame);
    // The window's path over the turned picture for a source's faces.
    static QList<FollowPoint> path(const FaceTrack &track, const FollowFrame &frame);
    // The placement offsets (FrameConfig::offsetXPercent, offsetYPercent) that put the window's
    // centre there, so the canvas shows what the clip shows at that time.
    static QPointF offsetsFor(const QPointF &centre, const FollowFrame &frame);

    // The frame filter, its window at the start where the path begins.
    static QString chain(const FollowFrame &frame, const QString &sourceFix, const QPointF &start);
    // The commands that move the window along the path, on the source's time line: one where its
    // speed changes, the window moving linearly until the next.
    static QString commands(const QList<FollowPoint> &path, const FollowFrame &frame);
    // The chain of a run whose first frame lies at `offset` on the source's time line: the frames'
    // times are moved to the source's while the commands are read and the window moves, and back.
    static QString forRun(const QString &chain, const QString &commandFile, std::chrono::microseconds offset);

    // Where the window's top left lies in the zoomed picture for a centre, in pixels (the crop's x, y).
    static QPointF cropAt(const QPointF &centre, const FollowFrame &frame);
};
