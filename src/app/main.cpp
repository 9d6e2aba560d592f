// Kestrova: the companion application for the maker's USB conference devices.
#include "cloud/http/VXManifestFetch.h"
#include "foundation/mode/ModeManager.h"
#include "pages/VXCompatibleController.h"
#include "pages/VXDeviceContainerController.h"
#include "pages/VXDeviceDetailView.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/VXSingleInstance.h"
#include "shell/app/VXTerminationSignals.h"
#include "shell/home/VXAccountAutoLogIn.h"
#include "shell/home/VXHomePages.h"
#include "shell/home/VXHomeServices.h"

#include <QApplication>

#ifndef KESTROVA_BUILD
#define KESTROVA_BUILD "1"
#endif

// The pages of the five tabs register here (VXHomePages::registerPage) as they become part of the
// program; a tab without one shows a placeholder page.
static void registerHomePages()
{
    VXHomePages::registerPage(VXHomePages::Devices, [] { return new VXDeviceContainerController; });
    VXHomeServices::setCompatibleNoticeFactory([](VXCompatibleControllerDelegate* delegate) {
        auto* notice = new VXCompatibleController;
        notice->setDelegate(delegate);
        return notice;
    });
    // A device page asks the home controller of the moment for the upgrade overlay.
    VXDeviceDetailView::setUpgradeHandler(
        [](const VXUSBDevicePtr& device, const std::shared_ptr<VXUpgradeModel>& upgradeModel) {
            AppDelegate* delegate = AppDelegate::shared();
            if (delegate != nullptr && delegate->mainController() != nullptr) {
                delegate->mainController()->showUpgradeView(device, upgradeModel);
            }
        });
}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    QApplication::setOrganizationName(QStringLiteral("Kestrova"));
    QApplication::setApplicationVersion(QStringLiteral(KESTROVA_VERSION));

    // A second start only brings the running program's window forward.
    VXSingleInstance instance;
    if (instance.handOverToRunningInstance()) {
        return 0;
    }

    registerHomePages();
    VXHomeServices::setAutoLogInService(std::make_shared<VXAccountAutoLogIn>());

    AppDelegate::Hooks hooks;
    // The mode switch fetches development-mode manifests through the cloud client.
    hooks.createModeManager = [] {
        VXManifestFetch::install();
        (void)ModeManager::manager();
    };
    AppDelegate delegate(QStringLiteral(KESTROVA_VERSION), QStringLiteral(KESTROVA_BUILD), std::move(hooks));
    instance.setReopenHandler([&delegate] { delegate.applicationShouldHandleReopen(true); });
    delegate.applicationDidFinishLaunching();

    // The session's request to end (log-out, shutdown, Ctrl+C) takes the same path as a quit.
    VXTerminationSignals terminationSignals([] { QCoreApplication::quit(); });

    // Closing the window ends the application; observers hear about it once, before it goes.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate,
                     [&delegate] { delegate.applicationWillTerminate(); });
    return QApplication::exec();
}
