// Reels that follow the speaker, made from landscape pictures with a real face in them: in every
// sampled picture of the written clips the face is in the middle third of the reel, the window
// jumps at a cut within two frames, and without anybody in view the frame is where it was placed.
#include "data/analyze/face_detector.h"
#include "data/plan/job_planner.h"
#include "support/clip_checks.h"
#include "support/face_media.h"
#include "support/real_job_rig.h"

#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

// A reel's shape at a quarter of its size, which keeps the encodes cheap and the face large
// enough to be found in what is written.
const QSize kReel(270, 480);

std::optional<QPointF> faceIn(const QString &clip, double at)
{
    const QByteArray gray = ClipChecks::grayPicture(
        {QStringLiteral("-ss"), QString::number(at, 'f', 3), QStringLiteral("-i"), clip, QStringLiteral("-vf"),
         QStringLiteral("scale=%1:%2").arg(kReel.width()).arg(kReel.height())});
    const QList<QRectF> faces = FaceDetector().find(gray, kReel);
    if (faces.size() != 1) return std::nullopt;
    return faces.first().center();
}

} // namespace

class TestFollowRun : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_root;
    RealJobRig m_rig{m_root.path()};

    QString scene(const QString &name, const FaceMedia::Scene &shape)
    {
        const QString path = m_root.filePath(name + QStringLiteral(" (face).mp4"));
        if (!QFileInfo::exists(path) && !FaceMedia::generate(path, shape)) return {};
        return path;
    }

    ProcessingJob reelJob(const QString &source, microseconds every, bool follow, FrameBackground background)
    {
        const MediaFile media = m_rig.analyze(source);
        ProcessingJob job = m_rig.job(media);
        job.splitConfig = SplitConfig::byDuration(every);
        FrameConfig frame = FrameConfig{}.copyWith({.mode = FrameSizeMode::manual,
                                                    .manualWidth = kReel.width(),
                                                    .manualHeight = kReel.height(),
                                                    .background = background});
        // Filled, as the switch sets it, and resting left of the middle.
        frame = frame.copyWith({.offsetXPercent = 1.2,
                                .scale = FollowFilterBuilder::fillScale(frame, media.width, media.height),
                                .followFaces = follow});
        job.frameConfig = frame;
        return job;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(FaceMedia::photoAvailable(), qPrintable(FaceMedia::missingPhotoMessage()));
    }

    void theFaceStaysInTheMiddleThird_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("clipByClip");
        QTest::addColumn<bool>("blurred");
        QTest::newRow("moving, one run for both clips") << QStringLiteral("moving") << false << false;
        QTest::newRow("moving, clip by clip") << QStringLiteral("moving") << true << false;
        QTest::newRow("moving, over a blurred background") << QStringLiteral("moving") << false << true;
        QTest::newRow("a cut to another place") << QStringLiteral("cut") << false << false;
    }

    void theFaceStaysInTheMiddleThird()
    {
        QFETCH(QString, kind);
        QFETCH(bool, clipByClip);
        QFETCH(bool, blurred);
        const FaceMedia::Scene shape = kind == QStringLiteral("cut") ? FaceMedia::cut() : FaceMedia::moving();
        const QString source = scene(kind, shape);
        QVERIFY(!source.isEmpty());
        // A cut inside the first clip: the window must jump there, not at a clip's start.
        ProcessingJob job = reelJob(source, kind == QStringLiteral("cut") ? 4s : 3s, true,
                                    blurred ? FrameBackground::blurred : FrameBackground::black);
        if (clipByClip) job.splitConfig.maxClipBytes = 50'000'000;
        const ProcessingJob done = m_rig.run(job);
        QVERIFY2(done.status == JobStatus::completed, qPrintable(done.failureReason));
        QCOMPARE(done.completedFiles.size(), 2);
        QVERIFY(!QFileInfo::exists(JobPlanner::followCommandFilePath(NativeStorageAccessor().temporaryDirectory(), job.id)));

        // Half a second into each shot and on, and two frames after the cut.
        QList<double> times{0.6, 1.5, 2.4, 2.9, 3.5, 4.4, 5.3, 5.8};
        if (!shape.cuts.isEmpty()) times << 3.0 + 2.0 / 25.0;
        const double clipLength = kind == QStringLiteral("cut") ? 4.0 : 3.0;
        for (const double at : times) {
            const int clip = at < clipLength ? 0 : 1;
            const std::optional<QPointF> face = faceIn(done.completedFiles.at(clip), at - clip * clipLength);
            const QString where = QStringLiteral("at %1 s").arg(at);
            QVERIFY2(face, qPrintable(where + QStringLiteral(": no single face found")));
            QVERIFY2(face->x() > 1.0 / 3.0 && face->x() < 2.0 / 3.0,
                     qPrintable(where + QStringLiteral(": face at %1 of the width").arg(face->x())));
        }
    }

    // The search is the job's first step, with its own progress, before any clip; a cancel during
    // it ends the job cancelled with nothing written.
    void theSearchIsAStepOfItsOwn()
    {
        const QString source = scene(QStringLiteral("moving"), FaceMedia::moving());
        QVERIFY(!source.isEmpty());
        QList<JobProgress> seen;
        const ProcessingJob done = m_rig.runCancelling(reelJob(source, 3s, true, FrameBackground::black),
                                                       [&](const ProcessingJob &value) {
                                                           seen.append(value.progress);
                                                           return false;
                                                       });
        QCOMPARE(done.status, JobStatus::completed);
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.first().facesPercent, std::optional<double>(0.0));
        // The step ends before the first clip is counted.
        qsizetype stepEnds = -1;
        for (qsizetype i = 0; i < seen.size(); ++i) {
            if (!seen.at(i).facesPercent) {
                stepEnds = i;
                break;
            }
            QCOMPARE(seen.at(i).currentClip, qint64(0));
        }
        QVERIFY(stepEnds > 0);
        QVERIFY(!done.progress.facesPercent);

        const ProcessingJob cancelled =
            m_rig.runCancelling(reelJob(m_root.filePath(QStringLiteral("moving (face).mp4")), 3s, true,
                                        FrameBackground::black),
                                [](const ProcessingJob &value) { return value.progress.facesPercent.has_value(); });
        QCOMPARE(cancelled.status, JobStatus::cancelled);
        QVERIFY(cancelled.completedFiles.isEmpty());
    }

    // The search for faces reads the changes of shot once: cuts seeking scene changes take them.
    void cutsSeekTheShotsTheFacesFound()
    {
        const QString source = scene(QStringLiteral("cut"), FaceMedia::cut());
        QVERIFY(!source.isEmpty());
        // Planned at 3.5 s, within a fifth of the clip (0.7 s) of the cut at 3 s.
        ProcessingJob job = reelJob(source, 3500ms, true, FrameBackground::black);
        job.splitConfig.snapTo = {.pauses = false, .scenes = true};
        const ProcessingJob done = m_rig.run(job);
        QVERIFY2(done.status == JobStatus::completed, qPrintable(done.failureReason));
        QVERIFY(done.completedFiles.size() >= 2);
        QCOMPARE(ClipChecks::frameChecksums(done.completedFiles.first()).size(), 75);
    }

    // Nobody in view: the clip is what the same placement gives without following.
    void withoutAFaceTheFrameStaysWherePlaced()
    {
        const QString source = scene(QStringLiteral("empty"), FaceMedia::empty());
        QVERIFY(!source.isEmpty());
        const ProcessingJob followed = m_rig.run(reelJob(source, 6s, true, FrameBackground::black));
        const ProcessingJob placed = m_rig.run(reelJob(source, 6s, false, FrameBackground::black));
        QCOMPARE(followed.status, JobStatus::completed);
        QCOMPARE(placed.status, JobStatus::completed);
        for (const double at : {0.5, 3.0, 5.5}) {
            const QStringList at1{QStringLiteral("-ss"), QString::number(at), QStringLiteral("-i"),
                                  followed.completedFiles.first()};
            const QStringList at2{QStringLiteral("-ss"), QString::number(at), QStringLiteral("-i"),
                                  placed.completedFiles.first()};
            const QByteArray a = ClipChecks::grayPicture(at1), b = ClipChecks::grayPicture(at2);
            QVERIFY(!a.isEmpty());
            QCOMPARE(a.size(), b.size());
            // The same picture, but for a pixel column of rounding at the window's edge.
            QVERIFY2(ClipChecks::differingPixels(a, b) < a.size() / 200,
                     qPrintable(QString::number(ClipChecks::differingPixels(a, b))));
        }
    }
};

QTEST_GUILESS_MAIN(TestFollowRun)
#include "tst_follow_run.moc"
