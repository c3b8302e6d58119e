/*
 * Reduces caption markup to two simpler forms, bare words or text with a few style switches left
 * in. Both walk the text once and take a block from "{" to the first "}" after it; a "{" with no
 * "}" to follow is copied like any other character. The bare form skips a block whole, while the
 * styled form splits it into tags and rebuilds it from those on a fixed list.
 */
#include "core/caption_text.h"

#include <QStringList>

namespace {

// The tags of one override block's content; what stands before the first tag is a comment, and
// a tag's parentheses may hold other tags ("\t(\i1)"), which stay part of it.
QStringList tagsOf(QStringView block)
{
    QStringList tags;
    qsizetype at = block.indexOf(QLatin1Char('\\'));
    while (at >= 0 && at < block.size()) {
        qsizetype end = at + 1;
        int depth = 0;
        // "\t(\i1)\b1" gives "\t(\i1)" and "\b1"; a "(" that is never closed takes in the rest of
        // the block.
        while (end < block.size() && (depth > 0 || block[end] != QLatin1Char('\\'))) {
            if (block[end] == QLatin1Char('('))
                ++depth;
            else if (block[end] == QLatin1Char(')') && depth > 0)
                --depth;
            ++end;
        }
        tags << block.sliced(at, end - at).toString();
        at = end;
    }
    return tags;
}

bool styleTag(const QString &tag)
{
    static const QStringList allowed{QStringLiteral("\\i0"), QStringLiteral("\\i1"), QStringLiteral("\\b0"),
                                     QStringLiteral("\\b1"), QStringLiteral("\\u0"), QStringLiteral("\\u1"),
                                     QStringLiteral("\\s0"), QStringLiteral("\\s1")};
    // The whole tag must match, so "\bord2" does not pass as "\b", and "\b700" or a bare "\i" is
    // dropped.
    return allowed.contains(tag.trimmed());
}

} // namespace

QString CaptionText::plain(const QString &assText)
{
    QString out;
    out.reserve(assText.size());
    for (qsizetype i = 0; i < assText.size(); ++i) {
        const QChar c = assText[i];
        if (c == QLatin1Char('{')) {
            const qsizetype close = assText.indexOf(QLatin1Char('}'), i + 1);
            // The renderer shows an unclosed brace as it is, and so does the preview.
            if (close > i) {
                // The loop's own step then moves past the "}".
                i = close;
                continue;
            }
        } else if (c == QLatin1Char('\\') && i + 1 < assText.size()) {
            const QChar next = assText[i + 1];
            if (next == QLatin1Char('N') || next == QLatin1Char('n')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
            if (next == QLatin1Char('h')) {
                out += QLatin1Char(' ');
                ++i;
                continue;
            }
        }
        // A backslash before any other character, or at the very end, stays in the text.
        out += c;
    }
    return out;
}

QString CaptionText::styledOnly(const QString &assText)
{
    QString out;
    out.reserve(assText.size());
    for (qsizetype i = 0; i < assText.size(); ++i) {
        const QChar c = assText[i];
        const qsizetype close = c == QLatin1Char('{') ? assText.indexOf(QLatin1Char('}'), i + 1) : -1;
        if (close < 0) {
            out += c;
            continue;
        }
        QString kept;
        for (const QString &tag : tagsOf(QStringView(assText).sliced(i + 1, close - i - 1)))
            if (styleTag(tag)) kept += tag.trimmed();
        // Each kept tag brings its own backslash, so they join without a separator: "{\an8\i1\b1}"
        // becomes "{\i1\b1}".
        if (!kept.isEmpty()) out += QLatin1Char('{') + kept + QLatin1Char('}');
        i = close;
    }
    return out;
}
