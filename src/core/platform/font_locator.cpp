/*
 * Chooses the font file and its family name by platform at compile time. Outside Windows each path
 * request checks the disk again, since no result is kept.
 */
#include "core/platform/font_locator.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace {

#ifndef Q_OS_WIN
const QString kDejaVuFile = QStringLiteral("DejaVuSans.ttf");
const QString kDebianDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

QString searchDejaVu()
{
    // The standard font locations come first, so a copy there wins over one in the fixed folders
    // below.
    QStringList roots = QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
    roots << QStringLiteral("/usr/share/fonts") << QStringLiteral("/usr/local/share/fonts")
          << QStringLiteral("/usr/X11R6/lib/X11/fonts");
    for (const QString &root : std::as_const(roots)) {
        if (!QFileInfo(root).isDir()) continue;
        QDirIterator it(root, {kDejaVuFile}, QDir::Files, QDirIterator::Subdirectories);
        if (it.hasNext()) return it.next();
    }
    return {};
}
#endif

} // namespace

QString FontLocator::defaultFontPath()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\Windows\\Fonts\\arial.ttf");
#else
    // A hit here spares the recursive walk through the font folders.
    if (QFileInfo(kDebianDejaVu).isFile()) return kDebianDejaVu;
    const QString found = searchDejaVu();
    return found.isEmpty() ? kDebianDejaVu : found;
#endif
}

QString FontLocator::defaultFontFamily()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Arial");
#else
    // Has to stay the family of kDejaVuFile, or subtitles and drawn text would differ.
    return QStringLiteral("DejaVu Sans");
#endif
}

std::optional<QString> FontLocator::missingFontMessage(const QString &fontPath)
{
    // An empty path or a folder counts as missing too.
    if (!fontPath.isEmpty() && QFileInfo(fontPath).isFile()) return std::nullopt;
    return tr("The font file for burned-in text was not found: %1").arg(fontPath);
}
