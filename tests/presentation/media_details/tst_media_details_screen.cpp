/*
 * Checks what the media details page shows while the selection goes from none, through a pending
 * read, to a result or an error. Apart from the first test, each one selects files in the
 * controller, opens the page and then, where it needs one, makes the harness's probe answer by
 * hand, so the states before and after an answer can both be observed. The page follows the
 * controller by itself and later than the answer, which is why the first check after an answer
 * polls.
 */
#include "core/errors.h"
#include "core/format_utils.h"
#include "presentation/media_details/media_details_screen.h"
#include "presentation/screen_harness.h"
#include "presentation/shared/theme.h"
#include "presentation/shared/widgets/page_frame.h"
#include "presentation/presets/preset_screen.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace std::chrono;

namespace {

// Stands in the analysis rows before an answer and after a failed read, and also for a codec that
// a successful read did not find.
const QString kPending = QStringLiteral("Pending analysis");
// Means that there is no value to wait for: name and size without a selection, or the frame rate
// of a file without video.
const QString kDash = QStringLiteral("—");
// The rows that depend on the probe. File name and size are left out because they are known from
// the selection alone.
const QStringList kAnalysisRows{QStringLiteral("Duration"), QStringLiteral("Resolution"), QStringLiteral("Video Codec"),
                                QStringLiteral("Audio Codec"), QStringLiteral("Frame Rate")};

} // namespace

class TestMediaDetailsScreen : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScreenHarness> h;
    // Set by open(), so a test must call that before it reads anything from the page.
    MediaDetailsScreen *m_screen = nullptr;
    // A Windows path on whatever platform the test runs: the page has to find "holiday clip.mp4"
    // after the last backslash.
    const QString m_path = QStringLiteral("C:\\Videos\\holiday clip.mp4");

    void open()
    {
        m_screen = h->navigator.adopt(new MediaDetailsScreen(h->context()));
        // With this the depth is 2 once the page is open, so Back has somewhere to go (depth 1)
        // and Continue leads to depth 3.
        h->stack->push(new QWidget); // stands for the home screen underneath
        h->stack->push(m_screen);
    }

    // A complete result with video and audio, which tests then reduce to the case they need. The
    // size equals the 1500 bytes that the tests pass to selectFile().
    MediaFile probed() const
    {
        MediaFile m = ScreenHarness::media(m_path, 1500);
        m.duration = seconds(125);
        m.width = 1920;
        m.height = 1080;
        m.videoCodec = QStringLiteral("h264");
        m.audioCodec = QStringLiteral("aac");
        // 30000 / 1001 is about 29.97003, which the page shows as "29.97 FPS".
        m.frameRate = 30000.0 / 1001.0;
        return m;
    }

private slots:
    void initTestCase() { Theme::apply(*qApp, false); }
    void init() { h = std::make_unique<ScreenHarness>(); }
    void cleanup() { h.reset(); }

    void withoutSelectionEverythingIsAbsentAndContinueDisabled()
    {
        open();
        QCOMPARE(m_screen->rowValue(QStringLiteral("File Name")), kDash);
        QCOMPARE(m_screen->rowValue(QStringLiteral("File Size")), kDash);
        // Without a selection these rows still say pending and not a dash, unlike name and size.
        for (const QString &row : kAnalysisRows)
            QCOMPARE(m_screen->rowValue(row), kPending);
        QVERIFY(!m_screen->frame()->primaryButton()->isEnabled());
        QCOMPARE(m_screen->batchNote(), QString());
        QCOMPARE(m_screen->errorText(), QString());
    }

    void rightAfterSelectionNameAndSizeShowAndContinueIsEnabled()
    {
        h->cubit.selectFile(m_path, 1500);
        open();
        QCOMPARE(m_screen->rowValue(QStringLiteral("File Name")), QStringLiteral("holiday clip.mp4"));
        QCOMPARE(m_screen->rowValue(QStringLiteral("File Size")), FormatUtils::bytes(1500));
        for (const QString &row : kAnalysisRows)
            QCOMPARE(m_screen->rowValue(row), kPending);
        // Continue depends on the selection only: it is available before the analysis has
        // answered.
        QVERIFY(m_screen->frame()->primaryButton()->isEnabled());
        QCOMPARE(m_screen->frame()->primaryButton()->text(), QStringLiteral("Continue"));
    }

    void probeResultFillsTheRowsWithoutUserAction_data()
    {
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("audio");
        QTest::addColumn<double>("fps");
        QTest::addColumn<QStringList>("expected"); // Resolution, Video Codec, Audio Codec, Frame Rate

        QTest::newRow("video and audio, NTSC rate")
            << true << true << 30000.0 / 1001.0
            << QStringList{QStringLiteral("1920 × 1080"), QStringLiteral("h264"), QStringLiteral("aac"),
                           QStringLiteral("29.97 FPS")};
        QTest::newRow("whole rate") << true << true << 30.0
                                    << QStringList{QStringLiteral("1920 × 1080"), QStringLiteral("h264"),
                                                   QStringLiteral("aac"), QStringLiteral("30.00 FPS")};
        // Without a video codec the resolution row changes its text, the codec row stays pending
        // and the rate of 0 becomes a dash.
        QTest::newRow("audio only") << false << true << 0.0
                                    << QStringList{QStringLiteral("Audio only"), kPending, QStringLiteral("aac"),
                                                   kDash};
        QTest::newRow("no audio") << true << false << 25.0
                                  << QStringList{QStringLiteral("1920 × 1080"), QStringLiteral("h264"), kPending,
                                                 QStringLiteral("25.00 FPS")};
    }

    void probeResultFillsTheRowsWithoutUserAction()
    {
        QFETCH(bool, video);
        QFETCH(bool, audio);
        QFETCH(double, fps);
        QFETCH(QStringList, expected);

        h->cubit.selectFile(m_path, 1500);
        open();
        MediaFile m = probed();
        m.frameRate = fps;
        // Width and height stay at 1920 × 1080, so the "Audio only" text must come from the absent
        // codec and not from an absent size.
        if (!video) m.videoCodec.reset();
        if (!audio) m.audioCodec.reset();
        // The probe accepts an answer only for a path it is waiting on, so success here also
        // proves that selecting the file started the read.
        QVERIFY(h->probe.succeed(m_path, m));

        // Polls for one row; the others are then compared directly because they come from the same
        // result.
        QTRY_COMPARE(m_screen->rowValue(QStringLiteral("Duration")), FormatUtils::duration(seconds(125)));
        QCOMPARE(m_screen->rowValue(QStringLiteral("Resolution")), expected[0]);
        QCOMPARE(m_screen->rowValue(QStringLiteral("Video Codec")), expected[1]);
        QCOMPARE(m_screen->rowValue(QStringLiteral("Audio Codec")), expected[2]);
        QCOMPARE(m_screen->rowValue(QStringLiteral("Frame Rate")), expected[3]);
        QCOMPARE(m_screen->rowValue(QStringLiteral("File Name")), QStringLiteral("holiday clip.mp4"));
        QCOMPARE(m_screen->errorText(), QString());
    }

    void failedProbeShowsTheErrorUnderPendingRows()
    {
        h->cubit.selectFile(m_path, 1500);
        open();
        QVERIFY(h->probe.failUnreadable(m_path, QStringLiteral("Invalid data found when processing input")));
        // The page shows a general sentence for the user, not the technical detail given to the
        // probe.
        QTRY_COMPARE(m_screen->errorText(), QStringLiteral("Unable to read this media file."));
        for (const QString &row : kAnalysisRows)
            QCOMPARE(m_screen->rowValue(row), kPending);
        // A failed read does not block this page. The output page is the one that keeps its start
        // off in that case.
        QVERIFY(m_screen->frame()->primaryButton()->isEnabled());
        auto *error = m_screen->findChild<QLabel *>(QStringLiteral("mediaError"));
        error->ensurePolished();
        QCOMPARE(error->palette().color(QPalette::WindowText), Theme::colors(false).error);
    }

    void batchNoteCountsAllFiles()
    {
        // The first argument is the file whose details are shown; with the two additional ones the
        // note counts 3.
        h->cubit.selectFile(m_path, 1500, {QStringLiteral("C:\\b.mov"), QStringLiteral("C:\\c.mkv")});
        open();
        QCOMPARE(m_screen->batchNote(),
                 QStringLiteral("3 files selected — the same split and watermark settings will apply to all of them. "
                                "Details below are for the first file only."));
        QCOMPARE(m_screen->rowValue(QStringLiteral("File Name")), QStringLiteral("holiday clip.mp4"));
    }

    // Every file of a batch is read once when picked: listed by name and length, the ones that
    // cannot be cut flagged here, and the start uses the same answers.
    void batchListsEveryFileAndFlagsTheUnusable()
    {
        const QString b = QStringLiteral("C:\\b.mov"), c = QStringLiteral("C:\\c.mkv");
        h->cubit.selectFile(m_path, 1500, {b, c});
        open();
        QCOMPARE(m_screen->batchLines(),
                 QStringList({QStringLiteral("holiday clip.mp4 — reading…"), QStringLiteral("b.mov — reading…"),
                              QStringLiteral("c.mkv — reading…")}));
        QVERIFY(h->probe.succeed(m_path, probed()));
        MediaFile second = ScreenHarness::media(b);
        // 65 seconds appear as 01:05 in the list, next to 02:05 for the 125 seconds of the first
        // file.
        second.duration = seconds(65);
        // The files are read one after another: each answer lets the next be asked.
        QVERIFY(QTest::qWaitFor([&] { return h->probe.succeed(b, second); }));
        QVERIFY(QTest::qWaitFor(
            [&] { return h->probe.failUnreadable(c, QStringLiteral("Invalid data found when processing input")); }));
        QTRY_COMPARE(m_screen->batchLines(),
                     QStringList({QStringLiteral("holiday clip.mp4 — 02:05"), QStringLiteral("b.mov — 01:05"),
                                  QStringLiteral("c.mkv — cannot be cut: not a readable media file")}));
        // The unusable file has a label of its own, so it can be coloured apart from the readable
        // ones.
        auto *flagged = m_screen->findChild<QLabel *>(QStringLiteral("unusableFile"));
        QVERIFY(flagged);
        flagged->ensurePolished();
        QCOMPARE(flagged->palette().color(QPalette::WindowText), Theme::colors(false).error);
        QCOMPARE(h->probe.requestedPaths(), QStringList({m_path, b, c}));

        h->cubit.setOutputFolder(QStringLiteral("/out"));
        // The start finishes later, so its future is polled first; result() on an unfinished
        // future would block the event loop that has to complete it.
        QFuture<bool> started = h->cubit.startProcessing();
        QTRY_VERIFY(started.isFinished());
        QVERIFY(started.result());
        // Nothing is read twice.
        QCOMPARE(h->probe.requestedPaths(), QStringList({m_path, b, c}));
        // Three files were picked: two get a job, and the one that could not be read is recorded
        // as skipped and does not stop the batch.
        QCOMPARE(h->cubit.state().batchJobs.size(), 2);
        QCOMPARE(h->cubit.state().skippedFiles.size(), 1);
    }

    void continueOffersThePresets()
    {
        h->cubit.selectFile(m_path, 1500);
        open();
        QTest::mouseClick(m_screen->frame()->primaryButton(), Qt::LeftButton);
        QCOMPARE(h->stack->depth(), 3);
        QVERIFY(qobject_cast<PresetScreen *>(h->stack->top()));
    }

    void backReturnsToTheScreenUnderneath()
    {
        h->cubit.selectFile(m_path, 1500);
        open();
        QTest::mouseClick(m_screen->frame()->backButton(), Qt::LeftButton);
        QCOMPARE(h->stack->depth(), 1);
    }
};

QTEST_MAIN(TestMediaDetailsScreen)
#include "tst_media_details_screen.moc"
