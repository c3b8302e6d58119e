// Jobs whose cuts seek natural breaks, on generated talks with pauses at known times: every cut
// lands in a pause, in an exact cut and in a copy, and a plan without them stays as it was.
#include "support/clip_checks.h"
#include "support/real_job_rig.h"

#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

using Ms = qint64;

// Pauses near 4, 8 and 12 s, none of them at those times, and a key frame every 0.5 s.
const QList<Ms> kGaps{4300, 4900, 7200, 7700, 12500, 13100};

QString betweens(const QList<Ms> &gaps)
{
    QStringList terms;
    for (qsizetype i = 0; i + 1 < gaps.size(); i += 2)
        terms << QStringLiteral("between(t,%1,%2)").arg(double(gaps.at(i)) / 1000).arg(double(gaps.at(i + 1)) / 1000);
    return terms.join(QLatin1Char('+'));
}

bool insideAPause(microseconds at, microseconds slack)
{
    for (qsizetype i = 0; i + 1 < kGaps.size(); i += 2) {
        if (at >= milliseconds(kGaps.at(i)) - slack && at <= milliseconds(kGaps.at(i + 1)) + slack) return true;
    }
    return false;
}

} // namespace

class TestNaturalBreaksRun : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_root;
    RealJobRig m_rig{m_root.path()};

    QString talk()
    {
        const QString path = m_root.filePath(QStringLiteral("talk (pauses).mp4"));
        if (QFileInfo::exists(path)) return path;
        const QStringList args{QStringLiteral("-v"),
                               QStringLiteral("error"),
                               QStringLiteral("-y"),
                               QStringLiteral("-f"),
                               QStringLiteral("lavfi"),
                               QStringLiteral("-i"),
                               QStringLiteral("testsrc=s=64x36:r=10:d=16"),
                               QStringLiteral("-f"),
                               QStringLiteral("lavfi"),
                               QStringLiteral("-i"),
                               QStringLiteral("sine=f=300:d=16,volume=volume=0:enable='%1'").arg(betweens(kGaps)),
                               QStringLiteral("-c:v"),
                               QStringLiteral("libx264"),
                               QStringLiteral("-g"),
                               QStringLiteral("5"),
                               QStringLiteral("-bf"),
                               QStringLiteral("0"),
                               QStringLiteral("-c:a"),
                               QStringLiteral("aac"),
                               QStringLiteral("-shortest"),
                               path};
        return TestMedia::run(TestMedia::ffmpegProgram(), args) == 0 ? path : QString();
    }

private slots:
    void cutsLandInPauses_data()
    {
        QTest::addColumn<bool>("exact");
        QTest::addColumn<bool>("snap");
        QTest::newRow("exact cuts at pauses") << true << true;
        QTest::newRow("copy cut at pauses") << false << true;
        QTest::newRow("exact cuts, breaks off") << true << false;
    }

    void cutsLandInPauses()
    {
        QFETCH(bool, exact);
        QFETCH(bool, snap);
        const QString path = talk();
        QVERIFY(!path.isEmpty());
        const MediaFile media = m_rig.analyze(path);
        QVERIFY(media.hasVideo());

        ProcessingJob job = m_rig.job(media);
        job.splitConfig = SplitConfig::byDuration(4s);
        job.splitConfig.exactCuts = exact;
        if (snap) job.splitConfig.snapTo = {.pauses = true, .scenes = false};
        const ProcessingJob done = m_rig.run(job);
        QCOMPARE(done.status, JobStatus::completed);
        QCOMPARE(done.completedFiles.size(), 4);

        // Where each clip after the first starts, from the frames (10 a second) the clips before it hold.
        microseconds at{0};
        for (qsizetype i = 0; i + 1 < done.completedFiles.size(); ++i) {
            at += 100ms * ClipChecks::frameChecksums(done.completedFiles.at(i)).size();
            const microseconds planned = seconds(4 * (i + 1));
            if (!snap) {
                QVERIFY2(std::chrono::abs(at - planned) <= 100ms, qPrintable(QString::number(at.count())));
                continue;
            }
            // Within a frame (exact) or on a key frame inside the pause (copy: every 0.5 s).
            QVERIFY2(insideAPause(at, 100ms), qPrintable(QStringLiteral("cut %1 at %2").arg(i + 1).arg(at.count())));
            // And never further from the plan than the window: a fifth of 4 s.
            QVERIFY(std::chrono::abs(at - planned) <= 800ms + 100ms);
        }
    }
};

QTEST_GUILESS_MAIN(TestNaturalBreaksRun)
#include "tst_natural_breaks_run.moc"
