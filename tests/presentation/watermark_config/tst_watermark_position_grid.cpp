/*
 * Puts a watermark position grid on screen and checks it from outside, by its painted pixels, by
 * its accessibility tree and by its cell names. The position's integer value ties the checks
 * together: it picks the expected name, the accessible child and the row and column of the cell.
 * The window tests start from a grid with bottom right chosen, whose callback stores the reported
 * position for the test to read.
 */
#include "presentation/watermark_config/watermark_position_grid.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>

#include <cmath>
#include <optional>

namespace {

// Indexed by int(position), so the order must match the enum's values: row by row, from top left
// to bottom right.
const QStringList kNames{
    QStringLiteral("Top left"),    QStringLiteral("Top centre"),    QStringLiteral("Top right"),
    QStringLiteral("Centre left"), QStringLiteral("Centre"),        QStringLiteral("Centre right"),
    QStringLiteral("Bottom left"), QStringLiteral("Bottom centre"), QStringLiteral("Bottom right")};

// Sums the differences of the three colour channels and ignores alpha. A shift of 20 in each gives
// 60 and still counts as the same colour; 21 in each gives 63 and differs.
bool differs(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 60;
}

// The grid on screen, recording what it reports.
struct Shown {
    std::optional<WatermarkPosition> reported;
    // The callback writes through this into reported, which is declared first so that it exists
    // before the grid does.
    WatermarkPositionGrid grid{WatermarkPosition::bottomRight, [this](WatermarkPosition p) { reported = p; }};

    Shown()
    {
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
    }
};

} // namespace

class TestWatermarkPositionGrid : public QObject {
    Q_OBJECT
private slots:
    // Every cell, chosen or not, carries its sign: an arrow towards its side or corner, a dot in
    // the middle one.
    void everyCellShowsWhereItPoints()
    {
        Shown shown;
        const QImage image = shown.grid.grab().toImage();
        for (WatermarkPosition position : kAllWatermarkPositions) {
            const int index = int(position);
            const QRectF cell = shown.grid.cellRect(position);
            // The inset keeps the cell's edge out of the count, and the corner pixel of what
            // remains serves as the background colour.
            const QRect inner = cell.adjusted(6, 6, -6, -6).toRect();
            const QColor fill = image.pixelColor(inner.topLeft());
            double sumX = 0, sumY = 0;
            int count = 0;
            for (int y = inner.top(); y <= inner.bottom(); ++y) {
                for (int x = inner.left(); x <= inner.right(); ++x) {
                    if (!differs(image.pixelColor(x, y), fill)) continue;
                    sumX += x + 0.5;
                    sumY += y + 0.5;
                    ++count;
                }
            }
            // Besides asking for a visible sign, this keeps the divisions by count below from
            // dividing by zero.
            QVERIFY2(count >= 12, qPrintable(kNames[index]));
            // Where the sign's weight lies, seen from the cell's middle: towards its side or corner.
            const QPointF lean = QPointF(sumX / count, sumY / count) - cell.center();
            // Column and row less one give the direction: index 5 is column 2, row 1, so (1, 0),
            // to the right. Index 4 gives (0, 0), the middle cell.
            const QPointF towards((index % 3) - 1, (index / 3) - 1);
            if (towards.isNull()) {
                QVERIFY2(std::hypot(lean.x(), lean.y()) < 1.0, qPrintable(kNames[index]));
                continue;
            }
            const double length = std::hypot(towards.x(), towards.y());
            // Splits the lean into a part along the wanted direction and a part sideways to it.
            // For bottom right, a lean of (2, 1) gives 3 / 1.41 = 2.12 along and 1 / 1.41 = 0.71
            // across, which fails as too far sideways.
            const double along = (lean.x() * towards.x() + lean.y() * towards.y()) / length;
            const double across = (lean.x() * towards.y() - lean.y() * towards.x()) / length;
            QVERIFY2(along > 0.5 && std::abs(across) < 0.5,
                     qPrintable(QStringLiteral("%1: %2 along, %3 across").arg(kNames[index]).arg(along).arg(across)));
        }
    }

    // Screen readers hear each cell by name as a radio button, the chosen one checked, and can press it.
    void cellsAreNamedForAssistiveTools()
    {
        Shown shown;
        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(&shown.grid);
        QVERIFY(grid);
        QCOMPARE(grid->text(QAccessible::Name), QStringLiteral("Watermark position"));
        QCOMPARE(grid->childCount(), 9);
        for (WatermarkPosition position : kAllWatermarkPositions) {
            const int index = int(position);
            QAccessibleInterface *cell = grid->child(index);
            QVERIFY(cell);
            QCOMPARE(cell->text(QAccessible::Name), kNames[index]);
            QCOMPARE(cell->role(), QAccessible::RadioButton);
            QCOMPARE(bool(cell->state().checked), position == WatermarkPosition::bottomRight);
            QCOMPARE(grid->indexOfChild(cell), index);
            QCOMPARE(cell->parent(), grid);
            const QRect onScreen(shown.grid.mapToGlobal(shown.grid.cellRect(position).topLeft().toPoint()),
                                 shown.grid.cellRect(position).size().toSize());
            QCOMPARE(cell->rect(), onScreen);
            // childAt takes screen coordinates, hence the mapped rectangle.
            QCOMPARE(grid->childAt(onScreen.center().x(), onScreen.center().y()), cell);
        }
        QAccessibleInterface *topLeft = grid->child(0);
        QVERIFY(topLeft->actionInterface());
        topLeft->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(shown.reported, std::optional(WatermarkPosition::topLeft));
        shown.grid.setSelected(WatermarkPosition::topLeft);
        // The same interface object is asked again after the change, so its state has to follow
        // the grid.
        QVERIFY(topLeft->state().checked);
        QVERIFY(!grid->child(8)->state().checked);
    }

    void cellNames()
    {
        for (WatermarkPosition position : kAllWatermarkPositions)
            QCOMPARE(WatermarkPositionGrid::cellName(position), kNames[int(position)]);
    }
};

QTEST_MAIN(TestWatermarkPositionGrid)
#include "tst_watermark_position_grid.moc"
