/*
 * Runs real split jobs through JobRunner with a real ffmpeg and checks the files, statuses and
 * updates that come out. A test makes a small source, describes it as a ProcessingJob and hands it
 * to runToEnd, which waits for the stream to end and returns the recorded updates. The runner
 * under test gets its encoder through CancellingRunner, which counts runs and clips and can cancel
 * the job partway. init builds a new runner and zeroes those counters for each data row, while the
 * temporary root, the generated sources and the folder counter last for the whole test class.
 */
#include "core/platform/ffmpeg_binary_locator.h"
#include "core/platform/font_locator.h"
#include "data/platform/native_ffmpeg_runner.h"
#include "data/platform/native_storage_accessor.h"
#include "data/run/hardware_accel_detector.h"
#include "data/run/job_runner.h"
#include "support/job_stream_recorder.h"
#include "support/test_media.h"
#include "support/media_file_builder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <functional>
#include <memory>

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

// The real encoder, with a hook that cancels the job once a chosen clip is being written: at the
// first line of that clip's own run, or of one run for many clips once the muxer has closed the
// clip before it.
class CancellingRunner : public FFmpegRunner {
public:
    explicit CancellingRunner(FFmpegRunner &inner) : m_inner(inner) {}

    // Set only after the JobRunner exists, because that runner is itself built on this object.
    // While it is null, start passes processes through and only counts them.
    JobRunner *target = nullptr;
    // Compared with clipsBegun, which is at least 1 once a run has started, so the default 0 never
    // cancels.
    int cancelAtClip = 0;
    int started = 0;
    int clipsBegun = 0;

    // Hands back the inner runner's own process, so the job sees real output and real exit
    // behaviour. The listener is tied to target as its context object, so Qt drops the connection
    // when that runner is destroyed.
    std::unique_ptr<FFmpegProcess> start(const QStringList &arguments) override
    {
        auto process = m_inner.start(arguments);
        ++started;
        ++clipsBegun;
        if (target) {
            QObject::connect(process.get(), &FFmpegProcess::lineReceived, target, [this](const QString &line) {
                // A line such as "Part-1.mp4," followed by more text reports a finished clip. With
                // one run for four clips, clipsBegun is 1 after start and 2 after that line. The
                // early return leaves the cancel to the next ordinary line, when the following
                // clip is the current one.
                static const QRegularExpression closed(QStringLiteral("^Part-\\d+\\.\\w+,"));
                if (closed.match(line).hasMatch()) {
                    ++clipsBegun;
                    return;
                }
                // isRunning keeps later lines of the same clip from cancelling again once the job
                // has stopped.
                if (clipsBegun == cancelAtClip && target && target->isRunning()) target->cancel();
            });
        }
        return process;
    }

private:
    FFmpegRunner &m_inner;
};

// Gives a path with no program behind it, so an encoder built on this locator cannot be launched.
class MissingProgramLocator : public FFmpegBinaryLocator {
public:
    QString ffmpegPath() const override { return QStringLiteral("/nowhere/bin/ffmpeg"); }
};

// Describes a source by hand instead of probing it, so the values must agree with the file that
// source() generated. Seconds become whole microseconds: 3.0 gives 3000000.
MediaFile media(const QString &path, double seconds, bool video = true, bool audio = true)
{
    MediaFileBuilder m(path);
    m.lasting(microseconds(qint64(seconds * 1e6)));
    if (video) m.video(160, 90, 25);
    if (audio) m.audio();
    return m;
}

ProcessingJob makeJob(const MediaFile &source, const QString &outputFolder, microseconds clip)
{
    ProcessingJob job;
    // Id128 is the form without braces or dashes, so the id can go straight into a file name.
    // temporaryFile uses it to tell one job's files from another's.
    job.id = QUuid::createUuid().toString(QUuid::Id128);
    job.mediaFile = source;
    job.outputFolder = outputFolder;
    job.splitConfig = SplitConfig::byDuration(clip);
    return job;
}

// Names only, sorted, so a test can compare them with a literal list. A folder that does not exist
// gives an empty list too.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestJobRunnerOnRealMedia : public QObject {
    Q_OBJECT
private:
    // The members from here to m_runner depend on their order: the encoder is built from the
    // locator, the cancelling runner from the encoder, and m_runner from all of them. Reverse
    // destruction then removes m_runner first.
    QTemporaryDir m_root;
    FFmpegBinaryLocator m_locator;
    NativeFFmpegRunner m_ffmpeg{m_locator};
    CancellingRunner m_cancelling{m_ffmpeg};
    NativeStorageAccessor m_storage;
    HardwareAccelDetector m_detector{m_locator};
    std::unique_ptr<JobRunner> m_runner;
    int m_folderCount = 0;

    // Generates a file once per name and reuses it afterwards, whatever shape is asked for, so
    // sources of different shapes need different names. An empty result means the generation
    // failed, and callers check for it before going on.
    QString source(const QString &name, TestMedia::VideoSpec shape = {})
    {
        const QString path = m_root.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!QFileInfo::exists(path) && !TestMedia::generate(path, shape)) return {};
        return path;
    }

    // The counter is never reset, so each call gives a new parent, "out 1/clips" and then "out
    // 2/clips", and no test sees another's clips. The folder is only named here, not created.
    QString freshFolder(const QString &name = QStringLiteral("clips"))
    {
        return m_root.filePath(QStringLiteral("out %1/").arg(++m_folderCount) + name);
    }

    // Has to follow the naming used where these files are written. The tests only ask that the
    // file is absent, and a name that no longer matched would satisfy that as well.
    QString temporaryFile(const QString &kind, const ProcessingJob &job)
    {
        return m_storage.temporaryDirectory() + QLatin1Char('/') + QStringLiteral("vorlane_") + kind +
               QLatin1Char('_') + job.id + QStringLiteral(".txt");
    }

    // Runs the job to its end and returns what the stream said.
    std::unique_ptr<JobStreamRecorder> runToEnd(const ProcessingJob &job, JobRunner &runner,
                                                std::function<void(const ProcessingJob &)> onUpdate = {})
    {
        auto *stream = runner.run(job);
        // The recorder and its onUpdate hook are in place before start, so the first update is
        // caught too. Making the recorder the parent ties the stream's lifetime to the object
        // returned to the test.
        auto rec = std::make_unique<JobStreamRecorder>(stream, false);
        rec->onUpdate = std::move(onUpdate);
        stream->setParent(rec.get());
        stream->start();
        // On failure the macro does a plain return, which would not compile in a function
        // returning a pointer, hence the lambda. After two minutes without an end the test is
        // marked failed, but the recorder is still returned and the caller goes on. The macro runs
        // the event loop while it waits, which lets the process signals arrive.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(rec->ended(), 120000); }();
        return rec;
    }

private slots:
    // The counters are cleared before the new runner is made, and target is set last because it
    // needs the finished runner.
    void init()
    {
        m_cancelling.target = nullptr;
        m_cancelling.cancelAtClip = 0;
        m_cancelling.started = 0;
        m_cancelling.clipsBegun = 0;
        m_runner = std::make_unique<JobRunner>(m_cancelling, m_storage, m_detector, FontLocator::defaultFontPath());
        m_cancelling.target = m_runner.get();
    }

    void cleanup() { m_runner.reset(); }

    void threeClipsWithTheirRealDurations()
    {
        const QString path = source(QStringLiteral("three.mp4"), {.seconds = 3.0});
        QVERIFY(!path.isEmpty());
        const QString folder = freshFolder();
        const auto rec = runToEnd(makeJob(media(path, 3.0), folder, 1s), *m_runner);
        // A value after each clip: the clip count moves with the written clips.
        QList<qsizetype> written;
        // Repeated counts are collapsed, so updates with 0, 0, 1, 1, 2, 3 files become 0, 1, 2, 3.
        // Clips reported together at the end would give 0, 3 and fail.
        for (const ProcessingJob &u : std::as_const(rec->updates)) {
            if (written.isEmpty() || written.last() != u.completedFiles.size()) written << u.completedFiles.size();
        }
        QCOMPARE(written, (QList<qsizetype>{0, 1, 2, 3}));
        QCOMPARE(rec->updates.last().status, JobStatus::completed);
        QVERIFY(rec->updates.last().failedFiles.isEmpty());
        QCOMPARE(filesIn(folder), (QStringList{QStringLiteral("Part-1.mp4"), QStringLiteral("Part-2.mp4"),
                                               QStringLiteral("Part-3.mp4")}));
        for (const QString &clip : rec->updates.last().completedFiles) {
            const double seconds = TestMedia::durationSeconds(clip);
            QVERIFY2(seconds > 0.8 && seconds < 1.2,
                     qPrintable(clip + QStringLiteral(": ") + QString::number(seconds)));
        }
    }

    // Short clips share one encoder run, long ones have one each: either way cancel keeps the
    // clips already written and removes the one being written.
    void cancelDuringTheSecondOfFourClips_data()
    {
        QTest::addColumn<int>("clipSeconds");
        QTest::addColumn<int>("runs");
        QTest::newRow("one run for all") << 1 << 1;
        QTest::newRow("a run per clip") << 11 << 2;
    }

    // Uses the update hook rather than cancelAtClip, which stays 0 here. The sources last 4 and 44
    // seconds, and the clip length is part of the file name so that each row gets its own.
    void cancelDuringTheSecondOfFourClips()
    {
        QFETCH(int, clipSeconds);
        QFETCH(int, runs);
        const double length = 4.0 * clipSeconds;
        const QString path = source(QStringLiteral("four-%1.mp4").arg(clipSeconds), {.seconds = length});
        QVERIFY(!path.isEmpty());
        const QString folder = freshFolder();
        ProcessingJob job = makeJob(media(path, length), folder, seconds(clipSeconds));
        job.partLabelConfig.enabled = true;
        // Cancelled as soon as the first clip is recorded and the second clip's run is going: on a
        // busy machine one run can close several clips between two of its output lines.
        const auto rec = runToEnd(job, *m_runner, [this, runs](const ProcessingJob &u) {
            // With a run per clip, the update for the first clip can come while started is still
            // 1. Waiting for started to reach runs makes sure that the second clip's encoder is
            // the one interrupted. isRunning stops a second cancel from later updates.
            if (u.completedFiles.size() == 1 && m_cancelling.started == runs && m_runner->isRunning()) m_runner->cancel();
        });
        const ProcessingJob &last = rec->updates.last();
        QCOMPARE(last.status, JobStatus::cancelled);
        QCOMPARE(last.completedFiles, QStringList{folder + QStringLiteral("/Part-1.mp4")});
        QVERIFY(last.failedFiles.isEmpty());
        QCOMPARE(filesIn(folder), QStringList{QStringLiteral("Part-1.mp4")});
        // No further encoder was started after the cancel.
        QCOMPARE(m_cancelling.started, runs);
        QVERIFY(!QFileInfo::exists(temporaryFile(QStringLiteral("partlabel"), job)));
    }

    // Every clip failing fails the job; ffmpeg's own words stay in each clip's details.
    void everyClipFailingFailsTheJob()
    {
        const QString path = source(QStringLiteral("fails.mp4"), {.seconds = 2.0});
        QVERIFY(!path.isEmpty());
        const QString folder = freshFolder();
        ProcessingJob job = makeJob(media(path, 2.0), folder, 1s);
        job.watermarkConfig.enabled = true;
        job.watermarkConfig.type = WatermarkType::image;
        // The file is never created, so both one-second clips of the two-second source fail for
        // the same cause.
        job.watermarkConfig.imagePath = m_root.filePath(QStringLiteral("no such logo.png"));
        const auto rec = runToEnd(job, *m_runner);
        const ProcessingJob &last = rec->updates.last();
        QCOMPARE(last.status, JobStatus::failed);
        QVERIFY(!last.failureReason.isEmpty());
        QVERIFY(last.completedFiles.isEmpty());
        QCOMPARE(last.failedFiles.size(), 2);
        for (const ClipFailure &failure : last.failedFiles) {
            // The short reason must stay free of the encoder's output, and the details must carry
            // it, recognised here by the missing file's name.
            QVERIFY2(!failure.reason.contains(QStringLiteral("ffmpeg said")), qPrintable(failure.reason));
            QVERIFY2(failure.details.contains(QStringLiteral("no such logo.png")), qPrintable(failure.details));
        }
        QVERIFY(filesIn(folder).isEmpty());
    }

    void containersKeepTheirCodecs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("video");
        QTest::addColumn<QString>("videoCodec");
        QTest::addColumn<QString>("audioCodec");
        QTest::newRow("webm reframed, watermarked and labelled")
            << QStringLiteral("source.webm") << true << QStringLiteral("vp9") << QStringLiteral("opus");
        QTest::newRow("mp3 with a watermark")
            << QStringLiteral("source.mp3") << false << QString() << QStringLiteral("mp3");
        QTest::newRow("flac with a watermark")
            << QStringLiteral("source.flac") << false << QString() << QStringLiteral("flac");
    }
    // The frame size is set for the sound files as well, and their clips must still come out
    // without a picture. For the WebM row the 160x90 source has to become 90x160 and stay VP9 with
    // Opus.
    void containersKeepTheirCodecs()
    {
        QFETCH(QString, name);
        QFETCH(bool, video);
        QFETCH(QString, videoCodec);
        QFETCH(QString, audioCodec);
        const QString path = source(name, {.seconds = 2.0, .withVideo = video});
        QVERIFY(!path.isEmpty());
        const QString folder = freshFolder();
        ProcessingJob job = makeJob(media(path, 2.0, video), folder, 1s);
        if (video) job.mediaFile.videoCodec = QStringLiteral("vp9");
        job.mediaFile.audioCodec = audioCodec;
        job.watermarkConfig.enabled = true;
        job.watermarkConfig.text = QStringLiteral("mine");
        job.partLabelConfig.enabled = true;
        job.frameConfig.mode = FrameSizeMode::manual;
        job.frameConfig.manualWidth = 90;
        job.frameConfig.manualHeight = 160;
        const auto rec = runToEnd(job, *m_runner);
        QVERIFY2(rec->failureReasons().isEmpty(), qPrintable(rec->failureReasons().join(QLatin1Char('\n'))));
        const ProcessingJob &last = rec->updates.last();
        QCOMPARE(last.status, JobStatus::completed);
        // value(0) gives a default entry when the list is empty, so the message can be built even
        // when nothing failed.
        QVERIFY2(last.failedFiles.isEmpty(), qPrintable(last.failedFiles.value(0).reason));
        QCOMPARE(last.completedFiles.size(), 2);
        for (const QString &clip : last.completedFiles) {
            QCOMPARE(TestMedia::audioCodec(clip), std::optional<QString>(audioCodec));
            if (video) {
                QCOMPARE(TestMedia::videoCodec(clip), std::optional<QString>(videoCodec));
                QCOMPARE(TestMedia::videoSize(clip), QSize(90, 160));
            } else {
                QVERIFY(!TestMedia::videoCodec(clip));
            }
        }
        QVERIFY(!QFileInfo::exists(temporaryFile(QStringLiteral("watermark"), job)));
        QVERIFY(!QFileInfo::exists(temporaryFile(QStringLiteral("partlabel"), job)));
    }

    void temporaryFilesAreGoneAfterEveryEnd_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("completed") << QStringLiteral("completed");
        QTest::newRow("cancelled") << QStringLiteral("cancelled");
        QTest::newRow("encoder missing") << QStringLiteral("error");
    }
    // The ending column picks both the way the job is stopped and the expected result. For the
    // first two rows its text is also compared with the status name, so those strings must match
    // jobStatusName.
    void temporaryFilesAreGoneAfterEveryEnd()
    {
        QFETCH(QString, ending);
        const QString path = source(QStringLiteral("temp.mp4"), {.seconds = 2.0});
        QVERIFY(!path.isEmpty());
        const QString folder = freshFolder();
        ProcessingJob job = makeJob(media(path, 2.0), folder, 1s);
        job.watermarkConfig.enabled = true;
        job.watermarkConfig.text = QStringLiteral("mine");
        job.partLabelConfig.enabled = true;

        // Declared in order of use, so the broken runner goes before the encoder and the locator
        // it was built on, and the recorder made later goes before all three.
        const MissingProgramLocator missing;
        NativeFFmpegRunner missingFFmpeg(missing);
        std::unique_ptr<JobRunner> broken;
        JobRunner *runner = m_runner.get();
        if (ending == QStringLiteral("cancelled")) {
            // start already raises clipsBegun to 1, so the first ordinary output line cancels,
            // before a clip is finished. That is why the folder must be empty at the end.
            m_cancelling.cancelAtClip = 1;
        } else if (ending == QStringLiteral("error")) {
            broken = std::make_unique<JobRunner>(missingFFmpeg, m_storage, m_detector, FontLocator::defaultFontPath());
            runner = broken.get();
        }
        const auto rec = runToEnd(job, *runner);
        if (ending == QStringLiteral("error")) {
            // A missing program ends the stream with one failure reason, while a cancel is not
            // reported as a failure.
            QCOMPARE(rec->failureReasons().size(), 1);
            QCOMPARE(rec->updates.last().status, JobStatus::failed);
        } else {
            QVERIFY(rec->failureReasons().isEmpty());
            QCOMPARE(jobStatusName(rec->updates.last().status), ending);
        }
        QVERIFY(!QFileInfo::exists(temporaryFile(QStringLiteral("watermark"), job)));
        QVERIFY(!QFileInfo::exists(temporaryFile(QStringLiteral("partlabel"), job)));
        if (ending != QStringLiteral("completed")) QVERIFY(filesIn(folder).isEmpty());
    }

    void hostilePathsWork()
    {
        // Quotes, commas, brackets, colons and percent signs have meanings of their own in
        // ffmpeg's filter or file name patterns, and spaces and accented letters test how
        // arguments are passed. Source, watermark image and output folder each carry some of them.
        const QString path = source(QStringLiteral("src 'dir' ünï/my clip's ä, [1].mp4"), {.seconds = 2.0});
        QVERIFY(!path.isEmpty());
        const QString image = m_root.filePath(QStringLiteral("wm dir 'ö'/logo 'x' ü %1.png"));
        QDir().mkpath(QFileInfo(image).absolutePath());
        QVERIFY(TestMedia::generateImage(image, 32, 32, QStringLiteral("red")));
        const QString folder = freshFolder(QStringLiteral("l'été [1], 50% : done"));

        ProcessingJob job = makeJob(media(path, 2.0), folder, 1s);
        job.watermarkConfig.enabled = true;
        job.watermarkConfig.type = WatermarkType::image;
        job.watermarkConfig.imagePath = image;
        job.partLabelConfig.enabled = true;
        const auto rec = runToEnd(job, *m_runner);
        QVERIFY2(rec->failureReasons().isEmpty(), qPrintable(rec->failureReasons().join(QLatin1Char('\n'))));
        const ProcessingJob &last = rec->updates.last();
        QVERIFY2(last.failedFiles.isEmpty(), qPrintable(last.failedFiles.value(0).reason));
        QCOMPARE(last.completedFiles.size(), 2);
        for (const QString &clip : last.completedFiles)
            QCOMPARE(TestMedia::videoSize(clip), QSize(160, 90));
    }

    // The encoder's progress records move the percentage while the one clip is being made.
    void percentRisesWithinOneClip()
    {
        const QString path = source(QStringLiteral("steady.mp4"), {.seconds = 6.0, .color = QStringLiteral("testsrc")});
        QVERIFY(!path.isEmpty());
        ProcessingJob job = makeJob(media(path, 6.0), freshFolder(), 6s);
        job.frameConfig.mode = FrameSizeMode::instagramReel; // a full-size encode takes a few seconds
        job.partLabelConfig.enabled = true;
        const auto rec = runToEnd(job, *m_runner);
        QVERIFY2(rec->failureReasons().isEmpty(), qPrintable(rec->failureReasons().join(QLatin1Char('\n'))));
        QCOMPARE(rec->updates.last().completedFiles.size(), 1);

        QList<double> during;
        for (const ProcessingJob &u : std::as_const(rec->updates)) {
            // Keeps only updates from before the clip is finished or failed, so the final jump
            // does not count. Equal neighbours are dropped: 0, 0, 12, 30 becomes 0, 12, 30.
            if (u.progress.currentClip == 1 && u.completedFiles.isEmpty() && u.failedFiles.isEmpty() &&
                (during.isEmpty() || u.progress.percent != during.last()))
                during << u.progress.percent;
        }
        // Three different values mean the percentage moved at least twice during the encode. As
        // repeats are already gone, the loop below fails only if the value falls.
        QVERIFY2(during.size() >= 3, qPrintable(QStringLiteral("%1 values").arg(during.size())));
        for (qsizetype i = 1; i < during.size(); ++i)
            QVERIFY(during[i] > during[i - 1]);
        QVERIFY(during.first() < 50.0);
    }
};

// These tests need an event loop but no windows, so a core application is enough. The moc file is
// included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestJobRunnerOnRealMedia)
#include "tst_job_runner_media.moc"
