// The geometry and filters of a frame that follows the faces: the zoom that fills the frame, the
// window's size and resting place, the commands that move it, and the filter reading them on the
// real encoder.
#include "data/plan/follow_filter_builder.h"
#include "support/clip_checks.h"
#include "support/media_file_builder.h"
#include "support/test_media.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

FrameConfig reel(double scale = 1.0, double offsetX = 0.5, double rotation = 0.0)
{
    return FrameConfig{}.copyWith({.mode = FrameSizeMode::instagramReel,
                                   .offsetXPercent = offsetX,
                                   .scale = scale,
                                   .rotationDegrees = rotation,
                                   .followFaces = true});
}

MediaFile landscape(qint64 width = 1920, qint64 height = 1080)
{
    return MediaFileBuilder(QStringLiteral("/talk.mp4")).video(width, height).lasting(10s);
}

} // namespace

class TestFollowFilterBuilder : public QObject {
    Q_OBJECT
private slots:
    void fillScaleCoversTheFrame_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<double>("fill");
        // Fitted, a 16:9 picture is 1080 wide in the reel; filled, 1920 high: 3.16 times as large.
        QTest::newRow("landscape into the reel") << QSize(1920, 1080) << 0.0 << (1920.0 / 1080.0) / (1080.0 / 1920.0);
        QTest::newRow("portrait already fills") << QSize(1080, 1920) << 0.0 << 1.0;
        QTest::newRow("landscape turned upright fills") << QSize(1920, 1080) << 90.0 << 1.0;
    }

    void fillScaleCoversTheFrame()
    {
        QFETCH(QSize, source);
        QFETCH(double, rotation);
        QFETCH(double, fill);
        const double scale = FollowFilterBuilder::fillScale(reel(1.0, 0.5, rotation), source.width(), source.height());
        QVERIFY2(std::abs(scale - fill) < 1e-9, qPrintable(QString::number(scale)));
        QCOMPARE(FollowFilterBuilder::fillScale(FrameConfig{}, source.width(), source.height()), 1.0);
    }

    void theWindowAndItsRestingPlace()
    {
        const MediaFile media = landscape();
        const double fill = FollowFilterBuilder::fillScale(reel(), 1920, 1080);
        const std::optional<FollowFrame> frame = FollowFilterBuilder::frameOf(reel(fill, 1.2), media);
        QVERIFY(frame);
        QCOMPARE(frame->frame, QSize(1080, 1920));
        QCOMPARE(frame->scaledHeight, 1920);
        QVERIFY(std::abs(frame->window.width - 1080.0 / double(frame->scaledWidth)) < 1e-9);
        QCOMPARE(frame->window.height, 1.0);
        // The placement and the window's centre are two views of one place.
        const QPointF offsets = FollowFilterBuilder::offsetsFor(frame->window.fallback, *frame);
        QVERIFY(std::abs(offsets.x() - 1.2) < 1e-9);
        QVERIFY(std::abs(offsets.y() - 0.5) < 1e-9);
        // Nothing to follow with the original frame or without a picture.
        QVERIFY(!FollowFilterBuilder::frameOf(FrameConfig{}, media));
        QVERIFY(!FollowFilterBuilder::frameOf(reel(), MediaFileBuilder(QStringLiteral("/a.mp3")).audio()));
    }

    void turnedFacesFollowThePicture()
    {
        const MediaFile media = landscape();
        const std::optional<FollowFrame> frame = FollowFilterBuilder::frameOf(reel(1.0, 0.5, 90.0), media);
        QVERIFY(frame);
        FaceTrack track;
        track.duration = 1s;
        // A face at the right edge's middle of the upright picture is at the bottom once turned clockwise.
        track.samples = {{0ms, {QRectF(0.85, 0.45, 0.1, 0.1)}}};
        const QPointF centre = FollowFilterBuilder::turned(track, *frame).samples.first().faces.first().center();
        QVERIFY2(std::abs(centre.x() - 0.5) < 1e-6 && std::abs(centre.y() - 0.9) < 1e-6,
                 qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
    }

    void commandsMoveTheCropAlongThePath()
    {
        const std::optional<FollowFrame> frame = FollowFilterBuilder::frameOf(reel(3.0), landscape());
        QVERIFY(frame);
        const double w = frame->window.width;
        // Still, then moving steadily, then a cut.
        const QList<FollowPoint> path{{0ms, {0.5, 0.5}},
                                      {100ms, {0.5, 0.5}},
                                      {200ms, {0.5 + w / 10, 0.5}},
                                      {300ms, {0.5 + w / 5, 0.5}},
                                      {300ms + 0us, {0.5 + w / 5, 0.5}},
                                      {400ms - 1us, {0.5 + w / 5, 0.5}},
                                      {400ms, {0.3, 0.5}},
                                      {500ms, {0.3, 0.5}}};
        const QStringList lines = FollowFilterBuilder::commands(path, *frame).trimmed().split(u'\n');
        const double still = 0.5 * double(frame->scaledWidth) - 540;
        const double slope = (w / 10) * double(frame->scaledWidth) / 0.1;
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), QStringLiteral("0.000000 crop@follow x %1, crop@follow y 0.000;")
                                  .arg(QString::number(still, 'f', 3)));
        QCOMPARE(lines.at(1), QStringLiteral("0.100000 crop@follow x %1+%2*(t-0.100000), crop@follow y 0.000;")
                                  .arg(QString::number(still, 'f', 3), QString::number(slope, 'f', 3)));
        QVERIFY(lines.at(2).startsWith(QStringLiteral("0.300000 crop@follow x ")));
        QCOMPARE(lines.at(3), QStringLiteral("0.400000 crop@follow x %1, crop@follow y 0.000;")
                                  .arg(QString::number(0.3 * double(frame->scaledWidth) - 540, 'f', 3)));
    }

    // The encoder reads the commands from a folder with quotes, a colon and brackets in its name,
    // and the window moves on the source's time line: a run starting at 10 s sees the second half.
    void theEncoderMovesTheWindow()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("it's: \"a\" [b] 50%"));
        QVERIFY(QDir().mkpath(folder));
        const QString source = root.filePath(QStringLiteral("halves.mp4"));
        // Left half black, right half white, 20 s.
        QVERIFY(TestMedia::run(TestMedia::ffmpegProgram(),
                               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                QStringLiteral("-i"), QStringLiteral("color=c=black:s=64x36:r=10:d=20,drawbox=x=32:y=0:w=32:h=36:color=white:t=fill"),
                                QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                                QStringLiteral("yuv420p"), source}) == 0);
        FrameConfig config = FrameConfig{}.copyWith({.mode = FrameSizeMode::manual, .manualWidth = 16, .manualHeight = 36,
                                                     .followFaces = true});
        config = config.copyWith({.scale = FollowFilterBuilder::fillScale(config, 64, 36)});
        const std::optional<FollowFrame> frame =
            FollowFilterBuilder::frameOf(config, MediaFileBuilder(source).video(64, 36).lasting(20s));
        QVERIFY(frame);
        // On the left until 10 s, then on the right.
        const QList<FollowPoint> path{{0s, {0.2, 0.5}}, {10s - 1us, {0.2, 0.5}}, {10s, {0.8, 0.5}}, {20s, {0.8, 0.5}}};
        const QString commandFile = QDir(folder).filePath(QStringLiteral("follow.txt"));
        QFile file(commandFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(FollowFilterBuilder::commands(path, *frame).toUtf8());
        file.close();
        const auto meanAt = [&](seconds start, double at) {
            const QString chain = FollowFilterBuilder::forRun(FollowFilterBuilder::chain(*frame, {}, {0.5, 0.5}),
                                                              commandFile, start);
            // The run's first picture at `at` seconds into it.
            const QByteArray gray = ClipChecks::grayPicture(
                {QStringLiteral("-ss"), QString::number(start.count()), QStringLiteral("-i"), source,
                 QStringLiteral("-vf"), chain + QStringLiteral(",trim=start=%1").arg(at)});
            qint64 sum = 0;
            for (const char c : gray)
                sum += quint8(c);
            return gray.isEmpty() ? -1.0 : double(sum) / double(gray.size());
        };
        QVERIFY(meanAt(0s, 2.0) < 40);   // the black half
        QVERIFY(meanAt(0s, 12.0) > 200); // a run from the start, past the cut: the white half
        QVERIFY(meanAt(10s, 2.0) > 200); // a run starting at 10 s: on the source's time line too
        QVERIFY(meanAt(5s, 2.0) < 40);
    }
};

QTEST_GUILESS_MAIN(TestFollowFilterBuilder)
#include "tst_follow_filter_builder.moc"
