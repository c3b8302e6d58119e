/*
 * Works out where each shown caption's lines lie in frame pixels and paints them as outlined
 * letters. activeAt() picks the cues for a moment, layout() turns them into blocks with font,
 * baselines and rectangle, and bounds() and paint() work on those blocks alone. area() gives a
 * rectangle without any cue, from the same style, font and bottom edge as layout(), so the two
 * stay in step. Nothing is kept between calls.
 */
#include "presentation/watermark_config/caption_preview.h"

#include "core/caption_text.h"
#include "data/plan/caption_filter_builder.h"
#include "domain/models/caption_layout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Halving the width this often finds the narrowest even wrap to well under a pixel.
constexpr int kBalanceSteps = 24;

// Both layout() and area() go through this, so every style other than reel is measured and drawn
// as classic.
CaptionStyle drawnStyle(CaptionStyle style)
{
    return style == CaptionStyle::reel ? CaptionStyle::reel : CaptionStyle::classic;
}

// Fills each line until the next word would pass the width. A word is only moved down when the
// line already holds something, so an overlong word still gets placed.
QStringList greedyLines(const QStringList &words, const QFontMetricsF &metrics, double width)
{
    QStringList lines;
    QString line;
    for (const QString &word : words) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    // No words still give one empty line, so a blank line inside a caption keeps its height in the
    // block.
    if (!line.isEmpty() || lines.isEmpty()) lines << line;
    return lines;
}

// The size the encoder gives the cue: a reel caption too long for two lines comes with a
// smaller size in front of it.
double cueFontPixels(const QString &styled, qint64 styleSize)
{
    // Matches only at the very start of the text: "{\fs40}Hello" gives 40, and text without the
    // tag falls back to the style's size.
    static const QRegularExpression sizeTag(QStringLiteral("^\\{\\\\fs(\\d+)\\}"));
    const QRegularExpressionMatch match = sizeTag.match(styled);
    return match.hasMatch() ? match.captured(1).toDouble() : double(styleSize);
}

// The bottom of the captions in frame pixels, rounded as the encoder rounds its margin.
double bottomOf(const CaptionPreview::Look &look)
{
    const double height = double(look.frame.height());
    // With a height of 1920 and a share of 0.75 the margin is 480 and the bottom lies at 1440. A
    // share above 1 counts as no margin.
    return height - double(std::max<qint64>(0, std::llround(height * (1.0 - look.bottomShare))));
}

} // namespace

QList<CaptionCue> CaptionPreview::activeAt(const QList<CaptionCue> &cues, std::chrono::microseconds at)
{
    QList<CaptionCue> active;
    for (const CaptionCue &cue : cues) {
        // The cues come by start: none after this one is shown yet.
        if (cue.start > at) break;
        // The end is exclusive, so of two cues that meet at 2 s only the second is shown then. An
        // ended cue is passed over without stopping, as a later one may still be running.
        if (at < cue.end) active << cue;
    }
    return active;
}

QFont CaptionPreview::rendererFont(const QString &family, bool bold, double size)
{
    QFont font(family);
    font.setBold(bold);
    // Unhinted outlines scale evenly when the canvas draws them small.
    font.setHintingPreference(QFont::PreferNoHinting);
    // The ratio of line height to em is measured at a large size, then applied to the wanted one.
    // If the font measures 240 at 200 pixels, a size of 50 gives 50 * 200 / 240, rounded to 42.
    constexpr int kProbe = 200;
    font.setPixelSize(kProbe);
    const QFontMetricsF metrics(font);
    const double extent = metrics.ascent() + metrics.descent();
    const double em = extent > 0 ? size * kProbe / extent : size;
    // A QFont takes only a pixel size above zero.
    font.setPixelSize(std::clamp(int(std::lround(em)), 1, 4096));
    return font;
}

QStringList CaptionPreview::wrapped(const QString &text, const QFont &font, double width)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QFontMetricsF metrics(font);
    const QStringList greedy = greedyLines(words, metrics, width);
    if (greedy.size() <= 1) return greedy;
    // The narrowest width that still needs no more lines: the lines come out even.
    double narrow = 0.0;
    double wide = width;
    for (int i = 0; i < kBalanceSteps; ++i) {
        const double middle = (narrow + wide) / 2.0;
        // The wide end always fits in the greedy number of lines and the narrow end is zero or has
        // failed, which is why the final wrap uses the wide one.
        if (greedyLines(words, metrics, middle).size() <= greedy.size())
            wide = middle;
        else
            narrow = middle;
    }
    return greedyLines(words, metrics, wide);
}

QList<CaptionPreview::Block> CaptionPreview::layout(const QList<CaptionCue> &active, const Look &look)
{
    QList<Block> blocks;
    if (look.frame.isEmpty()) return blocks;
    const CaptionStyle style = drawnStyle(look.style);
    const qint64 width = look.frame.width();
    const qint64 styleSize = CaptionLayout::fontPixels(style, width);
    const qint64 lineWidth = width - 2 * CaptionLayout::sideMargin(width);
    double bottom = bottomOf(look);
    for (const CaptionCue &cue : active) {
        // The size tag is read from the styled text, while the plain text is what gets measured
        // and drawn, so both are kept.
        const QString styled = CaptionFilterBuilder::styledText(cue.text, style, styleSize, lineWidth);
        const QString text = CaptionText::plain(styled);
        // A blank caption takes no room: the bottom stays put for the next one.
        if (text.trimmed().isEmpty()) continue;
        Block block;
        block.font = rendererFont(look.fontFamily, CaptionLayout::bold(style), cueFontPixels(styled, styleSize));
        block.outline = double(CaptionLayout::outlinePixels(style, styleSize));
        const QFontMetricsF metrics(block.font);
        // The renderer steps its lines by the font's ascent plus descent.
        const double step = metrics.ascent() + metrics.descent();
        QStringList lines;
        for (const QString &paragraph : text.split(QLatin1Char('\n')))
            lines << wrapped(paragraph.simplified(), block.font, double(lineWidth));
        // The block grows upwards from its bottom. With a bottom of 1000, a step of 50 and an
        // ascent of 40, two lines start at 900 and have their baselines at 940 and 990.
        const double top = bottom - step * double(lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const double advance = metrics.horizontalAdvance(lines[i]);
            const QPointF origin((double(width) - advance) / 2.0, top + step * double(i) + metrics.ascent());
            block.lines << Line{lines[i], origin};
            block.rect |= QRectF(origin.x(), top + step * double(i), advance, step);
        }
        blocks << block;
        // The next cue ends where this one begins, which stacks later captions above earlier ones.
        bottom = top;
    }
    return blocks;
}

QRectF CaptionPreview::bounds(const QList<Block> &blocks)
{
    QRectF all;
    for (const Block &block : blocks)
        all |= block.rect;
    return all;
}

QRectF CaptionPreview::area(const Look &look)
{
    if (look.frame.isEmpty()) return {};
    const CaptionStyle style = drawnStyle(look.style);
    const qint64 width = look.frame.width();
    const QFont font = rendererFont(look.fontFamily, CaptionLayout::bold(style),
                                    double(CaptionLayout::fontPixels(style, width)));
    const QFontMetricsF metrics(font);
    // The height is that of the reel's line count at the style's own size, for classic as well.
    const double height = double(CaptionLayout::kReelLines) * (metrics.ascent() + metrics.descent());
    const double margin = double(CaptionLayout::sideMargin(width));
    const double bottom = bottomOf(look);
    return {margin, bottom - height, double(width) - 2.0 * margin, height};
}

void CaptionPreview::paint(QPainter &painter, const QList<Block> &blocks)
{
    for (const Block &block : blocks) {
        // All lines of a block share one path, so every outline is down before any letter is
        // filled and no line's outline covers its neighbour's letters.
        QPainterPath path;
        for (const Line &line : block.lines)
            path.addText(line.origin, block.font, line.text);
        // The clip's own colours, whatever the app's scheme: white letters in a black outline.
        painter.strokePath(path, QPen(Qt::black, 2.0 * block.outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The stroke is centred on the letter's edge, hence the doubled pen width; filling
        // afterwards covers the inner half and leaves the outline at its full width outside.
        painter.fillPath(path, Qt::white);
    }
}
