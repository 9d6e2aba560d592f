#include "app/ApplicationShell.h"

#include "account/login/VXTesselLoginController.h"
#include "account/message/VXMirraMessageCenterController.h"
#include "account/user/VXMirraPersonalController.h"
#include "account/user/VXMirraUserController.h"
#include "app/AppServices.h"
#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "camera/chips/doz760o/Doz760oBootTyping.h"
#include "camera/chips/pexon/PexonCameralibFlatControl.h"
#include "cloud/http/VXManifestFetch.h"
#include "devices/Families.h"
#include "devices/core/VXDeviceManager.h"
#include "devices/core/services/CapturePreview.h"
#include "devices/core/services/Doz760oUsbUpgradeHelper.h"
#include "devices/update/UpdateEngine.h"
#include "foundation/audio/VXMuteWatch.h"
#include "foundation/mode/ModeManager.h"
#include "pages/DevicePages.h"
#include "pages/VXCompatibleController.h"
#include "pages/VXDeviceContainerController.h"
#include "pages/VXDevicePageRegistry.h"
#include "pages/VXDeviceTabServices.h"
#include "pages/VXNoDeviceController.h"
#include "pages/upgrade/VXDeviceUpgradeController.h"
#include "platform/core/AppContext.h"
#include "platform/core/UserDefaults.h"
#include "platform/update/Updater.h"
#include "shell/app/AppDelegate.h"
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

#include <QCoreApplication>
#include <QGuiApplication>

namespace app {

namespace {

// What the devices tab is built with: the application's device manager, page registry and
// mute listener, the first-frame hold, and the services its pages are made with.
VXDeviceTabServices deviceTabServices(const std::shared_ptr<const PageServices>& services,
                                      const std::shared_ptr<VXMuteWatch>& muteWatch)
{
    VXDeviceTabServices tab;
    tab.manager = [devices = services->devices]() -> VXDeviceManager& { return *devices.manager; };
    tab.pages = services->pages;
    tab.muteWatch = muteWatch;
    tab.afterFirstFrame = services->afterFirstFrame;
    tab.pageServices = services;
    return tab;
}

// The pages of the five tabs register in the application's page registry as they become part of
// the program; a tab without one shows a placeholder page.
void registerHomePages(const ShellServices& shell, const std::shared_ptr<const PageServices>& pageServices,
                       platform::Updater* updater, QString version)
{
    VXHomePages& pages = *shell.homePages;
    VXHomeServices& services = *shell.home;
    // The registry outlives the shell that owns the services: a tab asked for after it has gone
    // gets the placeholder page.
    pages.registerPage(VXHomePages::Devices, [weakServices = std::weak_ptr<const PageServices>(pageServices),
                                              muteWatch = shell.muteWatch]() {
        const std::shared_ptr<const PageServices> services = weakServices.lock();
        return services ? new VXDeviceContainerController(deviceTabServices(services, muteWatch.get())) : nullptr;
    });
    pages.registerPage(VXHomePages::MessageCenter, [] { return new VXMirraMessageCenterController; });
    // The account tab's stack makes its pages anew for every push.
    pages.registerPage(VXHomePages::Account, [] {
        return new VXMirraUserController([] { return new VXMirraPersonalController; },
                                         [] { return new VXTesselLoginController; });
    });
    pages.registerPage(VXHomePages::Support, [] { return new VXSupportViewController(VXSupportServices::shared()); });
    pages.registerPage(VXHomePages::Settings, [updater, version, platform = shell.platform, language = shell.language] {
        return new VXSettingsViewController(VXSettingsServices{
            updater, [] { return ModeManager::manager().getModeState(); }, version, {}, platform, language});
    });
    services.setCompatibleNoticeFactory([](VXCompatibleControllerDelegate* delegate) {
        auto* notice = new VXCompatibleController;
        // The notice's link opens the compatible-devices list of the home controller holding it.
        notice->setShowCompatibleList([delegate] { delegate->showCompatibleList(); });
        return notice;
    });
    services.setAutoLogInService(std::make_shared<VXAccountAutoLogIn>());
}

// The camera-chip libraries the device layer reaches through its own interfaces.
void installChipLibraries()
{
    PexonCameralibControl::setFactory([] { return std::make_unique<PexonCameralibFlatControl>(); });
    // Which product a DOZ760o camera in boot mode is, from its customer memory (asked on the
    // device manager's chip queue, never on the main thread).
    Doz760oUsbUpgradeHelper::setLookup(&doz760o::doz760oBootDeviceType);
    // A flasher stops the shared camera preview through the device layer's seam, and waits for it.
    CapturePreview::setStop(&VXDeviceAVCaptureManager::stopSessionRuningThen);
}

} // namespace

void ApplicationShell::nameApplication(const QString& version)
{
    QCoreApplication::setApplicationName(QStringLiteral("Kestrova"));
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrova"));
    QCoreApplication::setApplicationVersion(version);
    // The Wayland application id: the desktop finds the window's entry and icon under it.
    QGuiApplication::setDesktopFileName(QStringLiteral(KESTROVA_APP_ID));
}

ApplicationShell::ApplicationShell(platform::AppContext& context, Options options)
    : services_(std::make_shared<AppServices>(AppServices::make(context)))
{
    std::shared_ptr<platform::UpdaterUserDriver> driver = options.updaterDriver;
    if (!driver) {
        driver = std::make_shared<VXUpdaterUserDriver>(services_->shell.language);
    }
    // The one self-updater: it tells the user and opens the download page, never installs.
    updater_ = std::make_unique<platform::Updater>(options.version, *services_->shell.platform.defaults, driver);
    const std::shared_ptr<const PageServices> pageServices(services_, &services_->pages);
    registerHomePages(services_->shell, pageServices, updater_.get(), options.version);
    // The device families and their pages: one list each.
    devices::registerFamilies(services_->pages.devices);
    registerDevicePages(services_->pages);
    installChipLibraries();
    // The upgrade overlay runs its windows on the application's engine while the context holds
    // it: the overlay maker keeps no engine alive past the context's own release of it.
    services_->shell.home->setUpgradeOverlayFactory(
        [weakEngine = std::weak_ptr<firmware::UpdateEngine>(services_->pages.devices.updateEngine)](
            const std::shared_ptr<VXUSBDevice>& device, const std::shared_ptr<VXUpgradeModel>& model) {
            return VXDeviceUpgradeController::overlay(weakEngine.lock(), device, model);
        });

    AppDelegate::Hooks hooks;
    hooks.updater = AppStartup::hooksFor(*updater_);
    hooks.watchMute = options.watchMute;
    // The mode switch fetches development-mode manifests through the cloud client.
    hooks.createModeManager = [] {
        VXManifestFetch::install();
        (void)ModeManager::manager();
    };
    delegate_ = std::make_unique<AppDelegate>(options.version, options.build, std::move(hooks), services_->shell);
    // A device page asks the home controller of the moment for the upgrade overlay.
    AppDelegate* delegate = delegate_.get();
    services_->pages.pages->setUpgradeHandler(
        [delegate](const VXUSBDevicePtr& device, const std::shared_ptr<VXUpgradeModel>& upgradeModel) {
            if (VXHomeController* home = delegate->mainController()) {
                home->showUpgradeView(device, upgradeModel);
            }
        });
    // ... and whether the overlay of the moment belongs to its device.
    services_->pages.pages->setUpgradeShowing([delegate](const VXUSBDevicePtr& device) {
        VXHomeController* home = delegate->mainController();
        const auto* overlay = home != nullptr ? qobject_cast<VXDeviceUpgradeController*>(home->upgradeVC()) : nullptr;
        return overlay != nullptr && overlay->device() == device;
    });
}

ApplicationShell::~ApplicationShell()
{
    // Pages built later must not reach a delegate that is gone.
    services_->pages.pages->setUpgradeHandler({});
    services_->pages.pages->setUpgradeShowing({});
    delegate_.reset();
    updater_.reset();
}

void ApplicationShell::start()
{
    if (started_) {
        return;
    }
    started_ = true;
    delegate_->applicationDidFinishLaunching();
    AppDelegate* delegate = delegate_.get();
    // Owned by the window.
    new VXHelpEntry(
        delegate->window(), [delegate] { return delegate->mainController(); },
        VXHelpServices{[] { return new VXNoDeviceView; },
                       [] { return new VXProblemController; },
                       [] { return new VXContactController(VXSupportSettings::fromServiceSettings()); },
                       updater_.get(),
                       {}});
}

} // namespace app
