/*
 * Checks that the default font path leads to a real file, and that a path without a usable font
 * file gives a message while a good one gives none.
 */
#include "core/platform/font_locator.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestFontLocator : public QObject {
    Q_OBJECT
private slots:
    void defaultFontExists()
    {
        const QString path = FontLocator::defaultFontPath();
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        // A missing message is the sign of success here, so callers can test the optional
        // directly.
        QVERIFY(!FontLocator::missingFontMessage(path));
    }

    void missingFontIsReported()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("nope.ttf"));
        QCOMPARE(FontLocator::missingFontMessage(path),
                 std::optional<QString>(QStringLiteral("The font file for burned-in text was not found: ") + path));
        // A folder is not a font file.
        QVERIFY(FontLocator::missingFontMessage(dir.path()));
        // An empty path must also count as missing.
        QVERIFY(FontLocator::missingFontMessage(QString()));
    }
};

QTEST_GUILESS_MAIN(TestFontLocator)
#include "tst_font_locator.moc"
