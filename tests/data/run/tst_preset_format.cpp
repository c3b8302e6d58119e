// A preset's format on real media: a source already in H.264 and AAC is copied into MP4 as it is;
// others are encoded to H.264 High, 4:2:0 and AAC at 48 kHz; a sound alone to AAC.
#include "support/clip_checks.h"
#include "support/real_job_rig.h"
#include "support/test_media.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono;
using namespace std::chrono_literals;
using namespace ClipChecks;

namespace {

// One value of the first stream of a kind, as ffprobe tells it.
QString streamValue(const QString &path, const QString &stream, const QString &entry)
{
    // When ffprobe prints nothing, for instance because the clip has no such stream, the result is
    // an empty string. That equals none of the values expected below, so the comparison in the
    // test fails.
    QString out;
    TestMedia::run(TestMedia::ffprobeProgram(),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), stream,
                    QStringLiteral("-show_entries"), QStringLiteral("stream=") + entry, QStringLiteral("-of"),
                    QStringLiteral("default=nw=1:nk=1"), path},
                   &out);
    // With nw=1 and nk=1 ffprobe prints the bare value, without section lines or the key. The trim
    // takes off the line end, and section 0 keeps the first line if more than one was printed.
    return out.trimmed().section(QLatin1Char('\n'), 0, 0);
}

} // namespace

class TestPresetFormat : public QObject {
    Q_OBJECT
private:
    // Must stay above m_rig: members are initialised in the order they are declared, and the rig
    // is built from this folder's path. They are destroyed in reverse, so the folder outlives the
    // rig.
    QTemporaryDir m_root;
    RealJobRig m_rig{m_root.path()};

private slots:
    void clipsComeOutInThePresetsFormat_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("pixelFormat");
        QTest::addColumn<QString>("audioCodec");
        QTest::addColumn<bool>("copied");
        // The last two rows each have one property that rules out a copy: the bit depth in one,
        // the sound codec in the other.
        QTest::newRow("H.264 and AAC in Matroska: copied") << QStringLiteral("fits.mkv") << QStringLiteral("yuv420p")
                                                          << QString() << true;
        QTest::newRow("VP9 and Opus: encoded") << QStringLiteral("web.webm") << QStringLiteral("yuv420p") << QString()
                                               << false;
        QTest::newRow("10-bit H.264: encoded") << QStringLiteral("deep.mp4") << QStringLiteral("yuv420p10le")
                                               << QString() << false;
        QTest::newRow("H.264 with MP3: encoded") << QStringLiteral("mp3 sound.mkv") << QStringLiteral("yuv420p")
                                                 << QStringLiteral("libmp3lame") << false;
    }

    void clipsComeOutInThePresetsFormat()
    {
        QFETCH(QString, source);
        QFETCH(QString, pixelFormat);
        QFETCH(QString, audioCodec);
        QFETCH(bool, copied);
        TestMedia::VideoSpec shape;
        shape.seconds = 4;
        // The test pattern changes from frame to frame. With a still colour the frames would look
        // alike, and the checksum comparison at the end could not tell a clip cut at the wrong
        // place from a right one.
        shape.color = QStringLiteral("testsrc");
        shape.pixelFormat = pixelFormat;
        shape.audioCodec = audioCodec;
        const QString path = m_rig.source(source, shape);
        QVERIFY(!path.isEmpty());
        const MediaFile media = m_rig.analyze(path);
        ProcessingJob job = m_rig.job(media);
        job.splitConfig = SplitConfig::byDuration(2s);
        job.splitConfig.clipFormat = ClipFormat{};
        const ProcessingJob done = m_rig.run(job);

        QCOMPARE(done.status, JobStatus::completed);
        // value(0) gives an empty entry for an empty list, where at(0) would assert, so the
        // message can be built even when nothing failed.
        QVERIFY2(done.failedFiles.isEmpty(), qPrintable(done.failedFiles.value(0).reason));
        // 4 s cut every 2 s.
        QCOMPARE(done.completedFiles.size(), 2);
        for (const QString &clip : done.completedFiles) {
            QCOMPARE(QFileInfo(clip).suffix(), QStringLiteral("mp4"));
            QCOMPARE(streamValue(clip, QStringLiteral("v:0"), QStringLiteral("codec_name")), QStringLiteral("h264"));
            QCOMPARE(streamValue(clip, QStringLiteral("v:0"), QStringLiteral("pix_fmt")), QStringLiteral("yuv420p"));
            QCOMPARE(streamValue(clip, QStringLiteral("a:0"), QStringLiteral("codec_name")), QStringLiteral("aac"));
            // The index first, so the clip plays while it downloads.
            QCOMPARE(topLevelBoxes(clip).indexOf(QStringLiteral("moov")) < topLevelBoxes(clip).indexOf(QStringLiteral("mdat")), true);
            // Profile and sample rate are looked at only after an encode, since a copy keeps
            // whatever the source had. The frames are compared in the same way: bit for bit after
            // a copy, only by their number after an encode, which changes the pixels.
            if (!copied) {
                QCOMPARE(streamValue(clip, QStringLiteral("v:0"), QStringLiteral("profile")), QStringLiteral("High"));
                QCOMPARE(streamValue(clip, QStringLiteral("a:0"), QStringLiteral("sample_rate")), QStringLiteral("48000"));
            }
        }
        // A copy is the source's own pictures, to the bit.
        if (copied) QCOMPARE(frameChecksums(done.completedFiles), frameChecksums(path));
        else QCOMPARE(frameChecksums(done.completedFiles).size(), frameChecksums(path).size());
    }

    void soundAloneIsEncodedToAac()
    {
        TestMedia::VideoSpec shape;
        shape.withVideo = false;
        shape.seconds = 4;
        const QString path = m_rig.source(QStringLiteral("tone.mp3"), shape);
        QVERIFY(!path.isEmpty());
        const MediaFile media = m_rig.analyze(path);
        ProcessingJob job = m_rig.job(media);
        job.splitConfig = SplitConfig::byDuration(2s);
        job.splitConfig.clipFormat = ClipFormat{};
        const ProcessingJob done = m_rig.run(job);
        QCOMPARE(done.status, JobStatus::completed);
        QCOMPARE(done.completedFiles.size(), 2);
        for (const QString &clip : done.completedFiles) {
            QCOMPARE(QFileInfo(clip).suffix(), QStringLiteral("mp4"));
            QCOMPARE(streamValue(clip, QStringLiteral("a:0"), QStringLiteral("codec_name")), QStringLiteral("aac"));
            QCOMPARE(streamValue(clip, QStringLiteral("a:0"), QStringLiteral("sample_rate")), QStringLiteral("48000"));
        }
        // Both clips together should hold 4 x 48000 = 192000 samples. AAC works in frames of 1024
        // samples and pads, so up to four frames (4096 samples, about 85 ms) may be gained or
        // lost: 190000 passes, 187000 does not.
        const qint64 samples = audioSamples(done.completedFiles);
        QVERIFY2(std::abs(samples - 4 * 48000) <= 4096, qPrintable(QString::number(samples)));
    }
};

QTEST_GUILESS_MAIN(TestPresetFormat)
#include "tst_preset_format.moc"
