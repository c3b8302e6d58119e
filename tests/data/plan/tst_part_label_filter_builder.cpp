/*
 * Checks the drawtext filter that writes a part label onto a clip, given the label's config, the
 * frame size and the file holding the text. Expected strings are put together from a common head,
 * with font, text file, size and colour, and a position that depends on the frame. One table fixes
 * the position on a 1080 wide frame, the other the font size on further widths.
 */
#include "data/plan/part_label_filter_builder.h"

#include <QTest>

Q_DECLARE_METATYPE(PartLabelConfig)

namespace {

const QString kFont = QStringLiteral("C:/Windows/Fonts/arial.ttf");
const QString kLabelFile = QStringLiteral("C:/Temp/vorlane_partlabel_1715000000000000.txt");
// The colon after the drive letter is escaped because a bare one separates drawtext options.
// expansion=none makes ffmpeg draw the file's text literally, so a percent sign in it has no
// special meaning.
const QString kHead = QStringLiteral("drawtext=fontfile='C\\:/Windows/Fonts/arial.ttf':textfile='C\\:/Temp/"
                                     "vorlane_partlabel_1715000000000000.txt':expansion=none:fontsize=32:"
                                     "fontcolor=white@0.90:");

// The head for another font size: the label grows with the frame's width.
QString headWithSize(int size)
{
    QString head = kHead;
    return head.replace(QStringLiteral("fontsize=32"), QStringLiteral("fontsize=") + QString::number(size));
}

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
        // The position is the label's centre and is not clamped: at x = 0 the left half of the
        // text lies outside the frame.
        QTest::newRow("left edge") << label(0, 0.5) << qint64(1080) << qint64(1920)
                                   << QStringLiteral("x=0-text_w/2:y=960-text_h/2");
    }

    // The label's size follows the frame's width: 32 on 1080 pixels, rounded to whole pixels.
    void sizeFollowsTheFrameWidth_data()
    {
        QTest::addColumn<PartLabelConfig>("config");
        QTest::addColumn<qint64>("frameWidth");
        QTest::addColumn<qint64>("frameHeight");
        QTest::addColumn<QString>("expected");
        // 161 * 32 / 1080 = 4.77 gives size 5, while 80.5 and 45.5 are the true half pixels and
        // become 81 and 46.
        QTest::newRow("half pixel rounds away from zero")
            << label(0.5, 0.5) << qint64(161) << qint64(91)
            << headWithSize(5) + QStringLiteral("x=81-text_w/2:y=46-text_h/2");
        QTest::newRow("4K landscape") << label(0.5, 0.9) << qint64(3840) << qint64(2160)
                                      << headWithSize(114) + QStringLiteral("x=1920-text_w/2:y=1944-text_h/2");
        QTest::newRow("720 wide") << label(0.5, 0.9) << qint64(720) << qint64(1280)
                                  << headWithSize(21) + QStringLiteral("x=360-text_w/2:y=1152-text_h/2");
        QTest::newRow("outline on a reel")
            << label(0.5, 0.9).copyWith({.outline = true}) << qint64(1080) << qint64(1920)
            << kHead + QStringLiteral("borderw=3:bordercolor=black@0.90:x=540-text_w/2:y=1728-text_h/2");
    }
    void sizeFollowsTheFrameWidth()
    {
        QFETCH(PartLabelConfig, config);
        QFETCH(qint64, frameWidth);
        QFETCH(qint64, frameHeight);
        QFETCH(QString, expected);
        // build() takes the height before the width, the reverse of the table's columns. Both are
        // qint64, so the compiler would not notice a swap.
        QCOMPARE(PartLabelFilterBuilder(kFont).build(config, frameHeight, frameWidth, kLabelFile),
                 std::optional<QString>(expected));
    }
    void filters()
    {
        QFETCH(PartLabelConfig, config);
        QFETCH(qint64, frameWidth);
        QFETCH(qint64, frameHeight);
        QFETCH(QString, position);
        // kHead fits unchanged because each row is 1080 wide, where the font size is 32.
        QCOMPARE(PartLabelFilterBuilder(kFont).build(config, frameHeight, frameWidth, kLabelFile),
                 std::optional<QString>(kHead + position));
    }

    void disabledGivesNothing()
    {
        // A default config has the label switched off. The result is then no value at all, not an
        // empty filter string.
        QCOMPARE(PartLabelFilterBuilder(kFont).build(PartLabelConfig{}, 1920, 1080, kLabelFile), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestPartLabelFilterBuilder)
#include "tst_part_label_filter_builder.moc"
