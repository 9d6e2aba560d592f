#pragma once

#include "../DeviceTabFixture.h"
#include "../common/FirmwareCheckFixture.h"

#include "../../widgets/Screenshot.h"
#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "cloud/http/VXManifestFetch.h"
#include "devices/core/HidQueue.h"
#include "foundation/mode/ModeManager.h"
#include "pages/VXDeviceDetailView.h"
#include "platform/capture/SimCaptureBackend.h"
#include "platform/uvc/SimulatedUvcCamera.h"
#include "support/EventLoop.h"
#include "support/sim/webcam/SimWebcam.h"
#include "widgets/alert/VXAlertController.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace webcampagetest {

using checktest::FirmwareCheckFixture;

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values) out.append(static_cast<char>(value));
    return out;
}
// A 32-byte report 7 with the given leading bytes.
inline QByteArray report(std::initializer_list<int> values)
{
    QByteArray out = bytes(values);
    return out + QByteArray(32 - out.size(), '\0');
}
// A ranged reply: value, minimum and maximum, 16 bits each, high byte first.
inline QByteArray ranged(int command, int value, int minimum, int maximum)
{
    return report({7, 6, command, 0, 0, 8, 8, value >> 8, value & 0xFF, 0, 0, minimum >> 8, minimum & 0xFF,
                   maximum >> 8, maximum & 0xFF});
}
// A switch or choice reply: its value in byte 8.
inline QByteArray byte8(int command, int value)
{
    return report({7, 6, command, 0, 0, 2, 2, 0, value});
}

// A vendor-protocol webcam of one product id plugged into the check fixture's world, its camera on
// the simulated capture backend, and a page of `Page` on it inside the fixture's main window. Every
// hand-off to the upgrade window is recorded.
template <class Page>
class WebcamPage : public FirmwareCheckFixture, public ::testing::Test {
protected:
    WebcamPage()
    {
        ModeManager::setFetcher(VXManifestFetch::fetcher(session));
        VXDeviceAVCaptureManager::setShared(capture);
        platform::UvcBus::setInstance(bus);
    }
    ~WebcamPage() override
    {
        delete page;
        VXDeviceAVCaptureManager::setShared(nullptr);
        platform::UvcBus::setInstance(nullptr);
        ModeManager::manager().setModeState(0);
    }

    // Plugs the camera (type from its product id) and, unless `streams` is false, its picture.
    void plug(std::uint16_t productId, bool streams = true, std::uint32_t location = 0x01300000)
    {
        camera = std::make_unique<sim::SimWebcam>(world.hid, world.usb, devicetab::hidIdentity(productId, location));
        camera->setVersion(1, 0x0a, 3);
        camera->plug();
        if (world.manager() == nullptr) world.startManager();
        world.settle();
        world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
        record = world.recordFor(*camera);
        ASSERT_NE(record, nullptr);
        if (streams) captureBackend->plug({.uniqueID = record->uniqueID(), .formats = {}});
    }
    // Builds the page for `type` in the window; `withDevice` gives it the plugged camera.
    void open(std::uint64_t type, bool withDevice = true)
    {
        page = VXDeviceDetailView::create<Page>(&window, type);
        page->setGeometry(0, 0, 1138, 720);
        page->setUpgradeHandler([this](const VXUSBDevicePtr& device, const std::shared_ptr<VXUpgradeModel>& model) {
            handedOn.emplace_back(device, model);
        });
        page->show();
        if (withDevice) page->setDevice(record);
        settleDevice();
    }
    // Lets the serial queues send what is due and the replies reach the page.
    void settleDevice()
    {
        for (int round = 0; round < 4; ++round) {
            // Pages with a camera session: its UVC requests too.
            if constexpr (requires(Page * camera) { camera->uvcQueue(); }) {
                if (page != nullptr) page->uvcQueue()->sync([] {});
            }
            devices::hidQueue()->sync([] {});
            capture->serialQueue()->sync([] {});
            settle();
        }
    }
    // Moves the virtual clock in steps of `stepMs`, settling after each.
    void advance(std::int64_t totalMs, std::int64_t stepMs = 50)
    {
        for (std::int64_t done = 0; done < totalMs; done += stepMs) {
            world.advanceMs(stepMs);
            settleDevice();
        }
    }
    void inject(const QByteArray& reply)
    {
        ASSERT_TRUE(camera->sendInputReport(reply));
        settleDevice();
    }
    // Writes so far, each cut to `length` bytes.
    std::vector<QByteArray> written(int length = 9) const
    {
        std::vector<QByteArray> out;
        for (const auto& write : camera->writes()) out.push_back(write.bytes.left(length));
        return out;
    }
    // Writes so far with the virtual time each went out at.
    std::vector<std::pair<QByteArray, std::int64_t>> timedWrites(std::int64_t since, int length = 3) const
    {
        std::vector<std::pair<QByteArray, std::int64_t>> out;
        for (const auto& write : camera->writes()) out.emplace_back(write.bytes.left(length), write.timeMs - since);
        return out;
    }
    void pressAlertButton(int index)
    {
        ASSERT_FALSE(alerts().isEmpty());
        VXAlertController* alert = alerts().first();
        alert->buttonPressed(alert->buttons().at(static_cast<std::size_t>(index)));
        settleDevice();
    }
    void closeAlerts()
    {
        while (!alerts().isEmpty()) pressAlertButton(0);
    }
    // Saves a picture of the window once pop-ups and alerts have faded in.
    void photograph(const QString& name)
    {
        world.advanceMs(1000);
        waitForReplies();
        settleDevice();
        QImage shot = widgettest::grabWithPopovers(&window);
        {
            QPainter painter(&shot);
            for (QWidget* child : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (child != page && child->isVisible()) painter.drawPixmap(child->pos(), child->grab());
            }
        }
        widgettest::saveScreenshot(shot, name);
    }

    std::shared_ptr<platform::SimCaptureBackend> captureBackend = platform::SimCaptureBackend::create();
    std::shared_ptr<VXDeviceAVCaptureManager> capture = VXDeviceAVCaptureManager::create(captureBackend, world.clock);
    std::shared_ptr<platform::SimulatedUvcBus> bus = std::make_shared<platform::SimulatedUvcBus>();
    std::unique_ptr<sim::SimWebcam> camera;
    VXUSBDevicePtr record;
    Page* page = nullptr;
    std::vector<std::pair<VXUSBDevicePtr, std::shared_ptr<VXUpgradeModel>>> handedOn;
};

} // namespace webcampagetest
