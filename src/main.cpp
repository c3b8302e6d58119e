/*
 * Starts the desktop app: checks for a display, sets up translations, locale and theme, then shows
 * the main window and runs the event loop.
 */
#include "core/translation_loader.h"
#include "presentation/app/vorlane_app.h"
#include "presentation/shared/theme.h"

#include <QApplication>
#include <QLocale>

#include <cstdio>

namespace {

bool displayAvailable()
{
#if defined(Q_OS_LINUX)
    // QT_QPA_PLATFORM counts too, since it may name a platform that needs no display, such as
    // offscreen.
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    // Must come before QApplication, whose constructor aborts the process when no platform plugin
    // can start.
    if (!displayAvailable()) {
        std::fputs("Vorlane needs a graphical display, and none was found (DISPLAY and WAYLAND_DISPLAY are unset).\n",
                   stderr);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlane"));
    TranslationLoader::install(app);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Theme::apply(app);
    VorlaneApp window;
    window.show();
    return app.exec();
}
