// Sources whose streams need care when re-encoded or copied: full-range camera pictures, a
// picture with an alpha tag, a subtitle cue that spans a cut.
#include "support/clip_checks.h"
#include "support/real_job_rig.h"
#include "support/test_media.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Asks ffprobe for the given entries of the first video stream. The csv writer with p=0 leaves out
// the section name, so the result is the bare values joined by commas, and it is empty when the
// stream lacks the tag asked for.
QString probeEntries(const QString &path, const QString &entries)
{
    QString output;
    TestMedia::run(TestMedia::ffprobeProgram(),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                    QStringLiteral("-show_entries"), entries, QStringLiteral("-of"), QStringLiteral("csv=p=0"), path},
                   &output);
    return output.trimmed();
}

} // namespace

// Each test has ffmpeg generate a small source, has the rig analyze it and run a split job on it,
// and then inspects the finished clips.
class TestStreamShapes : public QObject {
    Q_OBJECT
private:
    // Has to stay above m_rig, which takes its path: members are initialised in the order of
    // declaration. The folder is shared by the tests, so their file names must not clash.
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
        // Makes sure the source really has the full-range format; otherwise the check on the clips
        // would show no conversion.
        QCOMPARE(media.pixelFormat, QStringLiteral("yuvj420p"));
        ProcessingJob job = m_rig.job(media);
        job.splitConfig = SplitConfig::byDuration(1s);
        job.splitConfig.exactCuts = true;
        const ProcessingJob done = m_rig.run(job);
        QCOMPARE(done.status, JobStatus::completed);
        QCOMPARE(done.completedFiles.size(), 2);
        for (const QString &clip : done.completedFiles) {
            // tv is ffprobe's name for limited range. A stream copy would keep yuvj420p, so this
            // also shows that the picture was re-encoded.
            QCOMPARE(probeEntries(clip, QStringLiteral("stream=pix_fmt,color_range")), QStringLiteral("yuv420p,tv"));
            const QByteArray gray = ClipChecks::grayPicture({QStringLiteral("-i"), clip});
            QCOMPARE(gray.size(), 64 * 64);
            // Row 32, column 32 of a picture 64 pixels wide with one byte per pixel, so about the
            // middle. Full white is 255; the margin of 5 allows for loss in encoding, but 235,
            // limited-range white left unexpanded, would fail.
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
        // The source must carry the tag first, or its absence from the clips would prove nothing.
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
        // Closing writes out the buffered text before ffmpeg reads the file.
        cue.close();
        const QString path = m_root.filePath(QStringLiteral("talk with subtitles.mkv"));
        // The folder outlives a row, so a source made by the first row is used again by the
        // second.
        if (!QFileInfo::exists(path)) {
            // Maps 0 to 3 are the picture, the two tones and the subtitle. -g 25 at 25 frames per
            // second puts key frames at most one second apart, and -bf 2 lets the encoder use
            // B-frames, which are stored out of display order.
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
        // A watermark has to be drawn into the picture, which rules out copying the video stream.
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
        for (const QString &clip : done.completedFiles)
            frames += int(ClipChecks::frameChecksums(clip).size());
        // 6 s at 25 frames per second are 150 frames, so a frame lost or repeated at a cut would
        // change the sum over the three clips.
        QCOMPARE(frames, 150);
    }
};

QTEST_GUILESS_MAIN(TestStreamShapes)
#include "tst_stream_shapes.moc"
