/*
 * Feeds made-up job states to the processing page and checks what a user would see and be able to
 * press. In the page tests a harness starts a single job or a batch, the page goes onto the
 * harness's stack, and the test then plays the runner by pushing states into the newest job
 * stream. After each push it reads labels, figures, bars and buttons back from the widget tree, or
 * checks the scripted dialog and the count of stop requests. A job has to be started before its
 * stream or its state can be used, which is why the start comes first wherever a job is needed.
 * Two tests near the end skip the harness and fill the batch view directly.
 */
#include "presentation/processing/batch_job_row.h"
#include "presentation/processing/batch_processing_view.h"
#include "presentation/processing/job_status_label.h"
#include "presentation/processing/processing_screen.h"
#include "presentation/processing/progress_stat.h"
#include "presentation/results/results_screen.h"
#include "presentation/screen_harness.h"
#include "presentation/shared/theme.h"
#include "presentation/shared/widgets/page_frame.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QTest>

using namespace std::chrono;

// Makes the enum storable in a QVariant, which the status column of the button table relies on.
// The macro has to stay at global scope, so it cannot move into the namespace below.
Q_DECLARE_METATYPE(JobStatus)

namespace {

// Returns the value of the first shown figure with this label. The fallback text differs from the
// dash that a figure shows when nothing is measured, so a hidden or absent figure cannot pass for
// an unmeasured one.
QString stat(QWidget *root, const QString &label)
{
    for (ProgressStat *s : root->findChildren<ProgressStat *>()) {
        // isVisibleTo asks whether the widget would show if root were shown, so the answer does
        // not depend on the window being on screen.
        if (s->label() == label && s->isVisibleTo(root)) return s->value();
    }
    return QStringLiteral("<missing>");
}

// Gives an empty string when the label is absent, hidden or blank. A check for emptiness therefore
// accepts all three, while a comparison with a text demands a visible label.
QString label(QWidget *root, const char *name)
{
    auto *l = root->findChild<QLabel *>(QLatin1String(name));
    return l && l->isVisibleTo(root) ? l->text() : QString();
}

// Collects the texts in the order findChildren yields them. The tests compare whole lists, so an
// extra button fails them, and so does a changed order, such as View Results before Back.
QStringList visibleButtons(QWidget *root)
{
    QStringList texts;
    for (QPushButton *b : root->findChildren<QPushButton *>()) {
        if (b->isVisibleTo(root)) texts << b->text();
    }
    return texts;
}

// Builds the figures a runner would report, with percent on a scale of 0 to 100. An empty eta,
// given as nullopt or {}, means that no estimate exists. The progress of a face search is not set
// here; tests that need it fill in facesPercent afterwards.
JobProgress progress(qint64 clip, qint64 total, double percent, double speed, seconds elapsed,
                     std::optional<microseconds> eta)
{
    JobProgress p;
    p.currentClip = clip;
    p.totalClips = total;
    p.percent = percent;
    p.speed = speed;
    p.elapsed = elapsed;
    p.eta = eta;
    return p;
}

// Lets pending layout requests run, so that geometries are those the user would see.
void settle()
{
    // One pass may not be enough: laying out a child can post a new request to its parent, so the
    // loop gives nested layouts a few rounds to come to rest.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// Where each bar sits in the window.
QList<QRect> barPlaces(QWidget *root)
{
    // Without this the rectangles could be those from before the last state change, and a
    // comparison would miss a move that is still pending.
    settle();
    QList<QRect> places;
    for (QProgressBar *bar : root->findChildren<QProgressBar *>()) {
        // The position is mapped to the window rather than taken from the parent, so a bar also
        // counts as moved when one of the widgets around it shifts. The size is kept too, so a bar
        // that only shrinks is noticed.
        if (bar->isVisibleTo(root)) places << QRect(bar->mapTo(root->window(), QPoint(0, 0)), bar->size());
    }
    return places;
}

// Shows the harness's stack in a main window, and hands it back when the test ends.
struct Windowed {
    QMainWindow window;
    // setCentralWidget makes the main window the owner of the stack, although the harness holds it
    // as well.
    explicit Windowed(PageStack *stack) { window.setCentralWidget(stack); }
    // Takes the stack out before the window is destroyed; otherwise the window would delete it and
    // the harness would be left with a dead pointer. For this to work, a Windowed must be declared
    // after its harness, so that it is destroyed first.
    ~Windowed() { window.takeCentralWidget(); }
};

// The output screen's stand-in under the processing page, so that "Back" has somewhere to go.
struct Stacked {
    // Only a reference, so the harness has to outlive this object. The tests declare it first.
    ScreenHarness &h;
    QWidget *below = new QWidget;
    ProcessingScreen *screen = nullptr;

    explicit Stacked(ScreenHarness &harness) : h(harness)
    {
        h.stack->push(below);
        screen = h.navigator.adopt(new ProcessingScreen(h.context()));
        h.stack->push(screen);
        // A fixed size keeps positions comparable between widgets and between states.
        h.stack->resize(900, 700);
        h.stack->show();
        // A timeout here only logs a warning and lets the test go on.
        if (!QTest::qWaitForWindowExposed(h.stack.get())) qWarning("The page stack was not exposed");
    }
};

} // namespace

// Qt Test runs each private slot as a test, except that initTestCase runs once before them and a
// slot ending in _data supplies the rows for the slot of the same name. Tests share no members:
// each builds its own harness or view, so they can be run singly or in a different order.
class TestProcessingScreen : public QObject {
    Q_OBJECT
private slots:
    // Applied once to the whole application, since a later test compares a label's colour with the
    // theme's.
    void initTestCase() { Theme::apply(*qApp, false); }

    // No job is started here, so the page is checked in the state it has before the first job
    // arrives: one frame, a Cancel button and no percentage.
    void spinnerAndCancelBeforeTheJob()
    {
        ScreenHarness h;
        Stacked page(h);
        QStringList titles;
        // Titles of all visible frames are gathered, so a second frame showing by mistake fails
        // the comparison as well.
        for (PageFrame *frame : page.screen->findChildren<PageFrame *>()) {
            if (frame->isVisibleTo(page.screen)) titles << frame->title();
        }
        QCOMPARE(titles, QStringList{QStringLiteral("Processing")});
        QCOMPARE(visibleButtons(page.screen), QStringList{QStringLiteral("Cancel")});
        QVERIFY(label(page.screen, "percent").isEmpty());
    }

    void runningJobShowsItsFigures()
    {
        ScreenHarness h;
        h.startSingle(QStringLiteral("/m/talk.mp4"), QStringLiteral("/out"));
        Stacked page(h);
        // A copy taken once, so that both pushes below start from the same job and differ only in
        // their progress.
        const ProcessingJob job = *h.cubit.state().currentJob;
        h.jobRunner.streams.last()->push(
            ScreenHarness::with(job, JobStatus::running, progress(0, 5, 0, 0, seconds(0), std::nullopt)));
        // Read directly after the push with no event processing in between, so the page has to
        // take in new states synchronously.
        QCOMPARE(label(page.screen, "percent"), QStringLiteral("0%"));
        QCOMPARE(stat(page.screen, QStringLiteral("ETA")), QStringLiteral("—"));
        // Nothing measured yet: no speed rather than a made-up 0.0x.
        QCOMPARE(stat(page.screen, QStringLiteral("Speed")), QStringLiteral("—"));
        // The status label stays hidden while a job runs; it is there to tell how a job ended or
        // why it is not running.
        QVERIFY(!page.screen->findChild<QLabel *>(QStringLiteral("jobStatus"))->isVisibleTo(page.screen));

        // The values are picked to exercise the formatting. 33.33 loses its fraction and 1.25 is
        // rounded up to 1.3x. 75 seconds are 1 minute and 15 seconds, shown without hours, while
        // 3725 seconds are 3600 + 2 * 60 + 5 and so read 01:02:05.
        h.jobRunner.streams.last()->push(ScreenHarness::with(
            job, JobStatus::running, progress(2, 5, 33.33, 1.25, seconds(75), microseconds(seconds(3725)))));
        QCOMPARE(label(page.screen, "percent"), QStringLiteral("33%"));
        QCOMPARE(stat(page.screen, QStringLiteral("Current Clip")), QStringLiteral("2 / 5"));
        QCOMPARE(stat(page.screen, QStringLiteral("Speed")), QStringLiteral("1.3x"));
        QCOMPARE(stat(page.screen, QStringLiteral("Elapsed")), QStringLiteral("01:15"));
        QCOMPARE(stat(page.screen, QStringLiteral("ETA")), QStringLiteral("01:02:05"));
        QCOMPARE(visibleButtons(page.screen), QStringList{QStringLiteral("Cancel")});
        // The file label is looked up by its text, which must carry the bare file name and not the
        // path the job was started with.
        bool fileShown = false;
        for (QLabel *l : page.screen->findChildren<QLabel *>())
            fileShown |= l->text() == QStringLiteral("File: talk.mp4");
        QVERIFY(fileShown);
    }

    // With no completed file in the job, a click on Cancel has to reach the stream as one stop
    // request without passing through the dialog.
    void cancelAsksTheController()
    {
        ScreenHarness h;
        h.startSingle(QStringLiteral("/m/talk.mp4"), QStringLiteral("/out"));
        Stacked page(h);
        h.jobRunner.streams.last()->push(ScreenHarness::with(*h.cubit.state().currentJob, JobStatus::running));
        QTest::mouseClick(ScreenHarness::button(page.screen, QStringLiteral("Cancel")), Qt::LeftButton);
        QCOMPARE(h.jobRunner.streams.last()->stopRequests, 1);
        QVERIFY(h.dialogs.confirmTexts.isEmpty()); // nothing finished yet: no question
    }

    // Once a clip is written, Cancel asks first, as closing the window does.
    void cancelAsksOnceAClipIsDone()
    {
        ScreenHarness h;
        h.startSingle(QStringLiteral("/m/talk.mp4"), QStringLiteral("/out"));
        Stacked page(h);
        // Kept in a variable because the cancelled state further down is derived from it and must
        // still list the finished clip.
        ProcessingJob job = ScreenHarness::with(*h.cubit.state().currentJob, JobStatus::running);
        job.completedFiles = {QStringLiteral("/out/Part-1.mp4")};
        h.jobRunner.streams.last()->push(job);
        // The scripted reply to the next question. Refusing comes first, to show that a "no"
        // leaves the run alone and the button usable for a second try.
        h.dialogs.confirmAnswer = false;
        QTest::mouseClick(ScreenHarness::button(page.screen, QStringLiteral("Cancel")), Qt::LeftButton);
        QCOMPARE(h.dialogs.confirmTexts.size(), 1);
        QVERIFY2(h.dialogs.confirmTexts.first().contains(QStringLiteral("1 clip is finished and will be kept")),
                 qPrintable(h.dialogs.confirmTexts.first()));
        QCOMPARE(h.jobRunner.streams.last()->stopRequests, 0);
        h.dialogs.confirmAnswer = true;
        QTest::mouseClick(ScreenHarness::button(page.screen, QStringLiteral("Cancel")), Qt::LeftButton);
        // The refused click added nothing, so this one request comes from the second click alone.
        QCOMPARE(h.jobRunner.streams.last()->stopRequests, 1);

        // Stopped with clips written: the results are offered beside Back.
        h.jobRunner.streams.last()->push(job.copyWith({.status = JobStatus::cancelled}));
        QCOMPARE(visibleButtons(page.screen), (QStringList{QStringLiteral("Back"), QStringLiteral("View Results")}));
    }

    // After a stop, Back sits at the left end as on every page, and View Results where the primary button sits.
    void afterAStopBackAndResultsSitWhereTheyDoOnOtherPages()
    {
        ScreenHarness h;
        h.startSingle(QStringLiteral("/m/talk.mp4"), QStringLiteral("/out"));
        Stacked page(h);
        ProcessingJob job = ScreenHarness::with(*h.cubit.state().currentJob, JobStatus::running);
        job.completedFiles = {QStringLiteral("/out/Part-1.mp4")};
        h.jobRunner.streams.last()->push(job);
        // The click only exercises the button. The cancelled state is pushed by hand on the next
        // line, so nothing here waits for a runner to react.
        QTest::mouseClick(ScreenHarness::button(page.screen, QStringLiteral("Cancel")), Qt::LeftButton);
        h.jobRunner.streams.last()->push(job.copyWith({.status = JobStatus::cancelled}));
        // Lets the layout place the buttons that have just appeared before their positions are
        // read.
        QCoreApplication::processEvents();

        // A plain frame with Back and a primary button serves as the yardstick. It gets the size
        // of the stack, so that edges measured in two different windows can be compared directly.
        PageFrame other(QStringLiteral("Split Configuration"), new QWidget);
        other.setBackVisible(true);
        other.setPrimaryAction(QStringLiteral("Continue"), [] {});
        other.resize(h.stack->size());
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));

        // Gives a button's rectangle in the coordinates of its own window, whichever of the two
        // windows that is.
        const auto place = [](QWidget *button) { return QRect(button->mapTo(button->window(), QPoint()), button->size()); };
        QPushButton *back = ScreenHarness::button(page.screen, QStringLiteral("Back"));
        QPushButton *results = ScreenHarness::button(page.screen, QStringLiteral("View Results"));
        QVERIFY(back && back->isVisible());
        QVERIFY(results && results->isVisible());
        // Back is compared by its left edge and View Results by its right edge, the sides they are
        // anchored to. The widths may differ, as "View Results" and "Continue" are not the same
        // length.
        QCOMPARE(place(back).left(), place(other.backButton()).left());
        QCOMPARE(place(results).right(), place(other.primaryButton()).right());
        QVERIFY(place(back).right() < place(results).left());

        // Escape goes back as on the other pages.
        page.screen->window()->activateWindow();
        // The reference frame was shown last and may have become the active window, so the page's
        // window must be active again before the key is sent.
        QVERIFY(QTest::qWaitForWindowActive(page.screen->window()));
        QTest::keyClick(page.screen->window(), Qt::Key_Escape);
        QCOMPARE(h.stack->top(), page.below);
    }

    // Stopping at clip 1 of 5 with no finished file leaves nothing to view, so Back stands alone,
    // in contrast to a stop after a written clip. The percentage reached stays on show.
    void cancelledJobOffersBack()
    {
        ScreenHarness h;
        h.startSingle(QStringLiteral("/m/talk.mp4"), QStringLiteral("/out"));
        Stacked page(h);
        const ProcessingJob job = *h.cubit.state().currentJob;
        h.jobRunner.streams.last()->push(
            ScreenHarness::with(job, JobStatus::running, progress(1, 5, 20, 2, seconds(4), microseconds(16'000'000))));
        h.jobRunner.streams.last()->push(ScreenHarness::with(
            job, JobStatus::cancelled, progress(1, 5, 20, 2, seconds(4), microseconds(16'000'000))));
        QCOMPARE(label(page.screen, "jobStatus"), QStringLiteral("Cancelled"));
        QCOMPARE(label(page.screen, "percent"), QStringLiteral("20%"));
        QCOMPARE(visibleButtons(page.screen), QStringList{QStringLiteral("Back")});
        QTest::mouseClick(ScreenHarness::button(page.screen, QStringLiteral("Back")), Qt::LeftButton);
        QCOMPARE(h.stack->top(), page.below);
    }

    // Lists the exact set of buttons for each status. An empty list, as for a paused job, means
    // that no button at all may be visible.
    void buttonsFollowTheStatus_data()
    {
        QTest::addColumn<JobStatus>("status");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("running") << JobStatus::running << QStringList{QStringLiteral("Cancel")};
        QTest::newRow("failed") << JobStatus::failed << QStringList{QStringLiteral("Back")};
        QTest::newRow("completed") << JobStatus::completed << QStringList{QStringLiteral("View Results")};
        // Published but not yet started: it can already be cancelled.
        QTest::newRow("queued") << JobStatus::queued << QStringList{QStringLiteral("Cancel")};
        QTest::newRow("paused") << JobStatus::paused << QStringList{};
    }
    // Only the status varies between the rows; the job is otherwise as the harness started it, so
    // the buttons are seen to follow the status itself.
    void buttonsFollowTheStatus()
    {
        QFETCH(JobStatus, status);
        QFETCH(QStringList, buttons);
        ScreenHarness h;
        h.startSingle(QStringLiteral("/m/talk.mp4"), QStringLiteral("/out"));
        Stacked page(h);
        h.jobRunner.streams.last()->push(ScreenHarness::with(*h.cubit.state().currentJob, status));
        QCOMPARE(visibleButtons(page.screen), buttons);
        // Running is left out because the status label is hidden then, and the helper would return
        // an empty string.
        if (status != JobStatus::running) QCOMPARE(label(page.screen, "jobStatus"), JobStatusLabel::textFor(status));
    }

    // Failed clips show as failures: a job with none written failed, one with some written
    // finished in the warning colour, each failed clip named with its reason and ffmpeg's words.
    void failedClipsAreShownAsFailures_data()
    {
        // The number of clips written out of five; the test turns the remaining ones into
        // failures.
        QTest::addColumn<int>("written");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("every clip failed") << 0 << QStringLiteral("Failed") << QStringLiteral("error")
                                           << QStringList{QStringLiteral("Back")};
        QTest::newRow("two of five failed") << 3 << QStringLiteral("Finished — 2 of 5 clips failed")
                                            << QStringLiteral("warning") << QStringList{QStringLiteral("View Results")};
    }
    // Splits five clips at the written count. With 3 written, clips 1 to 3 become results and 4
    // and 5 become failures, so two failures are expected and the first line names Part-4. With
    // none written, all five fail and the first line names Part-1.
    void failedClipsAreShownAsFailures()
    {
        QFETCH(int, written);
        QFETCH(QString, status);
        QFETCH(QString, role);
        QFETCH(QStringList, buttons);
        ScreenHarness h;
        h.startSingle(QStringLiteral("/m/talk.mp4"), QStringLiteral("/out"));
        Stacked page(h);
        QStringList clips;
        QList<ClipFailure> failures;
        for (int i = 1; i <= 5; ++i) {
            // The path uses backslashes, yet the line on the page is expected to show only the
            // last part, so the file name has to be cut at those separators too.
            const QString path = QStringLiteral("D:\\Out\\talk_2025-03-01\\Part-%1.mp4").arg(i);
            if (i <= written)
                clips << path;
            else
                failures.append({path, QStringLiteral("ffmpeg could not make this clip."),
                                 QStringLiteral("Error while opening encoder")});
        }
        ProcessingJob job = ScreenHarness::with(*h.cubit.state().currentJob,
                                                written == 0 ? JobStatus::failed : JobStatus::completed,
                                                progress(5, 5, 100, 1, seconds(9), microseconds(0)), clips, failures);
        // A reason for the job as a whole is set only when nothing was written; a job that
        // finished with some failures carries just the reasons of its clips.
        if (written == 0) job = job.copyWith({.failureReason = QStringLiteral("No clip was written.")});
        h.jobRunner.streams.last()->push(job);
        QCOMPARE(label(page.screen, "jobStatus"), status);
        // The severity is read from the label's role property, which tells a warning from an error
        // without comparing colours.
        QCOMPARE(page.screen->findChild<JobStatusLabel *>(QStringLiteral("jobStatus"))->property("role").toString(), role);
        const int failed = 5 - written;
        QCOMPARE(label(page.screen, "failedCount"), QStringLiteral("%1 clips failed").arg(failed));
        QStringList lines, details;
        // The failure lines share one object name, so the search returns one label for each failed
        // clip, and the count is checked along with the wording.
        for (QLabel *l : page.screen->findChildren<QLabel *>(QStringLiteral("failedClip")))
            lines << l->text();
        for (QLabel *l : page.screen->findChildren<QLabel *>(QStringLiteral("failureDetails")))
            details << l->text();
        QCOMPARE(lines.size(), failed);
        QCOMPARE(lines.first(), QStringLiteral("Part-%1.mp4: ffmpeg could not make this clip.").arg(written + 1));
        QCOMPARE(details.size(), failed);
        QCOMPARE(details.first(), QStringLiteral("ffmpeg said: Error while opening encoder"));
        QCOMPARE(visibleButtons(page.screen), buttons);
    }

    void viewResultsReplacesThePage()
    {
        ScreenHarness h;
        h.startSingle(QStringLiteral("/m/talk.mp4"), QStringLiteral("/out"));
        Stacked page(h);
        h.jobRunner.streams.last()->push(ScreenHarness::with(*h.cubit.state().currentJob, JobStatus::completed));
        QTest::mouseClick(ScreenHarness::button(page.screen, QStringLiteral("View Results")), Qt::LeftButton);
        QVERIFY(qobject_cast<ResultsScreen *>(h.stack->top()));
        QCOMPARE(h.stack->depth(), 2);
        QCOMPARE(h.stack->widget(0), page.below);
    }

    // The title counts jobs that have ended in whatever way, not just the successful ones. One
    // completed and one running job give 1 / 3; the failed and the cancelled job later bring it to
    // 3 / 3.
    void batchCountsEndedJobs()
    {
        ScreenHarness h;
        h.startBatch({QStringLiteral("/m/a.mp4"), QStringLiteral("/m/b.mp4"), QStringLiteral("/m/c.mp4")},
                     QStringLiteral("/out"));
        Stacked page(h);
        auto *batch = page.screen->findChild<BatchProcessingView *>();
        QVERIFY(batch->isVisibleTo(page.screen));
        QCOMPARE(batch->title(), QStringLiteral("Processing (0 / 3 files)"));
        const QList<ProcessingJob> jobs = h.cubit.state().batchJobs;
        // All jobs of the batch report through this one stream, and each pushed state is matched
        // to its own row.
        ManualJobStream *stream = h.batchRunner.streams.last();
        stream->push(ScreenHarness::with(jobs[0], JobStatus::completed, progress(5, 5, 100, 1, seconds(3), {})));
        stream->push(ScreenHarness::with(jobs[1], JobStatus::running, progress(2, 5, 40, 1, seconds(1), {})));
        QCOMPARE(batch->title(), QStringLiteral("Processing (1 / 3 files)"));
        QCOMPARE(visibleButtons(page.screen), QStringList{QStringLiteral("Cancel")});
        bool rowText = false;
        for (QLabel *l : batch->findChildren<QLabel *>())
            rowText |= l->text() == QStringLiteral("40% (2 / 5 clips)");
        QVERIFY(rowText);

        QTest::mouseClick(ScreenHarness::button(page.screen, QStringLiteral("Cancel")), Qt::LeftButton);
        QCOMPARE(stream->stopRequests, 1);
        stream->push(ScreenHarness::with(jobs[1], JobStatus::failed, progress(2, 5, 40, 1, seconds(1), {})));
        // The third job never gets a state of its own. Once the stream ends after the stop
        // request, it is expected to count as cancelled, and only then does View Results replace
        // Cancel.
        stream->finish();
        QCOMPARE(batch->title(), QStringLiteral("Processing (3 / 3 files)"));
        QCOMPARE(visibleButtons(page.screen), QStringList{QStringLiteral("View Results")});

        QStringList statuses;
        QColor failedColor;
        for (JobStatusLabel *l : batch->findChildren<JobStatusLabel *>()) {
            statuses << l->text();
            // Style rules reach a widget's palette when it is polished, so this has to come before
            // the colour is read.
            l->ensurePolished();
            if (l->status() == JobStatus::failed) failedColor = l->palette().color(QPalette::WindowText);
        }
        // The order matters here: the labels come in the order of the files, a, b and c.
        QCOMPARE(statuses,
                 QStringList({QStringLiteral("Completed"), QStringLiteral("Failed"), QStringLiteral("Cancelled")}));
        QCOMPARE(failedColor, Theme::colors(Theme::isDark()).error);

        QTest::mouseClick(ScreenHarness::button(page.screen, QStringLiteral("View Results")), Qt::LeftButton);
        QVERIFY(qobject_cast<ResultsScreen *>(h.stack->top()));
    }

    // Each job of a batch shows the figures of a single job, its own in its own row.
    void batchRowsShowTheFigures()
    {
        ScreenHarness h;
        h.startBatch({QStringLiteral("/m/a.mp4"), QStringLiteral("/m/b.mp4")}, QStringLiteral("/out"));
        Stacked page(h);
        const QList<ProcessingJob> jobs = h.cubit.state().batchJobs;
        ManualJobStream *stream = h.batchRunner.streams.last();
        stream->push(ScreenHarness::with(jobs[0], JobStatus::running, progress(0, 5, 0, 0, seconds(0), std::nullopt)));
        // The rows are fetched once and read again after the next push, so they have to be updated
        // in place; rebuilding them would leave these pointers dangling.
        const QList<BatchJobRow *> rows = page.screen->findChildren<BatchJobRow *>();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(stat(rows[0], QStringLiteral("ETA")), QStringLiteral("—"));
        // Zero elapsed time is a real measurement and reads 00:00, unlike the missing estimate,
        // which reads as a dash.
        QCOMPARE(stat(rows[0], QStringLiteral("Elapsed")), QStringLiteral("00:00"));

        stream->push(ScreenHarness::with(jobs[0], JobStatus::running,
                                         progress(2, 5, 40, 1.25, seconds(75), microseconds(seconds(3725)))));
        QCOMPARE(stat(rows[0], QStringLiteral("Current Clip")), QStringLiteral("2 / 5"));
        QCOMPARE(stat(rows[0], QStringLiteral("Speed")), QStringLiteral("1.3x"));
        QCOMPARE(stat(rows[0], QStringLiteral("Elapsed")), QStringLiteral("01:15"));
        QCOMPARE(stat(rows[0], QStringLiteral("ETA")), QStringLiteral("01:02:05"));
        // The queued one has nothing measured yet.
        QCOMPARE(stat(rows[1], QStringLiteral("ETA")), QStringLiteral("—"));
        QCOMPARE(stat(rows[1], QStringLiteral("Speed")), QStringLiteral("—"));
    }

    // The faces the frame follows are sought before any clip: a step of its own, with its own
    // figure and bar, and then the clips' progress as usual.
    void facesAreSoughtAsTheirOwnStep()
    {
        ScreenHarness h;
        h.startSingle(QStringLiteral("/m/talk.mp4"), QStringLiteral("/out"));
        Stacked page(h);
        const ProcessingJob job = *h.cubit.state().currentJob;
        JobProgress seeking = progress(0, 5, 0, 0, seconds(3), std::nullopt);
        // Setting this marks the job as still seeking faces. The later push leaves it unset, and
        // that is what returns the page to the progress of the clips.
        seeking.facesPercent = 40.0;
        h.jobRunner.streams.last()->push(ScreenHarness::with(job, JobStatus::running, seeking));
        QCOMPARE(label(page.screen, "percent"), QStringLiteral("Finding faces… 40%"));
        auto *bar = page.screen->findChild<QProgressBar *>();
        // Compared as a fraction of the maximum, so the test does not depend on the range the bar
        // uses; 40 percent must come out as 0.4.
        QCOMPARE(double(bar->value()) / bar->maximum(), 0.4);
        QCOMPARE(stat(page.screen, QStringLiteral("Current Clip")), QStringLiteral("0 / 5"));

        h.jobRunner.streams.last()->push(
            ScreenHarness::with(job, JobStatus::running, progress(1, 5, 10, 1.0, seconds(20), seconds(90))));
        QCOMPARE(label(page.screen, "percent"), QStringLiteral("10%"));
        // The same bar falls back from 0.4 to 0.1, since the clips are measured afresh and not
        // added to the search.
        QCOMPARE(double(bar->value()) / bar->maximum(), 0.1);
    }

    void batchRowShowsTheSearchForFaces()
    {
        ScreenHarness h;
        h.startBatch({QStringLiteral("/m/a.mp4"), QStringLiteral("/m/b.mp4")}, QStringLiteral("/out"));
        Stacked page(h);
        const QList<ProcessingJob> jobs = h.cubit.state().batchJobs;
        ManualJobStream *stream = h.batchRunner.streams.last();
        JobProgress seeking = progress(0, 5, 0, 0, seconds(3), std::nullopt);
        seeking.facesPercent = 65.0;
        stream->push(ScreenHarness::with(jobs[0], JobStatus::running, seeking));
        const QList<BatchJobRow *> rows = page.screen->findChildren<BatchJobRow *>();
        QCOMPARE(rows.size(), 2);
        // Tells whether a visible label inside the row has exactly this text. Searching within one
        // row keeps the text of another job from satisfying the check.
        const auto shows = [](QWidget *row, const QString &text) {
            for (QLabel *l : row->findChildren<QLabel *>()) {
                if (l->text() == text && l->isVisibleTo(row)) return true;
            }
            return false;
        };
        QVERIFY(shows(rows[0], QStringLiteral("Finding faces… 65%")));
        auto *bar = rows[0]->findChild<QProgressBar *>();
        QCOMPARE(double(bar->value()) / bar->maximum(), 0.65);

        stream->push(ScreenHarness::with(jobs[0], JobStatus::running, progress(2, 5, 40, 1.0, seconds(20), seconds(30))));
        QVERIFY(shows(rows[0], QStringLiteral("40% (2 / 5 clips)")));
        // The bar found during the search is read again here, so the row must reuse it for the
        // clips.
        QCOMPARE(double(bar->value()) / bar->maximum(), 0.4);
    }

    // The end of a job changes words, not places: no bar moves when a status or a failure count
    // appears, in a batch or for a single job.
    void barsStayPutWhenAJobEnds_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::addColumn<int>("failedClips");
        QTest::newRow("batch, completed") << true << 0;
        QTest::newRow("batch, finished with failed clips") << true << 2;
        QTest::newRow("single job, completed") << false << 0;
        QTest::newRow("single job, finished with failed clips") << false << 2;
    }

    void barsStayPutWhenAJobEnds()
    {
        QFETCH(bool, batch);
        QFETCH(int, failedClips);
        ScreenHarness h;
        if (batch)
            h.startBatch({QStringLiteral("/m/a.mp4"), QStringLiteral("/m/b.mp4")}, QStringLiteral("/out"));
        else
            h.startSingle(QStringLiteral("/m/talk.mp4"), QStringLiteral("/out"));
        Stacked page(h);
        // In a batch only the first job is moved along. The second row lies after it and would be
        // shifted if the first one grew.
        const ProcessingJob job = batch ? h.cubit.state().batchJobs.first() : *h.cubit.state().currentJob;
        ManualJobStream *stream = batch ? h.batchRunner.streams.last() : h.jobRunner.streams.last();
        stream->push(ScreenHarness::with(job, JobStatus::running, progress(4, 5, 80, 1, seconds(8), seconds(2))));
        const QList<QRect> running = barPlaces(page.screen);
        // Guards the comparison at the end: if no bar were found, two empty lists would be equal
        // and the test would prove nothing. The waiting job's bar counts too, hence 2 for the
        // batch.
        QCOMPARE(running.size(), batch ? 2 : 1);

        QStringList written;
        QList<ClipFailure> failed;
        for (int i = 1; i <= 5; ++i) {
            const QString path = QStringLiteral("/out/a/Part-%1.mp4").arg(i);
            // With two failures the limit is 3, so parts 1 to 3 are written and parts 4 and 5
            // fail; with none, all five are written.
            if (i <= 5 - failedClips)
                written << path;
            else
                failed.append({path, QStringLiteral("ffmpeg could not make this clip."), {}});
        }
        stream->push(ScreenHarness::with(job, JobStatus::completed, progress(5, 5, 100, 1, seconds(10), seconds(0)),
                                         written, failed));
        // Both the order and the exact rectangles must match those taken while the job was
        // running.
        QCOMPARE(barPlaces(page.screen), running);
    }

    // Counts read as English does: one file, two files; the row's clip count likewise.
    void countsUseSingularAndPlural_data()
    {
        QTest::addColumn<int>("jobCount");
        QTest::addColumn<int>("clipCount");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("row");
        QTest::newRow("one of each") << 1 << 1 << QStringLiteral("Processing (1 / 1 file)")
                                     << QStringLiteral("100% (1 / 1 clip)");
        QTest::newRow("several") << 2 << 3 << QStringLiteral("Processing (2 / 2 files)")
                                 << QStringLiteral("100% (3 / 3 clips)");
    }
    // The jobs are built by hand as already completed, so both numbers in each text are equal. The
    // noun follows the total: here 1 / 1 reads "file", while the batch test above expects 1 / 3 to
    // read "files".
    void countsUseSingularAndPlural()
    {
        QFETCH(int, jobCount);
        QFETCH(int, clipCount);
        QFETCH(QString, title);
        QFETCH(QString, row);
        QList<ProcessingJob> jobs;
        for (int i = 0; i < jobCount; ++i) {
            ProcessingJob job;
            // Gives each job an id of its own, so that two otherwise equal jobs stay distinct.
            job.id = QString::number(i);
            job.status = JobStatus::completed;
            job.progress.currentClip = clipCount;
            job.progress.totalClips = clipCount;
            job.progress.percent = 100.0;
            jobs << job;
        }
        BatchProcessingView view;
        view.setJobs(jobs);
        QCOMPARE(view.title(), title);
        QStringList texts;
        for (QLabel *l : view.findChildren<QLabel *>())
            texts << l->text();
        // On failure the message lists all the label texts found, which shows what the row said
        // instead.
        QVERIFY2(texts.contains(row), qPrintable(texts.join(QStringLiteral(" | "))));
    }

    // A batch without jobs has nothing left to wait for, so it counts as finished and offers the
    // results instead of Cancel. The view is never shown, which is why visibility is asked
    // relative to the view itself.
    void emptyBatchOffersResults()
    {
        BatchProcessingView view;
        view.setJobs({});
        QCOMPARE(view.title(), QStringLiteral("Processing (0 / 0 files)"));
        QVERIFY(view.viewResultsButton()->isVisibleTo(&view));
        QVERIFY(!view.cancelButton()->isVisibleTo(&view));
    }

    // Closing the window asks the same question as Cancel, once a clip is written; before that
    // it stops the run without asking, and closes once the runner has cleaned up.
    void closingWhileRunningAsksThenCancels()
    {
        ScreenHarness h;
        h.startSingle(QStringLiteral("/m/talk.mp4"), QStringLiteral("/out"));
        // The finished clip is pushed before the page exists, so the question depends on the state
        // held by the controller and not on what the page has seen arrive.
        h.jobRunner.streams.last()->push(ScreenHarness::with(*h.cubit.state().currentJob, JobStatus::running, {},
                                                             {QStringLiteral("/out/Part-1.mp4")}));
        Windowed shown(h.stack.get());
        QMainWindow &window = shown.window;
        h.stack->push(h.navigator.adopt(new ProcessingScreen(h.context())));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        h.dialogs.confirmAnswer = false;
        // close() returns false when the window refuses to close, so a "no" has to leave the
        // window open and the run untouched.
        QVERIFY(!window.close());
        QCOMPARE(h.dialogs.confirmTexts.size(), 1);
        QVERIFY(window.isVisible());
        QCOMPARE(h.jobRunner.streams.last()->stopRequests, 0);

        h.dialogs.confirmAnswer = true;
        // Even after a "yes" the close is refused at first: it only requests the stop, and the
        // window has to stay until the runner reports the end.
        QVERIFY(!window.close());
        QCOMPARE(h.jobRunner.streams.last()->stopRequests, 1);
        // Gives a close that was queued too early the time to take effect, so that the check after
        // it can catch it.
        QTest::qWait(20);
        QVERIFY(window.isVisible());
        // The runner reports the end only after removing the unfinished clip; then the window goes.
        h.jobRunner.streams.last()->push(ScreenHarness::with(*h.cubit.state().currentJob, JobStatus::cancelled));
        // Polls instead of checking once, because the window may close from the event loop after
        // the state has arrived.
        QTRY_VERIFY(!window.isVisible());
        // Two questions for the two attempts by the user; the final close after the cancelled
        // state must not ask a third time.
        QCOMPARE(h.dialogs.confirmTexts.size(), 2);
    }

    void closingBeforeAnyClipStopsWithoutAsking()
    {
        ScreenHarness h;
        h.startSingle(QStringLiteral("/m/talk.mp4"), QStringLiteral("/out"));
        h.jobRunner.streams.last()->push(ScreenHarness::with(*h.cubit.state().currentJob, JobStatus::running));
        Windowed shown(h.stack.get());
        QMainWindow &window = shown.window;
        h.stack->push(h.navigator.adopt(new ProcessingScreen(h.context())));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Refused although no question is asked: the run still has to be stopped and cleaned up
        // before the window may go.
        QVERIFY(!window.close());
        QVERIFY(h.dialogs.confirmTexts.isEmpty());
        QCOMPARE(h.jobRunner.streams.last()->stopRequests, 1);
        h.jobRunner.streams.last()->push(ScreenHarness::with(*h.cubit.state().currentJob, JobStatus::cancelled));
        QTRY_VERIFY(!window.isVisible());
    }

    // A completed job needs neither a question nor a stop, so the first close() succeeds at once.
    void closingWhenNothingRunsDoesNotAsk()
    {
        ScreenHarness h;
        h.startSingle(QStringLiteral("/m/talk.mp4"), QStringLiteral("/out"));
        h.jobRunner.streams.last()->push(ScreenHarness::with(*h.cubit.state().currentJob, JobStatus::completed));
        Windowed shown(h.stack.get());
        h.stack->push(h.navigator.adopt(new ProcessingScreen(h.context())));
        shown.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QVERIFY(shown.window.close());
        QVERIFY(h.dialogs.confirmTexts.isEmpty());
    }
};

// Creates the QApplication that the theme and the widgets need, then runs the slots. The moc
// include after it is required because the class with Q_OBJECT is declared in a source file and
// not in a header.
QTEST_MAIN(TestProcessingScreen)
#include "tst_processing_screen.moc"
