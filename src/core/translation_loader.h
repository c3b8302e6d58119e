#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;

// Puts the application's texts, and Qt's own (standard buttons and dialogs), into the user's
// language when a translation of ours for it is built in. Without one everything stays in
// English, Qt's texts included, so that a window never mixes two languages.
class TranslationLoader {
public:
    TranslationLoader() = delete;

    // Where the compiled translations are built into both programs.
    static QString builtInFolder();

    // True when a translation was installed. The translators belong to the application.
    static bool install(QCoreApplication &app, const QLocale &locale = QLocale::system(),
                        const QString &folder = builtInFolder());
};
