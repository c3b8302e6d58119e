#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <cstdio>

namespace {

bool displayAvailable()
{
#if defined(Q_OS_LINUX)
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    if (!displayAvailable()) {
        std::fputs("Vorlane needs a graphical display, and none was found (DISPLAY and WAYLAND_DISPLAY are unset).\n",
                   stderr);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlane"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vorlane"));
    window.setCentralWidget(new QLabel(QStringLiteral("Vorlane")));
    window.resize(1000, 720);
    window.show();
    return app.exec();
}
