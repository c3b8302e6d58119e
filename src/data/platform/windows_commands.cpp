/*
 * Prepares the powershell query for a drive's free space and reads its answer. driveLetters() cuts
 * a path down to the letters of its root, freeSpaceArguments() places them unescaped between
 * single quotes, and parseFreeSpace() turns the printed text into a count.
 */
#include "data/platform/windows_commands.h"

#include <QRegularExpression>

namespace {

QString backslashed(QString path)
{
    return path.replace(u'/', u'\\');
}

} // namespace

QString WindowsCommands::driveLetters(const QString &path)
{
    const QString p = backslashed(path);
    QString root;
    // "D:/x" arrives here as "D:\x"; its root "D:\" leaves "D".
    if (p.size() >= 2 && p.at(1) == u':' && p.at(0).isLetter()) {
        root = p.left(p.size() >= 3 && p.at(2) == u'\\' ? 3 : 2);
    } else if (p.startsWith(QStringLiteral("\\\\"))) {
        const qsizetype serverEnd = p.indexOf(u'\\', 2);
        if (serverEnd < 0) {
            root = p;
        } else {
            // The root ends before the backslash that follows the share, or with the path.
            const qsizetype shareEnd = p.indexOf(u'\\', serverEnd + 1);
            root = shareEnd < 0 ? p : p.left(shareEnd);
        }
    } else if (p.startsWith(u'\\')) {
        root = QStringLiteral("\\");
    }
    // Only letters go on: they end up inside a powershell string.
    static const QRegularExpression notLetter(QStringLiteral("[^A-Za-z]"));
    return root.remove(notLetter);
}

QStringList WindowsCommands::freeSpaceArguments(const QString &letters)
{
    return {QStringLiteral("-NoProfile"), QStringLiteral("-Command"),
            QStringLiteral("(New-Object System.IO.DriveInfo('") + letters + QStringLiteral("')).AvailableFreeSpace")};
}

std::optional<qint64> WindowsCommands::parseFreeSpace(const QByteArray &output)
{
    bool ok = false;
    const qint64 bytes = QString::fromUtf8(output).trimmed().toLongLong(&ok, 10);
    // Empty output fails the conversion and counts as no answer.
    if (!ok || bytes < 0) return std::nullopt;
    return bytes;
}
