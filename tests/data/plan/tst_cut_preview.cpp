/*
 * Plans the cuts of a twelve-second file twice from the same inputs, once through the preview and
 * once through the job's planning calls, and requires equal clips. Each data row supplies the
 * mode, pauses, key frames, and the cuts and reasons the preview must show. The planning calls
 * then run in a fixed order, since each takes the clips the previous one returned. Times are
 * written in milliseconds and converted to microseconds for the planners.
 */
#include "data/plan/cut_preview.h"
#include "data/plan/job_planner.h"
#include "data/plan/split_service.h"

#include <QTest>

using namespace std::chrono;
using Ms = qint64;
using Reason = CutPlanner::SnappedCut::Reason;

Q_DECLARE_METATYPE(Reason)

namespace {

QList<microseconds> times(const QList<Ms> &ms)
{
    QList<microseconds> out;
    for (const Ms t : ms)
        out.append(milliseconds(t));
    return out;
}

} // namespace

// What the split screen shows must be what the job cuts: the preview is checked against the
// job's own steps (breaks, then the key-frame rule for a copy) on the same inputs.
class TestCutPreview : public QObject {
    Q_OBJECT
private slots:
    void showsTheJobsCuts_data()
    {
        QTest::addColumn<bool>("exact");
        QTest::addColumn<bool>("seekPauses");
        QTest::addColumn<QList<Ms>>("pauses"); // start, end, start, end…
        QTest::addColumn<QList<Ms>>("keyframes");
        QTest::addColumn<QList<Ms>>("cuts");
        QTest::addColumn<QList<Reason>>("reasons");

        const QList<Ms> everySecond{0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 11000};
        QTest::newRow("exact, as planned") << true << false << QList<Ms>{} << everySecond << QList<Ms>{3000, 6000, 9000}
                                           << QList<Reason>{Reason::asPlanned, Reason::asPlanned, Reason::asPlanned};
        // A cut moves to the middle of its pause: 2800 to 3400 gives 3100, and 5700 to 6100 gives
        // 5900. No pause is near 9000, so that cut stays.
        QTest::newRow("exact, at the pauses' middles")
            << true << true << QList<Ms>{2800, 3400, 5700, 6100} << everySecond << QList<Ms>{3100, 5900, 9000}
            << QList<Reason>{Reason::pause, Reason::pause, Reason::asPlanned};
        // The nearest key frame wins: 9000 is 1000 ms from 8000 but 900 ms from 9900, so it goes
        // to 9900.
        QTest::newRow("copy, moved to key frames")
            << false << false << QList<Ms>{} << QList<Ms>{0, 2500, 6400, 8000, 9900} << QList<Ms>{2500, 6400, 9900}
            << QList<Reason>{Reason::keyframe, Reason::keyframe, Reason::keyframe};
        QTest::newRow("copy, on the key frame inside a pause")
            << false << true << QList<Ms>{2800, 3400} << everySecond << QList<Ms>{3000, 6000, 9000}
            << QList<Reason>{Reason::pause, Reason::keyframe, Reason::keyframe};
        // Three planned cuts leave one, because 0 is the start of the file and 10000 is the only
        // other key frame.
        QTest::newRow("copy, sparse key frames fold cuts")
            << false << true << QList<Ms>{2800, 3400} << QList<Ms>{0, 10000} << QList<Ms>{10000}
            << QList<Reason>{Reason::keyframe};
    }
    void showsTheJobsCuts()
    {
        QFETCH(bool, exact);
        QFETCH(bool, seekPauses);
        QFETCH(QList<Ms>, pauses);
        QFETCH(QList<Ms>, keyframes);
        QFETCH(QList<Ms>, cuts);
        QFETCH(QList<Reason>, reasons);

        ProcessingJob job;
        job.mediaFile.fileName = QStringLiteral("talk.mp4");
        job.mediaFile.duration = 12s;
        job.splitConfig = SplitConfig::byDuration(3s);
        job.splitConfig.exactCuts = exact;
        job.splitConfig.snapTo.pauses = seekPauses;
        NaturalBreaks breaks;
        // Reads the flat list two values at a time; the bound on i + 1 keeps a start without an
        // end from being read.
        for (qsizetype i = 0; i + 1 < pauses.size(); i += 2)
            breaks.pauses.append({milliseconds(pauses.at(i)), milliseconds(pauses.at(i + 1))});
        const QList<microseconds> frames = times(keyframes);

        const CutPreview::Result preview = CutPreview::of(job.splitConfig, job.mediaFile, breaks, frames);
        QList<Ms> shown;
        QList<Reason> why;
        for (const CutPlanner::SnappedCut &cut : preview.cuts) {
            shown << duration_cast<milliseconds>(cut.chosen).count();
            why << cut.reason;
        }
        QCOMPARE(shown, cuts);
        QCOMPARE(why, reasons);

        // The job's own steps on the same inputs.
        QList<ClipSpec> clips = SplitService().planClips(job.splitConfig, job.mediaFile);
        // Exact cuts are not tied to key frames, so the job's steps get an empty list, while the
        // preview was handed the frames in both modes.
        const QList<microseconds> usable = exact ? QList<microseconds>{} : frames;
        if (seekPauses) clips = JobPlanner::snapToBreaks(job, clips, breaks, usable);
        if (!exact) clips = JobPlanner::copyClips(job, clips, usable).clips;
        // A failed QCOMPARE leaves the function, so the loop below can index both lists by the
        // same i.
        QCOMPARE(preview.clips.size(), clips.size());
        for (qsizetype i = 0; i < clips.size(); ++i) {
            QCOMPARE(preview.clips.at(i).start, clips.at(i).start);
            QCOMPARE(preview.clips.at(i).duration, clips.at(i).duration);
        }
    }
};

QTEST_GUILESS_MAIN(TestCutPreview)
#include "tst_cut_preview.moc"
