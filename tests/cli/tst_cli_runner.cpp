/*
 * Runs the command-line controller inside the test process and checks its exit code, its printed
 * text and what it leaves on disk. Arguments go through CliOptions::parse into a CliRunner, whose
 * finished signal carries the exit code, while its printer writes to temporary files that are read
 * back afterwards. Small fakes replace one dependency at a time: a full drive, an encoder that
 * fails, or a probe and a key frame reader that log into one shared event list. The other parts
 * are the real ones, so the tests work on short generated videos.
 */
#include "cli/cli_runner.h"
#include "core/platform/ffmpeg_binary_locator.h"
#include "core/platform/font_locator.h"
#include "data/platform/native_ffmpeg_runner.h"
#include "data/platform/native_ffprobe_runner.h"
#include "data/platform/native_storage_accessor.h"
#include "data/run/batch_runner.h"
#include "data/probe/ffprobe_service.h"
#include "data/run/hardware_accel_detector.h"
#include "data/run/job_runner.h"
#include "data/probe/keyframe_cache.h"
#include "data/package/zip_service.h"
#include "support/test_media.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// A drive with almost no room left.
class FullStorage : public NativeStorageAccessor {
public:
    // The future is already finished, so the caller gets its answer without a worker thread. The
    // 10 bytes come back as "10 B" in the message that notEnoughSpaceExitsWithThree() checks.
    QFuture<qint64> availableDiskSpaceBytes(const QString &) override { return QtFuture::makeReadyFuture(qint64(10)); }
};

// An encoder that never starts.
class BrokenProcess : public FFmpegProcess {
public:
    BrokenProcess()
    {
        // The zero timer delays the signal until the event loop runs again. Emitted directly in
        // the constructor, it would fire before start() had returned the process, so nobody could
        // have connected to it yet.
        QTimer::singleShot(0, this, [this] { emit failed(QStringLiteral("the encoder could not be started")); });
    }
    void cancel() override {}
};

// Gives a fresh failing process for each start, and the unique_ptr hands its ownership to the
// caller. In a batch each job therefore gets a failure of its own.
class BrokenRunner : public FFmpegRunner {
public:
    std::unique_ptr<FFmpegProcess> start(const QStringList &) override { return std::make_unique<BrokenProcess>(); }
};

// Returns the whole content of a stream that was just written to, decoded as UTF-8. The stream
// must be open for both reading and writing, as the ones from tmpfile() are.
QString readAll(std::FILE *f)
{
    // C requires a flush or a repositioning between writing and reading the same stream. After the
    // writes the position is at the end, so without the rewind the loop below would read nothing.
    std::fflush(f);
    std::rewind(f);
    QByteArray bytes;
    char buffer[4096];
    size_t n;
    // A read may fill just part of the buffer, so exactly n bytes are appended each time. The loop
    // stops at the first read that returns 0, at the end of the file or on an error.
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, qsizetype(n));
    return QString::fromUtf8(bytes);
}

struct Run {
    // Stays -1 when the run does not finish in time, a value that none of the tests expects, so a
    // timeout shows up as a wrong exit code.
    int exitCode = -1;
    QString out;
    QString err;
};

// One in-process run with the real probe and the given encoder runner and controller storage.
Run runCli(const QStringList &arguments, FFmpegRunner &encoder, StorageAccessor &storage)
{
    // The order of these locals matters: each is built before the ones that receive it, and
    // destruction goes in reverse, so a user is gone before the object it was given.
    FFmpegBinaryLocator locator;
    // The job runner gets a real accessor of its own. A faked storage passed to runCli() goes to
    // the CliRunner alone and leaves the job runner's file work as it is.
    NativeStorageAccessor runnerStorage;
    HardwareAccelDetector detector(locator);
    JobRunner jobRunner(encoder, runnerStorage, detector, FontLocator::defaultFontPath());
    BatchRunner batchRunner(jobRunner);
    NativeFFprobeRunner probeRunner(locator);
    FFprobeService probe(probeRunner);
    ZipService zip;

    std::FILE *out = std::tmpfile();
    std::FILE *err = std::tmpfile();
    Run result;
    {
        // The inner block destroys the runner and then the printer before the streams are read, so
        // whatever they still write on the way out is part of the result.
        CliProgressPrinter printer(false, out, err);
        CliRunner runner(
            CliOptions::parse(arguments),
            {probe, jobRunner, batchRunner, storage, zip, locator.ffmpegPath(), FontLocator::defaultFontPath()},
            printer);
        // The spy must be connected before start(), or an early signal would be lost. wait() runs
        // the event loop that the probe, the jobs and the timers need, and returns true when the
        // signal arrives during the wait, within 60 seconds.
        QSignalSpy finished(&runner, &CliRunner::finished);
        runner.start();
        if (finished.wait(60000)) result.exitCode = finished.first().first().toInt();
    }
    // Reading has to come before fclose(), because a file from tmpfile() is deleted when it is
    // closed.
    result.out = readAll(out);
    result.err = readAll(err);
    std::fclose(out);
    std::fclose(err);
    return result;
}

// The order in which the media probe and the key frame read start and answer.
class LoggingProbeRunner : public NativeFFprobeRunner {
public:
    LoggingProbeRunner(const FFmpegBinaryLocator &locator, QStringList &events)
        : NativeFFprobeRunner(locator), m_events(events)
    {}
    QFuture<QString> probeJson(const QString &path) override
    {
        m_events.append(QStringLiteral("media probe started"));
        // The continuation captures the address of the list and not `this`, so it does not need
        // the runner to be alive when the answer comes. The list itself must still exist then.
        QStringList *events = &m_events;
        return NativeFFprobeRunner::probeJson(path).then([events](const QString &json) {
            events->append(QStringLiteral("media probe answered"));
            return json;
        });
    }

private:
    QStringList &m_events;
};

// Answers at once with a single key frame at 0 and never opens the file. One entry is logged per
// call, so counting the entries counts the reads.
class LoggingKeyframes : public KeyframeProbe {
public:
    explicit LoggingKeyframes(QStringList &events) : m_events(events) {}
    QFuture<QList<std::chrono::microseconds>> keyframeTimes(const QString &) override
    {
        m_events.append(QStringLiteral("key frames read"));
        return QtFuture::makeReadyFuture(QList<std::chrono::microseconds>{std::chrono::seconds(0)});
    }
    void cancel() override {}

private:
    QStringList &m_events;
};

} // namespace

class TstCliRunner : public QObject {
    Q_OBJECT
private slots:
    // A stream copy's key frames are read while the media probe runs, and only once.
    void keyframesAreReadBesideTheProbe_data()
    {
        // The options are added to a common dry-run command line, and `reads` is how often the key
        // frame reader may be called, which is 0 or 1.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("reads");

        QTest::newRow("stream copy: read at once") << QStringList() << 1;
        QTest::newRow("exact cuts: not read") << QStringList{QStringLiteral("--exact")} << 0;
        QTest::newRow("part number: not read") << QStringList{QStringLiteral("--part-number")} << 0;
    }
    void keyframesAreReadBesideTheProbe()
    {
        QFETCH(QStringList, options);
        QFETCH(int, reads);

        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("a.mp4"));
        QVERIFY(TestMedia::generate(source, {.seconds = 1.0}));
        QStringList events;
        FFmpegBinaryLocator locator;
        NativeFFmpegRunner encoder(locator);
        NativeStorageAccessor storage;
        NativeStorageAccessor runnerStorage;
        HardwareAccelDetector detector(locator);
        JobRunner jobRunner(encoder, runnerStorage, detector, FontLocator::defaultFontPath());
        BatchRunner batchRunner(jobRunner);
        LoggingProbeRunner probeRunner(locator, events);
        FFprobeService probe(probeRunner);
        ZipService zip;
        // The cache stands between the runner and the logging reader, so an event appears when the
        // cache really asks the reader. A second request answered from the cache would leave no
        // trace in the list.
        LoggingKeyframes reader(events);
        KeyframeCache keyframes(reader);

        std::FILE *out = std::tmpfile();
        std::FILE *err = std::tmpfile();
        int exitCode = -1;
        {
            CliProgressPrinter printer(true, out, err);
            // The options of the row come after the source path, so this also depends on the
            // parser accepting options behind a file argument.
            CliRunner runner(CliOptions::parse(QStringList{QStringLiteral("--dry-run"), QStringLiteral("--out"),
                                                           dir.filePath(QStringLiteral("out")), source} +
                                               options),
                             {probe, jobRunner, batchRunner, storage, zip, locator.ffmpegPath(),
                              FontLocator::defaultFontPath(), &keyframes},
                             printer);
            QSignalSpy finished(&runner, &CliRunner::finished);
            runner.start();
            QVERIFY(finished.wait(60000));
            exitCode = finished.first().first().toInt();
        }
        const QString printed = readAll(out);
        std::fclose(out);
        std::fclose(err);
        QCOMPARE(exitCode, 0);

        QCOMPARE(events.count(QStringLiteral("key frames read")), reads);
        // Without this guard the order check would prove nothing for the rows with no read:
        // indexOf() gives -1 for a missing entry, which is less than any real position.
        if (reads > 0) {
            // Compares with the probe's answer and not with its start: either may begin first, but
            // a read that waited for the probe result would be logged after the answer and fail
            // here.
            QVERIFY2(events.indexOf(QStringLiteral("key frames read")) <
                         events.indexOf(QStringLiteral("media probe answered")),
                     qPrintable(events.join(QStringLiteral(", "))));
            // The dry run's cuts come from that same read.
            QVERIFY2(printed.contains(QStringLiteral("\"start\":0")), qPrintable(printed));
        }
    }

    // The encoder is real here, but the run has to stop before any output is made. The free space
    // is checked against an estimate, so the test pins the words around the needed size and leaves
    // that number open.
    void notEnoughSpaceExitsWithThree()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("a.mp4"));
        QVERIFY(TestMedia::generate(source, {.seconds = 1.0}));
        FFmpegBinaryLocator locator;
        NativeFFmpegRunner encoder(locator);
        FullStorage storage;

        const Run r = runCli({QStringLiteral("--out"), dir.filePath(QStringLiteral("out")), source}, encoder, storage);
        QCOMPARE(r.exitCode, 3);
        QVERIFY2(r.err.startsWith(QStringLiteral("vorlane-cli: This job may need about ")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral(", but only 10 B is available in the selected folder.")),
                 qPrintable(r.err));
        // Holds both when the output folder was never created and when it was created but stayed
        // empty, since QDir finds no entries in a missing folder.
        QVERIFY(QDir(dir.filePath(QStringLiteral("out"))).isEmpty());
    }

    // A job that ends with an error ends `failed` with its reason; the run ends, reports it and fails.
    void runnerErrorsEndTheRunWithOne_data()
    {
        QTest::addColumn<int>("files");
        QTest::newRow("single") << 1;
        QTest::newRow("batch") << 2;
    }
    // Runs one file and then two, so the single path and the batch path must both report a failed
    // job and end with 1.
    void runnerErrorsEndTheRunWithOne()
    {
        QFETCH(int, files);
        QTemporaryDir dir;
        QStringList arguments{QStringLiteral("--out"), dir.filePath(QStringLiteral("out"))};
        for (int i = 0; i < files; ++i) {
            const QString source = dir.filePath(QStringLiteral("f%1.mp4").arg(i));
            QVERIFY(TestMedia::generate(source, {.seconds = 1.0}));
            arguments.append(source);
        }
        BrokenRunner encoder;
        NativeStorageAccessor storage;

        const Run r = runCli(arguments, encoder, storage);
        QCOMPARE(r.exitCode, 1);
        // The fake's text starts in lower case and has no full stop, and the printed reason has
        // both a capital and a stop. One reason per file is expected, so two files must give two
        // lines and the first failure must not end the batch.
        QCOMPARE(r.out.count(QStringLiteral("    reason: The encoder could not be started.")), files);
        // The job folders the failed jobs made are empty, so they are gone.
        QVERIFY(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }
};

// Supplies a QCoreApplication without a GUI. Its event loop is what lets QSignalSpy::wait() and
// the zero timer of BrokenProcess work.
QTEST_GUILESS_MAIN(TstCliRunner)
#include "tst_cli_runner.moc"
