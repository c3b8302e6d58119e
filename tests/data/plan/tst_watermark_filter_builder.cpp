/*
 * Compares the ffmpeg filter text and arguments made by WatermarkFilterBuilder with literal
 * strings, so a change of option order, rounding or escaping is caught. A builder gets the font
 * path once, and build() then takes a config, the path of a text file and the frame width. A text
 * watermark comes back as a simple video filter, an image watermark as an extra input with a
 * filter graph and stream maps, and a disabled one as no plan at all. The tests start from two
 * base configs and change one field at a time through copyWith(), so the values left alone are the
 * defaults that the expected strings contain.
 */
#include "data/plan/watermark_filter_builder.h"

#include <QTest>

// Lets the enum travel through QTest's QVariant rows in positions_data().
Q_DECLARE_METATYPE(WatermarkPosition)

namespace {

// Forward slashes escape the same on every platform, so the texts below hold everywhere.
const QString kFont = QStringLiteral("C:/Windows/Fonts/arial.ttf");
const QString kTextFile = QStringLiteral("C:/Temp/vorlane_watermark_1715000000000000.txt");

// Sets only what makes a text watermark. Size, opacity and position stay at their defaults, which
// the expected strings show as 24 px, 0.70 and the bottom right corner. Designated initializers
// must keep the order in which the fields are declared.
WatermarkConfig textWatermark()
{
    return WatermarkConfig{}.copyWith({.enabled = true, .type = WatermarkType::text, .text = QStringLiteral("hi")});
}

// The image counterpart of textWatermark(). A free function called imageWatermark would be hidden
// inside the test class by the slot of that name.
WatermarkConfig imageConfig()
{
    return WatermarkConfig{}.copyWith(
        {.enabled = true, .type = WatermarkType::image, .imagePath = QStringLiteral("/img/logo.png")});
}

} // namespace

class TestWatermarkFilterBuilder : public QObject {
    Q_OBJECT
private slots:
    void defaultTextWatermark()
    {
        // The text "hi" doesn't occur in the expected filter. drawtext gets the path of the text
        // file, so the user's characters need no escaping in the filter string.
        const auto plan = WatermarkFilterBuilder(kFont).build(textWatermark(), kTextFile, 1080);
        QVERIFY(plan);
        // In the finished string the drive's colon reads \: within single quotes, because a bare
        // colon separates drawtext's options. expansion=none makes drawtext print a % in the text
        // as it is rather than expand it.
        QCOMPARE(plan->videoFilter,
                 QStringLiteral("drawtext=fontfile='C\\:/Windows/Fonts/arial.ttf':textfile='C\\:/Temp/"
                                "vorlane_watermark_1715000000000000.txt':expansion=none:fontsize=24:fontcolor="
                                "white@0.70:x=w-text_w-24:y=h-text_h-24"));
        // The simple filter needs no second input and no explicit maps. A plan fills either
        // videoFilter or filterComplex, and the image test checks the reverse.
        QVERIFY(plan->extraInputs.isEmpty());
        QVERIFY(plan->outputMaps.isEmpty());
        QCOMPARE(plan->filterComplex, std::nullopt);
    }

    // The size slider and the frame's width both scale text: 24 px at 15 % on a 1080-wide frame.
    void textSize_data()
    {
        QTest::addColumn<double>("scalePercent");
        QTest::addColumn<qint64>("frameWidth");
        QTest::addColumn<bool>("outline");
        QTest::addColumn<QString>("style");
        // The reference point: at 15 % and 1080 px both factors are 1 and the size is 24.
        QTest::newRow("defaults on a reel") << 15.0 << qint64(1080) << false
                                            << QStringLiteral("fontsize=24:fontcolor=white@0.70:x=");
        // 24 * 3840 / 1080 is 85.33, written as the whole number 85.
        QTest::newRow("4K at the default") << 15.0 << qint64(3840) << false
                                           << QStringLiteral("fontsize=85:fontcolor=white@0.70:x=");
        // 24 * 30 / 15 = 48, as the frame width adds no factor here.
        QTest::newRow("twice the slider") << 30.0 << qint64(1080) << false
                                          << QStringLiteral("fontsize=48:fontcolor=white@0.70:x=");
        // 24 * 5 / 15 * 16 / 1080 is about 0.12, which would round to 0. The size is held at 1 at
        // least.
        QTest::newRow("smallest on a tiny frame") << 5.0 << qint64(16) << false
                                                  << QStringLiteral("fontsize=1:fontcolor=white@0.70:x=");
        // The outline takes the same opacity as the letters, so both fade together.
        QTest::newRow("outline") << 15.0 << qint64(1080) << true
                                 << QStringLiteral("fontsize=24:fontcolor=white@0.70:borderw=2:bordercolor=black@0.70:x=");
    }
    void textSize()
    {
        QFETCH(double, scalePercent);
        QFETCH(qint64, frameWidth);
        QFETCH(bool, outline);
        QFETCH(QString, style);
        const auto plan = WatermarkFilterBuilder(kFont).build(
            textWatermark().copyWith({.scalePercent = scalePercent, .outline = outline}), kTextFile, frameWidth);
        // The style begins straight after expansion=none: and ends with :x=, so the rows without
        // an outline also prove that no border option slips in between.
        QVERIFY2(plan->videoFilter->contains(QStringLiteral("expansion=none:") + style), qPrintable(*plan->videoFilter));
    }

#ifdef Q_OS_WIN
    // Built on Windows only, where a backslash separates directories. Elsewhere it is an ordinary
    // character in a file name, so the same expectation wouldn't hold.
    void windowsPathsAsWritten()
    {
        const auto plan = WatermarkFilterBuilder(QStringLiteral("C:\\Windows\\Fonts\\arial.ttf"))
                              .build(textWatermark(), QStringLiteral("C:\\Temp\\w.txt"), 1080);
        // The backslashes become forward slashes before escaping, since a backslash is itself the
        // escape character in a filter string. The one that remains belongs to the colon.
        QVERIFY(plan->videoFilter->startsWith(
            QStringLiteral("drawtext=fontfile='C\\:/Windows/Fonts/arial.ttf':textfile='C\\:/Temp/w.txt':")));
    }
#endif

    void imageWatermark_data()
    {
        QTest::addColumn<double>("scalePercent");
        QTest::addColumn<qint64>("frameWidth");
        QTest::addColumn<QString>("width");
        // 1080 * 15 / 100 = 162. The image's size is a share of the frame width, unlike the
        // text's, which scales from 24 px.
        QTest::newRow("15 % of a reel") << 15.0 << qint64(1080) << QStringLiteral("162");
        // 170 * 5 / 100 = 8.5, which is rounded up to 9 and not cut to 8.
        QTest::newRow("5 % of 160, half rounds up") << 5.0 << qint64(170) << QStringLiteral("9");
        // 4 * 5 / 100 = 0.2 rounds to 0, so the lower limit of 1 applies.
        QTest::newRow("never 0 px wide") << 5.0 << qint64(4) << QStringLiteral("1");
    }
    void imageWatermark()
    {
        QFETCH(double, scalePercent);
        QFETCH(qint64, frameWidth);
        QFETCH(QString, width);
        const auto plan = WatermarkFilterBuilder(kFont).build(imageConfig().copyWith({.scalePercent = scalePercent}),
                                                              kTextFile, frameWidth);
        QVERIFY(plan);
        // The input options must come before the -i they belong to. pattern_type none makes image2
        // take the path literally, so a % or * in a logo's name isn't read as a numbered sequence
        // or a wildcard.
        QCOMPARE(plan->extraInputs,
                 (QStringList{QStringLiteral("-f"), QStringLiteral("image2"), QStringLiteral("-pattern_type"),
                              QStringLiteral("none"), QStringLiteral("-i"), QStringLiteral("/img/logo.png")}));
        // [1:v] is the second input, so the logo has to be added after the source video. The -1
        // keeps its aspect ratio, and format=rgba gives it the alpha channel that aa then
        // multiplies by the opacity.
        QCOMPARE(plan->filterComplex,
                 QStringLiteral("[1:v]scale=") + width +
                     QStringLiteral(":-1,format=rgba,colorchannelmixer=aa=0.70[wmalpha];[0:v][wmalpha]overlay=main_w-"
                                    "overlay_w-24:main_h-overlay_h-24[outv]"));
        // Once a -map is given ffmpeg no longer picks streams by itself, so the sound has to be
        // mapped too. The ? lets a source without sound pass.
        QCOMPARE(plan->outputMaps, (QStringList{QStringLiteral("-map"), QStringLiteral("[outv]"),
                                                QStringLiteral("-map"), QStringLiteral("0:a?")}));
        QCOMPARE(plan->videoFilter, std::nullopt);
    }

    // A missing path doesn't cancel the plan. The argument after -i is an empty string, which
    // keeps the list's shape of option and value.
    void imageWithoutPathStillPlans()
    {
        WatermarkConfig config = imageConfig();
        config.imagePath.reset();
        const auto plan = WatermarkFilterBuilder(kFont).build(config, kTextFile, 1080);
        QVERIFY(plan);
        QCOMPARE(plan->extraInputs.last(), QString());
        QCOMPARE(plan->extraInputs.at(plan->extraInputs.size() - 2), QStringLiteral("-i"));
    }

    void disabledGivesNoPlan()
    {
        // One const builder serves both calls, so build() keeps nothing from one plan to the next
        // that would need a fresh object.
        const WatermarkFilterBuilder builder(kFont);
        QCOMPARE(builder.build(textWatermark().copyWith({.enabled = false}), kTextFile, 1080), std::nullopt);
        QCOMPARE(builder.build(imageConfig().copyWith({.enabled = false}), kTextFile, 1080), std::nullopt);
    }

    void opacityDecimals_data()
    {
        QTest::addColumn<double>("opacity");
        QTest::addColumn<QString>("written");
        // Opacity is written with two decimals even when they are zeros, and always with a point
        // as the separator.
        QTest::newRow("1.0") << 1.0 << QStringLiteral("1.00");
        QTest::newRow("0.05") << 0.05 << QStringLiteral("0.05");
        QTest::newRow("0") << 0.0 << QStringLiteral("0.00");
    }
    void opacityDecimals()
    {
        QFETCH(double, opacity);
        QFETCH(QString, written);
        const WatermarkFilterBuilder builder(kFont);
        const auto text = builder.build(textWatermark().copyWith({.opacity = opacity}), kTextFile, 1080);
        // The character after the number is part of the search, so a longer form such as 1.000
        // wouldn't match. In the image filter the label's bracket does the same job.
        QVERIFY(text->videoFilter->contains(QStringLiteral(":fontcolor=white@") + written + u':'));
        const auto image = builder.build(imageConfig().copyWith({.opacity = opacity}), kTextFile, 1080);
        QVERIFY(image->filterComplex->contains(QStringLiteral("colorchannelmixer=aa=") + written + u'['));
    }

    // A position gives four expressions, because drawtext and overlay name the same sizes
    // differently: w and text_w in one, main_w and overlay_w in the other.
    void positions_data()
    {
        QTest::addColumn<WatermarkPosition>("position");
        QTest::addColumn<QString>("textX");
        QTest::addColumn<QString>("textY");
        QTest::addColumn<QString>("imageX");
        QTest::addColumn<QString>("imageY");
        // The names below read as t or i for text or image, c or f for centred or far edge, then
        // the axis. The near edge is just the margin of 24, the same for both filters and both
        // axes.
        const QString near = QStringLiteral("24");
        const QString tcx = QStringLiteral("(w-text_w)/2"), tcy = QStringLiteral("(h-text_h)/2");
        const QString tfx = QStringLiteral("w-text_w-24"), tfy = QStringLiteral("h-text_h-24");
        const QString icx = QStringLiteral("(main_w-overlay_w)/2"), icy = QStringLiteral("(main_h-overlay_h)/2");
        const QString ifx = QStringLiteral("main_w-overlay_w-24"), ify = QStringLiteral("main_h-overlay_h-24");
        // The rows run through three columns in three rows of the frame, so swapping x and y would
        // fail in the corners off the diagonal.
        QTest::newRow("topLeft") << WatermarkPosition::topLeft << near << near << near << near;
        QTest::newRow("topCenter") << WatermarkPosition::topCenter << tcx << near << icx << near;
        QTest::newRow("topRight") << WatermarkPosition::topRight << tfx << near << ifx << near;
        QTest::newRow("centerLeft") << WatermarkPosition::centerLeft << near << tcy << near << icy;
        QTest::newRow("center") << WatermarkPosition::center << tcx << tcy << icx << icy;
        QTest::newRow("centerRight") << WatermarkPosition::centerRight << tfx << tcy << ifx << icy;
        QTest::newRow("bottomLeft") << WatermarkPosition::bottomLeft << near << tfy << near << ify;
        QTest::newRow("bottomCenter") << WatermarkPosition::bottomCenter << tcx << tfy << icx << ify;
        QTest::newRow("bottomRight") << WatermarkPosition::bottomRight << tfx << tfy << ifx << ify;
    }
    void positions()
    {
        QFETCH(WatermarkPosition, position);
        QFETCH(QString, textX);
        QFETCH(QString, textY);
        QFETCH(QString, imageX);
        QFETCH(QString, imageY);
        const WatermarkFilterBuilder builder(kFont);
        const auto text = builder.build(textWatermark().copyWith({.position = position}), kTextFile, 1080);
        // endsWith() also pins x and y as drawtext's last options, with nothing after the vertical
        // position.
        QVERIFY(text->videoFilter->endsWith(QStringLiteral(":x=") + textX + QStringLiteral(":y=") + textY));
        const auto image = builder.build(imageConfig().copyWith({.position = position}), kTextFile, 1080);
        // The graph must close with [outv], the label that the plan's -map refers to.
        QVERIFY(image->filterComplex->endsWith(QStringLiteral("overlay=") + imageX + u':' + imageY +
                                               QStringLiteral("[outv]")));
    }
};

QTEST_GUILESS_MAIN(TestWatermarkFilterBuilder)
#include "tst_watermark_filter_builder.moc"
