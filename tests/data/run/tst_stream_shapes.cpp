// Sources whose streams need care when re-encoded or copied: full-range camera pictures, a
// picture with an alpha tag, a subtitle cue that spans a cut.
#include "support/clip_checks.h"
#include "support/real_job_rig.h"
#include "support/test_media.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// ffprobe's entries for the streams chosen (the first picture by default), one line per stream.
QString probeEntries(const QString &path, const QString &entries, const QString &streams = QStringLiteral("v:0"))
{
    QStringList args{QStringLiteral("-v"), QStringLiteral("error")};
    if (!streams.isEmpty()) args << QStringLiteral("-select_streams") << streams;
    args << QStringLiteral("-show_entries") << entries << QStringLiteral("-of") << QStringLiteral("csv=p=0") << path;
    QString output;
    TestMedia::run(TestMedia::ffprobeProgram(), args, &output);
    return output.trimmed();
}

// The file's stream types in order ("video,audio").
QString streamTypes(const QString &path)
{
    return probeEntries(path, QStringLiteral("stream=codec_type"), {}).split(u'\n').join(u',');
}

// Each stream's start time in seconds, in order.
QStringList streamStarts(const QString &path)
{
    return probeEntries(path, QStringLiteral("stream=start_time"), {}).split(u'\n');
}

} // namespace

class TestStreamShapes : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_root;
    RealJobRig m_rig{m_root.path()};

private slots:
    // An MJPEG camera's full-range picture is re-encoded to the common limited range, tagged so,
    // its levels kept (white stays white), not to the deprecated yuvj420p.
    void fullRangePictureIsConverted()
    {
        const QString path = m_root.filePath(QStringLiteral("camera.avi"));
        QCOMPARE(TestMedia::run(TestMedia::ffmpegProgram(),
                                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                 QStringLiteral("-i"), QStringLiteral("color=white:size=64x64:rate=25:duration=2"),
                                 QStringLiteral("-c:v"), QStringLiteral("mjpeg"), path}),
                 0);
        const MediaFile media = m_rig.analyze(path);
        QCOMPARE(media.pixelFormat, QStringLiteral("yuvj420p"));
        ProcessingJob job = m_rig.job(media);
        job.splitConfig = SplitConfig::byDuration(1s);
        job.splitConfig.exactCuts = true;
        const ProcessingJob done = m_rig.run(job);
        QCOMPARE(done.status, JobStatus::completed);
        QCOMPARE(done.completedFiles.size(), 2);
        for (const QString &clip : done.completedFiles) {
            QCOMPARE(probeEntries(clip, QStringLiteral("stream=pix_fmt,color_range")), QStringLiteral("yuv420p,tv"));
            const QByteArray gray = ClipChecks::grayPicture({QStringLiteral("-i"), clip});
            QCOMPARE(gray.size(), 64 * 64);
            QVERIFY2(quint8(gray.at(64 * 32 + 32)) >= 250, qPrintable(QString::number(quint8(gray.at(64 * 32 + 32)))));
        }
    }

    // The VP9 encoder drops a source's alpha: the clip must not carry a tag saying it has one.
    void droppedAlphaIsNotClaimed()
    {
        const QString path = m_root.filePath(QStringLiteral("overlay.webm"));
        QCOMPARE(TestMedia::run(TestMedia::ffmpegProgram(),
                                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                 QStringLiteral("-i"), QStringLiteral("color=red@0.5:size=64x64:rate=25:duration=2,format=yuva420p"),
                                 QStringLiteral("-c:v"), QStringLiteral("libvpx-vp9"), path}),
                 0);
        QCOMPARE(probeEntries(path, QStringLiteral("stream_tags=alpha_mode")), QStringLiteral("1"));
        ProcessingJob job = m_rig.job(m_rig.analyze(path));
        job.splitConfig = SplitConfig::byDuration(1s);
        job.splitConfig.exactCuts = true;
        const ProcessingJob done = m_rig.run(job);
        QCOMPARE(done.status, JobStatus::completed);
        QCOMPARE(done.completedFiles.size(), 2);
        for (const QString &clip : done.completedFiles)
            QCOMPARE(probeEntries(clip, QStringLiteral("stream_tags=alpha_mode")), QString());
    }

    // Two sound tracks and a subtitle cue from 0 to 3 s across the cut at 2 s: a copied cue stays
    // in the clip where it starts, and every clip is judged by its picture and sound.
    void subtitleCueAcrossACut_data()
    {
        QTest::addColumn<bool>("reencode");
        QTest::newRow("copy") << false;
        QTest::newRow("one-run re-encode with a watermark") << true;
    }

    void subtitleCueAcrossACut()
    {
        QFETCH(bool, reencode);
        const QString srt = m_root.filePath(QStringLiteral("cue.srt"));
        QFile cue(srt);
        QVERIFY(cue.open(QIODevice::WriteOnly));
        cue.write("1\n00:00:00,000 --> 00:00:03,000\nAcross the cut\n");
        cue.close();
        const QString path = m_root.filePath(QStringLiteral("talk with subtitles.mkv"));
        if (!QFileInfo::exists(path)) {
            QCOMPARE(TestMedia::run(
                         TestMedia::ffmpegProgram(),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                          QStringLiteral("-i"), QStringLiteral("testsrc=size=160x90:rate=25:duration=6"), QStringLiteral("-f"),
                          QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=6"),
                          QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("sine=frequency=660:duration=6"), QStringLiteral("-i"), srt, QStringLiteral("-map"),
                          QStringLiteral("0"), QStringLiteral("-map"), QStringLiteral("1"), QStringLiteral("-map"),
                          QStringLiteral("2"), QStringLiteral("-map"), QStringLiteral("3"), QStringLiteral("-c:v"),
                          QStringLiteral("libx264"), QStringLiteral("-bf"), QStringLiteral("2"), QStringLiteral("-g"),
                          QStringLiteral("25"), QStringLiteral("-c:a"), QStringLiteral("libopus"), QStringLiteral("-c:s"),
                          QStringLiteral("srt"), path}),
                     0);
        }
        const MediaFile media = m_rig.analyze(path);
        ProcessingJob job = m_rig.job(media);
        job.splitConfig = SplitConfig::byDuration(2s);
        if (reencode) {
            job.watermarkConfig.enabled = true;
            job.watermarkConfig.type = WatermarkType::text;
            job.watermarkConfig.text = QStringLiteral("Vorlane");
        }
        const ProcessingJob done = m_rig.run(job);
        QCOMPARE(done.status, JobStatus::completed);
        QVERIFY2(done.failedFiles.isEmpty(), qPrintable(done.failedFiles.value(0).reason));
        QCOMPARE(done.completedFiles.size(), 3);
        int frames = 0;
        for (const QString &clip : done.completedFiles) {
            frames += int(ClipChecks::frameChecksums(clip).size());
            // Every track is kept, in the source's order.
            QCOMPARE(streamTypes(clip), QStringLiteral("video,audio,audio,subtitle"));
        }
        QCOMPARE(frames, 150);
    }

    // A copy of a source with B-frames: the muxer cuts in decode order, which would move the sound
    // just before each cut into the next clip, hidden there. Each clip's sound begins with its
    // first picture and the clips' sound together is the source's, within a packet at each join.
    void copiedSoundFollowsItsPictures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("fps");
        QTest::addColumn<QString>("codec");
        QTest::newRow("MP4, 25 fps") << QStringLiteral("b-frames 25.mp4") << 25 << QString();
        QTest::newRow("MP4, 2 fps") << QStringLiteral("b-frames 2.mp4") << 2 << QString();
        QTest::newRow("MOV, 25 fps") << QStringLiteral("b-frames 25.mov") << 25 << QString();
        QTest::newRow("Matroska with Opus, 25 fps") << QStringLiteral("b-frames 25.mkv") << 25 << QStringLiteral("libopus");
    }

    void copiedSoundFollowsItsPictures()
    {
        QFETCH(QString, file);
        QFETCH(int, fps);
        QFETCH(QString, codec);
        TestMedia::VideoSpec shape;
        shape.seconds = 12;
        shape.width = 64;
        shape.height = 64;
        shape.fps = fps;
        shape.color = QStringLiteral("testsrc");
        shape.bFrames = 2;
        shape.keyframeEvery = 4 * fps;
        shape.audioCodec = codec;
        const QString path = m_root.filePath(file);
        QVERIFY(TestMedia::generate(path, shape));
        const MediaFile media = m_rig.analyze(path);
        ProcessingJob job = m_rig.job(media);
        job.splitConfig = SplitConfig::byDuration(4s);
        const ProcessingJob done = m_rig.run(job);
        QCOMPARE(done.status, JobStatus::completed);
        QVERIFY2(done.failedFiles.isEmpty(), qPrintable(done.failedFiles.value(0).reason));
        QCOMPARE(done.completedFiles.size(), 3);
        // The pieces the clips were joined from are gone with their folder.
        QCOMPARE(QDir(done.outputFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3);

        const qint64 sourceSamples = ClipChecks::audioSamples(path);
        const double rate = double(sourceSamples) / 12.0;
        // One packet: 1024 samples of AAC, 20 ms of Opus.
        const double packet = codec.isEmpty() ? 1024.0 : 0.02 * rate;
        const QStringList sourceStarts = streamStarts(path);
        QCOMPARE(sourceStarts.size(), 2);
        const double sourceApart = sourceStarts.at(0).toDouble() - sourceStarts.at(1).toDouble();
        qint64 total = 0;
        QStringList frames;
        for (const QString &clip : done.completedFiles) {
            const qint64 samples = ClipChecks::audioSamples(clip);
            QVERIFY2(qAbs(double(samples) - 4.0 * rate) <= packet,
                     qPrintable(QStringLiteral("%1: %2 s of sound").arg(clip).arg(double(samples) / rate)));
            total += samples;
            const QStringList clipFrames = ClipChecks::frameChecksums(clip);
            QCOMPARE(clipFrames.size(), 4 * fps);
            frames += clipFrames;
            // Picture and sound start as far apart as in the source (a codec's priming), within a packet.
            const QStringList starts = streamStarts(clip);
            QCOMPARE(starts.size(), 2);
            const double apart = starts.at(0).toDouble() - starts.at(1).toDouble();
            QVERIFY2(qAbs(apart - sourceApart) * rate <= packet, qPrintable(clip + u' ' + starts.join(u' ')));
        }
        QVERIFY2(qAbs(double(total - sourceSamples)) <= 2 * packet,
                 qPrintable(QStringLiteral("%1 s of sound for 12 s").arg(double(total) / rate)));
        QCOMPARE(frames, ClipChecks::frameChecksums(path));
    }

    // The ended job tells each clip as it was written: its real length (a copy cuts on key
    // frames, not where planned) and its size, whether one run wrote many clips or one each.
    void writtenClipsCarryTheirRealLengths_data()
    {
        QTest::addColumn<bool>("exact");
        QTest::addColumn<int>("bFrames");
        QTest::addColumn<int>("every");
        QTest::newRow("copy on key frames") << false << 0 << 5;
        QTest::newRow("copy with its sound joined") << false << 2 << 5;
        QTest::newRow("exact, a run per clip") << true << 0 << 12;
    }

    void writtenClipsCarryTheirRealLengths()
    {
        QFETCH(bool, exact);
        QFETCH(int, bFrames);
        QFETCH(int, every);
        TestMedia::VideoSpec shape;
        shape.seconds = 24;
        shape.width = 64;
        shape.height = 64;
        shape.color = QStringLiteral("testsrc");
        shape.bFrames = bFrames;
        shape.keyframeEvery = 100;
        const QString path = m_root.filePath(QStringLiteral("lengths b%1.mp4").arg(bFrames));
        QVERIFY(QFileInfo::exists(path) || TestMedia::generate(path, shape));
        ProcessingJob job = m_rig.job(m_rig.analyze(path));
        job.splitConfig = SplitConfig::byDuration(std::chrono::seconds(every));
        job.splitConfig.exactCuts = exact;
        const ProcessingJob done = m_rig.run(job);
        QCOMPARE(done.status, JobStatus::completed);
        QCOMPARE(done.writtenClips.size(), done.completedFiles.size());
        QVERIFY(!done.writtenClips.isEmpty());
        for (const WrittenClip &clip : done.writtenClips) {
            QVERIFY(done.completedFiles.contains(clip.path));
            QCOMPARE(clip.bytes, QFileInfo(clip.path).size());
            // Key frames every 4 s: a copy's clips are 4 or 8 s long, never the 5 s planned.
            const double frames = double(ClipChecks::frameChecksums(clip.path).size()) / 25.0;
            const double told = double(clip.duration.count()) / 1e6;
            QVERIFY2(qAbs(told - frames) <= 0.041, qPrintable(QStringLiteral("%1: %2 s told, %3 s of pictures")
                                                                  .arg(clip.path).arg(told).arg(frames)));
        }
    }

    // Cancelled while cutting or while joining pieces: the clips already joined stay, nothing else.
    void cancelledCopyLeavesOnlyItsClips_data()
    {
        QTest::addColumn<int>("joined");
        QTest::newRow("while cutting") << 0;
        // More clips than one run joins: the first run's clips stay, the pieces of the rest go.
        QTest::newRow("after the first joins") << 1;
    }

    void cancelledCopyLeavesOnlyItsClips()
    {
        QFETCH(int, joined);
        TestMedia::VideoSpec shape;
        shape.seconds = 50;
        shape.width = 64;
        shape.height = 64;
        shape.color = QStringLiteral("testsrc");
        shape.bFrames = 2;
        shape.keyframeEvery = 25;
        const QString path = m_root.filePath(QStringLiteral("to cancel.mp4"));
        QVERIFY(QFileInfo::exists(path) || TestMedia::generate(path, shape));
        ProcessingJob job = m_rig.job(m_rig.analyze(path));
        job.splitConfig = SplitConfig::byDuration(1s);
        const ProcessingJob done = m_rig.runCancelling(
            job, [joined](const ProcessingJob &value) { return value.completedFiles.size() >= joined; });
        QCOMPARE(done.status, JobStatus::cancelled);
        if (joined > 0) QVERIFY(!done.completedFiles.isEmpty() && done.completedFiles.size() < 50);
        QStringList names;
        for (const QString &clip : done.completedFiles)
            names << QFileInfo(clip).fileName();
        names.sort();
        // A job folder the cancel left empty is removed.
        QCOMPARE(QFileInfo::exists(job.outputFolder), !names.isEmpty());
        QCOMPARE(QDir(job.outputFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                 names);
    }
};

QTEST_GUILESS_MAIN(TestStreamShapes)
#include "tst_stream_shapes.moc"
