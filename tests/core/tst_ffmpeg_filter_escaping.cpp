/*
 * Checks how a file path is escaped before it goes into an FFmpeg filter argument. A table of
 * paths covers both meanings of the backslash, separator or ordinary character, and a last test
 * covers the default for the platform. The expected texts are C++ literals, so each doubled
 * backslash in them stands for one.
 */
#include "core/ffmpeg_filter_escaping.h"

#include <QTest>

class TestFfmpegFilterEscaping : public QObject {
    Q_OBJECT
private slots:
    void escapes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("backslashIsSeparator");
        QTest::addColumn<QString>("expected");

        // The backslashes become slashes, which need no escaping, and the drive colon gets a
        // backslash because a bare colon separates filter options.
        QTest::newRow("windows font") << QStringLiteral("C:\\Windows\\Fonts\\arial.ttf") << true
                                      << QStringLiteral("C\\:/Windows/Fonts/arial.ttf");
        QTest::newRow("windows temp file") << QStringLiteral("C:\\Temp\\vorlane_watermark_1.txt") << true
                                           << QStringLiteral("C\\:/Temp/vorlane_watermark_1.txt");
        QTest::newRow("plain posix path unchanged")
            << QStringLiteral("/tmp/vorlane/label.txt") << false << QStringLiteral("/tmp/vorlane/label.txt");
        QTest::newRow("plain path unchanged either way")
            << QStringLiteral("fonts/a.ttf") << true << QStringLiteral("fonts/a.ttf");
        QTest::newRow("every colon") << QStringLiteral("a:b:c") << false << QStringLiteral("a\\:b\\:c");
        // Here the backslash belongs to the name, so it is doubled and not turned into a slash:
        // a\b becomes a\\b.
        QTest::newRow("posix backslash is a name character")
            << QStringLiteral("/tmp/a\\b") << false << QStringLiteral("/tmp/a\\\\b");
        QTest::newRow("apostrophe leaves the quotes")
            << QStringLiteral("C:\\Users\\O'Brien\\t.txt") << true << QStringLiteral("C\\:/Users/O\\'\\''Brien/t.txt");
        QTest::newRow("graph characters stay inside the quotes")
            << QStringLiteral("/x/[a],b;c=d%e f") << false << QStringLiteral("/x/[a],b;c=d%e f");
        QTest::newRow("edge spaces kept") << QStringLiteral(" a ") << false << QStringLiteral("\\ a\\ ");
        QTest::newRow("non-ascii untouched")
            << QStringLiteral("/tmp/\u00e9\u4e2d.txt") << false << QStringLiteral("/tmp/\u00e9\u4e2d.txt");
    }
    void escapes()
    {
        QFETCH(QString, path);
        QFETCH(bool, backslashIsSeparator);
        QFETCH(QString, expected);
        QCOMPARE(escapeFilterPath(path, backslashIsSeparator), expected);
    }

    void platformDefault()
    {
#ifdef Q_OS_WIN
        QCOMPARE(escapeFilterPath(QStringLiteral("C:\\a\\b")), QStringLiteral("C\\:/a/b"));
#else
        QCOMPARE(escapeFilterPath(QStringLiteral("/a\\b")), QStringLiteral("/a\\\\b"));
#endif
    }
};

QTEST_GUILESS_MAIN(TestFfmpegFilterEscaping)
#include "tst_ffmpeg_filter_escaping.moc"
