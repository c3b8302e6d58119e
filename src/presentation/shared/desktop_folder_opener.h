#pragma once

#include "data/platform/folder_opener.h"

// Opens the folder with whatever the desktop has registered for folders (explorer on Windows,
// the file manager that xdg-open finds elsewhere).
class DesktopFolderOpener : public FolderOpener {
public:
    bool openFolder(const QString &path) override;
};
