/*
 * Draws a three by three grid of anchor cells and turns mouse taps and arrow keys into a callback
 * that carries a position. Input does not move the selection by itself: press() calls the
 * callback, and the highlight changes when the owner answers with setSelected(). Painting, hit
 * testing, tooltips and the accessible rectangles all take their geometry from cellRect(). The
 * cells are not widgets, so two accessible interfaces describe the grid and its cells, and they
 * read the same selection and press through the same press(). The arithmetic relies on a
 * position's integer value being its row by row index.
 */
#include "presentation/watermark_config/watermark_position_grid.h"

#include "presentation/shared/theme.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolTip>

#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr double kGap = 8.0;
constexpr double kRadius = 8.0;
constexpr double kArrowLength = 18.0;
constexpr double kArrowHead = 6.0;
constexpr double kDotRadius = 4.0;

// The cell's sign: an arrow from the middle towards its side or corner, a dot for the middle one.
void paintSign(QPainter &painter, WatermarkPosition position, QPointF centre, const QColor &colour)
{
    // Column is index % 3 and row is index / 3; less one, they give a direction with y pointing
    // down. Index 2 gives (1, -1), up and to the right, and index 4 gives (0, 0).
    const int index = int(position);
    const QPointF towards((index % 3) - 1, (index / 3) - 1);
    // The middle cell has to leave here, because its vector has length zero and the division below
    // needs a length.
    if (towards.isNull()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(centre, kDotRadius, kDotRadius);
        return;
    }
    // Scaled to length one so that diagonal arrows are as long as straight ones: (1, -1) becomes
    // about (0.71, -0.71).
    const QPointF ahead = towards / std::hypot(towards.x(), towards.y());
    const QPointF side(-ahead.y(), ahead.x());
    const QPointF tip = centre + ahead * (kArrowLength / 2);
    QPainterPath arrow;
    arrow.moveTo(centre - ahead * (kArrowLength / 2));
    arrow.lineTo(tip);
    // Both barbs lie 6 back from the tip and 6 to either side, and are drawn in one stroke through
    // the tip so that the round join applies there.
    arrow.moveTo(tip - ahead * kArrowHead + side * kArrowHead);
    arrow.lineTo(tip);
    arrow.lineTo(tip - ahead * kArrowHead - side * kArrowHead);
    painter.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arrow);
}

// One cell as assistive tools see it: a radio button named after its position, pressable.
class CellAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CellAccessible(WatermarkPositionGrid *grid, WatermarkPosition position) : m_grid(grid), m_position(position) {}

    // A tool may hold on to a cell after the grid is destroyed; the QPointer is null by then, and
    // the methods that use the grid check for that.
    bool isValid() const override { return !m_grid.isNull(); }
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_grid.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? WatermarkPositionGrid::cellName(m_position) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!m_grid) return {};
        const QRect local = m_grid->cellRect(m_position).toRect();
        return {m_grid->mapToGlobal(local.topLeft()), local.size()};
    }
    QAccessible::Role role() const override { return QAccessible::RadioButton; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.checkable = true;
        // Read from the grid on each call, so there is no second copy of the selection to keep in
        // step.
        state.checked = m_grid && m_grid->selected() == m_position;
        state.invisible = !m_grid || !m_grid->isVisible();
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast has to come before the conversion to void *: the action base lies at another
        // address in the object than the first base, and a void pointer can no longer be adjusted.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && m_grid) m_grid->press(m_position);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<WatermarkPositionGrid> m_grid;
    WatermarkPosition m_position;
};

// The grid as assistive tools see it: a group of nine named cells. The cells have no widget of
// their own, so they are registered here and removed with the grid's interface.
class GridAccessible : public QAccessibleWidget {
public:
    explicit GridAccessible(WatermarkPositionGrid *grid) : QAccessibleWidget(grid, QAccessible::Grouping) {}
    ~GridAccessible() override
    {
        // Slots that were never asked for are still null. Registered interfaces belong to the
        // accessibility cache, so they are removed by id and not with delete.
        for (QAccessibleInterface *cell : m_cells) {
            if (cell) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cell));
        }
    }

    int childCount() const override { return int(m_cells.size()); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount()) return nullptr;
        // Cells are made on first request and kept, so the same index gives the same pointer each
        // time, which indexOfChild() needs for its comparison.
        QAccessibleInterface *&cell = m_cells[size_t(index)];
        if (!cell) {
            cell = new CellAccessible(grid(), kAllWatermarkPositions[size_t(index)]);
            QAccessible::registerAccessibleInterface(cell);
        }
        return cell;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (size_t i = 0; i < m_cells.size(); ++i) {
            // The null check keeps an empty slot from matching a null child.
            if (m_cells[i] && m_cells[i] == child) return int(i);
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Tools ask in screen coordinates. A point in a gap between cells belongs to no child.
        const std::optional<WatermarkPosition> at = grid()->cellAt(grid()->mapFromGlobal(QPoint(x, y)));
        return at ? child(int(*at)) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        // Keyboard focus stays on the grid widget, so the selected cell stands for the focused
        // child.
        return grid()->hasFocus() ? child(int(grid()->selected())) : nullptr;
    }

private:
    WatermarkPositionGrid *grid() const { return static_cast<WatermarkPositionGrid *>(widget()); }

    mutable std::array<QAccessibleInterface *, 9> m_cells{};
};

QAccessibleInterface *gridAccessible(const QString &className, QObject *object)
{
    // Qt also asks factories about other classes; null leaves those to whoever handles them.
    if (className != QLatin1String("WatermarkPositionGrid")) return nullptr;
    auto *grid = qobject_cast<WatermarkPositionGrid *>(object);
    return grid ? new GridAccessible(grid) : nullptr;
}

} // namespace

WatermarkPositionGrid::WatermarkPositionGrid(WatermarkPosition selected, std::function<void(WatermarkPosition)> onTap,
                                             QWidget *parent)
    : QWidget(parent), m_selected(selected), m_onTap(std::move(onTap))
{
    QAccessible::installFactory(gridAccessible); // installed once however many grids there are
    setObjectName(QStringLiteral("watermarkPositionGrid"));
    setAccessibleName(tr("Watermark position"));
    setFixedSize(kSide, kSide);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

QString WatermarkPositionGrid::cellName(WatermarkPosition position)
{
    switch (position) {
    case WatermarkPosition::topLeft: return tr("Top left");
    case WatermarkPosition::topCenter: return tr("Top centre");
    case WatermarkPosition::topRight: return tr("Top right");
    case WatermarkPosition::centerLeft: return tr("Centre left");
    case WatermarkPosition::center: return tr("Centre");
    case WatermarkPosition::centerRight: return tr("Centre right");
    case WatermarkPosition::bottomLeft: return tr("Bottom left");
    case WatermarkPosition::bottomCenter: return tr("Bottom centre");
    case WatermarkPosition::bottomRight: return tr("Bottom right");
    }
    return {};
}

void WatermarkPositionGrid::setSelected(WatermarkPosition position)
{
    // The owner may set the same position on every render, which must cause neither a repaint nor
    // an announcement.
    if (position == m_selected) return;
    // The new value is stored before the events go out, so a tool that answers one by reading the
    // state finds the new selection.
    const WatermarkPosition before = std::exchange(m_selected, position);
    update();
    if (!QAccessible::isActive()) return;
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(this);
    if (!grid) return;
    // The flags in this event name the state that changed, not its new value, so one set serves
    // both the cell that lost the mark and the one that gained it.
    QAccessible::State checked;
    checked.checked = true;
    for (WatermarkPosition changed : {before, position}) {
        QAccessibleStateChangeEvent event(grid->child(int(changed)), checked);
        QAccessible::updateAccessibility(&event);
    }
}

void WatermarkPositionGrid::press(WatermarkPosition position)
{
    if (m_onTap) m_onTap(position);
}

QRectF WatermarkPositionGrid::cellRect(WatermarkPosition position) const
{
    // With a side of 180 and two gaps of 8 a cell is (180 - 16) / 3, about 54.67; the columns
    // start at 0, 62.67 and 125.33, and the last ends at 180.
    const double cell = (kSide - 2 * kGap) / 3.0;
    const int index = int(position);
    return {(index % 3) * (cell + kGap), (index / 3) * (cell + kGap), cell, cell};
}

std::optional<WatermarkPosition> WatermarkPositionGrid::cellAt(QPointF point) const
{
    for (WatermarkPosition position : kAllWatermarkPositions) {
        if (cellRect(position).contains(point)) return position;
    }
    return std::nullopt;
}

bool WatermarkPositionGrid::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const std::optional<WatermarkPosition> at = cellAt(help->pos());
        // The cell's rectangle goes along so that the tip disappears once the pointer leaves that
        // cell, not only the grid.
        if (at)
            QToolTip::showText(help->globalPos(), cellName(*at), this, cellRect(*at).toAlignedRect());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void WatermarkPositionGrid::paintEvent(QPaintEvent *)
{
    const ThemeColors colors = Theme::colors(Theme::isDark());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (WatermarkPosition position : kAllWatermarkPositions) {
        const QRectF cell = cellRect(position);
        const bool chosen = position == m_selected;
        // Reset for each cell, because paintSign() leaves the arrow's pen set and it would outline
        // the next cell.
        painter.setPen(Qt::NoPen);
        painter.setBrush(chosen ? colors.primary : colors.surfaceContainerHighest);
        painter.drawRoundedRect(cell, kRadius, kRadius);
        paintSign(painter, position, cell.center(), chosen ? colors.onPrimary : colors.mutedText);
    }
    if (hasFocus()) {
        painter.setPen(QPen(colors.primary, 2.0));
        painter.setBrush(Qt::NoBrush);
        // Drawn after all cells so that none covers it; 3 outside the cell, it stays within the
        // gap of 8.
        painter.drawRoundedRect(cellRect(m_selected).adjusted(-3, -3, 3, 3), kRadius + 2, kRadius + 2);
    }
}

void WatermarkPositionGrid::mousePressEvent(QMouseEvent *event)
{
    // Any other button clears the remembered cell and so calls off a tap in progress.
    m_pressed = event->button() == Qt::LeftButton ? cellAt(event->position()) : std::nullopt;
    event->accept();
}

void WatermarkPositionGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap: pressed and released on the same cell.
    const auto released = cellAt(event->position());
    // m_pressed is tested first because two empty optionals compare equal, and a press and release
    // in gaps would then read an empty value.
    if (event->button() == Qt::LeftButton && m_pressed && released == m_pressed) press(*released);
    m_pressed.reset();
    event->accept();
}

void WatermarkPositionGrid::keyPressEvent(QKeyEvent *event)
{
    // Each arrow moves one cell from the selected one and stops at the edge without wrapping: from
    // index 5, Right stays at 5 and Down gives 8. At an edge the unchanged position is still
    // reported.
    int index = int(m_selected);
    switch (event->key()) {
    case Qt::Key_Left: index = index % 3 > 0 ? index - 1 : index; break;
    case Qt::Key_Right: index = index % 3 < 2 ? index + 1 : index; break;
    case Qt::Key_Up: index = index >= 3 ? index - 3 : index; break;
    case Qt::Key_Down: index = index < 6 ? index + 3 : index; break;
    default: QWidget::keyPressEvent(event); return;
    }
    press(kAllWatermarkPositions[size_t(index)]);
    event->accept();
}
