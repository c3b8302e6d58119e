/*
 * Checks how requested clip boundaries are moved onto key frames, and when key frames count as too
 * far apart for the asked clip length. Table rows hold whole milliseconds; requested() has the
 * real SplitService plan the clips, times() converts the key frames to microseconds, and
 * CutPlanner's answer is then walked clip by clip. The plan has to cover the source from zero to
 * its end without gaps, however many boundaries were folded together.
 */
#include "data/services/cut_planner.h"
#include "data/services/split_service.h"

#include <QTest>

using namespace std::chrono;
using Ms = qint64;

namespace {

// Uses the real planner, so the expected counts depend on it too: 12020 ms in clips of 3000 ms
// gives five, the last only 20 ms long.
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

} // namespace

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

        QTest::newRow("every cut on a key frame") << Ms(12000) << Ms(3000)
                                                  << QList<Ms>{0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000,
                                                               9000, 10000, 11000}
                                                  << QList<Ms>{0, 3000, 6000, 9000} << qsizetype(4);
        // The boundaries 3000, 6000 and 9000 go to 2500, 6400 and 9900; the last is 900 away,
        // against 1000 for 8000.
        QTest::newRow("nearest key frame, either side")
            << Ms(12000) << Ms(3000) << QList<Ms>{0, 2500, 6400, 8000, 9900} << QList<Ms>{0, 2500, 6400, 9900}
            << qsizetype(4);
        QTest::newRow("a tie goes to the earlier key frame")
            << Ms(8000) << Ms(4000) << QList<Ms>{0, 3000, 5000} << QList<Ms>{0, 3000} << qsizetype(2);
        // 3000 goes back to 0, while 6000 and 9000 both go to 10000, so four requested clips
        // become two.
        QTest::newRow("sparse key frames fold boundaries together")
            << Ms(12000) << Ms(3000) << QList<Ms>{0, 10000} << QList<Ms>{0, 10000} << qsizetype(4);
        QTest::newRow("a boundary nearest the start gives no clip")
            << Ms(12000) << Ms(3000) << QList<Ms>{0, 7000} << QList<Ms>{0, 7000} << qsizetype(4);
        // The end of the source competes with the key frames: 12000 is 20 ms from the end but 1000
        // ms from 11000, so it is dropped and the clip from 9000 runs to 12020.
        QTest::newRow("a boundary nearest the end gives no clip")
            << Ms(12020) << Ms(3000) << QList<Ms>{0, 3000, 6000, 9000, 11000} << QList<Ms>{0, 3000, 6000, 9000}
            << qsizetype(5);
        // 3000 is nearest to 23, which counts as the start, so the first clip still begins at 0
        // and not at 23.
        QTest::newRow("picture starting after the file: its first key frame is the start")
            << Ms(12023) << Ms(3000) << QList<Ms>{23, 10023} << QList<Ms>{0, 10023} << qsizetype(5);
        QTest::newRow("only one key frame: one clip") << Ms(12000) << Ms(1000) << QList<Ms>{0} << QList<Ms>{0}
                                                      << qsizetype(12);
        QTest::newRow("key frames past the end are not used")
            << Ms(6000) << Ms(3000) << QList<Ms>{0, 6000, 7000} << QList<Ms>{0} << qsizetype(2);
        QTest::newRow("no key frames (audio): cuts as asked")
            << Ms(7300) << Ms(2000) << QList<Ms>{} << QList<Ms>{0, 2000, 4000, 6000} << qsizetype(4);
    }

    void movesCutsToKeyframes()
    {
        QFETCH(Ms, duration);
        QFETCH(Ms, clip);
        QFETCH(QList<Ms>, keyframes);
        QFETCH(QList<Ms>, starts);
        QFETCH(qsizetype, requestedCount);

        const CutPlanner::CutPlan plan =
            CutPlanner::plan(requested(duration, clip), times(keyframes), milliseconds(duration));
        QCOMPARE(plan.requestedCount, requestedCount);
        // Has to pass before the loop, which reads starts by clip index; a failed QCOMPARE leaves
        // the method.
        QCOMPARE(plan.clips.size(), starts.size());
        microseconds end(0);
        for (qsizetype i = 0; i < plan.clips.size(); ++i) {
            const ClipSpec &c = plan.clips.at(i);
            QCOMPARE(c.index, i + 1);
            QCOMPARE(c.start, microseconds(milliseconds(starts.at(i))));
            QCOMPARE(c.start, end); // contiguous
            QVERIFY(c.duration.count() > 0);
            // Names are numbered after folding, without holes, and keep the extension of the
            // source in its own case.
            QCOMPARE(c.fileName, QStringLiteral("Part-%1.MP4").arg(i + 1));
            end = c.start + c.duration;
        }
        QCOMPARE(end, microseconds(milliseconds(duration)));
    }

    void emptyRequestStaysEmpty()
    {
        const CutPlanner::CutPlan plan = CutPlanner::plan({}, times({0, 1000}), 2s);
        QVERIFY(plan.clips.isEmpty());
        QCOMPARE(plan.requestedCount, qsizetype(0));
    }

    void sparseKeyframes_data()
    {
        QTest::addColumn<QList<Ms>>("keyframes");
        QTest::addColumn<Ms>("duration");
        QTest::addColumn<Ms>("clip");
        QTest::addColumn<Ms>("gap");
        QTest::addColumn<bool>("tooSparse");

        // A gap of 2000 is well over a quarter of 3000, yet there is no cut to move when one clip
        // holds the whole source.
        QTest::newRow("clips as long as the source: nothing to warn")
            << QList<Ms>{0, 2000} << Ms(3000) << Ms(3000) << Ms(2000) << false;
        // The limit is exclusive: 1000 is a quarter of 4000 and still passes, 1001 in the next row
        // does not.
        QTest::newRow("exactly a quarter") << QList<Ms>{0, 1000, 2000, 3000, 4000, 5000, 6000, 7000} << Ms(8000)
                                           << Ms(4000) << Ms(1000) << false;
        QTest::newRow("just over a quarter") << QList<Ms>{0, 1001, 2002, 3003, 4004, 5005, 6006, 7007} << Ms(8000)
                                             << Ms(4000) << Ms(1001) << true;
        QTest::newRow("10 s spacing, 3 s clips") << QList<Ms>{0, 10000} << Ms(12000) << Ms(3000) << Ms(10000) << true;
        // The stretch from the last key frame to the end is a gap too: 9000 - 1000 = 8000.
        QTest::newRow("the tail counts") << QList<Ms>{0, 1000} << Ms(9000) << Ms(4000) << Ms(8000) << true;
        QTest::newRow("audio has none") << QList<Ms>{} << Ms(9000) << Ms(1000) << Ms(0) << false;
    }

    void sparseKeyframes()
    {
        QFETCH(QList<Ms>, keyframes);
        QFETCH(Ms, duration);
        QFETCH(Ms, clip);
        QFETCH(Ms, gap);
        QFETCH(bool, tooSparse);
        QCOMPARE(CutPlanner::largestKeyframeGap(times(keyframes), milliseconds(duration)),
                 microseconds(milliseconds(gap)));
        QCOMPARE(CutPlanner::keyframesTooSparse(times(keyframes), milliseconds(duration), milliseconds(clip)),
                 tooSparse);
    }
};

QTEST_GUILESS_MAIN(TestCutPlanner)
#include "tst_cut_planner.moc"
