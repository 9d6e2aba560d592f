// The W310 UVC page: its column per model, the old-firmware rule, the preview's timing on the
// virtual clock, the controller hand-over, the upgrade step, and pages that go early.
#include "CameraPageFixture.h"

#include "camera/panels/VXDeviceDetailCameraView.h"
#include "camera/panels/VXDeviceDetailVideoView.h"
#include "camera/panels/preview/VXCameraView.h"
#include "camera/panels/preview/VXViewfinderView.h"
#include "devices/webcam/VXHHWDevice.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "pages/camera/CameraPageModels.h"
#include "pages/camera/VXCameraPagePreview.h"
#include "pages/camera/VXDeviceDetailVersionView.h"
#include "pages/webcam/VXW310UVCDetailView.h"
#include "support/StderrCapture.h"
#include "support/sim/hhw/SimHHWCamera.h"
#include "widgets/popup/VXPopUpButton.h"

#include <QLabel>

namespace {

using camerapagetest::bottomOf;
using camerapagetest::CameraPageFixture;

class W310UVCPage : public CameraPageFixture {
protected:
    // Replaces `device` on each call, and before the first call it is null. A test therefore plugs
    // the capture camera with plugCapture(device) only after opening the page, so that both work
    // from the same record.
    VXW310UVCDetailView* openW310(std::uint64_t type, const QString& version = QStringLiteral("226"))
    {
        device = usbRecord(type, version);
        return open<VXW310UVCDetailView>(type, device);
    }
    // From the page getting its device to the camera's open request.
    void toPreviewStart() { advanceMs(VXCameraPagePreview::kStartDelayMs); }

    VXUSBDevicePtr device;
};

// "UVC control found!" is not a part of "UVC control not found!", so the two log lines are counted
// apart. The search resumes one character after each hit, so overlapping hits count too: "aa" is
// found twice in "aaa".
int count(const std::string& text, const std::string& what)
{
    int found = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++found;
    return found;
}

TEST_F(W310UVCPage, StacksBothPanelsAndTheStripAndEndsTheColumnUnderIt)
{
    struct Case {
        std::uint64_t type;
        bool serialShown;
    };
    // Version 226 keeps type 8 clear of the old-firmware rule, which would hide its camera panel
    // and move the video panel to y 20.
    for (const Case& c : {Case{6, true}, Case{8, false}, Case{58, true}, Case{31, false}}) {
        SCOPED_TRACE(c.type);
        auto* w310 = openW310(c.type, QStringLiteral("226"));
        ASSERT_NE(w310->cameraControlV(), nullptr);
        ASSERT_NE(w310->videoControlV(), nullptr);
        EXPECT_EQ(w310->cameraControlV()->y(), 0);
        EXPECT_EQ(w310->videoControlV()->y(), bottomOf(w310->cameraControlV()));
        EXPECT_EQ(w310->versionControlV()->y(), bottomOf(w310->videoControlV()) + 12);
        EXPECT_EQ(w310->columnEnd()->bottom(), bottomOf(w310->versionControlV()) + 40);
        // isHidden() reports an explicit hide. isVisible() would also be false for a shown field
        // whose window is not on screen.
        EXPECT_EQ(w310->versionControlV()->SNValueField()->isHidden(), !c.serialShown);
        EXPECT_EQ(w310->videoControlV()->device(), device);
        EXPECT_EQ(w310->cameraView(), w310->preview()->container());
        EXPECT_EQ(w310->cameraView()->parentWidget(), w310->representView());
        delete page;
        page = nullptr;
    }
}

TEST_F(W310UVCPage, TheCameraModuleGetsOnlyItsStripAndNoPreview)
{
    // A capture camera is plugged, so the null checks at the end cannot pass merely because there
    // was nothing to open.
    plugCapture(usbRecord(61, QStringLiteral("1234")));
    auto* w310 = openW310(61, QStringLiteral("1234"));
    EXPECT_EQ(w310->cameraControlV(), nullptr);
    EXPECT_EQ(w310->videoControlV(), nullptr);
    EXPECT_EQ(w310->versionControlV()->y(), 0);
    // Without the two panels the column ends 480 below the strip instead of 40.
    EXPECT_EQ(w310->columnEnd()->bottom(), bottomOf(w310->versionControlV()) + 480);
    EXPECT_TRUE(w310->versionControlV()->SNValueField()->isHidden());
    advanceMs(2000, 100);
    EXPECT_EQ(w310->preview()->cameraView(), nullptr);
    EXPECT_EQ(capture->getVXCaptureDevice(), nullptr);
}

TEST_F(W310UVCPage, TheCameraModuleIsOpenedAfreshBeforeTheStripReadsItsSerialNumber)
{
    world.clock->setAutoAdvance(true);
    // The USB serial number differs from the one the camera itself reports. A field ending in
    // W110SN000777 thus proves that the value was read from the camera and not copied from the USB
    // record.
    sim::SimHHWCamera camera(sim::SimHHWCamera::deviceInfo(camerapagetest::kLocation, QStringLiteral("USB-SN")));
    camera.setSerialNumberBytes("W110SN000777");
    camera.setPcbaBytes("PCBA000000000042");
    camera.plugInto(bus);
    // The record is filled by hand from the camera's own ids and location so that it describes the
    // plugged camera. It is never opened here, so a handler on it later is the page's doing.
    auto module = std::make_shared<VXHHWDevice>();
    module->setDeviceType(60);
    module->setVendor_id(camera.info().vendorId);
    module->setProduct_id(camera.info().productId);
    module->setSerial_number(camera.info().serialNumber);
    module->setLocationID(camera.info().locationId);
    module->setVersion(QStringLiteral("1234"));

    auto* w310 = open<VXW310UVCDetailView>(60, module);
    // Type 60 has a video panel although type 61 has none; without one this line would dereference
    // null.
    w310->videoControlV()->setRegisterSteps(std::make_shared<camerapagetest::QuietRegisters>());
    ASSERT_TRUE(waitFor(
        [&] { return w310->versionControlV()->SNValueField()->text().endsWith(QStringLiteral("W110SN000777")); }));
    EXPECT_NE(module->handler(), nullptr);
    EXPECT_EQ(w310->versionControlV()->device(), module);
    EXPECT_FALSE(w310->versionControlV()->SNValueField()->isHidden());
    // The page goes first, then whatever its teardown queued is settled, and only then is the
    // test's reference to the module dropped. The simulated camera outlives all of them.
    delete page;
    page = nullptr;
    settleAll();
    module.reset();
}

TEST_F(W310UVCPage, OldFirmwareOnTheOlderModelsHidesTheCameraFunctions)
{
    struct Case {
        std::uint64_t type;
        const char* version;
        bool hidden;
    };
    // Comparing whole numbers cannot satisfy this table, since 106 is old while 016 is not. The
    // last two digits fit all numeric rows: 06 is old, while 07, 10 and 16 are not. An empty or
    // unreadable version counts as old.
    const Case cases[] = {{7, "106", true},  {8, "006", true},  {9, "", true},     {9, "abc", true},
                          {7, "107", false}, {8, "110", false}, {9, "016", false}, {6, "100", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.version);
        // isOldCameraFirmware() sees only the version and not the type. For type 6, `hidden`
        // describes the page alone: it keeps its camera functions with 100.
        if (c.type != 6) {
            EXPECT_EQ(pages::isOldCameraFirmware(QString::fromLatin1(c.version)), c.hidden);
        }
        auto* w310 = openW310(c.type, QString::fromLatin1(c.version));
        EXPECT_EQ(w310->cameraControlV()->isHidden(), c.hidden);
        EXPECT_EQ(w310->videoControlV()->y(), c.hidden ? 20 : bottomOf(w310->cameraControlV()));
        EXPECT_EQ(w310->versionControlV()->y(), bottomOf(w310->videoControlV()) + 12);
        delete page;
        page = nullptr;
    }
}

TEST_F(W310UVCPage, ThePreviewStartsAfterTheDelayAndThePanelsReadOnceTheCameraIsOpen)
{
    plugUvc();
    auto* w310 = openW310(6);
    plugCapture(device);
    // Stops one millisecond short of the delay, so that the next step lands exactly on it and pins
    // the boundary from both sides.
    advanceMs(VXCameraPagePreview::kStartDelayMs - 1);
    EXPECT_EQ(w310->preview()->cameraView(), nullptr);

    testsupport::StderrCapture err;
    advanceMs(1);
    ASSERT_NE(w310->preview()->cameraView(), nullptr);
    ASSERT_NE(w310->viewfinderView(), nullptr);
    EXPECT_EQ(w310->viewfinderView()->viewfinderType(), 0);
    EXPECT_NE(capture->getVXCaptureDevice(), nullptr);
    EXPECT_DOUBLE_EQ(w310->preview()->inset(), VXCameraPagePreview::kOpeningInset);
    // The first lookup found the controller; the panels get it after the pause that follows it.
    EXPECT_EQ(w310->cameraControlV()->uvcControl(), nullptr);
    advanceMs(VXW310UVCDetailView::kLookupPauseMs);
    ASSERT_NE(w310->cameraControlV()->uvcControl(), nullptr);
    EXPECT_EQ(w310->videoControlV()->uvcControl(), w310->cameraControlV()->uvcControl());
    EXPECT_FALSE(uvc->requests().empty());

    // The repin delay counts from the hand-over of the controller, not from the opening of the
    // camera. The preview therefore keeps its opening inset for kLookupPauseMs plus kRepinDelayMs
    // in all.
    advanceMs(VXW310UVCDetailView::kRepinDelayMs - 10);
    EXPECT_DOUBLE_EQ(w310->preview()->inset(), VXCameraPagePreview::kOpeningInset);
    advanceMs(10);
    EXPECT_DOUBLE_EQ(w310->preview()->inset(), 0);
    EXPECT_EQ(w310->preview()->cameraView()->geometry(), w310->cameraView()->rect());
    EXPECT_EQ(count(err.text(), "UVC control found!"), 1);
}

TEST_F(W310UVCPage, AControllerThatComesUpLateIsFoundAtTheThirdLookup)
{
    auto* w310 = openW310(6);
    plugCapture(device);
    toPreviewStart();
    testsupport::StderrCapture err;
    // 75 ms lies between the second lookup at 50 and the third at 100, so two lookups have already
    // failed when the controller appears.
    advanceMs(75);
    plugUvc();
    // Lookups at 0, 50 and 100 ms after the open; the third one finds it, then its pause.
    advanceMs(70);
    // At 145 ms the controller has been found, at 100, but the pause after it lasts until 150. The
    // next step reaches 155 and sees the hand-over.
    EXPECT_EQ(w310->cameraControlV()->uvcControl(), nullptr);
    advanceMs(10);
    EXPECT_NE(w310->cameraControlV()->uvcControl(), nullptr);
    EXPECT_NE(w310->videoControlV()->uvcControl(), nullptr);
    EXPECT_EQ(count(err.text(), "UVC control found!"), 1);
    // The two failed lookups leave no trace in the log; only giving up altogether is reported.
    EXPECT_EQ(count(err.text(), "UVC control not found!"), 0);
}

TEST_F(W310UVCPage, WithoutAControllerThePagesLooksFiveTimesLogsOnceAndStillPinsThePreview)
{
    auto* w310 = openW310(6);
    plugCapture(device);
    testsupport::StderrCapture err;
    toPreviewStart();
    // Each of the five lookups is followed by its pause, the last one included. With lookups at 0,
    // 50, 100, 150 and 200 ms, the repin delay starts at 250.
    advanceMs(5 * VXW310UVCDetailView::kLookupPauseMs + VXW310UVCDetailView::kRepinDelayMs - 10);
    EXPECT_DOUBLE_EQ(w310->preview()->inset(), VXCameraPagePreview::kOpeningInset);
    advanceMs(10);
    EXPECT_DOUBLE_EQ(w310->preview()->inset(), 0);
    EXPECT_EQ(w310->cameraControlV()->uvcControl(), nullptr);
    EXPECT_EQ(w310->videoControlV()->uvcControl(), nullptr);
    EXPECT_EQ(count(err.text(), "UVC control not found!"), 1);
    EXPECT_EQ(count(err.text(), "UVC control found!"), 0);
}

TEST_F(W310UVCPage, ACaptureThatNeverOpensLeavesThePreviewInsetAndThePanelsWithoutController)
{
    // The controller is present, so the panels' lack of one at the end can only come from the
    // capture that failed to start.
    plugUvc();
    auto* w310 = openW310(6);
    auto camera = plugCapture(device);
    camera->setStartFails(true);
    advanceMs(VXCameraPagePreview::kStartDelayMs + 3000, 100);
    ASSERT_NE(w310->preview()->cameraView(), nullptr);
    // The lookups and the repin both wait for an opened camera. The view exists by now, but
    // neither sequence has begun.
    EXPECT_DOUBLE_EQ(w310->preview()->inset(), VXCameraPagePreview::kOpeningInset);
    EXPECT_EQ(w310->cameraControlV()->uvcControl(), nullptr);
}

TEST_F(W310UVCPage, APageGoneWithinTheStartDelayOpensNothing)
{
    openW310(6);
    auto camera = plugCapture(device);
    advanceMs(300);
    delete page;
    page = nullptr;
    advanceMs(1000, 50);
    EXPECT_EQ(capture->getVXCaptureDevice(), nullptr);
    // Counted at the camera, so a stream that was started and stopped again would show here as
    // well.
    EXPECT_EQ(camera->streamStarts(), 0);
}

TEST_F(W310UVCPage, APageReplacedBeforeItsCameraOpensNeverHearsOfIt)
{
    plugUvc(camerapagetest::kLocation);
    auto* first = openW310(6);
    // The first camera reaches the capture layer only at its fourth lookup.
    plugCapture(device, 3);
    toPreviewStart();
    // Opening the second page makes it the fixture's `page`. The QPointer turns null if the first
    // page is destroyed on the way, and the ASSERT below then stops the test before it touches
    // freed memory.
    QPointer<VXW310UVCDetailView> firstPage(first);

    // The user picks another camera before the first has opened.
    VXUSBDevicePtr other =
        usbRecord(6, QStringLiteral("226"), 0x0102, QStringLiteral("SN0002"), camerapagetest::kOtherLocation);
    plugCapture(other);
    auto* second = open<VXW310UVCDetailView>(6, other);
    (void)first;
    // Runs long enough for the first camera's fourth lookup, so a request still alive for the
    // first page would have had its chance to answer.
    advanceMs(VXCameraPagePreview::kStartDelayMs + 4 * VXDeviceAVCaptureManager::kOpenRetryDelayMs, 50);
    ASSERT_FALSE(firstPage.isNull());
    EXPECT_EQ(firstPage->cameraControlV()->uvcControl(), nullptr);
    ASSERT_NE(capture->getVXCaptureDevice(), nullptr);
    EXPECT_EQ(capture->getVXCaptureDevice()->uniqueID(), other->uniqueID());
    EXPECT_DOUBLE_EQ(second->preview()->inset(), 0);
    // The fixture's `page` is the second page by now, so the test deletes the first one itself.
    delete firstPage.data();
}

TEST_F(W310UVCPage, AConfirmedUpgradeStopsTheCaptureAndOpensTheOverlayHalfASecondLater)
{
    plugUvc();
    auto* w310 = openW310(31);
    auto camera = plugCapture(device);
    advanceMs(VXCameraPagePreview::kStartDelayMs + 100);
    ASSERT_TRUE(camera->isStreaming());

    auto model = std::make_shared<VXUpgradeModel>();
    testsupport::StderrCapture err;
    // Calls the strip's upgrade callback directly, without going through a confirmation. An empty
    // model is enough because it is only passed along and compared by pointer at the end.
    w310->versionControlV()->upgrade()(model);
    settleAll();
    // Checked before the clock is moved on: the capture stops at once, and only the overlay waits
    // for kUpgradeDelayMs.
    EXPECT_FALSE(camera->isStreaming());
    EXPECT_NE(err.text().find("capture stop session"), std::string::npos);
    advanceMs(VXCameraPagePreview::kUpgradeDelayMs - 10);
    EXPECT_TRUE(handedOn.empty());
    advanceMs(10);
    ASSERT_EQ(handedOn.size(), 1u);
    EXPECT_EQ(handedOn.front().first, device);
    EXPECT_EQ(handedOn.front().second, model);
}

TEST_F(W310UVCPage, AnUpgradeOfAPageGoneWithinTheStepOpensNoOverlay)
{
    auto* w310 = openW310(31);
    plugCapture(device);
    advanceMs(VXCameraPagePreview::kStartDelayMs + 100);
    w310->versionControlV()->upgrade()(std::make_shared<VXUpgradeModel>());
    // 200 ms is inside the half-second step. The 500 ms after the deletion carry the clock to 700,
    // past the moment at which the overlay would have opened.
    advanceMs(200);
    delete page;
    page = nullptr;
    advanceMs(500);
    EXPECT_TRUE(handedOn.empty());
    EXPECT_EQ(capture->captureSession()->isRunning(), false);
}

TEST_F(W310UVCPage, TheGuideModelsLetTheViewfinderChoiceDrawOverThePreview)
{
    for (const std::uint64_t type : {58, 6}) {
        SCOPED_TRACE(type);
        plugUvc(camerapagetest::kLocation);
        auto* w310 = openW310(type);
        w310->videoControlV()->setRegisterSteps(std::make_shared<camerapagetest::QuietRegisters>());
        auto camera = plugCapture(device);
        advanceMs(VXCameraPagePreview::kStartDelayMs + 100, 50);
        ASSERT_NE(w310->viewfinderView(), nullptr);
        VXPopUpButton* guides = w310->cameraControlV()->viewfinderPopUpButton();
        // A model may have no guide pop-up. The expectation below covers that case too, since the
        // viewfinder type then stays 0.
        if (guides != nullptr) {
            // The handler takes no argument, so the choice has to be in the pop-up before it is
            // called.
            guides->setItemIndex(1);
            w310->cameraControlV()->handleViewfinderSelected();
        }
        EXPECT_EQ(w310->viewfinderView()->viewfinderType(), type == 58 ? 1 : 0);
        delete page;
        page = nullptr;
        // Both simulated halves are removed after the page is gone, so the next round can plug its
        // camera at the same location.
        bus->removeDevice(camerapagetest::kLocation);
        backend->unplug(camera);
        settleAll();
    }
}

TEST_F(W310UVCPage, Screenshots)
{
    plugUvc();
    openW310(6);
    plugCapture(device);
    // The extra second gives the preview time to open and fill its container before the picture is
    // taken.
    advanceMs(VXCameraPagePreview::kStartDelayMs + 1000, 50);
    photograph(QStringLiteral("webcam/W310UVCDetailView-6"));
}

} // namespace
