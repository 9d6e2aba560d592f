// Kestrova: the companion application for the maker's USB conference devices.
#include "shell/startup/AppStartup.h"

#include <QApplication>
#include <QMainWindow>

#ifndef KESTROVA_BUILD
#define KESTROVA_BUILD "1"
#endif

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    QApplication::setOrganizationName(QStringLiteral("Kestrova"));
    QApplication::setApplicationVersion(QStringLiteral(KESTROVA_VERSION));

    // Configuration, log, old-log clean-up and minimum level come before any window.
    AppStartup startup(QStringLiteral(KESTROVA_VERSION), QStringLiteral(KESTROVA_BUILD));
    startup.launch();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Kestrova"));
    window.resize(1200, 800);
    window.show();
    startup.afterWindowShown();

    // Closing the window ends the application; observers hear about it once, before it goes.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [&startup] { startup.applicationWillTerminate(); });
    return QApplication::exec();
}
