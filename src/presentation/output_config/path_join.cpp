/*
 * Joins a folder and a name as plain text, without asking the file system.
 */
#include "presentation/output_config/path_join.h"

QString PathJoin::join(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) return folder + name;
    return folder + separatorFor(folder) + name;
}

QChar PathJoin::separatorFor(const QString &folder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    return QLatin1Char('\\');
#else
    // Mixed slashes count as "/": "C:\a" gets a backslash, "C:\a/b" a "/".
    const bool windowsStyle = folder.contains(QLatin1Char('\\')) && !folder.contains(QLatin1Char('/'));
    return windowsStyle ? QLatin1Char('\\') : QLatin1Char('/');
#endif
}
