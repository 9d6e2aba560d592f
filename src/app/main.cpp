// Kestrova: the companion application for the maker's USB conference devices.
#include "app/ApplicationShell.h"
#include "app/CommandLine.h"
#include "pages/VXNoDeviceController.h"
#include "platform/core/AppContext.h"
#include "platform/modules/BackendModule.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/VXSingleInstance.h"
#include "shell/app/VXTerminationSignals.h"

#include <QApplication>

#include <optional>

#ifndef KESTROVA_BUILD
#define KESTROVA_BUILD "1"
#endif

int main(int argc, char* argv[])
{
    // --help and --version answer and end here, before anything reads the settings, makes a folder
    // or reaches a running program; an option neither ours nor Qt's ends the program with a word.
    if (const std::optional<int> status = app::CommandLine::answer(argc, argv, QStringLiteral(KESTROVA_VERSION))) {
        return *status;
    }
    // From the first moment a request to end (log-out, shutdown, Ctrl+C) is only recorded; it takes
    // the same path as a quit once the event loop runs.
    VXTerminationSignals::installEarly();
    QApplication application(argc, argv);
    VXTerminationSignals terminationSignals([] { QCoreApplication::quit(); });
    app::ApplicationShell::nameApplication(QStringLiteral(KESTROVA_VERSION));

    // A second start only brings the running program's window forward.
    VXSingleInstance instance;
    if (instance.handOverToRunningInstance()) {
        return 0;
    }
    // Drawn while the start-up does the rest: the largest picture of the first window. Not before
    // the hand-over: a second start ends at once, and its QApplication must not go while a worker
    // still paints.
    VXNoDeviceController::drawPicturesAhead();

    // The application's services: everything below takes them from here, and they go, in the
    // reverse order of their making, before the QApplication does.
    platform::AppContext context;
    platform::AppContext::Scope contextScope(context);
    // The system backends come from the kestrova-backends module, loaded by the first service that needs one
    // (after the first frame); the chip SDK asks for its HID backend the same way.
    platform::handChipSdkItsHidBackend();

    // Everything above the services; the same start-up the showcase runs over simulated devices.
    app::ApplicationShell shell(context, {QStringLiteral(KESTROVA_VERSION), QStringLiteral(KESTROVA_BUILD), {}, true});
    AppDelegate& delegate = shell.delegate();
    instance.setReopenHandler([&delegate] { delegate.applicationShouldHandleReopen(true); });
    shell.start();

    // Closing the window ends the application; observers hear about it once, before it goes.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate,
                     [&delegate] { delegate.applicationWillTerminate(); });
    if (VXTerminationSignals::signalArrived()) {
        // Asked to end during the start: a quit outside the event loop would be lost.
        QMetaObject::invokeMethod(&application, &QCoreApplication::quit, Qt::QueuedConnection);
    }
    return QApplication::exec();
}
