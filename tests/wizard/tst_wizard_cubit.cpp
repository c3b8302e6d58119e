#include "core/errors.h"
#include "data/platform/qsettings_store.h"
#include "support/fake_batch_runner.h"
#include "support/fake_break_finder.h"
#include "support/fake_caption_reader.h"
#include "support/fake_job_runner.h"
#include "support/fake_probe.h"
#include "support/fake_storage.h"
#include "support/media_file_builder.h"
#include "data/plan/follow_filter_builder.h"
#include "wizard/wizard_cubit.h"

#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace std::chrono;

// Lets both types travel through QTest::addColumn and QFETCH in the setSplitMethod table. The
// macro specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(SplitConfig)
Q_DECLARE_METATYPE(SplitMethod)

namespace {

// The rig's clock stands still at this moment, which makes job ids and dated folder names
// predictable.
const QDateTime kNow(QDate(2025, 1, 9), QTime(10, 30, 0));
// Has to stay the date of kNow, because the expected job folders end with it, as in
// "movie_2025-01-09".
const QString kDate = QStringLiteral("2025-01-09");
const QString kOut = QStringLiteral("/out");

QString in(const QString &name)
{
    return QStringLiteral("/in/") + name;
}

// The controller joins with the platform's separator.
QString joined(const QString &folder, const QString &name)
{
    return folder + QDir::separator() + name;
}

// A ten-second picture without sound. Both numbers matter elsewhere: the caption test counts a cue
// at 11 s as lying after the end, and 1000 bytes make a job ask for 1100 bytes of free space. The
// builder turns into a MediaFile through its conversion operator on return.
MediaFile media(const QString &name, qint64 sizeBytes = 1000)
{
    return MediaFileBuilder(in(name)).sized(sizeBytes).lasting(seconds(10)).video(160, 90, 0.0);
}

// Copies the job with nothing but its status changed, so the same helper serves for values pushed
// into a stream and for those expected back in the state.
ProcessingJob withStatus(const ProcessingJob &job, JobStatus status)
{
    return job.copyWith({.status = status});
}

// Reduces a batch to its status names in job order, so that one comparison covers the whole list
// and a mismatch is readable.
QStringList statuses(const QList<ProcessingJob> &jobs)
{
    QStringList names;
    for (const ProcessingJob &j : jobs)
        names.append(jobStatusName(j.status));
    return names;
}

// The controller with its stand-ins; the controller is declared last so it goes first.
struct Rig {
    FakeProbe probe;
    FakeStorage storage;
    FakeJobRunner jobRunner;
    FakeBatchRunner batchRunner;
    WizardCubit cubit{probe, jobRunner, batchRunner, storage};

    Rig()
    {
        // Set before a test can start a job, since ids and folder dates are taken from this clock.
        cubit.setClock([] { return kNow; });
    }

    // A probed first file, further files still to probe, and an output folder.
    void prepare(const MediaFile &first, const QStringList &additional = {}, const QString &folder = kOut)
    {
        // The probe request has to exist before it can be answered, so the selection comes first
        // and its future is kept. The further files are left unanswered here; startBatch or the
        // test itself deals with them.
        QFuture<void> selected = cubit.selectFile(first.path, first.sizeBytes, additional);
        QVERIFY(probe.succeed(first.path, first));
        // The answer reaches the controller through the event loop, so the state may be read only
        // after the future has finished.
        QTRY_VERIFY(selected.isFinished());
        QVERIFY(cubit.state().mediaFile);
        cubit.setOutputFolder(folder);
    }

    // Starts and answers the batch probes in order with the given media.
    bool startBatch(const QList<MediaFile> &further)
    {
        // Returns what the start itself answered, or false when a step takes longer than five
        // seconds. A caller that expects false therefore can't tell a refusal from a timeout by
        // this value alone.
        QFuture<bool> started = cubit.startProcessing();
        for (const MediaFile &m : further) {
            // A file read when it was picked is not asked again.
            const auto read = [&] {
                // Looks the file up in the live state on every call, because its entry may become
                // read while the wait below is running.
                for (const BatchFile &f : cubit.state().batchFiles)
                    if (f.path == m.path && f.isRead()) return true;
                return false;
            };
            // The condition also does the work: it offers the answer again and again until the
            // probe has an open request for this path. Since the controller asks for one further
            // file at a time, the list has to be in the order of selection. A file already read
            // ends the wait without a new answer.
            if (!QTest::qWaitFor([&] { return read() || probe.succeed(m.path, m); }, 5000)) return false;
        }
        if (!QTest::qWaitFor([&] { return started.isFinished(); }, 5000)) return false;
        // result() would rethrow an exception stored in the future, so tests of failing starts
        // call startProcessing themselves and check the future there.
        return started.result();
    }

    bool startSingle()
    {
        // For a selection without further files: no probe answer is needed between the start and
        // its end, so waiting for the future is enough.
        QFuture<bool> started = cubit.startProcessing();
        if (!QTest::qWaitFor([&] { return started.isFinished(); }, 5000)) return false;
        return started.result();
    }
};

} // namespace

// Qt Test runs the private slots one by one and feeds a slot from the one named after it with
// "_data", once for each row. The tests that need a controller build a Rig of their own, so no
// state passes from one to the next.
class TestWizardCubit : public QObject {
    Q_OBJECT
private slots:
    void publishesOnlyChanges()
    {
        Rig rig;
        QSignalSpy spy(&rig.cubit, &WizardCubit::stateChanged);
        // The first publication is always told, even when it equals the initial state.
        rig.cubit.reset();
        QCOMPARE(spy.count(), 1);
        // The state is the same as the one just published, so the count stays at 1.
        rig.cubit.reset();
        QCOMPARE(spy.count(), 1);
        // Two equal settings give one publication: the first raises the count from 1 to 2, the
        // second changes nothing and stays silent.
        rig.cubit.setOutputFolder(kOut);
        rig.cubit.setOutputFolder(kOut);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(rig.cubit.state().outputFolder, std::optional<QString>(kOut));
        rig.cubit.setSplitMethod(SplitMethod::byDuration); // same method, same length
        QCOMPARE(spy.count(), 2);
    }

    // The choices outlive a job and a restart of the app; "Reset to defaults" brings back what a
    // first start offers, for this run and the next.
    void remembersChoicesAcrossJobsAndRestarts()
    {
        // The store lives in a temporary folder, so the test neither reads nor changes the
        // settings of the user who runs it.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QSettingsStore store(dir.filePath(QStringLiteral("settings.ini")));
        {
            Rig rig;
            // Attaching the store is what loads the saved choices, so it comes before the first
            // look at the state. Here the file is still empty and the state has to equal a fresh
            // one.
            rig.cubit.setSettingsStore(&store);
            // A first start: the documented defaults, no folder.
            QVERIFY(rig.cubit.state() == WizardState{});
            // The space, the brackets and the non-ASCII letter in the folder name have to come
            // back from the settings file unchanged; the restarted controller below is compared
            // with the same string.
            rig.prepare(media(QStringLiteral("a.mp4")), {}, QStringLiteral("/out/with space [1] ü"));
            rig.cubit.setSplitParts(7);
            rig.cubit.setExactCuts(true);
            rig.cubit.setClipNames(QStringLiteral("{name} {n}"), true);
            rig.cubit.updateWatermark([](const WatermarkConfig &w) {
                return w.copyWith({.enabled = true, .text = QStringLiteral("© me"), .position = WatermarkPosition::topLeft});
            });
            rig.cubit.updateFrame([](const FrameConfig &f) {
                return f.copyWith(
                    {.mode = FrameSizeMode::instagramReel, .scale = 1.5, .rotationDegrees = 90, .followFaces = true});
            });
            rig.cubit.setPartLabelConfig(PartLabelConfig{}.copyWith({.enabled = true, .text = QStringLiteral("{n}/{total}")}));
            rig.cubit.reset();
            // The next job starts from the same choices, with no file.
            QVERIFY(!rig.cubit.state().selectedFilePath);
            // reset() drops the file but leaves the seven parts, unlike resetToDefaults() further
            // down.
            QCOMPARE(rig.cubit.state().splitConfig.partCount, std::optional<qint64>(7));
        }
        // The first controller is gone by now. Only the store links it to this one, so whatever is
        // found here was read from the settings file.
        Rig restarted;
        restarted.cubit.setSettingsStore(&store);
        const WizardState &s = restarted.cubit.state();
        QCOMPARE(s.outputFolder, std::optional<QString>(QStringLiteral("/out/with space [1] ü")));
        // The whole record is compared, so the expected one starts from byParts(7) and adds the
        // three values set through the other calls. A field that got lost on the way to the file
        // or back would show as a difference.
        QVERIFY(s.splitConfig == [] {
            SplitConfig c = SplitConfig::byParts(7);
            c.exactCuts = true;
            c.nameTemplate = QStringLiteral("{name} {n}");
            c.padNumbers = true;
            return c;
        }());
        QCOMPARE(s.watermarkConfig.text, std::optional<QString>(QStringLiteral("© me")));
        QVERIFY(s.watermarkConfig.enabled);
        QCOMPARE(s.watermarkConfig.position, WatermarkPosition::topLeft);
        QCOMPARE(s.frameConfig.mode, FrameSizeMode::instagramReel);
        QCOMPARE(s.frameConfig.scale, 1.5);
        QCOMPARE(s.frameConfig.rotationDegrees, 90.0);
        QVERIFY(s.frameConfig.followFaces);
        QVERIFY(s.partLabelConfig.enabled);
        QCOMPARE(s.partLabelConfig.text, QStringLiteral("{n}/{total}"));

        // Has to clear both the live state and what is saved. The line below sees the first; the
        // third controller, which starts from the same store, sees the second.
        restarted.cubit.resetToDefaults();
        QVERIFY(restarted.cubit.state() == WizardState{});
        Rig third;
        third.cubit.setSettingsStore(&store);
        QVERIFY(third.cubit.state() == WizardState{});
    }

    // A settings file edited by hand or by a newer version cannot push a choice outside what
    // the screens offer: each unreadable value falls back to its default.
    void unreadableSavedValuesFallBackToDefaults()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        QSettingsStore store(path);
        // Writes a complete set of defaults first, so that the values spoiled below are the only
        // ones in the file that differ from them.
        store.save(RememberedSettings{});
        {
            // The block ends the life of this QSettings object before the store loads, because its
            // destructor is what surely writes the changes to the file.
            QSettings raw(path, QSettings::IniFormat);
            // The spoiled values are of different kinds: numbers outside an enumeration, a word
            // where a number belongs, a name pattern with a path separator, and a placeholder the
            // part label has to turn down.
            raw.setValue(QStringLiteral("split/method"), 7);
            raw.setValue(QStringLiteral("watermark/position"), -1);
            raw.setValue(QStringLiteral("watermark/opacity"), QStringLiteral("loud"));
            raw.setValue(QStringLiteral("frame/mode"), 99);
            raw.setValue(QStringLiteral("split/names"), QStringLiteral("a/{n}"));
            raw.setValue(QStringLiteral("partLabel/text"), QStringLiteral("{start}"));
        }
        const std::optional<RememberedSettings> loaded = store.load();
        // Bad values must not make the load fail as a whole: a record has to come back, and it has
        // to equal the defaults in all its fields.
        QVERIFY(loaded);
        QVERIFY(*loaded == RememberedSettings{});
    }

    // An intent-level edit reads the record as the controller holds it at that moment.
    void updatesEditTheCurrentRecord()
    {
        Rig rig;
        // Sets the text with a whole record, then switches the watermark on with an edit. The text
        // survives only if the edit is handed the record as it stands now, not a default one.
        rig.cubit.setWatermarkConfig(WatermarkConfig{}.copyWith({.text = QStringLiteral("first")}));
        rig.cubit.updateWatermark([](const WatermarkConfig &w) { return w.copyWith({.enabled = true}); });
        QCOMPARE(rig.cubit.state().watermarkConfig,
                 WatermarkConfig{}.copyWith({.enabled = true, .text = QStringLiteral("first")}));
        rig.cubit.updateFrame([](const FrameConfig &f) { return f.copyWith({.scale = 2.0}); });
        // The second edit has to see the scale of 2.0 that the first one left. If it worked on an
        // older copy, the rotation would arrive but the scale would fall back to its default.
        rig.cubit.updateFrame([](const FrameConfig &f) { return f.copyWith({.rotationDegrees = 90}); });
        QCOMPARE(rig.cubit.state().frameConfig, FrameConfig{}.copyWith({.scale = 2.0, .rotationDegrees = 90}));
        rig.cubit.updatePartLabel([](const PartLabelConfig &l) { return l.copyWith({.outline = true}); });
        QVERIFY(rig.cubit.state().partLabelConfig.outline);
    }

    // The rows vary when the first file answers and whether it fails; the expected end is the same
    // in all three, so the test body needs no expected column.
    void latestSelectionWins_data()
    {
        QTest::addColumn<bool>("firstAnswersLast");
        QTest::addColumn<bool>("firstFails");
        QTest::newRow("A answers last") << true << false;
        QTest::newRow("A answers first") << false << false;
        QTest::newRow("A fails last") << true << true;
    }
    void latestSelectionWins()
    {
        QFETCH(bool, firstAnswersLast);
        QFETCH(bool, firstFails);
        Rig rig;
        QSignalSpy diagnostics(&rig.cubit, &WizardCubit::diagnostic);
        const MediaFile a = media(QStringLiteral("a.mp4"), 100);
        const MediaFile b = media(QStringLiteral("b.mp4"), 200);

        // Both probes are open at once. The second selection replaces the first in the state
        // immediately, before either has answered.
        QFuture<void> selectedA = rig.cubit.selectFile(a.path, a.sizeBytes);
        QFuture<void> selectedB = rig.cubit.selectFile(b.path, b.sizeBytes);
        QCOMPARE(rig.cubit.state().selectedFilePath, std::optional<QString>(b.path));
        QVERIFY(!rig.cubit.state().mediaFile);

        auto answerA = [&] {
            QVERIFY(firstFails ? rig.probe.failUnreadable(a.path, QStringLiteral("broken"))
                               : rig.probe.succeed(a.path, a));
            QTRY_VERIFY(selectedA.isFinished());
        };
        if (!firstAnswersLast) {
            answerA();
            // An answer for the older file has to pass without a trace while the newer one is
            // still being probed.
            QVERIFY(!rig.cubit.state().mediaFile);
        }
        QVERIFY(rig.probe.succeed(b.path, b));
        QTRY_VERIFY(selectedB.isFinished());
        if (firstAnswersLast) answerA();

        // This is a reference to the controller's state, taken after both answers are in. The
        // media and the size of 200 bytes have to belong to the second file.
        const WizardState &s = rig.cubit.state();
        QCOMPARE(s.mediaFile, std::optional<MediaFile>(b));
        QCOMPARE(s.selectedFileSizeBytes, std::optional<qint64>(200));
        QVERIFY(!s.mediaAnalysisError);
        // Even the failure of the older file is not reported, since it no longer concerns the
        // selection.
        QCOMPARE(diagnostics.count(), 0);
    }

    void probeFailureThenGoodFile()
    {
        Rig rig;
        QSignalSpy diagnostics(&rig.cubit, &WizardCubit::diagnostic);
        const QString bad = in(QStringLiteral("bad.mp4"));
        QFuture<void> first = rig.cubit.selectFile(bad, 10);
        QVERIFY(rig.probe.failUnreadable(bad, QStringLiteral("Invalid data found")));
        QTRY_VERIFY(first.isFinished());
        // The state carries a plain sentence for the screen, while the path and the probe's own
        // words go to the diagnostic signal checked below.
        QCOMPARE(rig.cubit.state().mediaAnalysisError,
                 std::optional<QString>(QStringLiteral("Unable to read this media file.")));
        QVERIFY(!rig.cubit.state().mediaFile);
        QCOMPARE(diagnostics.count(), 1);
        QCOMPARE(diagnostics.at(0).at(0).toString(),
                 QStringLiteral("FFprobe analysis failed for /in/bad.mp4: FFprobeException: Invalid data found"));

        const MediaFile good = media(QStringLiteral("good.mp4"));
        // Nothing has to be reset between the two selections: choosing a file again is enough to
        // recover from the failed one.
        QFuture<void> second = rig.cubit.selectFile(good.path, good.sizeBytes);
        // The message goes as soon as another file is selected, before its probe answers.
        QVERIFY(!rig.cubit.state().mediaAnalysisError);
        QVERIFY(rig.probe.succeed(good.path, good));
        QTRY_VERIFY(second.isFinished());
        QCOMPARE(rig.cubit.state().mediaFile, std::optional<MediaFile>(good));
        QVERIFY(!rig.cubit.state().mediaAnalysisError);
    }

    void unexpectedProbeErrorLeavesAnalysisPending()
    {
        Rig rig;
        QSignalSpy errors(&rig.cubit, &WizardCubit::errorOccurred);
        const QString path = in(QStringLiteral("x.mp4"));
        QFuture<void> selected = rig.cubit.selectFile(path, 10);
        // A copy, not a reference: it has to keep the state as it was before the error so that the
        // comparison further down means something.
        const WizardState afterSelect = rig.cubit.state();
        // A runtime_error stands for a failure the controller doesn't know as an unreadable file.
        // It goes out through errorOccurred and the future, and the state gets no analysis error.
        QVERIFY(rig.probe.fail(path, std::make_exception_ptr(std::runtime_error("pipe closed"))));
        QTRY_VERIFY(selected.isFinished());
        // waitForFinished() rethrows the exception stored in the future, so the caller of
        // selectFile can still learn of it.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, selected.waitForFinished());
        QVERIFY(rig.cubit.state() == afterSelect);
        QCOMPARE(errors.count(), 1);
    }

    void selectionKeepsSettingsAndJobs()
    {
        Rig rig;
        rig.prepare(media(QStringLiteral("a.mp4")));
        rig.cubit.setSplitParts(3);
        QVERIFY(rig.startSingle());
        // Copied before the next selection, because a reference would follow the change and the
        // comparisons would hold by themselves.
        const WizardState before = rig.cubit.state();
        // The job's stream has not finished and the new file's probe is never answered, so this
        // looks at the state in the middle of both. The media and the further paths are replaced
        // at once; the folder, the split and the job stay.
        rig.cubit.selectFile(in(QStringLiteral("b.mp4")), 5, {in(QStringLiteral("c.mp4"))});
        const WizardState &s = rig.cubit.state();
        QCOMPARE(s.outputFolder, before.outputFolder);
        QVERIFY(s.splitConfig == SplitConfig::byParts(3));
        QCOMPARE(s.currentJob, before.currentJob);
        QCOMPARE(s.additionalFilePaths, QList<QString>{in(QStringLiteral("c.mp4"))});
        QVERIFY(!s.mediaFile);
    }

    // A start needs a probed file and an output folder. Each row leaves out one of the two, so
    // neither check can hide behind the other.
    void refusedWithoutMediaOrFolder_data()
    {
        QTest::addColumn<bool>("probed");
        QTest::addColumn<bool>("folder");
        QTest::newRow("no output folder") << true << false;
        QTest::newRow("probe still running") << false << true;
    }
    void refusedWithoutMediaOrFolder()
    {
        QFETCH(bool, probed);
        QFETCH(bool, folder);
        Rig rig;
        const MediaFile a = media(QStringLiteral("a.mp4"));
        rig.cubit.selectFile(a.path, a.sizeBytes);
        if (probed) {
            QVERIFY(rig.probe.succeed(a.path, a));
            QTRY_VERIFY(rig.cubit.state().mediaFile);
        }
        if (folder) rig.cubit.setOutputFolder(kOut);
        // Created after the setup, so that it counts publications of the refused start alone.
        QSignalSpy spy(&rig.cubit, &WizardCubit::stateChanged);
        QFuture<bool> started = rig.cubit.startProcessing();
        QTRY_VERIFY(started.isFinished());
        QCOMPARE(started.result(), false);
        // The refusal comes before the storage is asked for free space and leaves the state
        // untouched.
        QCOMPARE(spy.count(), 0);
        QVERIFY(rig.storage.spaceQueries.isEmpty());
        QVERIFY(rig.jobRunner.jobs.isEmpty());
    }

    // Three files of 1,000,000,000 bytes need a tenth more than their sum: 3,300,000,000 bytes.
    // The message divides by 1024 three times, which gives 3.07 GB needed and 2.79 GB for the
    // 3,000,000,000 bytes free. One byte short is rounded to 3.07 GB as well, so both figures in
    // that message are equal. Exactly enough is accepted.
    void diskSpace_data()
    {
        QTest::addColumn<qint64>("free");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("warning");
        QTest::newRow("too little") << qint64(3'000'000'000) << false
                                    << QStringLiteral("This job may need about 3.07 GB, but only 2.79 GB is "
                                                      "available in the selected folder.");
        QTest::newRow("one byte short") << qint64(3'299'999'999) << false
                                        << QStringLiteral("This job may need about 3.07 GB, but only 3.07 GB is "
                                                          "available in the selected folder.");
        QTest::newRow("exactly enough") << qint64(3'300'000'000) << true << QString();
    }
    void diskSpace()
    {
        QFETCH(qint64, free);
        QFETCH(bool, started);
        QFETCH(QString, warning);
        Rig rig;
        const qint64 gb = 1'000'000'000;
        const MediaFile a = media(QStringLiteral("a.mp4"), gb);
        const MediaFile b = media(QStringLiteral("b.mp4"), gb);
        const MediaFile c = media(QStringLiteral("c.mp4"), gb);
        rig.prepare(a, {b.path, c.path});
        rig.storage.freeBytes = free;
        QCOMPARE(rig.startBatch({b, c}), started);
        // The space is asked once for the whole batch, on the chosen output folder, whether or not
        // the start goes ahead.
        QCOMPARE(rig.storage.spaceQueries, QStringList{kOut});
        const WizardState &s = rig.cubit.state();
        if (started) {
            QVERIFY(!s.diskSpaceWarning);
            QCOMPARE(s.batchJobs.size(), 3);
            // The three jobs are handed over as one batch, not as three separate runs.
            QCOMPARE(rig.batchRunner.batches.size(), 1);
        } else {
            QCOMPARE(s.diskSpaceWarning, std::optional<QString>(warning));
            QVERIFY(s.batchJobs.isEmpty());
            QVERIFY(rig.batchRunner.batches.isEmpty());
            // No folder was named.
            QVERIFY(rig.storage.existsQueries.isEmpty());
        }
    }

    void laterStartClearsTheWarning()
    {
        Rig rig;
        rig.prepare(media(QStringLiteral("a.mp4"), 1000));
        // The file has 1000 bytes and the job needs 1100, so 1099 is one byte short and the 1100
        // set further down is just enough.
        rig.storage.freeBytes = 1099;
        QVERIFY(!rig.startSingle());
        QVERIFY(rig.cubit.state().diskSpaceWarning);
        QVERIFY(!rig.cubit.state().currentJob);
        rig.storage.freeBytes = 1100;
        // The refused start leaves the selection and the folder in place, so the same start can be
        // tried again without preparing anything. Its success also takes the old warning away.
        QVERIFY(rig.startSingle());
        QVERIFY(!rig.cubit.state().diskSpaceWarning);
        QVERIFY(rig.cubit.state().currentJob);
    }

    void freeSpaceFailureIsReportedNotFatal()
    {
        Rig rig;
        rig.prepare(media(QStringLiteral("a.mp4")));
        rig.storage.spaceError =
            std::make_exception_ptr(StorageException(QStringLiteral("Could not determine drive letter for /out")));
        QSignalSpy states(&rig.cubit, &WizardCubit::stateChanged);
        QSignalSpy errors(&rig.cubit, &WizardCubit::errorOccurred);
        QFuture<bool> started = rig.cubit.startProcessing();
        QTRY_VERIFY(started.isFinished());
        // The caller gets the storage exception through the future, and errorOccurred carries the
        // same message for those who only listen.
        QVERIFY_THROWS_EXCEPTION(StorageException, started.waitForFinished());
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toString(),
                 QStringLiteral("Could not determine drive letter for /out"));
        QCOMPARE(states.count(), 0);
        QVERIFY(rig.jobRunner.jobs.isEmpty());

        // A future nobody looks at must not bring anything down either.
        rig.cubit.startProcessing();
        // The returned future was dropped at once, yet the error is still reported, which raises
        // the count from 1 to 2.
        QTRY_COMPARE(errors.count(), 2);
    }

    void singleJob()
    {
        Rig rig;
        const MediaFile a = media(QStringLiteral("movie.mp4"));
        rig.prepare(a);
        // The four settings are made different from their defaults, so that the job can be seen to
        // carry the chosen records.
        rig.cubit.setSplitParts(4);
        WatermarkConfig watermark = WatermarkConfig{}.copyWith({.enabled = true, .text = QStringLiteral("hi")});
        rig.cubit.setWatermarkConfig(watermark);
        FrameConfig frame = FrameConfig{}.copyWith({.mode = FrameSizeMode::instagramReel});
        rig.cubit.setFrameConfig(frame);
        PartLabelConfig label = PartLabelConfig{}.copyWith({.enabled = true});
        rig.cubit.setPartLabelConfig(label);
        QVERIFY(rig.startSingle());

        QCOMPARE(rig.jobRunner.jobs.size(), 1);
        const ProcessingJob job = rig.jobRunner.jobs.first();
        // The id is the clock in microseconds: milliseconds since the epoch times 1000. A single
        // job has no suffix, unlike the jobs of a batch.
        QCOMPARE(job.id, QString::number(kNow.toMSecsSinceEpoch() * 1000));
        QCOMPARE(job.mediaFile, a);
        // The folder is made of the file name without its extension, an underscore and the date of
        // the rig's clock, inside the chosen output folder.
        QCOMPARE(job.outputFolder, joined(kOut, QStringLiteral("movie_") + kDate));
        QVERIFY(job.splitConfig == SplitConfig::byParts(4));
        QVERIFY(job.watermarkConfig == watermark);
        QVERIFY(job.frameConfig == frame);
        QVERIFY(job.partLabelConfig == label);
        // The runner gets a job that has done nothing yet: queued, without progress and without
        // finished or failed files. The state shows the same value until the stream says
        // otherwise.
        QCOMPARE(job.status, JobStatus::queued);
        QVERIFY(job.progress == JobProgress{});
        QVERIFY(job.completedFiles.isEmpty() && job.failedFiles.isEmpty());
        QCOMPARE(rig.cubit.state().currentJob, std::optional<ProcessingJob>(job));
        QVERIFY(rig.batchRunner.batches.isEmpty());

        // The runner only hands out the stream; being started shows that the controller has begun
        // it.
        ManualJobStream *stream = rig.jobRunner.streams.first();
        QVERIFY(stream && stream->isStarted());
        const ProcessingJob running = withStatus(job, JobStatus::running);
        stream->push(running);
        // A pushed value replaces the job in the state before push() returns, so no waiting is
        // needed here.
        QCOMPARE(rig.cubit.state().currentJob, std::optional<ProcessingJob>(running));

        // An error ends the job `failed` with its reason: that is all the screens need.
        const ProcessingJob failed =
            running.copyWith({.status = JobStatus::failed, .failureReason = QStringLiteral("encoder could not start")});
        stream->push(failed);
        stream->finish();
        QCOMPARE(rig.cubit.state().currentJob, std::optional<ProcessingJob>(failed));
        // The end of the stream, not the failed status alone, is awaited before the controller
        // counts as idle.
        QVERIFY(!rig.cubit.isProcessing());
    }

    // The rig's clock stands still, so both starts see the same microsecond and the id can't rest
    // on the time alone.
    void jobIdsStayUniqueWithinOneTick()
    {
        Rig rig;
        rig.prepare(media(QStringLiteral("a.mp4")));
        QVERIFY(rig.startSingle());
        // Ends the first run, since a start is refused while a job is still being processed.
        rig.jobRunner.streams.first()->finish();
        QVERIFY(rig.startSingle());
        QCOMPARE(rig.jobRunner.jobs.size(), 2);
        QVERIFY(rig.jobRunner.jobs.at(0).id != rig.jobRunner.jobs.at(1).id);
    }

    void jobFolderNames_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        // The name a job gets when nothing is in its way; the rows below add what is already
        // taken.
        const QString base = joined(kOut, QStringLiteral("movie_") + kDate);
        QTest::newRow("free") << kOut << QStringList{} << base;
        // With the plain name and "(2)" taken, the search goes on to "(3)".
        QTest::newRow("folder and file taken")
            << kOut << QStringList{base, base + QStringLiteral(" (2)")} << base + QStringLiteral(" (3)");
        // The lowest free number is used: "(2)" is free although "(3)" exists, so the search must
        // not continue from the highest one found.
        QTest::newRow("gap in the sequence")
            << kOut << QStringList{base, base + QStringLiteral(" (3)")} << base + QStringLiteral(" (2)");
        // A folder that already ends with a separator must not get a second one in the joined
        // path.
        QTest::newRow("folder ends with a separator") << kOut + QDir::separator() << QStringList{} << base;
    }
    void jobFolderNames()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        Rig rig;
        for (const QString &path : existing)
            rig.storage.existing.insert(path);
        rig.prepare(media(QStringLiteral("movie.mp4")), {}, folder);
        QVERIFY(rig.startSingle());
        QCOMPARE(rig.cubit.state().currentJob->outputFolder, expected);
    }

    void sameStemInOneBatch()
    {
        Rig rig;
        // The two names differ in their extension alone, so both files lead to the same job folder
        // name.
        const MediaFile mp4 = media(QStringLiteral("clip.mp4"));
        const MediaFile mov = media(QStringLiteral("clip.mov"));
        rig.prepare(mp4, {mov.path});
        rig.cubit.setSplitDuration(seconds(7));
        QVERIFY(rig.startBatch({mov}));

        const QString base = joined(kOut, QStringLiteral("clip_") + kDate);
        const QList<ProcessingJob> jobs = rig.cubit.state().batchJobs;
        QCOMPARE(jobs.size(), 2);
        QCOMPARE(jobs.at(0).outputFolder, base);
        QCOMPARE(jobs.at(1).outputFolder, base + QStringLiteral(" (2)"));
        QCOMPARE(jobs.at(0).mediaFile, mp4);
        QCOMPARE(jobs.at(1).mediaFile, mov);
        // The names given out in this start are not asked of the disk again.
        QCOMPARE(rig.storage.existsQueries, (QStringList{base, base + QStringLiteral(" (2)")}));
        // The jobs of a batch share the time part of the id and are told apart by their position,
        // counted from 0.
        QVERIFY(jobs.at(0).id.endsWith(QStringLiteral("-0")));
        QVERIFY(jobs.at(1).id.endsWith(QStringLiteral("-1")));
        QVERIFY(jobs.at(0).id.startsWith(QString::number(kNow.toMSecsSinceEpoch() * 1000)));
        QVERIFY(jobs.at(0).id != jobs.at(1).id);
        for (const ProcessingJob &j : jobs) {
            QCOMPARE(j.status, JobStatus::queued);
            QVERIFY(j.splitConfig == SplitConfig::byDuration(seconds(7)));
        }
        QCOMPARE(rig.batchRunner.batches, QList<QList<ProcessingJob>>{jobs});
        // A start fills either the batch or the single job. Here the current job stays empty and
        // the single-job runner is not used.
        QVERIFY(!rig.cubit.state().currentJob);
        QVERIFY(rig.jobRunner.jobs.isEmpty());
    }

    void batchProbesOneAtATimeAndSkipsUnreadable()
    {
        Rig rig;
        QSignalSpy diagnostics(&rig.cubit, &WizardCubit::diagnostic);
        const MediaFile a = media(QStringLiteral("a.mp4"));
        const MediaFile c = media(QStringLiteral("c.mp4"));
        const QString b = in(QStringLiteral("b.mp4"));
        rig.prepare(a, {b, c.path});
        QFuture<bool> started = rig.cubit.startProcessing();
        // The first file was probed when it was selected, so the list begins with it, followed by
        // the first of the further files.
        QTRY_COMPARE(rig.probe.requestedPaths(), (QStringList{a.path, b}));
        // Gives the event loop time to send a request for the third file too early, which would
        // otherwise be missed.
        QTest::qWait(20);
        QCOMPARE(rig.probe.requests.size(), 2); // c waits until b has answered
        QVERIFY(rig.probe.failUnreadable(b, QStringLiteral("moov atom not found")));
        QTRY_COMPARE(rig.probe.requestedPaths(), (QStringList{a.path, b, c.path}));
        QVERIFY(rig.probe.succeed(c.path, c));
        QTRY_VERIFY(started.isFinished());
        QVERIFY(started.result());

        // The unreadable file is probed for its entry in the list and for the start, but it is
        // reported once.
        QCOMPARE(diagnostics.count(), 1);
        QCOMPARE(diagnostics.at(0).at(0).toString(),
                 QStringLiteral("Skipping unreadable batch file /in/b.mp4: FFprobeException: moov atom not found"));
        const QList<ProcessingJob> jobs = rig.cubit.state().batchJobs;
        // The skipped file leaves no gap: two jobs remain, in the order in which their files were
        // chosen.
        QCOMPARE(jobs.size(), 2);
        QCOMPARE(jobs.at(0).mediaFile, a);
        QCOMPARE(jobs.at(1).mediaFile, c);
        // That message belongs to the selected file; a further file that can't be read must not
        // set it.
        QVERIFY(!rig.cubit.state().mediaAnalysisError);
    }

    void batchOfOneWhenEveryFurtherFileFails()
    {
        Rig rig;
        const MediaFile a = media(QStringLiteral("a.mp4"));
        const QString b = in(QStringLiteral("b.mp4"));
        rig.prepare(a, {b});
        QFuture<bool> started = rig.cubit.startProcessing();
        QTRY_VERIFY(rig.probe.requestedPaths().contains(b));
        QVERIFY(rig.probe.failUnreadable(b, QStringLiteral("no")));
        QTRY_VERIFY(started.isFinished());
        QVERIFY(started.result());
        // Further files were chosen, so the start stays a batch even though a single job is left.
        // The choice of runner doesn't follow the number of files that could be read.
        QCOMPARE(rig.batchRunner.batches.size(), 1);
        QCOMPARE(rig.batchRunner.batches.first().size(), 1);
        QVERIFY(rig.jobRunner.jobs.isEmpty());
    }

    void unexpectedBatchProbeErrorEndsTheStart()
    {
        Rig rig;
        const MediaFile a = media(QStringLiteral("a.mp4"));
        const QString b = in(QStringLiteral("b.mp4"));
        rig.prepare(a, {b});
        // Created after prepare(), so the one publication expected below is caused by the failed
        // probe and not by the setup.
        QSignalSpy states(&rig.cubit, &WizardCubit::stateChanged);
        QSignalSpy errors(&rig.cubit, &WizardCubit::errorOccurred);
        QFuture<bool> started = rig.cubit.startProcessing();
        QTRY_VERIFY(rig.probe.requestedPaths().contains(b));
        // Unlike an unreadable file, which is skipped, an unexpected error ends the whole start
        // and comes out of its future.
        QVERIFY(rig.probe.fail(b, std::make_exception_ptr(std::runtime_error("gone"))));
        QTRY_VERIFY(started.isFinished());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, started.waitForFinished());
        // The read when the files were picked gets the same answer: the file is flagged, nothing more.
        QCOMPARE(states.count(), 1);
        QCOMPARE(rig.cubit.state().batchFiles.first().problem, std::optional<QString>(QStringLiteral("not a readable media file")));
        QCOMPARE(errors.count(), 1);
        // The start ended while still probing, before the free space was asked for and before a
        // batch was handed over.
        QVERIFY(rig.storage.spaceQueries.isEmpty());
        QVERIFY(rig.batchRunner.batches.isEmpty());
    }

    void cancelBatchDuringSecondOfFour()
    {
        Rig rig;
        const QList<MediaFile> files = {media(QStringLiteral("a.mp4")), media(QStringLiteral("b.mp4")),
                                        media(QStringLiteral("c.mp4")), media(QStringLiteral("d.mp4"))};
        rig.prepare(files.at(0), {files.at(1).path, files.at(2).path, files.at(3).path});
        // mid(1) leaves out the first file, whose probe was already answered in prepare().
        QVERIFY(rig.startBatch(files.mid(1)));
        const QList<ProcessingJob> jobs = rig.cubit.state().batchJobs;
        QCOMPARE(jobs.size(), 4);
        ManualJobStream *stream = rig.batchRunner.streams.first();
        QVERIFY(stream && stream->isStarted());

        // Values of different jobs arrive on one stream, and each replaces the entry of its own
        // job in the list. The third and fourth jobs never send one and stay queued.
        stream->push(withStatus(jobs.at(0), JobStatus::running));
        stream->push(withStatus(jobs.at(0), JobStatus::completed));
        stream->push(withStatus(jobs.at(1), JobStatus::running));
        QCOMPARE(statuses(rig.cubit.state().batchJobs),
                 (QStringList{QStringLiteral("completed"), QStringLiteral("running"), QStringLiteral("queued"),
                              QStringLiteral("queued")}));

        QSignalSpy states(&rig.cubit, &WizardCubit::stateChanged);
        rig.cubit.cancelProcessing();
        QCOMPARE(states.count(), 0); // only the runners' values change the state

        stream->push(withStatus(jobs.at(1), JobStatus::cancelled));
        // The end of the stream after a cancel is what settles the jobs that never began: the
        // third and fourth are set to cancelled by the controller, as no value was pushed for
        // them.
        stream->finish();
        QCOMPARE(statuses(rig.cubit.state().batchJobs),
                 (QStringList{QStringLiteral("completed"), QStringLiteral("cancelled"), QStringLiteral("cancelled"),
                              QStringLiteral("cancelled")}));
        // The unstarted jobs keep everything but their status.
        QCOMPARE(rig.cubit.state().batchJobs.at(3), withStatus(jobs.at(3), JobStatus::cancelled));
    }

    void batchErrorsDoNotStopLaterValues()
    {
        Rig rig;
        const MediaFile a = media(QStringLiteral("a.mp4"));
        const MediaFile b = media(QStringLiteral("b.mp4"));
        rig.prepare(a, {b.path});
        QVERIFY(rig.startBatch({b}));
        const QList<ProcessingJob> jobs = rig.cubit.state().batchJobs;
        ManualJobStream *stream = rig.batchRunner.streams.first();

        stream->push(withStatus(jobs.at(0), JobStatus::running));
        // A failed job is an ordinary value on the stream and doesn't end it, so the second job
        // can still report its own end.
        stream->push(jobs.at(0).copyWith(
            {.status = JobStatus::failed, .failureReason = QStringLiteral("folder cannot be created")}));
        stream->push(withStatus(jobs.at(1), JobStatus::completed));
        stream->finish();
        QCOMPARE(statuses(rig.cubit.state().batchJobs),
                 (QStringList{QStringLiteral("failed"), QStringLiteral("completed")}));
        // The reason has to survive the values that follow, since the batch list is where it is
        // kept.
        QCOMPARE(rig.cubit.state().batchJobs.at(0).failureReason, QStringLiteral("folder cannot be created"));
    }

    void cancelDuringAPendingStartStartsNothing()
    {
        Rig rig;
        const MediaFile a = media(QStringLiteral("a.mp4"));
        const MediaFile b = media(QStringLiteral("b.mp4"));
        rig.prepare(a, {b.path});
        QFuture<bool> started = rig.cubit.startProcessing();
        // The start is held at the second file's probe, which this test never answers. That keeps
        // it pending for the checks below.
        QTRY_VERIFY(rig.probe.requestedPaths().contains(b.path));
        QVERIFY(rig.cubit.isStarting());

        // A second press while the first start is pending starts nothing.
        QFuture<bool> second = rig.cubit.startProcessing();
        // The refusal is there at once, without a turn of the event loop, and does not disturb the
        // start that is still pending.
        QVERIFY(second.isFinished() && !second.result());

        QSignalSpy errors(&rig.cubit, &WizardCubit::errorOccurred);
        rig.cubit.cancelProcessing();
        QTRY_VERIFY(started.isFinished());
        // A cancelled start ends with false, like a refused one, and not with an exception; the
        // error count below stays at 0.
        QVERIFY(!started.result());
        QCOMPARE(rig.probe.cancels, 1); // the probe that was running is ended
        QVERIFY(!rig.cubit.isStarting());
        // Leaves time for a batch that might still be started late.
        QTest::qWait(20);
        QVERIFY(rig.batchRunner.batches.isEmpty());
        QCOMPARE(errors.count(), 0);
    }

    void cancelWithNothingRunning()
    {
        Rig rig;
        // With nothing to cancel, the call is a plain no-op and publishes nothing.
        QSignalSpy states(&rig.cubit, &WizardCubit::stateChanged);
        rig.cubit.cancelProcessing();
        QCOMPARE(states.count(), 0);
    }

    void resetDuringRun()
    {
        Rig rig;
        rig.prepare(media(QStringLiteral("a.mp4")));
        rig.cubit.setSplitParts(3);
        QVERIFY(rig.startSingle());
        // A guarded pointer, because the controller deletes the stream after the reset and the
        // last line has to see that happen.
        QPointer<ManualJobStream> stream = rig.jobRunner.streams.first();
        // Copied, since the reset clears the job in the state while the test still needs it for
        // the late values.
        const ProcessingJob job = *rig.cubit.state().currentJob;
        stream->push(withStatus(job, JobStatus::running));

        // Taken before the reset, so that the expected state is built from the choices as they
        // were and not from what the reset left.
        const RememberedSettings choices = rig.cubit.state().remembered();
        rig.cubit.reset();
        // The choices stay for the next job; the file and the job go.
        QVERIFY(rig.cubit.state() == WizardState{}.withRemembered(choices));
        QCOMPARE(rig.cubit.state().splitConfig.partCount, std::optional<qint64>(3));
        // Nobody would see the run any more: it is stopped, not left to run on unseen.
        QCOMPARE(stream->stopRequests, 1);

        QSignalSpy states(&rig.cubit, &WizardCubit::stateChanged);
        // The stream object still exists at this point and can speak, but the controller no longer
        // listens.
        stream->push(withStatus(job, JobStatus::completed));
        stream->finish();
        QCOMPARE(states.count(), 0);
        QVERIFY(rig.cubit.state() == WizardState{}.withRemembered(choices));
        // The deletion happens in a later turn of the event loop, so it has to be awaited.
        QTRY_VERIFY(stream.isNull());
    }

    void newStartReplacesTheSubscription()
    {
        Rig rig;
        const MediaFile a = media(QStringLiteral("a.mp4"));
        const MediaFile b = media(QStringLiteral("b.mp4"));
        rig.prepare(a, {b.path});
        QVERIFY(rig.startBatch({b}));
        QPointer<ManualJobStream> first = rig.batchRunner.streams.first();
        const QList<ProcessingJob> firstJobs = rig.cubit.state().batchJobs;

        // While the batch runs, a second start is refused at once: no probe, no second stream.
        QVERIFY(rig.cubit.isProcessing());
        QFuture<bool> refused = rig.cubit.startProcessing();
        QVERIFY(refused.isFinished() && !refused.result());
        QCOMPARE(rig.batchRunner.streams.size(), 1);

        // Both jobs end and the stream finishes, which is what allows the next start; the refused
        // one above left nothing behind.
        first->push(withStatus(firstJobs.at(0), JobStatus::completed));
        first->push(withStatus(firstJobs.at(1), JobStatus::completed));
        first->finish();
        QVERIFY(!rig.cubit.isProcessing());
        // The second file is read by now, so this start goes through without a new probe answer.
        QVERIFY(rig.startBatch({b}));
        QCOMPARE(rig.batchRunner.streams.size(), 2);
        const QList<ProcessingJob> secondJobs = rig.cubit.state().batchJobs;
        QVERIFY(secondJobs.at(0).id != firstJobs.at(0).id);

        QSignalSpy states(&rig.cubit, &WizardCubit::stateChanged);
        // The finished stream of the first batch is let go once the second has taken its place.
        QTRY_VERIFY(first.isNull());

        ManualJobStream *second = rig.batchRunner.streams.at(1);
        second->push(withStatus(secondJobs.at(0), JobStatus::running));
        // One value gives one publication. A second subscription left over from the first batch
        // would have no part in it.
        QCOMPARE(states.count(), 1);
    }

    // Changing the method brings in that method's default, 10 parts or 20 seconds, and drops the
    // old value. Choosing the method already in use keeps the value: 45 seconds stay 45 and 7
    // parts stay 7.
    void setSplitMethod_data()
    {
        QTest::addColumn<SplitConfig>("current");
        QTest::addColumn<SplitMethod>("method");
        QTest::addColumn<SplitConfig>("expected");
        QTest::newRow("initial, by parts") << SplitConfig{} << SplitMethod::byParts << SplitConfig::byParts(10);
        QTest::newRow("45 s, by parts") << SplitConfig::byDuration(seconds(45)) << SplitMethod::byParts
                                        << SplitConfig::byParts(10);
        QTest::newRow("7 parts, by duration")
            << SplitConfig::byParts(7) << SplitMethod::byDuration << SplitConfig::byDuration(seconds(20));
        QTest::newRow("45 s kept") << SplitConfig::byDuration(seconds(45)) << SplitMethod::byDuration
                                   << SplitConfig::byDuration(seconds(45));
        QTest::newRow("7 parts kept") << SplitConfig::byParts(7) << SplitMethod::byParts << SplitConfig::byParts(7);
    }
    void setSplitMethod()
    {
        QFETCH(SplitConfig, current);
        QFETCH(SplitMethod, method);
        QFETCH(SplitConfig, expected);
        Rig rig;
        // The starting point is reached through the public setters. The "initial" row takes the
        // duration branch, so a default SplitConfig has to be split by duration and hold a length.
        if (current.method == SplitMethod::byParts)
            rig.cubit.setSplitParts(*current.partCount);
        else
            rig.cubit.setSplitDuration(*current.segmentDuration);
        rig.cubit.setSplitMethod(method);
        QVERIFY(rig.cubit.state().splitConfig == expected);
    }

    // With cuts at natural breaks on, the selected file's breaks are read once it is known, with
    // progress; a reading of other kinds replaces it, cancel turns the choice off, a new file
    // ends the old file's reading, and a reading that fails says why.
    void readsNaturalBreaksWhileCutsSeekThem()
    {
        Rig rig;
        FakeBreakFinder finder;
        rig.cubit.setBreakFinder(&finder);
        const BreakKinds pauses{.pauses = true, .scenes = false};
        const BreakKinds both{.pauses = true, .scenes = true};
        rig.cubit.setNaturalBreaks(pauses);
        QVERIFY(finder.requests.isEmpty()); // no file yet
        const MediaFile a = media(QStringLiteral("a.mp4"));
        rig.prepare(a);
        // Choosing the kinds of breaks alone asked for nothing. The request is made once the probe
        // has described the file.
        QCOMPARE(finder.requests.size(), 1);
        QCOMPARE(finder.requests.first().path, a.path);
        QVERIFY(rig.cubit.state().breakReading && rig.cubit.state().breakReading->isRunning());

        QVERIFY(finder.progress(40));
        QTRY_COMPARE(rig.cubit.state().breakReading->percent, 40);
        // Another window keeps the reading going.
        rig.cubit.setNaturalBreaks(pauses, seconds(2));
        QCOMPARE(finder.requests.size(), 1);
        NaturalBreaks found;
        // One pause from 4 s to 5 s; the scenes stay empty, as they were not asked for.
        found.pauses = {{seconds(4), seconds(5)}};
        QVERIFY(finder.succeed(found));
        QTRY_VERIFY(rig.cubit.state().breakReading->breaks == found);
        // The last progress reported was 40, so the 100 comes from the reading's success.
        QCOMPARE(rig.cubit.state().breakReading->percent, 100);

        rig.cubit.setNaturalBreaks(both);
        // Adding scenes changes what has to be looked for, so the finished reading of pauses alone
        // is not enough.
        QCOMPARE(finder.requests.size(), 2);
        QCOMPARE(finder.requests.last().kinds, both);
        QVERIFY(rig.cubit.state().breakReading->isRunning());
        rig.cubit.cancelBreakReading();
        QCOMPARE(finder.cancels, 1);
        // Cancelling clears the choice as well as the reading. With the choice still on, the state
        // would ask for breaks that nobody is reading.
        QVERIFY(!rig.cubit.state().splitConfig.snapTo.any());
        QVERIFY(!rig.cubit.state().breakReading);
        QTest::qWait(20); // the cancelled reading's end changes nothing
        QVERIFY(!rig.cubit.state().breakReading);

        rig.cubit.setNaturalBreaks(pauses);
        QVERIFY(finder.fail(QStringLiteral("This file has no sound.")));
        // A failed reading stays in the state with its reason until the choice is changed;
        // switching the breaks off below removes it.
        QTRY_COMPARE(rig.cubit.state().breakReading->problem, QStringLiteral("This file has no sound."));
        rig.cubit.setNaturalBreaks({});
        QVERIFY(!rig.cubit.state().breakReading);

        rig.cubit.setNaturalBreaks(pauses);
        QVERIFY(finder.requests.last().isOpen());
        const MediaFile b = media(QStringLiteral("b.mp4"));
        rig.prepare(b);
        // The request before the last belongs to the old file and has to be closed, while the last
        // one is for the new file. The choice of pauses itself carries over.
        QVERIFY(!finder.requests.at(finder.requests.size() - 2).isOpen());
        QCOMPARE(finder.requests.last().path, b.path);
        QVERIFY(rig.cubit.state().splitConfig.snapTo.pauses);
        QVERIFY(rig.cubit.state().breakReading->isRunning());
    }

    // The captions are read once their source and the file are known, again only when either
    // changes; what is wrong with them is said in the state, and the job gets them as set.
    void readsCaptionsWhenTheirSourceIsKnown()
    {
        Rig rig;
        FakeCaptionReader reader;
        rig.cubit.setCaptionReader(&reader);
        // Captions from a subtitle file; the media file is still missing, so nothing can be read
        // yet.
        const CaptionConfig file = CaptionConfig{}.copyWith({.source = CaptionSource::file, .filePath = QStringLiteral("/s/a.srt")});
        rig.cubit.setCaptionConfig(file);
        QVERIFY(reader.requests.isEmpty()); // no file yet
        const MediaFile a = media(QStringLiteral("a.mp4"));
        rig.prepare(a);
        QCOMPARE(reader.requests.size(), 1);
        QCOMPARE(reader.requests.first().config, file);
        QVERIFY(rig.cubit.state().captionLoad && rig.cubit.state().captionLoad->isRunning());
        // A reading under way is not a problem to show.
        QVERIFY(!rig.cubit.state().captionProblem());

        // Two cues, one of them after the end of the 10 s file.
        const Captions read{{{seconds(1), seconds(2), QStringLiteral("Hi")}, {seconds(11), seconds(12), QStringLiteral("Late")}},
                            {}};
        QVERIFY(reader.succeed(read));
        QTRY_VERIFY(rig.cubit.state().captionLoad->captions == read);
        // The file lasts 10 s, so the cue at 11 s is counted and the one at 1 s is not. The note
        // tells of it, but the captions in the state stay as they were read.
        QCOMPARE(rig.cubit.state().captionLoad->note,
                 QStringLiteral("1 caption(s) start after the end of this file and are left out."));

        // The look is drawn from the same cues: nothing is read again.
        rig.cubit.updateCaptions([](const CaptionConfig &c) { return c.copyWith({.style = CaptionStyle::classic, .bottomPercent = 0.7}); });
        // Style and position don't change which cues there are, so the count of requests stays at
        // 1 and the cues are kept.
        QCOMPARE(reader.requests.size(), 1);
        QVERIFY(rig.cubit.state().captionLoad->captions);

        // Another file is read afresh, and what is wrong with it is the state's.
        rig.cubit.updateCaptions([](const CaptionConfig &c) { return c.copyWith({.filePath = QStringLiteral("/s/b.srt")}); });
        // The path is part of where the cues come from, so changing it raises the count from 1 to
        // 2.
        QCOMPARE(reader.requests.size(), 2);
        QVERIFY(reader.fail(QStringLiteral("This subtitle file holds no captions.")));
        QTRY_COMPARE(rig.cubit.state().captionProblem(), std::optional<QString>(QStringLiteral("This subtitle file holds no captions.")));

        // A reading given up is cancelled, and its late answer changes nothing.
        rig.cubit.updateCaptions([](const CaptionConfig &c) { return c.copyWith({.source = CaptionSource::track}); });
        // The source moves from a file to a track, which is a new reading. It is left unanswered
        // so that switching the captions off has something to cancel.
        QCOMPARE(reader.requests.size(), 3);
        rig.cubit.updateCaptions([](const CaptionConfig &c) { return c.copyWith({.source = CaptionSource::off}); });
        QCOMPARE(reader.cancels, 1);
        QVERIFY(!rig.cubit.state().captionLoad);
        QVERIFY(!rig.cubit.state().captionProblem());

        // The job takes the captions as set; a file without a picture gets none.
        rig.cubit.setCaptionConfig(file);
        // Turning the captions on again opened a new request, as switching them off had dropped
        // what was read before.
        QVERIFY(reader.succeed(read));
        QVERIFY(rig.startSingle());
        QCOMPARE(rig.cubit.state().currentJob->captionConfig, file);
    }

    // Following fills the frame: each file of a batch is filled as its own shape needs.
    void followingFillsEveryFileOfABatch()
    {
        Rig rig;
        // The two shapes need different scales to fill the same frame, which is what makes a scale
        // copied from one file to the other visible.
        const MediaFile wide = MediaFileBuilder(in(QStringLiteral("wide.mp4"))).sized(1000).lasting(seconds(10)).video(1920, 1080);
        const MediaFile square = MediaFileBuilder(in(QStringLiteral("square.mp4"))).sized(1000).lasting(seconds(10)).video(1080, 1080);
        rig.cubit.setFrameConfig(FrameConfig{}.copyWith({.mode = FrameSizeMode::instagramReel}));
        rig.prepare(wide, {square.path});
        // Comes after prepare(), when the size of the selected file is known. Switching following
        // on sets the scale that fills the frame for that file.
        rig.cubit.setFollowFaces(true);
        const FrameConfig frame = rig.cubit.state().frameConfig;
        QVERIFY(std::abs(frame.scale - FollowFilterBuilder::fillScale(frame, 1920, 1080)) < 1e-9);
        QVERIFY(rig.startBatch({square}));
        QTRY_COMPARE(rig.cubit.state().batchJobs.size(), 2);
        const QList<ProcessingJob> jobs = rig.cubit.state().batchJobs;
        QVERIFY(std::abs(jobs.at(0).frameConfig.scale - FollowFilterBuilder::fillScale(frame, 1920, 1080)) < 1e-9);
        // The settings on screen hold the scale for 1920 by 1080. The second job has to get one
        // worked out from its own 1080 by 1080. The scales are floating-point results, hence the
        // small tolerance.
        QVERIFY(std::abs(jobs.at(1).frameConfig.scale - FollowFilterBuilder::fillScale(frame, 1080, 1080)) < 1e-9);
    }

    void aSoundAloneGetsNoCaptions()
    {
        Rig rig;
        rig.cubit.setCaptionConfig(CaptionConfig{}.copyWith({.source = CaptionSource::track}));
        // Built with sound and no video stream, which leaves no picture to draw captions on.
        rig.prepare(MediaFileBuilder(in(QStringLiteral("song.mp3"))).sized(1000).lasting(seconds(10)).audio(QStringLiteral("mp3")));
        QVERIFY(rig.startSingle());
        // The setting itself was switched on, so the captions are taken out when the job is made.
        QVERIFY(!rig.cubit.state().currentJob->captionConfig.enabled());
    }

    void afterClose()
    {
        Rig rig;
        const MediaFile a = media(QStringLiteral("a.mp4"));
        rig.prepare(a);
        QVERIFY(rig.startSingle());
        QPointer<ManualJobStream> stream = rig.jobRunner.streams.first();
        const MediaFile b = media(QStringLiteral("b.mp4"));
        // Left open on purpose: its answer has to arrive after the controller is closed.
        QFuture<void> pending = rig.cubit.selectFile(b.path, b.sizeBytes);

        rig.cubit.close();
        QVERIFY(rig.cubit.isClosed());
        // A copy of the state at closing, to be compared at the end with whatever the calls in
        // between have left.
        const WizardState closedState = rig.cubit.state();
        QSignalSpy states(&rig.cubit, &WizardCubit::stateChanged);
        QSignalSpy errors(&rig.cubit, &WizardCubit::errorOccurred);
        // The stream is only unhooked now and deleted later; what it still says goes nowhere.
        QVERIFY(stream);
        stream->push(withStatus(*closedState.currentJob, JobStatus::completed));

        // Each of these lines allows for one warning and also demands it, since Qt Test fails the
        // test when an expected message doesn't come. They have to stand before the call that
        // warns.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("after close")));
        rig.cubit.setOutputFolder(QStringLiteral("/elsewhere"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("after close")));
        rig.cubit.reset();
        // A probe that answers after close cannot publish; it is dropped with a warning.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("after close")));
        QVERIFY(rig.probe.succeed(b.path, b));
        // The future of the selection still finishes, so a caller waiting for it is not left
        // hanging by the close.
        QTRY_VERIFY(pending.isFinished());
        // Counted before the late selection, to show that it adds no request.
        const qsizetype probes = rig.probe.requests.size();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("after close")));
        QFuture<void> late = rig.cubit.selectFile(b.path, b.sizeBytes);
        QVERIFY(late.isFinished());
        QCOMPARE(rig.probe.requests.size(), probes); // nothing is probed after close

        QCOMPARE(states.count(), 0);
        QCOMPARE(errors.count(), 0);
        // The pushed job value, the two setters, the late probe and the late selection have all
        // left the state as it was at closing.
        QVERIFY(rig.cubit.state() == closedState);
    }
};

// Runs the slots under a QCoreApplication, which gives the event loop the waits need without a
// display. The moc include after it is needed because the class with Q_OBJECT is defined in a
// source file.
QTEST_GUILESS_MAIN(TestWizardCubit)
#include "tst_wizard_cubit.moc"
