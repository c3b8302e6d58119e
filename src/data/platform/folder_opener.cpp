#include "data/platform/folder_opener.h"

#include "data/platform/windows_commands.h"

#include <QFileInfo>
#include <QProcess>

FolderOpener::~FolderOpener() = default;

bool FolderOpener::openFolder(const QString &path)
{
    // Detached: the file manager lives on after us and its result does not matter.
    return QProcess::startDetached(program(), arguments(path));
}

QString FolderOpener::program()
{
#ifdef Q_OS_WIN
    return QStringLiteral("explorer");
#else
    return QStringLiteral("xdg-open");
#endif
}

QStringList FolderOpener::arguments(const QString &path)
{
#ifdef Q_OS_WIN
    return WindowsCommands::explorerArguments(path);
#else
    // Absolute, so a folder name that starts with "-" is never read as an option.
    return {QFileInfo(path).absoluteFilePath()};
#endif
}
