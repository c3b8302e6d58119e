/*
 * Drives the output step of the wizard through a harness with fake probe, storage and dialogs, and
 * checks what the user reads on it and when its start button works. Each test builds its own
 * ScreenHarness, sets choices on the shared cubit, and reads labels, summary rows and button state
 * back through Page. Starting a job is asynchronous: a press leads to a storage query or a probe
 * request, the test supplies the answer, and only then may a ProcessingScreen land on the stack.
 * Tests therefore wait for the request before answering it, and count requests and batches to
 * prove that nothing ran twice.
 */
#include "core/errors.h"
#include "presentation/output_config/config_summary.h"
#include "presentation/output_config/output_config_screen.h"
#include "presentation/processing/processing_screen.h"
#include "presentation/screen_harness.h"
#include "presentation/shared/widgets/page_frame.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace std::chrono;

namespace {

// Looks its widgets up on every call, so a reading reflects the screen as it is now. The object
// names passed in must exist, because the lookup result is used unchecked. It holds a plain
// pointer to the screen, so it must not be used once the screen has been popped and deleted.
struct Page {
    ScreenHarness &h;
    OutputConfigScreen *screen;

    // The screen goes through the navigator's adopt before it is pushed, and it becomes the top of
    // the stack here. A harness with one Page and nothing pushed before it therefore has depth 1.
    explicit Page(ScreenHarness &harness)
        : h(harness), screen(harness.navigator.adopt(new OutputConfigScreen(harness.context())))
    {
        h.stack->push(screen);
    }
    QPushButton *start() const { return screen->findChild<PageFrame *>()->primaryButton(); }
    QString text(const char *name) const { return screen->findChild<QLabel *>(QLatin1String(name))->text(); }
    // Asks for visibility relative to the screen because most tests never show a window:
    // isVisible() would be false for every widget there, while this only tells whether the widget
    // or a parent below the screen was hidden.
    bool shown(const char *name) const
    {
        return screen->findChild<QWidget *>(QLatin1String(name))->isVisibleTo(screen);
    }
    QString summary(const QString &row) const { return screen->findChild<ConfigSummary *>()->value(row); }
    void pressStart() const { QTest::mouseClick(start(), Qt::LeftButton); }
};

} // namespace

class TestOutputConfigScreen : public QObject {
    Q_OBJECT
private slots:
    void withoutFolderNothingStarts()
    {
        ScreenHarness h;
        h.select(QStringLiteral("/media/talk.mp4"));
        Page page(h);
        QCOMPARE(page.text("outputFolder"), QStringLiteral("No folder selected"));
        QVERIFY(!page.shown("exampleLine"));
        QCOMPARE(page.start()->text(), QStringLiteral("START SPLITTING"));
        QVERIFY(!page.start()->isEnabled());
    }

    // Uses the cubit's selectFile instead of the harness's select, which leaves the probe
    // unanswered. The folder alone must not enable the start, and neither must the probe's later
    // failure.
    void folderBeforeProbeEndsKeepsStartDisabled()
    {
        ScreenHarness h;
        h.cubit.selectFile(QStringLiteral("/media/talk.mp4"), 1000);
        Page page(h);
        h.cubit.setOutputFolder(QStringLiteral("/out"));
        QVERIFY(!page.start()->isEnabled());
        // Returns true only if a probe for this path was waiting, so the check also proves that
        // the page was tested while the analysis was still running.
        QVERIFY(h.probe.failUnreadable(QStringLiteral("/media/talk.mp4"), QStringLiteral("bad")));
        QTRY_VERIFY(h.cubit.state().mediaAnalysisError.has_value());
        QVERIFY(!page.start()->isEnabled());
    }

    // The separator follows the style of the chosen folder, not the platform the test runs on, so
    // Windows and POSIX rows can both run anywhere.
    void exampleLineNamesTheJobFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("ending");
        // Only the last extension is dropped: talk.final.mp4 gives the folder name talk.final.
        QTest::newRow("windows folder") << QStringLiteral("D:\\Out") << QStringLiteral("D:\\media\\talk.final.mp4")
                                        << QStringLiteral("e.g. D:\\Out\\talk.final_<date>\\");
        // The folder already ends in a backslash, and the example must not double it.
        QTest::newRow("folder ending in a separator")
            << QStringLiteral("D:\\") << QStringLiteral("D:\\a.mkv") << QStringLiteral("e.g. D:\\a_<date>\\");
        QTest::newRow("posix folder") << QStringLiteral("/home/me/Out") << QStringLiteral("/m/clip.mov")
                                      << QStringLiteral("e.g. /home/me/Out/clip_<date>/");
    }
    void exampleLineNamesTheJobFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, file);
        QFETCH(QString, ending);
        ScreenHarness h;
        h.select(file);
        Page page(h);
        h.cubit.setOutputFolder(folder);
        QCOMPARE(page.text("outputFolder"), folder);
        QVERIFY(page.shown("exampleLine"));
        QCOMPARE(page.text("exampleLine"),
                 QStringLiteral("Files will be created in a dedicated subfolder for this job, ") + ending);
        QVERIFY(page.start()->isEnabled());
    }

    // The first file stands for the batch in the File row and in the example folder, while the
    // Clips row sums over the files whose probes have answered.
    void batchShowsCountAndProcessAll()
    {
        ScreenHarness h;
        h.select(QStringLiteral("/m/a.mp4"), {QStringLiteral("/m/b.mp4"), QStringLiteral("/m/c.mov")});
        Page page(h);
        QCOMPARE(page.summary(QStringLiteral("File")), QStringLiteral("a.mp4 (+2 more)"));
        QCOMPARE(page.start()->text(), QStringLiteral("PROCESS ALL"));
        h.cubit.setOutputFolder(QStringLiteral("/out"));
        QVERIFY(page.text("exampleLine").endsWith(QStringLiteral("/out/a_<date>/")));

        // The files read when picked give the batch's total; one that cannot be cut counts none.
        QCOMPARE(page.summary(QStringLiteral("Clips")),
                 QStringLiteral("1 clip from the first file; the others by their own length"));
        // Three parts for each readable file: a.mp4 and b.mp4 give 3 + 3 = 6 clips, and c.mov
        // fails its probe, so the row ends at 6 clips from 2 files.
        h.cubit.setSplitParts(3);
        // Polls, since the fake can answer a path only once its request has arrived; succeed
        // returns false until then.
        QVERIFY(QTest::qWaitFor([&] { return h.probe.succeed(QStringLiteral("/m/b.mp4"), ScreenHarness::media(QStringLiteral("/m/b.mp4"))); }));
        QVERIFY(QTest::qWaitFor([&] { return h.probe.failUnreadable(QStringLiteral("/m/c.mov"), QStringLiteral("bad")); }));
        QTRY_COMPARE(page.summary(QStringLiteral("Clips")), QStringLiteral("6 clips from 2 files"));
    }

    // The step column selects the case in summaryRows that changes the settings before the row is
    // read; 0 matches no case and leaves the defaults. A new step needs the same number in both
    // places.
    void summaryRows_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("value");
        QTest::newRow("default split") << 0 << QStringLiteral("Split") << QStringLiteral("Every 20s");
        QTest::newRow("90 s") << 1 << QStringLiteral("Split") << QStringLiteral("Every 90s");
        QTest::newRow("five minutes") << 2 << QStringLiteral("Split") << QStringLiteral("Every 300s");
        // The step sets 12,900 ms; whole seconds are kept and the rest is cut off, so the row says
        // 12s and not 13s.
        QTest::newRow("fraction dropped") << 3 << QStringLiteral("Split") << QStringLiteral("Every 12s");
        QTest::newRow("4 parts") << 4 << QStringLiteral("Split") << QStringLiteral("4 parts");
        QTest::newRow("original frame") << 0 << QStringLiteral("Frame Size") << QStringLiteral("Original (no resize)");
        // The step also sets a manual width of 720, which must not show while a preset mode is
        // chosen.
        QTest::newRow("reel ignores manual size")
            << 5 << QStringLiteral("Frame Size") << QStringLiteral("Instagram Reel (1080 × 1920)");
        QTest::newRow("manual") << 6 << QStringLiteral("Frame Size") << QStringLiteral("Manual (720 × 1280)");
        // The size the clips get: odd sides become even.
        QTest::newRow("manual odd") << 10 << QStringLiteral("Frame Size") << QStringLiteral("Manual (1082 × 1352)");
        QTest::newRow("blurred background")
            << 11 << QStringLiteral("Frame Size") << QStringLiteral("Instagram Reel (1080 × 1920), blurred background");
        QTest::newRow("watermark off") << 0 << QStringLiteral("Watermark") << QStringLiteral("Disabled");
        QTest::newRow("text watermark") << 7 << QStringLiteral("Watermark")
                                        << QStringLiteral("Text watermark, bottom right, 70 %");
        // An opacity of 0.125 is 12.5 %, shown as 13 %. The fraction is exact in binary, so the
        // row really tests a half and not a value slightly beside it.
        QTest::newRow("half rounds up") << 8 << QStringLiteral("Watermark")
                                        << QStringLiteral("Image watermark, top centre, 13 %");
        QTest::newRow("part number off") << 0 << QStringLiteral("Part Number") << QStringLiteral("Disabled");
        QTest::newRow("part number on") << 9 << QStringLiteral("Part Number")
                                        << QStringLiteral("Enabled (\"Part1\", \"Part2\", ...)");
        QTest::newRow("file") << 0 << QStringLiteral("File") << QStringLiteral("talk.mp4");
        QTest::newRow("copy by default") << 0 << QStringLiteral("Cutting")
                                         << QStringLiteral("Cut on keyframes (fast, lossless)");
        QTest::newRow("exact chosen") << 12 << QStringLiteral("Cutting") << QStringLiteral("Exact cuts (re-encode)");
        // The run re-encodes whatever the split step chose: the review says why.
        QTest::newRow("reel re-encodes") << 5 << QStringLiteral("Cutting")
                                         << QStringLiteral("Exact cuts (re-encode, needed for the frame size)");
        QTest::newRow("watermark re-encodes") << 7 << QStringLiteral("Cutting")
                                              << QStringLiteral("Exact cuts (re-encode, needed for the watermark)");
        // The reasons keep a fixed order, frame size, watermark, part numbers, with commas between
        // them and "and" before the last.
        QTest::newRow("three reasons")
            << 13 << QStringLiteral("Cutting")
            << QStringLiteral("Exact cuts (re-encode, needed for the frame size, the watermark and the part numbers)");
        QTest::newRow("one clip") << 0 << QStringLiteral("Clips") << QStringLiteral("1 clip");
        QTest::newRow("four clips") << 4 << QStringLiteral("Clips") << QStringLiteral("4 clips");
        // One line per limit, and what the plan does about it (the file holds 100 bytes a second).
        QTest::newRow("no limits") << 0 << QStringLiteral("Limits") << QStringLiteral("None");
        QTest::newRow("longest clip") << 14 << QStringLiteral("Limits") << QStringLiteral("Every clip ≤ 60 s ✔");
        // At 100 bytes a second a 5 s clip holds about 500 bytes, over the limit of 300, and both
        // clips of the file exceed it. A copy cannot be made smaller, so the text announces
        // shorter clips.
        QTest::newRow("copies over the size")
            << 15 << QStringLiteral("Limits") << QStringLiteral("2 clips would be over 300 B: they will be cut shorter");
        QTest::newRow("copies within the size")
            << 16 << QStringLiteral("Limits") << QStringLiteral("Every clip ≤ 16 MB ✔");
        // A size limit also shows in the Split row, since it can shorten the clips that the split
        // asked for. Megabytes are decimal: 16,000,000 bytes read as 16 MB.
        QTest::newRow("size beside the split") << 16 << QStringLiteral("Split") << QStringLiteral("Every 20s, no clip over 16 MB");
        // With a re-encode the limit is met through the encoder's rate, so this text promises no
        // shorter clips, unlike the one for copies.
        QTest::newRow("a re-encode held to the size")
            << 17 << QStringLiteral("Limits") << QStringLiteral("Every clip ≤ 16 MB ✔: the encoder's rate is held to it");
        // Both limits share one row value, split by a line break, the length first and the size
        // second.
        QTest::newRow("both limits") << 18 << QStringLiteral("Limits")
                                     << QStringLiteral("Every clip ≤ 60 s ✔\nEvery clip ≤ 16 MB ✔");
    }
    void summaryRows()
    {
        QFETCH(int, step);
        QFETCH(QString, row);
        QFETCH(QString, value);
        ScreenHarness h;
        h.select(QStringLiteral("/media/talk.mp4"));
        // The page is built before the settings change, so a passing row shows that an open page
        // follows the cubit and does not just read it once at creation.
        Page page(h);
        WizardCubit &c = h.cubit;
        // Each case starts from a fresh harness, so settings never carry over from one row to the
        // next.
        switch (step) {
        case 1: c.setSplitDuration(seconds(90)); break;
        case 2: c.setSplitDuration(minutes(5)); break;
        case 3: c.setSplitDuration(milliseconds(12'900)); break;
        case 4: c.setSplitParts(4); break;
        case 5:
            c.setFrameConfig(FrameConfig{}.copyWith({.mode = FrameSizeMode::instagramReel, .manualWidth = 720}));
            break;
        case 6:
            c.setFrameConfig(
                FrameConfig{}.copyWith({.mode = FrameSizeMode::manual, .manualWidth = 720, .manualHeight = 1280}));
            break;
        case 7:
            c.setWatermarkConfig(WatermarkConfig{}.copyWith({.enabled = true, .text = QStringLiteral("me")}));
            break;
        case 8:
            c.setWatermarkConfig(WatermarkConfig{}.copyWith({.enabled = true,
                                                             .type = WatermarkType::image,
                                                             .position = WatermarkPosition::topCenter,
                                                             .opacity = 0.125}));
            break;
        case 9: c.setPartLabelConfig(PartLabelConfig{}.copyWith({.enabled = true})); break;
        case 10:
            c.setFrameConfig(
                FrameConfig{}.copyWith({.mode = FrameSizeMode::manual, .manualWidth = 1081, .manualHeight = 1351}));
            break;
        case 11:
            c.setFrameConfig(FrameConfig{}.copyWith(
                {.mode = FrameSizeMode::instagramReel, .background = FrameBackground::blurred}));
            break;
        case 12: c.setExactCuts(true); break;
        case 14: c.setMaxClipLength(seconds(60)); break;
        case 15:
            // The default of 20 s would give a single clip; 5 s gives the two clips that the
            // expected text counts.
            c.setSplitDuration(seconds(5));
            c.setMaxClipBytes(300);
            break;
        case 16: c.setMaxClipBytes(16'000'000); break;
        case 17:
            c.setFrameConfig(FrameConfig{}.copyWith({.mode = FrameSizeMode::instagramReel}));
            c.setMaxClipBytes(16'000'000);
            break;
        case 18:
            c.setMaxClipLength(seconds(60));
            c.setMaxClipBytes(16'000'000);
            break;
        case 13:
            // Manual mode is enough to count as a frame size reason, even with no width or height
            // given here.
            c.setFrameConfig(FrameConfig{}.copyWith({.mode = FrameSizeMode::manual}));
            c.setWatermarkConfig(WatermarkConfig{}.copyWith({.enabled = true, .text = QStringLiteral("me")}));
            c.setPartLabelConfig(PartLabelConfig{}.copyWith({.enabled = true}));
            break;
        default: break;
        }
        QCOMPARE(page.summary(row), value);
    }

    // The captions have a row of their own once they are on, and they make the run re-encode.
    void captionsRow()
    {
        ScreenHarness h;
        h.select(QStringLiteral("/media/talk.mp4"));
        Page page(h);
        ConfigSummary *summary = page.screen->findChild<ConfigSummary *>();
        // The label exists from the start and is only hidden while captions are off, so the
        // pointer found here stays good for the whole test.
        QLabel *row = summary->findChild<QLabel *>(QStringLiteral("captionsSummary"));
        QVERIFY(row);
        QVERIFY(!row->isVisibleTo(summary));
        // No style is given, so the row shows the default, Reel. The file appears by its name
        // alone, without its folder.
        h.cubit.setCaptionConfig(CaptionConfig{.source = CaptionSource::file,
                                               .filePath = QStringLiteral("/subs/subtitles.srt")});
        QVERIFY(row->isVisibleTo(summary));
        QCOMPARE(page.summary(QStringLiteral("Captions")), QStringLiteral("subtitles.srt, Reel"));
        QCOMPARE(page.summary(QStringLiteral("Cutting")),
                 QStringLiteral("Exact cuts (re-encode, needed for the captions)"));
        h.cubit.setCaptionConfig(CaptionConfig{.source = CaptionSource::track, .track = 1, .style = CaptionStyle::classic});
        QCOMPARE(page.summary(QStringLiteral("Captions")), QStringLiteral("track 1, Classic"));
        h.cubit.setCaptionConfig(CaptionConfig{.source = CaptionSource::track, .track = 2, .style = CaptionStyle::asInFile});
        QCOMPARE(page.summary(QStringLiteral("Captions")), QStringLiteral("track 2, As in the file"));
        // A default-built config means no captions; setting it hides the row again.
        h.cubit.setCaptionConfig(CaptionConfig{});
        QVERIFY(!row->isVisibleTo(summary));
    }

    // The page must open without a selected file, and the row then shows a dash instead of an
    // empty value.
    void fileRowWithoutSelectionIsADash()
    {
        ScreenHarness h;
        Page page(h);
        QCOMPARE(page.summary(QStringLiteral("File")), QStringLiteral("—"));
    }

    void browseSetsFolderAndCancelKeepsIt()
    {
        ScreenHarness h;
        h.select(QStringLiteral("/media/talk.mp4"));
        Page page(h);
        QPushButton *browse = ScreenHarness::button(page.screen, QStringLiteral("Browse"));
        QVERIFY(browse);
        // The fake hands out these answers in order, one per dialog; nullopt stands for a dialog
        // that was cancelled.
        h.dialogs.folderAnswers = {QStringLiteral("/data/first"), std::nullopt};
        QTest::mouseClick(browse, Qt::LeftButton);
        QCOMPARE(h.cubit.state().outputFolder, QStringLiteral("/data/first"));
        QTest::mouseClick(browse, Qt::LeftButton);
        // Two titles prove that the second dialog did open, so the folder stayed because of the
        // cancel and not because the click was lost.
        QCOMPARE(h.dialogs.folderTitles.size(), 2);
        QCOMPARE(h.cubit.state().outputFolder, QStringLiteral("/data/first"));
        QCOMPARE(page.text("outputFolder"), QStringLiteral("/data/first"));
    }

    void refusedStartStaysAndShowsWarning()
    {
        ScreenHarness h;
        h.select(QStringLiteral("/media/talk.mp4"));
        h.cubit.setOutputFolder(QStringLiteral("/small"));
        h.storage.freeBytes = 10;
        Page page(h);
        // Too little space is not reported on opening the page: the first query is made by the
        // start press.
        QVERIFY(!page.shown("diskSpaceWarning"));
        page.pressStart();
        QTRY_VERIFY(page.shown("diskSpaceWarning"));
        QVERIFY(page.text("diskSpaceWarning").startsWith(QStringLiteral("This job may need about ")));
        // A refused start pushes nothing; the review stays on top.
        QCOMPARE(h.stack->top(), page.screen);
        // A start that cannot act is off, with the reason beside it.
        QTRY_VERIFY(!page.shown("startBusy"));
        QVERIFY(!page.start()->isEnabled());
        QVERIFY(page.shown("startBlocked"));
        QCOMPARE(page.text("startBlocked"), QStringLiteral("Not enough free space"));

        // Still too little: checking again keeps it off; room made elsewhere lets it start.
        QPushButton *again = ScreenHarness::button(page.screen, QStringLiteral("Check again"));
        QVERIFY(again);
        QTest::mouseClick(again, Qt::LeftButton);
        // The first query came from the start press, the second from this button.
        QTRY_COMPARE(h.storage.spaceQueries.size(), 2);
        // The button is off while its check runs. Waiting for it here keeps the next click from
        // being swallowed.
        QTRY_VERIFY(again->isEnabled());
        QVERIFY(!page.start()->isEnabled());
        // The cast must come before the shift: 1 << 40 would overflow a 32-bit int. The result is
        // 2^40 bytes, plenty for any estimate here.
        h.storage.freeBytes = qint64(1) << 40;
        QTest::mouseClick(again, Qt::LeftButton);
        QTRY_VERIFY(page.start()->isEnabled());
        QVERIFY(!page.shown("diskSpaceWarning"));
        QVERIFY(!page.shown("startBlocked"));

        // Another folder: the warning about the first says nothing about it.
        h.storage.freeBytes = 10;
        // The earlier successful check is not reused: this press queries the space again, finds 10
        // bytes and is refused.
        page.pressStart();
        QTRY_VERIFY(page.shown("diskSpaceWarning"));
        h.storage.freeBytes = qint64(1) << 40;
        h.cubit.setOutputFolder(QStringLiteral("/large"));
        // Changing the folder alone lifts the block, with no new query; the list at the end holds
        // /large once, from the press that follows.
        QTRY_VERIFY(page.start()->isEnabled());
        page.pressStart();
        QTRY_VERIFY(qobject_cast<ProcessingScreen *>(h.stack->top()));
        QCOMPARE(h.stack->depth(), 2);
        // Four queries for /small, in order: the first press, two checks again, the second press.
        // The fifth is the press after the change to /large.
        QCOMPARE(h.storage.spaceQueries,
                 QStringList({QStringLiteral("/small"), QStringLiteral("/small"), QStringLiteral("/small"),
                              QStringLiteral("/small"), QStringLiteral("/large")}));
    }

    // The file-name template is checked as typed, against the selected file's clips too, with the
    // reason under the field; names that cannot be made keep the start off, with the reason beside it.
    void fileNamesAreCheckedAsTyped()
    {
        ScreenHarness h;
        h.select(QStringLiteral("/media/talk.mp4"));
        // Twelve clips make the example long enough to be shortened with an ellipsis, and give the
        // padding switch a two-digit number to pad to.
        h.cubit.setSplitParts(12);
        h.cubit.setOutputFolder(QStringLiteral("/out"));
        Page page(h);
        auto *field = page.screen->findChild<QLineEdit *>(QStringLiteral("nameTemplate"));
        QVERIFY(field);
        QCOMPARE(field->text(), QStringLiteral("Part-{n}"));
        QCOMPARE(page.text("nameExample"), QStringLiteral("The clips will be named Part-1.mp4, Part-2.mp4 … Part-12.mp4"));
        QVERIFY(!page.shown("nameProblem"));
        QVERIFY(page.start()->isEnabled());

        // Selecting everything first makes the first key replace the old text. The text arrives
        // key by key, as from a user, so half-typed templates pass through the check too; the
        // tests read only the final state.
        const auto retype = [field](const QString &text) {
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, text);
        };
        retype(QStringLiteral("{name} {title}"));
        QVERIFY(page.shown("nameProblem"));
        QCOMPARE(page.text("nameProblem"),
                 QStringLiteral("“{title}” is not a placeholder; use {name}, {n}, {total}, {start}, {end}."));
        QVERIFY(!page.shown("nameExample"));
        QVERIFY(!page.start()->isEnabled());
        QCOMPARE(page.text("startBlocked"), QStringLiteral("The file names need fixing"));

        // Every clip would come out as talk.mp4, and clips 1 and 2 are the first pair to clash.
        retype(QStringLiteral("{name}"));
        QCOMPARE(page.text("nameProblem"),
                 QStringLiteral("Clips 1 and 2 would both be named “talk.mp4”: add {n} to the name."));
        QVERIFY(!page.start()->isEnabled());

        // Typed without selecting, so it is added at the cursor after {name} and gives "{name}
        // {n}".
        QTest::keyClicks(field, QStringLiteral(" {n}"));
        QVERIFY(!page.shown("nameProblem"));
        QCOMPARE(page.text("nameExample"), QStringLiteral("The clips will be named talk 1.mp4, talk 2.mp4 … talk 12.mp4"));
        // The width comes from the highest number: 12 has two digits, so 1 becomes 01.
        QTest::mouseClick(page.screen->findChild<QAbstractButton *>(QStringLiteral("padNumbersSwitch")), Qt::LeftButton);
        QCOMPARE(page.text("nameExample"), QStringLiteral("The clips will be named talk 01.mp4, talk 02.mp4 … talk 12.mp4"));
        // Padding is stored as a flag of its own; the template in the cubit and in the field stays
        // as typed.
        QCOMPARE(h.cubit.state().splitConfig.nameTemplate, QStringLiteral("{name} {n}"));
        QVERIFY(h.cubit.state().splitConfig.padNumbers);
        QCOMPARE(field->text(), QStringLiteral("{name} {n}"));
        QVERIFY(page.start()->isEnabled());
        QVERIFY(!page.shown("startBlocked"));
    }

    // "Reset to defaults" brings every choice back to a first start's, the folder unset; the file stays.
    void resetToDefaultsFromTheReview()
    {
        ScreenHarness h;
        h.select(QStringLiteral("/media/talk.mp4"));
        h.cubit.setOutputFolder(QStringLiteral("/out"));
        h.cubit.setSplitParts(4);
        h.cubit.setWatermarkConfig(WatermarkConfig{}.copyWith({.enabled = true, .text = QStringLiteral("me")}));
        Page page(h);
        QPushButton *reset = ScreenHarness::button(page.screen, QStringLiteral("Reset to defaults"));
        QVERIFY(reset);
        QTest::mouseClick(reset, Qt::LeftButton);
        QCOMPARE(page.summary(QStringLiteral("Split")), QStringLiteral("Every 20s"));
        QCOMPARE(page.summary(QStringLiteral("Watermark")), QStringLiteral("Disabled"));
        QCOMPARE(page.text("outputFolder"), QStringLiteral("No folder selected"));
        QCOMPARE(page.summary(QStringLiteral("File")), QStringLiteral("talk.mp4"));
        // With the folder gone there is nowhere to write, so the start is off again although the
        // file is still selected.
        QVERIFY(!page.start()->isEnabled());
    }

    // A storage query that throws is not a refusal for lack of space: no warning appears, the
    // start comes back on for another try, and no job is left in the state.
    void failedStartLeavesScreenAsItWas()
    {
        ScreenHarness h;
        h.select(QStringLiteral("/media/talk.mp4"));
        h.cubit.setOutputFolder(QStringLiteral("/out"));
        h.storage.spaceError = std::make_exception_ptr(StorageException(QStringLiteral("no answer")));
        Page page(h);
        page.pressStart();
        // Waits for the query first. The start is enabled before the press as well, so the next
        // check alone could pass before anything had happened.
        QTRY_COMPARE(h.storage.spaceQueries.size(), 1);
        QTRY_VERIFY(page.start()->isEnabled());
        QVERIFY(!page.shown("startBusy"));
        QVERIFY(!page.shown("diskSpaceWarning"));
        QCOMPARE(h.stack->depth(), 1);
        QVERIFY(!h.cubit.state().currentJob);
    }

    // The start of a batch waits for the second file's probe, which the test holds back. Presses
    // in that time must not ask for another probe or start another batch.
    void slowBatchStartShowsBusyAndIgnoresPresses()
    {
        ScreenHarness h;
        const QString second = QStringLiteral("/m/b.mp4");
        h.select(QStringLiteral("/m/a.mp4"), {second});
        h.cubit.setOutputFolder(QStringLiteral("/out"));
        Page page(h);
        page.pressStart();
        QTRY_COMPARE(h.probe.requestedPaths().count(second), 1);
        QVERIFY(page.shown("startBusy"));
        page.pressStart();
        page.start()->click();
        // Gives a wrongly accepted press time to show up as a second request before the counts are
        // read.
        QTest::qWait(50);
        QCOMPARE(h.probe.requestedPaths().count(second), 1);
        QCOMPARE(h.stack->depth(), 1);

        QVERIFY(h.probe.succeed(second, ScreenHarness::media(second)));
        QTRY_VERIFY(qobject_cast<ProcessingScreen *>(h.stack->top()));
        QVERIFY(!page.shown("startBusy"));
        QCOMPARE(h.batchRunner.batches.size(), 1);
    }

    // Back while "PROCESS ALL" is still starting ends that start: no batch runs with nothing on
    // screen, and the way forward again starts exactly one run however often it is pressed.
    void backDuringAPendingStartCancelsIt()
    {
        ScreenHarness h;
        const QString second = QStringLiteral("/m/b.mp4");
        h.select(QStringLiteral("/m/a.mp4"), {second});
        h.cubit.setOutputFolder(QStringLiteral("/out"));
        // A page underneath gives the back button somewhere to return to.
        auto *below = new QWidget;
        h.stack->push(below);
        Page page(h);
        h.stack->resize(1000, 720);
        h.stack->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.stack.get()));
        page.pressStart();
        QTRY_COMPARE(h.probe.requestedPaths().count(second), 1);
        QVERIFY(h.cubit.isStarting());

        QPushButton *back = page.screen->findChild<PageFrame *>()->backButton();
        // Back must stay usable while the start is pending, since it is the way to end it.
        QVERIFY(back && back->isEnabled());
        QTest::mouseClick(back, Qt::LeftButton);
        QTRY_COMPARE(h.stack->top(), below);
        QCOMPARE(h.probe.cancels, 1);
        QVERIFY(!h.cubit.isStarting());
        // The probe that was cancelled can no longer answer; nothing starts late.
        QVERIFY(!h.probe.succeed(second, ScreenHarness::media(second)));
        QTest::qWait(20);
        QVERIFY(h.batchRunner.batches.isEmpty());
        QVERIFY(h.cubit.state().batchJobs.isEmpty());

        // Forward again: two presses, one start, one batch.
        Page again(h);
        QTRY_VERIFY(again.start()->isEnabled());
        again.pressStart();
        again.start()->click();
        // The count covers the whole test: one request from the cancelled start and one from this
        // one. It must still be 2 at the end, which shows that the second press added none.
        QTRY_COMPARE(h.probe.requestedPaths().count(second), 2);
        QVERIFY(h.probe.succeed(second, ScreenHarness::media(second)));
        QTRY_VERIFY(qobject_cast<ProcessingScreen *>(h.stack->top()));
        QCOMPARE(h.batchRunner.batches.size(), 1);
        QCOMPARE(h.probe.requestedPaths().count(second), 2);
    }

    // Here the page is popped directly, without its back button, so the pending start is not
    // cancelled. The batch still runs once the probe answers, but the vanished page must not push
    // a ProcessingScreen.
    void answerAfterPageClosedPushesNothing()
    {
        ScreenHarness h;
        const QString second = QStringLiteral("/m/b.mp4");
        h.select(QStringLiteral("/m/a.mp4"), {second});
        h.cubit.setOutputFolder(QStringLiteral("/out"));
        auto *below = new QWidget;
        h.stack->push(below);
        Page page(h);
        page.pressStart();
        QTRY_COMPARE(h.probe.requestedPaths().count(second), 1);
        h.stack->pop();
        // Waits until the screen is really deleted, so that the answer below arrives with no page
        // left to receive it. From here on page.screen points at nothing valid.
        QTRY_COMPARE(h.stack->findChildren<OutputConfigScreen *>().size(), 0);

        QVERIFY(h.probe.succeed(second, ScreenHarness::media(second)));
        QTRY_COMPARE(h.batchRunner.batches.size(), 1);
        // Lets events that are still queued run, so a late push would be seen in the depth check.
        QTest::qWait(20);
        QCOMPARE(h.stack->depth(), 1);
        QCOMPARE(h.stack->top(), below);
    }
};

// Widgets need a full QApplication, which this macro sets up. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestOutputConfigScreen)
#include "tst_output_config_screen.moc"
