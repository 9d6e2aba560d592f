// The W320 2K page: its column (with and without panels), where each row's value comes from (the
// USB record or HID), the plain-text version gates at their edges, the forced capture format, and
// the controller hand-over once the capture opened.
#include "../webcam/CameraPageFixture.h"

#include "camera/panels/VXDeviceDetailCameraView.h"
#include "camera/panels/VXDeviceDetailVideoView.h"
#include "camera/uvc/UVCController.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/camera/VXCameraPagePreview.h"
#include "pages/camera/VXUVCStripDetailView.h"
#include "pages/camera/VXW3202KDetailView.h"
#include "support/StderrCapture.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/slider/VXSlider.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>

namespace {

using camerapagetest::bottomOf;
using camerapagetest::CameraPageFixture;

using W3202KPage = CameraPageFixture;

// Builds an expected row from a language key and a value, so no test here spells out a label or
// its separator by hand.
QString line(const char* key, const QString& value)
{
    return cameraPageLine(key, value);
}

// Each position is stated relative to the widget above it, so a panel that changes height moves
// the expectations with it. Only the gaps and the 288 pixel column width are fixed numbers.
TEST_F(W3202KPage, PanelsHairlineAndRowsStackDownTheColumn)
{
    auto* w2k = open<VXW3202KDetailView>(40, usbRecord(40, QStringLiteral("351")));
    ASSERT_NE(w2k->cameraControlV(), nullptr);
    ASSERT_NE(w2k->videoControlV(), nullptr);
    const int panelBottom = bottomOf(w2k->videoControlV());
    EXPECT_EQ(w2k->cameraControlV()->y(), 0);
    EXPECT_EQ(w2k->videoControlV()->y(), bottomOf(w2k->cameraControlV()));
    ASSERT_NE(w2k->hairline(), nullptr);
    // The line lies 16 pixels above the image panel's bottom edge, inside the panel's own area,
    // and keeps 28 pixels free on both sides: 288 - 56 = 232 wide, from x = 28 up to 260.
    EXPECT_EQ(w2k->hairline()->geometry(), QRect(28, panelBottom - 16, 288 - 56, 1));
    EXPECT_EQ(w2k->deviceTitleField()->y(), panelBottom + 12);
    EXPECT_EQ(w2k->PIDValueField()->y(), bottomOf(w2k->deviceTitleField()) + 16);
    EXPECT_EQ(w2k->SNValueField()->y(), bottomOf(w2k->PIDValueField()) + 16);
    EXPECT_EQ(w2k->firmwareTitleField()->y(), bottomOf(w2k->SNValueField()) + 24);
    EXPECT_EQ(w2k->sVersionValueField()->y(), bottomOf(w2k->firmwareTitleField()) + 16);
    EXPECT_EQ(w2k->columnEnd()->bottom(), bottomOf(w2k->sVersionValueField()) + 40);
    const QRect button = w2k->checkButton()->geometry();
    // QRect::right() is left + width - 1, the last pixel inside, so 1 is added to get the true
    // edge. It has to land on 288 - 28 = 260, flush with the end of the hairline.
    EXPECT_EQ(button.right() + 1, 288 - 28);
    EXPECT_EQ(button.height(), 24);
    EXPECT_EQ(button.width(), qRound(w2k->checkButton()->titleSize().width()) + 20);
    // QRect::center() works in whole pixels, so two rows whose heights differ by an odd number
    // cannot share an exact centre; one pixel of difference is accepted.
    EXPECT_LE(std::abs(button.center().y() - w2k->firmwareTitleField()->geometry().center().y()), 1);
    EXPECT_EQ(w2k->deviceTitleField()->text(), VXLocalized("DeviceInformation"));
    EXPECT_EQ(w2k->firmwareTitleField()->text(), VXLocalized("Firmware_update"));
}

// For these types the page builds neither panel, and that changes the whole column: the device
// title moves up to 0, and the space kept under the version row grows from 40 to 480 pixels.
TEST_F(W3202KPage, ACameraInItsBootLoaderHasNoPanelsAndALongColumn)
{
    for (const std::uint64_t type : {36, 37, 39, 49, 52}) {
        SCOPED_TRACE(type);
        VXUSBDevicePtr device = usbRecord(type, QStringLiteral("100"));
        plugCapture(device);
        auto* w2k = open<VXW3202KDetailView>(type, device);
        EXPECT_EQ(w2k->cameraControlV(), nullptr);
        EXPECT_EQ(w2k->videoControlV(), nullptr);
        EXPECT_EQ(w2k->hairline(), nullptr);
        EXPECT_EQ(w2k->deviceTitleField()->y(), 0);
        EXPECT_EQ(w2k->columnEnd()->bottom(), bottomOf(w2k->sVersionValueField()) + 480);
        // The preview is set up all the same.
        advanceMs(VXCameraPagePreview::kStartDelayMs);
        EXPECT_NE(w2k->preview()->cameraView(), nullptr);
        // page is the fixture's pointer to the object open() returned, so w2k dangles from here
        // on. Setting it to null keeps the next pass from meeting a pointer to a deleted page.
        delete page;
        page = nullptr;
    }
}

TEST_F(W3202KPage, RowsComeFromTheRecordAndTheVersionGatesTrimTheLocksAsPlainText)
{
    struct Case {
        std::uint64_t type;
        const char* version;
        const char* shown;
        bool locksHidden;
    };
    // A digits-only version is split from its end: the last two digits are the second and third
    // parts and what stands before them is the first, so "351" gives 3.5.1 and "3510" gives
    // 35.1.0. Empty text and "v351" both come out as 0.0.0 with the locks hidden. Type 44 changes
    // exactly between 359 and 360, type 35 somewhere between 340 and 351.
    const Case cases[] = {
        {35, "340", "3.4.0", true},  {35, "351", "3.5.1", false}, {35, "3510", "35.1.0", false},
        {44, "359", "3.5.9", true},  {44, "360", "3.6.0", false}, {35, "", "0.0.0", true},
        {35, "v351", "0.0.0", true}, {40, "100", "1.0.0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.version);
        auto* w2k = open<VXW3202KDetailView>(
            c.type, usbRecord(c.type, QString::fromLatin1(c.version), 0x00A5, QStringLiteral("usb-serial-9")));
        EXPECT_EQ(w2k->version(), QLatin1String(c.shown));
        EXPECT_EQ(w2k->sVersionValueField()->text(), line("Version", QLatin1String(c.shown)));
        // The whole line is put in capitals, label included, so product id 0x00A5 reads 0X00A5.
        // The TOF page capitalises only the value.
        EXPECT_EQ(w2k->PIDValueField()->text(), line("PID", QStringLiteral("0x00a5")).toUpper());
        EXPECT_EQ(w2k->SNValueField()->text(), line("Device_ID", QStringLiteral("usb-serial-9")));
        VXDeviceDetailVideoView* panel = w2k->videoControlV();
        // Type 40 is left out of the lock checks, so the locksHidden value in its table row is
        // never read.
        if (c.type != 40) {
            ASSERT_NE(panel->EVLockBtn(), nullptr);
            ASSERT_NE(panel->wbLockBtn(), nullptr);
            EXPECT_EQ(panel->EVLockBtn()->isHidden(), c.locksHidden);
            EXPECT_EQ(panel->wbLockBtn()->isHidden(), c.locksHidden);
            ASSERT_NE(panel->wbSlider(), nullptr);
            // The slider stays shown on both sides of the gate: an old version loses the locks,
            // not the setting itself.
            EXPECT_FALSE(panel->wbSlider()->isHidden());
        }
        delete page;
        page = nullptr;
    }
}

// A W320 2K back from its upgrade holds the version the camera reported over HID, main part
// first; the page shows that part as it was told, not a release number made of its first digit.
TEST_F(W3202KPage, AVersionTheCameraReportedItselfShowsItsMainPart)
{
    struct Case {
        const char* version;
        const char* shown;
    };
    // Text with a slash is cut there and the part before it is kept character for character, so
    // "1.a.10/2.0.ff" shows 1.a.10. Dotted text without a slash passes unchanged, while plain
    // digits are still split: "101" becomes 1.0.1.
    const Case cases[] = {{"1.0.1/1.0.1", "1.0.1"}, {"1.a.10/2.0.ff", "1.a.10"}, {"3.5.1", "3.5.1"}, {"101", "1.0.1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        auto* w2k = open<VXW3202KDetailView>(
            14, usbRecord(14, QString::fromLatin1(c.version), 0x008D, QStringLiteral("usb-serial-9")));
        EXPECT_EQ(w2k->version(), QLatin1String(c.shown));
        EXPECT_EQ(w2k->sVersionValueField()->text(), line("Version", QLatin1String(c.shown)));
        delete page;
        page = nullptr;
    }
}

TEST_F(W3202KPage, WithoutASerialNumberTheLineShowsTheLabelAlone)
{
    // The record holds a null serial. The row must still use the Device_ID key, because on this
    // page SN marks a serial that came over HID.
    auto* w2k = open<VXW3202KDetailView>(40, usbRecord(40, QStringLiteral("351"), 0x0101, QString()));
    EXPECT_EQ(w2k->SNValueField()->text(), line("Device_ID", QString()));
}

TEST_F(W3202KPage, NewerFirmwareGivesTheSerialNumberOverHidThroughTheImagePanel)
{
    struct Case {
        const char* version;
        bool overHid;
    };
    // 351 and 350 are neighbours, so they pin the exact edge for type 35: 351 asks the camera, 350
    // keeps the serial from the USB record.
    for (const Case& c : {Case{"351", true}, Case{"350", false}}) {
        SCOPED_TRACE(c.version);
        VXUSBDevicePtr device = plugHidCamera(35);
        ASSERT_NE(device, nullptr);
        device->setVersion(QString::fromLatin1(c.version));
        // The reply is scripted for both versions, so with 350 it is the page's choice not to ask,
        // and not a silent camera, that leaves the record's serial in the row.
        conference->scriptReplies(2, 18, {camerapagetest::textReply(18, "SIMCAM0001")});
        auto* w2k = open<VXW3202KDetailView>(35, device);
        advanceMs(300, 50);
        EXPECT_EQ(sent(QStringLiteral("2/18")), c.overHid ? 1 : 0);
        EXPECT_EQ(w2k->SNValueField()->text(),
                  c.overHid ? line("SN", QStringLiteral("SIMCAM0001")) : line("Device_ID", device->serial_number()));
        delete page;
        page = nullptr;
        hidDevice->unplug();
        settleAll();
    }
}

TEST_F(W3202KPage, OnceTheCaptureOpensBothPanelsGetTheControllerAndSomeModelsAFixedFormat)
{
    for (const std::uint64_t type : {47, 40}) {
        SCOPED_TRACE(type);
        plugUvc();
        VXUSBDevicePtr device = usbRecord(type, QStringLiteral("351"));
        auto camera = plugCapture(device);
        auto* w2k = open<VXW3202KDetailView>(type, device);
        // Swapped in before the clock moves, so the quiet register steps are already in place when
        // the image panel receives its controller.
        w2k->videoControlV()->setRegisterSteps(std::make_shared<camerapagetest::QuietRegisters>());
        advanceMs(VXCameraPagePreview::kStartDelayMs);
        EXPECT_NE(w2k->videoControlV()->uvcControl(), nullptr);
        EXPECT_EQ(w2k->cameraControlV()->uvcControl(), w2k->videoControlV()->uvcControl());
        // The camera-functions panel's session, working off the main thread, talks to the same
        // camera through a controller of its own, never the one the image panel uses.
        ASSERT_NE(w2k->cameraControlV()->uvcSession(), nullptr);
        const std::shared_ptr<UVCController>& sessionController = w2k->cameraControlV()->uvcSession()->controller();
        ASSERT_NE(sessionController, nullptr);
        EXPECT_NE(sessionController, w2k->videoControlV()->uvcControl());
        // Different objects with the same location id: this is how the test shows two controllers
        // for one camera.
        EXPECT_EQ(sessionController->locationId(), w2k->videoControlV()->uvcControl()->locationId());
        // So does the image panel's, with yet another of its own.
        ASSERT_NE(w2k->videoControlV()->uvcSession(), nullptr);
        const std::shared_ptr<UVCController>& imageController = w2k->videoControlV()->uvcSession()->controller();
        ASSERT_NE(imageController, nullptr);
        EXPECT_NE(imageController, w2k->videoControlV()->uvcControl());
        EXPECT_NE(imageController, sessionController);
        advanceMs(VXVersionRowsDetailView::kRepinDelayMs);
        EXPECT_DOUBLE_EQ(w2k->preview()->inset(), 0);
        if (type == 47) {
            ASSERT_TRUE(camera->activeFormat().has_value());
            EXPECT_EQ(QSize(camera->activeFormat()->width, camera->activeFormat()->height), QSize(1920, 1080));
            // A rate limit is held as its reciprocal: at most 30 frames a second means at least
            // 1/30 second per frame.
            EXPECT_EQ(camera->activeMinFrameDuration(), VXDeviceAVCaptureManager::frameDurationForRate(30));
        }
        delete page;
        page = nullptr;
        bus->removeDevice(camerapagetest::kLocation);
        backend->unplug(camera);
        settleAll();
    }
}

TEST_F(W3202KPage, ARefusedFormatAndACaptureThatFailsAreLogged)
{
    VXUSBDevicePtr device = usbRecord(47, QStringLiteral("351"));
    // No 1920 × 1080 format on this camera.
    auto camera = plugCapture(device, 0, {{1280, 720, platform::capturesubtype::kJpeg, {{5, 30}}}});
    // One capture spans both halves of the test. The two messages are worded differently, so
    // output left from the refused format cannot satisfy the later search for the failed session.
    testsupport::StderrCapture err;
    auto* w2k = open<VXW3202KDetailView>(47, device);
    advanceMs(VXCameraPagePreview::kStartDelayMs + 200, 50);
    EXPECT_NE(err.text().find("W3202K set 1920x1080@30 failed: "), std::string::npos);
    // A refused format is not fatal: the inset still falls to 0, as it does on a camera that
    // accepted the format.
    EXPECT_DOUBLE_EQ(w2k->preview()->inset(), 0);
    delete page;
    page = nullptr;
    backend->unplug(camera);
    settleAll();

    // The capture does not open: logged, the preview keeps its inset, no panel gets a controller.
    plugUvc();
    // Only the UVC device is plugged this time, with no capture device. The null controller at the
    // end thus shows that the hand-over waits for the capture to open, even when the UVC device is
    // on the bus.
    auto* second = open<VXW3202KDetailView>(40, usbRecord(40, QStringLiteral("351")));
    advanceMs(VXCameraPagePreview::kStartDelayMs + 6000, 100);
    EXPECT_NE(err.text().find("W3202K open capture session failed: "), std::string::npos);
    EXPECT_DOUBLE_EQ(second->preview()->inset(), VXCameraPagePreview::kOpeningInset);
    EXPECT_EQ(second->videoControlV()->uvcControl(), nullptr);
}

TEST_F(W3202KPage, TheCheckRunsWhenThePageGetsItsDevice)
{
    // The manifest must be served before the page opens, because the check starts by itself with
    // the device. It offers 9.9.9 against the camera's 3.5.1, which brings the red point.
    serve(QStringLiteral("W320_2K/device_upgrade_W320_2K_new.json"), manifest(QStringLiteral("9.9.9")));
    auto* w2k = open<VXW3202KDetailView>(35, usbRecord(35, QStringLiteral("351")));
    EXPECT_TRUE(waitFor([w2k] { return w2k->upgradeInfo() != nullptr; }));
    EXPECT_EQ(requestsFor(QStringLiteral("W320_2K/device_upgrade_W320_2K_new.json")), 1);
    EXPECT_TRUE(w2k->checkButton()->isShowRedPoint());
}

TEST_F(W3202KPage, AConfirmedUpdateStopsTheCaptureAndOpensTheOverlayHalfASecondLater)
{
    serve(QStringLiteral("W320_2K/device_upgrade_W320_2K_new.json"), manifest(QStringLiteral("9.9.9")));
    plugUvc();
    VXUSBDevicePtr device = usbRecord(35, QStringLiteral("351"));
    auto camera = plugCapture(device);
    auto* w2k = open<VXW3202KDetailView>(35, device);
    w2k->videoControlV()->setRegisterSteps(std::make_shared<camerapagetest::QuietRegisters>());
    advanceMs(VXCameraPagePreview::kStartDelayMs + 200, 50);
    // Streaming is asserted first; without that, the later check that it stopped would also pass
    // for a capture that never ran.
    ASSERT_TRUE(camera->isStreaming());

    QApplication::setActiveWindow(&window);
    w2k->checkButton()->click();
    ASSERT_TRUE(waitFor([this] { return popUp() != nullptr; }));
    popUp()->confirmButton()->click();
    settleAll();
    // The order matters: the capture has already stopped while nothing has been handed on yet, so
    // the device is passed to the overlay only after the page has let go of the camera.
    EXPECT_FALSE(camera->isStreaming());
    EXPECT_TRUE(handedOn.empty());
    advanceMs(VXCameraPagePreview::kUpgradeDelayMs);
    ASSERT_EQ(handedOn.size(), 1u);
    EXPECT_EQ(handedOn.front().first, device);
    ASSERT_NE(handedOn.front().second, nullptr);
    EXPECT_EQ(handedOn.front().second->kernel_version, QStringLiteral("9.9.9"));
}

TEST_F(W3202KPage, APageGoneWithinTheStartDelayOpensNothing)
{
    VXUSBDevicePtr device = usbRecord(40, QStringLiteral("351"));
    auto camera = plugCapture(device);
    open<VXW3202KDetailView>(40, device);
    advanceMs(500);
    delete page;
    page = nullptr;
    advanceMs(1000, 50);
    // Starts are counted instead of checking the current state, so a capture that opened and
    // closed again would be noticed. The camera is plugged in, so zero starts cannot come from a
    // missing device.
    EXPECT_EQ(camera->streamStarts(), 0);
}

TEST_F(W3202KPage, Screenshots)
{
    struct Shot {
        std::uint64_t type;
        unsigned language; // 3 English, 5 German
        const char* suffix;
    };
    // Type 36 is one of those without panels, so the pictures cover both column shapes, and the
    // third shows the one with panels in German.
    for (const Shot& shot : {Shot{35, 3, "en"}, Shot{36, 3, "en"}, Shot{35, 5, "de"}}) {
        const std::uint64_t type = shot.type;
        VXLanguageManager::manager().setLanguageByType(shot.language);
        plugUvc();
        VXUSBDevicePtr device = usbRecord(type, QStringLiteral("351"), 0x00A5, QStringLiteral("W2K0042"));
        auto camera = plugCapture(device);
        auto* w2k = open<VXW3202KDetailView>(type, device);
        if (w2k->videoControlV() != nullptr) {
            w2k->videoControlV()->setRegisterSteps(std::make_shared<camerapagetest::QuietRegisters>());
        }
        // A scroll bar clamps its value to its maximum, so 10000 lands at the end of the column
        // without the test knowing its height.
        w2k->scrollView()->verticalScrollBar()->setValue(10000);
        advanceMs(VXCameraPagePreview::kStartDelayMs + 200, 50);
        photograph(QStringLiteral("webcam/W3202KDetailView-%1-%2").arg(type).arg(QLatin1String(shot.suffix)));
        delete page;
        page = nullptr;
        bus->removeDevice(camerapagetest::kLocation);
        backend->unplug(camera);
        settleAll();
    }
    // The manager is shared by the whole test process, so the language goes back to type 0 here;
    // otherwise later tests would read their labels in German.
    VXLanguageManager::manager().setLanguageByType(0);
}

} // namespace
