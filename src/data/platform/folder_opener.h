#pragma once

#include <QString>
#include <QStringList>

// Shows a folder in the system's file manager.
class FolderOpener {
public:
    virtual ~FolderOpener();

    // Starts the file manager and returns at once; false when it could not be started.
    virtual bool openFolder(const QString &path);

    // The file manager program and its arguments for the folder.
    static QString program();
    static QStringList arguments(const QString &path);
};
