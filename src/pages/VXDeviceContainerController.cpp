#include "pages/VXDeviceContainerController.h"

#include "devices/core/VXDeviceManager.h"
#include "pages/VXDeviceContentController.h"
#include "pages/VXDeviceTabServices.h"
#include "pages/VXNoDeviceController.h"

#include <QResizeEvent>

VXDeviceContainerController::VXDeviceContainerController(VXDeviceTabServices services, QWidget* parent)
    : VXBaseViewController(parent), services_(std::move(services))
{
    resize(1138, 720);
    noDeviceController_ = new VXNoDeviceController(this);
    noDeviceController_->setGeometry(rect());
    // Where no window waits for a first frame this runs at once, and the tab is whole when built.
    services_.afterFirstFrame(this, [this] { firstFrameShown(); });

    auto& center = platform::NotificationCenter::defaultCenter();
    matchToken_ = center.addObserver(
        QString::fromLatin1(VXDeviceMactchNotification), [this](const platform::Notification&) { choosePage(); }, this);
    removeToken_ = center.addObserver(
        QString::fromLatin1(VXDeviceRemoveNotification), [this](const platform::Notification&) { choosePage(); }, this);
}

VXDeviceContainerController::~VXDeviceContainerController()
{
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(matchToken_);
    center.removeObserver(removeToken_);
}

VXDeviceContentController* VXDeviceContainerController::contentController()
{
    buildContent();
    return contentController_;
}

void VXDeviceContainerController::buildContent()
{
    if (contentController_ != nullptr) {
        return;
    }
    VXDeviceTabServices contentServices = services_;
    // The strip holds its device-layer start for the first frame; this tab's own held work is
    // that moment, so the start runs there (or at once once it has run).
    contentServices.afterFirstFrame = [this](QObject* owner, std::function<void()> work) {
        if (firstFrameShown_) {
            work();
            return;
        }
        heldStarts_.push_back(HeldStart{owner, std::move(work)});
    };
    contentController_ = new VXDeviceContentController(std::move(contentServices), this);
    // The no-device page lies above the content page.
    contentController_->stackUnder(noDeviceController_);
    contentController_->setGeometry(rect());
    // A child made after its window is on screen stays hidden until shown; made before, it would
    // have been shown with the tab.
    if (isVisible()) {
        contentController_->show();
    }
}

void VXDeviceContainerController::firstFrameShown()
{
    firstFrameShown_ = true;
    buildContent();
    std::vector<HeldStart> held;
    held.swap(heldStarts_);
    for (HeldStart& start : held) {
        if (start.owner) {
            start.work();
        }
    }
}

void VXDeviceContainerController::choosePage()
{
    // An arrival needs the page that shows it, even one announced before the first frame.
    buildContent();
    const bool hasDevices = !services_.manager().devices().isEmpty();
    contentController_->setVisible(hasDevices);
    noDeviceController_->setVisible(!hasDevices);
}

void VXDeviceContainerController::resizeEvent(QResizeEvent* event)
{
    VXBaseViewController::resizeEvent(event);
    noDeviceController_->setGeometry(rect());
    if (contentController_ != nullptr) {
        contentController_->setGeometry(rect());
    }
}
