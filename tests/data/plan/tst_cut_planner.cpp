#include "data/plan/cut_planner.h"
#include "data/plan/split_service.h"

#include <QTest>

using namespace std::chrono;
using Ms = qint64;

namespace {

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
        QTest::addColumn<Ms>("largestMove");

        QTest::newRow("every cut on a key frame") << Ms(12000) << Ms(3000)
                                                  << QList<Ms>{0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000,
                                                               9000, 10000, 11000}
                                                  << QList<Ms>{0, 3000, 6000, 9000} << qsizetype(4) << Ms(0);
        QTest::newRow("nearest key frame, either side")
            << Ms(12000) << Ms(3000) << QList<Ms>{0, 2500, 6400, 8000, 9900} << QList<Ms>{0, 2500, 6400, 9900}
            << qsizetype(4) << Ms(900);
        QTest::newRow("a tie goes to the earlier key frame")
            << Ms(8000) << Ms(4000) << QList<Ms>{0, 3000, 5000} << QList<Ms>{0, 3000} << qsizetype(2) << Ms(1000);
        QTest::newRow("sparse key frames fold boundaries together")
            << Ms(12000) << Ms(3000) << QList<Ms>{0, 10000} << QList<Ms>{0, 10000} << qsizetype(4) << Ms(4000);
        QTest::newRow("a boundary nearest the start gives no clip")
            << Ms(12000) << Ms(3000) << QList<Ms>{0, 7000} << QList<Ms>{0, 7000} << qsizetype(4) << Ms(3000);
        QTest::newRow("a boundary nearest the end gives no clip")
            << Ms(12020) << Ms(3000) << QList<Ms>{0, 3000, 6000, 9000, 11000} << QList<Ms>{0, 3000, 6000, 9000}
            << qsizetype(5) << Ms(20);
        QTest::newRow("picture starting after the file: its first key frame is the start")
            << Ms(12023) << Ms(3000) << QList<Ms>{23, 10023} << QList<Ms>{0, 10023} << qsizetype(5) << Ms(4023);
        QTest::newRow("only one key frame: one clip") << Ms(12000) << Ms(1000) << QList<Ms>{0} << QList<Ms>{0}
                                                      << qsizetype(12) << Ms(6000);
        QTest::newRow("key frames past the end are not used")
            << Ms(6000) << Ms(3000) << QList<Ms>{0, 6000, 7000} << QList<Ms>{0} << qsizetype(2) << Ms(3000);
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
        QCOMPARE(plan.requestedCount, requestedCount);
        QCOMPARE(plan.largestMove, microseconds(milliseconds(largestMove)));
        QCOMPARE(plan.clips.size(), starts.size());
        microseconds end(0);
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

    void emptyRequestStaysEmpty()
    {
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
        QTest::newRow("exactly a tenth") << Ms(12000) << Ms(3000) << QList<Ms>{0, 2700, 5700, 8700} << false;
        QTest::newRow("just over a tenth") << Ms(12000) << Ms(3000) << QList<Ms>{0, 2699, 5699, 8699} << true;
        QTest::newRow("10 s spacing, 3 s clips") << Ms(12000) << Ms(3000) << QList<Ms>{0, 10000} << true;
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
        QCOMPARE(CutPlanner::cutsMoveFar(plan, asked.first().duration), far);
    }
};

QTEST_GUILESS_MAIN(TestCutPlanner)
#include "tst_cut_planner.moc"
