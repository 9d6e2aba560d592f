#pragma once

#include "../upgrade/UpgradeFixture.h"

#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "devices/update/EngineFixture.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "platform/capture/SimCaptureBackend.h"
#include "platform/core/Clock.h"
#include "platform/uvc/SimulatedUvcCamera.h"
#include "support/server/TestHttpServer.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

class VXMirraAlertView;

namespace webcamviewtest {

// The upgrade windows of the camera-chip webcams against simulated cameras on a simulated UVC
// bus: an engine on the virtual clock with a scripted device watch (the test says when the device
// leaves), the loopback server for the firmware files, a download folder in the sandbox and the
// shared capture session on the simulated capture backend.
class CameraChipViewRig : public ::testing::Test, public upgradetest::UpgradeFixture {
public:
    void SetUp() override;
    void TearDown() override;

    // A window of `View` for `device`, on the rig's engine and download folder, shown in the main
    // window (for the screenshots).
    template <class View>
    std::unique_ptr<View> makeView(const VXUSBDevicePtr& device)
    {
        auto view = std::make_unique<View>(nullptr, engine);
        prepare(*view, device);
        return view;
    }
    void prepare(VXUpgradeView& view, const VXUSBDevicePtr& device);

    // Serves `bytes` at /fw/<name> and returns a model naming it with their MD5 (or `md5`).
    std::shared_ptr<VXUpgradeModel> serve(const QString& name, const QByteArray& bytes, const QString& md5 = {});
    // A model whose URL the server does not know.
    std::shared_ptr<VXUpgradeModel> missingFile(const QString& name);
    // Lets the window run (the virtual clock moving with it) until it has ended.
    bool runToEnd(const VXUpgradeView& view);
    // Lets the window run until `done` holds.
    bool runUntil(const std::function<bool()>& done);
    QString downloadFolder() const;
    // The one alert shown, or nullptr (the test fails when there is not exactly one).
    VXMirraAlertView* onlyAlert();
    // The window and the alerts above it, into build/screenshots/webcam/<name>.png; with `settling`
    // after the queued main-thread work has run, else as it is now (a run caught half-way).
    void screenshot(const QString& name, bool settling = true);
    void clearAlerts();

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    std::shared_ptr<platform::SimulatedUvcBus> bus = std::make_shared<platform::SimulatedUvcBus>();
    std::shared_ptr<firmwaretest::ScriptedDeviceWatch> watch = std::make_shared<firmwaretest::ScriptedDeviceWatch>();
    std::shared_ptr<firmware::UpdateEngine> engine;
    std::shared_ptr<platform::SimCaptureBackend> captureBackend;
    std::shared_ptr<VXDeviceAVCaptureManager> capture;
    testsupport::TestHttpServer server;
};

// A device record of a camera on the simulated bus.
VXUSBDevicePtr cameraRecord(const platform::UvcDeviceInfo& info, std::uint64_t deviceType);

} // namespace webcamviewtest
