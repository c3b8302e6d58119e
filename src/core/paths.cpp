/*
 * Joins and splits paths as plain text, without asking the file system whether anything exists.
 */
#include "core/paths.h"

#include "core/format_utils.h"

#include <algorithm>

namespace {

bool endsWithSeparator(const QString &path)
{
    return path.endsWith(u'/') || path.endsWith(u'\\');
}

} // namespace

QString Paths::join(const QString &folder, const QString &name, Rules rules)
{
    if (folder.isEmpty() || endsWithSeparator(folder)) return folder + name;
    return folder + separatorAfter(folder, rules) + name;
}

QChar Paths::separatorAfter(const QString &folder, Rules rules)
{
    if (rules == Rules::Windows) return u'\\';
    // A folder with both kinds of separator, or with neither, gets "/".
    const bool windowsStyle = folder.contains(u'\\') && !folder.contains(u'/');
    return windowsStyle ? u'\\' : u'/';
}

QString Paths::fileName(const QString &path)
{
    // Without a separator both searches give -1, so mid(0) returns the whole path.
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(cut + 1);
}

QString Paths::stem(const QString &path)
{
    return FormatUtils::stripExtension(fileName(path));
}
