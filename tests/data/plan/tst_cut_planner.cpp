/*
 * Exercises the two ways a planned cut can move: to a key frame, where a copied stream can be cut,
 * or to a natural break such as a pause or a scene change. Each test asks the split service for
 * evenly spaced clips, passes them to CutPlanner with hand-written key frames or breaks, and
 * compares where the cuts land. Across the rows the clips must still tile the source from zero to
 * its end, without gaps or overlaps. The tables are in milliseconds, while the planner works in
 * microseconds, so the small helpers convert on the way in.
 */
#include "data/plan/cut_planner.h"
#include "data/plan/split_service.h"

#include <QTest>

using namespace std::chrono;
using Ms = qint64;

namespace {

// Plans a source known only by its name and length, with a last clip that takes the remainder:
// 7300 ms in 2000 ms clips gives four, the last 1300 ms long. The upper-case extension in the
// default name lets a test see that it is carried over unchanged.
QList<ClipSpec> requested(qint64 durationMs, qint64 clipMs, const QString &name = QStringLiteral("talk.MP4"))
{
    MediaFile m;
    m.fileName = name;
    m.duration = milliseconds(durationMs);
    return SplitService().planClips(SplitConfig::byDuration(milliseconds(clipMs)), m);
}

QList<microseconds> times(const QList<Ms> &ms)
{
    QList<microseconds> out;
    for (const Ms t : ms)
        out.append(milliseconds(t));
    return out;
}

// Reads a flat list as start, end, start, end, so the edges must come in pairs; a lone value at
// the end is dropped.
QList<TimeSpan> spans(const QList<Ms> &edges)
{
    QList<TimeSpan> out;
    for (qsizetype i = 0; i + 1 < edges.size(); i += 2)
        out.append({milliseconds(edges.at(i)), milliseconds(edges.at(i + 1))});
    return out;
}

using Reason = CutPlanner::SnappedCut::Reason;

} // namespace

// Covers the planner's steps one at a time: snapping to key frames, the longest-clip limit, the
// note about far moves, and snapping to natural breaks.
class TestCutPlanner : public QObject {
    Q_OBJECT
private slots:
    void movesCutsToKeyframes_data()
    {
        QTest::addColumn<Ms>("duration");
        QTest::addColumn<Ms>("clip");
        QTest::addColumn<QList<Ms>>("keyframes");
        QTest::addColumn<QList<Ms>>("starts");
        QTest::addColumn<qsizetype>("requestedCount");
        QTest::addColumn<Ms>("largestMove");

        QTest::newRow("every cut on a key frame")
            << Ms(12000) << Ms(3000) << QList<Ms>{0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 11000}
            << QList<Ms>{0, 3000, 6000, 9000} << qsizetype(4) << Ms(0);
        // The cut at 9000 has key frames at 8000 and 9900; the later one is 900 away against 1000,
        // and that is the largest move of the three.
        QTest::newRow("nearest key frame, either side") << Ms(12000) << Ms(3000) << QList<Ms>{0, 2500, 6400, 8000, 9900}
                                                        << QList<Ms>{0, 2500, 6400, 9900} << qsizetype(4) << Ms(900);
        QTest::newRow("a tie goes to the earlier key frame")
            << Ms(8000) << Ms(4000) << QList<Ms>{0, 3000, 5000} << QList<Ms>{0, 3000} << qsizetype(2) << Ms(1000);
        // 3000 is nearest to 0, where a clip starts already, and both 6000 and 9000 go to 10000.
        // Four clips become two, while the move of 4000 from 6000 is still counted.
        QTest::newRow("sparse key frames fold boundaries together")
            << Ms(12000) << Ms(3000) << QList<Ms>{0, 10000} << QList<Ms>{0, 10000} << qsizetype(4) << Ms(4000);
        QTest::newRow("a boundary nearest the start gives no clip")
            << Ms(12000) << Ms(3000) << QList<Ms>{0, 7000} << QList<Ms>{0, 7000} << qsizetype(4) << Ms(3000);
        // The end of the file competes with the key frames: 12000 is 20 from the end and 1000 from
        // the key frame at 11000. A cut at the end would leave an empty clip, so the fifth clip is
        // dropped.
        QTest::newRow("a boundary nearest the end gives no clip")
            << Ms(12020) << Ms(3000) << QList<Ms>{0, 3000, 6000, 9000, 11000} << QList<Ms>{0, 3000, 6000, 9000}
            << qsizetype(5) << Ms(20);
        // The key frame at 23 stands for the start, so the first clip begins at 0 and not at 23.
        // The largest move is 6000 to 10023, which is 4023.
        QTest::newRow("picture starting after the file: its first key frame is the start")
            << Ms(12023) << Ms(3000) << QList<Ms>{23, 10023} << QList<Ms>{0, 10023} << qsizetype(5) << Ms(4023);
        // The cut at 6000 lies as far from the start as from the end at 12000, hence the largest
        // move of 6000. Folded cuts count towards the largest move although they make no clip.
        QTest::newRow("only one key frame: one clip")
            << Ms(12000) << Ms(1000) << QList<Ms>{0} << QList<Ms>{0} << qsizetype(12) << Ms(6000);
        QTest::newRow("key frames past the end are not used")
            << Ms(6000) << Ms(3000) << QList<Ms>{0, 6000, 7000} << QList<Ms>{0} << qsizetype(2) << Ms(3000);
        // An empty key-frame list means there is nothing to snap to, not that no cut is possible,
        // so the plan comes back as asked.
        QTest::newRow("no key frames (audio): cuts as asked")
            << Ms(7300) << Ms(2000) << QList<Ms>{} << QList<Ms>{0, 2000, 4000, 6000} << qsizetype(4) << Ms(0);
    }

    void movesCutsToKeyframes()
    {
        QFETCH(Ms, duration);
        QFETCH(Ms, clip);
        QFETCH(QList<Ms>, keyframes);
        QFETCH(QList<Ms>, starts);
        QFETCH(qsizetype, requestedCount);
        QFETCH(Ms, largestMove);

        const CutPlanner::CutPlan plan =
            CutPlanner::plan(requested(duration, clip), times(keyframes), milliseconds(duration));
        // The count of clips asked for survives the folding, so a caller can tell that fewer came
        // out.
        QCOMPARE(plan.requestedCount, requestedCount);
        QCOMPARE(plan.largestMove, microseconds(milliseconds(largestMove)));
        QCOMPARE(plan.clips.size(), starts.size());
        microseconds end(0);
        // The end of each clip is carried into the next round, which proves there is no gap or
        // overlap. Indexes and file names must also run on from 1 after the folding, not keep the
        // numbers of the clips asked for.
        for (qsizetype i = 0; i < plan.clips.size(); ++i) {
            const ClipSpec &c = plan.clips.at(i);
            QCOMPARE(c.index, i + 1);
            QCOMPARE(c.start, microseconds(milliseconds(starts.at(i))));
            QCOMPARE(c.start, end); // contiguous
            QVERIFY(c.duration.count() > 0);
            QCOMPARE(c.fileName, QStringLiteral("Part-%1.MP4").arg(i + 1));
            end = c.start + c.duration;
        }
        QCOMPARE(end, microseconds(milliseconds(duration)));
    }

    // A longest clip: a copy cuts again at the last key frame that keeps a clip within it, and
    // says so when two key frames lie further apart than that.
    void keepsToTheLongestClip_data()
    {
        QTest::addColumn<Ms>("duration");
        QTest::addColumn<Ms>("clip");
        QTest::addColumn<Ms>("longest");
        QTest::addColumn<QList<Ms>>("keyframes");
        QTest::addColumn<QList<Ms>>("starts");
        QTest::addColumn<Ms>("gap");
        // 10 s clips asked, cut on key frames 2.5 s apart: 10 s then 12.5 s, over 11 s.
        QTest::newRow("a clip pushed over is cut again")
            << Ms(22500) << Ms(11000) << Ms(11000) << QList<Ms>{0, 2500, 5000, 7500, 10000, 12500, 15000, 17500, 20000}
            << QList<Ms>{0, 10000, 20000} << Ms(0);
        // The limit is inclusive: two clips of exactly 10000 need no further cut.
        QTest::newRow("exactly the longest") << Ms(20000) << Ms(10000) << Ms(10000) << QList<Ms>{0, 10000}
                                             << QList<Ms>{0, 10000} << Ms(0);
        // The cut at 20000 goes to the end of the file, leaving a clip from 10000 to 20001 with no
        // key frame inside. It is kept too long, and its length of 10001 is reported as the gap.
        QTest::newRow("one past, no key frame in between")
            << Ms(20001) << Ms(10000) << Ms(10000) << QList<Ms>{0, 10000}
            << QList<Ms>{0, 10000} << Ms(10001);
        // Each stretch is over 5000: one of 12000 and three of 6000, counting the one from the
        // last key frame to the end. The largest is the one reported.
        QTest::newRow("key frames too far apart")
            << Ms(30000) << Ms(5000) << Ms(5000) << QList<Ms>{0, 12000, 18000, 24000} << QList<Ms>{0, 12000, 18000, 24000}
            << Ms(12000);
    }

    void keepsToTheLongestClip()
    {
        QFETCH(Ms, duration);
        QFETCH(Ms, clip);
        QFETCH(Ms, longest);
        QFETCH(QList<Ms>, keyframes);
        QFETCH(QList<Ms>, starts);
        QFETCH(Ms, gap);
        const CutPlanner::CutPlan plan = CutPlanner::plan(requested(duration, clip), times(keyframes),
                                                          milliseconds(duration), milliseconds(longest));
        QList<Ms> got;
        for (const ClipSpec &c : plan.clips)
            got << duration_cast<milliseconds>(c.start).count();
        QCOMPARE(got, starts);
        // The optional is empty when the limit could be kept, which the table writes as a gap of
        // 0.
        QCOMPARE(plan.keyframeGapOverLimit.value_or(0us), microseconds(milliseconds(gap)));
        QCOMPARE(CutPlanner::gapNote(plan, milliseconds(longest)).isEmpty(), gap == 0);
        // A reported gap means some clip has to exceed the limit, so the lengths are checked only
        // without one.
        if (gap == 0) {
            for (const ClipSpec &c : plan.clips)
                QVERIFY(c.duration <= milliseconds(longest));
        }
    }

    // Exact cuts moved to a natural break: a clip past the longest is shared out in equal pieces.
    void exactCutsKeepToTheLongestClip()
    {
        const QList<ClipSpec> clips{{1, 0s, 12s, QStringLiteral("Part-1.mp4")}, {2, 12s, 3s, QStringLiteral("Part-2.mp4")}};
        // 12 s over a limit of 10 s gives two pieces of 6 s, not 10 s and a scrap of 2 s. The clip
        // after them keeps its start at 12 s but is renumbered, and its file name follows.
        const QList<ClipSpec> kept = CutPlanner::withinLongest(clips, 10s);
        QCOMPARE(kept.size(), 3);
        QCOMPARE(kept.at(0).duration, 6s);
        QCOMPARE(kept.at(1).start, 6s);
        QCOMPARE(kept.at(2).start, 12s);
        QCOMPARE(kept.at(2).fileName, QStringLiteral("Part-3.mp4"));
        // Without a limit, even the 12 s clip stays whole.
        QCOMPARE(CutPlanner::withinLongest(clips, std::nullopt).size(), 2);
    }

    void emptyRequestStaysEmpty()
    {
        // Key frames and a length alone make no clips; the planner only moves cuts it was given.
        const CutPlanner::CutPlan plan = CutPlanner::plan({}, times({0, 1000}), 2s);
        QVERIFY(plan.clips.isEmpty());
        QCOMPARE(plan.requestedCount, qsizetype(0));
    }

    // Uneven clips are worth a word only once some cut moves by more than a tenth of a clip.
    void farMovesOnly_data()
    {
        QTest::addColumn<Ms>("duration");
        QTest::addColumn<Ms>("clip");
        QTest::addColumn<QList<Ms>>("keyframes");
        QTest::addColumn<bool>("far");

        QTest::newRow("every cut on a key frame")
            << Ms(12000) << Ms(3000) << QList<Ms>{0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000} << false;
        // The cuts move by 300, a tenth of 3000, and the limit itself does not count as far. One
        // millisecond more in the next row does.
        QTest::newRow("exactly a tenth") << Ms(12000) << Ms(3000) << QList<Ms>{0, 2700, 5700, 8700} << false;
        QTest::newRow("just over a tenth") << Ms(12000) << Ms(3000) << QList<Ms>{0, 2699, 5699, 8699} << true;
        QTest::newRow("10 s spacing, 3 s clips") << Ms(12000) << Ms(3000) << QList<Ms>{0, 10000} << true;
        // Distance is judged against the clip, not the key-frame spacing: both cuts move by 500,
        // well under the 2000 that is a tenth of 20000.
        QTest::newRow("key frames far apart, but long clips")
            << Ms(60000) << Ms(20000) << QList<Ms>{0, 1500, 19500, 21000, 39000, 40500} << false;
        QTest::newRow("one clip: no cut to move") << Ms(3000) << Ms(3000) << QList<Ms>{0, 2000} << false;
        QTest::newRow("audio has none") << Ms(9000) << Ms(1000) << QList<Ms>{} << false;
    }

    void farMovesOnly()
    {
        QFETCH(Ms, duration);
        QFETCH(Ms, clip);
        QFETCH(QList<Ms>, keyframes);
        QFETCH(bool, far);
        const QList<ClipSpec> asked = requested(duration, clip);
        const CutPlanner::CutPlan plan = CutPlanner::plan(asked, times(keyframes), milliseconds(duration));
        // The first clip stands for the planned length, as the last may be only a short remainder.
        QCOMPARE(CutPlanner::cutsMoveFar(plan, asked.first().duration), far);
    }

    // Each cut goes to the best break near its planned time, and no further than the window.
    void snapsCutsToNaturalBreaks_data()
    {
        QTest::addColumn<Ms>("duration");
        QTest::addColumn<Ms>("clip");
        QTest::addColumn<Ms>("window");
        QTest::addColumn<QList<Ms>>("pauses"); // start, end, start, end, ...
        QTest::addColumn<QList<Ms>>("scenes");
        QTest::addColumn<QList<Ms>>("keyframes");
        QTest::addColumn<QList<Ms>>("chosen");
        QTest::addColumn<QList<Reason>>("reasons");

        const QList<Ms> none;
        QTest::newRow("no breaks: as planned")
            << Ms(30000) << Ms(10000) << Ms(2000) << none << none << none << QList<Ms>{10000, 20000}
            << QList<Reason>{Reason::asPlanned, Reason::asPlanned};
        // A pause is cut in its middle, so some silence stays on both sides: 10400 to 10800 gives
        // 10600.
        QTest::newRow("middle of the pause")
            << Ms(30000) << Ms(10000) << Ms(2000) << QList<Ms>{10400, 10800, 18600, 19000} << none << none
            << QList<Ms>{10600, 18800} << QList<Reason>{Reason::pause, Reason::pause};
        // The pause from 9900 to 10100 is centred on the planned time but lasts only 200; the
        // later one lasts 800 and wins, cut at 11400.
        QTest::newRow("the longest pause wins over the nearest")
            << Ms(20000) << Ms(10000) << Ms(2000) << QList<Ms>{9900, 10100, 11000, 11800} << none << none
            << QList<Ms>{11400} << QList<Reason>{Reason::pause};
        // The middle would be 13750, so the cut is held to the window's edge, 10000 + 2000.
        QTest::newRow("a pause reaching past the window: cut at its edge within the window")
            << Ms(20000) << Ms(10000) << Ms(2000) << QList<Ms>{11500, 16000} << none << none << QList<Ms>{12000}
            << QList<Reason>{Reason::pause};
        QTest::newRow("a pause outside the window is not taken")
            << Ms(20000) << Ms(10000) << Ms(2000) << QList<Ms>{12500, 13000} << none << none << QList<Ms>{10000}
            << QList<Reason>{Reason::asPlanned};
        QTest::newRow("a scene change when no pause")
            << Ms(20000) << Ms(10000) << Ms(2000) << none << QList<Ms>{8500, 10700, 13000} << none << QList<Ms>{10700}
            << QList<Reason>{Reason::sceneChange};
        // Kind comes before distance: the pause wins although a scene change falls exactly on the
        // planned time.
        QTest::newRow("a pause before a scene change")
            << Ms(20000) << Ms(10000) << Ms(2000) << QList<Ms>{9000, 9300} << QList<Ms>{10000} << none
            << QList<Ms>{9150} << QList<Reason>{Reason::pause};
        // The full window of 5000 would reach the longer pause at 5600. If neighbouring cuts each
        // move by no more than a quarter of a clip, here 1000, the clip between them keeps at
        // least half its length, and only the pause around 4700 is in reach.
        QTest::newRow("the window narrows to keep clips at half their length or more")
            << Ms(20000) << Ms(4000) << Ms(5000) << QList<Ms>{4600, 4800, 5600, 6400} << none << none
            << QList<Ms>{4700, 8000, 12000, 16000}
            << QList<Reason>{Reason::pause, Reason::asPlanned, Reason::asPlanned, Reason::asPlanned};
        // The last clip is planned at 1000. Cutting at 20150, the middle of the whole pause, still
        // leaves it 850.
        QTest::newRow("a short last clip limits the last cut")
            << Ms(21000) << Ms(10000) << Ms(2000) << QList<Ms>{19500, 20800} << none << none << QList<Ms>{10000, 20150}
            << QList<Reason>{Reason::asPlanned, Reason::pause};
        QTest::newRow("copy: the key frame inside the pause")
            << Ms(20000) << Ms(10000) << Ms(2000) << QList<Ms>{10800, 11400} << none
            << QList<Ms>{0, 9000, 10000, 11000, 12000} << QList<Ms>{11000} << QList<Reason>{Reason::pause};
        // 10500 lies in the window but outside the pause, so the reason given is the key frame and
        // not the pause.
        QTest::newRow("copy: the key frame nearest the pause when none is inside")
            << Ms(20000) << Ms(10000) << Ms(2000) << QList<Ms>{11200, 11600} << none
            << QList<Ms>{0, 8500, 9500, 10500, 12500} << QList<Ms>{10500} << QList<Reason>{Reason::keyframe};
        // The key frame comes 20 after the scene change, close enough to be reported as a cut at
        // the scene.
        QTest::newRow("copy: the key frame at a scene change")
            << Ms(20000) << Ms(10000) << Ms(2000) << none << QList<Ms>{11480} << QList<Ms>{0, 9000, 10000, 11500}
            << QList<Ms>{11500} << QList<Reason>{Reason::sceneChange};
        // The window from 8000 to 12000 holds no key frame, so the cut stays at 10000 even with a
        // pause around it. Moving it to a key frame is then up to CutPlanner::plan.
        QTest::newRow("copy: no key frame in the window is left to the key-frame rule")
            << Ms(20000) << Ms(10000) << Ms(2000) << QList<Ms>{9800, 10200} << none << QList<Ms>{0, 5000, 15000}
            << QList<Ms>{10000} << QList<Reason>{Reason::asPlanned};
    }

    void snapsCutsToNaturalBreaks()
    {
        QFETCH(Ms, duration);
        QFETCH(Ms, clip);
        QFETCH(Ms, window);
        QFETCH(QList<Ms>, pauses);
        QFETCH(QList<Ms>, scenes);
        QFETCH(QList<Ms>, keyframes);
        QFETCH(QList<Ms>, chosen);
        QFETCH(QList<Reason>, reasons);

        const QList<ClipSpec> asked = requested(duration, clip);
        const NaturalBreaks breaks{spans(pauses), times(scenes)};
        const QList<CutPlanner::SnappedCut> cuts =
            CutPlanner::snapToBreaks(asked, breaks, milliseconds(window), times(keyframes));
        // Only the boundaries between clips can move, so there is one cut fewer than clips; the
        // start and end of the source are fixed.
        QCOMPARE(cuts.size(), asked.size() - 1);
        QList<Ms> chosenMs;
        QList<Reason> reasonsFound;
        for (const CutPlanner::SnappedCut &cut : cuts) {
            chosenMs << duration_cast<milliseconds>(cut.chosen).count();
            reasonsFound << cut.reason;
        }
        QCOMPARE(chosenMs, chosen);
        QCOMPARE(reasonsFound, reasons);

        // The clips follow the cuts, still tile the source, and none is under half its planned length
        // (the remainder at the end excepted).
        const QList<ClipSpec> clips = CutPlanner::clipsAt(asked, cuts, milliseconds(duration));
        QCOMPARE(clips.size(), asked.size());
        microseconds at{0};
        for (qsizetype i = 0; i < clips.size(); ++i) {
            QCOMPARE(clips.at(i).start, at);
            // Doubling the duration keeps the comparison in whole microseconds, with no rounding
            // of a half. The last clip is left out, as it may be short from the start.
            if (i + 1 < clips.size()) QVERIFY(clips.at(i).duration * 2 >= asked.at(i).duration);
            at += clips.at(i).duration;
        }
        QCOMPARE(at, microseconds(milliseconds(duration)));
    }

    void defaultWindowIsAFifthUpToFiveSeconds()
    {
        // A fifth of 10 s is 2 s. At 25 s the fifth just reaches the cap of 5 s, and at 60 s the
        // cap holds it there instead of 12 s.
        QCOMPARE(CutPlanner::defaultWindow(seconds(10)), microseconds(seconds(2)));
        QCOMPARE(CutPlanner::defaultWindow(seconds(25)), microseconds(seconds(5)));
        QCOMPARE(CutPlanner::defaultWindow(seconds(60)), microseconds(seconds(5)));
    }
};

// Runs without a GUI, so the tests also work on a machine that has no display.
QTEST_GUILESS_MAIN(TestCutPlanner)
#include "tst_cut_planner.moc"
