#pragma once

#include "data/analyze/face_analyzer.h"
#include "data/plan/follow_filter_builder.h"
#include "data/plan/follow_planner.h"
#include "domain/models/face_track.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <chrono>
#include <optional>

// What a reel that follows the faces shows at a moment: where the window has the picture then,
// and the faces found nearest to it. The window's path is worked out once for a track and a
// frame, not at every paint.
class FollowPreview {
public:
    // A face is outlined only while its sample is this close to the moment shown: half the time
    // between two samples, so one is always this near where the track has any.
    static constexpr std::chrono::microseconds kNearestSample{1'000'000 / FaceAnalyzer::kSamplesPerSecond / 2};

    // Nothing is followed without either. The path is worked out again only when one changed.
    void set(const std::optional<FollowFrame> &frame, const std::optional<FaceTrack> &track);
    bool isActive() const { return m_frame.has_value() && m_track.has_value(); }

    // The placement offsets (as FrameConfig has them) at which the clip shows the picture then;
    // none while nothing is followed.
    std::optional<QPointF> offsetsAt(std::chrono::microseconds at) const;
    // The faces of the sample nearest the moment, in shares of the upright source picture; none
    // when no sample is near enough.
    QList<QRectF> facesAt(std::chrono::microseconds at) const;

private:
    std::optional<FollowFrame> m_frame;
    std::optional<FaceTrack> m_track;
    QList<FollowPoint> m_path;
};
