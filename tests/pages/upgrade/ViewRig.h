#pragma once

#include "UpgradeFixture.h"

#include "cloud/http/VXNetworkConfiguration.h"
#include "cloud/http/VXNetworkManager.h"
#include "devices/update/FlasherWorld.h"
#include "firmware/download/VXFirmwareDownload.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/files/FileTools.h"
#include "foundation/mode/ModeManager.h"
#include "pages/DevicePages.h"
#include "pages/VXDevicePageRegistry.h"
#include "pages/upgrade/VXDeviceUpgradeController.h"
#include "pages/upgrade/VXUpgradeViewRegistry.h"
#include "platform/core/NotificationCenter.h"
#include "support/EventLoop.h"
#include "support/server/TestHttpServer.h"
#include "widgets/Screenshot.h"
#include "widgets/account/VXMirraAlertView.h"
#include "widgets/alert/VXAlertController.h"
#include "widgets/base/VXHostWindow.h"
#include "widgets/button/VXButton.h"
#include "widgets/toast/VXSheetLabel.h"
#include "widgets/toast/VXToast.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>

#include <memory>
#include <vector>

namespace upgradetest {

// An upgrade window as the application shows it, over a simulated device: the device world with
// its manager and engine on the virtual clock (firmwaretest::FlasherWorld), every family's pages
// and views registered in the world's context, the firmware served by a loopback HTTP server into
// the world's Downloads folder, and a main window that receives the overlay, its toasts and the
// final alert.
//
//   ViewRig<sim::SimWebcam> rig(5);
//   auto model = rig.model([](VXUpgradeModel& m, const VXFirmwareFile& f) { m.kernel_url = f.url; ... });
//   VXUpgradeView* view = rig.open(model);       // the overlay, its upgrade started
//   ASSERT_TRUE(rig.runToEnd());                  // moving the clock while the run waits
//   EXPECT_EQ(rig.alertHeadline(), ...);
//
// Threads: main thread.
template <class Simulator>
class ViewRig {
public:
    explicit ViewRig(std::uint64_t type, sim::SimIdentity identity = Simulator::defaultIdentity())
        : world(type, std::move(identity))
    {
        registerDevicePages(VXDevicePageRegistry::shared(), VXUpgradeViewRegistry::shared());
        VXNetworkConfiguration configuration;
        configuration.testEnvironment = true;
        VXNetworkManager::setSessionManager(std::make_shared<VXNetworkManager>(configuration));
        window.resize(1138, 720);
        VXHostWindow::setMainWindow(&window);
        window.show();
        QApplication::setActiveWindow(&window);
        dismissObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
            QString::fromLatin1(VXUpgradeView::kDismissNotification),
            [this](const platform::Notification& notification) {
                ++dismissals;
                dismissedWith = notification.userInfo.value(QString::fromLatin1(kDeviceNotificationDeviceKey))
                                    .value<VXUSBDevicePtr>();
                // As the home controller removes it; the window stays for the test to look at.
                if (overlay) overlay->hide();
            });
        serverStarted = server.start();
    }
    ~ViewRig()
    {
        delete overlay.data();
        platform::NotificationCenter::defaultCenter().removeObserver(dismissObserver_);
        VXHostWindow::setMainWindow(nullptr);
        testsupport::processPendingEvents();
    }
    ViewRig(const ViewRig&) = delete;
    ViewRig& operator=(const ViewRig&) = delete;

    // Serves `contents` as /fw/<name>; its URL and MD5.
    VXFirmwareFile serve(const QString& name, const QByteArray& contents)
    {
        const QString path = QStringLiteral("/fw/") + name;
        server.route("GET", path, testsupport::TestHttpServer::Response::with(200, contents));
        return {server.url(path).toString(), md5Of(contents), 0};
    }
    // A file the server does not have (404), claiming `contents`' MD5.
    VXFirmwareFile missing(const QString& name, const QByteArray& contents)
    {
        return {server.url(QStringLiteral("/fw/") + name).toString(), md5Of(contents), 0};
    }
    // Puts `contents` into the Downloads folder as `name`, as an earlier download left it.
    QString cache(const QString& name, const QByteArray& contents)
    {
        QDir().mkpath(FileTools::downloadPath());
        const QString path = FileTools::pathInFolder(FileTools::downloadPath(), name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(contents);
        return path;
    }
    static QString md5Of(const QByteArray& contents)
    {
        return QString::fromLatin1(QCryptographicHash::hash(contents, QCryptographicHash::Md5).toHex());
    }

    // The overlay of the world's device as the home controller shows it, its upgrade started with
    // `model`; the window in it.
    VXUpgradeView* open(const std::shared_ptr<VXUpgradeModel>& model)
    {
        overlay = VXDeviceUpgradeController::overlay(world.engine, world.record, model);
        overlay->setParent(&window);
        overlay->setGeometry(0, 0, 1138, 720);
        overlay->show();
        view = static_cast<VXDeviceUpgradeController*>(overlay.data())->upgradeView();
        if (view) {
            QObject::connect(view->progressBar(), &QProgressBar::valueChanged,
                             [this](int value) { progressShown.push_back(value); });
        }
        return view;
    }

    // Lets the upgrade run, moving the clock by `stepMs` whenever the worker pauses, until the
    // window has asked for the overlay to go.
    bool runToEnd(std::int64_t stepMs = 100)
    {
        const bool ended = world.runTo([this] { return dismissals > 0; }, stepMs);
        testsupport::processPendingEvents();
        return ended;
    }
    // The same for a run that waits for a device that says nothing, to the window's end after the run:
    // the clock moves by `stepMs` while the worker waits on it (a pause, a reply's time-out or resend),
    // and once no run is left, in small steps for the window's own waits.
    bool runToEndSilent(std::int64_t stepMs = 100)
    {
        const bool ended = runWithWaits([this] { return dismissals > 0; }, stepMs);
        testsupport::processPendingEvents();
        return ended;
    }
    // Runs until `condition` holds, moving the clock while the worker pauses (by `stepMs`) and,
    // before the run has started, in small steps for the window's own waits (a download in flight
    // meanwhile is far from its idle time-out).
    bool runWithWaits(const std::function<bool()>& condition, std::int64_t stepMs = 100)
    {
        return world.runUntil([&] {
            if (!condition()) {
                if (world.pausing())
                    world.world.clock->advanceMs(stepMs);
                else if (world.engine->activeRuns() == 0)
                    world.world.clock->advanceMs(kWindowWaitStepMs);
            }
            return condition();
        });
    }
    static constexpr std::int64_t kWindowWaitStepMs = 50;
    // Moves the clock `totalMs` in steps of `stepMs`, whatever the worker does: for waits that are not
    // the worker's (a device's announcement, the window's own), or that another thread ends.
    void wait(std::int64_t totalMs, std::int64_t stepMs = 500) { world.advance(totalMs, stepMs); }

    QList<VXMirraAlertView*> alerts() const
    {
        return window.findChildren<VXMirraAlertView*>(Qt::FindDirectChildrenOnly);
    }
    QString alertHeadline() const
    {
        return alerts().size() == 1 ? UpgradeFixture::alertHeadline(alerts().first()) : QString();
    }
    QString alertReason() const
    {
        return alerts().size() == 1 ? UpgradeFixture::alertReason(alerts().first()) : QString();
    }
    QString alertSentence() const
    {
        return alerts().size() == 1 ? UpgradeFixture::alertSentence(alerts().first()) : QString();
    }
    QList<VXAlertController*> ownAlerts() const
    {
        return window.findChildren<VXAlertController*>(Qt::FindDirectChildrenOnly);
    }
    // The texts of every toast shown so far, in order (a newer toast hides an older one; both stay
    // until their time on the clock is over).
    QStringList toasts() const
    {
        QStringList texts;
        for (VXSheetLabel* sheet : window.findChildren<VXSheetLabel*>(Qt::FindDirectChildrenOnly))
            texts << sheet->textField()->text();
        return texts;
    }
    // Lets the newest toast fade in fully (its time runs on the platform clock).
    void showToast() { world.world.advanceMs(VXToast::kFadeInMs); }
    // build/screenshots/<family>/<name>.png of the main window as it is now.
    void shoot(const QString& name)
    {
        testsupport::processPendingEvents();
        widgettest::saveScreenshot(window.grab().toImage(), name);
    }

    firmwaretest::FlasherWorld<Simulator> world;
    testsupport::TestHttpServer server;
    bool serverStarted = false;
    QWidget window;
    QPointer<QWidget> overlay;
    QPointer<VXUpgradeView> view;
    std::vector<int> progressShown;
    int dismissals = 0;
    // The device the last dismissal named (the one the upgrade ended with).
    VXUSBDevicePtr dismissedWith;

private:
    platform::NotificationCenter::Token dismissObserver_ = 0;
};

// The model of a firmware whose `field` file is `file`.
inline std::shared_ptr<VXUpgradeModel> modelWith(QString VXUpgradeModel::*url, QString VXUpgradeModel::*md5,
                                                 const VXFirmwareFile& file)
{
    auto model = std::make_shared<VXUpgradeModel>();
    (*model).*url = file.url;
    (*model).*md5 = file.md5;
    return model;
}

} // namespace upgradetest
