/*
 * Checks how an encoder is picked by letting the detector run shell scripts in place of ffmpeg. A
 * script logs its arguments beside itself, and the tests read that log back to see which encoders
 * were tried, in what order and with which options. The detector gets the script's path from a
 * fixed locator, so the script must be written before detection starts and its folder must outlive
 * the run. Further tests cover a trial that hangs, a program that does not exist, and the real
 * ffmpeg.
 */
#include "core/errors.h"
#include "data/plan/ffmpeg_command_builder.h"
#include "data/run/hardware_accel_detector.h"
#include "support/fixed_locator.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A stand-in encoder program: logs each run's arguments and succeeds only for the chosen encoders.
class StandInEncoder {
public:
    explicit StandInEncoder(const QStringList &working)
    {
        m_program = m_dir.filePath(QStringLiteral("ffmpeg"));
        QFile file(m_program);
        if (!file.open(QIODevice::WriteOnly)) return;
        // The log is written before the verdict, so refused encoders are recorded too. The working
        // names become one text with blanks around it, such as ' h264_qsv libx264 ', and the
        // encoder is looked up with a blank on each side, so a part of a name does not match.
        file.write("#!/bin/sh\n"
                   "log=\"$(dirname \"$0\")/runs\"\n"
                   "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$log\"; done\n"
                   "printf '%s\\n' '--end--' >> \"$log\"\n"
                   "encoder=''; previous=''\n"
                   "for a in \"$@\"; do [ \"$previous\" = '-c:v' ] && encoder=\"$a\"; previous=\"$a\"; done\n"
                   "case ' " +
                   working.join(u' ').toUtf8() +
                   " ' in *\" $encoder \"*) exit 0 ;; esac\n"
                   "echo \"Unknown encoder '$encoder'\" >&2\n"
                   "exit 1\n");
        // Without the execute permission the script could not be started, and the log would stay
        // empty.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString program() const { return m_program; }

    // The argument lists of every run so far, in order.
    QList<QStringList> runs() const
    {
        QFile file(m_dir.filePath(QStringLiteral("runs")));
        QList<QStringList> result;
        // The first run creates the log, so a log that cannot be opened reads as no runs.
        if (!file.open(QIODevice::ReadOnly)) return result;
        QStringList current;
        // Relies on arguments that are neither empty nor split over lines: one argument is one
        // line of the log.
        for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            if (line == QStringLiteral("--end--")) {
                result << current;
                current.clear();
            } else {
                current << line;
            }
        }
        return result;
    }

    QStringList encodersTried() const
    {
        QStringList encoders;
        for (const QStringList &run : runs())
            encoders << run.value(run.indexOf(QStringLiteral("-c:v")) + 1);
        return encoders;
    }

private:
    // Holds the script and its log and deletes both when it goes, so this object must outlive the
    // detection.
    QTemporaryDir m_dir;
    QString m_program;
};

// Exposes the single trial.
class TrialDetector : public HardwareAccelDetector {
public:
    using HardwareAccelDetector::canActuallyEncode;
    using HardwareAccelDetector::HardwareAccelDetector;
};

// Waits with the event loop running, so work that needs events can finish the future. After 60
// seconds it gives up with a default value, an empty string or false. A failed future throws from
// result().
template <typename T> T await(QFuture<T> future)
{
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 60000)) return T{};
    return future.result();
}

// The expected command takes its encoder options from the same builder the clips use, so it
// follows changes there. The fixed arguments around them must match the detector's, item by item.
QStringList trialArguments(const QString &encoder)
{
    return QStringList{QStringLiteral("-hide_banner"),
                       QStringLiteral("-loglevel"),
                       QStringLiteral("error"),
                       QStringLiteral("-f"),
                       QStringLiteral("lavfi"),
                       QStringLiteral("-i"),
                       QStringLiteral("color=c=black:s=256x256:d=0.1"),
                       QStringLiteral("-frames:v"),
                       QStringLiteral("1"),
                       QStringLiteral("-c:v"),
                       encoder} +
           FFmpegCommandBuilder::videoEncoderOptions(encoder) +
           QStringList{QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")};
}

} // namespace

// A trial encode that never ends: only a stand-in can show it.
QString hangingProgram(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("ffmpeg"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    // exec replaces the shell with sleep, so killing the started process ends the sleep itself and
    // leaves no child behind.
    file.write("#!/bin/sh\nexec sleep 60\n");
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

class TestHardwareAccelDetector : public QObject {
    Q_OBJECT
private slots:
    void cancelEndsAHangingTrial()
    {
        QTemporaryDir dir;
        const FixedLocator locator(hangingProgram(dir));
        HardwareAccelDetector detector(locator);
        QFuture<QString> first = detector.detectVideoEncoder();
        QTest::qWait(200);
        QVERIFY(!first.isFinished());
        detector.cancel();
        // The script sleeps for 60 seconds, so an end within 2 seconds can only come from the
        // cancel.
        QTRY_VERIFY_WITH_TIMEOUT(first.isFinished(), 2000);
        QVERIFY_THROWS_EXCEPTION(ProcessException, first.waitForFinished());
        // Nothing was learned: the next detection tries again instead of answering from a cache.
        QFuture<QString> second = detector.detectVideoEncoder();
        // A cached answer would be ready well within this wait.
        QTest::qWait(100);
        QVERIFY(!second.isFinished());
        detector.cancel();
        QTRY_VERIFY_WITH_TIMEOUT(second.isFinished(), 5000);
    }

    void triesCandidatesInOrder_data()
    {
        QTest::addColumn<QStringList>("working");
        QTest::addColumn<QStringList>("tried");
        QTest::addColumn<QString>("chosen");
        const QString nvenc = QStringLiteral("h264_nvenc");
        const QString qsv = QStringLiteral("h264_qsv");
        const QString amf = QStringLiteral("h264_amf");
        const QString x264 = QStringLiteral("libx264");
        QTest::newRow("first passes") << QStringList{nvenc, qsv, amf, x264} << QStringList{nvenc} << nvenc;
        QTest::newRow("second passes") << QStringList{qsv, x264} << QStringList{nvenc, qsv} << qsv;
        QTest::newRow("only the third passes") << QStringList{amf} << QStringList{nvenc, qsv, amf} << amf;
        // The software encoder is the fallback and is not tried itself, so it is missing from the
        // tried list even when it is the one chosen.
        QTest::newRow("none passes") << QStringList{x264} << QStringList{nvenc, qsv, amf} << x264;
    }
    void triesCandidatesInOrder()
    {
        QFETCH(QStringList, working);
        QFETCH(QStringList, tried);
        QFETCH(QString, chosen);

        StandInEncoder encoder(working);
        const FixedLocator locator(encoder.program());
        HardwareAccelDetector detector(locator);
        QCOMPARE(await(detector.detectVideoEncoder()), chosen);
        QCOMPARE(encoder.encodersTried(), tried);

        // Cached: the second answer runs nothing.
        QCOMPARE(await(detector.detectVideoEncoder()), chosen);
        // The log only grows, so one more trial would make this list longer than the expected one.
        QCOMPARE(encoder.encodersTried(), tried);
    }

    // Each trial encodes with the options the clips will use, at a size every candidate accepts.
    void trialUsesTheClipsOptions()
    {
        StandInEncoder encoder({});
        const FixedLocator locator(encoder.program());
        HardwareAccelDetector detector(locator);
        QCOMPARE(await(detector.detectVideoEncoder()), QStringLiteral("libx264"));
        const QList<QStringList> runs = encoder.runs();
        QCOMPARE(runs.size(), 3);
        for (qsizetype i = 0; i < runs.size(); ++i) {
            // Trials run in candidate order, so run i belongs to candidate i. No encoder works
            // here, which is why all three leave a run.
            const QString candidate = HardwareAccelDetector::candidates().at(i);
            QCOMPARE(runs[i], trialArguments(candidate));
            // No x264 preset name reaches an encoder that refuses it.
            if (candidate == QStringLiteral("h264_nvenc")) QVERIFY(!runs[i].contains(QStringLiteral("veryfast")));
        }
    }

    void missingProgramFallsBack()
    {
        QTemporaryDir dir;
        const FixedLocator locator(dir.filePath(QStringLiteral("no ffmpeg here")));
        HardwareAccelDetector detector(locator);
        QCOMPARE(await(detector.detectVideoEncoder()), QStringLiteral("libx264"));
        // Asked twice, because a program that cannot be started must give the fallback on a
        // repeated call as well, not an exception.
        QCOMPARE(await(detector.detectVideoEncoder()), QStringLiteral("libx264"));
    }

    // The real encoder accepts the software encoder with its clip options, and refuses nonsense.
    void realTrial()
    {
        // Needs an ffmpeg on the machine that was built with libx264.
        const FFmpegBinaryLocator locator;
        TrialDetector detector(locator);
        QVERIFY(await(detector.canActuallyEncode(QStringLiteral("libx264"))));
        QVERIFY(!await(detector.canActuallyEncode(QStringLiteral("no_such_encoder"))));
    }
};

QTEST_GUILESS_MAIN(TestHardwareAccelDetector)
#include "tst_hardware_accel_detector.moc"
