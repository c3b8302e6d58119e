/*
 * Runs the watermark configuration screen with real mouse, key and wheel events and checks two
 * results: the state held by the controller and what the widgets show. A Fixture sets up probe,
 * runners, storage and dialogs under a WizardCubit, selects a file if the test gives one, then
 * pushes the screen onto a shown page stack. Input flows from a widget into the cubit's state and
 * back into the widgets, so many tests save the config first and compare it afterwards with a copy
 * in which one field differs. Widgets are found by object name, which makes those names part of
 * the contract with the screen.
 */
#include "presentation/watermark_config/watermark_config_screen.h"

#include "core/platform/ffmpeg_binary_locator.h"
#include "data/plan/job_planner.h"
#include "presentation/app/navigator.h"
#include "presentation/shared/widgets/elided_label.h"
#include "presentation/shared/native_dialogs.h"
#include "presentation/shared/page_stack.h"
#include "presentation/shared/widgets/page_frame.h"
#include "presentation/watermark_config/frame_canvas_editor.h"
#include "presentation/watermark_config/frame_section.h"
#include "presentation/watermark_config/watermark_position_grid.h"
#include "wizard/wizard_cubit.h"
#include "support/test_media.h"
#include "support/answering_dialogs.h"
#include "support/fake_batch_runner.h"
#include "support/fake_job_runner.h"
#include "support/fake_storage.h"
#include "support/media_file_builder.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Describes every file at once as the media the test has set.
class ReadyProbe : public MediaProbing {
public:
    // Set this before a file is selected, because analyze() copies it at the moment of the call.
    MediaFile media;
    // Returns a future that is already finished, so no external probe process runs. Only the path
    // comes from the caller; duration, size and codecs are those of `media`, whatever the file at
    // that path holds.
    QFuture<MediaFile> analyze(const QString &path) override
    {
        MediaFile m = media;
        m.path = path;
        return QtFuture::makeReadyFuture(m);
    }
    void cancel() override {}
};

// A 10 second 1920 x 1080 clip with sound. The path is emptied because ReadyProbe puts in the one
// the test selects.
MediaFile videoMedia()
{
    MediaFile m = MediaFileBuilder(QStringLiteral("clip.mp4")).lasting(10s).video(1920, 1080, 0.0).audio();
    m.path.clear();
    return m;
}

// A 10 second mp3 without a picture, for the cases where the frame controls have to stay away.
MediaFile audioMedia()
{
    MediaFile m = MediaFileBuilder(QStringLiteral("song.mp3")).lasting(10s).audio(QStringLiteral("mp3"));
    m.path.clear();
    return m;
}

// The real controller on stand-in services, a page stack and the screen on top of a first page.
struct Fixture {
    // The services are declared before the cubit that is built on them. Members are destroyed in
    // reverse order, so the services outlive it; keep this order when adding one.
    ReadyProbe probe;
    FakeJobRunner jobs;
    FakeBatchRunner batch;
    FakeStorage storage;
    AnsweringDialogs dialogs;
    FFmpegBinaryLocator locator;
    std::unique_ptr<WizardCubit> cubit;
    std::unique_ptr<PageStack> stack;
    std::unique_ptr<Navigator> navigator;
    // Stays null until the constructor has built the screen. The fixture never deletes it through
    // this pointer.
    WatermarkConfigScreen *screen = nullptr;

    // Passing std::nullopt skips the file selection, which gives a screen without media.
    // withLocator hands the screen an FFmpeg locator and is set by the two tests about stills;
    // elsewhere the context carries a null locator.
    explicit Fixture(std::optional<MediaFile> media, const QString &path = QStringLiteral("/media/clip.mp4"),
                     bool withLocator = false)
    {
        cubit = std::make_unique<WizardCubit>(probe, jobs, batch, storage);
        if (media) {
            probe.media = *media;
            cubit->selectFile(path, 1000);
            // The analysis result may reach the state only once the event loop runs. Waiting here
            // means the screen is built with the media already known.
            QTRY_VERIFY(cubit->state().mediaFile.has_value());
        }
        stack = std::make_unique<PageStack>();
        // A plain label serves as the first page, so the screen sits at depth 2, the number the
        // navigation tests count from.
        stack->push(new QLabel(QStringLiteral("first")));
        ScreenContext context;
        context.cubit = cubit.get();
        context.stack = stack.get();
        context.dialogs = &dialogs;
        context.locator = withLocator ? &locator : nullptr;
        navigator = std::make_unique<Navigator>(context);
        screen = navigator->adopt(new WatermarkConfigScreen(context));
        stack->push(screen);
        // A width of 900 is below the side-by-side width, so a test starts in the stacked layout
        // unless it resizes the window.
        stack->resize(900, 1400);
        stack->show();
        // Lets the show and layout events run, so that sizes and positions read by a test are the
        // final ones.
        QCoreApplication::processEvents();
    }
    ~Fixture()
    {
        // The widgets go first, while the cubit they were given still exists; only then is the
        // cubit closed. Left to the member order, the stack would still be alive during close().
        stack.reset();
        cubit->close();
    }

    // Searches by type and object name below the screen. The warning prints the name that was not
    // found, which tells a renamed widget from a failed expectation.
    template <typename T> T *find(const QString &name) const
    {
        T *w = screen->findChild<T *>(name);
        if (!w) qWarning() << "no widget" << name;
        return w;
    }
    // Asks whether the widget would be visible if the screen were, so a hidden parent counts as
    // hidden but a widget merely scrolled out of view counts as shown. A name that is not found
    // also gives false, along with the warning from find().
    bool shown(const QString &name) const
    {
        QWidget *w = find<QWidget>(name);
        return w && w->isVisibleTo(screen);
    }
    // Presses and releases in the middle of the button, so a checkable one toggles or becomes
    // checked as it would for a user.
    void click(const QString &name) const { QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton); }
    QLineEdit *field(const QString &name) const { return find<QLineEdit>(name); }
    // The frame's primary button is the Continue button; its enabled state is the screen's verdict
    // on the whole form.
    bool canContinue() const { return screen->frame()->primaryButton()->isEnabled(); }
    const WizardState &state() const { return cubit->state(); }
    // Types at the cursor and does not clear the field first: with "72" already there, typing "0"
    // gives "720". Call clearField() before it to replace a value.
    void typeInto(const QString &name, const QString &text) const
    {
        QLineEdit *edit = field(name);
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    // Deletes with a key press because that counts as an edit by the user. QLineEdit emits
    // textEdited for it but not for setText() or clear().
    void clearField(const QString &name) const
    {
        QLineEdit *edit = field(name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
};

// Mouse events take whole pixels, so the centre is rounded to the nearest one.
QPoint centreOf(const QRectF &r)
{
    return r.center().toPoint();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot of the same name, which then runs once per row. The class has no members, so nothing
// carries over from one test to the next; each builds its own Fixture.
class TestWatermarkConfigScreen : public QObject {
    Q_OBJECT
private slots:
    // Each row names the widgets that must be shown and those that must not. A widget in neither
    // list is not checked, as with the two sliders in the row for audio with the watermark off.
    void visibility_data()
    {
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("watermarkOn");
        QTest::addColumn<bool>("imageType");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QStringList>("hidden");

        // One widget stands for each group of controls: the browse button for the image controls,
        // the text field for the text controls, the Original button for the frame modes.
        const QString frame = QStringLiteral("frameModeOriginal"), part = QStringLiteral("showPartNumberSwitch"),
                      canvas = QStringLiteral("frameCanvasEditor"), wm = QStringLiteral("enableWatermarkSwitch"),
                      type = QStringLiteral("watermarkTypeText"), text = QStringLiteral("watermarkTextField"),
                      image = QStringLiteral("watermarkBrowseButton"), grid = QStringLiteral("watermarkPositionGrid"),
                      opacity = QStringLiteral("opacitySlider"), size = QStringLiteral("sizeSlider");
        QTest::newRow("video, watermark off") << true << false << false << QStringList{frame, part, canvas, wm}
                                              << QStringList{type, text, image, grid, opacity, size};
        QTest::newRow("video, text watermark")
            << true << true << false << QStringList{frame, part, canvas, wm, type, text, grid, opacity, size}
            << QStringList{image};
        QTest::newRow("video, image watermark")
            << true << true << true << QStringList{frame, part, canvas, wm, type, image, grid, opacity, size}
            << QStringList{text};
        QTest::newRow("audio, watermark off")
            << false << false << false << QStringList{wm} << QStringList{frame, part, canvas, type, text, image, grid};
        QTest::newRow("audio, text watermark")
            << false << true << false << QStringList{wm, type, text, grid, opacity, size}
            << QStringList{frame, part, canvas, image};
    }
    void visibility()
    {
        QFETCH(bool, video);
        QFETCH(bool, watermarkOn);
        QFETCH(bool, imageType);
        QFETCH(QStringList, visible);
        QFETCH(QStringList, hidden);
        Fixture f(video ? videoMedia() : audioMedia());
        // The config changes after the screen is on display, so the row tests how it reacts to new
        // state and not just how it is first built. copyWith changes the named fields and keeps
        // the rest.
        f.cubit->setWatermarkConfig(f.state().watermarkConfig.copyWith(
            {.enabled = watermarkOn, .type = imageType ? WatermarkType::image : WatermarkType::text}));
        for (const QString &name : visible)
            QVERIFY2(f.shown(name), qPrintable(name));
        for (const QString &name : hidden)
            QVERIFY2(!f.shown(name), qPrintable(name));
    }

    // Widening or narrowing the window across the side-by-side width moves the controls; the focus stays
    // where the user left it instead of falling to another button.
    void focusStaysWhenTheColumnsRearrange()
    {
        Fixture f(videoMedia());
        f.stack->activateWindow();
        // A widget gets keyboard focus only in the active window, so without this wait the focus
        // checks below could fail for a reason outside the screen.
        QVERIFY(QTest::qWaitForWindowActive(f.stack.get()));
        QWidget *reel = f.screen->findChild<QPushButton *>(QStringLiteral("frameModeReel"));
        QVERIFY(reel);
        reel->setFocus();
        QTRY_VERIFY(reel->hasFocus());
        // The fixture starts at 900 wide, so 1280 crosses the limit upwards and 900 crosses it
        // back down. Both rearrangements are covered.
        for (const QSize &size : {QSize(1280, 800), QSize(900, 800)}) {
            f.stack->resize(size);
            QCoreApplication::processEvents();
            QCOMPARE(f.screen->isSideBySide(), size.width() >= WatermarkConfigScreen::kSideBySideWidth);
            // Asks the application and not the button, so a failure shows which widget took the
            // focus instead.
            QCOMPARE(QApplication::focusWidget(), reel);
        }
    }

    // From 1000 pixels on the canvas stands left of the controls, which scroll on their own; a newly
    // required field is scrolled into view and focused.
    void canvasBesideTheControlsAndTheRequiredFieldInView_data()
    {
        // The windows are low, 640 or 800 pixels, so that bringing the field into view matters.
        // The widths lie on both sides of the limit: 1280 and 1024 above it, 900 below.
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("1280 x 800") << QSize(1280, 800) << true;
        QTest::newRow("1024 x 640") << QSize(1024, 640) << true;
        QTest::newRow("900 x 640") << QSize(900, 640) << false;
    }
    void canvasBesideTheControlsAndTheRequiredFieldInView()
    {
        QFETCH(QSize, window);
        QFETCH(bool, sideBySide);
        Fixture f(videoMedia());
        f.stack->resize(window);
        f.stack->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.stack.get()));
        QCoreApplication::processEvents();
        QCOMPARE(f.screen->isSideBySide(), sideBySide);
        FrameCanvasView *canvas = f.screen->canvasEditor()->canvas();
        auto *controls = f.find<QScrollArea>(QStringLiteral("watermarkControlsScroll"));
        // The canvas must stay outside the controls' scroll area, or scrolling to a control would
        // carry the picture away. This holds in both layouts; the scroll area itself is shown in
        // the wide one only.
        QCOMPARE(controls->isAncestorOf(canvas), false);
        QCOMPARE(controls->isVisibleTo(f.screen), sideBySide);

        // Switching the watermark on with no text makes the text field required. The focus may
        // arrive in a later event, hence the waiting check that follows.
        f.click(QStringLiteral("enableWatermarkSwitch"));
        QTRY_VERIFY(f.field(QStringLiteral("watermarkTextField"))->hasFocus());
        QCoreApplication::processEvents();
        // The field and, beside it, the whole canvas are on screen.
        const auto onScreen = [&](QWidget *w) {
            // Both rectangles are brought into the coordinates of the page stack before they are
            // compared. The widget has to lie wholly inside the page's viewport; one that is cut
            // off at an edge does not count as on screen.
            const QRect inWindow(w->mapTo(f.stack.get(), QPoint(0, 0)), w->size());
            auto *page = f.screen->frame()->scrollArea();
            const QRect visible(page->viewport()->mapTo(f.stack.get(), QPoint(0, 0)), page->viewport()->size());
            return visible.contains(inWindow);
        };
        QVERIFY(onScreen(f.field(QStringLiteral("watermarkTextField"))));
        // In the narrow layout the canvas shares one column with the controls and may scroll away
        // when the field comes into view, so it is checked only side by side.
        if (sideBySide) QVERIFY(onScreen(canvas));
    }

    // Side by side, the column of controls keeps its place whatever the shape of the picture:
    // a click aimed at a frame button lands on it, before and after the canvas changes shape.
    void controlsKeepTheirPlaceWhateverTheShape_data()
    {
        // All three widths are above the side-by-side limit, which placesFor() checks again for
        // each window it opens.
        QTest::addColumn<QSize>("window");
        QTest::newRow("1024 x 700") << QSize(1024, 700);
        QTest::newRow("1280 x 800") << QSize(1280, 800);
        QTest::newRow("1600 x 1000") << QSize(1600, 1000);
    }
    void controlsKeepTheirPlaceWhateverTheShape()
    {
        QFETCH(QSize, window);
        const QStringList names{QStringLiteral("frameModeOriginal"), QStringLiteral("frameModeReel"),
                                QStringLiteral("frameModeManual"), QStringLiteral("showPartNumberSwitch")};
        // Where the controls are, in the window, for a source of this shape, before and after a click on the reel.
        const auto placesFor = [&](qint64 width, qint64 height) {
            // Takes the usual clip and changes only its size, so a difference between two results
            // can come from the picture's shape alone.
            MediaFile media = videoMedia();
            media.width = width;
            media.height = height;
            Fixture f(media);
            f.stack->resize(window);
            f.stack->activateWindow();
            // On failure QVERIFY leaves the enclosing function with a plain return, which does not
            // compile in a lambda that returns a list. The inner lambda returns nothing, so the
            // failure is recorded there and placesFor() carries on.
            [&] { QVERIFY(QTest::qWaitForWindowActive(f.stack.get())); }();
            QCoreApplication::processEvents();
            [&] { QVERIFY(f.screen->isSideBySide()); }();
            QList<QRect> places;
            // Handles pending events first, so the layout has settled, then appends one rectangle
            // per name. After two calls, entries 0 to 3 are the places before the click and 4 to 7
            // those after it, in the order of `names`.
            const auto record = [&] {
                QCoreApplication::processEvents();
                for (const QString &name : names) {
                    QWidget *w = f.find<QWidget>(name);
                    places << QRect(w->mapTo(f.stack.get(), QPoint(0, 0)), w->size());
                }
            };
            record();
            QTest::mouseClick(f.find<QPushButton>(QStringLiteral("frameModeReel")), Qt::LeftButton);
            record();
            return places;
        };
        const QList<QRect> wide = placesFor(1920, 1080);
        const QList<QRect> tall = placesFor(1080, 1920);
        // Four names recorded twice make eight entries. Checking this first ensures that the
        // slices below really hold three rectangles each.
        QCOMPARE(wide.size(), 2 * names.size());
        // The canvas turned from 16:9 to 9:16; the reel's size line comes in below the buttons.
        QCOMPARE(wide.mid(0, 3), wide.mid(names.size(), 3));
        // Here all eight entries must match, including the part number switch. The size line may
        // push the switch down after the click, but by the same amount for a wide and a tall
        // source.
        QCOMPARE(tall, wide);
    }

    // Any label in the page frame with exactly this text will do, so the test does not depend on
    // where the title sits.
    void titleNamesFrameAndWatermark()
    {
        Fixture f(videoMedia());
        const QList<QLabel *> labels = f.screen->frame()->findChildren<QLabel *>();
        const bool found = std::any_of(labels.begin(), labels.end(), [](QLabel *l) {
            return l->text() == QStringLiteral("Frame & Watermark");
        });
        QVERIFY(found);
    }

    // A user scrolling down the page must not change a value just because the pointer passes over
    // a slider. The slider is never focused here, which is the case under test.
    void wheelOverAnUnfocusedSliderScrollsThePage()
    {
        Fixture f(videoMedia());
        f.cubit->setWatermarkConfig(f.state().watermarkConfig.copyWith({.enabled = true}));
        QSlider *opacity = f.find<QSlider>(QStringLiteral("opacitySlider"));
        const double before = f.state().watermarkConfig.opacity;
        // One wheel step downwards, 120 units, aimed at a point inside the slider.
        QWheelEvent wheel(QPointF(10, 5), opacity->mapToGlobal(QPointF(10, 5)), QPoint(0, -120), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(opacity, &wheel);
        // An event left unaccepted is what lets Qt offer it to the parent widgets, and so what
        // lets the page scroll.
        QVERIFY(!wheel.isAccepted());
        QCOMPARE(f.state().watermarkConfig.opacity, before);
        // The rotation slider belongs to the canvas editor and not to the watermark controls, so
        // the same rule is checked there separately, with the same event.
        QSlider *rotation = f.screen->canvasEditor()->rotationSlider();
        QApplication::sendEvent(rotation, &wheel);
        QCOMPARE(f.state().frameConfig.rotationDegrees, 0.0);
    }

    // Covers the background choice and the two outline switches, one for the part number and one
    // for the watermark, which are stored in separate configs.
    void backgroundAndOutlineSwitches()
    {
        Fixture f(videoMedia());
        QVERIFY(!f.shown(QStringLiteral("backgroundBlurred"))); // original frame: nothing to fill
        // A 16:9 picture does not fill a 9:16 frame, so the background choice now has a use. Black
        // is preselected; the clicks go to blurred and back so that both directions are seen to
        // reach the state.
        f.click(QStringLiteral("frameModeReel"));
        QVERIFY(f.find<QPushButton>(QStringLiteral("backgroundBlack"))->isChecked());
        f.click(QStringLiteral("backgroundBlurred"));
        QCOMPARE(f.state().frameConfig.background, FrameBackground::blurred);
        f.click(QStringLiteral("backgroundBlack"));
        QCOMPARE(f.state().frameConfig.background, FrameBackground::black);

        QVERIFY(!f.shown(QStringLiteral("partNumberOutlineSwitch")));
        // The outline switch is hidden until the part number is on, so the order of these two
        // clicks matters.
        f.click(QStringLiteral("showPartNumberSwitch"));
        f.click(QStringLiteral("partNumberOutlineSwitch"));
        QVERIFY(f.state().partLabelConfig.outline);
        f.click(QStringLiteral("enableWatermarkSwitch"));
        QVERIFY(!f.state().watermarkConfig.outline);
        f.click(QStringLiteral("watermarkOutlineSwitch"));
        QVERIFY(f.state().watermarkConfig.outline);
    }

    // Without media there is no frame to edit, so the canvas is hidden. The watermark controls do
    // not need a file, and with the watermark off nothing holds Continue back.
    void noMediaYetShowsOnlyTheWatermark()
    {
        Fixture f(std::nullopt);
        QVERIFY(!f.shown(QStringLiteral("frameCanvasEditor")));
        QVERIFY(f.shown(QStringLiteral("enableWatermarkSwitch")));
        QVERIFY(f.canContinue());
    }

    // Walks through Original, Reel, Manual and back, checking at each step the stored mode, the
    // fields that belong to it and the shape of the canvas.
    void frameModeSelector()
    {
        Fixture f(videoMedia());
        QVERIFY(f.find<QPushButton>(QStringLiteral("frameModeOriginal"))->isChecked());
        QVERIFY(!f.shown(QStringLiteral("manualWidthField")));
        QVERIFY(!f.shown(QStringLiteral("reelSize")));
        // The canvas shows the source's own frame, as large as the page allows.
        const auto aspect = [&] {
            // canvasSize() has fractions of a pixel, so the ratio can be compared within 1e-9; a
            // size rounded to whole pixels would miss that.
            const QSizeF size = f.screen->canvasEditor()->canvas()->canvasSize();
            return size.width() / size.height();
        };
        QVERIFY(qAbs(aspect() - 16.0 / 9.0) < 1e-9);
        QVERIFY(f.screen->canvasEditor()->canvas()->canvasSize().width() >= 280);

        FrameConfig before = f.state().frameConfig;
        f.click(QStringLiteral("frameModeReel"));
        // The whole config is compared, so a mode button that also altered the placement,
        // background or manual size would fail here.
        QCOMPARE(f.state().frameConfig, before.copyWith({.mode = FrameSizeMode::instagramReel}));
        QVERIFY(f.shown(QStringLiteral("reelSize")));
        QCOMPARE(f.find<QLabel>(QStringLiteral("reelSize"))->text(), QStringLiteral("1080 \u00D7 1920 (9:16)"));
        QVERIFY(qAbs(aspect() - 9.0 / 16.0) < 1e-9);
        QVERIFY(f.screen->canvasEditor()->canvas()->canvasSize().height() >= 280);

        before = f.state().frameConfig;
        f.click(QStringLiteral("frameModeManual"));
        QCOMPARE(f.state().frameConfig, before.copyWith({.mode = FrameSizeMode::manual}));
        QVERIFY(f.shown(QStringLiteral("manualWidthField")));
        QVERIFY(!f.shown(QStringLiteral("reelSize")));
        // A manual size that was never edited starts at 1080 x 1920, the same numbers as the reel.
        QCOMPARE(f.field(QStringLiteral("manualWidthField"))->text(), QStringLiteral("1080"));
        QCOMPARE(f.field(QStringLiteral("manualHeightField"))->text(), QStringLiteral("1920"));

        f.click(QStringLiteral("frameModeOriginal"));
        QCOMPARE(f.state().frameConfig.mode, FrameSizeMode::original);
        QVERIFY(!f.shown(QStringLiteral("manualWidthField")));
    }

    // Follows the width field through an empty text, unwanted characters and further digits, with
    // the state checked after each edit.
    void manualSizeFields()
    {
        Fixture f(videoMedia());
        f.click(QStringLiteral("frameModeManual"));
        const FrameConfig before = f.state().frameConfig;

        f.clearField(QStringLiteral("manualWidthField"));
        QCOMPARE(f.state().frameConfig.manualWidth, 1080); // empty keeps the last value
        QVERIFY(f.canContinue());
        // Keys arrive one at a time, and the minus sign, dot, space and letter are dropped. Only 7
        // and 2 remain, which gives 72 and not -7.2.
        f.typeInto(QStringLiteral("manualWidthField"), QStringLiteral("-7.2 x"));
        QCOMPARE(f.field(QStringLiteral("manualWidthField"))->text(), QStringLiteral("72"));
        QCOMPARE(f.state().frameConfig, before.copyWith({.manualWidth = 72}));
        // Appended to the "72" already in the field, so the new width is 720.
        f.typeInto(QStringLiteral("manualWidthField"), QStringLiteral("0"));
        QCOMPARE(f.state().frameConfig.manualWidth, 720);
        const QSizeF canvasSize = f.screen->canvasEditor()->canvas()->canvasSize();
        // The canvas follows the typed size at once: 720 by 1920 is a ratio of 0.375.
        QVERIFY(qAbs(canvasSize.width() / canvasSize.height() - 720.0 / 1920) < 1e-9);

        // A state change while typing leaves the field's text alone.
        f.cubit->setWatermarkConfig(f.state().watermarkConfig.copyWith({.opacity = 0.5}));
        QCOMPARE(f.field(QStringLiteral("manualWidthField"))->text(), QStringLiteral("720"));

        // The height is edited through its own field, so a mix-up between the two fields would
        // show.
        f.clearField(QStringLiteral("manualHeightField"));
        f.typeInto(QStringLiteral("manualHeightField"), QStringLiteral("1280"));
        QCOMPARE(f.state().frameConfig.manualHeight, 1280);
    }

    // A size outside 1 to 16384 shows an error and blocks Continue, while the state keeps the last
    // valid number. The canvas therefore has a usable frame to draw at every moment of typing.
    void zeroSizeIsRefused()
    {
        Fixture f(videoMedia());
        f.click(QStringLiteral("frameModeManual"));
        f.clearField(QStringLiteral("manualHeightField"));
        f.typeInto(QStringLiteral("manualHeightField"), QStringLiteral("0"));
        // The refused 0 never reached the state, which still holds the height from before the
        // field was cleared.
        QCOMPARE(f.state().frameConfig.manualHeight, 1920);
        QVERIFY(f.shown(QStringLiteral("manualHeightFieldError")));
        QCOMPARE(f.find<QLabel>(QStringLiteral("manualHeightFieldError"))->text(),
                 QStringLiteral("Must be at least 1"));
        QVERIFY(!f.canContinue());
        QVERIFY(f.screen->canvasEditor()->canvas()->hasFrame());

        // The field now reads "09", which counts as 9. One more key is enough to clear the error
        // and enable Continue again.
        f.typeInto(QStringLiteral("manualHeightField"), QStringLiteral("9"));
        QCOMPARE(f.state().frameConfig.manualHeight, 9);
        QVERIFY(!f.shown(QStringLiteral("manualHeightFieldError")));
        QVERIFY(f.canContinue());

        f.clearField(QStringLiteral("manualWidthField"));
        // Each key is a value of its own: 1, 16, 163 and 1638 are accepted in turn, and the last
        // digit makes 16385, one above the limit. The state stays at 1638, the last value that
        // passed.
        f.typeInto(QStringLiteral("manualWidthField"), QStringLiteral("16385"));
        QCOMPARE(f.state().frameConfig.manualWidth, 1638);
        QCOMPARE(f.find<QLabel>(QStringLiteral("manualWidthFieldError"))->text(), QStringLiteral("At most 16384"));
        QVERIFY(!f.canContinue());
        // Removing the 5 leaves 1638, and the 4 makes 16384, which is exactly the limit and is
        // allowed.
        QTest::keyClick(f.field(QStringLiteral("manualWidthField")), Qt::Key_Backspace);
        QTest::keyClick(f.field(QStringLiteral("manualWidthField")), Qt::Key_4);
        QCOMPARE(f.state().frameConfig.manualWidth, 16384);
        QVERIFY(f.canContinue());

        // Leaving the mode releases the field; back again, it starts from the stored value.
        f.clearField(QStringLiteral("manualHeightField"));
        // Two zeros still mean 0, so the height is refused and the state keeps 9.
        f.typeInto(QStringLiteral("manualHeightField"), QStringLiteral("00"));
        QVERIFY(!f.canContinue());
        f.click(QStringLiteral("frameModeReel"));
        // A bad text in a hidden field must not block Continue, since the reel does not use it.
        QVERIFY(f.canContinue());
        f.click(QStringLiteral("frameModeManual"));
        QCOMPARE(f.field(QStringLiteral("manualHeightField"))->text(), QStringLiteral("9"));
        QVERIFY(f.canContinue());
    }

    // The reel has a fixed size, but choosing it must not write that size over the manual one. 640
    // differs from the reel's 1080, so such a write would be noticed.
    void manualSizeSurvivesTheReel()
    {
        Fixture f(videoMedia());
        f.click(QStringLiteral("frameModeManual"));
        f.clearField(QStringLiteral("manualWidthField"));
        f.typeInto(QStringLiteral("manualWidthField"), QStringLiteral("640"));
        f.click(QStringLiteral("frameModeReel"));
        QCOMPARE(f.state().frameConfig.manualWidth, 640);
        f.click(QStringLiteral("frameModeManual"));
        QCOMPARE(f.field(QStringLiteral("manualWidthField"))->text(), QStringLiteral("640"));
    }

    // The clips get even dimensions, so an odd entry is rounded up and a note says so: 1081
    // becomes 1082, while 1920 is even and stays.
    void oddSizeShowsTheEvenSize()
    {
        Fixture f(videoMedia());
        f.click(QStringLiteral("frameModeManual"));
        QVERIFY(!f.shown(QStringLiteral("evenSizeNote")));
        f.clearField(QStringLiteral("manualWidthField"));
        f.typeInto(QStringLiteral("manualWidthField"), QStringLiteral("1081"));
        QVERIFY(f.shown(QStringLiteral("evenSizeNote")));
        QVERIFY(f.find<QLabel>(QStringLiteral("evenSizeNote"))
                    ->text()
                    .startsWith(QStringLiteral("Clips will be 1082 \u00D7 1920")));
        // The state keeps the number as typed. Rounding it there would change the value under the
        // user's cursor.
        QCOMPARE(f.state().frameConfig.manualWidth, 1081);
        // Called directly for the cases the field did not cover: two even sizes give no note, and
        // an odd height is rounded up from 1921 to 1922. Only the start of the note is fixed, so
        // the wording after it may change.
        QCOMPARE(FrameSection::evenSizeNote(1080, 1920), QString());
        QVERIFY(FrameSection::evenSizeNote(1080, 1921)
                    .startsWith(QStringLiteral("Clips will be 1080 \u00D7 1922")));
    }

    // The hint shows the label with its number filled in, "Part1" for the first clip. Switching
    // off must restore the earlier config exactly, so the words and place of the label survive.
    void partNumberSwitch()
    {
        Fixture f(videoMedia());
        const PartLabelConfig before = f.state().partLabelConfig;
        f.click(QStringLiteral("showPartNumberSwitch"));
        QCOMPARE(f.state().partLabelConfig, before.copyWith({.enabled = true}));
        QVERIFY(f.screen->canvasEditor()->hintText().contains(QStringLiteral("Part1")));
        f.click(QStringLiteral("showPartNumberSwitch"));
        QCOMPARE(f.state().partLabelConfig, before);
    }

    // The label's words are checked as typed, with the reason under the field; the canvas and its
    // hint show the first clip's label as it will be drawn.
    void labelTemplateIsCheckedAsTyped()
    {
        Fixture f(videoMedia());
        QVERIFY(!f.find<QWidget>(QStringLiteral("partLabelText"))->isVisibleTo(f.screen));
        f.click(QStringLiteral("showPartNumberSwitch"));
        QLineEdit *field = f.field(QStringLiteral("partLabelText"));
        QVERIFY(field->isVisibleTo(f.screen));
        // The default template; {n} stands for the clip's number.
        QCOMPARE(field->text(), QStringLiteral("Part{n}"));
        QLabel *problem = f.find<QLabel>(QStringLiteral("partLabelProblem"));
        QVERIFY(!problem->isVisibleTo(f.screen));

        // Clearing the field is reported at once, without leaving it, and the empty label blocks
        // Continue.
        f.clearField(QStringLiteral("partLabelText"));
        QVERIFY(problem->isVisibleTo(f.screen));
        QCOMPARE(problem->text(), QStringLiteral("The label is empty."));
        QVERIFY(!f.canContinue());
        // One valid placeholder does not excuse an unknown one. The message names the wrong one
        // and lists those that may be used.
        f.typeInto(QStringLiteral("partLabelText"), QStringLiteral("{n} of {all}"));
        QCOMPARE(problem->text(), QStringLiteral("“{all}” is not a placeholder; use {n}, {total}."));
        QVERIFY(!f.canContinue());

        f.clearField(QStringLiteral("partLabelText"));
        f.typeInto(QStringLiteral("partLabelText"), QStringLiteral("{n}/{total}"));
        QVERIFY(!problem->isVisibleTo(f.screen));
        QVERIFY(f.canContinue());
        QCOMPARE(f.state().partLabelConfig.text, QStringLiteral("{n}/{total}"));
        // The default split cuts the 10 s source into one clip of 20 s at most.
        QCOMPARE(f.screen->canvasEditor()->canvas()->labelText(), QStringLiteral("1/1"));
        // Twelve parts change {total} without any edit to the label, so the canvas and its hint
        // have to follow the split settings too.
        f.cubit->setSplitParts(12);
        QCOMPARE(f.screen->canvasEditor()->canvas()->labelText(), QStringLiteral("1/12"));
        QVERIFY(f.screen->canvasEditor()->hintText().contains(QStringLiteral("\"1/12\"")));
    }

    // Checks that drag, wheel and slider on the canvas end up in the state, each in the right
    // config. The reel is chosen first because the original frame takes no placement.
    void canvasReportsToTheController()
    {
        Fixture f(videoMedia());
        f.click(QStringLiteral("frameModeReel"));
        f.click(QStringLiteral("showPartNumberSwitch"));
        FrameCanvasView *canvas = f.screen->canvasEditor()->canvas();
        QCOMPARE(canvas->objectName(), QStringLiteral("frameCanvasGestureDetector"));

        // A drag on the picture, far from the label.
        FrameConfig frame = f.state().frameConfig;
        // Drags are stored as fractions of the canvas, so the expected values are worked out from
        // its current size. On a canvas 280 pixels high, for instance, a move of 28 pixels would
        // add 0.1 to the vertical offset.
        const QSizeF size = canvas->canvasSize();
        QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(78, 100));
        QTest::mouseMove(canvas, QPoint(78 + 14, 100 + 28));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(78 + 14, 100 + 28));
        QCOMPARE(f.state().frameConfig, frame.copyWith({.offsetXPercent = 0.5 + 14 / size.width(),
                                                        .offsetYPercent = 0.5 + 28 / size.height()}));

        // A drag that starts on the label moves the label.
        const PartLabelConfig label = f.state().partLabelConfig;
        // The anchor is rounded to a whole pixel for the mouse. That does no harm, because the
        // label moves by the distance dragged and not to the pointer's position.
        const QPoint anchor = canvas->labelAnchor().toPoint();
        QTest::mousePress(canvas, Qt::LeftButton, {}, anchor);
        QTest::mouseMove(canvas, anchor - QPoint(0, 28));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, anchor - QPoint(0, 28));
        // The drag is straight up, so the horizontal place must stay exactly the same. The
        // vertical one is compared with a tolerance, since it comes out of a division and a
        // subtraction.
        QCOMPARE(f.state().partLabelConfig.xPercent, label.xPercent);
        QVERIFY(qAbs(f.state().partLabelConfig.yPercent - (label.yPercent - 28 / size.height())) < 1e-9);

        frame = f.state().frameConfig;
        // The wheel zooms only the focused canvas (a click focuses it).
        f.stack->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.stack.get()));
        canvas->setFocus(Qt::MouseFocusReason);
        // This event carries 100 pixels of scrolling and an empty angle, unlike the wheel event in
        // the slider test. It has to bring the scale to 1.1, which the hint shows as 110%.
        QWheelEvent wheel(QPointF(50, 50), canvas->mapToGlobal(QPointF(50, 50)), QPoint(0, 100), QPoint(), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
        QVERIFY(qAbs(f.state().frameConfig.scale - 1.1) < 1e-9);
        QVERIFY(f.screen->canvasEditor()->hintText().startsWith(
            QStringLiteral("Drag to move  \u2022  Scroll to zoom (110%)")));

        frame = f.state().frameConfig;
        // setValue() emits valueChanged as a drag would, so it reaches the state. One slider unit
        // is one degree, and negative values are allowed.
        f.screen->canvasEditor()->rotationSlider()->setValue(-15);
        QCOMPARE(f.state().frameConfig, frame.copyWith({.rotationDegrees = -15.0}));
        QCOMPARE(f.screen->canvasEditor()->rotationText(), QStringLiteral("-15\u00B0"));
    }

    // The original frame keeps the source's picture: no move, zoom or turn reaches the canvas or
    // the clips there, and a placement made for another frame size waits for that size.
    void originalFrameTakesNoPlacement()
    {
        Fixture f(videoMedia());
        f.stack->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.stack.get()));
        FrameCanvasEditor *editor = f.screen->canvasEditor();
        FrameCanvasView *canvas = editor->canvas();
        f.click(QStringLiteral("frameModeReel"));
        QVERIFY(!f.shown(QStringLiteral("framePlacementNote")));
        // Moves the picture 20 pixels to the right and 30 down. With the turn below, this makes a
        // placement that clearly differs from the default, so any loss or leak of it can be seen
        // later.
        QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(20, 100));
        QTest::mouseMove(canvas, QPoint(40, 130));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(40, 130));
        editor->rotationSlider()->setValue(30);
        const FrameConfig placed = f.state().frameConfig;
        QVERIFY(placed.offsetXPercent > 0.5 && placed.rotationDegrees == 30.0);

        f.click(QStringLiteral("frameModeOriginal"));
        QVERIFY(f.shown(QStringLiteral("framePlacementNote")));
        QCOMPARE(f.find<QLabel>(QStringLiteral("framePlacementNote"))->text(),
                 QStringLiteral("Choose a frame size to move, zoom or turn the picture."));
        // The slider is disabled and the text reads 0, although the state still holds 30 degrees.
        // The editor shows what applies to this frame, not what is stored.
        QVERIFY(!editor->rotationSlider()->isEnabled());
        QCOMPARE(editor->rotationText(), QStringLiteral("0\u00B0"));
        // The picture fills the canvas exactly, with no trace of the stored offset.
        QCOMPARE(canvas->pictureRect(), QRectF(QPointF(0, 0), canvas->canvasSize()));
        // Drag, wheel and keys on the canvas change nothing.
        QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseMove(canvas, QPoint(60, 50));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(60, 50));
        // The wheel and the keys act on a focused canvas. Without this call they might be ignored
        // for lack of focus, and the check below would prove nothing about the original frame.
        canvas->setFocus(Qt::MouseFocusReason);
        QWheelEvent wheel(QPointF(50, 50), canvas->mapToGlobal(QPointF(50, 50)), QPoint(0, 100), QPoint(), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
        QTest::keyClick(canvas, Qt::Key_Right);
        QTest::keyClick(canvas, Qt::Key_Plus);
        // Only the mode differs from the placement made on the reel. The stored offset and
        // rotation are neither changed nor reset.
        QCOMPARE(f.state().frameConfig, placed.copyWith({.mode = FrameSizeMode::original}));

        // Back on the reel the placement is there again.
        f.click(QStringLiteral("frameModeReel"));
        QVERIFY(editor->rotationSlider()->isEnabled());
        QCOMPARE(editor->rotationText(), QStringLiteral("30\u00B0"));
        f.click(QStringLiteral("frameModeOriginal"));

        // The job gets no placement: its clips have no frame filter, nothing is scaled or turned.
        f.cubit->setOutputFolder(QStringLiteral("/out"));
        f.cubit->startProcessing();
        // The job may arrive at the runner only after the event loop has run, so the test waits
        // for it before taking it.
        QTRY_COMPARE(f.jobs.jobs.size(), 1);
        const ProcessingJob job = f.jobs.jobs.first();
        // Compared with a default config as a whole: the 30 degrees and the offset that the state
        // still holds must not travel with the job.
        QCOMPARE(job.frameConfig, FrameConfig());
        QVERIFY(!JobPlanner::planPieces(job, QString(), QStringLiteral("/tmp")).frame);
        const QList<QStringList> commands =
            JobPlanner::planCommands(job, QStringLiteral("libx264"), QString(), QStringLiteral("/tmp"));
        QVERIFY(!commands.isEmpty());
        // Each command is checked twice, for the filter options as separate arguments and for
        // filter text anywhere in the line. The joined line also serves as the failure message.
        for (const QStringList &command : commands) {
            const QString line = command.join(u' ');
            QVERIFY2(!command.contains(QStringLiteral("-vf")) && !command.contains(QStringLiteral("-filter_complex")),
                     qPrintable(line));
            QVERIFY2(!line.contains(QStringLiteral("scale=")) && !line.contains(QStringLiteral("rotate=")),
                     qPrintable(line));
        }
    }

    // Operates the watermark controls one after another. `before` is taken anew ahead of each step
    // and compared with one field changed, so a control that touches anything else fails at its
    // own step.
    void watermarkControls()
    {
        Fixture f(videoMedia());
        WatermarkConfig before = f.state().watermarkConfig;
        f.click(QStringLiteral("enableWatermarkSwitch"));
        QCOMPARE(f.state().watermarkConfig, before.copyWith({.enabled = true}));

        before = f.state().watermarkConfig;
        f.typeInto(QStringLiteral("watermarkTextField"), QStringLiteral("Hi"));
        QCOMPARE(f.state().watermarkConfig, before.copyWith({.text = QStringLiteral("Hi")}));

        before = f.state().watermarkConfig;
        WatermarkPositionGrid *grid = f.screen->positionGrid();
        // The grid is a single widget with several cells, so the click has to be aimed at the
        // rectangle of the wanted one.
        QTest::mouseClick(grid, Qt::LeftButton, {}, centreOf(grid->cellRect(WatermarkPosition::topCenter)));
        QCOMPARE(f.state().watermarkConfig, before.copyWith({.position = WatermarkPosition::topCenter}));
        QCOMPARE(grid->selected(), WatermarkPosition::topCenter);
        // The selected cell reports again.
        QTest::mouseClick(grid, Qt::LeftButton, {}, centreOf(grid->cellRect(WatermarkPosition::topCenter)));
        QCOMPARE(f.state().watermarkConfig.position, WatermarkPosition::topCenter);

        before = f.state().watermarkConfig;
        // The slider counts in thousandths: 455 is an opacity of 0.455. The label shows whole
        // percents, and 45.5 is rounded up to 46.
        f.find<QSlider>(QStringLiteral("opacitySlider"))->setValue(455);
        QCOMPARE(f.state().watermarkConfig, before.copyWith({.opacity = 0.455}));
        QCOMPARE(f.find<QLabel>(QStringLiteral("opacityLabel"))->text(), QStringLiteral("Opacity: 46%"));

        before = f.state().watermarkConfig;
        // This slider counts in hundredths of a percent: 2250 is 22.5%. The letters are then 24 x
        // 22.5 / 15 = 36 pixels on a 1080-wide frame, and 36 x 1920 / 1080 = 64 on this one.
        f.find<QSlider>(QStringLiteral("sizeSlider"))->setValue(2250);
        QCOMPARE(f.state().watermarkConfig, before.copyWith({.scalePercent = 22.5}));
        // For text the slider sets the letters' size: 24 px at 15 % on a 1080-wide frame, here 1.5 times
        // that on the source's 1920-wide frame.
        QCOMPARE(f.find<QLabel>(QStringLiteral("sizeLabel"))->text(), QStringLiteral("Text size: 64 px on this frame"));

        before = f.state().watermarkConfig;
        f.click(QStringLiteral("watermarkTypeImage"));
        QCOMPARE(f.state().watermarkConfig, before.copyWith({.type = WatermarkType::image}));
        // For an image the same stored 22.5 reads as a share of the frame width, rounded to 23%.
        QCOMPARE(f.find<QLabel>(QStringLiteral("sizeLabel"))->text(), QStringLiteral("Size: 23% of frame width"));
        QCOMPARE(f.find<ElidedLabel>(QStringLiteral("watermarkImagePath"))->fullText(),
                 QStringLiteral("No image selected"));

        // Cancelling the dialog changes nothing; a choice becomes the image path.
        before = f.state().watermarkConfig;
        f.click(QStringLiteral("watermarkBrowseButton"));
        QCOMPARE(f.dialogs.fileAsks, 1);
        // The extra brackets keep the commas inside the braces from being taken as separate macro
        // arguments. The order of the extensions is part of the check.
        QCOMPARE(f.dialogs.lastFileExtensions, (QStringList{QStringLiteral("png"), QStringLiteral("jpg"),
                                                        QStringLiteral("jpeg"), QStringLiteral("webp")}));
        QCOMPARE(f.state().watermarkConfig, before);
        // An answer left at its default and one set to an empty string must both leave the config
        // as it was.
        f.dialogs.fileAnswer = QString();
        f.click(QStringLiteral("watermarkBrowseButton"));
        QCOMPARE(f.state().watermarkConfig, before);
        // Space, comma and quotes have to come through unaltered. The label may shorten what it
        // displays, so the full text is what gets compared.
        f.dialogs.fileAnswer = QStringLiteral("/pictures/my logo, 'final'.png");
        f.click(QStringLiteral("watermarkBrowseButton"));
        QCOMPARE(f.state().watermarkConfig,
                 before.copyWith({.imagePath = QStringLiteral("/pictures/my logo, 'final'.png")}));
        QCOMPARE(f.find<ElidedLabel>(QStringLiteral("watermarkImagePath"))->fullText(),
                 QStringLiteral("/pictures/my logo, 'final'.png"));
    }

    // The rows cover the default values, low and full settings, and rounding. 0.125 gives 12.5%,
    // and both 12.5s are exact in binary, so 13 shows that a half is rounded up; rounding halves
    // to even would give 12.
    void labels_data()
    {
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("scalePercent");
        QTest::addColumn<QString>("opacityText");
        QTest::addColumn<QString>("sizeText");
        QTest::newRow("defaults") << 0.7 << 15.0 << QStringLiteral("Opacity: 70%")
                                  << QStringLiteral("Size: 15% of frame width");
        QTest::newRow("low") << 0.05 << 5.0 << QStringLiteral("Opacity: 5%")
                             << QStringLiteral("Size: 5% of frame width");
        QTest::newRow("halves away from zero")
            << 0.125 << 12.5 << QStringLiteral("Opacity: 13%") << QStringLiteral("Size: 13% of frame width");
        QTest::newRow("full") << 1.0 << 50.0 << QStringLiteral("Opacity: 100%")
                              << QStringLiteral("Size: 50% of frame width");
    }
    void labels()
    {
        QFETCH(double, opacity);
        QFETCH(double, scalePercent);
        QFETCH(QString, opacityText);
        QFETCH(QString, sizeText);
        // An audio file has no frame width to work out pixels from, so the size is given in
        // percent here even for a text watermark.
        Fixture f(audioMedia());
        f.cubit->setWatermarkConfig(
            f.state().watermarkConfig.copyWith({.enabled = true, .opacity = opacity, .scalePercent = scalePercent}));
        QCOMPARE(f.find<QLabel>(QStringLiteral("opacityLabel"))->text(), opacityText);
        QCOMPARE(f.find<QLabel>(QStringLiteral("sizeLabel"))->text(), sizeText);
        // Showing the value moves the slider without reporting it back.
        QCOMPARE(f.state().watermarkConfig.opacity, opacity);
        QCOMPARE(f.state().watermarkConfig.scalePercent, scalePercent);
    }

    // Pairs a config with whether Continue is allowed. The rows cover text and image, each
    // missing, empty and filled in, plus the watermark switched off, when its content does not
    // matter.
    void continueRules_data()
    {
        QTest::addColumn<WatermarkConfig>("config");
        QTest::addColumn<bool>("enabled");
        const WatermarkConfig on = WatermarkConfig().copyWith({.enabled = true});
        QTest::newRow("off") << WatermarkConfig() << true;
        QTest::newRow("text unset") << on << false;
        QTest::newRow("text empty") << on.copyWith({.text = QString()}) << false;
        // Text made only of white space counts as missing, while " a " is enough because one
        // visible character remains.
        QTest::newRow("text blank") << on.copyWith({.text = QStringLiteral(" \t ")}) << false;
        QTest::newRow("text") << on.copyWith({.text = QStringLiteral(" a ")}) << true;
        QTest::newRow("image without path") << on.copyWith({.type = WatermarkType::image}) << false;
        QTest::newRow("image with empty path")
            << on.copyWith({.type = WatermarkType::image, .imagePath = QString()}) << false;
        QTest::newRow("image") << on.copyWith({.type = WatermarkType::image, .imagePath = QStringLiteral("/l.png")})
                               << true;
        // Only the field of the chosen type counts: a text does not make up for a missing image.
        QTest::newRow("image type, text set")
            << on.copyWith({.type = WatermarkType::image, .text = QStringLiteral("a")}) << false;
        QTest::newRow("off with blank text") << WatermarkConfig().copyWith({.text = QStringLiteral(" ")}) << true;
    }
    void continueRules()
    {
        QFETCH(WatermarkConfig, config);
        QFETCH(bool, enabled);
        Fixture f(videoMedia());
        f.cubit->setWatermarkConfig(config);
        QCOMPARE(f.canContinue(), enabled);
        // The button and the static rule are held to the same answer, so one cannot be changed
        // without the other.
        QCOMPARE(WatermarkConfigScreen::watermarkComplete(config), enabled);
    }

    // Goes through the keyboard where continueRules sets the state directly. The single space is
    // not enough; with the x the text is " x" and Continue opens.
    void typingEnablesContinue()
    {
        Fixture f(videoMedia());
        f.click(QStringLiteral("enableWatermarkSwitch"));
        QVERIFY(!f.canContinue());
        f.typeInto(QStringLiteral("watermarkTextField"), QStringLiteral(" "));
        QVERIFY(!f.canContinue());
        f.typeInto(QStringLiteral("watermarkTextField"), QStringLiteral("x"));
        QVERIFY(f.canContinue());
    }

    // With the watermark on, a line under the field says what Continue waits for, only while it waits.
    void missingWatermarkIsExplained()
    {
        Fixture f(videoMedia());
        const QString textMissing = QStringLiteral("watermarkTextMissing");
        const QString imageMissing = QStringLiteral("watermarkImageMissing");
        // While the watermark is off, neither line is shown, although neither text nor image is
        // set.
        QVERIFY(!f.shown(textMissing) && !f.shown(imageMissing));
        f.click(QStringLiteral("enableWatermarkSwitch"));
        QVERIFY(!f.canContinue());
        QVERIFY(f.shown(textMissing));
        QCOMPARE(f.find<QLabel>(textMissing)->text(), QStringLiteral("Type the watermark text to continue."));
        QVERIFY(!f.shown(imageMissing));
        // Two spaces are still no text, so the line stays under the same rule that holds Continue
        // back.
        f.typeInto(QStringLiteral("watermarkTextField"), QStringLiteral("  "));
        QVERIFY(f.shown(textMissing));
        f.typeInto(QStringLiteral("watermarkTextField"), QStringLiteral("x"));
        QVERIFY(!f.shown(textMissing));
        QVERIFY(f.canContinue());

        // The text typed before is still stored, but the image type asks for an image. The message
        // moves to the other field and Continue closes again.
        f.click(QStringLiteral("watermarkTypeImage"));
        QVERIFY(!f.canContinue());
        QVERIFY(f.shown(imageMissing));
        QCOMPARE(f.find<QLabel>(imageMissing)->text(), QStringLiteral("Choose an image to continue."));
        QVERIFY(!f.shown(textMissing));
        f.click(QStringLiteral("watermarkBrowseButton")); // cancelled
        QVERIFY(f.shown(imageMissing));
        f.dialogs.fileAnswer = QStringLiteral("/pictures/logo.png");
        f.click(QStringLiteral("watermarkBrowseButton"));
        QVERIFY(!f.shown(imageMissing));
        QVERIFY(f.canContinue());

        // Switched off, nothing is missing whatever is stored.
        f.click(QStringLiteral("watermarkTypeText"));
        // Removes the text through the state and not by typing, so the line must also follow
        // changes that do not come from the field.
        f.cubit->setWatermarkConfig(f.state().watermarkConfig.copyWith({.text = QString()}));
        QVERIFY(f.shown(textMissing));
        f.click(QStringLiteral("enableWatermarkSwitch"));
        QVERIFY(!f.shown(textMissing) && !f.shown(imageMissing));
        QVERIFY(f.canContinue());
    }

    void textSurvivesStateChangesAndSwitchingOff()
    {
        Fixture f(videoMedia());
        f.click(QStringLiteral("enableWatermarkSwitch"));
        f.typeInto(QStringLiteral("watermarkTextField"), QStringLiteral("Hello"));
        QLineEdit *edit = f.field(QStringLiteral("watermarkTextField"));
        // Put in the middle on purpose: QLineEdit::setText() moves the cursor to the end, so a
        // refresh that rewrote even the same text would be caught. The slider provides the state
        // change.
        edit->setCursorPosition(2);
        f.find<QSlider>(QStringLiteral("opacitySlider"))->setValue(300);
        QCOMPARE(edit->text(), QStringLiteral("Hello"));
        QCOMPARE(edit->cursorPosition(), 2);

        // Switching off keeps the text and lets the user go on; switching on shows it again.
        f.click(QStringLiteral("enableWatermarkSwitch"));
        QVERIFY(f.canContinue());
        QCOMPARE(f.state().watermarkConfig.text, std::optional<QString>(QStringLiteral("Hello")));
        f.click(QStringLiteral("enableWatermarkSwitch"));
        QCOMPARE(f.field(QStringLiteral("watermarkTextField"))->text(), QStringLiteral("Hello"));

        // The image type releases the field; back to text it starts from the stored text.
        f.click(QStringLiteral("watermarkTypeImage"));
        // The stored text changes while its field is out of use. Showing "Stored" and not "Hello"
        // afterwards proves that the field was filled anew from the state.
        f.cubit->setWatermarkConfig(f.state().watermarkConfig.copyWith({.text = QStringLiteral("Stored")}));
        f.click(QStringLiteral("watermarkTypeText"));
        QCOMPARE(f.field(QStringLiteral("watermarkTextField"))->text(), QStringLiteral("Stored"));
    }

    // The first page and this screen make a depth of 2. With the watermark off the form is
    // complete, so one click adds a third page on top.
    void continueOpensTheNextScreen()
    {
        Fixture f(videoMedia());
        QCOMPARE(f.stack->depth(), 2);
        QTest::mouseClick(f.screen->frame()->primaryButton(), Qt::LeftButton);
        QCOMPARE(f.stack->depth(), 3);
        QVERIFY(f.stack->top() != f.screen);
    }

    // An enabled watermark without text disables the button. A real click is sent to it, so the
    // test covers the effect on the page stack and not just the look of the button.
    void disabledContinueDoesNothing()
    {
        Fixture f(videoMedia());
        f.click(QStringLiteral("enableWatermarkSwitch"));
        QTest::mouseClick(f.screen->frame()->primaryButton(), Qt::LeftButton);
        QCOMPARE(f.stack->depth(), 2);
    }

    void watermarkIsPreviewedOnTheCanvas()
    {
        Fixture f(videoMedia());
        FrameCanvasView *canvas = f.screen->canvasEditor()->canvas();
        // An empty rectangle means that no watermark is drawn, the state before it is switched on.
        QVERIFY(canvas->watermarkRect().isEmpty());
        f.cubit->setWatermarkConfig(
            f.state().watermarkConfig.copyWith({.enabled = true, .text = QStringLiteral("Vorlane")}));
        QVERIFY(!canvas->watermarkRect().isEmpty());
        // The canvas is at least 280 wide for this clip, so a right edge beyond 200 shows that the
        // default position does not place the text at the far left.
        QVERIFY(canvas->watermarkRect().right() > 200);
    }

    void stillOfAVideo()
    {
        // Declared before the fixture, so the folder with the clip is removed only after the
        // screen that reads it is gone.
        QTemporaryDir dir;
        // The spaces, comma, quotes and brackets in the name check that such a path reaches the
        // frame grab intact.
        const QString path = dir.filePath(QStringLiteral("a clip, 'red' [1].mp4"));
        TestMedia::VideoSpec shape;
        shape.color = QStringLiteral("red");
        QVERIFY(TestMedia::generate(path, shape));
        MediaFile media = videoMedia();
        // ReadyProbe does not look into the file, so size and duration are set by hand for the
        // small generated clip.
        media.width = 160;
        media.height = 90;
        media.duration = 2s;
        Fixture f(media, path, true);
        FrameCanvasView *canvas = f.screen->canvasEditor()->canvas();
        QVERIFY(!canvas->hasStill());
        const QPoint middle = QRectF(QPointF(0, 0), canvas->canvasSize()).center().toPoint();
        QVERIFY(canvas->grab().toImage().pixelColor(middle).red() < 120); // a grey stand-in until the still arrives
        // The still is fetched in the background, so the test waits for it, with a long limit
        // because a slow machine needs time to start the tool and decode a frame.
        QTRY_VERIFY_WITH_TIMEOUT(canvas->hasStill(), 60000);
        const QColor centre = canvas->grab().toImage().pixelColor(middle);
        // The limits leave room for the small colour shifts of video compression, so pure red is
        // not demanded.
        QVERIFY2(centre.red() > 200 && centre.green() < 60 && centre.blue() < 60, qPrintable(centre.name()));
    }

    // The locator is supplied here as for the video, so a missing still cannot be put down to a
    // missing locator. A real audio file is generated for the same reason.
    void noStillForAudio()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("song.m4a"));
        TestMedia::VideoSpec shape;
        shape.withVideo = false;
        QVERIFY(TestMedia::generate(path, shape));
        Fixture f(audioMedia(), path, true);
        QVERIFY(!f.shown(QStringLiteral("frameCanvasEditor")));
        QVERIFY(!f.screen->canvasEditor()->canvas()->hasStill());
    }
};

// Creates the QApplication the widgets need and runs the slots. The .moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestWatermarkConfigScreen)
#include "tst_watermark_config_screen.moc"
