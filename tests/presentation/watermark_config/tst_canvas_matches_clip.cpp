/*
 * Encodes short clips with ffmpeg from the same frame, watermark and label settings that are given
 * to a FrameCanvasView, then compares a decoded frame with the canvas. The sources are generated
 * once in a temporary folder, and each test overwrites Part-1.mp4 there. Positions are found by
 * colour: the picture, the logo and white text each have a pixel test, and the boxes around
 * matching pixels are compared after canvas pixels are divided by the preview factor. The
 * placement test uses the canvas's reported rectangles instead of a grabbed image.
 */
#include "core/platform/font_locator.h"
#include "data/plan/ffmpeg_command_builder.h"
#include "data/plan/frame_filter_builder.h"
#include "data/plan/part_label_filter_builder.h"
#include "data/plan/watermark_filter_builder.h"
#include "presentation/watermark_config/frame_canvas_view.h"
#include "support/test_media.h"

#include <QFile>
#include <QPolygonF>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

#include <algorithm>
#include <functional>

using namespace std::chrono_literals;

namespace {

// Bounding box of the pixels that pass the test, in frame pixels; empty when none does.
QRect boxOf(const QImage &image, const std::function<bool(QColor)> &test)
{
    // Starts as a null rectangle, which united() ignores, so the first match sets the box. Matches
    // at (3, 4) and (10, 6) give left 3, top 4, right 10, bottom 6. One stray matching pixel is
    // enough to stretch it, so the colour tests have to be strict.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (test(image.pixelColor(x, y))) box = box.united(QRect(x, y, 1, 1));
        }
    }
    return box;
}

// Compares the four edges one by one. QRect::right() is the last pixel inside while
// QRectF::right() is the edge after it, hence the + 1: a QRect at 10 with width 20 has right() 29,
// the matching QRectF 30.
bool closeTo(const QRect &actual, const QRectF &expected, double tolerance)
{
    return qAbs(actual.left() - expected.left()) <= tolerance && qAbs(actual.top() - expected.top()) <= tolerance &&
           qAbs(actual.right() + 1 - expected.right()) <= tolerance &&
           qAbs(actual.bottom() + 1 - expected.bottom()) <= tolerance;
}

// The box of the pixels inside a region that pass the test.
QRect boxIn(const QImage &image, const QRect &region, const std::function<bool(QColor)> &test)
{
    // The region is cut to the image first, because pixelColor() must not be asked for a pixel
    // outside it. The result is in the coordinates of the whole image, so boxes from clip and
    // canvas compare directly.
    QRect box;
    const QRect area = region.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (test(image.pixelColor(x, y))) box = box.united(QRect(x, y, 1, 1));
        }
    }
    return box;
}

// Fits the blue source 0x3060c0, which is (48, 96, 192): 192 > 120, 48 < 110 and 192 > 96 + 40.
// Black bars, white text and the lime logo all fail at least one of the three.
bool isPicture(QColor c)
{
    return c.blue() > 120 && c.red() < 110 && c.blue() > c.green() + 40;
}

// The limit lies well below 255 so that text still counts after video compression and smoothing
// have dulled it, yet the blue picture, with a red of 48, does not.
bool isWhite(QColor c)
{
    return c.red() > 165 && c.green() > 165 && c.blue() > 165;
}

// Lime is (0, 255, 0). The blue picture fails because its green is only 96, and white fails on red
// and blue.
bool isLogo(QColor c)
{
    return c.green() > 150 && c.red() < 120 && c.blue() < 120;
}

// A canvas box in frame pixels.
QRectF toFrame(const QRect &canvasBox, double factor)
{
    // The factor is canvas pixels per frame pixel, so dividing leads back to the frame: at 0.25 a
    // box at (30, 20) of 60 by 40 becomes (120, 80) of 240 by 160. Width and height are used
    // instead of right() and bottom(), which avoids losing a pixel.
    return {QPointF(canvasBox.left(), canvasBox.top()) / factor, QSizeF(canvasBox.width(), canvasBox.height()) / factor};
}

// False when the file cannot be opened or takes fewer bytes than the text has in UTF-8. The file
// is closed on return, so ffmpeg reads the whole text.
bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

// Adds 1 to right and bottom so that a failure message prints both kinds of rectangle by the same
// convention.
QString describe(const QRect &r)
{
    return QStringLiteral("(%1,%2)-(%3,%4)").arg(r.left()).arg(r.top()).arg(r.right() + 1).arg(r.bottom() + 1);
}

QString describe(const QRectF &r)
{
    return QStringLiteral("(%1,%2)-(%3,%4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

} // namespace

// What the canvas draws and what the encoder writes rest on one calculation: a reframed clip
// must show the picture (and an image watermark) where the canvas shows them, scaled by the
// preview factor.
class TestCanvasMatchesClip : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The 160 by 90 clip in the generator's default colour, used by placement(), which finds it by
    // its lightness.
    QString m_source;
    QString m_logo;
    QString m_blueSource;
    // A frame decoded from the blue clip. Giving it to the canvas makes both sides start from the
    // same pixels, compression included.
    QImage m_blueStill;

private slots:
    // Qt Test calls this once before the other tests and skips them if a check in it fails, so
    // they may take the sources, the logo and the still as present.
    void initTestCase()
    {
        m_source = m_dir.filePath(QStringLiteral("white source.mp4"));
        TestMedia::VideoSpec media;
        media.seconds = 0.5;
        media.width = 160;
        media.height = 90;
        media.withAudio = false;
        QVERIFY(TestMedia::generate(m_source, media));
        m_logo = m_dir.filePath(QStringLiteral("logo.png"));
        QVERIFY(TestMedia::generateImage(m_logo, 40, 20, QStringLiteral("lime")));

        // The spec from above is reused, so this clip is also half a second long and silent; only
        // size and colour change.
        m_blueSource = m_dir.filePath(QStringLiteral("blue source.mp4"));
        media.width = 320;
        media.height = 180;
        media.color = QStringLiteral("0x3060c0");
        QVERIFY(TestMedia::generate(m_blueSource, media));
        m_blueStill = TestMedia::frameAt(m_blueSource, 0.1);
        QVERIFY(!m_blueStill.isNull());
    }

    // A blurred background fills the bars of the clip and of the canvas with the darkened picture.
    void blurredBackgroundFillsTheBars()
    {
        // Encodes a landscape source into the tall frame and looks at two pixels. Fitted to 1080
        // wide, the 16:9 picture is 607.5 high and, when centred, covers about rows 656 to 1264,
        // so row 960 lies in the picture and row 200 in the bar above it.
        const FrameConfig frame =
            FrameConfig().copyWith({.mode = FrameSizeMode::instagramReel, .background = FrameBackground::blurred});
        const QString output = m_dir.filePath(QStringLiteral("Part-1.mp4"));
        SplitCommandRequest request;
        request.start = 0us;
        request.duration = 200ms;
        request.inputPath = m_blueSource;
        request.outputPath = output;
        // The height comes before the width in this call, here 180 and then 320. Swapped numbers
        // would still compile and describe a portrait source.
        request.framePlan = FrameFilterBuilder().build(frame, 180, 320);
        request.videoEncoder = QStringLiteral("libx264");
        QString log;
        QVERIFY2(TestMedia::run(TestMedia::ffmpegProgram(), FFmpegCommandBuilder().buildSplitCommand(request), &log) == 0,
                 qPrintable(log));
        // 0.08 seconds lies inside the 200 ms that were encoded, so there is a frame to decode.
        const QImage clip = TestMedia::frameAt(output, 0.08);
        QCOMPARE(clip.size(), QSize(1080, 1920));
        const QColor centre = clip.pixelColor(540, 960);
        const QColor bar = clip.pixelColor(540, 200);
        QVERIFY2(isPicture(centre), qPrintable(centre.name()));
        // The same hue, darker.
        QVERIFY2(bar.blue() > 70 && bar.blue() < centre.blue() - 20 && bar.blue() > bar.red() + 40,
                 qPrintable(bar.name() + QStringLiteral(" vs ") + centre.name()));

        FrameCanvasView canvas;
        canvas.setInputs({.frame = frame, .sourceWidth = 320, .sourceHeight = 180, .frameWidth = 1080, .frameHeight = 1920});
        canvas.setStill(m_blueStill);
        const QImage grabbed = canvas.grab().toImage();
        // Frame coordinates are multiplied by this to find the same spot on the grabbed canvas.
        const double b = canvas.previewFactor();
        const QColor canvasBar = grabbed.pixelColor(int(540 * b), int(200 * b));
        // Blur and darkening are done by different code on the two sides, so the colours need only
        // be within 40 levels; the next test measures them more closely.
        QVERIFY2(qAbs(canvasBar.blue() - bar.blue()) < 40 && qAbs(canvasBar.red() - bar.red()) < 40,
                 qPrintable(canvasBar.name() + QStringLiteral(" vs ") + bar.name()));

        // Behind an image watermark's graph and the part number, too.
        const QString font = FontLocator::defaultFontPath();
        // Without the font the part number cannot be drawn. Leaving here keeps the result of the
        // checks above, where a skip would report the whole test as skipped.
        if (!QFile::exists(font)) return;
        const QString labelFile = m_dir.filePath(QStringLiteral("label.txt"));
        QVERIFY(writeText(labelFile, QStringLiteral("Part1")));
        const WatermarkConfig logo = WatermarkConfig().copyWith(
            {.enabled = true, .type = WatermarkType::image, .imagePath = m_logo, .opacity = 1.0});
        // The same request is encoded again with only the two overlays added, so a difference in
        // the bar can come only from them.
        request.watermark = WatermarkFilterBuilder(font).build(logo, QString(), 1080);
        request.partLabelFilter =
            PartLabelFilterBuilder(font).build(PartLabelConfig().copyWith({.enabled = true}), 1920, 1080, labelFile);
        QVERIFY2(TestMedia::run(TestMedia::ffmpegProgram(), FFmpegCommandBuilder().buildSplitCommand(request), &log) == 0,
                 qPrintable(log));
        const QImage marked = TestMedia::frameAt(output, 0.08);
        QCOMPARE(marked.size(), QSize(1080, 1920));
        // Samples (1046, 1886): 24 pixels of margin in from the right and bottom edges, and 10
        // more to be inside the logo.
        QVERIFY(isLogo(marked.pixelColor(1080 - 24 - 10, 1920 - 24 - 10)));
        // Compared with the bar of the first clip, not with the canvas, so the limit can be
        // tighter: the overlays must leave the background as it was.
        QVERIFY(qAbs(marked.pixelColor(540, 200).blue() - bar.blue()) < 20);
    }

    // The blurred background is as soft and as dark on the canvas as in the clip: stripes across
    // the picture fade to the same grey ramps along a line through the bar above the picture.
    void blurredBackgroundAsSoftAsTheClip_data()
    {
        // Each row gives a height to sample that must lie in the bar above the picture. The
        // zoomed-out row has a 640 by 360 picture centred in 1280 by 720, covering rows 180 to
        // 540, so 60 is clear of it.
        QTest::addColumn<FrameConfig>("frame");
        QTest::addColumn<QSize>("frameSize");
        QTest::addColumn<int>("lineY");
        const FrameConfig blurred = FrameConfig().copyWith({.background = FrameBackground::blurred});
        QTest::newRow("reel") << blurred.copyWith({.mode = FrameSizeMode::instagramReel}) << QSize(1080, 1920) << 300;
        QTest::newRow("wide manual frame, picture zoomed out")
            << blurred.copyWith({.mode = FrameSizeMode::manual, .manualWidth = 1280, .manualHeight = 720, .scale = 0.5})
            << QSize(1280, 720) << 60;
    }
    void blurredBackgroundAsSoftAsTheClip()
    {
        // Encodes a striped source, draws it on the canvas as well, and compares brightness point
        // by point along one line. A stronger or weaker blur would change how far light and dark
        // run into each other.
        QFETCH(FrameConfig, frame);
        QFETCH(QSize, frameSize);
        QFETCH(int, lineY);
        // Twenty stripes of 32 pixels, light (224) first and then dark (32). They are grey, so one
        // colour channel is enough to read the level later.
        QImage stripes(640, 360, QImage::Format_RGB32);
        for (int y = 0; y < stripes.height(); ++y)
            for (int x = 0; x < stripes.width(); ++x)
                stripes.setPixelColor(x, y, (x / 32) % 2 ? QColor(0x20, 0x20, 0x20) : QColor(0xe0, 0xe0, 0xe0));
        const QString picture = m_dir.filePath(QStringLiteral("stripes.png"));
        QVERIFY(stripes.save(picture));
        const QString source = m_dir.filePath(QStringLiteral("stripes.mp4"));
        QString log;
        // Repeats the still for 0.4 seconds at 25 frames a second, which makes 10 frames, twice
        // the length that is cut from it. The low CRF keeps the stripe edges crisp, so the
        // softness measured later comes from the blur.
        QVERIFY2(TestMedia::run(TestMedia::ffmpegProgram(),
                                {QStringLiteral("-y"), QStringLiteral("-loop"), QStringLiteral("1"),
                                 QStringLiteral("-i"), picture, QStringLiteral("-t"), QStringLiteral("0.4"),
                                 QStringLiteral("-r"), QStringLiteral("25"), QStringLiteral("-pix_fmt"),
                                 QStringLiteral("yuv420p"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                 QStringLiteral("-crf"), QStringLiteral("10"), source},
                                &log) == 0,
                 qPrintable(log));

        const QString output = m_dir.filePath(QStringLiteral("Part-1.mp4"));
        SplitCommandRequest request;
        request.start = 0us;
        request.duration = 200ms;
        request.inputPath = source;
        request.outputPath = output;
        request.framePlan = FrameFilterBuilder().build(frame, 360, 640);
        request.videoEncoder = QStringLiteral("libx264");
        QVERIFY2(TestMedia::run(TestMedia::ffmpegProgram(), FFmpegCommandBuilder().buildSplitCommand(request), &log) ==
                     0,
                 qPrintable(log));
        const QImage clip = TestMedia::frameAt(output, 0.08);
        QCOMPARE(clip.size(), frameSize);

        FrameCanvasView canvas;
        canvas.setInputs({.frame = frame,
                          .sourceWidth = 640,
                          .sourceHeight = 360,
                          .frameWidth = frameSize.width(),
                          .frameHeight = frameSize.height()});
        // Taken from the encoded source, not from the PNG, so that the canvas and the clip blur
        // the same decoded pixels.
        canvas.setStill(TestMedia::frameAt(source, 0.08));
        const QImage grabbed = canvas.grab().toImage();
        const double b = canvas.previewFactor();
        // The limits start at the opposite ends, so the first sample replaces both. `worst`
        // collects the largest gap between clip and canvas.
        int lightest = 0, darkest = 255, worst = 0;
        QString profile;
        // Clear of the canvas's border.
        for (int x = 30; x < frameSize.width() - 30; x += 20) {
            // The frame coordinate is used as it is in the clip and scaled by the preview factor
            // on the canvas. A 1080 wide frame gives 51 samples, from x = 30 to x = 1030.
            const int inClip = clip.pixelColor(x, lineY).green();
            const int onCanvas = grabbed.pixelColor(int(x * b), int(lineY * b)).green();
            lightest = std::max(lightest, inClip);
            darkest = std::min(darkest, inClip);
            worst = std::max(worst, std::abs(inClip - onCanvas));
            profile += QStringLiteral(" %1/%2").arg(inClip).arg(onCanvas);
        }
        // The clip's ramps are soft but there: the line crosses light and dark.
        QVERIFY2(lightest - darkest > 20, qPrintable(profile));
        // Two evenly grey lines would also agree here, which is why the spread of more than 20
        // levels is required first. The message lists every pair as clip/canvas.
        QVERIFY2(worst <= 16, qPrintable(QStringLiteral("clip/canvas:") + profile));
    }

    // One clip per frame mode with a text or an image watermark and the part number: the
    // canvas, grabbed as an image, shows the picture's edges, the watermark and the label
    // where the decoded clip has them, within a few canvas pixels.
    void everyModeWithWatermarkAndLabel_data()
    {
        // Three frame modes with two kinds of watermark give six rows. The default config stands
        // for the original mode, which has no frame size of its own.
        QTest::addColumn<FrameConfig>("frame");
        QTest::addColumn<bool>("imageMark");
        const FrameConfig original;
        const FrameConfig reel = FrameConfig().copyWith({.mode = FrameSizeMode::instagramReel});
        // Odd sides: the clips get the next even size, and so does the canvas.
        const FrameConfig manual = FrameConfig().copyWith(
            {.mode = FrameSizeMode::manual, .manualWidth = 401, .manualHeight = 301, .offsetYPercent = 0.45, .scale = 0.8});
        for (bool image : {false, true}) {
            const char *kind = image ? "image watermark" : "text watermark";
            QTest::newRow(qPrintable(QStringLiteral("original, %1").arg(QLatin1String(kind)))) << original << image;
            QTest::newRow(qPrintable(QStringLiteral("reel, %1").arg(QLatin1String(kind)))) << reel << image;
            QTest::newRow(qPrintable(QStringLiteral("manual, %1").arg(QLatin1String(kind)))) << manual << image;
        }
    }
    void everyModeWithWatermarkAndLabel()
    {
        QFETCH(FrameConfig, frame);
        QFETCH(bool, imageMark);
        const QSize source(320, 180);
        const std::optional<QSize> target = FrameFilterBuilder::targetFrameSize(frame);
        // No target means the clip keeps the source's size, 320 by 180. Otherwise the size is
        // rounded the way the encoder does it, so 401 by 301 becomes 402 by 302, and the canvas
        // and all filter builders below get that same size.
        const QSize frameSize = target ? FrameFilterBuilder::encodedFrameSize(*target) : source;

        // Fully opaque, so that the white reaches the limit in isWhite(). It sits at the top
        // because the label is white too, and only their places in the frame tell them apart.
        const WatermarkConfig text = WatermarkConfig().copyWith({.enabled = true,
                                                                 .text = QStringLiteral("HI"),
                                                                 .position = WatermarkPosition::topLeft,
                                                                 .opacity = 1.0,
                                                                 .scalePercent = 30});
        const WatermarkConfig logo = WatermarkConfig().copyWith({.enabled = true,
                                                                 .type = WatermarkType::image,
                                                                 .imagePath = m_logo,
                                                                 .position = WatermarkPosition::topRight,
                                                                 .opacity = 1.0,
                                                                 .scalePercent = 25});
        const WatermarkConfig mark = imageMark ? logo : text;
        // At 85 percent of the height the label is well inside the lower region searched below.
        const PartLabelConfig label = PartLabelConfig().copyWith({.enabled = true, .yPercent = 0.85});

        // The clip.
        const QString font = FontLocator::defaultFontPath();
        // The text is drawn with this font in the clip, so without it there is nothing to measure
        // against the canvas.
        if (!QFile::exists(font)) QSKIP("The encoder's font file is not installed");
        const QString markFile = m_dir.filePath(QStringLiteral("mark.txt"));
        const QString labelFile = m_dir.filePath(QStringLiteral("label.txt"));
        // Mark and label reach their filters through text files, which must be written before
        // ffmpeg runs.
        QVERIFY(writeText(markFile, *text.text));
        QVERIFY(writeText(labelFile, QStringLiteral("Part1")));
        const QString output = m_dir.filePath(QStringLiteral("Part-1.mp4"));
        SplitCommandRequest request;
        request.start = 0us;
        request.duration = 200ms;
        request.inputPath = m_blueSource;
        request.outputPath = output;
        request.framePlan = FrameFilterBuilder().build(frame, source.height(), source.width());
        request.watermark = WatermarkFilterBuilder(font).build(mark, markFile, frameSize.width());
        request.partLabelFilter =
            PartLabelFilterBuilder(font).build(label, frameSize.height(), frameSize.width(), labelFile);
        request.videoEncoder = QStringLiteral("libx264");
        QString log;
        QVERIFY2(TestMedia::run(TestMedia::ffmpegProgram(), FFmpegCommandBuilder().buildSplitCommand(request), &log) == 0,
                 qPrintable(log));
        const QImage clip = TestMedia::frameAt(output, 0.08);
        QCOMPARE(clip.size(), frameSize);

        // The canvas, large enough to measure, grabbed as an image at the frame's aspect.
        FrameCanvasView canvas;
        // A larger canvas makes one canvas pixel stand for less of the frame, which narrows the
        // tolerance worked out below.
        canvas.setLongerSide(900);
        canvas.setInputs({.frame = frame,
                          .sourceWidth = source.width(),
                          .sourceHeight = source.height(),
                          .frameWidth = frameSize.width(),
                          .frameHeight = frameSize.height(),
                          .label = label});
        canvas.setWatermark(mark, QImage(m_logo));
        canvas.setStill(m_blueStill);
        const QImage grabbed = canvas.grab().toImage();
        // For the reel about 900 / 1920 = 0.47, which makes the tolerance 3 / 0.47 + 2, or about
        // 8.4 frame pixels. For the 320 pixel wide original the factor is about 2.8 and the
        // tolerance about 3.1.
        const double b = canvas.previewFactor();
        // One factor is used for both directions, which is right only if the grabbed image has the
        // frame's proportions.
        QVERIFY(qAbs(double(grabbed.width()) / grabbed.height() - double(frameSize.width()) / frameSize.height()) <
                0.01);
        // A few canvas pixels, and the encoder's whole-pixel placement.
        const double tolerance = 3.0 / b + 2.0;

        // Takes a box in clip pixels and one in canvas pixels. Empty boxes are refused first, so a
        // mark that is missing is reported as such and not as misplaced.
        const auto compare = [&](const char *what, const QRect &inClip, const QRect &onCanvas) {
            QVERIFY2(!inClip.isEmpty() && !onCanvas.isEmpty(), what);
            QVERIFY2(closeTo(inClip, toFrame(onCanvas, b), tolerance),
                     qPrintable(QLatin1String(what) + QStringLiteral(": clip ") + describe(inClip) +
                                QStringLiteral(" canvas ") + describe(toFrame(onCanvas, b))));
        };
        compare("picture", boxOf(clip, isPicture), boxOf(grabbed, isPicture));
        // A failed QVERIFY2 returns only from the lambda, so the test has to ask before going on;
        // with the picture misplaced, the other comparisons would add nothing.
        if (QTest::currentTestFailed()) return;

        // The watermark in the upper part, the label in the lower part of the frame; the canvas's
        // thin border is left out.
        const auto upper = [](const QImage &image) {
            // The top 60 percent of the image. With the lower region starting at 70 percent, a
            // band of 10 percent lies between them: in a frame 1920 high, rows 1152 to 1343 belong
            // to neither.
            return QRect(0, 0, image.width(), image.height() * 6 / 10).adjusted(2, 2, -2, 0);
        };
        const auto lower = [](const QImage &image) {
            return QRect(0, image.height() * 7 / 10, image.width(), image.height() * 3 / 10).adjusted(2, 0, -2, -2);
        };
        // Each kind of mark is searched by its own colour, as the logo contains no white and the
        // text no lime.
        if (imageMark)
            compare("image watermark", boxIn(clip, upper(clip), isLogo), boxIn(grabbed, upper(grabbed), isLogo));
        else
            compare("text watermark", boxIn(clip, upper(clip), isWhite), boxIn(grabbed, upper(grabbed), isWhite));
        compare("label", boxIn(clip, lower(clip), isWhite), boxIn(grabbed, lower(grabbed), isWhite));
    }

    // Covers a picture moved, zoomed past an edge and turned both ways. Every row needs a mode
    // with a frame size, since the test dereferences the target size without checking it.
    void placement_data()
    {
        QTest::addColumn<FrameConfig>("frame");
        QTest::addColumn<bool>("withLogo");
        const FrameConfig manual =
            FrameConfig().copyWith({.mode = FrameSizeMode::manual, .manualWidth = 120, .manualHeight = 200});
        QTest::newRow("moved and shrunk, with a logo")
            << manual.copyWith({.offsetXPercent = 0.35, .offsetYPercent = 0.7, .scale = 0.6}) << true;
        QTest::newRow("over the left edge, zoomed")
            << manual.copyWith({.offsetXPercent = 0.1, .offsetYPercent = 0.3, .scale = 1.5}) << false;
        QTest::newRow("turned 30 degrees") << manual.copyWith({.rotationDegrees = 30}) << true;
        QTest::newRow("reel, turned back 15 degrees")
            << FrameConfig().copyWith({.mode = FrameSizeMode::instagramReel, .rotationDegrees = -15}) << false;
    }
    // Takes the canvas's rectangles as the expectation and measures only the clip. The canvas is
    // never grabbed, so its own painting is not tested here.
    void placement()
    {
        QFETCH(FrameConfig, frame);
        QFETCH(bool, withLogo);
        // Used without rounding, because 120 by 200 and 1080 by 1920 are even already and the clip
        // comes out at exactly this size.
        const QSize frameSize = *FrameFilterBuilder::targetFrameSize(frame);

        FrameCanvasView canvas;
        canvas.setInputs({.frame = frame,
                          .sourceWidth = 160,
                          .sourceHeight = 90,
                          .frameWidth = frameSize.width(),
                          .frameHeight = frameSize.height()});
        const WatermarkConfig logo = WatermarkConfig().copyWith({.enabled = true,
                                                                 .type = WatermarkType::image,
                                                                 .imagePath = m_logo,
                                                                 .position = WatermarkPosition::topRight,
                                                                 .opacity = 1.0,
                                                                 .scalePercent = 25});
        if (withLogo) canvas.setWatermark(logo, QImage(m_logo));

        const QString output = m_dir.filePath(QStringLiteral("Part-1.mp4"));
        SplitCommandRequest request;
        request.start = 0us;
        request.duration = 200ms; // a few frames are enough to look at
        request.inputPath = m_source;
        request.outputPath = output;
        request.framePlan = FrameFilterBuilder().build(frame, 90, 160);
        QVERIFY(request.framePlan);
        // An image watermark draws no text, so the font path may point nowhere, and this test runs
        // without the font installed.
        if (withLogo)
            request.watermark =
                WatermarkFilterBuilder(QStringLiteral("/no/font.ttf")).build(logo, QString(), frameSize.width());
        request.videoEncoder = QStringLiteral("libx264");
        QString log;
        QCOMPARE(TestMedia::run(TestMedia::ffmpegProgram(), FFmpegCommandBuilder().buildSplitCommand(request), &log),
                 0);
        const QImage clip = TestMedia::frameAt(output, 0.08);
        QCOMPARE(clip.size(), frameSize);

        // The canvas's picture, turned about its centre, in frame pixels and cut to the frame.
        const double b = canvas.previewFactor();
        // The rectangle before any rotation, in canvas pixels. The angle is applied separately
        // below.
        const QRectF picture = canvas.pictureRect();
        // QTransform applies the last call first: the centre moves to the origin, the picture is
        // turned, and the centre moves back. Without the two moves it would turn about the
        // canvas's corner. Since y points down, a positive angle turns clockwise.
        QTransform turn;
        turn.translate(picture.center().x(), picture.center().y());
        turn.rotate(frame.rotationDegrees);
        turn.translate(-picture.center().x(), -picture.center().y());
        // The upright box around the turned picture, as the pixel search finds only such boxes. A
        // 120 by 67.5 picture turned by 30 degrees needs about 137.7 by 118.5.
        const QRectF onCanvas = turn.map(QPolygonF(picture)).boundingRect();
        // Converted to frame pixels first and then cut, because the clip holds nothing beyond its
        // frame: of a width of 137.7 at most 120 can be seen.
        const QRectF expected =
            QRectF(onCanvas.topLeft() / b, onCanvas.size() / b).intersected(QRectF(QPointF(0, 0), QSizeF(frameSize)));

        const auto isLogo = [](QColor c) { return c.green() > 150 && c.red() < 120 && c.blue() < 120; };
        // The logo has to be excluded by name: lime has a lightness of 127, above the limit of
        // 100, and where it lies outside the picture it would stretch the box.
        const QRect bright = boxOf(clip, [&](QColor c) { return c.lightness() > 100 && !isLogo(c); });
        // The allowance grows with the frame: 2.5 + 200 / 400 = 3 pixels for the small frame and
        // 2.5 + 1920 / 400 = 7.3 for the reel.
        QVERIFY2(closeTo(bright, expected, 2.5 + frameSize.height() / 400.0),
                 qPrintable(describe(bright) + QStringLiteral(" vs ") + describe(expected)));

        if (withLogo) {
            // Compared without the turn, as the watermark belongs to the frame and stays upright
            // when the picture is rotated; the 30 degree row checks this.
            const QRectF mark = canvas.watermarkRect();
            const QRectF expectedMark(mark.topLeft() / b, mark.size() / b);
            const QRect green = boxOf(clip, isLogo);
            QVERIFY2(closeTo(green, expectedMark, 2.5),
                     qPrintable(describe(green) + QStringLiteral(" vs ") + describe(expectedMark)));
        }
    }
};

// The canvas is a widget, so a QApplication must exist before any test creates one.
QTEST_MAIN(TestCanvasMatchesClip)
#include "tst_canvas_matches_clip.moc"
