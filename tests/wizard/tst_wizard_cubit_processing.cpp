/*
 * Runs the wizard's cubit end to end on generated media, from file selection to finished clips on
 * disk, once for a two-file batch and once for a single audio file. Each test builds its own set
 * of services, fixes the clock, then selects, sets the split and output folder, and starts, in
 * that order. Selection and start return futures, and the waits keep the event loop turning until
 * the cubit's state shows the result. The checks then compare that state with the files actually
 * written.
 */
#include "core/platform/ffmpeg_binary_locator.h"
#include "core/platform/font_locator.h"
#include "data/platform/native_ffmpeg_runner.h"
#include "data/platform/native_ffprobe_runner.h"
#include "data/platform/native_storage_accessor.h"
#include "data/run/batch_runner.h"
#include "data/probe/ffprobe_service.h"
#include "data/run/hardware_accel_detector.h"
#include "data/run/job_runner.h"
#include "wizard/wizard_cubit.h"
#include "support/test_media.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono;

namespace {

// The services wired as the application wires them; the controller goes first.
struct RealServices {
    // Members are built in declaration order and each initialiser uses ones above it, so
    // reordering them would pass objects not yet constructed.
    FFmpegBinaryLocator locator;
    NativeFFmpegRunner ffmpegRunner{locator};
    NativeFFprobeRunner ffprobeRunner{locator};
    NativeStorageAccessor jobStorage;
    NativeStorageAccessor cubitStorage;
    HardwareAccelDetector detector{locator};
    JobRunner jobRunner{ffmpegRunner, jobStorage, detector, FontLocator::defaultFontPath()};
    BatchRunner batchRunner{jobRunner};
    FFprobeService probe{ffprobeRunner};
    WizardCubit cubit{probe, jobRunner, batchRunner, cubitStorage};
};

// An empty list counts as not ended, so polling cannot succeed before jobs appear. Any status
// other than queued or running ends the wait, leaving the caller to check for completion.
bool allEnded(const QList<ProcessingJob> &jobs)
{
    for (const ProcessingJob &j : jobs) {
        if (j.status == JobStatus::queued || j.status == JobStatus::running) return false;
    }
    return !jobs.isEmpty();
}

} // namespace

class TestWizardCubitProcessing : public QObject {
    Q_OBJECT
private slots:
    void batchFromSelectionToClips()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        // Spaces, quotes, brackets, commas and percent signs exercise path handling; ffmpeg gives
        // some of these special meaning in filters and output patterns.
        const QString inputs = tmp.filePath(QStringLiteral("in put's [1]"));
        const QString out = tmp.filePath(QStringLiteral("out, 100%"));
        QVERIFY(QDir().mkpath(inputs));
        QVERIFY(QDir().mkpath(out));
        // Same stem in two containers, and a folder of that name already on disk.
        const QString first = inputs + QStringLiteral("/clip.mp4");
        const QString second = inputs + QStringLiteral("/clip.mkv");
        QVERIFY(TestMedia::generate(first));
        QVERIFY(TestMedia::generate(second));
        const QDateTime now(QDate(2025, 1, 9), QTime(12, 0));
        const QString base = out + QStringLiteral("/clip_2025-01-09");
        // With the plain name taken, the first job must get " (2)" and the second, sharing its
        // stem and date, " (3)".
        QVERIFY(QDir().mkpath(base));

        RealServices services;
        WizardCubit &cubit = services.cubit;
        cubit.setClock([now] { return now; });
        QSignalSpy errors(&cubit, &WizardCubit::errorOccurred);

        QFuture<void> selected = cubit.selectFile(first, QFileInfo(first).size(), {second});
        QTRY_VERIFY_WITH_TIMEOUT(selected.isFinished(), 60000);
        // Must precede the dereference below; on failure it prints the analysis error.
        QVERIFY2(cubit.state().mediaFile, qPrintable(cubit.state().mediaAnalysisError.value_or(QString())));
        // More than one second split in two gives parts of over half a second, which the clip
        // duration check relies on.
        QVERIFY(cubit.state().mediaFile->duration > seconds(1));

        cubit.setSplitParts(2);
        cubit.setOutputFolder(out);
        QFuture<bool> started = cubit.startProcessing();
        QTRY_VERIFY_WITH_TIMEOUT(started.isFinished(), 60000);
        QVERIFY(started.result());

        QTRY_VERIFY_WITH_TIMEOUT(allEnded(cubit.state().batchJobs), 60000);
        QCOMPARE(errors.count(), 0);
        // A copy keeps the references taken below independent of later state changes.
        const QList<ProcessingJob> jobs = cubit.state().batchJobs;
        QCOMPARE(jobs.size(), 2);
        QCOMPARE(jobs.at(0).outputFolder, base + QStringLiteral(" (2)"));
        QCOMPARE(jobs.at(1).outputFolder, base + QStringLiteral(" (3)"));
        QCOMPARE(jobs.at(0).mediaFile.fileName, QStringLiteral("clip.mp4"));
        QCOMPARE(jobs.at(1).mediaFile.fileName, QStringLiteral("clip.mkv"));
        for (const ProcessingJob &job : jobs) {
            QCOMPARE(job.status, JobStatus::completed);
            QVERIFY(job.failedFiles.isEmpty());
            QCOMPARE(job.completedFiles.size(), 2);
            for (const QString &clip : job.completedFiles) {
                QVERIFY2(QFileInfo(clip).isFile(), qPrintable(clip));
                QCOMPARE(QFileInfo(clip).absolutePath(), QFileInfo(job.outputFolder).absoluteFilePath());
                QVERIFY(TestMedia::durationSeconds(clip) > 0.5);
            }
        }
        // The clip keeps its source's container, here mkv from the second input.
        QCOMPARE(QFileInfo(jobs.at(1).completedFiles.at(0)).fileName(), QStringLiteral("Part-1.mkv"));
        QVERIFY(!cubit.state().currentJob);
    }

    void singleFileFromSelectionToClips()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString song = tmp.filePath(QStringLiteral("sóng, take 2.mp3"));
        TestMedia::VideoSpec media;
        media.withVideo = false;
        QVERIFY(TestMedia::generate(song, media));
        // Not created here, so the run itself has to make the folder.
        const QString out = tmp.filePath(QStringLiteral("out"));

        RealServices services;
        WizardCubit &cubit = services.cubit;
        // A minute before month end, so a slip to the next day would show up as 2025-04-01 in the
        // folder name.
        const QDateTime now(QDate(2025, 3, 31), QTime(23, 59));
        cubit.setClock([now] { return now; });
        QSignalSpy errors(&cubit, &WizardCubit::errorOccurred);
        QFuture<void> selected = cubit.selectFile(song, QFileInfo(song).size());
        QTRY_VERIFY_WITH_TIMEOUT(selected.isFinished(), 60000);
        QVERIFY(cubit.state().mediaFile);
        cubit.setSplitParts(2);
        // The trailing slash must not be doubled in the job's output folder compared below.
        cubit.setOutputFolder(out + QLatin1Char('/'));
        QFuture<bool> started = cubit.startProcessing();
        QTRY_VERIFY_WITH_TIMEOUT(started.isFinished(), 60000);
        QVERIFY(started.result());

        // Each poll dereferences the current job, so it must be set once starting has succeeded. A
        // job ending in another status fails only at the timeout.
        QTRY_COMPARE_WITH_TIMEOUT(cubit.state().currentJob->status, JobStatus::completed, 60000);
        QCOMPARE(errors.count(), 0);
        const ProcessingJob job = *cubit.state().currentJob;
        QCOMPARE(job.outputFolder, out + QStringLiteral("/sóng, take 2_2025-03-31"));
        QCOMPARE(job.completedFiles.size(), 2);
        for (const QString &clip : job.completedFiles)
            QVERIFY2(QFileInfo(clip).isFile(), qPrintable(clip));
        QVERIFY(cubit.state().batchJobs.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWizardCubitProcessing)
#include "tst_wizard_cubit_processing.moc"
