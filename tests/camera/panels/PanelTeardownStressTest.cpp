// Both camera panels of a page, made, driven and destroyed over and over, each time at another point of their work:
// reads and writes queued on the page's camera queue and on the "hid_queue", vendor replies on their way, timers
// pending, a capture restart in progress, and now and then the capture manager replaced while its queue works.
// Run under AddressSanitizer, anything that outlives a panel and still reaches it is a use after free (or a double
// free).
#include "PanelTestSupport.h"
#include "VideoPanelFixture.h"

#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "camera/panels/VXDeviceDetailCameraView.h"
#include "camera/panels/VXDeviceDetailVideoView.h"
#include "platform/capture/SimCaptureBackend.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include <memory>
#include <random>

using namespace videopaneltest;

TEST(CameraPanelsTeardown, BothPanelsGoAtAnyPointOfTheirWork)
{
    constexpr int kRounds = 300;
    constexpr std::uint64_t kType = 33;
    VideoPanelWorld rig;
    rig.addUvcCamera();
    rig.addHidCamera(kType);
    rig.record->setUsb_3_0_state(true);
    std::shared_ptr<platform::SimCaptureBackend> backend = platform::SimCaptureBackend::create();
    VXDeviceAVCaptureManager::setShared(VXDeviceAVCaptureManager::create(backend, rig.world.clock));
    std::mt19937 random(20261217);

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        // As a page holds them: both children of its setting view, the camera-functions panel first.
        auto page = std::make_unique<QWidget>();
        auto* functions = new VXDeviceDetailCameraView(kType, true, page.get());
        auto* image = new VXDeviceDetailVideoView(kType, page.get());
        image->setCameraControlV(functions);
        image->setRegisterSteps(rig.registers);
        image->setDevice(rig.record);
        image->setHidDevice(rig.record);
        functions->setHidDevice(rig.record);
        functions->setUvcControl(rig.controller, rig.uvcQueue);
        image->setUvcControl(rig.controller);

        const int actions = static_cast<int>(random() % 8);
        for (int action = 0; action < actions; ++action) {
            switch (random() % 9) {
                case 0:
                    if (functions->HDRBtn() != nullptr && functions->HDRBtn()->isEnabled()) functions->HDRChecked();
                    break;
                case 1:
                    functions->setPanValue(3, 3600);
                    break;
                case 2:
                    image->loadUVCData();
                    break;
                case 3:
                    if (image->brightnessSlider() != nullptr) {
                        image->brightnessSlider()->setValue(static_cast<int>(random() % 20) - 10);
                        image->sliderBrightness(random() % 2 == 0);
                    }
                    break;
                case 4:
                    // The camera acknowledges HDR: the capture restarts on the capture manager's queue.
                    (void)rig.camera->sendInputReport(frame(6, 30, QByteArray::fromHex("20")));
                    break;
                case 5:
                    rig.world.clock->advanceMs(static_cast<std::int64_t>(random() % 1500));
                    break;
                case 6:
                    for (int turn = static_cast<int>(random() % 6); turn > 0; --turn)
                        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                    break;
                case 7:
                    functions->setUvcControl(rig.controller, rig.uvcQueue);
                    break;
                default:
                    if (random() % 4 == 0) {
                        // The application's capture manager replaced while its queue may be working.
                        VXDeviceAVCaptureManager::setShared(VXDeviceAVCaptureManager::create(backend, rig.world.clock));
                    }
                    break;
            }
        }
        page.reset();
        // What the panels left queued runs now, or later behind the next round's work.
        if (random() % 3 == 0) rig.settle();
        if (random() % 3 == 0) rig.world.clock->advanceMs(2000);
    }
    rig.settle();
    rig.advanceMs(3000);
    VXDeviceAVCaptureManager::setShared(nullptr);
    rig.settle();
    SUCCEED();
}
