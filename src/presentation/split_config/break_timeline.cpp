/*
 * Draws a recording's timeline as three stacked bands: scene-change triangles on top, the strip
 * with pauses, sound level, key frames and cuts in the middle, and clip lengths below. setContent
 * stores the data, refreshes the accessible description and asks for a repaint. Painting and
 * tooltips both turn times into columns through xOf, which works from levelArea, so a pointer
 * position matches what is drawn there.
 */
#include "presentation/split_config/break_timeline.h"

#include "core/format_utils.h"
#include "presentation/shared/theme.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using std::chrono::microseconds;

namespace {

constexpr int kSceneBand = 12;
constexpr int kLengthBand = 20;
constexpr int kTickHeight = 6;
// How near the pointer must be to a cut for its tooltip, in pixels.
constexpr int kHoverReach = 4;
// The quietest level drawn; everything below is silence on the strip.
constexpr float kFloorDb = -60.0f;

QString seconds(microseconds at)
{
    // One decimal, with a point in any locale: 12,500,000 microseconds gives "12.5".
    return QString::number(double(at.count()) / 1e6, 'f', 1);
}

// A clip's length as short as it reads well: "12.5 s", or minutes once that is easier.
QString lengthText(microseconds length)
{
    // The limit is compared before rounding, so 99.96 s still reads "100.0 s".
    if (length < std::chrono::seconds(100)) return BreakTimeline::tr("%1 s").arg(seconds(length));
    return FormatUtils::duration(length);
}

double heightShare(float db)
{
    // Maps the floor to 0 and 0 dB to 1: -30 dB gives (-30 + 60) / 60 = 0.5. Louder or quieter
    // values, minus infinity included, are clamped to the ends.
    return std::clamp((double(db) - kFloorDb) / -kFloorDb, 0.0, 1.0);
}

} // namespace

BreakTimeline::BreakTimeline(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("breakTimeline"));
    setAccessibleName(tr("Timeline"));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize BreakTimeline::sizeHint() const
{
    return {600, 132};
}

QSize BreakTimeline::minimumSizeHint() const
{
    return {200, 132};
}

void BreakTimeline::setContent(const Content &content)
{
    // Equal content causes no repaint and no new description, so callers may set it as often as
    // they like.
    if (content == m_content) return;
    m_content = content;
    updateDescription();
    update();
}

QRect BreakTimeline::levelArea() const
{
    // At the preferred 600 by 132 this is 598 wide and 99 high, from y = 13 to y = 111.
    return rect().adjusted(1, kSceneBand + 1, -1, -kLengthBand);
}

int BreakTimeline::xOf(microseconds at) const
{
    const QRect area = levelArea();
    // Guards the division below; without a duration all times fall on the left edge.
    if (m_content.duration.count() <= 0) return area.left();
    const double share = std::clamp(double(at.count()) / double(m_content.duration.count()), 0.0, 1.0);
    // The factor is width - 1, so that the end lands on the last column and not one past it. With
    // left 1 and width 598, the middle of the recording gives 0.5 * 597 = 298.5, rounded to 299,
    // so x = 300. Times outside the recording stick to the edges.
    return area.left() + int(std::lround(share * (area.width() - 1)));
}

QString BreakTimeline::toolTipAt(const QPoint &pos) const
{
    const Cut *nearest = nullptr;
    // One more than the reach, as the test below is strict: distances 0 to 4 count. At equal
    // distance the earlier cut in the list wins. Height plays no part, so a cut answers along the
    // whole height of the widget.
    int nearestDistance = kHoverReach + 1;
    for (const Cut &cut : m_content.cuts) {
        const int distance = std::abs(xOf(cut.chosen) - pos.x());
        if (distance < nearestDistance) {
            nearest = &cut;
            nearestDistance = distance;
        }
    }
    if (!nearest) return {};
    if (nearest->chosen == nearest->planned)
        return tr("Cut at %1 s: %2").arg(seconds(nearest->chosen), nearest->why);
    return tr("Cut at %1 s (planned %2 s): %3").arg(seconds(nearest->chosen), seconds(nearest->planned), nearest->why);
}

bool BreakTimeline::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        // Handled even without a text, so that QWidget doesn't go on to show a tooltip of its own.
        return true;
    }
    return QWidget::event(event);
}

void BreakTimeline::paintEvent(QPaintEvent *)
{
    const ThemeColors colors = Theme::colors(Theme::isDark());
    QPainter painter(this);
    const QRect area = levelArea();
    painter.setPen(colors.outlineVariant);
    painter.setBrush(colors.surfaceContainerHighest);
    // drawRect with a 1-pixel pen covers one pixel more than the rectangle's size, hence the -1.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    // Without a duration there is no scale, so just the empty strip is drawn. The order below
    // matters: cuts go over the levels and ticks and stay visible.
    if (m_content.duration.count() <= 0) return;
    paintLevels(painter, area, colors);
    paintMarks(painter, area, colors);
    paintCuts(painter, area, colors);
    paintClipLengths(painter, area, colors);
}

// The pauses as shaded stretches, the sound's level as one bar per column (its loudest moment).
void BreakTimeline::paintLevels(QPainter &painter, const QRect &area, const ThemeColors &colors) const
{
    if (!m_content.breaks) return;
    const NaturalBreaks &breaks = *m_content.breaks;
    QColor shade = colors.primary;
    shade.setAlphaF(0.22f);
    for (const TimeSpan &pause : breaks.pauses) {
        const int left = xOf(pause.start);
        // A pause shorter than a column still gets two pixels, as both corners of the QRect are
        // included.
        const int right = std::max(xOf(pause.end), left + 1);
        painter.fillRect(QRect(QPoint(left, area.top() + 1), QPoint(right, area.bottom() - 1)), shade);
    }

    const qsizetype count = breaks.soundLevels.size();
    const double stepUs = double(std::chrono::duration_cast<microseconds>(breaks.levelStep).count());
    // Protects the division by the step and the clamps to count - 1 below.
    if (count == 0 || stepUs <= 0) return;
    QColor level = colors.outline;
    painter.setPen(level);
    // Uses width - 1 like xOf, so bars and cuts share one scale.
    const double usPerColumn = double(m_content.duration.count()) / std::max(1, area.width() - 1);
    for (int x = area.left(); x <= area.right(); ++x) {
        const double from = (x - area.left()) * usPerColumn;
        const qsizetype first = std::clamp<qsizetype>(qsizetype(from / stepUs), 0, count - 1);
        // At 1 s per column and a step of 0.1 s, column 10 covers levels 100 to 110. Where the
        // levels end before the recording does, the last one is repeated. last is never below
        // first, so max_element has at least one value to look at.
        const qsizetype last = std::clamp<qsizetype>(qsizetype((from + usPerColumn) / stepUs), first, count - 1);
        const float loudest = *std::max_element(breaks.soundLevels.begin() + first, breaks.soundLevels.begin() + last + 1);
        // Leaves room for the ticks: in a strip 99 high the tallest bar is 89 and reaches from y =
        // 15 to 103, while the ticks start at 105.
        const int height = int(std::lround(heightShare(loudest) * (area.height() - kTickHeight - 4)));
        if (height <= 0) continue;
        const int middle = area.top() + (area.height() - kTickHeight) / 2;
        painter.drawLine(x, middle - height / 2, x, middle + height / 2);
    }
}

// Key frames as ticks along the bottom edge, changes of scene as small triangles above the strip.
void BreakTimeline::paintMarks(QPainter &painter, const QRect &area, const ThemeColors &colors) const
{
    painter.setPen(colors.mutedText);
    int lastTick = -1;
    for (const microseconds at : m_content.keyframes) {
        const int x = xOf(at);
        // Neighbouring key frames that fall on the same column are drawn once. The start value -1
        // matches no column, as xOf begins at 1.
        if (x == lastTick) continue;
        lastTick = x;
        painter.drawLine(x, area.bottom() - kTickHeight, x, area.bottom() - 1);
    }
    if (!m_content.breaks) return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.warning);
    for (const microseconds at : m_content.breaks->sceneChanges) {
        const double x = xOf(at);
        // Points down at the strip: 8 pixels wide at y = 1, with its tip at y = 11.
        const QPointF triangle[] = {{x - 4.0, 1.0}, {x + 4.0, 1.0}, {x, double(kSceneBand - 1)}};
        painter.drawPolygon(triangle, 3);
    }
    // Switched off again so that the cut lines drawn next stay crisp.
    painter.setRenderHint(QPainter::Antialiasing, false);
}

// Planned cuts dashed and faint, the cuts that will be made solid in the accent colour on top.
void BreakTimeline::paintCuts(QPainter &painter, const QRect &area, const ThemeColors &colors) const
{
    QColor plannedColour = colors.onSurface;
    plannedColour.setAlphaF(0.5f);
    painter.setPen(QPen(plannedColour, 1, Qt::DashLine));
    for (const Cut &cut : m_content.cuts) {
        // A cut that wasn't moved would have its dashes hidden by the solid line. The second loop
        // runs after all the dashes, so no planned line crosses over a chosen one.
        if (cut.planned == cut.chosen) continue;
        const int x = xOf(cut.planned);
        painter.drawLine(x, area.top() + 1, x, area.bottom() - 1);
    }
    painter.setPen(QPen(colors.primary, 2));
    for (const Cut &cut : m_content.cuts) {
        const int x = xOf(cut.chosen);
        painter.drawLine(x, area.top(), x, area.bottom());
    }
}

// Each clip's length centred under it, where there is room to read it.
void BreakTimeline::paintClipLengths(QPainter &painter, const QRect &area, const ThemeColors &colors) const
{
    painter.setPen(colors.mutedText);
    const QFontMetrics metrics(font());
    microseconds start{0};
    // Runs one past the last cut, since n cuts make n + 1 clips: cuts at 10 s and 25 s in 40 s
    // give 10.0, 15.0 and 15.0 s. The cuts must be in ascending order, or a length comes out
    // negative.
    for (qsizetype i = 0; i <= m_content.cuts.size(); ++i) {
        const microseconds end = i < m_content.cuts.size() ? m_content.cuts.at(i).chosen : m_content.duration;
        const QString text = lengthText(end - start);
        // Stays 2 pixels clear of the cuts on both sides; a text wider than this is left out, not
        // shortened.
        const QRect room(QPoint(xOf(start) + 2, area.bottom() + 2), QPoint(xOf(end) - 2, height() - 1));
        if (metrics.horizontalAdvance(text) <= room.width())
            painter.drawText(room, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, text);
        start = end;
    }
}

// What the strip shows, for screen readers.
void BreakTimeline::updateDescription()
{
    // Follows the chosen times, not the planned ones, and adds the reason for each cut, which is
    // otherwise shown just in the tooltip.
    QStringList cuts;
    for (const Cut &cut : m_content.cuts)
        cuts << tr("%1 s (%2)").arg(seconds(cut.chosen), cut.why);
    QString text = cuts.isEmpty() ? tr("No cuts.") : tr("Cuts at %1.").arg(cuts.join(QStringLiteral(", ")));
    // Without breaks the pauses are left unmentioned, which differs from saying that 0 were found.
    if (m_content.breaks)
        text += QLatin1Char(' ') + tr("%n pause(s) found.", nullptr, int(m_content.breaks->pauses.size()));
    setAccessibleDescription(text);
}
