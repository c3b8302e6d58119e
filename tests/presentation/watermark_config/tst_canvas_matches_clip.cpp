#include "data/services/ffmpeg_command_builder.h"
#include "data/services/frame_filter_builder.h"
#include "data/services/watermark_filter_builder.h"
#include "presentation/watermark_config/frame_canvas_view.h"
#include "support/test_media.h"

#include <QPolygonF>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

#include <functional>

using namespace std::chrono_literals;

namespace {

// Bounding box of the pixels that pass the test, in frame pixels; empty when none does.
QRect boxOf(const QImage &image, const std::function<bool(QColor)> &test)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (test(image.pixelColor(x, y))) box = box.united(QRect(x, y, 1, 1));
        }
    }
    return box;
}

bool closeTo(const QRect &actual, const QRectF &expected, double tolerance)
{
    return qAbs(actual.left() - expected.left()) <= tolerance && qAbs(actual.top() - expected.top()) <= tolerance &&
           qAbs(actual.right() + 1 - expected.right()) <= tolerance &&
           qAbs(actual.bottom() + 1 - expected.bottom()) <= tolerance;
}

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
    QString m_source;
    QString m_logo;

private slots:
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
    }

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
    void placement()
    {
        QFETCH(FrameConfig, frame);
        QFETCH(bool, withLogo);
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
        const QRectF picture = canvas.pictureRect();
        QTransform turn;
        turn.translate(picture.center().x(), picture.center().y());
        turn.rotate(frame.rotationDegrees);
        turn.translate(-picture.center().x(), -picture.center().y());
        const QRectF onCanvas = turn.map(QPolygonF(picture)).boundingRect();
        const QRectF expected =
            QRectF(onCanvas.topLeft() / b, onCanvas.size() / b).intersected(QRectF(QPointF(0, 0), QSizeF(frameSize)));

        const auto isLogo = [](QColor c) { return c.green() > 150 && c.red() < 120 && c.blue() < 120; };
        const QRect bright = boxOf(clip, [&](QColor c) { return c.lightness() > 100 && !isLogo(c); });
        QVERIFY2(closeTo(bright, expected, 2.5 + frameSize.height() / 400.0),
                 qPrintable(describe(bright) + QStringLiteral(" vs ") + describe(expected)));

        if (withLogo) {
            const QRectF mark = canvas.watermarkRect();
            const QRectF expectedMark(mark.topLeft() / b, mark.size() / b);
            const QRect green = boxOf(clip, isLogo);
            QVERIFY2(closeTo(green, expectedMark, 2.5),
                     qPrintable(describe(green) + QStringLiteral(" vs ") + describe(expectedMark)));
        }
    }
};

QTEST_MAIN(TestCanvasMatchesClip)
#include "tst_canvas_matches_clip.moc"
