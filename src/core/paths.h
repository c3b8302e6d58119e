#pragma once

#include <QString>

// File names and joins for the paths the user picks and the program writes. Both rule sets
// take "\" and "/" as separators when reading a name (a path the user typed may use either).
// Joining writes "\" on Windows; elsewhere "/", unless the folder is written in Windows style
// (backslashes and no slash), which then keeps its own separator. The native rules are the
// default; the other set is there so that both can be tested on one machine.
class Paths {
public:
    Paths() = delete;

    enum class Rules { Posix, Windows };
#ifdef Q_OS_WIN
    static constexpr Rules native = Rules::Windows;
#else
    static constexpr Rules native = Rules::Posix;
#endif

    // One separator between folder and name, none added when the folder ends with one; an
    // empty folder gives the name alone.
    static QString join(const QString &folder, const QString &name, Rules rules = native);
    // The separator join() puts after this folder.
    static QChar separatorAfter(const QString &folder, Rules rules = native);
    // The text after the last separator.
    static QString fileName(const QString &path);
    // The file name without its last extension.
    static QString stem(const QString &path);
};
