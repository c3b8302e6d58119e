/*
 * Checks the ffmpeg filter text that fits a source picture into a chosen frame, mostly by exact
 * comparison, so a changed rounding or step order fails a row. Configs go through build() with a
 * source size, and the returned plan's filter is compared with a string or, for strong zooms,
 * taken apart at its commas and measured. A config that asks for no framing, or a size that can't
 * be used, must give an empty result instead of a plan. The remaining slots cover non-square
 * pixels, odd picture sides and the rounding of frame sizes.
 */
#include "data/plan/frame_filter_builder.h"

#include <QTest>

#include <algorithm>

// Test table columns store their values through Qt's meta types; this lets FrameConfig be one. It
// has to stand outside any namespace.
Q_DECLARE_METATYPE(FrameConfig)

namespace {

FrameConfig reel(double ox, double oy, double scale, double rotation)
{
    // Fields not named here keep their defaults. Offsets are fractions of the frame and place the
    // picture's centre: 0.5 is the middle.
    return FrameConfig{}.copyWith({.mode = FrameSizeMode::instagramReel,
                                   .offsetXPercent = ox,
                                   .offsetYPercent = oy,
                                   .scale = scale,
                                   .rotationDegrees = rotation});
}

FrameConfig manual(qint64 w, qint64 h)
{
    return FrameConfig{}.copyWith({.mode = FrameSizeMode::manual, .manualWidth = w, .manualHeight = h});
}

} // namespace

// Qt Test pairs slots by name: filters() runs once for each row that filters_data() adds, so
// renaming one without the other breaks the pair.
class TestFrameFilterBuilder : public QObject {
    Q_OBJECT
private slots:
    void filters_data()
    {
        QTest::addColumn<FrameConfig>("config");
        QTest::addColumn<QString>("filter");

        // The scale stretches the pixels a little (1216:1215); the frame ends with square ones.
        QTest::newRow("reel, centred")
            << reel(0.5, 0.5, 1.0, 0)
            << QStringLiteral("scale=1080:608,pad=1080:1920:0:656:color=black,crop=1080:1920:0:0,setsar=1");
        // Over a blurred background the picture is laid where the frame shows it; a turned
        // picture keeps transparent corners.
        QTest::newRow("reel, centred, blurred")
            << reel(0.5, 0.5, 1.0, 0).copyWith({.background = FrameBackground::blurred})
            << QStringLiteral("split[vbg][vfg];[vbg]scale=136:240:force_original_aspect_ratio=increase,crop=136:240,"
                              "gblur=sigma=11.33,lutyuv=y=val*0.70,scale=1080:1920:flags=bilinear,setsar=1[vblur];"
                              "[vfg]scale=1080:608[vpic];[vblur][vpic]overlay=0:656");
        // The centre lies at 0.1 * 1080 = 108 and the picture is 3240 wide, so its left edge is
        // 108 - 1620 = -1512. overlay takes a negative position directly, which is why this chain
        // has no pad and crop around the picture.
        QTest::newRow("zoomed over the left edge, blurred")
            << reel(0.1, 0.5, 3.0, 0).copyWith({.background = FrameBackground::blurred})
            << QStringLiteral("split[vbg][vfg];[vbg]scale=136:240:force_original_aspect_ratio=increase,crop=136:240,"
                              "gblur=sigma=11.33,lutyuv=y=val*0.70,scale=1080:1920:flags=bilinear,setsar=1[vblur];"
                              "[vfg]scale=3240:1823[vpic];[vblur][vpic]overlay=-1512:49");
        // format=yuva420p comes before rotate because the fill black@0 needs an alpha channel to
        // be transparent; without one the corners would cover the blur.
        QTest::newRow("turned, blurred")
            << reel(0.5, 0.5, 1.0, 90).copyWith({.background = FrameBackground::blurred})
            << QStringLiteral("split[vbg][vfg];[vbg]scale=136:240:force_original_aspect_ratio=increase,crop=136:240,"
                              "gblur=sigma=11.33,lutyuv=y=val*0.70,scale=1080:1920:flags=bilinear,setsar=1[vblur];"
                              "[vfg]format=yuva420p,rotate=1.570796:ow=1080:oh=1920:c=black@0,scale=1080:1920[vpic];"
                              "[vblur][vpic]overlay=0:0");
        QTest::newRow("reel, 90 degrees")
            << reel(0.5, 0.5, 1.0, 90)
            << QStringLiteral("rotate=1.570796:ow=1080:oh=1920:c=black,scale=1080:1920,pad=1080:1920:0:0:color=black,"
                              "crop=1080:1920:0:0,setsar=1");
        // 1080 * 3 = 3240 wide and 607.5 * 3 = 1822.5, rounded to 1823 high. The picture is wider
        // than the frame but lower, so pad adds height only and crop takes the middle from x =
        // (3240 - 1080) / 2 = 1080.
        QTest::newRow("reel, zoom 3")
            << reel(0.5, 0.5, 3.0, 0)
            << QStringLiteral("scale=3240:1823,pad=3240:1920:0:49:color=black,crop=1080:1920:1080:0,setsar=1");
        // The turned picture's bounding box is 1920 * cos 30 + 1080 * sin 30 = 2203 wide and 1895
        // high, and zoom 2 makes it 2160 wide. Its centre is at 0.3 * 1080 = 324, so the left edge
        // is 324 - 1080 = -756, which becomes the crop's x. The canvas must reach the crop's lower
        // edge: 161 + 1920 = 2081.
        QTest::newRow("reel, 30 degrees moved and zoomed")
            << reel(0.3, 0.4, 2.0, 30)
            << QStringLiteral("rotate=0.523599:ow=2203:oh=1895:c=black,scale=2160:1859,pad=2160:2081:0:0:color=black,"
                              "crop=1080:1920:756:161,setsar=1");
        QTest::newRow("manual 1280 x 720 still gets the full chain")
            << manual(1280, 720)
            << QStringLiteral("scale=1280:720,pad=1280:720:0:0:color=black,crop=1280:720:0:0,setsar=1");
        // The angle is not reduced to 0: 360 degrees stay as 6.283185 radians, and the rotate step
        // stays in the chain.
        QTest::newRow("a full turn still rotates")
            << reel(0.5, 0.5, 1.0, 360)
            << QStringLiteral("rotate=6.283185:ow=1920:oh=1080:c=black,scale=1080:608,pad=1080:1920:0:656:color=black,"
                              "crop=1080:1920:0:0,setsar=1");
        // An odd frame is encoded one pixel larger, so the chain is built for that frame.
        QTest::newRow("odd manual frame is rounded up to even")
            << manual(1081, 1921)
            << QStringLiteral("scale=1082:609,pad=1082:1922:0:657:color=black,crop=1082:1922:0:0,setsar=1");
        // pad rounds an odd canvas down to even, below the 13 px picture: the canvas is widened to 14.
        QTest::newRow("odd canvas widened to hold the picture")
            << manual(10, 10).copyWith({.scale = 1.3})
            << QStringLiteral("scale=13:7,pad=14:10:0:1:color=black,crop=10:10:2:0,setsar=1");
        // Zoomed far out, the picture rounds to nothing; 0 would mean "keep the input size".
        QTest::newRow("picture never scaled to zero")
            << manual(4, 4).copyWith({.scale = 0.2})
            << QStringLiteral("scale=1:1,pad=4:4:2:2:color=black,crop=4:4:0:0,setsar=1");
    }
    void filters()
    {
        QFETCH(FrameConfig, config);
        QFETCH(QString, filter);
        // The source height comes before the width, here a 1920 x 1080 landscape picture. Both are
        // plain numbers, so swapping them would still compile.
        const auto plan = FrameFilterBuilder().build(config, 1080, 1920);
        QVERIFY(plan);
        QCOMPARE(plan->filter, filter);
    }

    // The bounding box of a turned picture is the same for both directions, so only the sign of
    // the angle may differ. Everything from the first colon on must match.
    void negativeAngle()
    {
        const auto plus = FrameFilterBuilder().build(reel(0.5, 0.5, 1.0, 15), 1080, 1920);
        const auto minus = FrameFilterBuilder().build(reel(0.5, 0.5, 1.0, -15), 1080, 1920);
        QVERIFY(minus->filter.startsWith(QStringLiteral("rotate=-0.261799:")));
        QCOMPARE(minus->filter.mid(minus->filter.indexOf(u':')), plus->filter.mid(plus->filter.indexOf(u':')));
    }

    void noPlan_data()
    {
        QTest::addColumn<FrameConfig>("config");
        QTest::addColumn<qint64>("sourceWidth");
        // The mode alone decides: with the default mode, size, zoom and rotation are ignored and
        // no chain is built.
        QTest::newRow("original, even with other fields set")
            << FrameConfig{}.copyWith({.manualWidth = 10, .scale = 3.0, .rotationDegrees = 45}) << qint64(1920);
        QTest::newRow("manual width 0") << manual(0, 1920) << qint64(1920);
        QTest::newRow("manual height 0") << manual(1080, 0) << qint64(1920);
        QTest::newRow("negative manual size") << manual(-2, 100) << qint64(1920);
        QTest::newRow("source without a picture") << reel(0.5, 0.5, 1, 0) << qint64(0);
    }
    void noPlan()
    {
        QFETCH(FrameConfig, config);
        QFETCH(qint64, sourceWidth);
        QCOMPARE(FrameFilterBuilder().build(config, 1080, sourceWidth), std::nullopt);
    }

    // A strong zoom cuts the visible part first: no step of the chain is much larger than the frame.
    void strongZoomStaysSmall_data()
    {
        // Row values must have exactly the column's type, so the rows write 8.0 and 0.0, not 8 and
        // 0.
        QTest::addColumn<int>("frameWidth");
        QTest::addColumn<int>("frameHeight");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<double>("offsetX");
        QTest::addColumn<QString>("exact"); // empty: only the sizes are checked
        // The full picture would be 8640 pixels wide, 4.5 times the source. The frame shows 1080 /
        // 4.5 = 240 source columns and about 427 rows, cut as 428. Scaling gives 428 * 4.5 = 1926
        // rows, and the last crop drops 3 at the top and 3 at the bottom.
        QTest::newRow("reel at zoom 8") << 1080 << 1920 << 8.0 << 0.0 << 0.5
                                        << QStringLiteral("crop=240:428:840:326,scale=1080:1926,"
                                                          "pad=1080:1926:0:0:color=black,crop=1080:1920:0:3,setsar=1");
        QTest::newRow("8000 square at zoom 8") << 8000 << 8000 << 8.0 << 0.0 << 0.5 << QString();
        QTest::newRow("8000 square at zoom 8, turned 30") << 8000 << 8000 << 8.0 << 30.0 << 0.5 << QString();
        QTest::newRow("16384 wide at zoom 2, off to the left") << 16384 << 2000 << 2.0 << 0.0 << -0.4 << QString();
        // The centre is at -5 * 4000 = -20000 and the picture is 32000 wide, so it ends at -4000,
        // left of the frame. A 2 x 2 remnant is put at x = 4000, just beyond the crop, which
        // leaves a black frame.
        QTest::newRow("picture outside the frame") << 4000 << 4000 << 8.0 << 0.0 << -5.0
                                                   << QStringLiteral("scale=2:2,pad=4002:4000:4000:0:color=black,"
                                                                     "crop=4000:4000:0:0,setsar=1");
    }
    void strongZoomStaysSmall()
    {
        QFETCH(int, frameWidth);
        QFETCH(int, frameHeight);
        QFETCH(double, zoom);
        QFETCH(double, rotation);
        QFETCH(double, offsetX);
        QFETCH(QString, exact);
        FrameConfig config;
        config.mode = FrameSizeMode::manual;
        config.manualWidth = frameWidth;
        config.manualHeight = frameHeight;
        config.scale = zoom;
        config.rotationDegrees = rotation;
        config.offsetXPercent = offsetX;
        if (frameWidth == 1080 && frameHeight == 1920) config.mode = FrameSizeMode::instagramReel;
        const auto plan = FrameFilterBuilder().build(config, 1080, 1920);
        QVERIFY(plan);
        if (!exact.isEmpty()) QCOMPARE(plan->filter, exact);
        // Small frames get a fixed allowance, large ones 1.5 times their own area: 96 million
        // pixels for 8000 x 8000. Starting with 1.5 keeps the product in double, beyond the reach
        // of int overflow.
        const double budget = std::max(4096.0 * 4096.0, 1.5 * frameWidth * frameHeight);
        for (const QString &step : plan->filter.split(u',')) {
            if (!step.startsWith(QStringLiteral("scale=")) && !step.startsWith(QStringLiteral("pad="))) continue;
            const QStringList numbers = step.section(u'=', 1).split(u':');
            QVERIFY2(numbers.at(0).toDouble() * numbers.at(1).toDouble() <= budget, qPrintable(step));
        }
        // The crop before the closing setsar must have the exact frame size, whatever was cut
        // earlier.
        QVERIFY(plan->filter.section(u',', -2, -2)
                    .startsWith(QStringLiteral("crop=%1:%2:").arg(frameWidth).arg(frameHeight)));
        QCOMPARE(plan->filter.section(u',', -1), QStringLiteral("setsar=1"));
    }

    // Stretched pixels are made square before framing, and the clip keeps them square.
    void anamorphicSourceGetsSquarePixels()
    {
        MediaFile pal;
        pal.videoCodec = QStringLiteral("mpeg2video");
        pal.width = 1024;
        pal.height = 576;
        pal.sampleAspectNum = 64;
        pal.sampleAspectDen = 45;
        FrameConfig reel;
        reel.mode = FrameSizeMode::instagramReel;
        // The ratio 64:45 brings in the leading scale and setsar but is not multiplied into the
        // width: 1024 stays 1024. Framing then works on that size: 1080 * 576 / 1024 = 607.5,
        // rounded to 608.
        QCOMPARE(FrameFilterBuilder().build(reel, pal)->filter,
                 QStringLiteral("scale=1024:576,setsar=1,scale=1080:608,pad=1080:1920:0:656:color=black,"
                                "crop=1080:1920:0:0,setsar=1"));
        QCOMPARE(FrameFilterBuilder::evenSquarePicture(pal)->filter, QStringLiteral("scale=1024:576,setsar=1"));

        MediaFile odd;
        odd.videoCodec = QStringLiteral("h264");
        odd.width = 853;
        odd.height = 481;
        // Square pixels with odd sides are padded by one black column and row, not scaled. With
        // even sides, as below, there is nothing to do and the result is empty.
        QCOMPARE(FrameFilterBuilder::evenSquarePicture(odd)->filter, QStringLiteral("pad=854:482:0:0:color=black"));
        odd.width = 854;
        odd.height = 480;
        QVERIFY(!FrameFilterBuilder::evenSquarePicture(odd));
        // A plain source keeps the worked chain exactly.
        QCOMPARE(FrameFilterBuilder().build(reel, odd)->filter,
                 FrameFilterBuilder().build(reel, 480, 854)->filter);
    }

    void frameSizes()
    {
        QCOMPARE(FrameFilterBuilder::targetFrameSize(FrameConfig{}), std::nullopt);
        QCOMPARE(FrameFilterBuilder::targetFrameSize(reel(0, 0, 1, 0)), QSize(1080, 1920));
        // The target keeps the odd size as asked; only encodedFrameSize rounds up, each side by
        // itself, so {1, 2} becomes {2, 2}.
        QCOMPARE(FrameFilterBuilder::targetFrameSize(manual(1081, 1921)), QSize(1081, 1921));
        QCOMPARE(FrameFilterBuilder::targetFrameSize(manual(0, 5)), std::nullopt);
        QCOMPARE(FrameFilterBuilder::encodedFrameSize({1081, 1921}), QSize(1082, 1922));
        QCOMPARE(FrameFilterBuilder::encodedFrameSize({1, 2}), QSize(2, 2));
        QCOMPARE(FrameFilterBuilder::encodedFrameSize({1080, 1920}), QSize(1080, 1920));
    }
};

QTEST_GUILESS_MAIN(TestFrameFilterBuilder)
#include "tst_frame_filter_builder.moc"
