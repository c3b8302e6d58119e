/*
 * Runs real ffmpeg on small generated media with the filters and commands the builders produce,
 * then probes the result or reads its pixels. Sources, text files and a logo are made once in a
 * temporary folder, and the tests write their clips beside them. Most tests fill a split request
 * with frame, watermark and label plans and encode it through one helper; the pixel-aspect test
 * calls ffmpeg directly with the frame filter. The builders must be given the size of the framed
 * picture, not of the source, for watermark and label to fit it.
 */
#include "core/frame_placement_math.h"
#include "core/platform/font_locator.h"
#include "data/plan/ffmpeg_command_builder.h"
#include "data/plan/frame_filter_builder.h"
#include "data/plan/part_label_filter_builder.h"
#include "data/plan/watermark_filter_builder.h"
#include "support/test_media.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace std::chrono;

// Lets a whole FrameConfig travel through the QVariant behind a test data column. The macro
// specialises a Qt template, so it stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(FrameConfig)

namespace {

// Folder names a user may well have: each of these characters means something to ffmpeg's
// filter-graph or option parsers, or to its image-sequence reader.
#ifdef Q_OS_WIN
const QString kHostileName = QStringLiteral("O'Brien a;b,c [d] e%d 100% \u00e9\u4e2d");
#else
// A colon and a backslash are legal in file names here but not on Windows, which is why only this
// variant has them. The %d looks like a frame number to the image-sequence reader.
const QString kHostileName = QStringLiteral("O'Brien a:b;c,d [e] f\\g %d 100% \u00e9\u4e2d");
#endif

// Brightness from 0 for black to 255 for white, so the tests can use one threshold in place of
// three channels.
int gray(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y));
}

// The bounding box of the pixels brighter than the threshold, or an empty rect.
QRect brightBox(const QImage &image, int threshold = 128)
{
    // Starts as a null rectangle, and united() with a null one returns the other, so the first
    // bright pixel sets the box. With no bright pixel it stays empty.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (gray(image, x, y) > threshold) box = box.united(QRect(x, y, 1, 1));
    return box;
}

// The streams of a file, read with one probe.
QJsonArray probeStreams(const QString &path)
{
    // The exit code is not looked at: output that is not JSON parses to an empty document and so
    // to an empty array, which then fails the caller's check on the number of streams.
    QString output;
    TestMedia::run(TestMedia::ffprobeProgram(),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"),
                    QStringLiteral("json"), QStringLiteral("-show_streams"), path},
                   &output);
    return QJsonDocument::fromJson(output.toUtf8()).object().value(QStringLiteral("streams")).toArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write counts as a failure too, so a test does not go on with a cut-off file. The
    // file is closed when f goes out of scope.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// The temporary folder belongs to the test object and is deleted with it. Tests share the folder,
// so output names are reused; where a stale clip could hide a failure, the old file is removed
// before encoding.
class TestFiltersOnFfmpeg : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // These paths are filled in by initTestCase(), which Qt Test runs before the test functions;
    // until then they are empty.
    QString m_withAudio;
    QString m_withoutAudio;
    QString m_black;
    QString m_font;

    // Only builds a path inside the temporary folder; it neither creates the file nor checks that
    // it exists.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Runs the builder's list (quietly) and returns ffmpeg's exit code; its messages go to *log.
    static int encode(const SplitCommandRequest &request, QString *log = nullptr)
    {
        // These are global options, so they can stand in front of the builder's own list. -nostdin
        // keeps ffmpeg from reading the test's standard input, and the error level keeps its usual
        // banter out of the log.
        const QStringList args = QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                             QStringLiteral("error"), QStringLiteral("-nostdin")} +
                                 FFmpegCommandBuilder().buildSplitCommand(request);
        return TestMedia::run(TestMedia::ffmpegProgram(), args, log);
    }

    // The clip starts 0.2 s into the source, so the default takes 0.2 to 0.6 s and a source must
    // last at least that long. Callers that need a single frame pass 0.04, one frame at 25 fps.
    static SplitCommandRequest request(const QString &in, const QString &out, double seconds = 0.4)
    {
        return {.start = milliseconds(200),
                .duration = microseconds(qint64(seconds * 1e6)),
                .inputPath = in,
                .outputPath = out,
                .videoEncoder = QStringLiteral("libx264")};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_withAudio = path(QStringLiteral("src_av.mp4"));
        m_withoutAudio = path(QStringLiteral("src_v.mp4"));
        m_black = path(QStringLiteral("black.mp4"));
        QVERIFY(TestMedia::generate(m_withAudio, {.seconds = 1.0, .color = QStringLiteral("testsrc")}));
        QVERIFY(TestMedia::generate(m_withoutAudio,
                                    {.seconds = 1.0, .withAudio = false, .color = QStringLiteral("testsrc")}));
        QVERIFY(TestMedia::generate(m_black, {.seconds = 1.0, .withAudio = false, .color = QStringLiteral("black")}));
        // The same font serves all the text filters here. If it is missing, this function fails
        // and Qt Test skips the test functions, so the cause is reported once.
        m_font = FontLocator::defaultFontPath();
        QVERIFY2(!FontLocator::missingFontMessage(m_font), qPrintable(m_font));
        QVERIFY(writeFile(path(QStringLiteral("wm.txt")), "Vorlane"));
        QVERIFY(writeFile(path(QStringLiteral("label.txt")), "Part1"));
        // Twice as wide as high and plain white; the image cases that only check encoding use it.
        QVERIFY(TestMedia::generateImage(path(QStringLiteral("logo.png")), 40, 20, QStringLiteral("white")));
    }

    // Every combination of frame, watermark and label gives a playable clip, with and without audio.
    void everyCaseEncodes_data()
    {
        QTest::addColumn<bool>("frame");
        QTest::addColumn<QString>("watermark");
        QTest::addColumn<bool>("label");
        QTest::addColumn<bool>("audio");
        const QString text = QStringLiteral("text"), image = QStringLiteral("image"), none;
        // Two frame states, three watermark kinds and two label states make 12 cases; with and
        // without audio that is 24 rows.
        const QList<std::tuple<const char *, bool, QString, bool>> cases{
            {"nothing", false, none, false},     {"frame", true, none, false},
            {"text", false, text, false},        {"label", false, none, true},
            {"frame+text", true, text, false},   {"frame+label", true, none, true},
            {"text+label", false, text, true},   {"frame+text+label", true, text, true},
            {"image", false, image, false},      {"image+frame", true, image, false},
            {"image+label", false, image, true}, {"image+frame+label", true, image, true}};
        for (const auto &[name, frame, watermark, label] : cases) {
            for (const bool audio : {true, false}) {
                QTest::addRow("%s, %s", name, audio ? "audio" : "no audio") << frame << watermark << label << audio;
            }
        }
    }
    void everyCaseEncodes()
    {
        QFETCH(bool, frame);
        QFETCH(QString, watermark);
        QFETCH(bool, label);
        QFETCH(bool, audio);

        const QString textFile = path(QStringLiteral("wm.txt"));
        const QString labelFile = path(QStringLiteral("label.txt"));
        const QString logo = path(QStringLiteral("logo.png"));

        const FrameConfig frameConfig =
            FrameConfig{}.copyWith({.mode = FrameSizeMode::manual, .manualWidth = 72, .manualHeight = 128});
        // The size the clip must have: the frame's when there is one, else the source's own 160 x
        // 90. It is also the canvas the watermark and label are laid out on.
        const QSize size = frame ? QSize(72, 128) : QSize(160, 90);
        const QString out = path(QStringLiteral("case.mp4"));
        // The rows share one output name, so without this a failed encode could leave the previous
        // row's clip to be probed.
        QFile::remove(out);

        SplitCommandRequest r = request(audio ? m_withAudio : m_withoutAudio, out);
        // This overload takes the source's height before its width: 90, then 160.
        if (frame) r.framePlan = FrameFilterBuilder().build(frameConfig, 90, 160);
        if (!watermark.isEmpty()) {
            // The image path is set for text rows as well; the type decides which of the two is
            // used.
            const WatermarkConfig config = WatermarkConfig{}.copyWith(
                {.enabled = true,
                 .type = watermark == QStringLiteral("image") ? WatermarkType::image : WatermarkType::text,
                 .imagePath = logo});
            // The width is that of the framed picture, 72 and not 160 when a frame is set, because
            // the watermark is drawn after the frame step.
            r.watermark = WatermarkFilterBuilder(m_font).build(config, textFile, size.width());
        }
        // The label builder also takes the height first, and again the size after framing.
        if (label)
            r.partLabelFilter = PartLabelFilterBuilder(m_font).build(PartLabelConfig{}.copyWith({.enabled = true}),
                                                                     size.height(), size.width(), labelFile);
        QString log;
        QCOMPARE(encode(r, &log), 0);
        const QJsonArray streams = probeStreams(out);
        // Two streams with audio, one without: the optional audio map must neither fail on a
        // silent source nor drop existing sound, and the logo must not end up as a stream of its
        // own.
        QCOMPARE(streams.size(), audio ? 2 : 1);
        for (const QJsonValue &stream : streams) {
            const QJsonObject o = stream.toObject();
            if (o.value(QStringLiteral("codec_type")).toString() == QStringLiteral("video")) {
                QCOMPARE(o.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
                QCOMPARE(QSize(o.value(QStringLiteral("width")).toInt(), o.value(QStringLiteral("height")).toInt()),
                         size);
                // ffprobe prints this count as a JSON string, hence toString() before toInt(). Ten
                // frames are expected; the limit of 8 leaves room for one lost at either end.
                QVERIFY(o.value(QStringLiteral("nb_frames")).toString().toInt() >= 8); // 0.4 s at 25 fps
            } else {
                QCOMPARE(o.value(QStringLiteral("codec_name")).toString(), QStringLiteral("aac"));
            }
        }
    }

    // Other containers: H.264 with AAC where it fits, VP9 with Opus for WebM, and audio files
    // (watermark enabled, so re-encoded) keep a codec their container takes.
    void containers_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("video");
        QTest::addColumn<QString>("audio");
        QTest::newRow("mkv") << QStringLiteral("mkv") << QStringLiteral("h264") << QStringLiteral("aac");
        QTest::newRow("mov") << QStringLiteral("mov") << QStringLiteral("h264") << QStringLiteral("aac");
        QTest::newRow("avi") << QStringLiteral("avi") << QStringLiteral("h264") << QStringLiteral("aac");
        QTest::newRow("webm") << QStringLiteral("webm") << QStringLiteral("vp9") << QStringLiteral("opus");
        // An empty video codec marks an audio-only source, which skips the frame, the label and
        // the picture checks.
        QTest::newRow("mp3") << QStringLiteral("mp3") << QString() << QStringLiteral("mp3");
        QTest::newRow("flac") << QStringLiteral("flac") << QString() << QStringLiteral("flac");
    }
    void containers()
    {
        QFETCH(QString, extension);
        QFETCH(QString, video);
        QFETCH(QString, audio);
        const bool hasVideo = !video.isEmpty();
        const QString in = path(QStringLiteral("src.") + extension);
        const QString out = path(QStringLiteral("out.") + extension);
        // The source is made in the container under test, so both reading and writing that format
        // are exercised.
        QVERIFY(TestMedia::generate(in, {.seconds = 1.0, .withVideo = hasVideo, .color = QStringLiteral("testsrc")}));
        SplitCommandRequest r = request(in, out);
        // Set for audio files as well: an enabled watermark makes the builder choose encoding over
        // a stream copy, so the codec chosen for the container is really used.
        r.watermark = WatermarkFilterBuilder(m_font).build(WatermarkConfig{}.copyWith({.enabled = true}),
                                                           path(QStringLiteral("wm.txt")), 64);
        if (hasVideo) {
            // The odd size 63 x 111 is encoded as 64 x 112, since the frame is rounded up to even
            // numbers. The label below is therefore given 112 and 64, and the watermark above 64.
            r.framePlan = FrameFilterBuilder().build(
                FrameConfig{}.copyWith({.mode = FrameSizeMode::manual, .manualWidth = 63, .manualHeight = 111}), 90,
                160);
            r.partLabelFilter = PartLabelFilterBuilder(m_font).build(PartLabelConfig{}.copyWith({.enabled = true}), 112,
                                                                     64, path(QStringLiteral("label.txt")));
        }
        QString log;
        QVERIFY2(encode(r, &log) == 0, qPrintable(log));
        if (hasVideo) {
            QCOMPARE(TestMedia::videoSize(out), QSize(64, 112));
            // Compared as a filled optional, so a clip in which no video codec is found fails as
            // well.
            QCOMPARE(TestMedia::videoCodec(out), std::optional<QString>(video));
        }
        QCOMPARE(TestMedia::audioCodec(out), std::optional<QString>(audio));
    }

    // Every re-framed clip has square pixels at exactly the frame's size, whatever the scale
    // step left behind (1216:1215 for a 16:9 picture fitted into the reel) and whatever the
    // source's own pixels were.
    void framedPicturesHaveSquarePixels_data()
    {
        QTest::addColumn<FrameConfig>("config");
        QTest::addColumn<QString>("sourceAspect"); // the source's stored pixels; empty for square
        QTest::addColumn<QSize>("size");
        const FrameConfig reel = FrameConfig{}.copyWith({.mode = FrameSizeMode::instagramReel});
        const auto manual = [](qint64 w, qint64 h) {
            return FrameConfig{}.copyWith({.mode = FrameSizeMode::manual, .manualWidth = w, .manualHeight = h});
        };
        // Changes carries only the fields to replace, so copyWith() keeps each row's size and mode
        // and switches just the background.
        const FrameConfig::Changes blurred{.background = FrameBackground::blurred};
        QTest::newRow("reel") << reel << QString() << QSize(1080, 1920);
        QTest::newRow("reel, blurred") << reel.copyWith(blurred) << QString() << QSize(1080, 1920);
        QTest::newRow("reel, zoomed in far") << reel.copyWith({.scale = 8.0}) << QString() << QSize(1080, 1920);
        QTest::newRow("reel, turned") << reel.copyWith({.rotationDegrees = 30}) << QString() << QSize(1080, 1920);
        QTest::newRow("square") << manual(100, 100) << QString() << QSize(100, 100);
        QTest::newRow("square, blurred") << manual(100, 100).copyWith(blurred) << QString() << QSize(100, 100);
        // Both sides go up to the next even number: 99 to 100 and 55 to 56. H.264 with the usual
        // 4:2:0 colour needs even sides.
        QTest::newRow("odd sizes") << manual(99, 55) << QString() << QSize(100, 56);
        QTest::newRow("odd sizes, blurred") << manual(99, 55).copyWith(blurred) << QString() << QSize(100, 56);
        QTest::newRow("odd and tall") << manual(33, 101) << QString() << QSize(34, 102);
        // With 4:3 pixels the stored 120 columns show as 120 × 4 / 3 = 160, so the same displayed
        // picture reaches the builder by another route.
        QTest::newRow("stretched source into the reel") << reel << QStringLiteral("4:3") << QSize(1080, 1920);
        QTest::newRow("stretched source, square, blurred")
            << manual(100, 100).copyWith(blurred) << QStringLiteral("4:3") << QSize(100, 100);
    }
    void framedPicturesHaveSquarePixels()
    {
        QFETCH(FrameConfig, config);
        QFETCH(QString, sourceAspect);
        QFETCH(QSize, size);
        // 160 x 90 as players show it: stored 120 x 90 with 4:3 pixels for a stretched source.
        const QString source = path(sourceAspect.isEmpty() ? QStringLiteral("wide.mp4") : QStringLiteral("wide_stretched.mp4"));
        // Filled by hand and not probed: width and height are the displayed size, and the sample
        // aspect tells the builder that the stored pixels differ.
        MediaFile media;
        media.videoCodec = QStringLiteral("h264");
        media.width = 160;
        media.height = 90;
        if (!sourceAspect.isEmpty()) {
            // For 4:3 this takes 4 and then 3. Square sources leave both fields at their defaults.
            media.sampleAspectNum = sourceAspect.section(u':', 0, 0).toLongLong();
            media.sampleAspectDen = sourceAspect.section(u':', 1, 1).toLongLong();
        }
        // Rows with the same pixel shape share one source, so it is generated by the first row
        // that needs it.
        if (!QFileInfo::exists(source)) {
            // replace() changes the string in place, so it works on a copy; 4:3 becomes 4/3.
            QString aspect = sourceAspect;
            QVERIFY(TestMedia::generate(source, {.seconds = 0.2,
                                                 .width = sourceAspect.isEmpty() ? 160 : 120,
                                                 .height = 90,
                                                 .withAudio = false,
                                                 .color = QStringLiteral("testsrc"),
                                                 .sampleAspect = aspect.replace(u':', u'/')}));
        }
        // This overload takes the whole MediaFile, the only way the sample aspect can reach the
        // filter here.
        const std::optional<FrameFilterPlan> plan = FrameFilterBuilder().build(config, media);
        QVERIFY(plan);
        const QString out = path(QStringLiteral("framed.mp4"));
        // One frame is enough, because size and pixel aspect belong to the stream. The filter runs
        // without the split command, so no other option can affect the shape.
        const QStringList args{QStringLiteral("-hide_banner"),
                               QStringLiteral("-loglevel"),
                               QStringLiteral("error"),
                               QStringLiteral("-y"),
                               QStringLiteral("-i"),
                               source,
                               QStringLiteral("-vf"),
                               plan->filter,
                               QStringLiteral("-frames:v"),
                               QStringLiteral("1"),
                               QStringLiteral("-c:v"),
                               QStringLiteral("libx264"),
                               QStringLiteral("-preset"),
                               QStringLiteral("ultrafast"),
                               out};
        QString log;
        // The filter text is part of the message, so a failing chain can be tried by hand.
        QVERIFY2(TestMedia::run(TestMedia::ffmpegProgram(), args, &log) == 0, qPrintable(plan->filter + u'\n' + log));
        QCOMPARE(TestMedia::videoSize(out), size);
        QCOMPARE(TestMedia::sampleAspect(out), QStringLiteral("1:1"));
    }

    // Seeded random frame settings across the canvas editor's ranges: every one encodes, comes
    // out at the even frame size, and shows the white picture where the placement says.
    void randomFramesPlaceThePicture()
    {
        const QString white = path(QStringLiteral("white.mp4"));
        const QString whiteTall = path(QStringLiteral("white_tall.mp4"));
        // No colour is named here, so the brightness checks below count on the generator's default
        // picture being white.
        QVERIFY(TestMedia::generate(white, {.seconds = 0.5, .width = 64, .height = 36, .withAudio = false}));
        QVERIFY(TestMedia::generate(whiteTall, {.seconds = 0.5, .width = 30, .height = 52, .withAudio = false}));
        const QString out = path(QStringLiteral("random.mp4"));

        // The fixed seed gives the same cases on each run. Adding, removing or reordering a draw
        // below changes all the cases after it.
        QRandomGenerator random(20240611);
        for (int i = 0; i < 26; ++i) {
            // One case in three uses the upright source; the others use the wide one.
            const bool tall = i % 3 == 2;
            const qint64 srcW = tall ? 30 : 64, srcH = tall ? 52 : 36;
            // The upper bound is excluded, so sides run from 1 to 48 and include odd and one-pixel
            // frames.
            const qint64 frameW = random.bounded(1, 49), frameH = random.bounded(1, 49);
            // From -0.5 up to 1.5 of the frame's width, so the picture's centre can lie half a
            // frame outside on either side.
            const double ox = -0.5 + 2.0 * random.generateDouble();
            const double oy = -0.5 + 2.0 * random.generateDouble();
            // A draw of 0.5 gives 0.2 × √40, about 1.26, so shrinking and enlarging are both well
            // covered; an even spread would mostly enlarge.
            const double zoom = 0.2 * std::pow(40.0, random.generateDouble()); // 0.2 .. 8, even in log scale
            // One quadrant after the other, so all four are always covered.
            const double rotation = -180.0 + 90.0 * (i % 4) + 90.0 * random.generateDouble();
            const FrameConfig config = FrameConfig{}.copyWith({.mode = FrameSizeMode::manual,
                                                               .manualWidth = frameW,
                                                               .manualHeight = frameH,
                                                               .offsetXPercent = ox,
                                                               .offsetYPercent = oy,
                                                               .scale = zoom,
                                                               .rotationDegrees = rotation});
            // Describes the case in full, so that a failure message shows its settings without
            // rerunning the earlier draws.
            const QString what = QStringLiteral("case %1: %2x%3 frame, %4x%5 source, offsets %6 %7, zoom %8, rot %9")
                                     .arg(i)
                                     .arg(frameW)
                                     .arg(frameH)
                                     .arg(srcW)
                                     .arg(srcH)
                                     .arg(ox)
                                     .arg(oy)
                                     .arg(zoom)
                                     .arg(rotation);
            const auto plan = FrameFilterBuilder().build(config, srcH, srcW);
            QVERIFY2(plan, qPrintable(what));
            // A single frame at 0.2 s is enough, as the source is a still white picture lasting
            // 0.5 s.
            SplitCommandRequest r = request(tall ? whiteTall : white, out, 0.04);
            r.framePlan = plan;
            QFile::remove(out);
            QString log;
            QVERIFY2(encode(r, &log) == 0, qPrintable(what + u'\n' + plan->filter + u'\n' + log));

            // The clip is encoded at the even size, so the expected placement has to be computed
            // from it too: a 7 x 9 frame is checked as 8 x 10.
            const QSize size = FrameFilterBuilder::encodedFrameSize(QSize(int(frameW), int(frameH)));
            const QImage image = TestMedia::frameAt(out, 0);
            QVERIFY2(image.size() == size, qPrintable(what));

            const FramePlacement p = FramePlacementMath::compute({.frameWidth = size.width(),
                                                                  .frameHeight = size.height(),
                                                                  .sourceWidth = srcW,
                                                                  .sourceHeight = srcH,
                                                                  .offsetXPercent = ox,
                                                                  .offsetYPercent = oy,
                                                                  .rotationDegrees = rotation,
                                                                  .scale = zoom});
            // The rotated size is the upright box around the turned picture; scaling it gives the
            // box the picture covers in the frame.
            const double sw = double(p.rotatedWidth) * p.effectiveScale;
            const double sh = double(p.rotatedHeight) * p.effectiveScale;
            // Offsets place the picture's centre as a share of the frame: 0.25 in a frame 48 wide
            // puts it at x = 12.
            const double cx = size.width() * ox, cy = size.height() * oy;
            const QRectF picture(cx - sw / 2, cy - sh / 2, sw, sh);

            // Everything clearly outside the picture's box is black.
            const QRectF margin = picture.adjusted(-3, -3, 3, 3);
            // A pixel is tested only when its whole square lies outside the box widened by 3
            // pixels, which leaves room for edges softened by scaling and compression. The corners
            // a rotated picture leaves empty are inside the box and are not tested.
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (!margin.intersects(QRectF(x, y, 1, 1)))
                        QVERIFY2(gray(image, x, y) < 60,
                                 qPrintable(what +
                                            QStringLiteral(" dark at %1,%2: %3").arg(x).arg(y).arg(gray(image, x, y))));

            // The picture's centre is white when the picture is big enough to survive scaling
            // and the centre lies well inside the frame.
            const double thinnest = double(std::min(srcW, srcH)) * p.effectiveScale;
            // The shorter side must still be 8 pixels after scaling. A side of 6 or less has no
            // centre that fits, since it would have to be at least 3 and at most 2, so such frames
            // get only the dark check.
            if (thinnest >= 8 && cx >= 3 && cy >= 3 && cx <= size.width() - 4 && cy <= size.height() - 4) {
                QVERIFY2(gray(image, int(cx), int(cy)) > 180,
                         qPrintable(what + QStringLiteral(" bright at centre: %1").arg(gray(image, int(cx), int(cy)))));
            }
        }
    }

    // A text file and a font under folders with hostile names are drawn exactly as from plain ones.
    void hostilePathsDrawVerbatim()
    {
        const QString plainDir = path(QStringLiteral("plain"));
        const QString hostileDir = path(kHostileName);
        QVERIFY(QDir().mkpath(plainDir));
        // mkpath() also succeeds when the folder is already there, so tests can share this one in
        // either order.
        QVERIFY(QDir().mkpath(hostileDir));
        // Holds characters that drawtext or the option parser would act on: a quote, separators, a
        // backslash followed by n, and %{pts}, which would become a time if text expansion were
        // on. The accented letter checks UTF-8.
        const QByteArray text = QStringLiteral("50% it's [a],b;c:d \\n %{pts} \u00e9").toUtf8();
        for (const QString &dir : {plainDir, hostileDir}) {
            // QFile::copy() does not overwrite, so an earlier copy has to go first.
            QFile::remove(dir + QStringLiteral("/font.ttf"));
            QVERIFY(QFile::copy(m_font, dir + QStringLiteral("/font.ttf")));
            QVERIFY(writeFile(dir + QStringLiteral("/text.txt"), text));
        }

        // Returns a null image when encoding fails, and the caller checks for that: QVERIFY
        // returns without a value, so it cannot be used inside a lambda that returns an image.
        auto render = [&](const QString &dir, bool withText, const QString &name) {
            const QString out = path(name);
            SplitCommandRequest r = request(m_black, out, 0.04);
            if (withText) {
                const WatermarkConfig config = WatermarkConfig{}.copyWith(
                    {.enabled = true, .position = WatermarkPosition::topLeft, .opacity = 1.0});
                // Font and text both come from the folder under test, in the watermark and in the
                // label, so each builder has to quote both paths.
                r.watermark = WatermarkFilterBuilder(dir + QStringLiteral("/font.ttf"))
                                  .build(config, dir + QStringLiteral("/text.txt"), 160);
                r.partLabelFilter = PartLabelFilterBuilder(dir + QStringLiteral("/font.ttf"))
                                        .build(PartLabelConfig{}.copyWith({.enabled = true}), 90, 160,
                                               dir + QStringLiteral("/text.txt"));
            } else {
                // Without text there would be no filter and the clip would be a stream copy. A
                // frame of the source's own 160 x 90 sends the bare picture through the encoder
                // like the others.
                r.framePlan = FrameFilterBuilder().build(
                    FrameConfig{}.copyWith({.mode = FrameSizeMode::manual, .manualWidth = 160, .manualHeight = 90}), 90,
                    160);
            }
            QString log;
            const int code = encode(r, &log);
            if (code != 0) qWarning().noquote() << log;
            return code == 0 ? TestMedia::frameAt(out, 0) : QImage();
        };
        const QImage plain = render(plainDir, true, QStringLiteral("plain.mp4"));
        const QImage hostile = render(hostileDir, true, QStringLiteral("hostile.mp4"));
        const QImage bare = render(plainDir, false, QStringLiteral("bare.mp4"));
        QVERIFY(!plain.isNull());
        QVERIFY(!hostile.isNull());
        QVERIFY(!bare.isNull());
        // The bare clip has no bright pixel, so whatever is bright in the plain one must be the
        // text. Without these two checks, two clips with nothing drawn would pass as equal.
        QVERIFY(brightBox(bare).isEmpty());
        QVERIFY(!brightBox(plain).isEmpty());
        // Compared pixel for pixel: source, font, text and settings are the same, so only the
        // folder's name could make a difference.
        QCOMPARE(hostile, plain);
    }

    // The image is scalePercent % of the frame's width, keeps its own aspect, and is read as
    // one file even from a folder whose name looks like a sequence pattern.
    void imageWatermarkSize_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("frame");
        QTest::addColumn<QRect>("expected");
        // 160 x 90 frame: 15 % is 24 px, the 200 x 100 image becomes 24 x 12 at the top-left margin.
        QTest::newRow("png") << QStringLiteral("png") << false << QRect(24, 24, 24, 12);
        QTest::newRow("jpg") << QStringLiteral("jpg") << false << QRect(24, 24, 24, 12);
        QTest::newRow("webp") << QStringLiteral("webp") << false << QRect(24, 24, 24, 12);
        // A 120 x 200 frame: 18 x 9, drawn on the framed picture.
        QTest::newRow("png on a frame") << QStringLiteral("png") << true << QRect(24, 24, 18, 9);
    }
    void imageWatermarkSize()
    {
        QFETCH(QString, extension);
        QFETCH(bool, frame);
        QFETCH(QRect, expected);
        // The folder name contains %d, which the image reader would take for a numbered sequence
        // unless pattern matching is turned off.
        const QString dir = path(kHostileName);
        QVERIFY(QDir().mkpath(dir));
        const QString logo = dir + QStringLiteral("/logo.") + extension;
        QVERIFY(TestMedia::generateImage(logo, 200, 100, QStringLiteral("white")));
        const QString out = path(QStringLiteral("logo_out.mp4"));

        // The watermark is measured against the framed width, so 15 % is 18 px in the 120 wide
        // frame and 24 px without a frame.
        const QSize size = frame ? QSize(120, 200) : QSize(160, 90);
        SplitCommandRequest r = request(m_black, out, 0.04);
        if (frame)
            r.framePlan = FrameFilterBuilder().build(
                FrameConfig{}.copyWith({.mode = FrameSizeMode::manual, .manualWidth = 120, .manualHeight = 200}), 90,
                160);
        // An image watermark needs no text file, so that path is left empty. Full opacity keeps
        // the white logo well above the brightness threshold.
        r.watermark =
            WatermarkFilterBuilder(m_font).build(WatermarkConfig{}.copyWith({.enabled = true,
                                                                             .type = WatermarkType::image,
                                                                             .imagePath = logo,
                                                                             .position = WatermarkPosition::topLeft,
                                                                             .opacity = 1.0}),
                                                 QString(), size.width());
        QString log;
        QVERIFY2(encode(r, &log) == 0, qPrintable(log));
        const QImage image = TestMedia::frameAt(out, 0);
        QCOMPARE(image.size(), size);
        // The source is black, so the box of bright pixels is the drawn logo itself.
        const QRect box = brightBox(image);
        // Each side may be off by one pixel, because scaling and compression soften the logo's
        // edge. If no logo was drawn the box has width 0 and fails.
        QVERIFY2(std::abs(box.left() - expected.left()) <= 1 && std::abs(box.top() - expected.top()) <= 1 &&
                     std::abs(box.width() - expected.width()) <= 1 && std::abs(box.height() - expected.height()) <= 1,
                 qPrintable(QStringLiteral("bright box %1,%2 %3x%4")
                                .arg(box.left())
                                .arg(box.top())
                                .arg(box.width())
                                .arg(box.height())));
    }
};

// QImage works without a GUI application, so the test can run where there is no display.
QTEST_GUILESS_MAIN(TestFiltersOnFfmpeg)
#include "tst_filters_on_ffmpeg.moc"
