// Plans of many clips on real media: past ffmpeg's expression limit, past the clips one run
// writes, with and without B-frames, every clip holds exactly its own frames.
#include "core/platform/font_locator.h"
#include "data/plan/job_planner.h"
#include "data/plan/split_service.h"
#include "support/clip_checks.h"
#include "support/real_job_rig.h"
#include "support/test_media.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono;
using namespace std::chrono_literals;
using namespace ClipChecks;

class TestLongPlans : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_root;
    RealJobRig m_rig{m_root.path()};

    // The clips whose lengths are checked one by one: the first and last, and those on each
    // side of every place where one run could hand over to the next.
    static QList<qsizetype> seamClips(qsizetype count)
    {
        QList<qsizetype> picked;
        for (const qsizetype at : {qsizetype(0), qsizetype(1), qsizetype(49), qsizetype(50), qsizetype(98), qsizetype(99),
                                   qsizetype(100), qsizetype(249), qsizetype(250), qsizetype(999), qsizetype(1000),
                                   count - 2, count - 1}) {
            if (at >= 0 && at < count && !picked.contains(at)) picked << at;
        }
        return picked;
    }

private slots:
    // Clips of 0.1 s (three frames, a key frame on each cut) from a source just long enough.
    void manyClipsTileTheSource_data()
    {
        QTest::addColumn<bool>("exact");
        QTest::addColumn<int>("clips");
        QTest::addColumn<int>("bFrames");
        QTest::addColumn<bool>("sound");
        // A copy writes up to 1000 clips a run, a re-encode up to 250.
        for (const int clips : {100, 101, 1000, 1001}) {
            for (const int bFrames : {0, 2})
                QTest::addRow("copy, %d clips, %d B-frames", clips, bFrames) << false << clips << bFrames << false;
        }
        // With B-frames each copied clip's sound is cut apart and joined to its picture.
        QTest::newRow("copy, 1001 clips, 2 B-frames, sound") << false << 1001 << 2 << true;
        for (const int clips : {100, 101, 250, 251, 1001})
            QTest::addRow("exact, %d clips, B-frames", clips) << true << clips << 2 << false;
        QTest::newRow("exact, 251 clips, no B-frames") << true << 251 << 0 << false;
    }

    void manyClipsTileTheSource()
    {
        QFETCH(bool, exact);
        QFETCH(int, clips);
        QFETCH(int, bFrames);
        QFETCH(bool, sound);

        TestMedia::VideoSpec shape;
        shape.seconds = clips / 10.0;
        shape.width = 64;
        shape.height = 64;
        shape.fps = 30;
        shape.color = QStringLiteral("testsrc");
        shape.withAudio = sound;
        shape.keyframeEvery = 3;
        shape.bFrames = bFrames;
        const QString path =
            m_rig.source(QStringLiteral("source %1 b%2%3.mp4").arg(clips).arg(bFrames).arg(sound ? QStringLiteral(" sound") : QString()), shape);
        QVERIFY(!path.isEmpty());
        const MediaFile media = m_rig.analyze(path);
        QVERIFY(media.hasVideo());

        ProcessingJob job = m_rig.job(media);
        job.splitConfig = SplitConfig::byDuration(100ms);
        job.splitConfig.exactCuts = exact;
        const ProcessingJob done = m_rig.run(job);
        QCOMPARE(done.status, JobStatus::completed);
        QVERIFY2(done.failedFiles.isEmpty(), qPrintable(done.failedFiles.value(0).reason));
        QCOMPARE(done.completedFiles.size(), clips);
        // Nothing else is left in the folder: no clip the plan does not have.
        QCOMPARE(QDir(done.outputFolder).entryList(QDir::Files).size(), clips);

        for (const qsizetype at : seamClips(clips)) {
            const QString clip = done.completedFiles.at(at);
            QCOMPARE(QFileInfo(clip).fileName(), QStringLiteral("Part-%1.mp4").arg(at + 1));
            QVERIFY2(frameChecksums(clip).size() == 3,
                     qPrintable(QStringLiteral("%1: %2 frames").arg(clip).arg(frameChecksums(clip).size())));
            // 0.1 s of sound, give or take a packet, on both sides of where one run hands over.
            if (sound) {
                const qint64 samples = audioSamples(clip);
                QVERIFY2(qAbs(samples - 4410) <= 1024, qPrintable(QStringLiteral("%1: %2 samples").arg(clip).arg(samples)));
            }
        }
        // Together the clips are the source, each frame once and in order (a copy to the bit).
        const QStringList all = frameChecksums(done.completedFiles);
        QCOMPARE(all.size(), clips * 3);
        if (!exact) QCOMPARE(all, frameChecksums(path));
    }

    // A plan of one clip writes that clip and nothing else: the whole source, not 2 s of it.
    void oneClipIsTheWholeSource_data()
    {
        QTest::addColumn<bool>("exact");
        QTest::addColumn<bool>("byParts");
        QTest::newRow("copy, one part") << false << true;
        QTest::newRow("copy, clips longer than the source") << false << false;
        QTest::newRow("exact, one part") << true << true;
    }

    void oneClipIsTheWholeSource()
    {
        QFETCH(bool, exact);
        QFETCH(bool, byParts);
        TestMedia::VideoSpec shape;
        shape.seconds = 6;
        shape.color = QStringLiteral("testsrc");
        shape.bFrames = 2;
        const QString path = m_rig.source(QStringLiteral("six seconds.mp4"), shape);
        QVERIFY(!path.isEmpty());
        const MediaFile media = m_rig.analyze(path);
        ProcessingJob job = m_rig.job(media);
        job.splitConfig = byParts ? SplitConfig::byParts(1) : SplitConfig::byDuration(100s);
        job.splitConfig.exactCuts = exact;
        const ProcessingJob done = m_rig.run(job);
        QCOMPARE(done.status, JobStatus::completed);
        QCOMPARE(done.completedFiles.size(), 1);
        QCOMPARE(QDir(done.outputFolder).entryList(QDir::Files), QStringList{QStringLiteral("Part-1.mp4")});
        QCOMPARE(frameChecksums(done.completedFiles.first()).size(), 150);
        const qint64 samples = audioSamples(done.completedFiles.first());
        QVERIFY2(qAbs(samples - audioSamples(path)) <= 2048, qPrintable(QString::number(samples)));
    }

    // A sound alone, copied in one run: each clip starts where planned (the demuxer's seek to a
    // Matroska cluster before it brings no earlier sound) and the clips tile the source.
    void soundAloneTilesTheSource_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("codec");
        QTest::newRow("Opus in WebM") << QStringLiteral("sound.webm") << QStringLiteral("libopus");
        QTest::newRow("Vorbis in WebM") << QStringLiteral("vorbis.webm") << QStringLiteral("libvorbis");
        QTest::newRow("FLAC in Matroska") << QStringLiteral("flac.mkv") << QStringLiteral("flac");
        QTest::newRow("Opus in Matroska") << QStringLiteral("opus.mkv") << QStringLiteral("libopus");
        QTest::newRow("AAC in M4A") << QStringLiteral("sound.m4a") << QString();
    }

    void soundAloneTilesTheSource()
    {
        QFETCH(QString, file);
        QFETCH(QString, codec);
        TestMedia::VideoSpec shape;
        shape.seconds = 12;
        shape.withVideo = false;
        shape.audioCodec = codec;
        const QString path = m_rig.source(file, shape);
        QVERIFY(!path.isEmpty());
        const MediaFile media = m_rig.analyze(path);
        QVERIFY(!media.hasVideo());
        ProcessingJob job = m_rig.job(media);
        job.splitConfig = SplitConfig::byDuration(2500ms);
        const ProcessingJob done = m_rig.run(job);
        QCOMPARE(done.status, JobStatus::completed);
        QVERIFY(done.failedFiles.isEmpty());
        const QList<ClipSpec> plan = SplitService().planClips(job.splitConfig, media);
        QCOMPARE(done.completedFiles.size(), plan.size());

        const qint64 sourceSamples = audioSamples(path);
        const double rate = double(sourceSamples) / (double(media.duration.count()) / 1e6);
        // One packet: up to 105 ms of sound (a FLAC frame), and a decoder's priming at each start.
        const double packet = 0.105 * rate;
        qint64 total = 0;
        for (qsizetype i = 0; i < plan.size(); ++i) {
            const qint64 samples = audioSamples(done.completedFiles.at(i));
            const double planned = double(plan.at(i).duration.count()) / 1e6 * rate;
            QVERIFY2(qAbs(double(samples) - planned) <= packet,
                     qPrintable(QStringLiteral("clip %1: %2 s, planned %3 s").arg(i + 1).arg(samples / rate).arg(planned / rate)));
            total += samples;
        }
        QVERIFY2(qAbs(double(total - sourceSamples)) <= packet,
                 qPrintable(QStringLiteral("%1 s of sound for %2 s").arg(total / rate).arg(sourceSamples / rate)));
    }

    // More sound clips than one run writes: the next run starts at its first clip's time, to the packet.
    void longSoundPlanTilesTheSource()
    {
        TestMedia::VideoSpec shape;
        shape.seconds = 100.1;
        shape.withVideo = false;
        const QString path = m_rig.source(QStringLiteral("long sound.wav"), shape);
        QVERIFY(!path.isEmpty());
        const MediaFile media = m_rig.analyze(path);
        ProcessingJob job = m_rig.job(media);
        job.splitConfig = SplitConfig::byDuration(100ms);
        const ProcessingJob done = m_rig.run(job);
        QCOMPARE(done.status, JobStatus::completed);
        QVERIFY(done.failedFiles.isEmpty());
        QCOMPARE(done.completedFiles.size(), 1001);
        QCOMPARE(QDir(done.outputFolder).entryList(QDir::Files).size(), 1001);
        // 4410 samples a clip, give or take a packet of the WAV demuxer (4096 bytes: 2048 samples).
        for (const qsizetype at : seamClips(1001)) {
            const qint64 samples = audioSamples(done.completedFiles.at(at));
            QVERIFY2(qAbs(samples - 4410) <= 2048, qPrintable(QStringLiteral("clip %1: %2 samples").arg(at + 1).arg(samples)));
        }
        const qint64 total = audioSamples(done.completedFiles);
        QVERIFY2(qAbs(total - audioSamples(path)) <= 2048, qPrintable(QString::number(total)));
    }

    // One run for many clips works each clip's number out from the frame's time, past the terms
    // ffmpeg takes in one sum and past the clips one run writes.
    void partNumbersPastTheLimits_data()
    {
        QTest::addColumn<int>("clips");
        QTest::newRow("101 clips") << 101;
        QTest::newRow("251 clips") << 251;
    }

    void partNumbersPastTheLimits()
    {
        QFETCH(int, clips);
        TestMedia::VideoSpec shape;
        shape.seconds = clips / 10.0;
        shape.width = 640;
        shape.height = 360;
        shape.color = QStringLiteral("black");
        shape.withAudio = false;
        const QString path = m_rig.source(QStringLiteral("black %1.mp4").arg(clips), shape);
        QVERIFY(!path.isEmpty());
        const MediaFile media = m_rig.analyze(path);
        QVERIFY(media.hasVideo());

        ProcessingJob job = m_rig.job(media);
        job.splitConfig = SplitConfig::byDuration(100ms);
        job.partLabelConfig.enabled = true;
        const ProcessingJob done = m_rig.run(job);
        QCOMPARE(done.status, JobStatus::completed);
        QVERIFY(done.failedFiles.isEmpty());
        QCOMPARE(done.completedFiles.size(), clips);

        // Each number drawn alone on black by the label's own filter, as a single clip gets it.
        const JobPlanner::ClipRecipe recipe = JobPlanner::planPieces(job, FontLocator::defaultFontPath(), m_root.path());
        QVERIFY(recipe.partLabelFilter);
        const auto reference = [&](int part) {
            QFile text(recipe.partLabelTextFile);
            if (!text.open(QIODevice::WriteOnly)) return QByteArray();
            text.write(QStringLiteral("Part%1").arg(part).toUtf8());
            text.close();
            return grayPicture({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("color=black:size=640x360"), QStringLiteral("-vf"), *recipe.partLabelFilter});
        };
        for (const int part : {1, 50, 51, 100, 101, 250, 251}) {
            if (part > clips) continue;
            const QByteArray own = reference(part);
            QCOMPARE(own.size(), 640 * 360);
            const QByteArray next = reference(part == clips ? part - 1 : part + 1);
            const int between = differingPixels(own, next);
            QVERIFY2(between > 10, qPrintable(QString::number(between)));
            const QByteArray first = grayPicture({QStringLiteral("-i"), done.completedFiles.at(part - 1)});
            QCOMPARE(first.size(), 640 * 360);
            QVERIFY2(differingPixels(first, own) < between / 4,
                     qPrintable(QStringLiteral("clip %1 does not show its number").arg(part)));
            QVERIFY2(differingPixels(first, next) > between / 2,
                     qPrintable(QStringLiteral("clip %1 shows another number").arg(part)));
        }
    }
};

QTEST_GUILESS_MAIN(TestLongPlans)
#include "tst_long_plans.moc"
