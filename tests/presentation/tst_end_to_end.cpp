// The whole wizard in the real window with the real services: drop, details, split,
// watermark and frame, output, processing, results, ZIP and a new job.

#include "data/platform/qsettings_store.h"
#include "data/platform/folder_opener.h"
#include "presentation/app/vorlane_app.h"
#include "presentation/home/home_screen.h"
#include "presentation/media_details/media_details_screen.h"
#include "presentation/output_config/output_config_screen.h"
#include "presentation/presets/preset_screen.h"
#include "presentation/processing/batch_processing_view.h"
#include "presentation/processing/job_status_label.h"
#include "presentation/processing/processing_screen.h"
#include "presentation/results/results_screen.h"
#include "presentation/shared/native_dialogs.h"
#include "presentation/shared/page_stack.h"
#include "presentation/shared/widgets/page_frame.h"
#include "presentation/split_config/break_timeline.h"
#include "presentation/split_config/natural_breaks_section.h"
#include "presentation/split_config/parts_count_field.h"
#include "presentation/split_config/split_config_screen.h"
#include "presentation/split_config/split_method_card.h"
#include "presentation/watermark_config/watermark_config_screen.h"
#include "wizard/wizard_cubit.h"
#include "support/clip_checks.h"
#include "support/test_media.h"
#include "support/answering_dialogs.h"
#include "support/recording_folder_opener.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <zip.h>

namespace {

// Four minutes, the limit for a full encode in the single-file walks. Waits for state changes and
// page switches use shorter limits of their own.
constexpr int kEncodeTimeoutMs = 240000;

// Reads the entry names in archive order through libzip, so a caller can compare both the content
// and the order of a ZIP. ZIP_CHECKCONS makes the open fail on an inconsistent archive as well as
// on a missing one.
QStringList zipEntryNames(const QString &path)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    // A failed open gives one marker entry instead of an empty list, so it cannot be mistaken for
    // an archive without entries.
    if (!archive) return {QStringLiteral("<unreadable>")};
    QStringList names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        names << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
    // Nothing was changed, so the handle is released without the write that a normal close may do.
    zip_discard(archive);
    return names;
}

// Searches the whole widget tree under root for an exact text match. isVisible() is false when a
// parent is hidden, so a button of the same text on a hidden page is passed over. The result is
// null when nothing matches, which lets the QTRY macros poll this function until the button
// appears.
QPushButton *visibleButton(QWidget *root, const QString &text)
{
    for (QPushButton *b : root->findChildren<QPushButton *>()) {
        if (b->text() == text && b->isVisible()) return b;
    }
    return nullptr;
}

// Bright pixels inside a box: burned-in white text on the black padding of the reel frame.
int brightPixels(const QImage &image, const QRect &box)
{
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside the box, hence <=. A box at
    // x 40 with width 300 covers columns 40 to 339. The box must lie inside the image.
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            // qGray weighs the channels as (11r + 16g + 5b) / 32. White gives 255 and counts; the
            // test clip's blue 0x2050C0 gives 81 and does not.
            if (qGray(image.pixel(x, y)) > 128) ++count;
        }
    }
    return count;
}

// Drives one app window through the wizard. The step methods depend on each other's order: drop,
// detailsContinue, splitIntoParts, reelWithWatermarkAndPartNumber, chooseFolderAndStart. Each
// starts on the page the step before it reached and ends by waiting for the next page. A failed
// check inside a step returns from that step alone, so the later steps look at currentTestFailed()
// first and a test must do the same before it goes on by itself.
class Wizard {
public:
    Wizard()
    {
        // Each walk starts as a first start of the app: the choices the last walk left are gone.
        QSettingsStore().clear();
        ScreenContext injected;
        // The app gets the addresses of this object's own members, so a test can set the dialog
        // answers beforehand and read the opened folders afterwards.
        injected.dialogs = &dialogs;
        injected.folderOpener = &opener;
        app = std::make_unique<VorlaneApp>(injected);
        // A fixed size keeps the layout, and so the places the clicks land on, the same from run
        // to run.
        app->resize(1100, 800);
        app->show();
    }
    // The app is destroyed before the dialogs and the opener whose addresses it was given.
    ~Wizard() { app.reset(); }

    // Null when the page on top is of another kind, so the cast also tells which step the wizard
    // is on.
    template <typename Screen> Screen *top() const { return qobject_cast<Screen *>(app->stack()->top()); }

    // Waits until the new top page of the given kind is shown and laid out, so clicks land on it.
    template <typename Screen> Screen *await(int timeoutMs = 5000) const
    {
        // Polls until the page is on top, visible and has a width, or the time is up; the result
        // is then null, which callers turn into a failure with QVERIFY.
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            // Posted events, layout requests among them, are delivered before the page is looked
            // at.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            if (Screen *s = top<Screen>(); s && s->isVisible() && s->width() > 0) return s;
            // qWait keeps the event loop running during the pause, so results of background work
            // still arrive.
            QTest::qWait(20);
        }
        return nullptr;
    }

    // Plays a drag of local files onto the home page's drop area. The paths travel as file URLs in
    // a single drop, so two paths make a batch.
    void drop(const QStringList &paths)
    {
        // A step after a failed one would only add noise (or touch a page that is not there).
        if (QTest::currentTestFailed()) return;
        auto *home = top<HomeScreen>();
        QVERIFY(home);
        QList<QUrl> urls;
        for (const QString &p : paths)
            urls << QUrl::fromLocalFile(p);
        QMimeData mime;
        mime.setUrls(urls);
        QWidget *area = home->dropArea();
        const QPointF centre = QRectF(area->rect()).center();
        // The events keep a pointer to the mime data and do not copy it. That works with a local
        // object because sendEvent returns after the event has been handled. The enter event goes
        // first, as in a real drag.
        QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &enter);
        QDropEvent dropEvent(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &dropEvent);
        QVERIFY(await<MediaDetailsScreen>());
    }

    // Checks the details page, then goes through the preset page with the custom preset to the
    // split page. For a batch, fileName is the first dropped file, the one the page shows.
    void detailsContinue(const QString &fileName)
    {
        if (QTest::currentTestFailed()) return;
        auto *details = top<MediaDetailsScreen>();
        QVERIFY(details);
        // Compared without waiting: the name must be there before the probe has finished.
        QCOMPARE(details->rowValue(QStringLiteral("File Name")), fileName);
        // The probe runs while the screen is already shown.
        QTRY_VERIFY_WITH_TIMEOUT(app->controller()->state().mediaFile || app->controller()->state().mediaAnalysisError,
                                 30000);
        // The wait above ends on either outcome, so a failed probe is reported here at once with
        // its error instead of running into the 30 second limit.
        QCOMPARE(app->controller()->state().mediaAnalysisError, std::nullopt);
        // This fixed value is why the file shown here must be six seconds long in every test that
        // uses this step.
        QVERIFY(details->rowValue(QStringLiteral("Duration")) == QStringLiteral("00:06"));
        QVERIFY(details->frame()->primaryButton()->isEnabled());
        QTest::mouseClick(details->frame()->primaryButton(), Qt::LeftButton);
        auto *presets = await<PresetScreen>();
        QVERIFY(presets);
        QTest::mouseClick(presets->findChild<QAbstractButton *>(QStringLiteral("preset-custom")), Qt::LeftButton);
        QVERIFY(await<SplitConfigScreen>());
    }

    // Picks the split by number of parts, types the count and continues to the watermark page.
    void splitIntoParts(int parts)
    {
        if (QTest::currentTestFailed()) return;
        auto *split = top<SplitConfigScreen>();
        QTest::mouseClick(split->partsCard(), Qt::LeftButton);
        // The field may not exist until the card has been chosen, so it is polled before it is
        // used.
        QTRY_VERIFY(split->partsField());
        QLineEdit *field = split->partsField()->field();
        // With the old content selected, typing replaces it; otherwise the digits would be added
        // to whatever is there.
        field->selectAll();
        QTest::keyClicks(field, QString::number(parts));
        // Waits until the typed number has reached the wizard state, so the click on the primary
        // button cannot overtake it.
        QTRY_COMPARE(app->controller()->state().splitConfig.partCount, std::optional<qint64>(parts));
        QTest::mouseClick(split->frame()->primaryButton(), Qt::LeftButton);
        QVERIFY(await<WatermarkConfigScreen>());
    }

    // Sets the reel frame, turns on the part number and the watermark, and types the watermark
    // text.
    void reelWithWatermarkAndPartNumber(const QString &text)
    {
        if (QTest::currentTestFailed()) return;
        auto *screen = top<WatermarkConfigScreen>();
        QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("frameModeReel")), Qt::LeftButton);
        // click() toggles, so this step relies on both switches starting off. The settings cleared
        // in the constructor see to that; a remembered "on" would be switched off here and the
        // check of partLabelConfig below would fail.
        screen->findChild<QCheckBox *>(QStringLiteral("showPartNumberSwitch"))->click();
        screen->findChild<QCheckBox *>(QStringLiteral("enableWatermarkSwitch"))->click();
        QTRY_VERIFY(screen->findChild<QLineEdit *>(QStringLiteral("watermarkTextField"))->isVisible());
        QTest::keyClicks(screen->findChild<QLineEdit *>(QStringLiteral("watermarkTextField")), text);
        const WizardState &s = app->controller()->state();
        QCOMPARE(s.frameConfig.mode, FrameSizeMode::instagramReel);
        QVERIFY(s.partLabelConfig.enabled);
        // The mode and the switch are checked at once, while the text is polled because it may
        // reach the state after the last key press.
        QTRY_COMPARE(app->controller()->state().watermarkConfig.text, std::optional<QString>(text));
        QTRY_VERIFY(screen->frame()->primaryButton()->isEnabled());
        QTest::mouseClick(screen->frame()->primaryButton(), Qt::LeftButton);
        QVERIFY(await<OutputConfigScreen>());
    }

    // Chooses the output folder through the Browse button and starts the run. startLabel is the
    // expected button text: "START SPLITTING" for one file, "PROCESS ALL" for several.
    void chooseFolderAndStart(const QString &folder, const QString &startLabel)
    {
        if (QTest::currentTestFailed()) return;
        auto *output = top<OutputConfigScreen>();
        // Set before the click, because the folder dialog is answered from it while the click is
        // being handled. The state is compared right after, without a wait.
        dialogs.folderFallback = folder;
        QTest::mouseClick(visibleButton(output, QStringLiteral("Browse")), Qt::LeftButton);
        QCOMPARE(app->controller()->state().outputFolder, std::optional<QString>(folder));
        QPushButton *start = output->findChild<PageFrame *>()->primaryButton();
        QCOMPARE(start->text(), startLabel);
        QVERIFY(start->isEnabled());
        QTest::mouseClick(start, Qt::LeftButton);
        QVERIFY(await<ProcessingScreen>(30000));
    }

    // Declared before the app, so these two also outlive it in the default order of destruction.
    AnsweringDialogs dialogs;
    RecordingFolderOpener opener;
    std::unique_ptr<VorlaneApp> app;
};

} // namespace

// Each test makes its own sources in a temporary folder and then its own Wizard. The folder is
// declared first, so the app is gone before the folder is removed.
class TestEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // Runs before the tests. If it fails, Qt Test runs none of them, which is right here since the
    // sources are made with ffmpeg.
    void initTestCase() { QVERIFY2(!TestMedia::ffmpegProgram().isEmpty(), "ffmpeg is needed"); }

    void singleFileToClipsAndZip()
    {
        QTemporaryDir dir;
        // The comma, spaces and quotes must survive the probe, the encode, the job folder name and
        // the ZIP name. The output folder has a space for the same reason.
        const QString source = dir.filePath(QStringLiteral("My talk, take 'one'.mp4"));
        TestMedia::VideoSpec shape;
        // Six seconds in three parts gives the 2.0 seconds per clip that is checked below.
        shape.seconds = 6;
        shape.width = 320;
        shape.height = 180;
        shape.color = QStringLiteral("0x2050C0");
        QVERIFY(TestMedia::generate(source, shape));
        const QString out = dir.filePath(QStringLiteral("Out put"));
        QVERIFY(QDir().mkpath(out));

        Wizard w;
        w.drop({source});
        w.detailsContinue(QStringLiteral("My talk, take 'one'.mp4"));
        w.splitIntoParts(3);
        w.reelWithWatermarkAndPartNumber(QStringLiteral("VORLANE"));
        w.chooseFolderAndStart(out, QStringLiteral("START SPLITTING"));
        // A failure inside a step does not leave this function; without this return the lines
        // below would use a page that may be null.
        if (QTest::currentTestFailed()) return;

        auto *processing = w.top<ProcessingScreen>();
        QTRY_VERIFY_WITH_TIMEOUT(visibleButton(processing, QStringLiteral("View Results")), kEncodeTimeoutMs);
        QStringList statuses;
        // Labels on hidden pages or rows are left out, so exactly one status must be on screen.
        for (JobStatusLabel *l : processing->findChildren<JobStatusLabel *>()) {
            if (l->isVisible()) statuses << l->text();
        }
        QCOMPARE(statuses, QStringList{QStringLiteral("Completed")});
        // A copy, not a reference: it is still needed at the end, after "Start New Job" has reset
        // the state.
        const ProcessingJob job = *w.app->controller()->state().currentJob;
        QVERIFY2(job.failedFiles.isEmpty(), qPrintable(job.failedFiles.value(0).reason));
        QCOMPARE(job.completedFiles.size(), 3);

        for (int i = 0; i < 3; ++i) {
            const QString clip = job.completedFiles[i];
            QCOMPARE(QFileInfo(clip).fileName(), QStringLiteral("Part-%1.mp4").arg(i + 1));
            QCOMPARE(QFileInfo(clip).absolutePath(), QDir(job.outputFolder).absolutePath());
            QCOMPARE(TestMedia::videoSize(clip), QSize(1080, 1920));
            QVERIFY2(qAbs(TestMedia::durationSeconds(clip) - 2.0) < 0.2,
                     qPrintable(QString::number(TestMedia::durationSeconds(clip))));
            // One second in is the middle of a two-second clip, well away from both cuts.
            const QImage frame = TestMedia::frameAt(clip, 1.0);
            QCOMPARE(frame.size(), QSize(1080, 1920));
            // The source fills the middle band; the padding above and below is black.
            QVERIFY(qBlue(frame.pixel(540, 960)) > 150);
            // A control area. The 320 by 180 source scaled to 1080 wide is about 607 high, so
            // centred it ends near row 1264, and this box from row 1300 is plain padding. Zero
            // bright pixels here shows that those counted in the next two boxes come from text.
            QCOMPARE(brightPixels(frame, QRect(40, 1300, 300, 300)), 0);
            // The part number is looked for around the centre column 540, and the watermark below
            // it at the right edge. More than 30 bright pixels is enough, so the exact glyph
            // shapes do not matter.
            QVERIFY2(brightPixels(frame, QRect(440, 1690, 200, 76)) > 30, "part number missing");
            QVERIFY2(brightPixels(frame, QRect(760, 1780, 320, 140)) > 30, "watermark missing");
        }
        // The job folder is named after the source without its extension, plus an underscore. What
        // follows differs between runs and is not compared.
        QVERIFY(QDir(job.outputFolder).dirName().startsWith(QStringLiteral("My talk, take 'one'_")));

        QTest::mouseClick(visibleButton(processing, QStringLiteral("View Results")), Qt::LeftButton);
        QVERIFY(w.await<ResultsScreen>());
        auto *results = w.top<ResultsScreen>();
        QCOMPARE(results->findChild<QLabel *>(QStringLiteral("summary"))->text(),
                 QStringLiteral("3 files created, 0 failed"));
        QTest::mouseClick(visibleButton(results, QStringLiteral("Open Output Folder")), Qt::LeftButton);
        QCOMPARE(w.opener.opened, QStringList{job.outputFolder});

        QTest::mouseClick(visibleButton(results, QStringLiteral("Create ZIP")), Qt::LeftButton);
        const QString zipPath = job.outputFolder + QStringLiteral("/My talk, take 'one'_Clips.zip");
        // The ZIP is written in the background, so its result line is polled. The file lies inside
        // the job folder, next to the clips.
        QTRY_COMPARE_WITH_TIMEOUT(results->findChild<QLabel *>(QStringLiteral("zipLine"))->text(),
                                  QStringLiteral("ZIP created: ") + zipPath, 60000);
        // The names carry no folder part, follow the part order, and the ZIP does not contain
        // itself.
        QCOMPARE(zipEntryNames(zipPath), QStringList({QStringLiteral("Part-1.mp4"), QStringLiteral("Part-2.mp4"),
                                                      QStringLiteral("Part-3.mp4")}));

        QTest::mouseClick(visibleButton(results, QStringLiteral("Start New Job")), Qt::LeftButton);
        QVERIFY(w.await<HomeScreen>());
        // Depth 1 proves that the wizard went back to the first page instead of putting another
        // home page on top of the old ones.
        QCOMPARE(w.app->stack()->depth(), 1);
        // The next job starts with no file and the same choices, the folder among them.
        const WizardState next = w.app->controller()->state();
        // Comparing the whole state with a default one plus the remembered choices catches any
        // leftover of the finished job, without naming the fields.
        QCOMPARE(next, WizardState{}.withRemembered(next.remembered()));
        // The job's folder is a subfolder made for that run; its parent, the folder the user
        // chose, is what must be remembered.
        QCOMPARE(next.outputFolder, std::optional<QString>(QFileInfo(job.outputFolder).path()));
    }

    // A talk split with "Cut at natural breaks": the timeline shows the cuts in the pauses before
    // the run, and the clips written end there, not mid-word.
    void cutsAtNaturalBreaks()
    {
        QTemporaryDir dir;
        // Brackets and a non-ASCII letter test the file name on the way through the break reading
        // and the encode.
        const QString source = dir.filePath(QStringLiteral("talk [pauses] é.mp4"));
        // Tone with pauses at 1.7–2.2 s and 3.8–4.3 s; three parts are planned to cut at 2 and 4 s.
        const QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                               QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("testsrc=s=320x180:r=25:d=6"), QStringLiteral("-f"),
                               QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("sine=f=300:d=6,volume=0.5,volume=volume=0:"
                                              "enable='between(t,1.7,2.2)+between(t,3.8,4.3)'"),
                               QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-c:a"),
                               QStringLiteral("aac"), QStringLiteral("-shortest"), source};
        QCOMPARE(TestMedia::run(TestMedia::ffmpegProgram(), args), 0);

        Wizard w;
        w.drop({source});
        w.detailsContinue(QStringLiteral("talk [pauses] é.mp4"));
        if (QTest::currentTestFailed()) return;
        auto *split = w.top<SplitConfigScreen>();
        QTest::mouseClick(split->partsCard(), Qt::LeftButton);
        QTRY_VERIFY(split->partsField());
        // Typed here and not through splitIntoParts, which would leave the page before the breaks
        // could be set.
        split->partsField()->field()->selectAll();
        QTest::keyClicks(split->partsField()->field(), QStringLiteral("3"));
        QComboBox *cutMode = split->cutModeBox();
        cutMode->setFocus();
        // Down moves the focused combo box to its next entry, as a user would do with the
        // keyboard.
        QTest::keyClick(cutMode, Qt::Key_Down);
        QTest::mouseClick(split->naturalBreaks()->breaksSwitch(), Qt::LeftButton);
        const WizardCubit *cubit = w.app->controller();
        // An absent reading and a running one both keep the wait going. A reading that ended with
        // a problem passes it and is caught by the next line.
        QTRY_VERIFY_WITH_TIMEOUT(cubit->state().breakReading && !cubit->state().breakReading->isRunning(), 30000);
        QCOMPARE(cubit->state().breakReading->problem, std::nullopt);
        QList<double> shown;
        for (const BreakTimeline::Cut &cut : split->timeline()->content().cuts)
            shown << double(cut.chosen.count()) / 1e6;
        QCOMPARE(shown.size(), 2);
        // The limits lie 0.05 s inside each pause, so a cut on the very edge of the tone fails
        // too.
        QVERIFY2(shown[0] > 1.75 && shown[0] < 2.15 && shown[1] > 3.85 && shown[1] < 4.25,
                 qPrintable(QStringLiteral("%1 %2").arg(shown[0]).arg(shown[1])));

        QTest::mouseClick(split->frame()->primaryButton(), Qt::LeftButton);
        auto *frame = w.await<WatermarkConfigScreen>();
        QVERIFY(frame);
        // The watermark page is passed without changing anything on it.
        QTest::mouseClick(frame->frame()->primaryButton(), Qt::LeftButton);
        QVERIFY(w.await<OutputConfigScreen>());
        w.chooseFolderAndStart(dir.path(), QStringLiteral("START SPLITTING"));
        if (QTest::currentTestFailed()) return;
        auto *processing = w.top<ProcessingScreen>();
        QTRY_VERIFY_WITH_TIMEOUT(visibleButton(processing, QStringLiteral("View Results")), kEncodeTimeoutMs);
        const ProcessingJob job = *cubit->state().currentJob;
        QCOMPARE(job.completedFiles.size(), 3);
        // Each clip ends where the timeline showed its cut, to the frame (25 a second).
        double end = 0;
        for (int i = 0; i < 2; ++i) {
            // The frame counts add up to each cut's place in the source: 50 frames end at 2.00 s,
            // and another 50 move the end to 4.00 s. The third clip ends with the source, so it
            // has no cut to compare.
            end += double(ClipChecks::frameChecksums(job.completedFiles[i]).size()) / 25;
            // One frame lasts 0.04 s. The limit is just above that, so a difference of one frame
            // passes and one of two frames, 0.08 s, does not.
            QVERIFY2(qAbs(end - shown[i]) <= 0.041, qPrintable(QStringLiteral("%1 %2").arg(end).arg(shown[i])));
        }
    }

    void closingTheWindowWhileRunningCancelsCleanly()
    {
        QTemporaryDir dir;
        TestMedia::VideoSpec shape;
        shape.seconds = 6;
        shape.width = 320;
        shape.height = 180;
        shape.color = QStringLiteral("testsrc");
        const QString source = dir.filePath(QStringLiteral("closing.mp4"));
        QVERIFY(TestMedia::generate(source, shape));

        Wizard w;
        w.drop({source});
        w.detailsContinue(QStringLiteral("closing.mp4"));
        w.splitIntoParts(3);
        w.reelWithWatermarkAndPartNumber(QStringLiteral("C"));
        w.chooseFolderAndStart(dir.path(), QStringLiteral("START SPLITTING"));
        if (QTest::currentTestFailed()) return;
        WizardCubit *cubit = w.app->controller();
        // The window must be closed during a job that has really started; closing it earlier would
        // not test the cancelling.
        QTRY_VERIFY_WITH_TIMEOUT(cubit->state().currentJob && cubit->state().currentJob->status == JobStatus::running,
                                 60000);

        // Asked first; the window stays until the runner has ended the job and removed its partial clip.
        QVERIFY(!w.app->close());
        // close() reports false because the window first refuses. It disappears later by itself,
        // and as it is hidden and not destroyed, the cubit can still be read below.
        QTRY_VERIFY_WITH_TIMEOUT(!w.app->isVisible(), 60000);
        const ProcessingJob job = *cubit->state().currentJob;
        QCOMPARE(job.status, JobStatus::cancelled);
        QStringList onDisk;
        for (const QFileInfo &f : QDir(job.outputFolder).entryInfoList(QDir::Files))
            onDisk << f.absoluteFilePath();
        QStringList written;
        for (const QString &c : job.completedFiles)
            written << QFileInfo(c).absoluteFilePath();
        // The folder listing is sorted by name and the clips are in part order, which agree for
        // three parts. If the job ended before its first clip, both lists are empty and still
        // equal.
        QCOMPARE(onDisk, written);
    }

    void batchCancelledDuringTheFirstFile()
    {
        QTemporaryDir dir;
        TestMedia::VideoSpec shape;
        shape.seconds = 6;
        shape.width = 320;
        shape.height = 180;
        shape.color = QStringLiteral("testsrc");
        const QString first = dir.filePath(QStringLiteral("first.mp4"));
        const QString second = dir.filePath(QStringLiteral("second.mov"));
        QVERIFY(TestMedia::generate(first, shape));
        // The second file may be shorter because the details step looks at the first one.
        shape.seconds = 2;
        QVERIFY(TestMedia::generate(second, shape));
        const QString out = dir.filePath(QStringLiteral("batch out"));
        QVERIFY(QDir().mkpath(out));

        Wizard w;
        w.drop({first, second});
        w.detailsContinue(QStringLiteral("first.mp4"));
        w.splitIntoParts(3);
        w.reelWithWatermarkAndPartNumber(QStringLiteral("B"));
        w.chooseFolderAndStart(out, QStringLiteral("PROCESS ALL"));
        if (QTest::currentTestFailed()) return;

        auto *processing = w.top<ProcessingScreen>();
        auto *batch = processing->findChild<BatchProcessingView *>();
        QVERIFY(batch->isVisible());
        // value(0) gives a default job while the list is still empty, so polling may begin before
        // the jobs exist.
        QTRY_VERIFY_WITH_TIMEOUT(w.app->controller()->state().batchJobs.value(0).status == JobStatus::running, 60000);
        QCOMPARE(batch->title(), QStringLiteral("Processing (0 / 2 files)"));
        QTest::mouseClick(visibleButton(batch, QStringLiteral("Cancel")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(visibleButton(batch, QStringLiteral("View Results")), 60000);
        // Cancelled files count as dealt with, so the title goes from 0 to 2 although neither file
        // was completed.
        QCOMPARE(batch->title(), QStringLiteral("Processing (2 / 2 files)"));

        const QList<ProcessingJob> jobs = w.app->controller()->state().batchJobs;
        QCOMPARE(jobs.size(), 2);
        QCOMPARE(jobs[0].status, JobStatus::cancelled);
        QCOMPARE(jobs[1].status, JobStatus::cancelled);
        // The cancel ends the whole batch: the second file is marked cancelled without having
        // written a clip.
        QVERIFY(jobs[1].completedFiles.isEmpty());
        // Only finished clips stay: the clip being written when the cancel came is gone.
        QStringList onDisk;
        for (const QFileInfo &f : QDir(jobs[0].outputFolder).entryInfoList(QDir::Files))
            onDisk << f.absoluteFilePath();
        QStringList written;
        for (const QString &c : jobs[0].completedFiles)
            written << QFileInfo(c).absoluteFilePath();
        QCOMPARE(onDisk, written);
        // The clips that stay must be whole, with the full reel size, not just present.
        for (const QString &c : written)
            QCOMPARE(TestMedia::videoSize(c), QSize(1080, 1920));
        // The second job's folder may be missing or empty, depending on whether it was made before
        // the cancel.
        QVERIFY(!QFileInfo::exists(jobs[1].outputFolder) || QDir(jobs[1].outputFolder).isEmpty());

        QTest::mouseClick(visibleButton(batch, QStringLiteral("View Results")), Qt::LeftButton);
        QVERIFY(w.await<ResultsScreen>());
        auto *results = w.top<ResultsScreen>();
        // How many clips were finished before the cancel depends on the speed of the machine, so
        // the text is built from the count: "1 file created", but "0 files created" and "2 files
        // created". Cancelled clips are not counted as failed.
        QCOMPARE(results->findChild<QLabel *>(QStringLiteral("summary"))->text(),
                 (written.size() == 1 ? QStringLiteral("1 file created")
                                      : QString::number(written.size()) + QStringLiteral(" files created")) +
                     QStringLiteral(" across 2 source files, 0 clips failed"));
        // With no finished clip there is nothing to pack, so the button must be disabled.
        QCOMPARE(visibleButton(results, QStringLiteral("Create ZIP"))->isEnabled(), !written.isEmpty());
        QStringList rowStatuses;
        for (JobStatusLabel *l : results->findChildren<JobStatusLabel *>())
            rowStatuses << l->text();
        QCOMPARE(rowStatuses, QStringList({QStringLiteral("Cancelled"), QStringLiteral("Cancelled")}));
        QTest::mouseClick(visibleButton(results, QStringLiteral("Start New Job")), Qt::LeftButton);
        QVERIFY(w.await<HomeScreen>());
    }

    // The second file's job folder cannot be made (its name is longer than the file system
    // allows): that job ends Failed with its reason, the first one's clips stay, and the batch
    // offers its results.
    void batchGoesOnThroughAnError()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("first.mp4"));
        // The source name is 249 characters and still fits the usual limit of 255 bytes. The job
        // folder takes the 245 letters and adds its own suffix, which goes over it.
        const QString second = dir.filePath(QString(245, QLatin1Char('n')) + QStringLiteral(".mp4"));
        // The same six-second shape the wizard steps of this test expect.
        QVERIFY(TestMedia::generate(first, {.seconds = 6.0}));
        QVERIFY(TestMedia::generate(second, {.seconds = 6.0}));
        const QString out = dir.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));

        Wizard w;
        w.drop({first, second});
        w.detailsContinue(QStringLiteral("first.mp4"));
        w.splitIntoParts(2);
        w.reelWithWatermarkAndPartNumber(QStringLiteral("E"));
        w.chooseFolderAndStart(out, QStringLiteral("PROCESS ALL"));
        if (QTest::currentTestFailed()) return;

        auto *batch = w.top<ProcessingScreen>()->findChild<BatchProcessingView *>();
        // The button must appear although one of the two jobs has failed.
        QTRY_VERIFY_WITH_TIMEOUT(visibleButton(batch, QStringLiteral("View Results")), 120000);
        const QList<ProcessingJob> jobs = w.app->controller()->state().batchJobs;
        QCOMPARE(jobs[0].status, JobStatus::completed);
        QCOMPARE(jobs[0].completedFiles.size(), 2);
        QCOMPARE(jobs[1].status, JobStatus::failed);
        // Only the start of the reason is compared; the rest may vary and is printed if the check
        // fails.
        QVERIFY2(jobs[1].failureReason.startsWith(QStringLiteral("The job folder could not be created")),
                 qPrintable(jobs[1].failureReason));
        // The reason is on screen, in the failed job's row.
        QStringList reasons;
        for (QLabel *l : batch->findChildren<QLabel *>(QStringLiteral("failureReason"))) {
            // The row of the completed job must not show a reason, so hidden labels are skipped
            // and exactly one text is expected.
            if (l->isVisible()) reasons << l->text();
        }
        QCOMPARE(reasons, QStringList{jobs[1].failureReason});

        QTest::mouseClick(visibleButton(batch, QStringLiteral("View Results")), Qt::LeftButton);
        QVERIFY(w.await<ResultsScreen>());
        auto *results = w.top<ResultsScreen>();
        // A source that failed before any clip was tried is counted separately: no failed clips,
        // but one failed source file.
        QCOMPARE(results->findChild<QLabel *>(QStringLiteral("summary"))->text(),
                 QStringLiteral("2 files created across 2 source files, 0 clips failed, 1 source file failed"));
        QStringList rowStatuses;
        for (JobStatusLabel *l : results->findChildren<JobStatusLabel *>())
            rowStatuses << l->text();
        // The rows keep the order in which the files were dropped.
        QCOMPARE(rowStatuses, QStringList({QStringLiteral("Completed"), QStringLiteral("Failed")}));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestEndToEnd)
#include "tst_end_to_end.moc"
