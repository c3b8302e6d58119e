#pragma once

#include <QString>

// Shows a folder in the system's file manager. The desktop's own way lives with the screens,
// which link the GUI; tests answer in its place.
class FolderOpener {
public:
    virtual ~FolderOpener();

    // Asks the desktop to show the folder and returns at once; false when nothing answered.
    virtual bool openFolder(const QString &path) = 0;
};
