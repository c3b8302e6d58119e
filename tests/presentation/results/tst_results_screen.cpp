/*
 * Drives the results page with real widgets and checks the texts, buttons and archives a user
 * would end up with, for single jobs, batches and no job at all. A typical test starts a job
 * through the harness, takes a copy of it, pushes a finished version into the stream of that run,
 * then builds a Shown and clicks or reads by object name. Clip paths are plain strings until a
 * test writes files for them, which the packing tests do in a temporary folder. Packing ends some
 * time after the click, so those tests wait for a label or for the button to come back before they
 * look at its result.
 */
#include "data/package/zip_planner.h"
#include "presentation/shared/widgets/elided_label.h"
#include "presentation/processing/job_status_label.h"
#include "presentation/results/results_screen.h"
#include "presentation/shared/widgets/page_frame.h"
#include "presentation/screen_harness.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

namespace {

// Gives an empty string for a missing label, a hidden one and one with no text, so the tests read
// empty as "not shown". A misspelt name gives empty too, so an emptiness check means little unless
// the same name is also seen with text.
QString label(QWidget *root, const char *name)
{
    auto *l = root->findChild<QLabel *>(QLatin1String(name));
    // isVisibleTo(root) asks whether the label would show if root did, so the answer does not hang
    // on the window being on screen.
    return l && l->isVisibleTo(root) ? l->text() : QString();
}

// Names come back in archive order, so comparing lists checks the order as well. An archive that
// cannot be opened gives a one-entry marker list, which fails the comparison with a readable
// value.
QStringList zipEntryNames(const QString &path)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive) return {QStringLiteral("<unreadable>")};
    QStringList names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        names << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
    // Closes the archive without writing anything back. The names belong to the archive, so they
    // have to be copied into QStrings before this.
    zip_discard(archive);
    return names;
}

// Makes the parent folders first, since opening a QFile does not. WriteOnly truncates, so writing
// to the same path again replaces the content. The path needs a slash: without one, lastIndexOf
// gives -1, left(-1) gives the whole string, and a folder with the file's own name is made.
QString writeFile(const QString &path, const QByteArray &content = QByteArrayLiteral("clip"))
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(content);
    return path;
}

// Numbers from 1, so failures(2) names Part-1.mp4 and Part-2.mp4, and 0 gives an empty list. The
// folder is fixed and need not match the job's, as the page is expected to show just the file
// name.
QList<ClipFailure> failures(int n)
{
    QList<ClipFailure> list;
    for (int i = 0; i < n; ++i)
        list.append({QStringLiteral("/out/job/Part-%1.mp4").arg(i + 1), QStringLiteral("bad")});
    return list;
}

// Builds paths only and puts nothing on disk: clips("/out/x", 2) is /out/x/Part-1.mp4 and
// /out/x/Part-2.mp4. A test that packs them has to pass each one to writeFile first.
QStringList clips(const QString &folder, int n)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << folder + QStringLiteral("/Part-%1.mp4").arg(i + 1);
    return list;
}

// Puts a results page on the harness's stack and shows it, with helpers that find buttons by their
// text. It keeps a reference to the harness, so it must be declared after it and go out of scope
// first.
struct Shown {
    ScreenHarness &h;
    ResultsScreen *screen;
    explicit Shown(ScreenHarness &harness)
        : h(harness), screen(harness.navigator.adopt(new ResultsScreen(harness.context())))
    {
        // The bare page underneath gives Start New Job more to clear than the results page alone;
        // the last test expects both gone.
        h.stack->push(new QWidget);
        h.stack->push(screen);
        // The fixed size decides how much width the labels get, and with it where a path is cut
        // and a sentence wraps.
        h.stack->resize(900, 700);
        h.stack->show();
        // A QVERIFY in here would by default only leave the constructor and the calling test would
        // run on, so a timeout is logged instead.
        if (!QTest::qWaitForWindowExposed(h.stack.get())) qWarning("The page stack was not exposed");
    }
    // Looks the button up by the text it has now. While a pack runs the button reads "Zipping…",
    // so "Create ZIP" can be pressed again only once that text is back.
    void press(const QString &text) const { QTest::mouseClick(ScreenHarness::button(screen, text), Qt::LeftButton); }
    bool enabled(const QString &text) const
    {
        // A button that is not found counts as not enabled. Waiting for "Create ZIP" to be enabled
        // therefore also covers the time when the button has its other text.
        QPushButton *b = ScreenHarness::button(screen, text);
        return b && b->isEnabled();
    }
};

} // namespace

// Qt Test runs each private slot as a test, and one with a matching _data slot once per row of
// that table. Each test builds its own harness, so jobs, choices and pages do not carry over; the
// clipboard is shared by the whole process.
class TestResultsScreen : public QObject {
    Q_OBJECT
private slots:
    // A failure never looks like a success: the icon and the title say how the run went, and
    // each failed clip is named with its reason.
    void singleSummary_data()
    {
        // The column names and types must match the QFETCH lines in singleSummary, which look them
        // up by name at run time.
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("failed");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("zipOffered");
        QTest::addColumn<QString>("title");
        QTest::newRow("all written") << 5 << 0 << QStringLiteral("5 files created, 0 failed") << true
                                     << QStringLiteral("Completed");
        // This row is pushed with the status completed, as some clips were written, so the title
        // has to take the failure list into account and not the status alone.
        QTest::newRow("five and one") << 5 << 1 << QStringLiteral("5 files created, 1 failed") << true
                                      << QStringLiteral("Finished with failures");
        QTest::newRow("all failed") << 0 << 5
                                    << QStringLiteral("0 files created, 5 failed; the job stopped: No clip was written.")
                                    << false << QStringLiteral("Failed");
    }
    void singleSummary()
    {
        QFETCH(int, written);
        QFETCH(int, failed);
        QFETCH(QString, summary);
        QFETCH(bool, zipOffered);
        QFETCH(QString, title);
        ScreenHarness h;
        h.startSingle(QStringLiteral("/m/talk.mp4"), QStringLiteral("/out"));
        // A copy of the job as it was started. The optional is dereferenced unchecked, so
        // startSingle has to come first.
        const ProcessingJob job = *h.cubit.state().currentJob;
        ProcessingJob done = ScreenHarness::with(job, written == 0 ? JobStatus::failed : JobStatus::completed, {},
                                                 clips(job.outputFolder, written), failures(failed));
        // copyWith changes only the field named here. The reason comes back in the summary after
        // "the job stopped: ".
        if (written == 0) done = done.copyWith({.failureReason = QStringLiteral("No clip was written.")});
        h.jobRunner.streams.last()->push(done);
        Shown page(h);
        QCOMPARE(label(page.screen, "summary"), summary);
        auto *frame = page.screen->findChild<PageFrame *>();
        QVERIFY(frame);
        QCOMPARE(frame->title(), title);
        // The icon's accessible name must say the same as the title, so the outcome does not rest
        // on the picture alone.
        QCOMPARE(page.screen->findChild<QLabel *>(QStringLiteral("outcomeIcon"))->accessibleName(), title);
        const QList<QLabel *> failedLines = page.screen->findChildren<QLabel *>(QStringLiteral("failedClip"));
        QCOMPARE(failedLines.size(), failed);
        // The pushed path is /out/job/Part-1.mp4; the line drops the folder and adds the reason.
        if (failed > 0) QCOMPARE(failedLines.first()->text(), QStringLiteral("Part-1.mp4 — failed: bad"));
        QCOMPARE(page.enabled(QStringLiteral("Create ZIP")), zipOffered);
        QVERIFY(page.enabled(QStringLiteral("Open Output Folder")));
        QVERIFY(page.enabled(QStringLiteral("Start New Job")));
        // A single job has no batch section at all, not just a hidden one: findChild would find a
        // hidden widget too.
        QVERIFY(!page.screen->findChild<QWidget *>(QStringLiteral("batchDetails")));

        page.press(QStringLiteral("Open Output Folder"));
        QCOMPARE(h.opener.opened, QStringList{job.outputFolder});
    }

    // The clip list shows each clip as the run wrote it, not as planned: a copy cut on key
    // frames gives other lengths than the 5 s asked for.
    void clipListShowsTheRealClips()
    {
        ScreenHarness h;
        h.startSingle(QStringLiteral("/m/talk.mp4"), QStringLiteral("/out"));
        const ProcessingJob job = *h.cubit.state().currentJob;
        const QStringList written = clips(job.outputFolder, 2);
        ProcessingJob done = ScreenHarness::with(job, JobStatus::completed, {}, written);
        // With no limits set, sizes count in steps of 1024: 1536 / 1024 is 1.50 KB, and 3 * 1024 *
        // 1024 bytes is 3.00 MB.
        done = done.copyWith({.writtenClips = QList<WrittenClip>{{written[0], std::chrono::seconds(4), 1536},
                                                                 {written[1], std::chrono::seconds(6), 3 * 1024 * 1024}}});
        h.jobRunner.streams.last()->push(done);
        Shown page(h);
        QStringList lines;
        // findChildren walks the children in order, so the comparison below checks the order and
        // number of the rows as well as their text.
        for (QLabel *l : page.screen->findChildren<QLabel *>(QStringLiteral("writtenClip")))
            lines << l->text();
        QCOMPARE(lines, (QStringList{QStringLiteral("Part-1.mp4 — 00:04 — 1.50 KB"),
                                     QStringLiteral("Part-2.mp4 — 00:06 — 3.00 MB")}));
    }

    // Held to a preset's limits, each clip is checked against them, its size in the limit's units.
    void clipListChecksTheLimits()
    {
        ScreenHarness h;
        h.cubit.setMaxClipLength(std::chrono::seconds(60));
        h.cubit.setMaxClipBytes(16'000'000);
        h.startSingle(QStringLiteral("/m/talk.mp4"), QStringLiteral("/out"));
        const ProcessingJob job = *h.cubit.state().currentJob;
        const QStringList written = clips(job.outputFolder, 2);
        ProcessingJob done = ScreenHarness::with(job, JobStatus::completed, {}, written);
        // Against a limit, sizes count in steps of 1000: 15,960,000 bytes is 15.96 MB of 16 MB. In
        // steps of 1024 the same clip would read about 15.22 MB and no longer match the limit's
        // units.
        done = done.copyWith({.writtenClips = QList<WrittenClip>{{written[0], std::chrono::seconds(58), 15'960'000},
                                                                 {written[1], std::chrono::seconds(12), 3'000'000}}});
        h.jobRunner.streams.last()->push(done);
        Shown page(h);
        QStringList lines;
        for (QLabel *l : page.screen->findChildren<QLabel *>(QStringLiteral("writtenClip")))
            lines << l->text();
        QCOMPARE(lines, (QStringList{QStringLiteral("Part-1.mp4 — 00:58 of 60 s ✔ — 15.96 MB of 16 MB ✔"),
                                     QStringLiteral("Part-2.mp4 — 00:12 of 60 s ✔ — 3.00 MB of 16 MB ✔")}));
    }

    // When no file manager takes the request, the user is told and gets the path to copy; a
    // later open that works takes the message away.
    void folderThatDoesNotOpenShowsItsPath_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::newRow("single job") << false;
        QTest::newRow("batch") << true;
    }
    void folderThatDoesNotOpenShowsItsPath()
    {
        QFETCH(bool, batch);
        ScreenHarness h;
        if (batch)
            h.startBatch({QStringLiteral("/m/a.mp4"), QStringLiteral("/m/b.mp4")}, QStringLiteral("/out"));
        else
            h.startSingle(QStringLiteral("/m/talk.mp4"), QStringLiteral("/out"));
        // A single job opens its own folder, a batch the folder chosen for the whole batch.
        const QString folder = batch ? QStringLiteral("/out") : h.cubit.state().currentJob->outputFolder;
        // No outcome has been pushed here, so the folder button has to work before the job reports
        // one.
        Shown page(h);
        QCOMPARE(label(page.screen, "folderNotOpened"), QString());

        // The opener still records the request and only reports that it failed, which is why the
        // folder is expected in its list below.
        h.opener.answer = false;
        page.press(QStringLiteral("Open Output Folder"));
        QCOMPARE(h.opener.opened, QStringList{folder});
        // New rows are shown from the event loop.
        QTRY_VERIFY(!label(page.screen, "folderNotOpened").isEmpty());
        auto *line = page.screen->findChild<QLabel *>(QStringLiteral("folderNotOpened"));
        QCOMPARE(line->text(), QStringLiteral("The folder could not be opened here. Copy its path above and open it in "
                                              "your file manager."));
        // The whole sentence is shown, not cut off mid-line.
        QTRY_VERIFY(line->height() >= line->heightForWidth(line->width()));
        // fullText is the path before any cutting, so this holds whatever width the label got.
        QCOMPARE(page.screen->findChild<ElidedLabel *>(QStringLiteral("outputFolderPath"))->fullText(),
                 QDir::toNativeSeparators(folder));
        QVERIFY(page.enabled(QStringLiteral("Open Output Folder")));

        h.opener.answer = true;
        page.press(QStringLiteral("Open Output Folder"));
        QTRY_COMPARE(label(page.screen, "folderNotOpened"), QString());
    }

    // The job folder's path is shown whole where it fits, cut in the middle where it does not
    // (the job folder's own name stays), and "Copy path" copies all of it.
    void savedInShowsTheWholePath_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("short") << QStringLiteral("/home/ana/Clips");
        QTest::newRow("long") << QStringLiteral("/home/ana/Videos/Projects/2026/Conference talks/Recordings from the main "
                                                "hall/Edited versions/For the website/Clips");
    }
    void savedInShowsTheWholePath()
    {
        QFETCH(QString, folder);
        ScreenHarness h;
        h.startSingle(QStringLiteral("/m/talk.mp4"), folder);
        const ProcessingJob job = *h.cubit.state().currentJob;
        h.jobRunner.streams.last()->push(
            ScreenHarness::with(job, JobStatus::completed, {}, clips(job.outputFolder, 2), {}));
        Shown page(h);
        const QString path = QDir::toNativeSeparators(job.outputFolder);
        auto *shown = page.screen->findChild<ElidedLabel *>(QStringLiteral("outputFolderPath"));
        QVERIFY(shown && shown->isVisibleTo(page.screen));
        // The tooltip carries the whole path in both rows, whether or not the label had to cut it.
        QCOMPARE(shown->toolTip(), path);
        QTRY_VERIFY(shown->width() > 0);
        // The branch comes from measuring the text and not from the row's name, because the font,
        // and so the width of the path, differs between machines.
        if (shown->fontMetrics().horizontalAdvance(path) <= shown->width()) {
            QCOMPARE(shown->text(), path);
        } else {
            QVERIFY(shown->text().contains(QChar(0x2026)));
            // The job folder's own name, at the end, stays readable.
            QVERIFY2(shown->text().endsWith(QDir::toNativeSeparators(QStringLiteral("/")) + QFileInfo(job.outputFolder).fileName()),
                     qPrintable(shown->text()));
        }
        QTest::mouseClick(page.screen->findChild<QPushButton *>(QStringLiteral("copyPath")), Qt::LeftButton);
        // The clipboard outlives the harness, but the two rows have different paths, so text left
        // by the first cannot pass for the second.
        QCOMPARE(QGuiApplication::clipboard()->text(), path);
    }

    // With no job started, the page must still build and offer a way on: the two buttons that need
    // a job's files or folder are off, and Start New Job stays on.
    void noJobYet()
    {
        ScreenHarness h;
        Shown page(h);
        QCOMPARE(label(page.screen, "summary"), QStringLiteral("No job has completed yet."));
        QVERIFY(!page.enabled(QStringLiteral("Create ZIP")));
        QVERIFY(!page.enabled(QStringLiteral("Open Output Folder")));
        QVERIFY(page.enabled(QStringLiteral("Start New Job")));
    }

    // Packs three real files twice. A single job has one ZIP name, so the second run replaces the
    // first file instead of adding another.
    void singleZipLandsInTheJobFolder()
    {
        // Declared before the harness and so destroyed after it; the folder is still there while
        // the harness is taken down.
        QTemporaryDir dir;
        ScreenHarness h;
        // The extra dot shows that only the last suffix is dropped: talk.final.mp4 becomes
        // talk.final_Clips.zip, not talk_Clips.zip.
        h.startSingle(QStringLiteral("/m/talk.final.mp4"), dir.path());
        const ProcessingJob job = *h.cubit.state().currentJob;
        QStringList written = clips(job.outputFolder, 3);
        for (const QString &c : written)
            writeFile(c);
        h.jobRunner.streams.last()->push(ScreenHarness::with(job, JobStatus::completed, {}, written));
        Shown page(h);
        QVERIFY(label(page.screen, "zipLine").isEmpty());

        page.press(QStringLiteral("Create ZIP"));
        // Read straight after the click, with no wait: the button has to change its text and go
        // off within the click itself, which keeps a second click from starting another pack.
        QPushButton *zipButton = ScreenHarness::button(page.screen, QStringLiteral("Zipping…"));
        QVERIFY(zipButton);
        QVERIFY(!zipButton->isEnabled());
        const QString zipPath = job.outputFolder + QStringLiteral("/talk.final_Clips.zip");
        QTRY_COMPARE(label(page.screen, "zipLine"), QStringLiteral("ZIP created: ") + zipPath);
        QVERIFY(page.enabled(QStringLiteral("Create ZIP")));
        QCOMPARE(zipEntryNames(zipPath), QStringList({QStringLiteral("Part-1.mp4"), QStringLiteral("Part-2.mp4"),
                                                      QStringLiteral("Part-3.mp4")}));

        // Again: the same file written anew, the same line.
        QFile::remove(written.last());
        writeFile(written.last(), QByteArrayLiteral("changed"));
        page.press(QStringLiteral("Create ZIP"));
        // Waits for the button and not the line, because the line already holds the expected text
        // from the first run and would match at once.
        QTRY_VERIFY(page.enabled(QStringLiteral("Create ZIP")));
        QCOMPARE(label(page.screen, "zipLine"), QStringLiteral("ZIP created: ") + zipPath);
        QCOMPARE(QDir(job.outputFolder).entryList({QStringLiteral("*.zip")}).size(), 1);
    }

    // Qt moves the focus on when the focused widget is disabled, and the ZIP button is disabled
    // while it packs. If the focus landed on Start New Job, the next Enter would throw the user
    // off the page.
    void zipFromTheKeyboardKeepsFocusAwayFromStartNewJob()
    {
        QTemporaryDir dir;
        ScreenHarness h;
        h.startSingle(QStringLiteral("/m/talk.mp4"), dir.path());
        const ProcessingJob job = *h.cubit.state().currentJob;
        const QStringList written = clips(job.outputFolder, 2);
        for (const QString &c : written)
            writeFile(c);
        h.jobRunner.streams.last()->push(ScreenHarness::with(job, JobStatus::completed, {}, written));
        Shown page(h);
        // A widget has the focus only in an active window, so the hasFocus checks below would fail
        // without this.
        h.stack->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(h.stack.get()));

        // The pointers are kept because the button's text changes during the pack, and a lookup by
        // "Create ZIP" would miss it then.
        QPushButton *zip = ScreenHarness::button(page.screen, QStringLiteral("Create ZIP"));
        QPushButton *startNew = ScreenHarness::button(page.screen, QStringLiteral("Start New Job"));
        zip->setFocus();
        QTRY_VERIFY(zip->hasFocus());
        QTest::keyClick(zip, Qt::Key_Return);
        QVERIFY(!zip->isEnabled());
        QVERIFY(!startNew->hasFocus());
        QTRY_VERIFY(zip->isEnabled());
        // Checked without a wait: the focus must be back by the time the button is enabled.
        QVERIFY(zip->hasFocus());
        // Enter now packs again rather than leaving the results.
        QTest::keyClick(zip, Qt::Key_Return);
        QCOMPARE(h.stack->top(), page.screen);
        // Lets the second pack end before the temporary folder is removed.
        QTRY_VERIFY(zip->isEnabled());
    }

    // The line about the earlier ZIP and the error have separate labels, so a failed run can
    // report its reason and leave the earlier line as it was.
    void failedZipKeepsTheEarlierLine()
    {
        QTemporaryDir dir;
        ScreenHarness h;
        h.startSingle(QStringLiteral("/m/talk.mp4"), dir.path());
        const ProcessingJob job = *h.cubit.state().currentJob;
        const QStringList written = clips(job.outputFolder, 2);
        for (const QString &c : written)
            writeFile(c);
        h.jobRunner.streams.last()->push(ScreenHarness::with(job, JobStatus::completed, {}, written));
        Shown page(h);
        page.press(QStringLiteral("Create ZIP"));
        QTRY_VERIFY(!label(page.screen, "zipLine").isEmpty());
        const QString line = label(page.screen, "zipLine");

        // The job still lists this clip, so taking it off the disk makes the next pack fail.
        QFile::remove(written.first());
        // Must be set before the click that causes the warning. It also makes the test fail if no
        // such warning comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Writing the ZIP file failed")));
        page.press(QStringLiteral("Create ZIP"));
        QTRY_VERIFY(page.enabled(QStringLiteral("Create ZIP")));
        QCOMPARE(label(page.screen, "zipLine"), line);
        // The button does not just come back: the reason is said.
        QVERIFY2(label(page.screen, "zipError").startsWith(QStringLiteral("The ZIP file was not created: ")),
                 qPrintable(label(page.screen, "zipError")));

        // A ZIP that works again takes the reason away.
        writeFile(written.first());
        page.press(QStringLiteral("Create ZIP"));
        QTRY_VERIFY(label(page.screen, "zipError").isEmpty());
    }

    // Three sources with 4, 0 and 6 clips, the middle one failed, give a total of 10 files, 2
    // failed clips and 1 failed source. The rows, title, opened folder and both archives are
    // checked against those numbers.
    void batchSummaryRowsAndZip()
    {
        QTemporaryDir dir;
        ScreenHarness h;
        h.startBatch({QStringLiteral("/m/a.mp4"), QStringLiteral("/m/b.mp4"), QStringLiteral("/m/a.mov")}, dir.path());
        const QList<ProcessingJob> jobs = h.cubit.state().batchJobs;
        QCOMPARE(jobs.size(), 3);
        const int counts[] = {4, 0, 6};
        // The whole batch reports through one stream, with one push for each job.
        ManualJobStream *stream = h.batchRunner.streams.last();
        for (int i = 0; i < 3; ++i) {
            QStringList written = clips(jobs[i].outputFolder, counts[i]);
            for (const QString &c : written)
                writeFile(c);
            stream->push(ScreenHarness::with(jobs[i], i == 1 ? JobStatus::failed : JobStatus::completed, {},
                                                    written, i == 1 ? failures(2) : QList<ClipFailure>{}));
        }
        // Ends the batch, so it has to follow the last push.
        stream->finish();
        Shown page(h);
        // The batch ZIP has the day in its name, so the clocks are fixed before Create ZIP is
        // pressed. The job folders were named when the batch started, so this does not change the
        // entry names.
        h.cubit.setClock([] { return QDateTime(QDate(2025, 3, 1), QTime(9, 0)); });
        page.screen->setClock([] { return QDateTime(QDate(2025, 3, 1), QTime(9, 0)); });

        // The failed job counts as well, so the headline agrees with the row marked Failed.
        QCOMPARE(label(page.screen, "summary"),
                 QStringLiteral("10 files created across 3 source files, 2 clips failed, 1 source file failed"));
        QWidget *details = page.screen->findChild<QWidget *>(QStringLiteral("batchDetails"));
        QVERIFY(details && details->isVisibleTo(page.screen));
        QStringList names, statuses, counted;
        for (ElidedLabel *l : details->findChildren<ElidedLabel *>()) {
            // The details also hold the output folder's path in a label of the same type, which is
            // not a source name.
            if (l->objectName() != QStringLiteral("outputFolderPath")) names << l->fullText();
        }
        for (JobStatusLabel *l : details->findChildren<JobStatusLabel *>())
            statuses << l->text();
        for (QLabel *l : details->findChildren<QLabel *>()) {
            // Finds the counts by how their text ends, so the test data needs counts that read
            // "clips"; a row worded otherwise would be left out.
            if (l->text().endsWith(QStringLiteral(" clips"))) counted << l->text();
        }
        QCOMPARE(names, QStringList({QStringLiteral("a.mp4"), QStringLiteral("b.mp4"), QStringLiteral("a.mov")}));
        QCOMPARE(statuses,
                 QStringList({QStringLiteral("Completed"), QStringLiteral("Failed"), QStringLiteral("Completed")}));
        QCOMPARE(counted,
                 QStringList({QStringLiteral("4 clips"), QStringLiteral("0 clips"), QStringLiteral("6 clips")}));
        // Some clips written, one source failed: neither a success nor a failure.
        QCOMPARE(page.screen->findChild<PageFrame *>()->title(), QStringLiteral("Finished with failures"));
        QCOMPARE(details->findChildren<QLabel *>(QStringLiteral("failedClip")).size(), 2);

        page.press(QStringLiteral("Open Output Folder"));
        // The batch folder itself is opened, not the folder of one of its jobs.
        QCOMPARE(h.opener.opened, QStringList{dir.path()});

        page.press(QStringLiteral("Create ZIP"));
        const QString first = dir.path() + QStringLiteral("/Vorlane_Clips_2025-03-01.zip");
        QTRY_COMPARE(label(page.screen, "zipLine"), QStringLiteral("ZIP created: ") + first);
        const QStringList entries = zipEntryNames(first);
        // 4 + 0 + 6: the failed source adds no entry.
        QCOMPARE(entries.size(), 10);
        // Two sources share the stem "a": their folders, and so their entries, stay apart.
        QCOMPARE(entries.first(), QStringLiteral("a_2025-03-01/Part-1.mp4"));
        QVERIFY(entries.contains(QStringLiteral("a_2025-03-01 (2)/Part-6.mp4")));
        // A set drops duplicates, so 10 here means that no two entries share a name.
        QCOMPARE(QSet<QString>(entries.begin(), entries.end()).size(), 10);

        // A second batch ZIP of the day keeps the first.
        page.press(QStringLiteral("Create ZIP"));
        const QString second = dir.path() + QStringLiteral("/Vorlane_Clips_2025-03-01 (2).zip");
        QTRY_COMPARE(label(page.screen, "zipLine"), QStringLiteral("ZIP created: ") + second);
        QVERIFY(QFile::exists(first));
        // The same entries in the same order also show that the first ZIP was not packed into the
        // second.
        QCOMPARE(zipEntryNames(second), entries);
    }

    // Start New Job must clear the wizard and the page stack at once, yet let a pack already under
    // way finish its file.
    void startNewJobResetsAndLeavesOnlyHome()
    {
        QTemporaryDir dir;
        ScreenHarness h;
        h.startSingle(QStringLiteral("/m/talk.mp4"), dir.path());
        const ProcessingJob job = *h.cubit.state().currentJob;
        const QStringList written = clips(job.outputFolder, 2);
        // Two clips of 200,000 bytes in place of 4 give the pack more work, so it is likelier to
        // be still running when the page is left.
        for (const QString &c : written)
            writeFile(c, QByteArray(200000, 'x'));
        h.jobRunner.streams.last()->push(ScreenHarness::with(job, JobStatus::completed, {}, written));
        Shown page(h);
        // Leaving while the ZIP is being written lets it finish unseen.
        page.press(QStringLiteral("Create ZIP"));
        page.press(QStringLiteral("Start New Job"));
        // The next job starts with no file and the same choices, the output folder among them.
        QCOMPARE(h.cubit.state(), WizardState{}.withRemembered(h.cubit.state().remembered()));
        // The comparison above takes the remembered choices from the state itself, so it proves
        // only that everything else is back to its default. This line shows that a choice really
        // was kept.
        QCOMPARE(h.cubit.state().outputFolder, std::optional<QString>(dir.path()));
        QCOMPARE(h.stack->depth(), 1);
        // Compares the class name as text, so the page's header is not needed here; renaming the
        // class or moving it into a namespace breaks this line.
        QCOMPARE(QByteArray(h.stack->top()->metaObject()->className()), QByteArrayLiteral("HomeScreen"));
        // The path is worked out from the job copied earlier, since the wizard has been reset by
        // now.
        QTRY_VERIFY(QFile::exists(ZipPlanner::planSingle(job).zipPath));
        // The page may stay alive for a while after it leaves the stack's top, but in the end it
        // must no longer be among the stack's children.
        QTRY_COMPARE(h.stack->findChildren<ResultsScreen *>().size(), 0);
    }
};

// Supplies main() with the application object that widgets need. The moc include has to stay below
// the class, because a Q_OBJECT class defined in a .cpp file gets its generated code from there.
QTEST_MAIN(TestResultsScreen)
#include "tst_results_screen.moc"
