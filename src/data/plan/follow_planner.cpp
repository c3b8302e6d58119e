#include "data/plan/follow_planner.h"

#include <algorithm>
#include <cmath>
#include <optional>

using std::chrono::microseconds;

namespace {

// How near the target the window has to come, in window widths, before a pan counts as done.
constexpr double kSettled = 0.01;

double seconds(microseconds span)
{
    return double(span.count()) / 1e6;
}

// Where the centre may go along one axis so that a window of that size stays inside the picture.
struct Reach {
    double lo = 0.5;
    double hi = 0.5;

    explicit Reach(double size)
    {
        if (size < 1.0) {
            lo = size / 2;
            hi = 1.0 - size / 2;
        }
    }
    double clamp(double v) const { return std::clamp(v, lo, hi); }
};

// A window smaller than a thousandth of the picture is no window; it would only divide by zero.
double unitOf(double size)
{
    return std::max(size, 1e-3);
}

// Which face the window frames in a sample. Faces that fit in the window together are framed
// together. Otherwise one is chosen by its area divided by (1 + its distance from the previous
// target in window sizes): the larger face wins, and the one the window is on keeps the window
// unless another, a window away, is more than twice its size, so a face in the background that
// grows or shrinks a little does not pull the window back and forth.
QPointF chosenFace(const QList<QRectF> &faces, const FollowWindow &window, const std::optional<QPointF> &previous)
{
    QRectF all = faces.first();
    for (const QRectF &face : faces)
        all = all.united(face);
    if (faces.size() == 1 || (all.width() <= FollowPlanner::kGroupFill * window.width &&
                              all.height() <= FollowPlanner::kGroupFill * window.height))
        return all.center();

    const QRectF *best = nullptr;
    double bestScore = -1.0;
    for (const QRectF &face : faces) {
        double distance = 0.0;
        if (previous) {
            const QPointF off = face.center() - *previous;
            distance = std::hypot(off.x() / unitOf(window.width), off.y() / unitOf(window.height));
        }
        const double score = std::abs(face.width() * face.height()) / (1.0 + distance);
        if (score > bestScore) {
            best = &face;
            bestScore = score;
        }
    }
    return best->center();
}

// What the window aims at within one shot, over time.
struct ShotTargets {
    QList<microseconds> times;
    // The chosen face of each sample, none when it found no face.
    QList<std::optional<QPointF>> found;
    // The last face found up to each sample.
    QList<std::optional<QPointF>> held;
    std::optional<QPointF> first;
    QPointF fallback;

    void add(const FaceSample &sample, const FollowWindow &window)
    {
        const std::optional<QPointF> previous = held.isEmpty() ? std::nullopt : held.last();
        std::optional<QPointF> face;
        if (!sample.faces.isEmpty()) face = chosenFace(sample.faces, window, previous);
        if (face && !first) first = face;
        times.append(sample.at);
        found.append(face);
        held.append(face ? face : previous);
    }

    QPointF at(microseconds t) const
    {
        if (!first) return fallback;
        const qsizetype i = std::upper_bound(times.begin(), times.end(), t) - times.begin() - 1;
        // Before the first face is found the window is already on it, so a shot does not open
        // with a pan from wherever the window happened to be.
        if (i < 0 || !held.at(i)) return *first;
        // Between two samples that both found the face it moves evenly, rather than in jumps the
        // window would have to chase.
        if (found.at(i) && i + 1 < times.size() && found.at(i + 1)) {
            const double share = seconds(t - times.at(i)) / seconds(times.at(i + 1) - times.at(i));
            return *found.at(i) + (*found.at(i + 1) - *found.at(i)) * share;
        }
        return *held.at(i);
    }
};

// The longest step from which the window can still stop within distance, each later step shorter
// by at most shrink (the most the acceleration allows): steps s, s - shrink, ... down to one of at
// most shrink, then rest. Worked out on the sampled path rather than with the continuous v² = 2ad,
// which lets the last step swing past the target or stop harder than allowed.
double stoppingStep(double distance, double shrink)
{
    if (distance <= 0) return 0.0;
    // k: how many whole steps of shrink the braking takes before its last one.
    const auto covered = [shrink](double k) { return shrink * k * (k + 1) / 2; };
    double k = std::floor((std::sqrt(1.0 + 8.0 * distance / shrink) - 1.0) / 2);
    while (covered(k + 1) <= distance)
        ++k;
    while (k > 0 && covered(k) > distance)
        --k;
    return std::min((k + 1) * shrink, distance / (k + 1) + shrink * k / 2);
}

// The window's centre along one axis, moved like a camera on a head: it rests while the target
// stays in the dead zone, then pans with limited speed and acceleration, braking in time to stop
// on the target instead of swinging past it.
struct Axis {
    double unit = 1.0;
    Reach reach{1.0};
    double position = 0.5;
    double velocity = 0.0;
    bool panning = false;
    // The target of the step before, to tell a face that has stopped from one the window keeps up with.
    double aimedAt = 0.5;

    void reset(double target)
    {
        position = reach.clamp(target);
        velocity = 0.0;
        panning = false;
        aimedAt = position;
    }

    void advance(double target, double dt)
    {
        target = reach.clamp(target);
        const bool targetStill = std::abs(target - aimedAt) <= kSettled * unit;
        aimedAt = target;
        const double distance = target - position;
        if (!panning) {
            if (std::abs(distance) <= FollowPlanner::kDeadZone * unit) return;
            panning = true;
        }
        const double topSpeed = FollowPlanner::kMaxSpeed * unit;
        const double maxChange = FollowPlanner::kMaxAcceleration * unit * dt;
        const double shrink = maxChange * dt;
        const double wanted =
            std::copysign(std::min(topSpeed, stoppingStep(std::abs(distance), shrink) / dt), distance);
        double speed = std::clamp(wanted, velocity - maxChange, velocity + maxChange);
        // The edge of the picture is braked for like a target, so the window never hits it at speed.
        if (speed > 0) speed = std::min(speed, stoppingStep(reach.hi - position, shrink) / dt);
        if (speed < 0) speed = std::max(speed, -stoppingStep(position - reach.lo, shrink) / dt);
        const double next = reach.clamp(position + speed * dt);
        velocity = (next - position) / dt;
        position = next;
        // A window that has caught up with a walking face goes on with it; stopping there would
        // only start it again a moment later, in jerks.
        if (targetStill && std::abs(target - position) <= kSettled * unit && std::abs(velocity) <= maxChange) {
            velocity = 0.0;
            panning = false;
        }
    }
};

} // namespace

QList<FollowPoint> FollowPlanner::path(const FaceTrack &track, const FollowWindow &window)
{
    if (track.duration <= microseconds(0)) return {};

    QList<microseconds> cuts;
    for (microseconds cut : track.shotChanges)
        if (cut > microseconds(0) && cut < track.duration) cuts.append(cut);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    const auto shotOf = [&cuts](microseconds t) {
        return qsizetype(std::upper_bound(cuts.begin(), cuts.end(), t) - cuts.begin());
    };

    QList<ShotTargets> shots(cuts.size() + 1);
    for (ShotTargets &shot : shots)
        shot.fallback = window.fallback;
    for (const FaceSample &sample : track.samples)
        shots[shotOf(sample.at)].add(sample, window);

    QList<microseconds> times;
    for (microseconds t{0}; t < track.duration; t += kStep)
        times.append(t);
    times.append(track.duration);
    // The old shot's place just before each cut and the new one's on it, so reading the path
    // between them jumps rather than pans across the cut.
    for (microseconds cut : cuts)
        times << cut - microseconds(1) << cut;
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());

    Axis x{.unit = unitOf(window.width), .reach = Reach(window.width)};
    Axis y{.unit = unitOf(window.height), .reach = Reach(window.height)};
    QList<FollowPoint> path;
    path.reserve(times.size());
    qsizetype shot = -1;
    for (microseconds t : times) {
        const qsizetype current = shotOf(t);
        const QPointF target = shots.at(current).at(t);
        if (current != shot) {
            shot = current;
            x.reset(target.x());
            y.reset(target.y());
        } else {
            const double dt = seconds(t - path.last().at);
            x.advance(target.x(), dt);
            y.advance(target.y(), dt);
        }
        path.append({t, QPointF(x.position, y.position)});
    }
    return path;
}

QPointF FollowPlanner::centreAt(const QList<FollowPoint> &path, microseconds at)
{
    if (path.isEmpty()) return {0.5, 0.5};
    const auto after =
        std::upper_bound(path.begin(), path.end(), at, [](microseconds t, const FollowPoint &p) { return t < p.at; });
    if (after == path.begin()) return path.first().centre;
    const FollowPoint &before = *std::prev(after);
    if (after == path.end() || before.at == at) return before.centre;
    const double share = seconds(at - before.at) / seconds(after->at - before.at);
    return before.centre + (after->centre - before.centre) * share;
}
