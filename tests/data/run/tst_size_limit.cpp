// Copies held to a size limit on real media whose bitrate changes strongly over time: a still
// picture, then noise. Every clip handed over is within the limit, the clips are as few as the key
// frames allow (give or take one), and together they are the source, frame for frame.
#include "data/plan/size_planner.h"
#include "support/clip_checks.h"
#include "support/real_job_rig.h"
#include "support/test_media.h"

#include <QDir>
#include <QSize>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace std::chrono;
using namespace std::chrono_literals;
using namespace ClipChecks;

namespace {

// A reader that tells less than the truth about the packets' sizes, as a container whose index
// grows faster than expected would: the first clips come out over the limit.
class Understating : public KeyframeProbe {
public:
    explicit Understating(KeyframeProbe &real) : m_real(real) {}
    QFuture<QList<microseconds>> keyframeTimes(const QString &path) override { return m_real.keyframeTimes(path); }
    QFuture<PacketSizes> packetSizes(const QString &path) override
    {
        return m_real.packetSizes(path).then([](const PacketSizes &sizes) {
            QList<PacketSizes::Packet> packets;
            qint64 before = 0;
            for (qsizetype i = 0; i < sizes.packetCount(); ++i) {
                const microseconds at = sizes.times().at(i);
                const qint64 upTo = sizes.bytesIn(0us, at + 1us);
                packets.append({at, (upTo - before) * 6 / 10});
                before = upTo;
            }
            return PacketSizes(packets);
        });
    }
    void cancel() override { m_real.cancel(); }

private:
    KeyframeProbe &m_real;
};

struct Gop {
    double start = 0;
    qint64 bytes = 0;
};

// The source's bytes from each key frame to the next, every stream together, read with ffprobe.
QList<Gop> gopsOf(const QString &path)
{
    QString keys;
    TestMedia::run(TestMedia::ffprobeProgram(),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                    QStringLiteral("-skip_frame"), QStringLiteral("nokey"), QStringLiteral("-show_entries"),
                    QStringLiteral("packet=pts_time,flags"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path},
                   &keys);
    QList<Gop> gops;
    for (const QString &line : keys.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.contains(QLatin1Char('K'))) gops.append({line.section(QLatin1Char(','), 0, 0).toDouble(), 0});
    }
    QString packets;
    TestMedia::run(TestMedia::ffprobeProgram(),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                    QStringLiteral("packet=pts_time,size"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path},
                   &packets);
    for (const QString &line : packets.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const double at = line.section(QLatin1Char(','), 0, 0).toDouble();
        const qint64 bytes = line.section(QLatin1Char(','), 1, 1).toLongLong();
        qsizetype gop = 0;
        while (gop + 1 < gops.size() && gops.at(gop + 1).start <= at + 1e-6)
            ++gop;
        if (!gops.isEmpty()) gops[gop].bytes += bytes;
    }
    return gops;
}

// The fewest clips any copy could be cut into: whole key-frame intervals packed greedily, the
// packets alone counted against the limit (a real clip also holds its container's bytes).
int fewestClips(const QList<Gop> &gops, qint64 limit)
{
    int clips = 1;
    qint64 filled = 0;
    for (const Gop &gop : gops) {
        if (filled > 0 && filled + gop.bytes > limit) {
            ++clips;
            filled = 0;
        }
        filled += gop.bytes;
    }
    return clips;
}

} // namespace

class TestSizeLimit : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_root;
    RealJobRig m_rig{m_root.path()};

    // 4 s of one still colour, then 4 s of noise: a few kilobytes a second, then about 270 kB a second.
    QString stillThenNoise()
    {
        const QString path = QDir(m_root.path()).filePath(QStringLiteral("still then noise [50%].mp4"));
        if (QFileInfo::exists(path)) return path;
        const int code = TestMedia::run(
            TestMedia::ffmpegProgram(),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), QStringLiteral("color=c=blue:s=160x120:r=25:d=4"), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("nullsrc=s=160x120:r=25:d=4,geq=random(1)*255:128:128"), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=d=8"), QStringLiteral("-filter_complex"),
             QStringLiteral("[0][1]concat=n=2:v=1:a=0[v]"), QStringLiteral("-map"), QStringLiteral("[v]"),
             QStringLiteral("-map"), QStringLiteral("2"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
             QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-g"), QStringLiteral("10"),
             QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"), path});
        return code == 0 ? path : QString();
    }

private slots:
    void copyStaysWithinTheLimit_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("everySeconds");
        QTest::addColumn<int>("parts");
        QTest::addColumn<bool>("understated");
        QTest::newRow("size alone") << qint64(500'000) << 0 << 0 << false;
        QTest::newRow("size and every 4 s: the still part by length") << qint64(500'000) << 4 << 0 << false;
        QTest::newRow("size and 2 parts: the count is a least one") << qint64(800'000) << 0 << 2 << false;
        QTest::newRow("sizes read too small: clips over the limit are cut again") << qint64(500'000) << 0 << 0 << true;
    }

    void copyStaysWithinTheLimit()
    {
        QFETCH(qint64, limit);
        QFETCH(int, everySeconds);
        QFETCH(int, parts);
        QFETCH(bool, understated);
        const QString path = stillThenNoise();
        QVERIFY(!path.isEmpty());
        const MediaFile media = m_rig.analyze(path);
        QVERIFY(media.hasVideo());

        Understating understating(m_rig.keyframeReader());
        m_rig.useKeyframeProbe(understated ? &understating : nullptr);
        ProcessingJob job = m_rig.job(media);
        job.splitConfig = parts > 0          ? SplitConfig::byParts(parts)
                          : everySeconds > 0 ? SplitConfig::byDuration(seconds(everySeconds))
                                             : SplitConfig::bySize(limit);
        job.splitConfig.maxClipBytes = limit;
        const ProcessingJob done = m_rig.run(job);
        m_rig.useKeyframeProbe(nullptr);

        QCOMPARE(done.status, JobStatus::completed);
        QVERIFY2(done.failedFiles.isEmpty(), qPrintable(done.failedFiles.value(0).reason));
        for (const QString &clip : done.completedFiles)
            QVERIFY2(QFileInfo(clip).size() <= limit, qPrintable(QStringLiteral("%1: %2 bytes")
                                                                     .arg(clip)
                                                                     .arg(QFileInfo(clip).size())));
        // Only the clips handed over are left: none from a round that was cut again.
        QCOMPARE(QDir(done.outputFolder).entryList(QDir::Files).size(), done.completedFiles.size());
        if (everySeconds == 0 && parts == 0) {
            const int fewest = fewestClips(gopsOf(path), limit);
            QVERIFY2(done.completedFiles.size() <= fewest + 1,
                     qPrintable(QStringLiteral("%1 clips, %2 possible").arg(done.completedFiles.size()).arg(fewest)));
        }
        if (parts > 0) QVERIFY(done.completedFiles.size() >= parts);
        if (everySeconds > 0) {
            // The still part is small: there the length decides, 4 s of it.
            QCOMPARE(frameChecksums(done.completedFiles.first()).size(), everySeconds * 25);
        }
        // Together the clips are the source, each frame once and in order.
        QCOMPARE(frameChecksums(done.completedFiles), frameChecksums(path));
    }

    // Noise in 0.4 s between key frames is about 110 kB: a copy cannot cut it under 60 kB. The
    // job says so and names the fix before anything is written.
    void unreachableLimitWritesNothing()
    {
        const QString path = stillThenNoise();
        QVERIFY(!path.isEmpty());
        const MediaFile media = m_rig.analyze(path);
        ProcessingJob job = m_rig.job(media);
        job.splitConfig = SplitConfig::bySize(60'000);
        const ProcessingJob done = m_rig.run(job);
        QCOMPARE(done.status, JobStatus::failed);
        QVERIFY2(done.failureReason.contains(QStringLiteral("exact cuts")), qPrintable(done.failureReason));
        QVERIFY(done.completedFiles.isEmpty());
        QVERIFY(!QFileInfo::exists(done.outputFolder) || QDir(done.outputFolder).isEmpty());
    }

    // A re-encode keeps to the size by its rate: split by size alone, the clips are as long as the
    // size holds at the planned rate; with a length given, the length stands and the rate follows.
    void reencodeStaysWithinTheLimit_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("everySeconds");
        QTest::addColumn<QSize>("frame");
        QTest::newRow("exact cuts, size alone") << qint64(150'000) << 0 << QSize();
        QTest::newRow("exact cuts, every 4 s") << qint64(300'000) << 4 << QSize();
        QTest::newRow("a larger frame, every 4 s") << qint64(400'000) << 4 << QSize(320, 240);
    }

    void reencodeStaysWithinTheLimit()
    {
        QFETCH(qint64, limit);
        QFETCH(int, everySeconds);
        QFETCH(QSize, frame);
        const QString path = stillThenNoise();
        QVERIFY(!path.isEmpty());
        const MediaFile media = m_rig.analyze(path);
        ProcessingJob job = m_rig.job(media);
        job.splitConfig = everySeconds > 0 ? SplitConfig::byDuration(seconds(everySeconds)) : SplitConfig::bySize(limit);
        job.splitConfig.maxClipBytes = limit;
        job.splitConfig.exactCuts = true;
        if (frame.isValid())
            job.frameConfig = job.frameConfig.copyWith(
                {.mode = FrameSizeMode::manual, .manualWidth = frame.width(), .manualHeight = frame.height()});
        const ProcessingJob done = m_rig.run(job);

        QCOMPARE(done.status, JobStatus::completed);
        QVERIFY2(done.failedFiles.isEmpty(), qPrintable(done.failedFiles.value(0).reason));
        QVERIFY(done.completedFiles.size() >= 2);
        for (const QString &clip : done.completedFiles)
            QVERIFY2(QFileInfo(clip).size() <= limit,
                     qPrintable(QStringLiteral("%1: %2 bytes").arg(clip).arg(QFileInfo(clip).size())));
        if (everySeconds > 0) QCOMPARE(done.completedFiles.size(), 8 / everySeconds);
        // Exact cuts: every frame of the source once.
        QCOMPARE(frameChecksums(done.completedFiles).size(), 200);
    }

    // Eight seconds of a 1080×1920 picture in 100 kB would be a smear: refused before writing.
    void rateBelowTheFloorWritesNothing()
    {
        const QString path = stillThenNoise();
        QVERIFY(!path.isEmpty());
        const MediaFile media = m_rig.analyze(path);
        ProcessingJob job = m_rig.job(media);
        job.splitConfig = SplitConfig::byDuration(8s);
        job.splitConfig.maxClipBytes = 100'000;
        job.frameConfig = job.frameConfig.copyWith({.mode = FrameSizeMode::instagramReel});
        const ProcessingJob done = m_rig.run(job);
        QCOMPARE(done.status, JobStatus::failed);
        QVERIFY2(done.failureReason.contains(QStringLiteral("shorter clips or a lower frame size")),
                 qPrintable(done.failureReason));
        QVERIFY(!QFileInfo::exists(done.outputFolder) || QDir(done.outputFolder).isEmpty());
    }

    // A sound alone is cut at any packet: clips of a few packets' size each.
    void soundIsCutAtItsPackets()
    {
        TestMedia::VideoSpec shape;
        shape.withVideo = false;
        shape.seconds = 6;
        const QString path = m_rig.source(QStringLiteral("tone.m4a"), shape);
        QVERIFY(!path.isEmpty());
        const MediaFile media = m_rig.analyze(path);
        const qint64 limit = 20'000;
        ProcessingJob job = m_rig.job(media);
        job.splitConfig = SplitConfig::bySize(limit);
        const ProcessingJob done = m_rig.run(job);
        QCOMPARE(done.status, JobStatus::completed);
        QVERIFY(done.completedFiles.size() > 1);
        for (const QString &clip : done.completedFiles)
            QVERIFY2(QFileInfo(clip).size() <= limit, qPrintable(QString::number(QFileInfo(clip).size())));
        const qint64 samples = audioSamples(done.completedFiles);
        QVERIFY2(std::abs(samples - audioSamples(path)) <= 2048, qPrintable(QString::number(samples)));
    }
};

QTEST_GUILESS_MAIN(TestSizeLimit)
#include "tst_size_limit.moc"
