// Kestrova: the companion application for the maker's USB conference devices.
#include "account/login/VXTesselLoginController.h"
#include "account/message/VXMirraMessageCenterController.h"
#include "account/user/VXMirraPersonalController.h"
#include "account/user/VXMirraUserController.h"
#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "camera/chips/pexon/PexonCameralibFlatControl.h"
#include "cloud/http/VXManifestFetch.h"
#include "devices/Families.h"
#include "devices/core/DeviceFamilies.h"
#include "devices/core/services/CapturePreview.h"
#include "devices/update/DeviceWatch.h"
#include "devices/update/UpdateEngine.h"
#include "foundation/mode/ModeManager.h"
#include "pages/DevicePages.h"
#include "pages/VXCompatibleController.h"
#include "pages/VXDeviceContainerController.h"
#include "pages/VXDevicePageRegistry.h"
#include "pages/VXDeviceUpgradeController.h"
#include "pages/VXNoDeviceController.h"
#include "pages/VXUpgradeViewRegistry.h"
#include "platform/core/AppContext.h"
#include "platform/core/UserDefaults.h"
#include "platform/update/Updater.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/VXSingleInstance.h"
#include "shell/app/VXTerminationSignals.h"
#include "shell/help/VXHelpEntry.h"
#include "shell/home/VXAccountAutoLogIn.h"
#include "shell/home/VXHomePages.h"
#include "shell/home/VXHomeServices.h"
#include "shell/settings/VXSettingsViewController.h"
#include "shell/startup/VXUpdaterUserDriver.h"
#include "shell/window/VXMainWindow.h"
#include "support/VXContactController.h"
#include "support/VXProblemController.h"
#include "support/VXSupportViewController.h"

#include <QApplication>

#ifndef KESTROVA_BUILD
#define KESTROVA_BUILD "1"
#endif

// The pages of the five tabs register in the application's page registry as they become part of
// the program; a tab without one shows a placeholder page.
static void registerHomePages(VXHomePages& pages, VXHomeServices& services, platform::Updater* updater)
{
    pages.registerPage(VXHomePages::Devices, [] { return new VXDeviceContainerController; });
    pages.registerPage(VXHomePages::MessageCenter, [] { return new VXMirraMessageCenterController; });
    // The account tab's stack makes its pages anew for every push.
    pages.registerPage(VXHomePages::Account, [] {
        return new VXMirraUserController([] { return new VXMirraPersonalController; },
                                         [] { return new VXTesselLoginController; });
    });
    pages.registerPage(VXHomePages::Support, [] { return new VXSupportViewController(VXSupportServices::shared()); });
    pages.registerPage(VXHomePages::Settings, [updater] {
        return new VXSettingsViewController(VXSettingsServices{
            updater, [] { return ModeManager::manager().getModeState(); }, QStringLiteral(KESTROVA_VERSION), {}});
    });
    services.setCompatibleNoticeFactory([](VXCompatibleControllerDelegate* delegate) {
        auto* notice = new VXCompatibleController;
        notice->setDelegate(delegate);
        return notice;
    });
    services.setAutoLogInService(std::make_shared<VXAccountAutoLogIn>());
    services.setUpgradeOverlayFactory(&VXDeviceUpgradeController::overlay);
}

// The camera-chip libraries the device layer reaches through its own interfaces.
static void installChipLibraries()
{
    PexonCameralibControl::setFactory([] { return std::make_unique<PexonCameralibFlatControl>(); });
    // A flasher stops the shared camera preview through the device layer's seam.
    CapturePreview::setStop(&VXDeviceAVCaptureManager::stopSessionRuning);
}

int main(int argc, char* argv[])
{
    // From the first moment a request to end (log-out, shutdown, Ctrl+C) is only recorded; it takes
    // the same path as a quit once the event loop runs.
    VXTerminationSignals::installEarly();
    QApplication application(argc, argv);
    VXTerminationSignals terminationSignals([] { QCoreApplication::quit(); });
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    QApplication::setOrganizationName(QStringLiteral("Kestrova"));
    QApplication::setApplicationVersion(QStringLiteral(KESTROVA_VERSION));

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

    // The one self-updater: it tells the user and opens the download page, never installs.
    platform::Updater updater(QStringLiteral(KESTROVA_VERSION), platform::UserDefaults::standard(),
                              std::make_shared<VXUpdaterUserDriver>());
    registerHomePages(VXHomePages::shared(), VXHomeServices::shared(), &updater);
    // The device families and their pages: one list each.
    devices::registerFamilies(devices::DeviceFamilies::shared());
    registerDevicePages(VXDevicePageRegistry::shared(), VXUpgradeViewRegistry::shared());
    installChipLibraries();
    // The one update engine every flasher runs on; it goes before the device watch it follows.
    auto deviceWatch = std::make_shared<firmware::NotificationDeviceWatch>();
    context.set<firmware::DeviceWatch>(deviceWatch);
    context.set(std::make_shared<firmware::UpdateEngine>(*deviceWatch));

    AppDelegate::Hooks hooks;
    hooks.updater = AppStartup::hooksFor(updater);
    // The mode switch fetches development-mode manifests through the cloud client.
    hooks.createModeManager = [] {
        VXManifestFetch::install();
        (void)ModeManager::manager();
    };
    AppDelegate delegate(QStringLiteral(KESTROVA_VERSION), QStringLiteral(KESTROVA_BUILD), std::move(hooks));
    // A device page asks the home controller of the moment for the upgrade overlay.
    VXDevicePageRegistry::shared().setUpgradeHandler(
        [&delegate](const VXUSBDevicePtr& device, const std::shared_ptr<VXUpgradeModel>& upgradeModel) {
            if (VXHomeController* home = delegate.mainController()) {
                home->showUpgradeView(device, upgradeModel);
            }
        });
    // ... and whether the overlay of the moment belongs to its device.
    VXDevicePageRegistry::shared().setUpgradeShowing([&delegate](const VXUSBDevicePtr& device) {
        VXHomeController* home = delegate.mainController();
        const auto* overlay = home != nullptr ? qobject_cast<VXDeviceUpgradeController*>(home->upgradeVC()) : nullptr;
        return overlay != nullptr && overlay->device() == device;
    });
    instance.setReopenHandler([&delegate] { delegate.applicationShouldHandleReopen(true); });
    delegate.applicationDidFinishLaunching();
    new VXHelpEntry(
        delegate.window(), [&delegate] { return delegate.mainController(); },
        VXHelpServices{[] { return new VXNoDeviceView; },
                       [] { return new VXProblemController; },
                       [] { return new VXContactController(VXSupportSettings::fromServiceSettings()); },
                       &updater,
                       {}});

    // Closing the window ends the application; observers hear about it once, before it goes.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate,
                     [&delegate] { delegate.applicationWillTerminate(); });
    if (VXTerminationSignals::signalArrived()) {
        // Asked to end during the start: a quit outside the event loop would be lost.
        QMetaObject::invokeMethod(&application, &QCoreApplication::quit, Qt::QueuedConnection);
    }
    return QApplication::exec();
}
