#include "shell/home/VXHomeController.h"

#include "foundation/errors/VXError.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/UserDefaults.h"
#include "shell/startup/VXFirstFrame.h"
#include "widgets/extensions/VXColor.h"

#include <QCoreApplication>
#include <QJsonValue>
#include <QStackedWidget>

VXHomeController::VXHomeController(const VXHomePages& pages, const VXHomeServices& services,
                                   platform::Services platform, QWidget* parent)
    : VXBaseViewController(parent), pages_(pages), services_(services), platform_(std::move(platform))
{
    loadView();
    viewDidLoad();
}

VXHomeController::VXHomeController(const VXHomePages& pages, const VXHomeServices& services, QWidget* parent)
    : VXHomeController(pages, services, platform::Services::fromCurrentContext(), parent)
{
}

VXHomeController::VXHomeController(const ShellServices& shell, QWidget* parent)
    : VXHomeController(*shell.homePages, *shell.home, shell.platform, parent)
{
}

VXHomeController::VXHomeController(QWidget* parent) : VXHomeController(ShellServices::fromCurrentContext(), parent) {}

VXHomeController::~VXHomeController()
{
    for (platform::NotificationCenter::Token token : std::as_const(observers_)) {
        platform_.notifications->removeObserver(token);
    }
}

void VXHomeController::loadView()
{
    setObjectName(QStringLiteral("homeView"));
    resize(kViewWidth, kViewHeight);

    // The bar's index is set before it has a delegate, so no page is selected by it.
    tabBar_ = new VXTabBar(platform_, this);
    tabBar_->setIndex(0);
    tabBar_->setDelegate(this);

    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("headerStrip"));
    header_->setAutoFillBackground(true);
    QPalette headerPalette = header_->palette();
    headerPalette.setColor(QPalette::Window, Qt::white);
    header_->setPalette(headerPalette);

    tabView_ = new QStackedWidget(this);
    tabView_->setObjectName(QStringLiteral("tabView"));

    // Created in this order (devices, message centre, settings, support, account); shown in tab
    // order. The window opens on the devices tab: while the application waits for its first frame
    // the other four stand in as empty pages and are built right after it, so the window reaches
    // the screen without them.
    QWidget* devices = pages_.createPage(VXHomePages::Devices);
    controllers_ = {devices};
    tabView_->addWidget(devices);
    for (int tab = 1; tab < VXHomePages::kTabCount; ++tab) {
        auto* standIn = new QWidget;
        controllers_.append(standIn);
        tabView_->addWidget(standIn);
    }
    tabView_->setCurrentIndex(0);
    selectedIndex_ = 0;
    layoutViews();
    // Each tab a piece of work of its own: the window answers between them.
    for (const int tab :
         {VXHomePages::MessageCenter, VXHomePages::Settings, VXHomePages::Support, VXHomePages::Account}) {
        VXFirstFrame::afterFirstFrame(this, [this, tab] { createOtherPage(tab); });
    }
}

void VXHomeController::createOtherPage(int tab)
{
    QWidget* page = pages_.createPage(tab);
    QWidget* standIn = controllers_.at(tab);
    tabView_->insertWidget(tab, page);
    tabView_->removeWidget(standIn);
    delete standIn;
    controllers_[tab] = page;
    tabView_->setCurrentIndex(selectedIndex_);
}

void VXHomeController::viewDidLoad()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, VXColor::colorWithHex(kBackgroundColor));
    setPalette(palette);

    // The download folder is made when a file is first downloaded into it (VXFirmwareDownload), not
    // at start: a first start leaves no empty folder in the home folder.
    // Reading the stored account wakes the desktop keyring, which may take a while to answer: the
    // log-in goes out once the window's first frame is on the screen, and even then from the main
    // queue, behind what the frame left queued.
    QPointer<VXHomeController> self(this);
    VXFirstFrame::afterFirstFrame(this, [self, mainQueue = platform_.mainQueue] {
        mainQueue->async([self] {
            if (self) {
                self->autoLogIn();
            }
        });
    });
    observeOnMainThread(VXUpgradeViewDismiss, &VXHomeController::dissUpgradeView);
    observeOnMainThread(kNotSupportDeviceFoundNotification, &VXHomeController::showCompatibleNotice);
}

void VXHomeController::observeOnMainThread(const char* name, void (VXHomeController::*handler)())
{
    // Tied to the controller: delivered on its (the main) thread, whoever posts.
    observers_.append(platform_.notifications->addObserver(
        QLatin1String(name), [this, handler](const platform::Notification&) { (this->*handler)(); }, this));
}

void VXHomeController::layoutViews()
{
    const int w = width();
    const int h = height();
    tabBar_->setGeometry(0, 0, VXTabBar::kWidth, h);
    // Half a point below the top: one device pixel of the grey background shows above the strip.
    header_->setGeometry(VXTabBar::kWidth, 1, qMax(0, w - VXTabBar::kWidth), kHeaderHeight);
    const int pageTop = 1 + kHeaderHeight + kPageInset;
    const int pageLeft = VXTabBar::kWidth + kPageInset;
    tabView_->setGeometry(pageLeft, pageTop, qMax(0, w - pageLeft - kPageInset), qMax(0, h - pageTop - kPageInset));
    for (QWidget* overlay : {upgradeVC_.data(), compatibleVC_.data()}) {
        if (overlay) {
            overlay->setGeometry(rect());
        }
    }
}

void VXHomeController::resizeEvent(QResizeEvent* event)
{
    VXBaseViewController::resizeEvent(event);
    layoutViews();
}

void VXHomeController::setSelectedIndex(int index)
{
    // The bar refuses an index that names no tab (with a log line); the selection then stays.
    tabBar_->setIndex(index);
}

void VXHomeController::tabBarSelected(int index)
{
    if (index < 0 || index >= controllers_.size()) {
        return;
    }
    selectedIndex_ = index;
    tabView_->setCurrentIndex(index);
}

QWidget* VXHomeController::currentVC() const
{
    if (selectedIndex_ < 0 || selectedIndex_ >= controllers_.size()) {
        return nullptr;
    }
    return controllers_.at(selectedIndex_);
}

void VXHomeController::autoLogIn()
{
    const std::shared_ptr<VXAutoLogInService> service = services_.autoLogInService();
    if (!service) {
        VX_LOG_DEBUG("automatic log-in: no account service in this build");
        return;
    }
    // The stored account lies in the keyring, which may keep it a while (an unlock prompt): the
    // log-in goes once it has answered, and the window does not wait for it.
    std::weak_ptr<VXAutoLogInService> weakService = service;
    service->whenStoredAccountReady([weakService] {
        const std::shared_ptr<VXAutoLogInService> ready = weakService.lock();
        if (!ready) {
            return;
        }
        const VXAutoLogInService::StoredAccount stored = ready->storedAccount();
        if (stored.token.isEmpty() || stored.account.isEmpty() || stored.password.isEmpty()) {
            return;
        }
        ready->login(
            stored.account, stored.password, stored.token, stored.cname,
            [weakService](const QJsonObject& reply) {
                const std::shared_ptr<VXAutoLogInService> record = weakService.lock();
                if (!record) {
                    return;
                }
                record->takeLogInReply(reply);
            },
            [](const QString& error) {
                VX_LOG_ERROR("automatic log-in failed: %s", qUtf8Printable(VXLogger::outsideText(error)));
            });
    });
}

void VXHomeController::coverWholeView(QWidget* overlay)
{
    overlay->setParent(this);
    overlay->setGeometry(rect());
    overlay->raise();
    overlay->show();
}

void VXHomeController::showUpgradeView(const std::shared_ptr<VXUSBDevice>& device,
                                       const std::shared_ptr<VXUpgradeModel>& upgradeModel)
{
    const VXHomeServices::UpgradeOverlayFactory factory = services_.upgradeOverlayFactory();
    if (!factory) {
        VX_LOG_ERROR("upgrade overlay: not available in this build");
        return;
    }
    QWidget* overlay = factory(device, upgradeModel);
    if (!overlay) {
        VX_LOG_ERROR("upgrade overlay: could not be built for this device");
        return;
    }
    if (upgradeVC_ && upgradeVC_ != overlay) {
        // One overlay at a time: a second one replaces the first instead of piling up.
        upgradeVC_->hide();
        upgradeVC_->deleteLater();
    }
    upgradeVC_ = overlay;
    coverWholeView(overlay);
}

void VXHomeController::dissUpgradeView()
{
    QPointer<VXHomeController> self(this);
    platform_.mainQueue->async([self] {
        if (!self || !self->upgradeVC_) {
            return;
        }
        QWidget* overlay = self->upgradeVC_.data();
        self->upgradeVC_.clear();
        overlay->hide();
        overlay->deleteLater();
    });
}

QString VXHomeController::remindKey()
{
    return QString::fromLatin1(kRemindKeyFormat).arg(QCoreApplication::applicationVersion());
}

void VXHomeController::showCompatibleNotice()
{
    if (platform_.defaults->boolForKey(remindKey())) {
        return;
    }
    if (compatibleShown_) {
        return;
    }
    const VXHomeServices::CompatibleNoticeFactory factory = services_.compatibleNoticeFactory();
    if (!factory) {
        VX_LOG_INFO("an unsupported device is connected; the notice is not part of this build");
        return;
    }
    QWidget* notice = factory(this);
    if (!notice) {
        return;
    }
    compatibleShown_ = true;
    compatibleVC_ = notice;
    coverWholeView(notice);
}

void VXHomeController::showCompatibleList()
{
    setSelectedIndex(VXHomePages::Support);
    if (auto* support = dynamic_cast<VXSubPageSelectable*>(controllers_.value(VXHomePages::Support))) {
        support->setSelectedIndex(0);
    }
}
