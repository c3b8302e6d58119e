#include "data/plan/follow_filter_builder.h"
#include "presentation/screen_harness.h"
#include "presentation/shared/theme.h"
#include "presentation/shared/widgets/page_frame.h"
#include "presentation/watermark_config/canvas_time_slider.h"
#include "presentation/watermark_config/frame_canvas_editor.h"
#include "presentation/watermark_config/frame_section.h"
#include "presentation/watermark_config/watermark_config_screen.h"
#include "support/media_file_builder.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include "presentation/watermark_config/follow_preview.h"

#include <QTest>

#include <cstdlib>

using namespace std::chrono_literals;

namespace {

const QString kPath = QStringLiteral("/media/talk.mp4");

MediaFile landscape()
{
    return MediaFileBuilder(kPath).lasting(10s).video(1920, 1080, 25.0).audio();
}

// One face on the left of the picture during the first second, then on the right.
FaceTrack leftThenRight()
{
    FaceTrack track;
    track.duration = 10s;
    for (std::chrono::milliseconds at{0}; at <= 10s; at += 200ms) {
        const bool left = at < 1s;
        track.samples.append({at, {QRectF(left ? 0.1 : 0.75, 0.35, 0.1, 0.2)}});
    }
    return track;
}

// Faces in 21 of 25 pictures.
FaceTrack mostlyFaces()
{
    FaceTrack track;
    track.duration = 5s;
    for (int i = 0; i < 25; ++i)
        track.samples.append({std::chrono::milliseconds(200 * i),
                              i % 6 == 5 ? QList<QRectF>() : QList<QRectF>{QRectF(0.4, 0.3, 0.2, 0.3)}});
    return track;
}

// The left half of the picture red, the right half blue: where the window is shows in the canvas's middle.
QImage halves()
{
    QImage image(640, 360, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(QRect(0, 0, 320, 360), Qt::red);
    p.fillRect(QRect(320, 0, 320, 360), Qt::blue);
    return image;
}

// Pixels of the canvas near a colour, inside a rectangle.
int pixelsLike(const QImage &image, const QRect &where, const QColor &colour)
{
    int count = 0;
    const QRect r = where.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int distance = std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                                 std::abs(c.blue() - colour.blue());
            if (distance < 60) ++count;
        }
    }
    return count;
}

// The frame screen for a landscape talk, on the harness's controller and stand-in face finder.
struct Page {
    ScreenHarness h;
    WatermarkConfigScreen *screen = nullptr;

    explicit Page(FrameSizeMode mode = FrameSizeMode::instagramReel)
    {
        h.cubit.selectFile(kPath, 1000);
        h.probe.succeed(kPath, landscape());
        QTRY_VERIFY(h.cubit.state().mediaFile.has_value());
        h.cubit.setFrameConfig(FrameConfig{}.copyWith({.mode = mode}));
        h.stack->push(new QLabel(QStringLiteral("first")));
        screen = h.navigator.adopt(new WatermarkConfigScreen(h.context()));
        h.stack->push(screen);
        h.stack->resize(900, 1400);
        h.stack->show();
        QCoreApplication::processEvents();
    }

    template <typename T> T *find(const QString &name) const
    {
        T *w = screen->findChild<T *>(name);
        if (!w) qWarning() << "no widget" << name;
        return w;
    }
    bool shown(const QString &name) const
    {
        QWidget *w = find<QWidget>(name);
        return w && w->isVisibleTo(screen);
    }
    QString text(const QString &name) const { return shown(name) ? find<QLabel>(name)->text() : QString(); }
    QAbstractButton *followSwitch() const { return find<QAbstractButton>(QStringLiteral("followFacesSwitch")); }
    void clickFollow() const { QTest::mouseClick(followSwitch(), Qt::LeftButton); }
    const WizardState &state() const { return h.cubit.state(); }
    FrameCanvasView *canvas() const { return screen->canvasEditor()->canvas(); }
    void pressOnSlider(Qt::Key key, int times = 1) const
    {
        QSlider *track = screen->canvasEditor()->timeSlider()->slider();
        track->setFocus();
        for (int i = 0; i < times; ++i)
            QTest::keyClick(track, key);
    }
    // Follows the faces, the finder answering with the track.
    void followWith(const FaceTrack &track)
    {
        h.faces.answer = track;
        clickFollow();
        QTRY_VERIFY(state().faceReading && state().faceReading->track);
    }
    QColor middle() const
    {
        const QPoint centre = QRectF(QPointF(0, 0), canvas()->canvasSize()).center().toPoint();
        return canvas()->grab().toImage().pixelColor(centre);
    }
};

} // namespace

class TestFollowFaces : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Theme::apply(*qApp, false); }

    void switchFollowsAndFillsTheFrame()
    {
        Page page;
        QVERIFY(page.shown(QStringLiteral("followFacesSwitch")));
        QVERIFY(!page.followSwitch()->isChecked());
        QVERIFY(!page.state().frameConfig.followFaces);
        QVERIFY(page.h.faces.requests.isEmpty());

        page.clickFollow();
        QVERIFY(page.state().frameConfig.followFaces);
        QVERIFY(page.followSwitch()->isChecked());
        // A fitted picture leaves bars the window could not move in: it fills the frame instead.
        const double fill = FollowFilterBuilder::fillScale(page.state().frameConfig, 1920, 1080);
        QVERIFY(fill > 1.0);
        QCOMPARE(page.state().frameConfig.scale, fill);
        QCOMPARE(page.h.faces.requests.size(), 1);

        page.clickFollow();
        QVERIFY(!page.state().frameConfig.followFaces);
        QVERIFY(!page.followSwitch()->isChecked());
        // The search is given up with the choice.
        QCOMPARE(page.h.faces.cancels, 1);
        QVERIFY(!page.shown(QStringLiteral("faceStatus")));
    }

    void offeredOnlyWhereThereIsAWindow()
    {
        Page page(FrameSizeMode::original);
        QVERIFY(!page.shown(QStringLiteral("followFacesSwitch")));
        QTest::mouseClick(page.find<QAbstractButton>(QStringLiteral("frameModeReel")), Qt::LeftButton);
        QVERIFY(page.shown(QStringLiteral("followFacesSwitch")));
        QTest::mouseClick(page.find<QAbstractButton>(QStringLiteral("frameModeManual")), Qt::LeftButton);
        QVERIFY(page.shown(QStringLiteral("followFacesSwitch")));
        page.clickFollow();
        QVERIFY(page.state().frameConfig.followFaces);
        // Back on the original frame the choice is kept for later, but nothing is sought or said.
        QTest::mouseClick(page.find<QAbstractButton>(QStringLiteral("frameModeOriginal")), Qt::LeftButton);
        QVERIFY(!page.shown(QStringLiteral("followFacesSwitch")));
        QVERIFY(!page.shown(QStringLiteral("faceStatus")));
        QVERIFY(!page.state().faceReading.has_value());
    }

    void statusSaysHowFarTheSearchIs()
    {
        Page page;
        page.clickFollow();
        QCOMPARE(page.text(QStringLiteral("faceStatus")), QStringLiteral("Finding faces… 0%"));
        QVERIFY(page.h.faces.progress(40));
        QTRY_COMPARE(page.text(QStringLiteral("faceStatus")), QStringLiteral("Finding faces… 40%"));
        QVERIFY(!page.shown(QStringLiteral("faceProblem")));

        QVERIFY(page.h.faces.succeed(mostlyFaces()));
        QTRY_COMPARE(page.text(QStringLiteral("faceStatus")), QStringLiteral("Faces found in 84% of the pictures."));
        QVERIFY(!page.shown(QStringLiteral("faceProblem")));
    }

    void noFacesIsSaid()
    {
        Page page;
        page.followWith(FaceTrack{.samples = {{0s, {}}, {200ms, {}}}, .shotChanges = {}, .duration = 1s});
        QCOMPARE(page.text(QStringLiteral("faceStatus")),
                 QStringLiteral("No faces found: the frame stays where you placed it."));
    }

    void problemIsShownInTheErrorColour()
    {
        Page page;
        page.clickFollow();
        QVERIFY(page.h.faces.fail(QStringLiteral("The picture cannot be read.")));
        QTRY_VERIFY(page.shown(QStringLiteral("faceProblem")));
        QCOMPARE(page.text(QStringLiteral("faceProblem")),
                 QStringLiteral("The picture cannot be read. The frame stays where you placed it."));
        QCOMPARE(page.find<QLabel>(QStringLiteral("faceProblem"))->property("role").toString(),
                 QStringLiteral("error"));
        QVERIFY(!page.shown(QStringLiteral("faceStatus")));
        // The clips can still be made, only without following anyone.
        QVERIFY(page.screen->frame()->primaryButton()->isEnabled());
    }

    // Until the faces are known the picture is where the user placed it.
    void withoutATrackThePictureStaysPlaced()
    {
        Page page;
        page.clickFollow();
        QVERIFY(page.state().faceReading && page.state().faceReading->isRunning());
        const FrameConfig &frame = page.state().frameConfig;
        QCOMPARE(page.canvas()->shownOffsets(), QPointF(frame.offsetXPercent, frame.offsetYPercent));
        QVERIFY(page.canvas()->faceRects().isEmpty());
        QVERIFY(!page.canvas()->isFollowing());
    }

    // The slider's moment shows where the clip has the window then, and the face found there.
    void scrubbingMovesThePictureAfterTheFace()
    {
        Page page;
        page.screen->canvasEditor()->setStill(halves());
        page.followWith(leftThenRight());
        QVERIFY(page.canvas()->isFollowing());

        page.pressOnSlider(Qt::Key_Home);
        QCOMPARE(page.canvas()->time(), 0s);
        const QPointF early = page.canvas()->shownOffsets();
        QColor centre = page.middle();
        QVERIFY2(centre.red() > 200 && centre.blue() < 60, qPrintable(centre.name()));
        const QList<QRectF> earlyFaces = page.canvas()->faceRects();
        QCOMPARE(earlyFaces.size(), 1);
        QVERIFY(QRectF(QPointF(0, 0), page.canvas()->canvasSize()).contains(earlyFaces.first().center()));

        page.pressOnSlider(Qt::Key_Right, 8);
        QCOMPARE(page.canvas()->time(), 8s);
        const QPointF late = page.canvas()->shownOffsets();
        // The picture moved left, so that the window is over its right side.
        QVERIFY2(late.x() < early.x() - 0.5, qPrintable(QStringLiteral("%1 -> %2").arg(early.x()).arg(late.x())));
        centre = page.middle();
        QVERIFY2(centre.blue() > 200 && centre.red() < 60, qPrintable(centre.name()));
        const QList<QRectF> lateFaces = page.canvas()->faceRects();
        QCOMPARE(lateFaces.size(), 1);
        QVERIFY(QRectF(QPointF(0, 0), page.canvas()->canvasSize()).contains(lateFaces.first().center()));

        // The outline is drawn in the palette's highlight.
        const QColor highlight = page.canvas()->palette().color(QPalette::Highlight);
        const QRect around = lateFaces.first().toAlignedRect().adjusted(-2, -2, 2, 2);
        QVERIFY(pixelsLike(page.canvas()->grab().toImage(), around, highlight) > 20);
        // The user's own placement is untouched: it is where the window rests without a face.
        QCOMPARE(page.state().frameConfig.offsetXPercent, 0.5);
    }

    // At the rate the faces are sought, every moment between two samples shows the faces of one.
    void facesOutlinedBetweenSamples()
    {
        FaceTrack track;
        track.duration = 2s;
        const std::chrono::microseconds step(1'000'000 / FaceAnalyzer::kSamplesPerSecond);
        for (std::chrono::microseconds at{0}; at < track.duration; at += step)
            track.samples.append({at, {QRectF(0.4, 0.3, 0.2, 0.3)}});
        FollowPreview preview;
        preview.set(FollowFilterBuilder::frameOf(FrameConfig{}.copyWith({.mode = FrameSizeMode::instagramReel}),
                                                 MediaFileBuilder(QStringLiteral("/talk.mp4")).video(1920, 1080).lasting(2s)),
                    track);
        for (std::chrono::microseconds at{0}; at <= track.samples.last().at; at += 10ms)
            QVERIFY2(preview.facesAt(at).size() == 1, qPrintable(QString::number(at.count())));
    }

    void facesOutlinedOnlyNearASample()
    {
        FaceTrack sparse;
        sparse.duration = 10s;
        sparse.samples = {{0s, {QRectF(0.4, 0.3, 0.2, 0.3)}}, {5s, {QRectF(0.4, 0.3, 0.2, 0.3)}}};
        Page page;
        page.followWith(sparse);
        page.pressOnSlider(Qt::Key_Home);
        QCOMPARE(page.canvas()->faceRects().size(), 1);
        page.pressOnSlider(Qt::Key_Right, 2);
        QVERIFY(page.canvas()->faceRects().isEmpty());
    }

    // A dragged picture sets where the window rests; while a face is in view it stays on the face.
    void draggingSetsTheRestingPlace()
    {
        Page page;
        page.followWith(leftThenRight());
        page.pressOnSlider(Qt::Key_Right, 3);
        const QPointF followed = page.canvas()->shownOffsets();
        FrameCanvasView *canvas = page.canvas();
        const QPoint from(canvas->width() / 2, canvas->height() / 4);
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        QTest::mouseMove(canvas, from + QPoint(30, 0));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(30, 0));
        QVERIFY(page.state().frameConfig.offsetXPercent > 0.5);
        QVERIFY(page.state().frameConfig.followFaces);
        QVERIFY(qAbs(page.canvas()->shownOffsets().x() - followed.x()) < 0.05);
    }

    // The faces turn with the picture: on a quarter turn clockwise, the left of the picture is its top.
    void outlinesTurnWithThePicture()
    {
        Page page;
        page.h.cubit.updateFrame([](const FrameConfig &f) { return f.copyWith({.rotationDegrees = 90}); });
        page.followWith(leftThenRight());
        page.pressOnSlider(Qt::Key_Home);
        const QList<QRectF> faces = page.canvas()->faceRects();
        QCOMPARE(faces.size(), 1);
        const double height = page.canvas()->canvasSize().height();
        QVERIFY2(faces.first().center().y() < height * 0.3, qPrintable(QString::number(faces.first().center().y())));
        // Upright, the face was taller than wide (216 by 192 pixels); turned, it is wider than tall.
        QVERIFY(faces.first().width() > faces.first().height());
    }
};

QTEST_MAIN(TestFollowFaces)
#include "tst_follow_faces.moc"
