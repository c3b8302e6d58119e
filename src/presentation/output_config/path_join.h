#pragma once

#include <QString>

// Joins a folder and a name the way the job folders are named: one separator between them,
// none added when the folder already ends with one.
class PathJoin {
public:
    PathJoin() = delete;

    // A backslash on Windows and for folders written with backslashes only; "/" elsewhere.
    static QString join(const QString &folder, const QString &name);
    static QChar separatorFor(const QString &folder);
};
