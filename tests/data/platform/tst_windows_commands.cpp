/*
 * Checks the text work behind asking PowerShell for the free space of a Windows drive: picking the
 * drive out of a path, building the arguments and reading the number printed. The calls take and
 * return plain values and no program is started, so the tests need no Windows machine.
 */
#include "data/platform/windows_commands.h"

#include <QTest>

class TestWindowsCommands : public QObject {
    Q_OBJECT
private slots:
    void driveLetters_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("letters");
        QTest::newRow("drive folder") << QStringLiteral("D:\\Clips\\talk") << QStringLiteral("D");
        QTest::newRow("drive root") << QStringLiteral("C:\\") << QStringLiteral("C");
        QTest::newRow("drive without separator") << QStringLiteral("e:") << QStringLiteral("e");
        QTest::newRow("forward slashes") << QStringLiteral("D:/Clips") << QStringLiteral("D");
        // Server and share are joined and stripped to their letters: "nas-1" gives "nas", "clips"
        // stays, and the folder "2025" after them is ignored.
        QTest::newRow("network share") << QStringLiteral("\\\\nas-1\\clips\\2025") << QStringLiteral("nasclips");
        QTest::newRow("server only") << QStringLiteral("\\\\nas") << QStringLiteral("nas");
        QTest::newRow("rooted without drive") << QStringLiteral("\\Clips") << QString();
        QTest::newRow("relative") << QStringLiteral("Clips\\talk") << QString();
        // The letters end up between single quotes in the command. Here "a'b" gives "ab" and
        // "c');x" gives "cx", so no quote, bracket or semicolon is left to close the string early.
        QTest::newRow("quote cannot leave the string") << QStringLiteral("\\\\a'b\\c');x\\d") << QStringLiteral("abcx");
    }
    void driveLetters()
    {
        QFETCH(QString, path);
        QFETCH(QString, letters);
        QCOMPARE(WindowsCommands::driveLetters(path), letters);
    }

    void freeSpaceArgumentsAskForTheDrive()
    {
        QCOMPARE(WindowsCommands::freeSpaceArguments(QStringLiteral("D")),
                 QStringList({QStringLiteral("-NoProfile"), QStringLiteral("-Command"),
                              QStringLiteral("(New-Object System.IO.DriveInfo('D')).AvailableFreeSpace")}));
    }

    void parseFreeSpace_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("count and line end") << QByteArray("123456789012\r\n") << qint64(123456789012) << true;
        QTest::newRow("zero") << QByteArray("0") << qint64(0) << true;
        QTest::newRow("spaces around") << QByteArray("  42  \n") << qint64(42) << true;
        QTest::newRow("empty") << QByteArray() << qint64(0) << false;
        QTest::newRow("error text") << QByteArray("Exception calling \".ctor\"") << qint64(0) << false;
        // Trimming removes only the outer line ends; the one between the digits remains, so the
        // text is no number.
        QTest::newRow("two lines") << QByteArray("1\r\n2\r\n") << qint64(0) << false;
        QTest::newRow("negative") << QByteArray("-5") << qint64(0) << false;
        QTest::newRow("decimal") << QByteArray("1.5") << qint64(0) << false;
    }
    void parseFreeSpace()
    {
        QFETCH(QByteArray, output);
        QFETCH(qint64, bytes);
        QFETCH(bool, valid);
        const std::optional<qint64> parsed = WindowsCommands::parseFreeSpace(output);
        QCOMPARE(parsed.has_value(), valid);
        // The 0 in the invalid rows is a filler and is not compared.
        if (valid) QCOMPARE(*parsed, bytes);
    }
};

QTEST_GUILESS_MAIN(TestWindowsCommands)
#include "tst_windows_commands.moc"
