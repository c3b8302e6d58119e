/*
 * Drives the real editor widget with synthetic mouse, wheel and key events and checks three
 * things: the configs it reports, the geometry it exposes and the pixels it paints. The harness
 * closes a loop: a report is stored in its inputs and shown again at once, so a later gesture
 * starts from the result of the earlier one. Expected numbers are worked out from a canvas whose
 * longer side is 280 pixels, so most tests start from one of two ready-made inputs, a tall 9:16
 * frame or a square one. A test that changes the state midway has to update the harness's copy as
 * well as the editor, or the next report would bring back the old values.
 */
#include "presentation/watermark_config/frame_canvas_editor.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <optional>

namespace {

using Inputs = FrameCanvasEditor::Inputs;

// The editor with a stand-in for the controller: every report becomes the next inputs, as a
// new wizard state would, and is counted.
struct Harness {
    // What the editor was last shown. A report replaces only its own half, frame or label, and the
    // other half is shown again from here.
    Inputs inputs;
    // Counts calls, not changed values, so the tests can tell one report from several and prove
    // that a gesture caused none.
    int frameReports = 0;
    int labelReports = 0;
    // The callbacks use this pointer and capture the harness's address, so a report may arrive
    // only after the assignment in the constructor, and a harness must stay where it was built.
    std::unique_ptr<FrameCanvasEditor> editor;

    explicit Harness(const Inputs &start) : inputs(start)
    {
        editor = std::make_unique<FrameCanvasEditor>(
            [this](const FrameConfig &c) {
                ++frameReports;
                inputs.frame = c;
                // Runs inside the editor's own callback, so the editor is given new inputs while
                // it is still handling the event that caused the report.
                editor->setInputs(inputs);
            },
            [this](const PartLabelConfig &c) {
                ++labelReports;
                inputs.label = c;
                editor->setInputs(inputs);
            });
        editor->setInputs(inputs);
        // Sized before it is shown, so that layout and geometry are settled when a test reads
        // them. rotationSnapsUnderTheMouse also needs the slider in this window to be narrower
        // than 360 pixels.
        editor->resize(400, 480);
        editor->show();
        editor->activateWindow();
        // A widget has keyboard focus only in the active window, so without this wait
        // focusCanvas() could fail depending on timing.
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    }

    // The wheel and the keys act only on a focused canvas, as after a click.
    void focusCanvas() const
    {
        canvas()->setFocus(Qt::MouseFocusReason);
        QVERIFY(canvas()->hasFocus());
    }

    FrameCanvasView *canvas() const { return editor->canvas(); }

    // Sends the event straight to the canvas and returns when it has been handled. Positions are
    // fractional canvas coordinates, which the diagonal case in dragTarget_data needs: it presses
    // at (156.8, 229.6).
    void press(QPointF at)
    {
        QMouseEvent e(QEvent::MouseButtonPress, at, canvas()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(canvas(), &e);
        m_at = at;
    }
    // Steps from the last position, so successive calls add up. The event goes to the canvas
    // however far outside it the position lies, which lets dragClamps move by thousands of pixels.
    void moveBy(QPointF delta)
    {
        m_at += delta;
        // A move is caused by no button but happens with the left one held, hence the two
        // different button arguments.
        QMouseEvent e(QEvent::MouseMove, m_at, canvas()->mapToGlobal(m_at), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(canvas(), &e);
    }
    void release()
    {
        // The held buttons describe the state after the event, so the left button is the cause
        // here and none is still down.
        QMouseEvent e(QEvent::MouseButtonRelease, m_at, canvas()->mapToGlobal(m_at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(canvas(), &e);
    }
    // Makes exactly one move, so a test can expect one report for the whole gesture.
    void drag(QPointF from, QPointF delta)
    {
        press(from);
        moveBy(delta);
        release();
    }
    // Whether the canvas took the wheel event (an ignored one goes on to the page around it).
    bool scroll(QPoint pixels, QPoint angle = {})
    {
        const QPointF at(20, 20);
        QWheelEvent e(at, canvas()->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(canvas(), &e);
        return e.isAccepted();
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(canvas(), Qt::Key(key), modifiers);
    }
    // The grab has the widget's device pixel ratio. The tests index it with canvas coordinates,
    // which match its pixels at a ratio of 1.
    QImage image() const { return canvas()->grab().toImage(); }

private:
    // The pointer's last position in canvas coordinates, set by a press and carried through moves
    // to the release.
    QPointF m_at;
};

// A 16:9 source in a 9:16 frame. It fits at 1080 / 1920 = 0.5625, which makes it 1080 x 607.5 in
// the frame. The mode does not set the frame's size here, so a test that wants another frame
// overrides frameWidth and frameHeight itself.
Inputs reel1080p()
{
    Inputs in;
    in.frame = in.frame.copyWith({.mode = FrameSizeMode::instagramReel});
    in.sourceWidth = 1920;
    in.sourceHeight = 1080;
    in.frameWidth = 1080;
    in.frameHeight = 1920;
    return in;
}

// The canvas becomes 280 x 280, so 28 canvas pixels are a tenth of the frame on either axis, which
// gives the drag tests round numbers.
Inputs square(bool labelOn)
{
    Inputs in;
    in.frame = in.frame.copyWith({.mode = FrameSizeMode::manual, .manualWidth = 500, .manualHeight = 500});
    in.sourceWidth = 160;
    in.sourceHeight = 90;
    in.frameWidth = 500;
    in.frameHeight = 500;
    in.label.enabled = labelOn;
    return in;
}

// Looks at each channel by itself, so a dark but clearly coloured pixel such as (0, 0, 40) does
// not count, while small rendering differences do no harm.
bool isBlack(QColor c)
{
    return c.red() < 16 && c.green() < 16 && c.blue() < 16;
}

// Compares channel by channel to allow for smoothing when the still is scaled. With the default
// tolerance, green (0, 255, 0) accepts a green of 215 or more with red and blue up to 40.
bool near(QColor c, QColor expected, int tolerance = 40)
{
    return std::abs(c.red() - expected.red()) <= tolerance && std::abs(c.green() - expected.green()) <= tolerance &&
           std::abs(c.blue() - expected.blue()) <= tolerance;
}

// Where the slider's handle is and how its track maps pointer positions to values, as the
// slider itself works it out.
struct SliderTrack {
    QRect handle;
    // The x of the handle's left edge at the slider's minimum; span is how many pixels that edge
    // can travel to the maximum.
    int start = 0;
    int span = 0;
};

// Asks the widget's own style, so the numbers hold whatever style the tests run under. The option
// is filled by hand because QSlider's own method for it is protected.
SliderTrack sliderTrack(const QSlider *slider)
{
    QStyleOptionSlider option;
    // Copies only what all widgets share, such as rectangle, palette and state. The range, the
    // position and the orientation have to be added, or the style would place the handle for a
    // default slider.
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.state |= QStyle::State_Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.subControls = QStyle::SC_All;
    QStyle *style = slider->style();
    const QRect groove = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
    const QRect handle = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    // The left edge stops one handle width before the groove ends. With a groove from 0 to 299 and
    // a handle 20 wide, the span is 299 - 20 + 1 - 0 = 280.
    return {handle, groove.x(), groove.right() - handle.width() + 1 - groove.x()};
}

// Has the 16:9 shape of both sample sources, so it fills the picture rectangle undistorted. Two
// colours make the direction of a turn visible; columns 0 to 79 are the left one.
QImage halves(QColor left, QColor right)
{
    QImage image(160, 90, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, x < image.width() / 2 ? left : right);
    return image;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot it is named after. Every test builds its own harness if it needs one, so no state
// passes between them.
class TestFrameCanvasEditor : public QObject {
    Q_OBJECT
private slots:
    // The longer side of the frame becomes 280 and the other follows. For 1080 x 1920 the factor
    // is 280 / 1920 = 157.5 / 1080, about 0.1458, and 1080 times that is 157.5.
    void canvasSize_data()
    {
        QTest::addColumn<int>("frameWidth");
        QTest::addColumn<int>("frameHeight");
        QTest::addColumn<QSizeF>("canvas");
        QTest::addColumn<double>("factor");
        QTest::newRow("reel") << 1080 << 1920 << QSizeF(157.5, 280) << 157.5 / 1080;
        QTest::newRow("landscape") << 1920 << 1080 << QSizeF(280, 157.5) << 280.0 / 1920;
        QTest::newRow("square") << 500 << 500 << QSizeF(280, 280) << 280.0 / 500;
        QTest::newRow("400 x 300") << 400 << 300 << QSizeF(280, 210) << 0.7;
    }
    void canvasSize()
    {
        QFETCH(int, frameWidth);
        QFETCH(int, frameHeight);
        QFETCH(QSizeF, canvas);
        QFETCH(double, factor);
        Inputs in = reel1080p();
        in.frameWidth = frameWidth;
        in.frameHeight = frameHeight;
        Harness h(in);
        QVERIFY(h.canvas()->hasFrame());
        QCOMPARE(h.canvas()->canvasSize(), canvas);
        QCOMPARE(h.canvas()->previewFactor(), factor);
        // A widget has whole pixels, so its size is the canvas rounded up: 157.5 gives 158.
        // Rounding down would cut off the last half pixel.
        QCOMPARE(h.canvas()->size(), QSize(int(std::ceil(canvas.width())), int(std::ceil(canvas.height()))));
    }

    void defaultsShowACentredBand()
    {
        Harness h(reel1080p());
        const QRectF band = h.canvas()->pictureRect();
        QCOMPARE(band.width(), 157.5);
        // The fit factor times the preview factor: 0.5625 * 157.5 / 1080 = 157.5 / 1920, which
        // gives a height of about 88.6.
        QCOMPARE(band.height(), 1080 * (157.5 / 1920));
        QVERIFY(qAbs(band.height() - 88.6) < 0.01);
        QCOMPARE(band.left(), 0.0);
        QCOMPARE(band.center().y(), 140.0);

        // Without a still the band is a neutral grey; above and below it the bars are black, as in the clip.
        const QImage image = h.image();
        // The band runs from about 95.7 to 184.3, so rows 100, 140 and 180 lie inside it and rows
        // 60 and 220 in the bars. Comparing points near opposite corners with the middle shows
        // that the fill is even.
        QVERIFY(!isBlack(image.pixelColor(78, 140)));
        QCOMPARE(image.pixelColor(10, 100), image.pixelColor(78, 140));
        QCOMPARE(image.pixelColor(150, 180), image.pixelColor(78, 140));
        QVERIFY(isBlack(image.pixelColor(78, 60)));
        QVERIFY(isBlack(image.pixelColor(78, 220)));
    }

    // Sets only offsets and scale. The offsets place the picture's centre as fractions of the
    // canvas, here at (47.25, 112).
    void pictureFollowsOffsetsScaleAndRotation()
    {
        Inputs in = reel1080p();
        in.frame = in.frame.copyWith({.offsetXPercent = 0.3, .offsetYPercent = 0.4, .scale = 2.0});
        Harness h(in);
        const QRectF rect = h.canvas()->pictureRect();
        // Fit 0.5625 times 2 on a 157.5/1080 canvas.
        const double b = 157.5 / 1080;
        // 1920 * 1.125 is 2160 frame pixels or 315 on the canvas, twice its width. The rectangle
        // is therefore not clipped to the canvas.
        QCOMPARE(rect.width(), 1920 * 1.125 * b);
        QCOMPARE(rect.height(), 1080 * 1.125 * b);
        QCOMPARE(rect.center(), QPointF(0.3 * 157.5, 0.4 * 280));
    }

    void rotationIsClockwise()
    {
        // Turned a quarter clockwise, a 16:9 picture fills the 9:16 frame and its left half comes on top.
        Inputs in = reel1080p();
        in.frame = in.frame.copyWith({.rotationDegrees = 90});
        Harness h(in);
        h.editor->setStill(halves(Qt::red, Qt::blue));
        // The rectangle describes the picture before it is turned: 280 wide on a canvas only 157.5
        // wide. The fit does take the turn into account, as the turned source is 1080 x 1920 and
        // fits at 1 instead of 0.5625.
        const QRectF rect = h.canvas()->pictureRect();
        QVERIFY(qAbs(rect.width() - 280) < 1e-9);
        QVERIFY(qAbs(rect.height() - 157.5) < 1e-9);
        const QImage image = h.image();
        // Rows 60 and 220 lie on either side of the middle at 140. A turn the other way would swap
        // the colours, and the corner shows that no bar is left.
        QVERIFY(near(image.pixelColor(78, 60), Qt::red));
        QVERIFY(near(image.pixelColor(78, 220), Qt::blue));
        QVERIFY(near(image.pixelColor(5, 5), Qt::red));
    }

    void stillReplacesThePlaceholder()
    {
        Harness h(reel1080p());
        QVERIFY(!near(h.image().pixelColor(78, 140), Qt::green));
        h.editor->setStill(halves(Qt::green, Qt::green));
        QVERIFY(h.canvas()->hasStill());
        QVERIFY(near(h.image().pixelColor(78, 140), Qt::green));
        // Row 60 is above the band, so the still must stay within the picture rectangle and not
        // fill the canvas.
        QVERIFY(!near(h.image().pixelColor(78, 60), Qt::green));
    }

    void labelFontSize_data()
    {
        QTest::addColumn<int>("frameWidth");
        QTest::addColumn<int>("frameHeight");
        QTest::addColumn<double>("size");
        // The clip's size (32 on a 1080-wide frame, growing with the width, whole pixels) times the preview factor.
        QTest::newRow("reel: true size") << 1080 << 1920 << 32 * 157.5 / 1080;
        QTest::newRow("400 x 300: 12 px in the clip") << 400 << 300 << 12 * 0.7;
        QTest::newRow("4K wide: 114 px in the clip") << 3840 << 2160 << 114 * 280.0 / 3840;
    }
    void labelFontSize()
    {
        QFETCH(int, frameWidth);
        QFETCH(int, frameHeight);
        QFETCH(double, size);
        Inputs in = reel1080p();
        in.frameWidth = frameWidth;
        in.frameHeight = frameHeight;
        in.label.enabled = true;
        Harness h(in);
        QVERIFY(qAbs(h.canvas()->labelFontPixelSize() - size) < 1e-9);
    }

    void labelAlignment_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::newRow("left edge") << 0.0;
        QTest::newRow("centre") << 0.5;
        QTest::newRow("right edge") << 1.0;
        QTest::newRow("a quarter") << 0.25;
    }
    void labelAlignment()
    {
        // The encoder centres the label on its anchor, even where that cuts it off at an edge.
        QFETCH(double, fraction);
        Inputs in = square(true);
        in.label = in.label.copyWith({.xPercent = fraction, .yPercent = fraction});
        Harness h(in);
        const QRectF label = h.canvas()->labelRect();
        // An empty rectangle at the anchor would pass the centre checks below, so the label must
        // have a real width first.
        QVERIFY(label.width() > 10);
        // One frame pixel as seen on the canvas, 0.56 here. It is the tolerance because a position
        // rounded to whole frame pixels can miss the exact anchor by up to that much.
        const double onePixel = h.canvas()->previewFactor();
        QVERIFY(qAbs(label.center().x() - h.canvas()->labelAnchor().x()) <= onePixel);
        QVERIFY(qAbs(label.center().y() - h.canvas()->labelAnchor().y()) <= onePixel);
    }

    void labelIsDrawnOnlyWhenEnabled()
    {
        Inputs in = square(false);
        in.label = in.label.copyWith({.yPercent = 0.5}); // over the black picture
        Harness h(in);
        // Read while the label is off: the editor has to give the rectangle even then, so that
        // both counts cover the same area.
        const QRectF where = h.canvas()->labelRect();
        const auto whitePixels = [&] {
            const QImage image = h.image();
            int count = 0;
            for (int y = int(where.top()); y < int(where.bottom()); ++y)
                for (int x = int(where.left()); x < int(where.right()); ++x)
                    count += image.pixelColor(x, y).lightness() > 180 ? 1 : 0;
            return count;
        };
        const int without = whitePixels();
        in.label = in.label.copyWith({.enabled = true});
        // Keeps the harness's copy in step with what the editor shows; setInputs() alone would
        // leave the old label in it for the next report.
        h.inputs = in;
        h.editor->setInputs(in);
        // Compared with the count before, not with zero, so light pixels already in the area do
        // not count as text. The margin of 10 leaves out a few stray ones.
        QVERIFY(whitePixels() > without + 10);
    }

    void dragTarget_data()
    {
        QTest::addColumn<bool>("labelOn");
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<bool>("movesLabel");
        // Square frame: the anchor lies at (140, 252).
        QTest::newRow("on the anchor") << true << QPointF(140, 252) << true;
        QTest::newRow("exactly 28 above") << true << QPointF(140, 224) << true;
        // 16.8 squared plus 22.4 squared is 282.24 + 501.76 = 784, the square of 28. The reach is
        // a straight-line distance, and its limit still belongs to the label.
        QTest::newRow("exactly 28 on a diagonal") << true << QPointF(140 + 16.8, 252 - 22.4) << true;
        QTest::newRow("29 above") << true << QPointF(140, 223) << false;
        QTest::newRow("29 to the left") << true << QPointF(111, 252) << false;
        QTest::newRow("label off, on the anchor") << false << QPointF(140, 252) << false;
    }
    void dragTarget()
    {
        QFETCH(bool, labelOn);
        QFETCH(QPointF, start);
        QFETCH(bool, movesLabel);
        Harness h(square(labelOn));
        // A copy, because the reports of the drag overwrite h.inputs.
        const Inputs before = h.inputs;
        // On the 280-pixel canvas this adds 14 / 280 = 0.05 across and takes 28 / 280 = 0.1 off
        // the height. The target is read after the release, so it must outlast the drag.
        h.drag(start, QPointF(14, -28));
        if (movesLabel) {
            QCOMPARE(h.canvas()->dragTarget(), FrameCanvasView::DragTarget::label);
            QCOMPARE(h.labelReports, 1);
            QCOMPARE(h.frameReports, 0);
            // Compares the whole config, so a drag that changed any other field would fail too.
            QCOMPARE(h.inputs.label, before.label.copyWith({.xPercent = 0.5 + 14.0 / 280, .yPercent = 0.9 - 0.1}));
        } else {
            QCOMPARE(h.canvas()->dragTarget(), FrameCanvasView::DragTarget::video);
            QCOMPARE(h.labelReports, 0);
            QCOMPARE(h.frameReports, 1);
            QCOMPARE(h.inputs.frame,
                     before.frame.copyWith({.offsetXPercent = 0.5 + 14.0 / 280, .offsetYPercent = 0.5 - 0.1}));
        }
    }

    void dragAccumulatesAndTheTargetStays()
    {
        Harness h(square(true));
        // The press decides what is dragged. Each move then adds 28 / 280 = 0.1 to the value just
        // shown again, so 0.5 becomes 0.6 and then 0.7.
        h.press(QPointF(140, 252));
        h.moveBy(QPointF(28, 0));
        h.moveBy(QPointF(28, 0));
        h.release();
        QVERIFY(qAbs(h.inputs.label.xPercent - 0.7) < 1e-9);
        QCOMPARE(h.canvas()->dragTarget(), FrameCanvasView::DragTarget::label);
        // The next drag starts far from the label and moves the picture.
        h.drag(QPointF(20, 20), QPointF(-28, 0));
        QCOMPARE(h.canvas()->dragTarget(), FrameCanvasView::DragTarget::video);
        QVERIFY(qAbs(h.inputs.frame.offsetXPercent - 0.4) < 1e-9);
    }

    void dragClamps()
    {
        Harness h(square(true));
        // A move of -1000 would put the label at 0.5 - 3.57. Its anchor is held within 0 to 1 and
        // so stays in the frame, while the picture's centre may go half a frame beyond each edge,
        // from -0.5 to 1.5.
        h.drag(QPointF(140, 252), QPointF(-1000, 1000));
        QCOMPARE(h.inputs.label.xPercent, 0.0);
        QCOMPARE(h.inputs.label.yPercent, 1.0);
        h.drag(QPointF(270, 270), QPointF(5000, 5000)); // far from the label, now at the bottom left
        QCOMPARE(h.inputs.frame.offsetXPercent, 1.5);
        QCOMPARE(h.inputs.frame.offsetYPercent, 1.5);
        h.drag(QPointF(140, 100), QPointF(-5000, -5000));
        QCOMPARE(h.inputs.frame.offsetXPercent, -0.5);
        QCOMPARE(h.inputs.frame.offsetYPercent, -0.5);
        // Clamped values do not pile up: moving back answers at once.
        h.drag(QPointF(140, 100), QPointF(28, 0));
        QVERIFY(qAbs(h.inputs.frame.offsetXPercent - (-0.4)) < 1e-9);
    }

    // The zoom adds rather than multiplies: 1000 pixels are a scale of 1.0. So -100 takes 1.0 to
    // 0.9, and 250 more makes 1.15.
    void wheelZooms()
    {
        Harness h(square(false));
        h.focusCanvas();
        h.scroll(QPoint(0, -100)); // scrolling down by 100 pixels
        QVERIFY(qAbs(h.inputs.frame.scale - 0.9) < 1e-9);
        QCOMPARE(h.editor->hintText(), QStringLiteral("Drag to move  \u2022  Scroll to zoom (90%)"));
        h.scroll(QPoint(0, 250));
        QVERIFY(qAbs(h.inputs.frame.scale - 1.15) < 1e-9);
        // A notch of a plain wheel, away from the user, enlarges.
        const double before = h.inputs.frame.scale;
        // With no pixel delta the angle has to be used. Only the direction is checked, not the
        // size of the step.
        h.scroll(QPoint(), QPoint(0, 120));
        QVERIFY(h.inputs.frame.scale > before);
        h.scroll(QPoint(40, 0)); // sideways: ignored
        // The three vertical scrolls reported and the sideways one did not.
        QCOMPARE(h.frameReports, 3);
    }

    void wheelLimits()
    {
        Harness h(square(true));
        h.focusCanvas();
        // Without a limit this would give 1 - 5 = -4. The scale is held between 0.2 and 8.0, and
        // the hint shows the limited value.
        h.scroll(QPoint(0, -5000));
        QCOMPARE(h.inputs.frame.scale, 0.2);
        QCOMPARE(h.editor->hintText(), QStringLiteral("Drag to move  \u2022  Scroll to zoom (20%)  \u2022  drag near "
                                                      "\"Part1\" to move the label"));
        h.scroll(QPoint(0, 100000));
        QCOMPARE(h.inputs.frame.scale, 8.0);
        QVERIFY(h.editor->hintText().contains(QStringLiteral("(800%)")));
    }

    void hintFor_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("labelOn");
        QTest::addColumn<QString>("hint");
        QTest::newRow("default") << 1.0 << false << QStringLiteral("Drag to move  \u2022  Scroll to zoom (100%)");
        // 123.5 per cent is shown as 124, so a half is rounded up and not cut off.
        QTest::newRow("half up") << 1.235 << false << QStringLiteral("Drag to move  \u2022  Scroll to zoom (124%)");
        QTest::newRow("with label")
            << 1.0 << true
            << QStringLiteral(
                   "Drag to move  \u2022  Scroll to zoom (100%)  \u2022  drag near \"Part1\" to move the label");
    }
    void hintFor()
    {
        QFETCH(double, scale);
        QFETCH(bool, labelOn);
        QFETCH(QString, hint);
        QCOMPARE(FrameCanvasEditor::hintFor(scale, labelOn ? QStringLiteral("Part1") : QString()), hint);
    }

    void rotationSlider()
    {
        Harness h(square(false));
        // Set from code with the handle not held, so no snapping applies and the value arrives as
        // it is, in a single report.
        h.editor->rotationSlider()->setValue(-15);
        QCOMPARE(h.inputs.frame.rotationDegrees, -15.0);
        QCOMPARE(h.editor->rotationText(), QStringLiteral("-15\u00B0"));
        QCOMPARE(h.frameReports, 1);
        // Showing a new state moves the slider without a report.
        h.inputs.frame = h.inputs.frame.copyWith({.rotationDegrees = 0.4});
        h.editor->setInputs(h.inputs);
        QCOMPARE(h.editor->rotationText(), QStringLiteral("0.4\u00B0"));
        // The slider holds whole degrees and shows 0 for 0.4. If moving it here caused a report,
        // that 0 would overwrite the stored fraction.
        QCOMPARE(h.editor->rotationSlider()->value(), 0);
        QCOMPARE(h.frameReports, 1);
    }

    void rotationText_data()
    {
        QTest::addColumn<double>("degrees");
        QTest::addColumn<QString>("text");
        QTest::newRow("-15") << -15.0 << QStringLiteral("-15\u00B0");
        // What is stored is shown: a fraction keeps its decimals.
        QTest::newRow("0.4") << 0.4 << QStringLiteral("0.4\u00B0");
        QTest::newRow("-0.4") << -0.4 << QStringLiteral("-0.4\u00B0");
        QTest::newRow("0.17") << 0.17 << QStringLiteral("0.17\u00B0");
        QTest::newRow("12.5") << 12.5 << QStringLiteral("12.5\u00B0");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0\u00B0");
    }
    void rotationText()
    {
        QFETCH(double, degrees);
        QFETCH(QString, text);
        QCOMPARE(FrameCanvasEditor::rotationFor(degrees), text);
    }

    void zeroFrameShowsAnEmptyCanvas()
    {
        Inputs in = square(true);
        // One zero side is enough to have no frame. The canvas then falls back to a 16:9 shape,
        // and gestures have nothing to change.
        in.frameWidth = 0;
        Harness h(in);
        QVERIFY(!h.canvas()->hasFrame());
        QVERIFY(h.canvas()->pictureRect().isEmpty());
        QCOMPARE(h.canvas()->canvasSize(), QSizeF(280, 157.5));
        h.drag(QPointF(100, 100), QPointF(10, 10));
        h.scroll(QPoint(0, 100));
        QCOMPARE(h.frameReports + h.labelReports, 0);
        // Without a frame the canvas is not black, which sets it apart from a frame that merely
        // has no picture, as in the next test.
        QVERIFY(!isBlack(h.image().pixelColor(140, 40)));
    }

    void unknownSourceSizeDrawsNoPicture()
    {
        Inputs in = square(false);
        // The frame is still known, so the canvas keeps its shape, but a picture without a width
        // cannot be fitted. The middle, where the picture would be, stays black.
        in.sourceWidth = 0;
        Harness h(in);
        QVERIFY(h.canvas()->hasFrame());
        QVERIFY(h.canvas()->pictureRect().isEmpty());
        QVERIFY(isBlack(h.image().pixelColor(140, 140)));
    }

    void watermarkLandsWhereTheEncoderPutsIt()
    {
        Harness h(square(false));
        const double b = 280.0 / 500;
        WatermarkConfig text = WatermarkConfig().copyWith({.enabled = true, .text = QStringLiteral("Vorlane")});
        h.editor->setWatermark(text, {});
        QRectF where = h.canvas()->watermarkRect();
        QVERIFY(!where.isEmpty());
        // The encoder places at whole frame pixels.
        QVERIFY(qAbs(where.right() - (280 - 24 * b)) <= b);
        QVERIFY(qAbs(where.bottom() - (280 - 24 * b)) <= b);

        // Text of nothing but spaces counts as no watermark, the same as switching it off.
        h.editor->setWatermark(text.copyWith({.text = QStringLiteral("   ")}), {});
        QVERIFY(h.canvas()->watermarkRect().isEmpty());
        h.editor->setWatermark(text.copyWith({.enabled = false}), {});
        QVERIFY(h.canvas()->watermarkRect().isEmpty());

        // An image takes scalePercent of the frame's width and keeps its own proportions.
        const WatermarkConfig image = text.copyWith({.type = WatermarkType::image,
                                                     .imagePath = QStringLiteral("/x.png"),
                                                     .position = WatermarkPosition::topLeft,
                                                     .opacity = 1.0,
                                                     .scalePercent = 20});
        QImage green(50, 10, QImage::Format_RGB32);
        green.fill(Qt::green);
        h.editor->setWatermark(image, green);
        where = h.canvas()->watermarkRect();
        // 20 per cent of 500 is 100 frame pixels or 56 on the canvas. The 50 x 10 image keeps its
        // 5:1 shape, so its height is 11.2.
        QCOMPARE(where, QRectF(24 * b, 24 * b, 56, 56 / 5.0));
        // With no image loaded the same width is kept and a square stands in for the unknown
        // proportions.
        h.editor->setWatermark(image, {});
        QCOMPARE(h.canvas()->watermarkRect(), QRectF(24 * b, 24 * b, 56, 56));
        // Drawn over the picture.
        h.editor->setWatermark(image.copyWith({.position = WatermarkPosition::center}), green);
        QVERIFY(near(h.image().pixelColor(140, 140), Qt::green));
        // Centred, the image covers rows 134.4 to 145.6 only, so row 175 must still show what lies
        // beneath.
        QVERIFY(!near(h.image().pixelColor(140, 175), Qt::green));
    }

    void textIsDrawnAtItsSizeInTheClip()
    {
        // 24 px on a 1080-wide frame at the defaults, larger with the size slider and the frame.
        Inputs in = reel1080p();
        Harness h(in);
        const WatermarkConfig text = WatermarkConfig().copyWith({.enabled = true, .text = QStringLiteral("Vorlane")});
        h.editor->setWatermark(text, {});
        const double b = h.canvas()->previewFactor();
        const QRectF small = h.canvas()->watermarkRect();
        // Cap height of a 24 px sans face: about 17 px in the clip.
        QVERIFY2(small.height() / b > 14 && small.height() / b < 22, qPrintable(QString::number(small.height() / b)));
        h.editor->setWatermark(text.copyWith({.scalePercent = 30}), {});
        const QRectF large = h.canvas()->watermarkRect();
        // A size of 30 is expected to double the default width. Whole-pixel font sizes and letter
        // shapes keep the ratio from being exact.
        QVERIFY(qAbs(large.width() / small.width() - 2.0) < 0.15);
    }

    void outlineIsDrawn()
    {
        Inputs in = square(true);
        in.label = in.label.copyWith({.yPercent = 0.5});
        Harness h(in);
        h.editor->setStill(halves(Qt::white, Qt::white));
        // Measured before the outline is on and widened by 3 pixels, since an outline reaches
        // beyond the letters. The same area serves both counts.
        const QRectF where = h.canvas()->labelRect().adjusted(-3, -3, 3, 3);
        const auto darkPixels = [&] {
            const QImage image = h.image();
            int count = 0;
            for (int y = int(where.top()); y < int(where.bottom()); ++y)
                for (int x = int(where.left()); x < int(where.right()); ++x)
                    count += image.pixelColor(x, y).lightness() < 100 ? 1 : 0;
            return count;
        };
        // On white the plain label has no dark pixel at all, so whatever turns up later comes from
        // the outline.
        QCOMPARE(darkPixels(), 0);
        in.label = in.label.copyWith({.outline = true});
        h.inputs = in;
        h.editor->setInputs(in);
        QVERIFY(darkPixels() > 10);
    }

    void uncoveredPartsAreBlackOrBlurred()
    {
        Inputs in = reel1080p();
        Harness h(in);
        h.editor->setStill(halves(Qt::red, Qt::red));
        // Row 30 is in the upper bar, as the band starts at about 95.7.
        QVERIFY(isBlack(h.image().pixelColor(78, 30)));
        in.frame = in.frame.copyWith({.background = FrameBackground::blurred});
        h.inputs = in;
        h.editor->setInputs(in);
        // The still, blurred and darkened, fills the bars.
        const QColor bar = h.image().pixelColor(78, 30);
        // Red between 120 and 230 means darker than the still's 255 but not black, and the low
        // green shows that the colour comes from the still.
        QVERIFY2(bar.red() > 120 && bar.red() < 230 && bar.green() < 40, qPrintable(bar.name()));
    }

    void wheelNeedsFocus()
    {
        Harness h(square(false));
        h.editor->rotationSlider()->setFocus(); // the focus is elsewhere
        QVERIFY(!h.canvas()->hasFocus());
        // A refused wheel event is what lets a page around the editor scroll when the pointer
        // merely passes over the canvas.
        QVERIFY(!h.scroll(QPoint(0, 100)));
        QCOMPARE(h.frameReports, 0);
        h.focusCanvas();
        QVERIFY(h.scroll(QPoint(0, 100)));
        QCOMPARE(h.frameReports, 1);
    }

    // Arrows move by 0.01, or by 0.1 with Shift, and plus and minus change the scale by 0.05. The
    // steps add up: 1.0, 1.05, 1.0, 0.95.
    void keysMoveAndZoom()
    {
        Harness h(square(false));
        h.focusCanvas();
        h.key(Qt::Key_Right);
        QVERIFY(qAbs(h.inputs.frame.offsetXPercent - 0.51) < 1e-9);
        h.key(Qt::Key_Down, Qt::ShiftModifier);
        QVERIFY(qAbs(h.inputs.frame.offsetYPercent - 0.6) < 1e-9);
        h.key(Qt::Key_Left);
        h.key(Qt::Key_Up);
        QVERIFY(qAbs(h.inputs.frame.offsetXPercent - 0.5) < 1e-9);
        QVERIFY(qAbs(h.inputs.frame.offsetYPercent - 0.59) < 1e-9);
        h.key(Qt::Key_Plus);
        QVERIFY(qAbs(h.inputs.frame.scale - 1.05) < 1e-9);
        h.key(Qt::Key_Minus);
        h.key(Qt::Key_Minus);
        QVERIFY(qAbs(h.inputs.frame.scale - 0.95) < 1e-9);
        QVERIFY(!h.canvas()->accessibleName().isEmpty());
    }

    void fitFillReset()
    {
        Inputs in = reel1080p();
        in.frame = in.frame.copyWith({.offsetXPercent = 0.2, .offsetYPercent = 0.7, .scale = 2.5, .rotationDegrees = 30});
        Harness h(in);
        // Fit centres the picture and sets its scale to 1 but leaves the turn alone.
        h.editor->fitButton()->click();
        QCOMPARE(h.inputs.frame.offsetXPercent, 0.5);
        QCOMPARE(h.inputs.frame.offsetYPercent, 0.5);
        QCOMPARE(h.inputs.frame.scale, 1.0);
        QCOMPARE(h.inputs.frame.rotationDegrees, 30.0);

        h.editor->resetButton()->click();
        // Reset also clears the turn. The frame mode is not part of the placement and stays.
        QCOMPARE(h.inputs.frame, FrameConfig().copyWith({.mode = FrameSizeMode::instagramReel}));
        // Fill: a 16:9 picture covers the 9:16 frame when its height is the frame's: 1920 / 607.5.
        h.editor->fillButton()->click();
        // About 3.16. This holds for the upright picture that the reset just before has left.
        QVERIFY(qAbs(h.inputs.frame.scale - 1920.0 / 607.5) < 1e-9);
        const QRectF picture = h.canvas()->pictureRect();
        QVERIFY(qAbs(picture.height() - 280) < 1e-6);
        QVERIFY(isBlack(h.image().pixelColor(78, 2)) == false);
        for (QPushButton *b : {h.editor->fitButton(), h.editor->fillButton(), h.editor->resetButton()})
            QVERIFY(!b->accessibleName().isEmpty());
    }

    // The original frame is the source's own picture: a placement stored for another frame size
    // is neither shown nor changed there, and only the label can still be dragged.
    void originalFrameTakesNoPlacement()
    {
        Inputs in;
        // No mode is set, so the default one applies, and the frame has the source's size. The
        // placement values are there to show that they are ignored but kept.
        in.frame = FrameConfig().copyWith({.offsetXPercent = 0.2, .scale = 2.5, .rotationDegrees = 30});
        in.sourceWidth = in.frameWidth = 1920;
        in.sourceHeight = in.frameHeight = 1080;
        in.label.enabled = true;
        Harness h(in);
        h.editor->setStill(halves(Qt::red, Qt::blue));
        FrameCanvasView *canvas = h.canvas();
        // The picture covers the canvas exactly, although a scale of 2.5 is stored.
        QCOMPARE(canvas->pictureRect(), QRectF(QPointF(0, 0), canvas->canvasSize()));
        const QImage image = h.image();
        QVERIFY(near(image.pixelColor(5, 5), Qt::red));
        QVERIFY(near(image.pixelColor(275, 150), Qt::blue));
        QCOMPARE(h.editor->rotationText(), QStringLiteral("0\u00B0"));
        QCOMPARE(h.editor->rotationSlider()->value(), 0);
        // Asks whether the note would show within the editor, which does not depend on the window
        // itself being visible.
        QVERIFY(h.editor->placementNote()->isVisibleTo(h.editor.get()));
        QCOMPARE(h.editor->placementNote()->text(),
                 QStringLiteral("Choose a frame size to move, zoom or turn the picture."));
        QCOMPARE(h.editor->hintText(), QStringLiteral("Drag near \"Part1\" to move the label"));
        const QList<QWidget *> controls{h.editor->rotationSlider(),  h.editor->turnLeftButton(),
                                        h.editor->turnRightButton(), h.editor->fitButton(),
                                        h.editor->fillButton(),      h.editor->resetButton()};
        for (QWidget *control : controls)
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));

        // The canvas gets the focus first, so that the wheel and the keys are refused because of
        // the frame mode and not for lack of focus.
        h.focusCanvas();
        h.drag(QPointF(20, 20), QPointF(30, 30));
        QVERIFY(!h.scroll(QPoint(0, 100))); // the page around takes the wheel
        h.key(Qt::Key_Right);
        h.key(Qt::Key_Plus);
        QCOMPARE(h.frameReports, 0);
        h.drag(canvas->labelAnchor(), QPointF(0, -28));
        QCOMPARE(h.labelReports, 1);

        // Another frame size shows the stored placement again.
        in = h.inputs;
        in.frame = in.frame.copyWith({.mode = FrameSizeMode::instagramReel});
        in.frameWidth = 1080;
        in.frameHeight = 1920;
        h.inputs = in;
        h.editor->setInputs(in);
        QVERIFY(!h.editor->placementNote()->isVisibleTo(h.editor.get()));
        QCOMPARE(h.editor->rotationText(), QStringLiteral("30\u00B0"));
        for (QWidget *control : controls)
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        QVERIFY(h.editor->hintText().startsWith(QStringLiteral("Drag to move")));
    }

    // Dragged by the mouse, about two degrees a pixel, the slider lands on a quarter turn from a
    // few degrees away; farther away it keeps the angle under the pointer.
    void rotationSnapsUnderTheMouse()
    {
        Harness h(square(false));
        QSlider *slider = h.editor->rotationSlider();
        // Grabs the handle and lets go where the pointer stands for an angle that passes the test.
        const auto dragTo = [&](const std::function<bool(int)> &wanted) -> std::optional<int> {
            // Worked out anew for each drag, because the one before has moved the handle.
            const SliderTrack track = sliderTrack(slider);
            const QPoint grip = track.handle.center();
            // While dragged, the handle keeps its distance from the pointer, so its left edge is
            // at the pointer's x minus this offset. That is what the loop turns into an angle.
            const int offset = grip.x() - track.handle.x();
            for (int x = 0; x < slider->width(); ++x) {
                const int angle = QStyle::sliderValueFromPosition(slider->minimum(), slider->maximum(),
                                                                  x - offset - track.start, track.span);
                if (!wanted(angle)) continue;
                // Pressing on the handle itself starts a drag; a press on the bare groove would
                // not take hold of it.
                QTest::mousePress(slider, Qt::LeftButton, {}, grip);
                QTest::mouseMove(slider, QPoint(x, grip.y()));
                QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(x, grip.y()));
                return angle;
            }
            return std::nullopt;
        };
        QVERIFY(slider->width() < 360); // more than a degree a pixel
        QVERIFY(dragTo([](int angle) { return angle >= 87 && angle <= 88; }));
        QCOMPARE(h.inputs.frame.rotationDegrees, 90.0);
        QVERIFY(dragTo([](int angle) { return angle >= -3 && angle <= -2; }));
        QCOMPARE(h.inputs.frame.rotationDegrees, 0.0);
        QVERIFY(dragTo([](int angle) { return angle <= -177 && angle >= -178; }));
        QCOMPARE(h.inputs.frame.rotationDegrees, -180.0);
        // These angles are at least 6 degrees from 90, so none may snap. Which one is reachable
        // depends on the slider's width, hence the comparison with the returned angle.
        const std::optional<int> free = dragTo([](int angle) { return angle >= 80 && angle <= 84; });
        QVERIFY(free);
        QCOMPARE(h.inputs.frame.rotationDegrees, double(*free));
        QCOMPARE(h.editor->rotationText(), QString::number(*free) + QStringLiteral("\u00B0"));
    }

    // Quarter turns by button, left and right, stay within the slider's range.
    void quarterTurnButtons()
    {
        Harness h(square(false));
        QPushButton *left = h.editor->turnLeftButton();
        QPushButton *right = h.editor->turnRightButton();
        QCOMPARE(left->accessibleName(), QStringLiteral("Turn 90\u00B0 left"));
        QCOMPARE(right->accessibleName(), QStringLiteral("Turn 90\u00B0 right"));
        QVERIFY(!left->toolTip().isEmpty() && !right->toolTip().isEmpty());
        QVERIFY(!left->icon().isNull() && !right->icon().isNull());
        // A turn wraps by 360 only when it would leave -180 to 180. So 180 + 90 becomes -90 and
        // -180 - 90 becomes 90, while 180 and -180 are both kept as reached.
        const QList<std::pair<QPushButton *, double>> steps{{right, 90}, {right, 180}, {right, -90}, {left, -180},
                                                            {left, 90},  {left, 0},    {left, -90}};
        for (const auto &[button, expected] : steps) {
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(h.inputs.frame.rotationDegrees, expected);
            QCOMPARE(h.editor->rotationSlider()->value(), int(expected));
        }
        QCOMPARE(h.editor->rotationText(), QStringLiteral("-90\u00B0"));
        // A turn keeps what the slider set off the quarters.
        h.editor->rotationSlider()->setValue(-100);
        QTest::mouseClick(left, Qt::LeftButton);
        // -100 - 90 = -190 is out of range and wraps to 170.
        QCOMPARE(h.inputs.frame.rotationDegrees, 170.0);
        // Seven clicks, one slider change and one more click. The slider also moves after each
        // click, and that must not add a report.
        QCOMPARE(h.frameReports, 9);
    }

    void rotationSnapsWhileDragged()
    {
        // The reach is 3 degrees inclusive around each quarter turn: 87 goes to 90 but 86 stays.
        // 45 is no target, and the ends at 180 and -180 attract like the others.
        QCOMPARE(FrameCanvasEditor::snappedDegrees(1), 0);
        QCOMPARE(FrameCanvasEditor::snappedDegrees(-3), 0);
        QCOMPARE(FrameCanvasEditor::snappedDegrees(4), 4);
        QCOMPARE(FrameCanvasEditor::snappedDegrees(87), 90);
        QCOMPARE(FrameCanvasEditor::snappedDegrees(-93), -90);
        QCOMPARE(FrameCanvasEditor::snappedDegrees(86), 86);
        QCOMPARE(FrameCanvasEditor::snappedDegrees(177), 180);
        QCOMPARE(FrameCanvasEditor::snappedDegrees(-177), -180);
        QCOMPARE(FrameCanvasEditor::snappedDegrees(45), 45);

        // A drag back towards zero stores exactly zero; the stored value is what the label shows.
        Harness h(square(false));
        QSlider *slider = h.editor->rotationSlider();
        // Marks the handle as held without a pointer, which is what turns snapping on. The step to
        // 1 below is therefore stored as 0.
        slider->setSliderDown(true);
        slider->setValue(12);
        slider->setValue(1);
        slider->setSliderDown(false);
        QCOMPARE(h.inputs.frame.rotationDegrees, 0.0);
        QCOMPARE(h.editor->rotationText(), QStringLiteral("0\u00B0"));
        // Keys step exactly.
        slider->setValue(1);
        QCOMPARE(h.inputs.frame.rotationDegrees, 1.0);
    }
};

// Creates the QApplication that widgets need and runs the test class. The .moc file is included
// after it because a Q_OBJECT class defined in a .cpp file needs its generated code in the same
// unit.
QTEST_MAIN(TestFrameCanvasEditor)
#include "tst_frame_canvas_editor.moc"
