// The real application over simulated devices, to click through and to photograph.
//
//   kestrova_showcase --all                      every product that has a simulator, plugged
//   kestrova_showcase --device "Q10 Plus" --device 4
//   kestrova_showcase --upgrade 4 [--fault unplug@50] [--timing SEED]   upgrades it as a person would, to
//                                                                      its end
//   kestrova_showcase --all --screenshots DIR --language de
//   kestrova_showcase --list
//   kestrova_showcase --help
//
// It runs the start-up of `kestrova` (app::ApplicationShell) over a simulated world: a throw-away
// home folder (removed at exit), an in-memory keyring, simulated HID, USB, capture and UVC
// backends, and a loopback firmware server. A side window plugs and unplugs the devices.
#include "ShowcaseIdleClock.h"
#include "ShowcaseLoop.h"
#include "ShowcaseOptions.h"
#include "ShowcasePageVisit.h"
#include "ShowcasePanel.h"
#include "ShowcasePhotographs.h"
#include "ShowcaseStall.h"
#include "ShowcaseUpgrade.h"
#include "ShowcaseWorld.h"
#include "ShowcaseWorldPace.h"

#include "app/ApplicationShell.h"
#include "devices/core/ProductTable.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/sleep/VXUpgradeGuard.h"
#include "pages/VXDeviceDetailController.h"
#include "pages/VXDeviceDetailView.h"
#include "platform/backends/LinkedBackends.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/VXTerminationSignals.h"
#include "shell/home/VXHomeController.h"
#include "shell/window/VXMainWindow.h"
#include "support/StallProbe.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

using showcase::ShowcaseWorld;
using showcase::SimulatedProduct;

// Runs the event loop until `condition` holds or the real-time limit passes.
bool runUntil(const std::function<bool()>& condition, int limitMs = showcase::kStuckLimitMs)
{
    return showcase::spinUntil(condition, limitMs);
}

// Lets `ms` of the world's time pass.
void pass(ShowcaseWorld& world, std::int64_t ms)
{
    if (world.environment().followsWallClock()) {
        QElapsedTimer timer;
        timer.start();
        runUntil([&] { return timer.elapsed() >= ms; });
        return;
    }
    const std::int64_t until = world.environment().clock->nowMs() + ms;
    runUntil([&] { return world.environment().clock->nowMs() >= until; });
}

VXDeviceDetailController* pageHost(AppDelegate& delegate)
{
    VXHomeController* home = delegate.mainController();
    return home != nullptr ? home->findChild<VXDeviceDetailController*>() : nullptr;
}

// Plugs each product in turn, waits for its page to read its burst and photographs the window.
int takeScreenshots(ShowcaseWorld& world, AppDelegate& delegate, const showcase::Options& options)
{
    if (!QDir().mkpath(options.screenshotFolder)) {
        showcase::printLine(stderr, QStringLiteral("cannot make %1").arg(options.screenshotFolder));
        return 1;
    }
    QStringList failures;
    for (const auto& simulated : world.simulated()) {
        showcase::ShowcasePageVisit visit(world, delegate, *simulated);
        for (const QString& fault : visit.photograph(options.screenshotFolder, options.language)) {
            failures << visit.who() + QStringLiteral(": ") + fault;
        }
        if (!visit.leave()) {
            failures << visit.who() + QStringLiteral(": its page stayed after the removal");
        }
    }
    for (const QString& warning : showcase::ShowcasePhotographs::pageWarnings(
             world.environment().sandbox.home(), QStringLiteral(KESTROVA_PAGES_SOURCE_DIR))) {
        failures << QStringLiteral("page warning: ") + warning;
    }
    for (const QString& failure : failures) {
        showcase::printLine(stderr, QStringLiteral("FAILED: ") + failure);
    }
    showcase::printLine(stdout, QStringLiteral("%1 pages photographed in %2, %3 failures")
                                    .arg(world.simulated().size())
                                    .arg(options.screenshotFolder)
                                    .arg(failures.size()));
    return failures.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    // The command line first: --help and --list need no display, and a wrong option ends the
    // program before any window exists.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const showcase::Options options = showcase::parseArguments(arguments);
    if (!options.error.isEmpty()) {
        showcase::printLine(stderr, QStringLiteral("kestrova_showcase: ") + options.error);
        showcase::printLine(stderr, QStringLiteral("(--help shows every option)"));
        return 2;
    }
    if (options.help || options.list) {
        for (const QString& line : options.help ? showcase::usage() : showcase::listing()) {
            showcase::printLine(stdout, line);
        }
        return 0;
    }

    // Ctrl+C ends the program through the event loop, so that the throw-away home goes too.
    VXTerminationSignals::installEarly();
    testsupport::ProbedApplication application(argc, argv);
    showcase::ShowcaseStallReport stalls(options.stallProbe, options.stallLimitMs);
    VXTerminationSignals terminationSignals([] {
        showcase::TerminationRecord& record = showcase::terminationRecord();
        record.quitRan = true;
        record.quitDuringUpgrade = VXUpgradeGuard::shared().upgrading();
        QCoreApplication::quit();
    });
    app::ApplicationShell::nameApplication(QStringLiteral(KESTROVA_VERSION));
    // The real system backends are linked in: the tools never load the backend module.
    platform::useLinkedBackends();

    for (const QString& note : options.notes) {
        showcase::printLine(stdout, note);
    }
    const bool photographing = !options.screenshotFolder.isEmpty();
    const bool touring = options.tour && !photographing;
    const bool upgrading = options.upgrade != nullptr;
    // Without a display nobody can close the window: such an upgrade run ends by itself.
    const bool headless = photographing || QGuiApplication::platformName() == QLatin1String("offscreen") ||
                          QGuiApplication::platformName() == QLatin1String("minimal");
    // Pictures and unattended upgrades run on a virtual clock the showcase moves itself, fast and
    // the same every run; people look at a world that follows the wall clock.
    const bool virtualTime = photographing || touring || (upgrading && headless);
    // Before the world's throw-away home hides where the desktop's audio server listens.
    (void)ShowcaseWorld::keepDesktopAudioServer(); // without one the audio pages say so themselves
    showcase::ShowcaseServices services(options.services);
    ShowcaseWorld world(virtualTime ? sim::SimEnvironment::Time::Virtual : sim::SimEnvironment::Time::WallClock);
    services.install(world);
    if (!options.services.isEmpty()) {
        showcase::printLine(stdout, services.describe());
    }
    if (options.timingSeed) {
        // Before the application makes its engine and device layer: they take the world's clock.
        world.environment().useTiming(*options.timingSeed);
        showcase::printLine(stdout, world.environment().timing()->describe() +
                                        QStringLiteral(": the world delivers what a real machine may"));
    }
    // A failure under seeded timing names its seed, so that it can be played again.
    const auto withSeed = [&world](const QString& line, bool succeeded) {
        const auto& timing = world.environment().timing();
        return timing && !succeeded ? line + QStringLiteral(" (%1)").arg(timing->describe()) : line;
    };
    // The photograph pass moves the world's clock whenever the program has nothing else to do; an
    // unattended upgrade runs on a clock pump and its own steps.
    std::optional<showcase::ShowcaseIdleClock> idleClock;
    QTimer clockPump;
    // Whoever moves the clock of an unattended upgrade's world (the pump, the run's own steps), it
    // runs at most ShowcaseWorldPace::kPace times as fast as the host.
    showcase::ShowcaseWorldPace worldPace([&world](std::int64_t ms) { world.environment().clock->advanceMs(ms); });
    if ((photographing || touring) && !upgrading) {
        idleClock.emplace(world.environment().clock);
    } else if (virtualTime) {
        QObject::connect(&clockPump, &QTimer::timeout, &clockPump, [&worldPace] { (void)worldPace.advanceUpTo(20); });
        clockPump.start(1);
    }
    for (const showcase::Product* product : options.devices) {
        world.add(*product);
    }
    if (!world.startFirmwareServer()) {
        showcase::printLine(stderr, QStringLiteral("the loopback firmware server did not start"));
    } else if (!photographing || upgrading) {
        // The firmware services of the test environment are the loopback server's. (A photograph
        // run of the pages has none: its pages check nothing.)
        world.becomeTheDeployment();
    }

    int result = 0;
    bool upgradeSucceeded = false;
    {
        app::ApplicationShell shell(world.environment().context(),
                                    {QStringLiteral(KESTROVA_VERSION), QStringLiteral("1"), nullptr, false});
        VXLanguageManager::manager().setLanguageByType(options.languageType);
        if (!photographing && !touring && !(upgrading && headless)) {
            // Present at start, as devices plugged in before the program; of the cameras in their
            // boot ROM only the first, since two of them cannot be told apart.
            bool bootCameraPlugged = false;
            for (const auto& product : world.simulated()) {
                if (product->product->simulator == showcase::SimulatorKind::BootCamera) {
                    if (bootCameraPlugged) {
                        continue;
                    }
                    bootCameraPlugged = true;
                }
                world.plug(*product);
            }
        }
        stalls.begin();
        shell.start();
        if (touring) {
            runUntil([&] { return pageHost(shell.delegate()) != nullptr; });
            pass(world, 1500); // the start-up's delayed work
            stalls.end(QStringLiteral("start"));
            result = showcase::tourPages(world, shell.delegate(), stalls);
        } else if (upgrading && headless) {
            runUntil([&] { return pageHost(shell.delegate()) != nullptr; });
            pass(world, 1500); // the start-up's delayed work
            stalls.end(QStringLiteral("start"));
            SimulatedProduct& product = *world.find(options.upgrade->type);
            // The run moves the world's clock itself, step by step, so that a flasher's long waits
            // (two minutes for a status that never comes) pass in seconds of host time; but, with
            // the pump, never faster than the world's pace: the download and the engine's workers
            // work on host time and must not see their limits (on the world's clock) run out under them.
            const auto passing = [&world, &worldPace](std::int64_t ms) {
                worldPace.advance(
                    ms, [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 2); },
                    [&world](std::int64_t step) { world.environment().advanceMs(step); });
                QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            };
            stalls.begin();
            const showcase::UpgradeOutcome outcome = showcase::runUpgrade(
                world, shell.delegate(), product, options.fault, options.screenshotFolder, passing);
            stalls.end(QStringLiteral("upgrade %1 (type %2)").arg(product.product->name).arg(product.product->type));
            if (options.fault.kind == showcase::UpgradeFault::Kind::Signal) {
                const showcase::TerminationRecord& record = showcase::terminationRecord();
                runUntil([&record] { return record.quitRan || !record.sent; });
                showcase::printLine(
                    stdout, !record.sent      ? QStringLiteral("termination: no signal was sent")
                            : !record.quitRan ? QStringLiteral("termination: the program did not end")
                            : record.quitDuringUpgrade
                                ? QStringLiteral("termination: the program ended while the upgrade still wrote")
                                : QStringLiteral("termination: the program ended once the upgrade had ended, the "
                                                 "window %1")
                                      .arg(record.toldWhy ? QStringLiteral("saying why")
                                                          : QStringLiteral("without saying why")));
            }
            showcase::printLine(stdout, QStringLiteral("(%1 s on the world's clock, %2 s of host time)")
                                            .arg(outcome.worldSeconds, 0, 'f', 1)
                                            .arg(outcome.wallSeconds, 0, 'f', 1));
            const bool faultPlayed =
                options.fault.kind != showcase::UpgradeFault::Kind::None || options.timingSeed.has_value();
            if (faultPlayed && !outcome.succeeded) {
                // What a person does next: plugs the device in again and starts the upgrade once
                // more. The device must take it (under seeded timing too: a run the machine's
                // timing failed must leave nothing that stops the next).
                world.clearFaults();
                world.unplugTwins();
                world.unplug(product);
                pass(world, 500);
                const showcase::UpgradeOutcome again =
                    showcase::runUpgrade(world, shell.delegate(), product, {}, QString(), passing);
                // A device the failed run had written whole runs its new firmware: it is offered
                // nothing, and is well.
                const bool alreadyNew =
                    !again.succeeded && product.upgraded && again.reason.contains(QStringLiteral("offered no upgrade"));
                const QString recovered = alreadyNew ? QStringLiteral("upgrade %1 (type %2): already runs %3")
                                                           .arg(options.upgrade->name)
                                                           .arg(options.upgrade->type)
                                                           .arg(ShowcaseWorld::newVersionText(*options.upgrade))
                                                     : withSeed(again.line(*options.upgrade), again.succeeded);
                showcase::printLine(stdout, QStringLiteral("recovery: ") + recovered);
            }
            if (const auto& timing = world.environment().timing()) {
                const platform::SimTiming::Counts counts = timing->counts();
                showcase::printLine(stdout, QStringLiteral("(%1: %2 late discovery events, %3 main-loop holds, %4 "
                                                           "held workers, %5 late answers)")
                                                .arg(timing->describe())
                                                .arg(counts.lateEvents)
                                                .arg(counts.mainLoopHolds)
                                                .arg(counts.heldWriters)
                                                .arg(counts.lateAnswers));
            }
            showcase::printLine(stdout, withSeed(outcome.line(*options.upgrade), outcome.succeeded));
            result = outcome.succeeded ? 0 : 1;
        } else if (photographing) {
            runUntil([&] { return pageHost(shell.delegate()) != nullptr; });
            pass(world, 1500); // the start-up's delayed work
            result = takeScreenshots(world, shell.delegate(), options);
        } else {
            showcase::ShowcasePanel panel(world);
            panel.placeBeside(*shell.delegate().window());
            panel.show();
            if (upgrading) {
                // Once the application has started (not from the nested loop of the device
                // layer's start), the run goes as in a window nobody watches; the window stays.
                QTimer::singleShot(1500, &world, [&world, &shell, &options, &upgradeSucceeded, &withSeed] {
                    const showcase::UpgradeOutcome outcome =
                        showcase::runUpgrade(world, shell.delegate(), *world.find(options.upgrade->type), options.fault,
                                             options.screenshotFolder, [&world](std::int64_t ms) { pass(world, ms); });
                    showcase::printLine(stdout, withSeed(outcome.line(*options.upgrade), outcome.succeeded));
                    upgradeSucceeded = outcome.succeeded;
                });
            }
            QObject::connect(&application, &QCoreApplication::aboutToQuit, &shell.delegate(),
                             [&shell] { shell.delegate().applicationWillTerminate(); });
            QObject::connect(shell.delegate().window(), &QObject::destroyed, &application, &QCoreApplication::quit);
            result = QApplication::exec();
            if (upgrading && result == 0) {
                result = upgradeSucceeded ? 0 : 1;
            }
        }
    }
    if (!stalls.finish() && result == 0) {
        result = 1;
    }
    return result;
}
