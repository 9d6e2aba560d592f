#pragma once

#include <QString>

#include <memory>

class AppDelegate;
namespace platform {
class AppContext;
class Updater;
class UpdaterUserDriver;
} // namespace platform

namespace app {

struct AppServices;

// The running application above its services: the home pages, the device families and their
// pages, the chip libraries, the update engine with its device watch, the delegate with the main
// window, and the help entry. Built over whatever services the current application context holds:
// `kestrova` leaves the real backends to be made on first use, the showcase puts simulated ones
// in first, and both run this one start-up.
//
//   platform::AppContext context;
//   platform::AppContext::Scope scope(context);
//   app::ApplicationShell shell(context, {version, build});
//   shell.start();                                  // the window shows, the device layer starts
//
// The shell must go before the context it was built over.
//
// Threads: main thread.
class ApplicationShell {
public:
    struct Options {
        QString version;
        QString build;
        // Who tells the user about a newer program; the application's own driver when null.
        std::shared_ptr<platform::UpdaterUserDriver> updaterDriver;
        // Whether the shell follows the system's microphone mute.
        bool watchMute = true;
    };

    // The program's name, organisation and version as Qt reports them (before the shell is made:
    // the folders of settings and logs follow the names).
    static void nameApplication(const QString& version);

    ApplicationShell(platform::AppContext& context, Options options);
    ~ApplicationShell();
    ApplicationShell(const ApplicationShell&) = delete;
    ApplicationShell& operator=(const ApplicationShell&) = delete;

    // Shows the main window and starts what waits for it (once).
    void start();

    AppDelegate& delegate() { return *delegate_; }
    platform::Updater& updater() { return *updater_; }
    const AppServices& services() const { return *services_; }

private:
    // First, so that it goes last: everything below was built with it.
    std::shared_ptr<AppServices> services_;
    std::unique_ptr<platform::Updater> updater_;
    std::unique_ptr<AppDelegate> delegate_;
    bool started_ = false;
};

} // namespace app
