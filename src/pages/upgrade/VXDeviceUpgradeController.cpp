#include "pages/upgrade/VXDeviceUpgradeController.h"

#include "devices/core/ProductKinds.h"
#include "devices/core/ProductTable.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/log/VXLogger.h"
#include "pages/upgrade/VXUpgradeView.h"
#include "pages/upgrade/VXUpgradeViewRegistry.h"
#include "platform/core/AppContext.h"
#include "platform/core/DispatchQueue.h"
#include "widgets/button/VXButton.h"

#include <QMouseEvent>

#include <cstdio>
#include <utility>

VXDeviceUpgradeController::VXDeviceUpgradeController(std::shared_ptr<firmware::UpdateEngine> engine, QWidget* parent)
    : VXBaseViewController(parent), engine_(std::move(engine))
{
    resize(kWidth, kHeight);
    // The overlay itself is clear: only the backdrop dims what lies below.
    setAutoFillBackground(false);
    backdrop_ = VXButton::switchWithColor(QString(), Qt::white, Qt::white, {}, this);
    backdrop_->setAccessibleKind(VXButton::AccessibleKind::Backdrop);
    backdrop_->layer().backgroundColor = Qt::black;
    backdrop_->updateLayer();
    backdrop_->setAlphaValue(0.3);
    // The backdrop is never pressed: the overlay below swallows every click.
    backdrop_->setAttribute(Qt::WA_TransparentForMouseEvents);
    backdrop_->setGeometry(rect());
    removeObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(VXUpgradeView::kDeviceRemoveNotification),
        [this](const platform::Notification& notification) { hidRemove(notification); }, this);
}

VXDeviceUpgradeController::~VXDeviceUpgradeController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(removeObserver_);
}

VXUpgradeView* VXDeviceUpgradeController::makeUpgradeView(std::uint64_t deviceType, QWidget* controller,
                                                          std::shared_ptr<firmware::UpdateEngine> engine)
{
    return makeUpgradeView(devices::productRow(deviceType), controller, std::move(engine));
}

VXUpgradeView* VXDeviceUpgradeController::makeUpgradeView(const devices::ProductRow& row, QWidget* controller,
                                                          std::shared_ptr<firmware::UpdateEngine> engine)
{
    const VXUpgradeViewRegistry::ViewMaker maker = VXUpgradeViewRegistry::shared().maker(row.upgradeViewKind);
    VXUpgradeView* view = maker ? maker(controller, engine) : nullptr;
    if (!view) {
        if (row.upgradeViewKind != devices::UpgradeViewKind::VXUpgradeView) {
            VX_LOG_ERROR("upgrade: %s is not part of this build; the upgrade of type %llu cannot run", row.upgradeView,
                         static_cast<unsigned long long>(row.type));
        }
        view = new VXUpgradeView(controller, std::move(engine));
    }
    if (row.fixErrorUpgrade) {
        view->setFixErrorUpgrade(true);
    }
    return view;
}

QWidget* VXDeviceUpgradeController::overlay(std::shared_ptr<firmware::UpdateEngine> engine,
                                            const std::shared_ptr<VXUSBDevice>& device,
                                            const std::shared_ptr<VXUpgradeModel>& model)
{
    if (!device) {
        return nullptr;
    }
    auto* controller = new VXDeviceUpgradeController(std::move(engine));
    controller->setDevice(device);
    controller->setUpgradeInfo(model ? model : std::make_shared<VXUpgradeModel>());
    return controller;
}

void VXDeviceUpgradeController::setDevice(const VXUSBDevicePtr& device)
{
    device_ = device;
    if (upgradeView_) {
        upgradeView_->hide();
        upgradeView_->deleteLater();
    }
    upgradeView_ =
        makeUpgradeView(device ? device->product() : devices::productRow(devices::kNoDeviceType), this, engine_);
    const char* className = upgradeView_->metaObject()->className();
    VXLogger::sharedLogger()->log(VXLogger::Info, __FILE__, __LINE__, kBeginUpgradeFormat, className);
    upgradeView_->setDevice(device);
    upgradeView_->setParent(this);
    upgradeView_->resize(VXUpgradeView::kWidth, VXUpgradeView::kHeight);
    centreUpgradeView();
    upgradeView_->show();
}

void VXDeviceUpgradeController::setUpgradeInfo(const std::shared_ptr<VXUpgradeModel>& model)
{
    if (!upgradeView_) {
        return;
    }
    if (device_ && device_->product().upgradeStartsOnMainThread) {
        upgradeView_->downloadWithModel(model);
        return;
    }
    QPointer<VXUpgradeView> view = upgradeView_;
    platform::DispatchQueue::global().async([view, model] {
        if (view) {
            view->downloadWithModel(model);
        }
    });
}

void VXDeviceUpgradeController::hidRemove(const platform::Notification&)
{
    if (device_ && !device_->isOpen()) {
        VX_LOG_INFO("upgrade: the device being upgraded was removed");
        device_.reset();
    }
}

void VXDeviceUpgradeController::mousePressEvent(QMouseEvent* event)
{
    // Clicks on the overlay reach nothing below it and leave text editing there alone.
    event->accept();
}

void VXDeviceUpgradeController::resizeEvent(QResizeEvent* event)
{
    VXBaseViewController::resizeEvent(event);
    backdrop_->setGeometry(rect());
    centreUpgradeView();
}

void VXDeviceUpgradeController::centreUpgradeView()
{
    if (upgradeView_) {
        QRect frame(QPoint(), upgradeView_->size());
        frame.moveCenter(rect().center());
        upgradeView_->setGeometry(frame);
        upgradeView_->raise();
    }
}
