#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What the Windows adapters hand to and read from powershell, as pure functions
// that every platform compiles, so the tests check them on any machine.
class WindowsCommands {
public:
    WindowsCommands() = delete;

    // The letters of the path's root as Windows defines it ("D" for "D:\x", "servershare"
    // for "\\server\share\x"); empty for a relative path.
    static QString driveLetters(const QString &path);

    // powershell's arguments that print the free bytes of the drive with these letters.
    static QStringList freeSpaceArguments(const QString &letters);
    // The byte count powershell printed; nothing when the answer is not a count.
    static std::optional<qint64> parseFreeSpace(const QByteArray &output);
};
