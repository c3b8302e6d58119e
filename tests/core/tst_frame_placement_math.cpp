/*
 * Checks the arithmetic that places a rotated and zoomed video in an output frame. The numbers
 * follow a chain: the source's rotated bounding box, its scaled size, the padded canvas, and the
 * crop that cuts the frame out of that canvas. All cases go through reel(), which fixes a
 * landscape source and a portrait frame and varies just offset, zoom and rotation.
 */
#include "core/frame_placement_math.h"

#include <QTest>

// QTest::addColumn() stores its values in a QVariant, so the type has to be known to the meta-type
// system.
Q_DECLARE_METATYPE(FramePlacement)

namespace {

// The offsets are fractions of the frame in spite of the field names: 0.5 puts the centre of the
// video at the middle, 0 at the left or top edge.
FramePlacement reel(double ox, double oy, double scale, double rotation)
{
    return FramePlacementMath::compute({.frameWidth = 1080,
                                        .frameHeight = 1920,
                                        .sourceWidth = 1920,
                                        .sourceHeight = 1080,
                                        .offsetXPercent = ox,
                                        .offsetYPercent = oy,
                                        .rotationDegrees = rotation,
                                        .scale = scale});
}

} // namespace

class TestFramePlacementMath : public QObject {
    Q_OBJECT
private slots:
    // The integer fields of the worked examples (1920 x 1080 into 1080 x 1920).
    void workedExamples_data()
    {
        QTest::addColumn<FramePlacement>("placement");
        QTest::addColumn<QList<qint64>>("expected"); // rw rh sw sh pw ph padX padY cropX cropY

        // The fit is 1080 / 1920 = 0.5625, so the height is 1080 x 0.5625 = 607.5, rounded up to
        // 608. The rest is split evenly: (1920 - 608) / 2 = 656 above the video.
        QTest::newRow("centred, half pixel rounds up")
            << reel(0.5, 0.5, 1.0, 0) << QList<qint64>{1920, 1080, 1080, 608, 1080, 1920, 0, 656, 0, 0};
        // In floating point the cosine of 90 degrees is tiny but not zero. That remainder must not
        // add a pixel to the swapped sides.
        QTest::newRow("90 degrees is exact")
            << reel(0.5, 0.5, 1.0, 90) << QList<qint64>{1080, 1920, 1080, 1920, 1080, 1920, 0, 0, 0, 0};
        // The width of 3240 is wider than the frame, so (3240 - 1080) / 2 = 1080 is cropped on the
        // left. The height of 1823 still fits and gets 48.5, rounded to 49, as padding.
        QTest::newRow("zoom 3 overhangs both sides")
            << reel(0.5, 0.5, 3.0, 0) << QList<qint64>{1920, 1080, 3240, 1823, 3240, 1920, 0, 49, 1080, 0};
        // The centre lies at 0.3 x 1080 = 324, and half of the 2160 width reaches 756 past the
        // left edge, which becomes cropX. The canvas height is the crop plus the frame: 161 + 1920
        // = 2081.
        QTest::newRow("30 degrees, moved and zoomed")
            << reel(0.3, 0.4, 2.0, 30) << QList<qint64>{2203, 1895, 2160, 1859, 2160, 2081, 0, 0, 756, 161};
        // Half of the 1080 width hangs over the left edge, so cropX is 540 and the canvas must be
        // 540 + 1080 = 1620 wide to hold the whole frame.
        QTest::newRow("offset 0 centres on the left edge")
            << reel(0.0, 0.5, 1.0, 0) << QList<qint64>{1920, 1080, 1080, 608, 1620, 1920, 0, 656, 540, 0};
        QTest::newRow("-90 degrees is exact too")
            << reel(0.5, 0.5, 1.0, -90) << QList<qint64>{1080, 1920, 1080, 1920, 1080, 1920, 0, 0, 0, 0};
        QTest::newRow("180 degrees keeps the size")
            << reel(0.5, 0.5, 1.0, 180) << QList<qint64>{1920, 1080, 1080, 608, 1080, 1920, 0, 656, 0, 0};
    }
    void workedExamples()
    {
        QFETCH(FramePlacement, placement);
        QFETCH(QList<qint64>, expected);
        // The order must match the list beside the `expected` column, as the values are compared
        // by position.
        const QList<qint64> actual{placement.rotatedWidth, placement.rotatedHeight, placement.scaledWidth,
                                   placement.scaledHeight, placement.paddedWidth,   placement.paddedHeight,
                                   placement.padX,         placement.padY,          placement.cropX,
                                   placement.cropY};
        QCOMPARE(actual, expected);
    }

    void effectiveScaleIsUnrounded()
    {
        QCOMPARE(reel(0.5, 0.5, 1.0, 0).effectiveScale, 0.5625);
        QCOMPARE(reel(0.5, 0.5, 3.0, 0).effectiveScale, 1.6875);
        // The rotated box is about 2202.77 wide, so the scale is 2 x 1080 / 2202.77, or about
        // 0.98058. The tolerance covers the digits left out here.
        QVERIFY(std::abs(reel(0.3, 0.4, 2.0, 30).effectiveScale - 0.98058) < 1e-5);
    }

    // The video is centred, and turning it by 15 degrees either way gives the same bounding box,
    // so all fields must be equal.
    void signOfRotationDoesNotChangeSizes()
    {
        const FramePlacement plus = reel(0.5, 0.5, 1.0, 15);
        const FramePlacement minus = reel(0.5, 0.5, 1.0, -15);
        QCOMPARE(plus, minus);
    }
};

QTEST_GUILESS_MAIN(TestFramePlacementMath)
#include "tst_frame_placement_math.moc"
