#pragma once

#include "../DeviceTabFixture.h"
#include "../common/FirmwareCheckFixture.h"

#include "../../widgets/Screenshot.h"
#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "cloud/http/VXManifestFetch.h"
#include "devices/core/HidQueue.h"
#include "foundation/mode/ModeManager.h"
#include "pages/conference/VXKJ1DetailView.h"
#include "platform/capture/SimCaptureBackend.h"
#include "support/EventLoop.h"
#include "support/sim/conference/SimConferenceCamera.h"
#include "widgets/alert/VXAlertController.h"
#include "widgets/progress/VXProgressHUD.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace conftest {

using checktest::FirmwareCheckFixture;

inline constexpr std::uint16_t kKJ1ProductId = 0x0029;
inline constexpr std::uint16_t kKJ1ProProductId = 0x0071;
inline constexpr std::uint64_t kKJ1Type = 28;
inline constexpr std::uint64_t kKJ1ProType = 29;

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
// A ranged reply: value, default, minimum and maximum, 16 bits each.
inline QByteArray ranged(int command, int value, int defaultValue, int minimum, int maximum)
{
    return report({7, 6, command, 0, 0, 8, 8, value >> 8, value & 0xFF, defaultValue >> 8, defaultValue & 0xFF,
                   minimum >> 8, minimum & 0xFF, maximum >> 8, maximum & 0xFF});
}
// An event of the camera: code and value.
inline QByteArray event(int code, int value)
{
    return report({7, 6, 73, 0, 0, 3, 3, code, 0, value});
}
inline QByteArray conferenceManifest(const QString& kernel, const QString& bt = {})
{
    QJsonObject object{{QStringLiteral("kernel_version"), kernel},
                       {QStringLiteral("kernel_url"), QStringLiteral("https://files.invalid/fw.bin")}};
    if (!bt.isEmpty()) object.insert(QStringLiteral("bt_version"), bt);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A conference camera of one type in the check fixture's world (its manifest server serves the
// test environment), the shared capture session on simulated cameras, and the page in the main
// window. Every hand-off to the upgrade window is recorded.
template <class Page>
class ConferencePage : public FirmwareCheckFixture, public ::testing::Test {
protected:
    ConferencePage()
    {
        ModeManager::setFetcher(VXManifestFetch::fetcher(session));
        VXDeviceAVCaptureManager::setShared(capture);
    }
    ~ConferencePage() override
    {
        delete page;
        VXDeviceAVCaptureManager::setShared(nullptr);
        ModeManager::manager().setModeState(0);
    }

    void plug(std::uint16_t productId, std::uint32_t location = 0x01300000)
    {
        camera = std::make_unique<sim::SimConferenceCamera>(world.hid, world.usb,
                                                            devicetab::hidIdentity(productId, location));
        camera->plug();
        if (world.manager() == nullptr) world.startManager();
        world.settle();
        world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
        record = world.recordFor(*camera);
        ASSERT_NE(record, nullptr);
    }
    // The capture layer knows the camera's video (else the preview never opens).
    void plugVideo()
    {
        platform::SimCameraProfile profile;
        profile.uniqueID = record->uniqueID();
        video = backend->plug(profile);
    }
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
        // The version reply starts the firmware check against the loopback server, which answers in
        // real time: let it answer now, so that its reply lands at no later point of the test (a
        // late one was counted as the test's own request, or hid an overlay the test looks at).
        ASSERT_TRUE(waitFor([this] { return VXProgressHUD::HUDForView(page) == nullptr; }));
    }
    // Lets the serial queue send what is due and the replies reach the page, and the capture
    // session's queue take its turn (the preview's camera lookups and its start), so that what
    // either posts to the main thread has run when this returns.
    void settleDevice()
    {
        for (int round = 0; round < 4; ++round) {
            devices::hidQueue()->sync([] {});
            capture->serialQueue()->sync([] {});
            settle();
        }
    }
    // Runs the virtual clock on in steps, letting every due write and reply happen.
    void advance(std::int64_t ms, std::int64_t stepMs = 10)
    {
        for (std::int64_t done = 0; done < ms; done += stepMs) {
            world.advanceMs(std::min(stepMs, ms - done));
            settleDevice();
        }
    }
    void inject(const QByteArray& reply)
    {
        ASSERT_TRUE(camera->sendInputReport(reply));
        settleDevice();
    }
    // Writes since the last clear, each cut to `length` bytes.
    std::vector<QByteArray> written(int length = 8) const
    {
        std::vector<QByteArray> out;
        for (const auto& write : camera->writes()) out.push_back(write.bytes.left(length));
        return out;
    }
    void pressAlertButton(int index)
    {
        ASSERT_FALSE(alerts().isEmpty());
        VXAlertController* alert = alerts().first();
        alert->buttonPressed(alert->buttons().at(static_cast<std::size_t>(index)));
        settle();
    }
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

    std::shared_ptr<platform::SimCaptureBackend> backend = platform::SimCaptureBackend::create();
    std::shared_ptr<VXDeviceAVCaptureManager> capture = VXDeviceAVCaptureManager::create(backend, world.clock);
    platform::SimCaptureDeviceRef video;
    std::unique_ptr<sim::SimConferenceCamera> camera;
    VXUSBDevicePtr record;
    Page* page = nullptr;
    std::vector<std::pair<VXUSBDevicePtr, std::shared_ptr<VXUpgradeModel>>> handedOn;
};

} // namespace conftest
