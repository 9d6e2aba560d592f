#pragma once

#include "pages/VXDeviceTabServices.h"
#include "platform/core/NotificationCenter.h"
#include "widgets/base/VXBaseViewController.h"

class VXDeviceContentController;
class VXNoDeviceController;

// The devices tab: the content page and the no-device page in the same place. After every
// device arrival or removal exactly one of them is visible, chosen by whether the device list is
// empty. Until the first of those notifications the no-device page lies on top.
//
// Threads: main thread only.
class VXDeviceContainerController : public VXBaseViewController {
    Q_OBJECT
public:
    explicit VXDeviceContainerController(VXDeviceTabServices services, QWidget* parent = nullptr);
    ~VXDeviceContainerController() override;

    VXNoDeviceController* noDeviceController() const { return noDeviceController_; }
    VXDeviceContentController* contentController() const { return contentController_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void choosePage();

    VXDeviceTabServices services_;
    VXNoDeviceController* noDeviceController_ = nullptr;
    VXDeviceContentController* contentController_ = nullptr;
    platform::NotificationCenter::Token matchToken_ = 0;
    platform::NotificationCenter::Token removeToken_ = 0;
};
