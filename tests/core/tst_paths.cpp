/*
 * Checks how a folder and a file name are joined and how a path is split into file name and stem.
 * join() takes a rule set, so the Windows and POSIX behaviour can both be tested on any platform.
 * fileName() and stem() take none and accept both kinds of separator.
 */
#include "core/paths.h"

#include <QTest>

// Lets the rule set be a column of the join() table, whose values travel in a QVariant.
Q_DECLARE_METATYPE(Paths::Rules)

class TestPaths : public QObject {
    Q_OBJECT
private slots:
    void join_data()
    {
        QTest::addColumn<Paths::Rules>("rules");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        const auto win = Paths::Rules::Windows;
        const auto posix = Paths::Rules::Posix;
        QTest::newRow("windows drive") << win << QStringLiteral("D:\\Out") << QStringLiteral("D:\\Out\\a.mp4");
        // The folder already ends in a separator, so none is added. A second one would give
        // D:\\a.mp4.
        QTest::newRow("windows drive root") << win << QStringLiteral("D:\\") << QStringLiteral("D:\\a.mp4");
        // Under the Windows rules a closing slash counts as a separator too.
        QTest::newRow("windows ends with slash") << win << QStringLiteral("D:/Out/") << QStringLiteral("D:/Out/a.mp4");
        // The added separator is a backslash even when the folder is written with slashes. The
        // result is mixed, but Windows accepts both.
        QTest::newRow("windows written with slashes") << win << QStringLiteral("D:/Out") << QStringLiteral("D:/Out\\a.mp4");
        QTest::newRow("windows share") << win << QStringLiteral("\\\\nas\\clips") << QStringLiteral("\\\\nas\\clips\\a.mp4");
        // An empty folder gives the bare name. Adding a separator would turn a relative name into
        // a path at the root.
        QTest::newRow("windows empty") << win << QString() << QStringLiteral("a.mp4");
        QTest::newRow("posix") << posix << QStringLiteral("/home/ana") << QStringLiteral("/home/ana/a.mp4");
        QTest::newRow("posix root") << posix << QStringLiteral("/") << QStringLiteral("/a.mp4");
        QTest::newRow("posix ends with slash") << posix << QStringLiteral("/out/") << QStringLiteral("/out/a.mp4");
        // In a POSIX folder the backslash is part of the name a\b, so the join still uses a slash.
        QTest::newRow("posix backslash inside a name") << posix << QStringLiteral("/out/a\\b") << QStringLiteral("/out/a\\b/a.mp4");
        // A folder with a drive letter keeps its own style even under the POSIX rules, unlike the
        // backslash in the row above. The next row checks that a closing backslash is not doubled
        // in such a folder.
        QTest::newRow("posix given a windows folder") << posix << QStringLiteral("D:\\Out") << QStringLiteral("D:\\Out\\a.mp4");
        QTest::newRow("posix given a windows folder ending in one")
            << posix << QStringLiteral("D:\\Out\\") << QStringLiteral("D:\\Out\\a.mp4");
        QTest::newRow("posix empty") << posix << QString() << QStringLiteral("a.mp4");
    }
    void join()
    {
        QFETCH(Paths::Rules, rules);
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QCOMPARE(Paths::join(folder, QStringLiteral("a.mp4"), rules), expected);
    }

    // Leaving out the rules must give the same as passing Paths::native. The separator itself is
    // not named, so the test holds on any platform.
    void nativeJoinIsOneOfTheRuleSets()
    {
        QCOMPARE(Paths::join(QStringLiteral("out"), QStringLiteral("a")),
                 Paths::join(QStringLiteral("out"), QStringLiteral("a"), Paths::native));
    }

    void fileNameAndStem_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stem");
        QTest::newRow("backslashes") << QStringLiteral("C:\\Videos\\clip.mp4") << QStringLiteral("clip.mp4")
                                     << QStringLiteral("clip");
        QTest::newRow("slashes") << QStringLiteral("/home/ana/song.mp3") << QStringLiteral("song.mp3")
                                 << QStringLiteral("song");
        // The name starts after the last separator of either kind, here the backslash that follows
        // a slash.
        QTest::newRow("mixed") << QStringLiteral("C:\\Videos/mixed\\take.mov") << QStringLiteral("take.mov")
                               << QStringLiteral("take");
        QTest::newRow("two dots") << QStringLiteral("/v/talk.final.mp4") << QStringLiteral("talk.final.mp4")
                                  << QStringLiteral("talk.final");
        // The dot must be looked for in the file name alone. A search through the whole path would
        // find the one in my.media and cut the path there.
        QTest::newRow("dot only in the folder") << QStringLiteral("/my.media/clip") << QStringLiteral("clip")
                                                << QStringLiteral("clip");
        QTest::newRow("no separator") << QStringLiteral("plain.wav") << QStringLiteral("plain.wav")
                                      << QStringLiteral("plain");
        // Nothing follows the last separator, so both parts are empty and the folder's name is not
        // used in their place.
        QTest::newRow("trailing separator") << QStringLiteral("C:\\Videos\\") << QString() << QString();
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void fileNameAndStem()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, stem);
        QCOMPARE(Paths::fileName(path), name);
        QCOMPARE(Paths::stem(path), stem);
    }
};

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
