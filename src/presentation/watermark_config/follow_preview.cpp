/*
 * Answers, for a moment in the clip, where the picture sits and which faces to outline. set stores
 * the frame and track and computes the path once; offsetsAt and facesAt then only read that state.
 */
#include "presentation/watermark_config/follow_preview.h"

#include <algorithm>
#include <iterator>

using std::chrono::microseconds;

void FollowPreview::set(const std::optional<FollowFrame> &frame, const std::optional<FaceTrack> &track)
{
    if (frame == m_frame && track == m_track) return;
    m_frame = frame;
    m_track = track;
    m_path = isActive() ? FollowFilterBuilder::path(*m_track, *m_frame) : QList<FollowPoint>();
}

std::optional<QPointF> FollowPreview::offsetsAt(microseconds at) const
{
    if (!isActive()) return std::nullopt;
    // A track without length gives no path; the picture then rests where the user put it.
    const QPointF centre = m_path.isEmpty() ? m_frame->window.fallback : FollowPlanner::centreAt(m_path, at);
    return FollowFilterBuilder::offsetsFor(centre, *m_frame);
}

QList<QRectF> FollowPreview::facesAt(microseconds at) const
{
    if (!isActive() || m_track->samples.isEmpty()) return {};
    const QList<FaceSample> &samples = m_track->samples;
    // Needs samples sorted by time. Finds the first sample at or after the moment, then compares
    // it with the one before: with samples at 0 and 200 ms, 90 ms takes the first, while a tie at
    // 100 ms takes the later.
    const auto after = std::lower_bound(samples.begin(), samples.end(), at,
                                        [](const FaceSample &s, microseconds t) { return s.at < t; });
    auto nearest = after;
    if (after == samples.end() || (after != samples.begin() && at - std::prev(after)->at < after->at - at))
        nearest = std::prev(after);
    const microseconds distance = nearest->at > at ? nearest->at - at : at - nearest->at;
    if (distance > kNearestSample) return {};
    return nearest->faces;
}
