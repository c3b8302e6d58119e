/*
 * Checks the ffmpeg drawtext filter text built for a part label. Each row varies position and
 * frame size, while kHead holds the unchanging front part, so a row states only the x and y
 * expressions.
 */
#include "data/services/part_label_filter_builder.h"

#include <QTest>

// Lets QTest carry the config in a QVariant, as addColumn and QFETCH need.
Q_DECLARE_METATYPE(PartLabelConfig)

namespace {

const QString kFont = QStringLiteral("C:/Windows/Fonts/arial.ttf");
const QString kLabelFile = QStringLiteral("C:/Temp/vorlane_partlabel_1715000000000000.txt");
const QString kHead = QStringLiteral("drawtext=fontfile='C\\:/Windows/Fonts/arial.ttf':textfile='C\\:/Temp/"
                                     "vorlane_partlabel_1715000000000000.txt':expansion=none:fontsize=32:"
                                     "fontcolor=white@0.90:");

PartLabelConfig label(double x, double y)
{
    return PartLabelConfig{}.copyWith({.enabled = true, .xPercent = x, .yPercent = y});
}

} // namespace

class TestPartLabelFilterBuilder : public QObject {
    Q_OBJECT
private slots:
    void filters_data()
    {
        QTest::addColumn<PartLabelConfig>("config");
        QTest::addColumn<qint64>("frameWidth");
        QTest::addColumn<qint64>("frameHeight");
        QTest::addColumn<QString>("position");
        QTest::newRow("defaults on a reel")
            << label(0.5, 0.9) << qint64(1080) << qint64(1920) << QStringLiteral("x=540-text_w/2:y=1728-text_h/2");
        QTest::newRow("left edge") << label(0, 0.5) << qint64(1080) << qint64(1920)
                                   << QStringLiteral("x=0-text_w/2:y=960-text_h/2");
        // 161 * 0.5 = 80.5 becomes 81, and 91 * 0.5 = 45.5 becomes 46.
        QTest::newRow("half pixel rounds away from zero")
            << label(0.5, 0.5) << qint64(161) << qint64(91) << QStringLiteral("x=81-text_w/2:y=46-text_h/2");
    }
    void filters()
    {
        QFETCH(PartLabelConfig, config);
        QFETCH(qint64, frameWidth);
        QFETCH(qint64, frameHeight);
        QFETCH(QString, position);
        // Height comes before width here, and as both are qint64 a swap would still compile.
        QCOMPARE(PartLabelFilterBuilder(kFont).build(config, frameHeight, frameWidth, kLabelFile),
                 std::optional<QString>(kHead + position));
    }

    void disabledGivesNothing()
    {
        QCOMPARE(PartLabelFilterBuilder(kFont).build(PartLabelConfig{}, 1920, 1080, kLabelFile), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestPartLabelFilterBuilder)
#include "tst_part_label_filter_builder.moc"
