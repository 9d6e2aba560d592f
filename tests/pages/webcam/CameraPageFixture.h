#pragma once

// A camera page in a window over simulated cameras: the capture backend with the shared capture
// manager on the world's virtual clock, a UVC bus, the manifest server of the check fixture, and
// records made by hand (UVC webcams) or by the device manager (HID cameras).
#include "../../widgets/Screenshot.h"
#include "../common/FirmwareCheckFixture.h"

#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "camera/panels/VXDeviceDetailCameraView.h"
#include "camera/panels/VXDeviceDetailVideoView.h"
#include "devices/core/HidQueue.h"
#include "devices/core/ProductTable.h"
#include "devices/core/VXDeviceManager.h"
#include "pages/VXDeviceDetailView.h"
#include "platform/capture/SimCaptureBackend.h"
#include "platform/uvc/SimulatedUvcCamera.h"
#include "support/EventLoop.h"
#include "support/sim/conference/SimConferenceCamera.h"
#include "support/sim/uvc/SimulatedCameras.h"
#include "support/sim/webcam/SimWebcam.h"

#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace camerapagetest {

inline constexpr std::uint32_t kLocation = 0x01100000;
inline constexpr std::uint32_t kOtherLocation = 0x01200000;

// A text reply of group 2: [7, 2, command, 0, 0, n, n, text], 32 bytes.
inline QByteArray textReply(std::uint8_t command, const QByteArray& text)
{
    QByteArray report(32, '\0');
    report[0] = 7;
    report[1] = 2;
    report[2] = static_cast<char>(command);
    report[5] = static_cast<char>(text.size());
    report[6] = static_cast<char>(text.size());
    report.replace(7, text.size(), text);
    return report.left(32);
}

inline int bottomOf(const QWidget* widget)
{
    return widget->y() + widget->height();
}

// Vendor register steps of the chip cameras that answer at once (no chip library in tests).
class QuietRegisters final : public VXDeviceDetailVideoView::RegisterSteps {
public:
    bool openW110Reg(const VXUSBDevice&) override { return true; }
    bool openW1102KReg(const VXUSBDevice&) override { return true; }
    std::uint8_t readW1102KAE(const VXUSBDevice&) override { return 255; }
    bool openReg(VXUSBDevice&) override { return true; }
    std::uint8_t getPexonDefaultPLF(int) override { return 1; }
};

class CameraPageFixture : public checktest::FirmwareCheckFixture, public ::testing::Test {
protected:
    CameraPageFixture()
    {
        platform::UvcBus::setInstance(bus);
        VXDeviceAVCaptureManager::setShared(capture);
    }
    ~CameraPageFixture() override
    {
        delete page;
        page = nullptr;
        settleAll();
        VXDeviceAVCaptureManager::setShared(nullptr);
        platform::UvcBus::setInstance(nullptr);
    }

    // A UVC webcam's record as discovery makes it, at `location`.
    VXUSBDevicePtr usbRecord(std::uint64_t type, const QString& version, std::uint16_t productId = 0x0101,
                             const QString& serial = QStringLiteral("SN0001"), std::uint32_t location = kLocation)
    {
        VXUSBDevicePtr device = record(type, productId, version, serial);
        device->setLocationID(location);
        return device;
    }
    // Plugs the HID camera of `type` (a webcam or a conference camera of the vendor protocol) and
    // takes its record; `release` is its USB release number.
    VXUSBDevicePtr plugHidCamera(std::uint64_t type, std::uint16_t release = 0x0100)
    {
        const devices::ProductRow& row = devices::productRow(type);
        if (QByteArray(row.recordClass) == "VXWSeriesDevice") {
            sim::SimIdentity identity = sim::SimWebcam::defaultIdentity();
            identity.productId = row.hid.begin()->id;
            identity.release = release;
            auto device = std::make_unique<sim::SimWebcam>(world.hid, world.usb, identity);
            webcam = device.get();
            hidDevice = std::move(device);
        } else {
            sim::SimIdentity identity = sim::SimConferenceCamera::defaultIdentity();
            identity.productId = row.hid.begin()->id;
            identity.release = release;
            auto device = std::make_unique<sim::SimConferenceCamera>(world.hid, world.usb, identity);
            conference = device.get();
            hidDevice = std::move(device);
        }
        hidDevice->plug();
        if (world.manager() == nullptr) world.startManager();
        settleAll();
        world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
        settleAll();
        VXUSBDevicePtr device = world.recordFor(*hidDevice);
        EXPECT_NE(device, nullptr);
        if (device) {
            EXPECT_EQ(device->deviceType(), type);
        }
        hidDevice->clearWrites();
        return device;
    }

    // The capture camera of a record (found at the k-th lookup when `hiddenLookups` is k - 1).
    static std::vector<platform::CaptureFormat> cameraFormats()
    {
        using platform::capturesubtype::kJpeg;
        return {{3840, 2160, kJpeg, {{5, 30}}},
                {1920, 1080, kJpeg, {{5, 60}}},
                {1280, 720, kJpeg, {{5, 60}}},
                {640, 480, kJpeg, {{5, 30}}}};
    }
    platform::SimCaptureDeviceRef plugCapture(const VXUSBDevicePtr& device, int hiddenLookups = 0,
                                              std::vector<platform::CaptureFormat> formats = cameraFormats())
    {
        platform::SimCameraProfile profile;
        profile.uniqueID = device->uniqueID();
        profile.formats = std::move(formats);
        profile.hiddenLookups = hiddenLookups;
        return backend->plug(profile);
    }
    // The image camera's UVC controls at `location` (without the named controls).
    void plugUvc(std::uint32_t location = kLocation, const std::set<std::string>& without = {})
    {
        uvc = uvctest::makeImageCamera(without);
        bus->addDevice(uvctest::deviceInfo("Image Cam", location, 0x328F, 0x0101), uvc);
    }

    // Builds `Page` for `type` in the window (with the USB 3 flag when given) and hands it `device`.
    template <class Page>
    Page* open(std::uint64_t type, const VXUSBDevicePtr& device, std::optional<bool> speed = std::nullopt)
    {
        Page* built = speed ? VXDeviceDetailView::createWithSpeed<Page>(&window, type, *speed)
                            : VXDeviceDetailView::create<Page>(&window, type);
        page = built;
        built->setGeometry(0, 0, 1138, 720);
        built->setUpgradeHandler([this](const VXUSBDevicePtr& upgraded, const std::shared_ptr<VXUpgradeModel>& model) {
            handedOn.emplace_back(upgraded, model);
        });
        built->show();
        if (device) built->setDevice(device);
        settleAll();
        return built;
    }

    // Lets the queues of the page's camera panels' sessions run what was asked of them.
    void syncPanelSessions()
    {
        if (page == nullptr) return;
        for (auto* panel : page->findChildren<VXDeviceDetailCameraView*>()) {
            if (panel->uvcSession() != nullptr) panel->uvcSession()->queue()->sync([] {});
        }
    }
    // Lets the HID queue send, the capture queue work and the main thread deliver.
    void settleAll()
    {
        for (int round = 0; round < 4; ++round) {
            devices::hidQueue()->sync([] {});
            capture->serialQueue()->sync([] {});
            syncPanelSessions();
            world.settle();
            testsupport::processPendingEvents();
        }
    }
    // Moves virtual time on in small steps, letting everything due run at each.
    void advanceMs(std::int64_t ms, std::int64_t step = 10)
    {
        for (std::int64_t done = 0; done < ms; done += step) {
            world.advanceMs(std::min(step, ms - done));
            settleAll();
        }
    }
    int sent(const QString& command) const { return int(hidCommands().count(command)); }
    // HID reports sent to the camera as "group/command", in order.
    QStringList hidCommands() const
    {
        QStringList sent;
        if (!hidDevice) return sent;
        for (const auto& write : hidDevice->writes()) {
            const QByteArray& bytes = write.bytes;
            if (bytes.size() < 3 || bytes[0] != 7) continue;
            sent << QStringLiteral("%1/%2").arg(std::uint8_t(bytes[1])).arg(std::uint8_t(bytes[2]));
        }
        return sent;
    }
    // Saves the window with a synthetic picture in the preview.
    void photograph(const QString& name)
    {
        std::static_pointer_cast<platform::SimCaptureSession>(capture->captureSession())->deliverFrame();
        settleAll(); // the frame's notice is posted to the main thread
        widgettest::saveScreenshot(widgettest::grabWithPopovers(&window), name);
    }

    std::shared_ptr<platform::SimCaptureBackend> backend = platform::SimCaptureBackend::create();
    std::shared_ptr<VXDeviceAVCaptureManager> capture = VXDeviceAVCaptureManager::create(backend, world.clock);
    std::shared_ptr<platform::SimulatedUvcBus> bus = std::make_shared<platform::SimulatedUvcBus>();
    std::shared_ptr<platform::SimulatedUvcCamera> uvc;
    std::unique_ptr<sim::SimDevice> hidDevice;
    sim::SimWebcam* webcam = nullptr;
    sim::SimConferenceCamera* conference = nullptr;
    VXDeviceDetailView* page = nullptr;
    std::vector<std::pair<VXUSBDevicePtr, std::shared_ptr<VXUpgradeModel>>> handedOn;
};

} // namespace camerapagetest
