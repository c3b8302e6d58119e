#include "presentation/shared/desktop_folder_opener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool DesktopFolderOpener::openFolder(const QString &path)
{
    // A file URL: the path is never read as an option or a command, whatever its characters.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}
