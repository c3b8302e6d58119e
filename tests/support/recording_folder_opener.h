#pragma once

#include "data/platform/folder_opener.h"

#include <QStringList>

// Stands in for the desktop's folder opener and remembers what it was asked to open.
class RecordingFolderOpener : public FolderOpener {
public:
    bool openFolder(const QString &path) override
    {
        opened.append(path);
        return answer;
    }
    QStringList opened;
    bool answer = true;
};
