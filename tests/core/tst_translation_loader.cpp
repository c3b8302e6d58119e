/*
 * Checks that a translation is installed only when the folder holds one for the user's language,
 * and that user-visible texts follow it. Each row installs into the one running application, reads
 * two texts back and then has the translator removed, so the rows depend on the cleanup between
 * them.
 */
#include "core/error_text.h"
#include "core/supported_media.h"
#include "core/translation_loader.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

#include <exception>

namespace {

// The test's own compiled translations: a German one and the plain untranslated file, as the
// build makes them for the programs.
const QString kFolder = QStringLiteral(":/test_i18n");

// Derives straight from std::exception, so it matches none of the program's own error types and
// brings out the general sentence that the tests compare.
class Unexplained : public std::exception {
public:
    const char *what() const noexcept override { return ""; }
};

} // namespace

class TestTranslationLoader : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after each data row as well. Without it the German translator of the first
    // row would still be installed when the French row expects English.
    void cleanup()
    {
        // A translator removes itself from the application when it goes.
        qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator *>());
    }

    void picksTheUsersLanguageOnlyWhenBuiltIn_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("errorSentence");
        QTest::addColumn<QString>("hint");

        // The extension list reads the same in both languages, so the expected hint is a
        // translated first word plus the shared list.
        QTest::newRow("German user, German built in")
            << QStringLiteral("de_DE") << true << QStringLiteral("Etwas ist schiefgelaufen.")
            << QStringLiteral("Unterstützt ") + SupportedMedia::extensionList();
        QTest::newRow("Austrian user falls back to German")
            << QStringLiteral("de_AT") << true << QStringLiteral("Etwas ist schiefgelaufen.")
            << QStringLiteral("Unterstützt ") + SupportedMedia::extensionList();
        QTest::newRow("French user, none built in: English")
            << QStringLiteral("fr_FR") << false << QStringLiteral("Something went wrong.")
            << QStringLiteral("Supports ") + SupportedMedia::extensionList();
        QTest::newRow("English user: the plain texts")
            << QStringLiteral("en_US") << false << QStringLiteral("Something went wrong.")
            << QStringLiteral("Supports ") + SupportedMedia::extensionList();
    }

    void picksTheUsersLanguageOnlyWhenBuiltIn()
    {
        QFETCH(QString, locale);
        QFETCH(bool, installed);
        QFETCH(QString, errorSentence);
        QFETCH(QString, hint);

        // The install has to come first: the two texts below are looked up when they are asked
        // for, with whatever translator is present then.
        QCOMPARE(TranslationLoader::install(*QCoreApplication::instance(), QLocale(locale), kFolder), installed);
        QCOMPARE(ErrorText::forUser(Unexplained()), errorSentence);
        QCOMPARE(SupportedMedia::dropZoneHint(), hint);
    }

    void aMissingFolderInstallsNothing()
    {
        // German is asked for because the other folder does have it, so the missing folder alone
        // explains the refusal.
        QVERIFY(!TranslationLoader::install(*QCoreApplication::instance(), QLocale(QStringLiteral("de_DE")),
                                            QStringLiteral(":/no_such_folder")));
        QVERIFY(QCoreApplication::instance()->findChildren<QTranslator *>().isEmpty());
        QCOMPARE(ErrorText::forUser(Unexplained()), QStringLiteral("Something went wrong."));
    }
};

QTEST_GUILESS_MAIN(TestTranslationLoader)
#include "tst_translation_loader.moc"
