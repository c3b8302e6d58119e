// MP4 and MOV clips keep their index ahead of their media, so they play while still downloading:
// read back from the written files' top-level boxes, for every way a job writes its clips.
#include "support/clip_checks.h"
#include "support/real_job_rig.h"

#include <QTemporaryDir>
#include <QTest>

// Lets the spec travel through a test table as a QVariant; addColumn and QFETCH do not compile for
// the type without it.
Q_DECLARE_METATYPE(TestMedia::VideoSpec)

using namespace std::chrono;
using namespace std::chrono_literals;

class TestClipsIndexFirst : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_root;
    // Built from m_root's path, so it has to be declared after it. One rig serves all rows, which
    // is why each row gives its source a name of its own.
    RealJobRig m_rig{m_root.path()};

private slots:
    void indexBeforeMedia_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<TestMedia::VideoSpec>("shape");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<qint64>("clipSeconds");
        QTest::addColumn<int>("clips");

        TestMedia::VideoSpec talk;
        talk.seconds = 4;
        talk.width = 64;
        talk.height = 36;
        talk.color = QStringLiteral("testsrc");
        // A copy can be cut only at key frames, and the copy rows expect four clips of 1 s from 4
        // s of video, so key frames have to come this densely.
        talk.keyframeEvery = 25;
        TestMedia::VideoSpec bFrames = talk;
        bFrames.bFrames = 2;
        TestMedia::VideoSpec silent = talk;
        silent.withAudio = false;
        TestMedia::VideoSpec sound = talk;
        sound.withVideo = false;
        TestMedia::VideoSpec longer = talk;
        longer.seconds = 12;

        QTest::newRow("copy in one run") << QStringLiteral("talk.mp4") << talk << false << qint64(1) << 4;
        QTest::newRow("copy with B-frames, joined from pieces")
            << QStringLiteral("b-frames.mp4") << bFrames << false << qint64(1) << 4;
        QTest::newRow("copy of a picture alone") << QStringLiteral("silent.mov") << silent << false << qint64(1) << 4;
        QTest::newRow("copy of a sound alone") << QStringLiteral("sound.m4a") << sound << false << qint64(1) << 4;
        QTest::newRow("exact cuts in one run") << QStringLiteral("exact.mp4") << talk << true << qint64(1) << 4;
        // 12 s cut at 11 s gives clips of 11 s and 1 s, hence two.
        QTest::newRow("exact cuts, clip by clip") << QStringLiteral("long.mov") << longer << true << qint64(11) << 2;
    }

    void indexBeforeMedia()
    {
        QFETCH(QString, name);
        QFETCH(TestMedia::VideoSpec, shape);
        QFETCH(bool, exact);
        QFETCH(qint64, clipSeconds);
        QFETCH(int, clips);
        const MediaFile media = m_rig.analyze(m_rig.source(name, shape));
        ProcessingJob job = m_rig.job(media);
        job.splitConfig = SplitConfig::byDuration(seconds(clipSeconds));
        job.splitConfig.exactCuts = exact;
        const ProcessingJob done = m_rig.run(job);
        QCOMPARE(done.status, JobStatus::completed);
        // Checked before the loop, which would pass without testing anything on an empty list.
        QCOMPARE(done.completedFiles.size(), clips);
        for (const QString &clip : done.completedFiles) {
            const QStringList boxes = ClipChecks::topLevelBoxes(clip);
            // indexOf gives -1 for a missing box, so without this check a clip lacking moov would
            // pass the comparison below as -1 < 0.
            QVERIFY2(boxes.contains(QStringLiteral("moov")) && boxes.contains(QStringLiteral("mdat")),
                     qPrintable(boxes.join(u' ')));
            QVERIFY2(boxes.indexOf(QStringLiteral("moov")) < boxes.indexOf(QStringLiteral("mdat")),
                     qPrintable(clip + QStringLiteral(": ") + boxes.join(u' ')));
        }
    }
};

QTEST_GUILESS_MAIN(TestClipsIndexFirst)
#include "tst_clips_index_first.moc"
