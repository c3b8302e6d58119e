#include "core/ffmpeg_filter_escaping.h"

namespace {

bool isTrimmedSpace(QChar c)
{
    // ffmpeg's tokenizer drops unescaped whitespace at both ends of a value.
    return c == u' ' || c == u'\n' || c == u'\t' || c == u'\r';
}

} // namespace

QString escapeFilterPath(const QString &path)
{
#ifdef Q_OS_WIN
    return escapeFilterPath(path, true);
#else
    return escapeFilterPath(path, false);
#endif
}

QString escapeFilterPath(const QString &path, bool backslashIsSeparator)
{
    QString source = path;
    if (backslashIsSeparator) source.replace(u'\\', u'/');

    // Level 1, the filter's own option parser: backslash-escape what ends or alters a value.
    QString optionValue;
    optionValue.reserve(source.size() * 2);
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        const bool atEdge = i == 0 || i == source.size() - 1;
        if (c == u'\\' || c == u':' || c == u'\'' || (atEdge && isTrimmedSpace(c))) optionValue += u'\\';
        optionValue += c;
    }

    // Level 2, the filter-graph parser: the caller's single quotes keep everything literal
    // except a quote itself, which has to leave the quotes, be escaped and re-enter them.
    QString graphValue;
    graphValue.reserve(optionValue.size() + 8);
    for (const QChar c : optionValue) {
        if (c == u'\'')
            graphValue += QStringLiteral("'\\''");
        else
            graphValue += c;
    }
    return graphValue;
}
