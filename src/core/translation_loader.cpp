#include "core/translation_loader.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

QString TranslationLoader::builtInFolder()
{
    return QStringLiteral(":/i18n");
}

bool TranslationLoader::install(QCoreApplication &app, const QLocale &locale, const QString &folder)
{
    auto own = std::make_unique<QTranslator>();
    // The lookup ends at the plain "vorlane" file, which holds the English texts untranslated: it
    // names no language and is not a translation.
    if (!own->load(locale, QStringLiteral("vorlane"), QStringLiteral("_"), folder) || own->language().isEmpty() ||
        QLocale(own->language()).language() == QLocale::English)
        return false;
    own->setParent(&app);
    app.installTranslator(own.release());

    auto qt = std::make_unique<QTranslator>();
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qt->setParent(&app);
        app.installTranslator(qt.release());
    }
    return true;
}
