#pragma once

#include "pages/VXDeviceTabServices.h"
#include "platform/core/NotificationCenter.h"
#include "widgets/base/VXBaseViewController.h"

#include <QPointer>

#include <functional>
#include <vector>

class VXDeviceContentController;
class VXNoDeviceController;

// The devices tab: the content page and the no-device page in the same place. After every
// device arrival or removal exactly one of them is visible, chosen by whether the device list is
// empty. Until the first of those notifications the no-device page lies on top.
//
// The content page (the page host and the device strip) lies under the no-device page until a
// device arrives, so it is built after the window's first frame (the services' afterFirstFrame),
// and the strip's device-layer start runs right after it in that same held work. Arrivals come
// from that device layer, so the page exists before the first of them is handled. A caller that
// needs the page earlier (contentController(), an arrival posted from elsewhere) has it built at
// once; its strip's start still waits for the held work.
//
// Threads: main thread only.
class VXDeviceContainerController : public VXBaseViewController {
    Q_OBJECT
public:
    explicit VXDeviceContainerController(VXDeviceTabServices services, QWidget* parent = nullptr);
    ~VXDeviceContainerController() override;

    VXNoDeviceController* noDeviceController() const { return noDeviceController_; }
    // The content page; built now if the first frame has not yet let it be built.
    VXDeviceContentController* contentController();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct HeldStart {
        QPointer<QObject> owner;
        std::function<void()> work;
    };

    void buildContent();
    void firstFrameShown();
    void choosePage();

    VXDeviceTabServices services_;
    VXNoDeviceController* noDeviceController_ = nullptr;
    VXDeviceContentController* contentController_ = nullptr;
    // Set once the held work of the first frame has run: from then the strip starts at once.
    bool firstFrameShown_ = false;
    // Starts the strip asked for while the first frame was still awaited, in the order asked.
    std::vector<HeldStart> heldStarts_;
    platform::NotificationCenter::Token matchToken_ = 0;
    platform::NotificationCenter::Token removeToken_ = 0;
};
