/*
 * Feeds made-up face tracks to the planner and checks the path of window centres that comes back:
 * where the window rests, how it pans and how it crosses a cut. A face is written as a function of
 * time and sampled into a track; the planner turns that track and a window into timed points,
 * which the tests compare with positions or limits worked out beforehand. Positions and sizes are
 * fractions of the picture, while speeds are measured in window widths. Reading a path between its
 * points is checked too, as that is where a badly placed point would show.
 */
#include "data/plan/follow_planner.h"

#include <QTest>

#include <cmath>
#include <functional>

using namespace std::chrono;
using Ms = qint64;

// Lets a track travel in a QVariant, which the test tables need to store it in a column and fetch
// it back.
Q_DECLARE_METATYPE(FaceTrack)

namespace {

// A 1080-wide reel over a 1920x1080 picture filled to 1920 high.
constexpr double kWidth = 1080.0 / 3413.0;

FollowWindow reelWindow(QPointF fallback = {0.5, 0.5})
{
    return {.width = kWidth, .height = 1.0, .fallback = fallback};
}

// Takes the face's centre, not its left edge. The vertical centre is 0.3 + 0.12 / 2 = 0.36, off
// the window's 0.5, so a path that followed faces vertically would fail the tests that compare y.
QRectF face(double x, double width = 0.06)
{
    return {x - width / 2, 0.3, width, 0.12};
}

// A track sampled every 200 ms, with the faces each sample sees.
FaceTrack track(Ms durationMs, const std::function<QList<QRectF>(Ms)> &facesAt, const QList<Ms> &cuts = {})
{
    FaceTrack t;
    t.duration = milliseconds(durationMs);
    // The end itself is not sampled: 4000 ms gives 20 samples, the last at 3800, and 40 ms gives a
    // single one at 0.
    for (Ms at = 0; at < durationMs; at += 200)
        t.samples.append({milliseconds(at), facesAt(at)});
    // The cuts must be passed in ascending order, as shotOf searches them by halving.
    for (const Ms cut : cuts)
        t.shotChanges.append(milliseconds(cut));
    return t;
}

bool near(double a, double b)
{
    return std::abs(a - b) <= 1e-9;
}

// The number of cuts at or before the moment, so a cut belongs to the shot it opens. With cuts at
// 2000 and 4000 ms, one microsecond before 2000 is shot 0, 2000 itself is shot 1 and 4000 is shot
// 2.
qsizetype shotOf(const FaceTrack &t, microseconds at)
{
    return std::upper_bound(t.shotChanges.begin(), t.shotChanges.end(), at) - t.shotChanges.begin();
}

} // namespace

class TestFollowPlanner : public QObject {
    Q_OBJECT
private slots:
    void holdsStill_data()
    {
        QTest::addColumn<FaceTrack>("faces");
        QTest::addColumn<QPointF>("fallback");
        QTest::addColumn<double>("expectedX");

        // The first sample with a face is at 600 ms, yet the window has to be on it from the first
        // point: no pan from the placement at 0.5.
        QTest::newRow("a still face off-centre, found late: the window starts on it")
            << track(4000, [](Ms at) { return at < 600 ? QList<QRectF>{} : QList{face(0.3)}; }) << QPointF(0.5, 0.5)
            << face(0.3).center().x();
        // The samples alternate between 0.41 and 0.39, starting with 0.41. That swing is about
        // 0.06 of a window width, so the window keeps the place it took first.
        QTest::newRow("a face jittering inside the dead zone")
            << track(4000, [](Ms at) { return QList{face((at / 200) % 2 ? 0.39 : 0.41)}; }) << QPointF(0.5, 0.5)
            << face(0.41).center().x();
        // The centre cannot go below half a window width, about 0.158, or the window would leave
        // the picture; on the right the limit is about 0.842.
        QTest::newRow("a face at the left edge: the window stops at the edge")
            << track(4000, [](Ms) { return QList{face(0.02, 0.03)}; }) << QPointF(0.5, 0.5) << kWidth / 2;
        QTest::newRow("a face at the right edge: the window stops at the edge")
            << track(4000, [](Ms) { return QList{face(0.97, 0.03)}; }) << QPointF(0.5, 0.5) << 1.0 - kWidth / 2;
        // Together they reach from 0.39 to 0.61, which is 0.22 wide and fits in the window's
        // 0.316.
        QTest::newRow("two faces that fit: between them") << track(4000, [](Ms) {
            return QList{face(0.42), face(0.58)};
        }) << QPointF(0.5, 0.5) << 0.5;
        // From 0.175 to 0.74 is 0.565, wider than the window, so one face has to be chosen.
        QTest::newRow("two faces that do not fit: the larger") << track(4000, [](Ms) {
            return QList{face(0.2, 0.05), face(0.7, 0.08)};
        }) << QPointF(0.5, 0.5) << face(0.7, 0.08).center().x();
        // The newcomer is a sixth larger, and the pair is too wide for the window. Choosing the
        // larger face afresh at each sample would swing the window over at 1000 ms.
        QTest::newRow("a slightly larger face joining far away does not take the window") << track(4000, [](Ms at) {
            return at < 1000 ? QList{face(0.3, 0.06)} : QList{face(0.3, 0.06), face(0.8, 0.07)};
        }) << QPointF(0.5, 0.5) << face(0.3).center().x();
        QTest::newRow("no face at all: the user's placement")
            << track(4000, [](Ms) { return QList<QRectF>{}; }) << QPointF(0.35, 0.5) << 0.35;
        QTest::newRow("no face, placement past the edge: kept inside")
            << track(4000, [](Ms) { return QList<QRectF>{}; }) << QPointF(0.05, 0.5) << kWidth / 2;
    }

    void holdsStill()
    {
        QFETCH(FaceTrack, faces);
        QFETCH(QPointF, fallback);
        QFETCH(double, expectedX);

        const QList<FollowPoint> path = FollowPlanner::path(faces, reelWindow(fallback));
        // Without this an empty path would pass, as the loop below would have nothing to check.
        QVERIFY(!path.isEmpty());
        for (const FollowPoint &p : path) {
            QVERIFY2(near(p.centre.x(), expectedX) && near(p.centre.y(), 0.5),
                     qPrintable(QStringLiteral("at %1 ms: %2, expected %3")
                                    .arg(duration_cast<milliseconds>(p.at).count())
                                    .arg(p.centre.x())
                                    .arg(expectedX)));
        }
    }

    void pointsEveryStepToTheEnd_data()
    {
        QTest::addColumn<Ms>("duration");
        QTest::addColumn<Ms>("lastGridPoint");

        // Steps are 100 ms apart and the end has a point of its own, so a duration that falls on a
        // step leaves 1900 as the last grid point before 2000.
        QTest::newRow("duration on a step") << Ms(2000) << Ms(1900);
        QTest::newRow("duration between steps") << Ms(2050) << Ms(2000);
        QTest::newRow("shorter than a step") << Ms(40) << Ms(0);
    }

    void pointsEveryStepToTheEnd()
    {
        QFETCH(Ms, duration);
        QFETCH(Ms, lastGridPoint);

        const FaceTrack faces = track(duration, [](Ms at) { return QList{face(0.2 + 0.0001 * double(at))}; });
        const QList<FollowPoint> path = FollowPlanner::path(faces, reelWindow());
        // For 2000 ms: the grid from 0 to 1900 has 1900 / 100 + 1 = 20 points, and the end makes
        // 21. For 40 ms only the start and the end remain.
        QCOMPARE(path.size(), lastGridPoint / 100 + 2);
        for (qsizetype i = 0; i + 1 < path.size(); ++i)
            QCOMPARE(path.at(i).at, microseconds(FollowPlanner::kStep) * i);
        QCOMPARE(path.last().at, microseconds(milliseconds(duration)));
        // The same input gives the same path again, so nothing may carry over from one call to the
        // next.
        QCOMPARE(FollowPlanner::path(faces, reelWindow()), path);
    }

    void keepsAWalkingFaceInTheMiddleThird()
    {
        // 0.2 -> 0.8 of the picture in 6 s: a third of a window width a second.
        const auto x = [](Ms at) { return 0.2 + 0.6 * double(at) / 6000.0; };
        const FaceTrack faces = track(6000, [&x](Ms at) { return QList{face(x(at))}; });
        const QList<FollowPoint> path = FollowPlanner::path(faces, reelWindow());

        QVERIFY(near(path.first().centre.x(), x(0)));
        for (const FollowPoint &p : path) {
            if (p.at < 500ms) continue;
            // Measured against the walk itself, not the last sample, so a window that lags between
            // samples 200 ms apart is noticed. Half of the middle third is a sixth of the window,
            // about 0.053 of the picture.
            const double off = std::abs(x(duration_cast<milliseconds>(p.at).count()) - p.centre.x());
            QVERIFY2(off <= kWidth / 6, qPrintable(QStringLiteral("at %1 ms the face is %2 window widths off")
                                                       .arg(duration_cast<milliseconds>(p.at).count())
                                                       .arg(off / kWidth)));
        }
        // Once it has picked the face up it goes along with it, not in stops and starts.
        for (qsizetype i = 0; i + 1 < path.size(); ++i)
            if (path.at(i).at >= 1s && path.at(i + 1).at <= 5800ms)
                QVERIFY2(path.at(i + 1).centre.x() > path.at(i).centre.x(),
                         qPrintable(QStringLiteral("stands at %1 µs").arg(path.at(i).at.count())));
        // The last sample, at 5800 ms, sees the face at 0.78. That is short of the edge limit of
        // about 0.842, so the window is free to get there.
        QVERIFY(path.last().centre.x() > 0.75);
    }

    void jumpsAtACut_data()
    {
        QTest::addColumn<Ms>("cut");

        QTest::newRow("cut on a step") << Ms(3000);
        QTest::newRow("cut between steps") << Ms(3050);
        // The samples at 3000 and 3200 ms lie on either side, so the jump must come from the cut's
        // own time, not from the first sample that sees the new place.
        QTest::newRow("cut between samples") << Ms(3130);
    }

    void jumpsAtACut()
    {
        QFETCH(Ms, cut);

        const FaceTrack faces = track(6000, [cut](Ms at) { return QList{face(at < cut ? 0.2 : 0.8)}; }, {cut});
        const QList<FollowPoint> path = FollowPlanner::path(faces, reelWindow());
        const microseconds at = milliseconds(cut);
        const double before = face(0.2).center().x();
        const double after = face(0.8).center().x();

        QVERIFY(near(FollowPlanner::centreAt(path, at - 1us).x(), before));
        QVERIFY(near(FollowPlanner::centreAt(path, at).x(), after));
        const auto onCut = std::find_if(path.begin(), path.end(), [at](const FollowPoint &p) { return p.at == at; });
        QVERIFY(onCut != path.end() && onCut != path.begin());
        // The old place is held until one microsecond before the cut. Without that point, reading
        // between the last step and the cut would slide the window across the picture.
        QCOMPARE(std::prev(onCut)->at, at - 1us);
        // Each side rests on its own face throughout: no pan starts early towards the new place or
        // finishes late after the cut.
        for (auto p = path.begin(); p != path.end(); ++p)
            QVERIFY(near(p->centre.x(), p < onCut ? before : after));
    }

    // The first and third shots see no face. The third must return to the placement at 0.4 and not
    // stay where the second shot left the window.
    void aShotWithoutFacesUsesThePlacement()
    {
        const FaceTrack faces = track(
            6000, [](Ms at) { return at >= 2000 && at < 4000 ? QList{face(0.7)} : QList<QRectF>{}; }, {2000, 4000});
        const QList<FollowPoint> path = FollowPlanner::path(faces, reelWindow({0.4, 0.5}));
        for (const FollowPoint &p : path) {
            const double expected = shotOf(faces, p.at) == 1 ? face(0.7).center().x() : 0.4;
            QVERIFY2(near(p.centre.x(), expected),
                     qPrintable(QStringLiteral("at %1 µs: %2").arg(p.at.count()).arg(p.centre.x())));
        }
    }

    void keepsToTheLimits_data()
    {
        QTest::addColumn<FaceTrack>("faces");

        // The jump is 0.6 of the picture, about 1.9 window widths between two samples, and there
        // is no cut to excuse a leap.
        QTest::newRow("a face jumping within a shot")
            << track(6000, [](Ms at) { return QList{face(at < 2000 ? 0.2 : 0.8)}; });
        // 0.4 of the picture a second is about 1.26 window widths a second, until the face stops
        // at 0.9 after 2 s.
        QTest::newRow("a face rushing across")
            << track(4000, [](Ms at) { return QList{face(std::min(0.9, 0.1 + 0.0004 * double(at)))}; });
        QTest::newRow("a face darting back and forth")
            << track(8000, [](Ms at) { return QList{face(0.5 + 0.35 * std::sin(double(at) / 300.0))}; });
        QTest::newRow("a face lost for a while, then found far away") << track(6000, [](Ms at) {
            return at < 1000 ? QList{face(0.7)} : at < 3000 ? QList<QRectF>{} : QList{face(0.15)};
        });
        QTest::newRow("pans in several shots")
            << track(9000, [](Ms at) { return QList{face((at / 1000) % 2 ? 0.25 : 0.75)}; }, {3000, 6100});
    }

    void keepsToTheLimits()
    {
        QFETCH(FaceTrack, faces);

        const QList<FollowPoint> path = FollowPlanner::path(faces, reelWindow());
        const double slack = 1e-9;
        // Zero at the start, so the first step is held to the acceleration limit as a start from
        // rest.
        double speed = 0.0;
        double fastest = 0.0;
        for (qsizetype i = 0; i + 1 < path.size(); ++i) {
            const FollowPoint &a = path.at(i);
            const FollowPoint &b = path.at(i + 1);
            const double dt = duration<double>(b.at - a.at).count();
            // The two points around a cut are a microsecond apart; taken as motion, the jump
            // between them would break any limit.
            if (shotOf(faces, a.at) != shotOf(faces, b.at)) {
                // The cut: the window jumps and starts the new shot at rest.
                speed = 0.0;
                continue;
            }
            // Window widths a second, the unit of the limits: 0.0316 of the picture in 0.1 s is
            // about 1.
            const double next = (b.centre.x() - a.centre.x()) / dt / kWidth;
            QVERIFY2(std::abs(next) <= FollowPlanner::kMaxSpeed + slack,
                     qPrintable(QStringLiteral("at %1 µs: %2 widths/s").arg(a.at.count()).arg(next)));
            const double acceleration = (next - speed) / dt;
            QVERIFY2(std::abs(acceleration) <= FollowPlanner::kMaxAcceleration + slack,
                     qPrintable(QStringLiteral("at %1 µs: %2 widths/s²").arg(a.at.count()).arg(acceleration)));
            speed = next;
            fastest = std::max(fastest, std::abs(next));
        }
        // A window that never moved would keep to both limits, so some motion is required.
        QVERIFY(fastest > 0.0);
    }

    void aPanStopsOnTheFaceWithoutSwingingPast()
    {
        // 0.8 lies inside the edge limit of about 0.842, so it is the planner's braking that stops
        // the window here, not the picture's edge.
        const double to = face(0.8).center().x();
        const FaceTrack faces = track(6000, [](Ms at) { return QList{face(at < 2000 ? 0.2 : 0.8)}; });
        const QList<FollowPoint> path = FollowPlanner::path(faces, reelWindow());
        for (qsizetype i = 0; i + 1 < path.size(); ++i) {
            QVERIFY(path.at(i).centre.x() <= to + 1e-9);
            QVERIFY(path.at(i + 1).centre.x() >= path.at(i).centre.x());
        }
        // Within a hundredth of a window width, about 0.003 of the picture; the loop above leaves
        // the last point's upper bound to this check.
        QVERIFY(std::abs(path.last().centre.x() - to) <= 0.01 * kWidth);
        // Once there, it rests.
        QCOMPARE(path.at(path.size() - 2).centre, path.last().centre);
    }

    void readsTheCentreBetweenPoints_data()
    {
        QTest::addColumn<Ms>("at");
        QTest::addColumn<QPointF>("expected");

        QTest::newRow("before the first point") << Ms(-50) << QPointF(0.2, 0.5);
        QTest::newRow("on the first point") << Ms(0) << QPointF(0.2, 0.5);
        // Both axes are blended by time: x from 0.2 to 0.4 gives 0.3, y from 0.5 to 0.3 gives 0.4.
        QTest::newRow("halfway") << Ms(50) << QPointF(0.3, 0.4);
        QTest::newRow("on a point") << Ms(100) << QPointF(0.4, 0.3);
        // 125 ms is a quarter of the way from 100 to 200: y is 0.3 + 0.25 * 0.2 = 0.35, while x is
        // 0.4 at both ends.
        QTest::newRow("a quarter on") << Ms(125) << QPointF(0.4, 0.35);
        // Outside the path the nearest end point holds; the motion is not carried on.
        QTest::newRow("after the last point") << Ms(900) << QPointF(0.4, 0.5);
    }

    void readsTheCentreBetweenPoints()
    {
        QFETCH(Ms, at);
        QFETCH(QPointF, expected);

        const QList<FollowPoint> path{{0ms, {0.2, 0.5}}, {100ms, {0.4, 0.3}}, {200ms, {0.4, 0.5}}};
        const QPointF centre = FollowPlanner::centreAt(path, milliseconds(at));
        QVERIFY2(near(centre.x(), expected.x()) && near(centre.y(), expected.y()),
                 qPrintable(QStringLiteral("%1, %2").arg(centre.x()).arg(centre.y())));
    }

    // Unlike a track that lasts but sees no face, an empty one gives no points, not even the
    // placement at 0.3. Reading an empty path gives the middle of the picture.
    void anEmptyTrackHasNoPath()
    {
        QVERIFY(FollowPlanner::path(FaceTrack{}, reelWindow({0.3, 0.5})).isEmpty());
        QCOMPARE(FollowPlanner::centreAt({}, 1s), QPointF(0.5, 0.5));
    }
};

QTEST_GUILESS_MAIN(TestFollowPlanner)
#include "tst_follow_planner.moc"
