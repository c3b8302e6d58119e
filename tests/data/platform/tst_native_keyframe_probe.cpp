/*
 * Checks how NativeKeyframeProbe turns packet lines into key frame times and packet sizes, and how
 * its runs on files finish, report progress, fail and stop. The parsers, the percentage and the
 * argument list are tested directly on fixed input, with no process started. The other cases call
 * keyframeTimes() on files made for the purpose and wait for its QFuture. Parsed times are
 * microseconds measured from the file's start time, so the expected values are differences, not
 * the raw stamps.
 */
#include "data/platform/native_keyframe_probe.h"

#include "core/errors.h"
#include "support/test_media.h"

#include <QFutureWatcher>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono;
using Ms = qint64;

namespace {

QList<Ms> inMilliseconds(const QList<microseconds> &times)
{
    QList<Ms> out;
    // duration_cast cuts off the fraction, so half a millisecond is added first to round to the
    // nearest: 1499 us gives 1 and 1500 us gives 2.
    for (const microseconds t : times)
        out.append(duration_cast<milliseconds>(t + 500us).count());
    return out;
}

} // namespace

class TestNativeKeyframeProbe : public QObject {
    Q_OBJECT
private slots:
    void parsesReports_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QList<qint64>>("micros");

        // Only packets with K in their flags count, so the one at 0.04 s is left out. The negative
        // decode time has no effect, because a presentation time is there.
        QTest::newRow("key frames only") << QStringLiteral("packet|pts_time=0.000000|dts_time=-0.080000|flags=K__\n"
                                                           "packet|pts_time=0.040000|dts_time=0.000000|flags=___\n"
                                                           "packet|pts_time=1.000000|dts_time=0.920000|flags=K__\n"
                                                           "format|start_time=0.000000\n")
                                         << QList<qint64>{0, 1000000};
        // A negative start moves times later: 0.007 - (-0.007) = 0.014 s, or 14000 us. The lines
        // end in CR LF, and the carriage return must not spoil the last field, which here holds
        // the start time.
        QTest::newRow("measured from the file's start")
            << QStringLiteral("packet|pts_time=0.007000|dts_time=0.007000|flags=K__\r\n"
                              "packet|pts_time=10.007000|dts_time=10.007000|flags=K__\r\n"
                              "format|start_time=-0.007000\r\n")
            << QList<qint64>{14000, 10014000};
        QTest::newRow("decode times where presentation times are missing")
            << QStringLiteral("packet|pts_time=N/A|dts_time=0.000000|flags=K_\n"
                              "packet|pts_time=N/A|dts_time=0.040000|flags=__\n"
                              "packet|pts_time=N/A|dts_time=2.000000|flags=K_\n"
                              "format|start_time=0.000000\n")
            << QList<qint64>{0, 2000000};
        // The stamps 2, 1, 2 less the start of 1 give 1, 0, 1 s. The result must be sorted with
        // the duplicate removed, hence 0 and 1000000.
        QTest::newRow("out of order and repeated")
            << QStringLiteral("packet|pts_time=2.000000|dts_time=N/A|flags=K__\n"
                              "packet|pts_time=1.000000|dts_time=N/A|flags=K__\n"
                              "packet|pts_time=2.000000|dts_time=N/A|flags=K__\n"
                              "format|start_time=1.000000\n")
            << QList<qint64>{0, 1000000};
        // Without a format line the first key frame becomes zero: 5.5 s maps to 0 and 6.5 s to 1
        // s. These lines also have no dts_time field at all.
        QTest::newRow("no start time: the first key frame") << QStringLiteral("packet|pts_time=5.5|flags=K__\n"
                                                                              "packet|pts_time=6.5|flags=K__\n")
                                                            << QList<qint64>{0, 1000000};
        QTest::newRow("audio only: none") << QStringLiteral("format|start_time=0.000000\n") << QList<qint64>{};
        // Lines with an unreadable time, no fields or nothing but separators are passed over; they
        // don't make the parser throw.
        QTest::newRow("garbage") << QStringLiteral("packet|pts_time=abc|flags=K__\nnonsense\n|||\n") << QList<qint64>{};
    }

    void parsesReports()
    {
        QFETCH(QString, report);
        QFETCH(QList<qint64>, micros);
        QList<microseconds> expected;
        for (const qint64 m : micros)
            expected.append(microseconds(m));
        QCOMPARE(NativeKeyframeProbe::parseReport(report), expected);
    }

    // Every stream's packets on the key frames' clock: bytes counted in [from, to), times from the
    // file's start time, decode times where presentation times are missing, unreadable sizes left out.
    void parsesPacketReports()
    {
        // Less the start of 1 s, the packets lie at 80 ms (500 bytes), 0 (100), 1 s by decode time
        // (300) and 2 s (40). The line with size abc is dropped, which leaves 4 packets and 940
        // bytes.
        const PacketSizes sizes = NativeKeyframeProbe::parsePacketReport(
            QStringLiteral("packet|pts_time=1.080000|dts_time=1.000000|size=500\n"
                           "packet|pts_time=1.000000|dts_time=N/A|size=100\n"
                           "packet|pts_time=N/A|dts_time=2.000000|size=300\r\n"
                           "packet|pts_time=1.500000|dts_time=1.500000|size=abc\n"
                           "packet|pts_time=3.000000|dts_time=3.000000|size=40\n"
                           "format|start_time=1.000000\n"));
        QCOMPARE(sizes.packetCount(), 4);
        QCOMPARE(sizes.totalBytes(), 940);
        // The earliest packet is the second line of the report, so this holds only if times are
        // put in order.
        QCOMPARE(sizes.times().first(), 0us);
        // The end is exclusive: the packet at exactly 80 ms is outside this range, and one
        // millisecond more takes it in, 100 + 500 = 600.
        QCOMPARE(sizes.bytesIn(0us, 80ms), 100);
        QCOMPARE(sizes.bytesIn(0us, 81ms), 600);
        // Both edges at once: the packet at 80 ms is counted, the one at 1 s is not.
        QCOMPARE(sizes.bytesIn(80ms, 1s), 500);
        QCOMPARE(sizes.bytesIn(1s, 2s), 300);
        // The extra microsecond is needed to include the last packet, which lies at exactly 2 s.
        QCOMPARE(sizes.packetsIn(0us, 2s + 1us), 4);
        // A range that ends before it starts holds nothing; it must not give a negative sum.
        QCOMPARE(sizes.bytesIn(2s, 1s), 0);
        QVERIFY(NativeKeyframeProbe::parsePacketReport(QStringLiteral("format|start_time=0\n")).isEmpty());
    }

    void readsRealFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("keyframeEvery");
        QTest::addColumn<QList<Ms>>("keyframes");

        // The clips run 3 s at 10 frames a second, 30 frames in all. A key frame every 10 frames
        // falls at 0, 1000 and 2000 ms; an interval of 250 is longer than the clip, so only the
        // first frame is one.
        for (const char *ext : {"mp4", "mkv", "avi", "webm"}) {
            QTest::addRow("%s, every second", ext)
                << QStringLiteral("src.%1").arg(QLatin1String(ext)) << 10 << QList<Ms>{0, 1000, 2000};
            QTest::addRow("%s, one key frame", ext)
                << QStringLiteral("src.%1").arg(QLatin1String(ext)) << 250 << QList<Ms>{0};
        }
        // An interval of 0 makes readsRealFiles turn the video off, so no key frames are expected.
        QTest::newRow("mp3: none") << QStringLiteral("src.mp3") << 0 << QList<Ms>{};
    }

    void readsRealFiles()
    {
        QFETCH(QString, name);
        QFETCH(int, keyframeEvery);
        QFETCH(QList<Ms>, keyframes);

        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        TestMedia::VideoSpec shape;
        shape.seconds = 3.0;
        shape.fps = 10;
        shape.width = 64;
        shape.height = 36;
        shape.keyframeEvery = keyframeEvery;
        shape.withVideo = keyframeEvery > 0;
        QVERIFY(TestMedia::generate(path, shape));

        FFmpegBinaryLocator locator;
        NativeKeyframeProbe probe(locator);
        QFuture<QList<microseconds>> future = probe.keyframeTimes(path);
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 30000);
        // Times count from the start of the file, which can lie a frame or an audio priming before
        // the first picture; the spacing between key frames is the source's own, give or take the
        // frame an AVI writer skips when its audio starts early.
        const QList<Ms> read = inMilliseconds(future.result());
        // Must come before the loop, which uses the same index for both lists; a mismatch ends the
        // test here.
        QCOMPARE(read.size(), keyframes.size());
        // The allowed 100 ms is the length of one frame at 10 frames a second. Each time is taken
        // relative to the first, so a common offset doesn't count here; the check after the loop
        // limits that offset.
        for (qsizetype i = 0; i < read.size(); ++i)
            QVERIFY2(qAbs(read.at(i) - read.first() - keyframes.at(i)) <= 100, qPrintable(QString::number(read.at(i))));
        if (!read.isEmpty()) QVERIFY(read.first() <= 100);
        // A finished read is all the way through.
        QCOMPARE(future.progressMinimum(), 0);
        QCOMPARE(future.progressValue(), future.progressMaximum());
    }

    void progressIsTheShareRead_data()
    {
        QTest::addColumn<qint64>("bytesRead");
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<int>("percent");
        QTest::newRow("nothing read yet") << qint64(0) << qint64(1000) << 0;
        QTest::newRow("not known") << qint64(-1) << qint64(1000) << 0;
        QTest::newRow("half") << qint64(500) << qint64(1000) << 50;
        // These byte counts don't fit in 32 bits, so the arithmetic has to stay 64 bits wide
        // throughout.
        QTest::newRow("half of fifty gigabytes") << qint64(25'000'000'000) << qint64(50'000'000'000) << 50;
        // The share is rounded down: 99.9 gives 99.
        QTest::newRow("all but a byte") << qint64(999) << qint64(1000) << 99;
        // The probe's own start reads a little too: the end of the scan alone says 100.
        QTest::newRow("the whole file") << qint64(1000) << qint64(1000) << 99;
        QTest::newRow("a byte past the file") << qint64(1001) << qint64(1000) << 99;
        // A size of 0 must give 0 percent and not lead to a division by zero.
        QTest::newRow("an empty file") << qint64(10) << qint64(0) << 0;
    }

    void progressIsTheShareRead()
    {
        QFETCH(qint64, bytesRead);
        QFETCH(qint64, fileSize);
        QFETCH(int, percent);
        QCOMPARE(NativeKeyframeProbe::progressPercent(bytesRead, fileSize), percent);
    }

    void unreadableFileFails()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("broken.mp4"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a movie");
        file.close();

        FFmpegBinaryLocator locator;
        NativeKeyframeProbe probe(locator);
        QFuture<QList<microseconds>> future = probe.keyframeTimes(path);
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 30000);
        // The error travels in the future: keyframeTimes() itself returns normally, and the
        // exception appears only when the result is asked for.
        QVERIFY_THROWS_EXCEPTION(FFprobeException, future.result());
    }

    void argumentsReadLocalFilesOnly()
    {
        const QStringList args = NativeKeyframeProbe::arguments(QStringLiteral("-i.mp4"));
        const qsizetype whitelist = args.indexOf(QStringLiteral("-protocol_whitelist"));
        // indexOf gives -1 for a missing option, and the next line would then look at the first
        // argument instead.
        QVERIFY(whitelist >= 0);
        QCOMPARE(args.at(whitelist + 1), QStringLiteral("file"));
        // The path is the last argument, whatever it looks like.
        QCOMPARE(args.last(), QStringLiteral("-i.mp4"));
    }

    void cancelEndsTheProbe_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("waitsForData");
        QTest::newRow("sample tables being read") << QStringLiteral("src.mp4") << false;
        QTest::newRow("probe about to start") << QStringLiteral("src.mkv") << false;
        // A named pipe that nobody writes keeps the probe waiting: only the cancel ends it.
        QTest::newRow("probe waiting for data") << QStringLiteral("src.mkv") << true;
    }

    void cancelEndsTheProbe()
    {
        QFETCH(QString, name);
        QFETCH(bool, waitsForData);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // Opening a named pipe for reading blocks until a writer opens it, so the probe can't
        // finish by itself. execute() returns the exit code of mkfifo, 0 on success.
        if (waitsForData)
            QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {path}), 0);
        else
            QVERIFY(TestMedia::generate(path));

        FFmpegBinaryLocator locator;
        NativeKeyframeProbe probe(locator);
        QFuture<QList<microseconds>> future = probe.keyframeTimes(path);
        // The wait gives the probe time to start and block, and the check shows that it hadn't
        // ended before the cancel. In the other rows the cancel follows the call at once, with no
        // return to the event loop, so it meets the run at an early stage.
        if (waitsForData) {
            QTest::qWait(500);
            QVERIFY(!future.isFinished());
        }
        probe.cancel();
        // Far less than the probe's stall limit.
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 10000);
        try {
            future.result();
            QFAIL("a cancelled probe gave a result");
        } catch (const ProcessException &e) {
            // The kind sets a cancel apart from a program that failed to start, which uses the
            // same exception type.
            QCOMPARE(e.kind(), ProcessException::Kind::cancelled);
        }
    }
};

QTEST_GUILESS_MAIN(TestNativeKeyframeProbe)
#include "tst_native_keyframe_probe.moc"
