/*
 * Drives the caption part of the watermark screen through simulated clicks and key presses, and
 * checks the outcome in three places: the controller's state, the texts and visibility of the
 * widgets, and the pixels painted on the canvas. A fixture joins a real WizardCubit to fakes for
 * probing, dialogs and caption reading, so a test decides when and how a reading ends. A choice in
 * the source list goes to the cubit, which asks the reader; the answer returns through the event
 * loop, so checks on it must wait. The last screen test instead encodes a short video and waits
 * for real stills.
 */
#include "presentation/watermark_config/caption_section.h"

#include "core/platform/ffmpeg_binary_locator.h"
#include "domain/models/caption_layout.h"
#include "presentation/app/navigator.h"
#include "presentation/shared/page_stack.h"
#include "presentation/shared/widgets/elided_label.h"
#include "presentation/shared/widgets/page_frame.h"
#include "presentation/watermark_config/canvas_time_slider.h"
#include "presentation/watermark_config/frame_canvas_editor.h"
#include "presentation/watermark_config/watermark_config_screen.h"
#include "support/answering_dialogs.h"
#include "support/fake_batch_runner.h"
#include "support/fake_caption_reader.h"
#include "support/fake_job_runner.h"
#include "support/fake_storage.h"
#include "support/media_file_builder.h"
#include "support/test_media.h"
#include "wizard/wizard_cubit.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Answers an analysis at once with a copy of `media` under the path that was asked for, so a test
// describes the streams and the path comes from `selectFile`. The copy is taken during the call,
// which means `media` must be set before a file is selected. Nothing is ever left running, so
// `cancel` has nothing to do.
class ReadyProbe : public MediaProbing {
public:
    MediaFile media;
    QFuture<MediaFile> analyze(const QString &path) override
    {
        MediaFile m = media;
        m.path = path;
        return QtFuture::makeReadyFuture(m);
    }
    void cancel() override {}
};

MediaFile videoWithTracks()
{
    MediaFile m = MediaFileBuilder(QStringLiteral("film.mkv")).lasting(10s).video(1920, 1080, 25.0).audio();
    // One text track and one picture track. Their stream indices are 2 and 3, while the source
    // list numbers the subtitle tracks from 1, so a mix-up of the two numberings shows in the
    // tests.
    m.streams << MediaStream{.index = 2, .type = QStringLiteral("subtitle"), .codec = QStringLiteral("subrip")}
              << MediaStream{.index = 3, .type = QStringLiteral("subtitle"), .codec = QStringLiteral("hdmv_pgs_subtitle")};
    return m;
}

MediaFile audioOnly()
{
    return MediaFileBuilder(QStringLiteral("song.mp3")).lasting(10s).audio(QStringLiteral("mp3"));
}

CaptionCue cue(std::chrono::microseconds start, std::chrono::microseconds end, const QString &text)
{
    return {.start = start, .end = end, .text = text};
}

// Two cues with gaps before, between and after them: nothing at 0 s, the first from 2 s to 4 s,
// nothing at 5 s, the second from 6 s to 8 s. The texts carry ASS markup, italic tags in the first
// and a `\N` line break in the second. The scrubbing test relies on these times and on the second
// text being the longer.
Captions twoCaptions()
{
    return {.cues = {cue(2s, 4s, QStringLiteral("Hello {\\i1}there{\\i0}")),
                     cue(6s, 8s, QStringLiteral("A second caption, long enough\\Nto take two lines on a reel"))},
            .assScript = {}};
}

// Pixels as white as the captions' letters; the grey stand-in picture and black bars are far from it.
int whitePixels(const QImage &image, const QRect &where)
{
    int count = 0;
    // Clipped to the image, so a rectangle reaching past the edge is counted in part and
    // `pixelColor` is never asked for a point outside. A rectangle wholly outside gives 0.
    const QRect r = where.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 230 && c.green() > 230 && c.blue() > 230) ++count;
        }
    }
    return count;
}

// The real controller with a stand-in caption reader, and the screen on top of a first page.
struct Fixture {
    // The fakes are declared before the cubit because members are destroyed in reverse order: the
    // cubit goes before the objects it was built on.
    ReadyProbe probe;
    FakeJobRunner jobs;
    FakeBatchRunner batch;
    FakeStorage storage;
    AnsweringDialogs dialogs;
    FakeCaptionReader reader;
    FFmpegBinaryLocator locator;
    std::unique_ptr<WizardCubit> cubit;
    std::unique_ptr<PageStack> stack;
    std::unique_ptr<Navigator> navigator;
    WatermarkConfigScreen *screen = nullptr;

    explicit Fixture(const MediaFile &media = videoWithTracks(), const QString &path = QStringLiteral("/media/film.mkv"),
                     bool withLocator = false)
    {
        cubit = std::make_unique<WizardCubit>(probe, jobs, batch, storage);
        cubit->setCaptionReader(&reader);
        // Must come before `selectFile`, which makes the probe copy this value. Even a ready
        // future is not assumed to reach the state at once, hence the wait that follows.
        probe.media = media;
        cubit->selectFile(path, 1000);
        QTRY_VERIFY(cubit->state().mediaFile.has_value());
        stack = std::make_unique<PageStack>();
        stack->push(new QLabel(QStringLiteral("first")));
        ScreenContext context;
        context.cubit = cubit.get();
        context.stack = stack.get();
        context.dialogs = &dialogs;
        context.locator = withLocator ? &locator : nullptr;
        navigator = std::make_unique<Navigator>(context);
        screen = navigator->adopt(new WatermarkConfigScreen(context));
        stack->push(screen);
        // Size, show and one round of events give the widgets their final geometry. Mouse
        // positions and the canvas rectangles in the tests are worked out from it.
        stack->resize(900, 1400);
        stack->show();
        QCoreApplication::processEvents();
    }
    // The pages are taken down first, while the cubit, dialogs and locator they were handed as
    // bare pointers still exist; then the cubit is closed.
    ~Fixture()
    {
        stack.reset();
        cubit->close();
    }

    template <typename T> T *find(const QString &name) const
    {
        T *w = screen->findChild<T *>(name);
        if (!w) qWarning() << "no widget" << name;
        return w;
    }
    // Asks whether the widget would be visible if the screen were, so a widget inside a hidden
    // section counts as not shown, whatever the state of the window itself.
    bool shown(const QString &name) const
    {
        QWidget *w = find<QWidget>(name);
        return w && w->isVisibleTo(screen);
    }
    QString text(const QString &name) const { return find<QLabel>(name)->text(); }
    void click(const QString &name) const { QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton); }
    QComboBox *sourceBox() const { return find<QComboBox>(QStringLiteral("captionSourceBox")); }
    // Moves the source list as the keyboard does, which reports each move as the user's choice.
    void pressOnSource(Qt::Key key) const
    {
        sourceBox()->setFocus();
        QTest::keyClick(sourceBox(), key);
    }
    bool canContinue() const { return screen->frame()->primaryButton()->isEnabled(); }
    const WizardState &state() const { return cubit->state(); }
    FrameCanvasView *canvas() const { return screen->canvasEditor()->canvas(); }
    CanvasTimeSlider *timeSlider() const { return screen->canvasEditor()->timeSlider(); }
    void pressOnSlider(Qt::Key key, int times = 1) const
    {
        QSlider *track = timeSlider()->slider();
        track->setFocus();
        for (int i = 0; i < times; ++i)
            QTest::keyClick(track, key);
    }
    // Home goes to "Off" and Down to the entry below it, "Subtitle file…", which opens the dialog.
    // The dialog's answer has to be set before the keys, since it is used while the key press is
    // handled. The reading is awaited just when the fake has an answer or a problem ready;
    // otherwise it stays open for the test to finish by hand, and waiting here would time out.
    void chooseFile(const QString &path)
    {
        dialogs.fileAnswer = path;
        pressOnSource(Qt::Key_Home);
        pressOnSource(Qt::Key_Down);
        if (reader.answer || reader.problem) waitForTheReading();
    }
    // A reader's answer arrives through the event loop.
    void waitForTheReading() const
    {
        // A load must exist and have ended. Testing `isRunning` alone would not do, as there is no
        // load before the first request.
        QTRY_VERIFY(state().captionLoad.has_value() && !state().captionLoad->isRunning());
    }
};

} // namespace

// Each test that needs the screen builds its own Fixture, so no choice, request count or slider
// position carries over from one to the next.
class TestCaptionSection : public QObject {
    Q_OBJECT
private slots:
    void sourcesListTheFilesTracks()
    {
        Fixture f;
        QVERIFY(f.shown(QStringLiteral("captionSection")));
        QComboBox *box = f.sourceBox();
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        // The first two entries are fixed and the subtitle tracks follow in stream order. A track
        // whose codec holds bitmaps is still offered, but marked as pictures.
        QCOMPARE(items, (QStringList{QStringLiteral("Off"), QStringLiteral("Subtitle file…"),
                                     QStringLiteral("Track 1 (subrip)"),
                                     QStringLiteral("Track 2 (hdmv_pgs_subtitle, pictures)")}));
        QCOMPARE(box->currentText(), QStringLiteral("Off"));
        QVERIFY(!f.shown(QStringLiteral("captionChooseFileButton")));
        QVERIFY(!f.shown(QStringLiteral("captionStyleReel")));
        QVERIFY(!f.shown(QStringLiteral("captionStatus")));
        QVERIFY(f.canContinue());
    }

    void subtitleFileIsChosenThroughTheDialog()
    {
        Fixture f;
        // The space, comma and quotes in the name must come through unchanged to the state, the
        // reader's request and the label, which shows the name without its folder.
        f.chooseFile(QStringLiteral("/subs/film, 'final'.srt"));
        QCOMPARE(f.dialogs.fileAsks, 1);
        QCOMPARE(f.dialogs.lastFileExtensions, (QStringList{QStringLiteral("srt"), QStringLiteral("vtt"),
                                                            QStringLiteral("ass"), QStringLiteral("ssa")}));
        QCOMPARE(f.state().captionConfig.source, CaptionSource::file);
        QCOMPARE(f.state().captionConfig.filePath, QStringLiteral("/subs/film, 'final'.srt"));
        QCOMPARE(f.sourceBox()->currentText(), QStringLiteral("Subtitle file…"));
        QVERIFY(f.shown(QStringLiteral("captionChooseFileButton")));
        QCOMPARE(f.find<ElidedLabel>(QStringLiteral("captionFileName"))->fullText(), QStringLiteral("film, 'final'.srt"));

        // The reader has the file; Continue waits for it.
        QCOMPARE(f.reader.requests.size(), 1);
        QCOMPARE(f.reader.requests.last().config.filePath, QStringLiteral("/subs/film, 'final'.srt"));
        // No answer was prepared, so the reading is still open here and the waiting state can be
        // checked before `succeed` ends it.
        QCOMPARE(f.text(QStringLiteral("captionStatus")), QStringLiteral("Reading the captions…"));
        QVERIFY(!f.canContinue());
        QVERIFY(f.reader.succeed(twoCaptions()));
        QTRY_COMPARE(f.text(QStringLiteral("captionStatus")), QStringLiteral("2 captions"));
        QVERIFY(!f.shown(QStringLiteral("captionProblem")));
        QVERIFY(f.canContinue());

        // Another file through the button.
        f.dialogs.fileAnswer = QStringLiteral("/subs/other.vtt");
        QTest::mouseClick(f.find<QPushButton>(QStringLiteral("captionChooseFileButton")), Qt::LeftButton);
        // The new path is in the state as soon as the click returns, without waiting for the
        // second reading, which is left open.
        QCOMPARE(f.state().captionConfig.filePath, QStringLiteral("/subs/other.vtt"));
        QCOMPARE(f.dialogs.fileAsks, 2);
        QCOMPARE(f.reader.requests.size(), 2);
    }

    // Cancelled, the dialog leaves the captions off and the list where it was.
    void cancelledDialogChangesNothing()
    {
        Fixture f;
        // An empty path stands for a cancelled dialog. The Down key has already moved the list to
        // "Subtitle file…" by then, so the section has to set it back to "Off", and no reading may
        // start.
        f.chooseFile(QString());
        QCOMPARE(f.dialogs.fileAsks, 1);
        QCOMPARE(f.state().captionConfig.source, CaptionSource::off);
        QCOMPARE(f.sourceBox()->currentText(), QStringLiteral("Off"));
        QVERIFY(f.reader.requests.isEmpty());
    }

    void trackIsChosenFromTheList()
    {
        Fixture f;
        f.reader.answer = twoCaptions();
        // End lands on the last entry, stream index 3, yet the state must hold track 2: the config
        // counts subtitle tracks, not streams. One step up gives track 1.
        f.pressOnSource(Qt::Key_End);
        QCOMPARE(f.state().captionConfig.source, CaptionSource::track);
        QCOMPARE(f.state().captionConfig.track, 2);
        f.waitForTheReading();
        f.pressOnSource(Qt::Key_Up);
        QCOMPARE(f.state().captionConfig.track, 1);
        QCOMPARE(f.sourceBox()->currentText(), QStringLiteral("Track 1 (subrip)"));
        QVERIFY(!f.shown(QStringLiteral("captionChooseFileButton")));
        QCOMPARE(f.dialogs.fileAsks, 0);
        f.pressOnSource(Qt::Key_Home);
        QCOMPARE(f.state().captionConfig.source, CaptionSource::off);
    }

    void problemIsShownAndHoldsContinue()
    {
        Fixture f;
        const QString message = QStringLiteral("Track 2 holds pictures, not text: it cannot be burned in.");
        // The fake fails with this text, and the label must repeat it word for word in place of
        // the count.
        f.reader.problem = message;
        f.pressOnSource(Qt::Key_End);
        QTRY_VERIFY(f.state().captionProblem().has_value());
        QVERIFY(f.shown(QStringLiteral("captionProblem")));
        QCOMPARE(f.text(QStringLiteral("captionProblem")), message);
        QCOMPARE(f.find<QLabel>(QStringLiteral("captionProblem"))->property("role").toString(), QStringLiteral("error"));
        QVERIFY(!f.shown(QStringLiteral("captionStatus")));
        QVERIFY(!f.canContinue());
        // A click on the disabled button must lead nowhere: the depth stays at 2, the first page
        // and this screen.
        QTest::mouseClick(f.screen->frame()->primaryButton(), Qt::LeftButton);
        QCOMPARE(f.stack->depth(), 2);

        // Turned off, nothing holds the clips any more.
        f.pressOnSource(Qt::Key_Home);
        QVERIFY(!f.shown(QStringLiteral("captionProblem")));
        QVERIFY(f.canContinue());
    }

    void noteFollowsTheCount()
    {
        Fixture f;
        f.chooseFile(QStringLiteral("/subs/film.srt"));
        Captions captions = twoCaptions();
        // The film lasts 10 s, so a cue starting at 20 s can never be seen. It is still counted,
        // giving 3, and a note after the count says why it will not appear.
        captions.cues << cue(20s, 22s, QStringLiteral("Too late"));
        QVERIFY(f.reader.succeed(captions));
        QTRY_VERIFY(f.text(QStringLiteral("captionStatus")).startsWith(QStringLiteral("3 captions. ")));
        QVERIFY(f.text(QStringLiteral("captionStatus")).contains(QStringLiteral("after the end")));
    }

    void styleSelectorSetsTheStyle()
    {
        Fixture f;
        f.reader.answer = twoCaptions();
        f.chooseFile(QStringLiteral("/subs/film.srt"));
        // Reel is the style a fresh config has, before any button is pressed.
        QCOMPARE(f.state().captionConfig.style, CaptionStyle::reel);
        QVERIFY(f.find<QPushButton>(QStringLiteral("captionStyleReel"))->isChecked());
        QTest::mouseClick(f.find<QPushButton>(QStringLiteral("captionStyleClassic")), Qt::LeftButton);
        QCOMPARE(f.state().captionConfig.style, CaptionStyle::classic);
        QVERIFY(f.find<QPushButton>(QStringLiteral("captionStyleClassic"))->isChecked());
        QTest::mouseClick(f.find<QPushButton>(QStringLiteral("captionStyleAsInFile")), Qt::LeftButton);
        QCOMPARE(f.state().captionConfig.style, CaptionStyle::asInFile);
        QTest::mouseClick(f.find<QPushButton>(QStringLiteral("captionStyleReel")), Qt::LeftButton);
        QCOMPARE(f.state().captionConfig.style, CaptionStyle::reel);
        // The style is drawn from the same cues: nothing is read again.
        QCOMPARE(f.reader.requests.size(), 1);
    }

    // The slider picks the moment; the canvas shows the captions over it, and none between them.
    void scrubbingShowsTheCaptionsOfTheMoment()
    {
        Fixture f;
        CanvasTimeSlider *slider = f.timeSlider();
        QVERIFY(slider->isVisibleTo(f.screen));
        QCOMPARE(slider->duration(), 10s);
        // A new file starts a tenth of the way in, where its first still is taken.
        QCOMPARE(slider->timeText(), QStringLiteral("00:00:01"));

        f.reader.answer = twoCaptions();
        f.chooseFile(QStringLiteral("/subs/film.srt"));
        // Before the user picks a moment, the first caption is shown.
        QCOMPARE(slider->time(), 3s);
        QCOMPARE(f.canvas()->time(), 3s);

        f.pressOnSlider(Qt::Key_Home);
        QCOMPARE(slider->timeText(), QStringLiteral("00:00:00"));
        QCOMPARE(f.canvas()->time(), 0s);
        QVERIFY(f.canvas()->captionRect().isEmpty());
        // Inside the canvas's own border.
        const QRect whole = QRect(QPoint(0, 0), f.canvas()->size()).adjusted(2, 2, -2, -2);
        QCOMPARE(whitePixels(f.canvas()->grab().toImage(), whole), 0);

        // Each Right key adds one second, so two from the start give 2 s, exactly where the first
        // cue begins: a cue's start belongs to it.
        f.pressOnSlider(Qt::Key_Right, 2);
        QCOMPARE(slider->timeText(), QStringLiteral("00:00:02"));
        const QRectF first = f.canvas()->captionRect();
        QVERIFY(!first.isEmpty());
        // Centred, with its bottom where a reel's lies.
        QVERIFY(qAbs(first.center().x() - f.canvas()->width() / 2.0) < 2.0);
        // The share is a fraction of the frame's height measured from the top, so multiplying it
        // by the canvas height gives the pixel row where the block should end. The 2 pixel
        // tolerance takes up rounding.
        const double bottom = CaptionLayout::bottomShare(f.state().captionConfig, f.state().partLabelConfig,
                                                         f.state().watermarkConfig, 1920, 1080);
        QVERIFY2(qAbs(first.bottom() - bottom * f.canvas()->canvasSize().height()) < 2.0,
                 qPrintable(QString::number(first.bottom())));
        const QImage shown = f.canvas()->grab().toImage();
        QVERIFY(whitePixels(shown, first.toAlignedRect()) > 50);
        // Equal counts mean no white was painted outside the block. The 4 pixel margin lets letter
        // edges reach slightly past the reported rectangle.
        QCOMPARE(whitePixels(shown, whole), whitePixels(shown, first.toAlignedRect().adjusted(-4, -4, 4, 4)));

        // Three more seconds give 5 s, in the gap between the end of the first cue at 4 s and the
        // start of the second at 6 s.
        f.pressOnSlider(Qt::Key_Right, 3);
        QCOMPARE(slider->timeText(), QStringLiteral("00:00:05"));
        QVERIFY(f.canvas()->captionRect().isEmpty());
        QCOMPARE(whitePixels(f.canvas()->grab().toImage(), whole), 0);

        // A longer one wraps into a taller block.
        f.pressOnSlider(Qt::Key_Right, 2);
        const QRectF second = f.canvas()->captionRect();
        QVERIFY(!second.isEmpty());
        QVERIFY(second.height() > first.height() * 1.5);
        QVERIFY(whitePixels(f.canvas()->grab().toImage(), second.toAlignedRect()) > 50);
    }

    // At 1 s just the earlier cue is active; at 3 s both are. The bottom edge must stay fixed
    // while the top rises by about one more block, so stacked captions never slide down out of
    // place.
    void overlappingCaptionsStackUpwards()
    {
        Fixture f;
        f.reader.answer = Captions{.cues = {cue(1s, 5s, QStringLiteral("Earlier")), cue(2s, 6s, QStringLiteral("Later"))},
                                   .assScript = {}};
        f.chooseFile(QStringLiteral("/subs/film.srt"));
        // Starts from a known moment, since choosing the file has already moved the slider to a
        // caption.
        f.pressOnSlider(Qt::Key_Home);
        f.pressOnSlider(Qt::Key_Right, 1);
        const QRectF alone = f.canvas()->captionRect();
        f.pressOnSlider(Qt::Key_Right, 2);
        const QRectF both = f.canvas()->captionRect();
        QCOMPARE(both.bottom(), alone.bottom());
        QVERIFY(both.top() < alone.top() - alone.height() * 0.9);
    }

    void draggingTheCaptionsMovesThemUpAndDown()
    {
        Fixture f;
        f.reader.answer = twoCaptions();
        f.chooseFile(QStringLiteral("/subs/film.srt"));
        FrameCanvasView *canvas = f.canvas();
        // No value means the position follows from the layout. The first drag stores one, and from
        // then on it decides.
        QVERIFY(!f.state().captionConfig.bottomPercent.has_value());
        const double before = canvas->captionBottomShare();
        const QRectF block = canvas->captionRect();
        QVERIFY(!block.isEmpty());
        const FrameConfig frame = f.state().frameConfig;

        // The press has to land inside the block, because where a drag begins decides whether the
        // captions or the picture move.
        const QPoint start = block.center().toPoint();
        QTest::mousePress(canvas, Qt::LeftButton, {}, start);
        QTest::mouseMove(canvas, start - QPoint(0, 30));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, start - QPoint(0, 30));
        QVERIFY(f.state().captionConfig.bottomPercent.has_value());
        // Moving up makes the share smaller: on a canvas 600 pixels high, 30 pixels would take off
        // 0.05. The stored value is compared almost exactly, while the painted rectangle below
        // gets 1.5 pixels for rounding.
        QVERIFY2(qAbs(*f.state().captionConfig.bottomPercent - (before - 30.0 / canvas->canvasSize().height())) < 1e-9,
                 qPrintable(QString::number(*f.state().captionConfig.bottomPercent)));
        QVERIFY(qAbs(canvas->captionRect().bottom() - (block.bottom() - 30.0)) < 1.5);
        // The picture stays where it was.
        QCOMPARE(f.state().frameConfig, frame);

        // A drag far from them moves the picture, not the captions.
        const double placed = *f.state().captionConfig.bottomPercent;
        // In a reel frame the wide picture leaves room above and below, so it can be moved
        // vertically. Ten pixels from the top is well clear of the captions near the bottom, and
        // dragging down must raise the offset above its middle value of 0.5.
        f.click(QStringLiteral("frameModeReel"));
        const QPoint top(canvas->width() / 2, 10);
        QTest::mousePress(canvas, Qt::LeftButton, {}, top);
        QTest::mouseMove(canvas, top + QPoint(0, 20));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, top + QPoint(0, 20));
        QCOMPARE(*f.state().captionConfig.bottomPercent, placed);
        QVERIFY(f.state().frameConfig.offsetYPercent > 0.5);
    }

    void withoutAPictureTheSectionStaysAway()
    {
        Fixture f(audioOnly());
        QVERIFY(!f.shown(QStringLiteral("captionSection")));
        QVERIFY(f.canContinue());
        // Set elsewhere, captions are shown so they can be turned off; a sound gets none.
        f.cubit->setCaptionConfig(CaptionConfig{.source = CaptionSource::track, .track = 1});
        QVERIFY(f.shown(QStringLiteral("captionSection")));
        QVERIFY(f.shown(QStringLiteral("captionNoPicture")));
        QVERIFY(!f.shown(QStringLiteral("captionStyleReel")));
        QVERIFY(f.canContinue());
    }

    // The picture follows the slider: a still of the moment it stops at.
    void scrubbingBringsTheStillOfTheMoment()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("red then blue.mp4"));
        // One second of red and one of blue at 10 pictures a second, so the colour in the middle
        // of the canvas tells which moment a still was taken from.
        QVERIFY(TestMedia::run(TestMedia::ffmpegProgram(),
                               {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                                QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("color=c=red:size=160x90:rate=10:duration=1"), QStringLiteral("-f"),
                                QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("color=c=blue:size=160x90:rate=10:duration=1"),
                                QStringLiteral("-filter_complex"), QStringLiteral("[0:v][1:v]concat=n=2:v=1:a=0"),
                                QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                                QStringLiteral("-g"), QStringLiteral("5"), path}) == 0);
        // Described by hand rather than probed, but the path is that of the real file, which the
        // stills are read from.
        MediaFile media = MediaFileBuilder(path).lasting(2s).video(160, 90, 10.0);
        Fixture f(media, path, true);
        const QPoint middle = QRectF(QPointF(0, 0), f.canvas()->canvasSize()).center().toPoint();
        const auto centre = [&] { return f.canvas()->grab().toImage().pixelColor(middle); };
        QTRY_VERIFY_WITH_TIMEOUT(f.canvas()->hasStill(), 60000);
        // The first still is due a tenth of the way in, at 0.2 s of 2 s, inside the red second.
        // The limits are loose because the video is compressed with loss.
        QVERIFY2(centre().red() > 200 && centre().blue() < 60, qPrintable(centre().name()));
        f.pressOnSlider(Qt::Key_Right);
        QCOMPARE(f.timeSlider()->timeText(), QStringLiteral("00:00:01"));
        // `hasStill` is already true from the red picture, so it cannot tell when the next one
        // arrives. The colour itself is polled until it changes.
        QTRY_VERIFY_WITH_TIMEOUT(centre().blue() > 200 && centre().red() < 60, 60000);
        f.pressOnSlider(Qt::Key_Home);
        QTRY_VERIFY_WITH_TIMEOUT(centre().red() > 200 && centre().blue() < 60, 60000);
    }

    void timeIsWrittenInHoursMinutesAndSeconds()
    {
        QCOMPARE(CanvasTimeSlider::format(0s), QStringLiteral("00:00:00"));
        // Part seconds are cut off, not rounded: 83.9 s is one minute and 23.9 s, written as 23.
        QCOMPARE(CanvasTimeSlider::format(83'900ms), QStringLiteral("00:01:23"));
        QCOMPARE(CanvasTimeSlider::format(std::chrono::hours(12) + 5s), QStringLiteral("12:00:05"));
    }
};

// Supplies `main` with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a source file rather than a header.
QTEST_MAIN(TestCaptionSection)
#include "tst_caption_section.moc"
