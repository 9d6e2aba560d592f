// The TOF page: its column, the version from the USB release number and from the HID reply, the
// serial line that waits for its reply, the resolution choice over both USB speeds, and the panels'
// own conversations with the camera.
#include "../webcam/CameraPageFixture.h"

#include "camera/panels/VXDeviceDetailCameraView.h"
#include "camera/panels/VXDeviceDetailVideoView.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/PageServices.h"
#include "pages/VXDevicePageRegistry.h"
#include "pages/camera/CameraPages.h"
#include "pages/camera/VXCameraPagePreview.h"
#include "pages/camera/VXUVCStripDetailView.h"
#include "pages/camera/VXY410TOFDetailView.h"
#include "pages/upgrade/VXUpgradeViewRegistry.h"
#include "support/StderrCapture.h"
#include "widgets/button/VXDeviceUpdateButton.h"

#include <QLabel>
#include <QScrollBar>

namespace {

using camerapagetest::bottomOf;
using camerapagetest::CameraPageFixture;

using TOFPage = CameraPageFixture;

TEST_F(TOFPage, TheHairlineComesFirstAndOneModelHasOnlyTheImagePanel)
{
    struct Case {
        std::uint64_t type;
        bool cameraPanel;
    };
    for (const Case& c : {Case{25, false}, Case{33, true}, Case{32, true}}) {
        SCOPED_TRACE(c.type);
        auto* tof = open<VXY410TOFDetailView>(c.type, usbRecord(c.type, QStringLiteral("100")));
        EXPECT_EQ(tof->cameraControlV() != nullptr, c.cameraPanel);
        ASSERT_NE(tof->videoControlV(), nullptr);
        // Without the camera panel the image panel starts 20 pixels down; with it, directly under
        // that panel.
        EXPECT_EQ(tof->videoControlV()->y(), c.cameraPanel ? bottomOf(tof->cameraControlV()) : 20);
        ASSERT_NE(tof->hairline(), nullptr);
        EXPECT_EQ(tof->hairline()->y(), bottomOf(tof->videoControlV()) - 16);
        // The title hangs from the hairline, not from the panel's bottom edge as on the W320 2K
        // page. With a one-pixel line it starts 16 - 1 - 12 = 3 pixels above that edge.
        EXPECT_EQ(tof->deviceTitleField()->y(), bottomOf(tof->hairline()) + 12);
        EXPECT_EQ(tof->columnEnd()->bottom(), bottomOf(tof->sVersionValueField()) + 40);
        delete page;
        page = nullptr;
    }
}

TEST_F(TOFPage, TheVersionComesFromTheReleaseNumberAndThePIDKeepsItsLabel)
{
    // The number is read as hex digits from the right: the last is the third part, the one before
    // it the second, and what remains the first, without leading zeros. So 0x0A1F gives a.1.f and
    // 0x1234 gives 12.3.4.
    EXPECT_EQ(VXY410TOFDetailView::releaseVersion(0x0351), QStringLiteral("3.5.1"));
    EXPECT_EQ(VXY410TOFDetailView::releaseVersion(0x0A1F), QStringLiteral("a.1.f"));
    EXPECT_EQ(VXY410TOFDetailView::releaseVersion(0x1234), QStringLiteral("12.3.4"));

    VXUSBDevicePtr device = plugHidCamera(32, 0x0A1F);
    ASSERT_NE(device, nullptr);
    auto* tof = open<VXY410TOFDetailView>(32, device);
    EXPECT_EQ(tof->version(), QStringLiteral("a.1.f"));
    EXPECT_EQ(tof->sVersionValueField()->text(), cameraPageLine("Version", QStringLiteral("a.1.f")));
    // toUpper() applies only to the part after the label, so a localised PID label keeps its case
    // while the hex digits go to capitals.
    EXPECT_EQ(
        tof->PIDValueField()->text(),
        VXLocalized("PID") + QStringLiteral(": 0X%1").arg(device->product_id(), 4, 16, QLatin1Char('0')).toUpper());
    // This model shows the USB serial number and asks nothing over HID itself.
    EXPECT_FALSE(tof->SNValueField()->isHidden());
    EXPECT_EQ(tof->SNValueField()->text(), cameraPageLine("SN", device->serial_number()));
    EXPECT_EQ(sent(QStringLiteral("2/18")), 0);
}

// A W320 4K that took a new firmware restarts into it: the page it comes back to shows the new
// version (its USB release number) and offers that firmware no more.
TEST_F(TOFPage, ACameraRestartedIntoItsNewFirmwareShowsItAndIsOfferedItNoMore)
{
    serve(QStringLiteral("W320_4K/device_upgrade_W320_4K.json"), manifest(QStringLiteral("1.0.1")));
    VXUSBDevicePtr before = plugHidCamera(15);
    ASSERT_NE(before, nullptr);
    auto* tof = open<VXY410TOFDetailView>(15, before);
    EXPECT_EQ(tof->version(), QStringLiteral("1.0.0"));
    ASSERT_TRUE(waitFor([tof] { return tof->checkButton()->isShowRedPoint(); }));
    delete page;
    page = nullptr;

    // The new version is set before the camera is plugged back in, so the record made for it
    // carries 1.0.1 from the start.
    webcam->setVersion(1, 0, 1); // the firmware it took
    hidDevice->unplug();
    settleAll();
    hidDevice->plug();
    settleAll();
    world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
    settleAll();
    VXUSBDevicePtr after = world.recordFor(*hidDevice);
    ASSERT_NE(after, nullptr);
    // The old record is still held by before, so the two addresses cannot coincide by reuse: the
    // restart really produced a new record.
    EXPECT_NE(after, before);
    // Counted before the page opens, so the wait below sees this page's own check go out and not
    // the one made before the restart.
    const int requestsBefore = requests();
    tof = open<VXY410TOFDetailView>(15, after);
    EXPECT_EQ(tof->version(), QStringLiteral("1.0.1"));
    EXPECT_EQ(tof->sVersionValueField()->text(), cameraPageLine("Version", QStringLiteral("1.0.1")));
    ASSERT_TRUE(waitFor([this, requestsBefore] { return requests() > requestsBefore; }));
    // The missing red point means something only once the answer is in; read earlier, it would be
    // false simply because no reply had come.
    ASSERT_TRUE(waitForReplies());
    EXPECT_FALSE(tof->checkButton()->isShowRedPoint());
}

TEST_F(TOFPage, TheSerialLineWaitsForANonEmptyReply)
{
    struct Case {
        std::uint64_t type;
        QByteArray serial;
    };
    for (const Case& c : {Case{33, "TOF-33-0007"}, Case{25, "TOF-25-0001"}, Case{15, "TOF-15-0003"}, Case{33, ""}}) {
        SCOPED_TRACE(std::to_string(c.type) + " '" + c.serial.toStdString() + "'");
        VXUSBDevicePtr device = plugHidCamera(c.type);
        ASSERT_NE(device, nullptr);
        // The fixture plugs one of two kinds of simulated camera depending on the type, and each
        // is given its serial number in its own way: a scripted HID reply or a plain setter.
        if (conference != nullptr) {
            conference->scriptReplies(2, 18, {camerapagetest::textReply(18, c.serial)});
        } else {
            webcam->setSerialNumber(c.serial);
        }
        auto* tof = open<VXY410TOFDetailView>(c.type, device);
        // Checked before the clock moves, which shows that the request goes out as the page opens.
        // The bound is a minimum, not an exact count.
        EXPECT_GE(sent(QStringLiteral("2/18")), 1);
        advanceMs(200, 50);
        // An empty answer counts as none: the row stays hidden instead of showing a bare label.
        EXPECT_EQ(tof->SNValueField()->isHidden(), c.serial.isEmpty());
        if (!c.serial.isEmpty()) {
            EXPECT_EQ(tof->SNValueField()->text(), cameraPageLine("SN", QString::fromUtf8(c.serial)));
        }
        delete page;
        page = nullptr;
        hidDevice->unplug();
        settleAll();
        // The branch above picks the camera by testing conference, so both pointers are cleared;
        // one left over from this pass would lead to the unplugged camera.
        conference = nullptr;
        webcam = nullptr;
    }
}

TEST_F(TOFPage, AVersionReplySetsTheDeviceVersionAndChecksAgain)
{
    VXUSBDevicePtr device = plugHidCamera(33, 0x0351);
    ASSERT_NE(device, nullptr);
    // The camera will answer 1.2.26 while its release number says 3.5.1, so the source of each
    // text can be told apart. The third part is shown in hex: 26 = 16 + 10, hence 1.2.1a below.
    conference->setVersion(1, 2, 26);
    const int before = requests();
    auto* tof = open<VXY410TOFDetailView>(33, device);
    // The version is read before the serial number, once, by the page.
    const QStringList commands = hidCommands();
    // indexOf gives -1 for a command that was not sent, which would make the order comparison
    // meaningless. This line rules that out for the serial request, and the count of one below
    // does so for the version request.
    ASSERT_GE(commands.indexOf(QStringLiteral("2/18")), 0);
    EXPECT_LT(commands.indexOf(QStringLiteral("2/9")), commands.indexOf(QStringLiteral("2/18")));
    EXPECT_EQ(sent(QStringLiteral("2/9")), 1);
    advanceMs(200, 50);
    EXPECT_TRUE(waitFor([this, before] { return requests() > before; }));
    EXPECT_EQ(device->version(), QStringLiteral("1.2.1a"));
    EXPECT_EQ(tof->sVersionValueField()->text(), cameraPageLine("Version", QStringLiteral("1.2.1a")));
    // The reply changes the record and the row but not version(), which still gives the 3.5.1
    // taken from release number 0x0351.
    EXPECT_EQ(tof->version(), QStringLiteral("3.5.1"));
}

TEST_F(TOFPage, TheResolutionChoiceSwitchesTheCaptureFormatAtEitherSpeed)
{
    struct Case {
        bool usb3;
        int index;
        QSize size;
        int rate;
    };
    // The index counts within the choices for the current USB speed, so the same index 1 means
    // 1280 × 720 at 30 without USB 3 and 1920 × 1080 at 60 with it.
    const Case cases[] = {{false, 1, {1280, 720}, 30}, {true, 0, {3840, 2160}, 30}, {true, 1, {1920, 1080}, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.usb3) + " " + std::to_string(c.index));
        plugUvc();
        VXUSBDevicePtr device = usbRecord(33, QStringLiteral("100"));
        auto camera = plugCapture(device);
        auto* tof = open<VXY410TOFDetailView>(33, device, c.usb3);
        EXPECT_EQ(tof->deviceProtocol(), c.usb3);
        advanceMs(VXCameraPagePreview::kStartDelayMs + 100, 50);
        // The forced format first.
        ASSERT_TRUE(camera->activeFormat().has_value());
        EXPECT_EQ(QSize(camera->activeFormat()->width, camera->activeFormat()->height), QSize(1920, 1080));
        // The choice is made on the panel and observed on the camera, which covers the whole path
        // between the two.
        tof->cameraControlV()->handleResolutionSelected(c.index);
        settleAll();
        ASSERT_TRUE(camera->activeFormat().has_value());
        EXPECT_EQ(QSize(camera->activeFormat()->width, camera->activeFormat()->height), c.size);
        // In the third case the chosen size equals the forced one, so the size alone cannot show
        // that the choice took effect; the frame duration for 60 is the check that counts there.
        EXPECT_EQ(camera->activeMinFrameDuration(), VXDeviceAVCaptureManager::frameDurationForRate(c.rate));
        delete page;
        page = nullptr;
        bus->removeDevice(camerapagetest::kLocation);
        backend->unplug(camera);
        settleAll();
    }
}

TEST_F(TOFPage, RefusedFormatsAreLoggedAndThePreviewGoesOn)
{
    plugUvc();
    VXUSBDevicePtr device = usbRecord(33, QStringLiteral("100"));
    auto camera = plugCapture(device, 0, {{1280, 720, platform::capturesubtype::kJpeg, {{5, 30}}}});
    testsupport::StderrCapture err;
    auto* tof = open<VXY410TOFDetailView>(33, device, true);
    advanceMs(VXCameraPagePreview::kStartDelayMs + 200, 50);
    EXPECT_NE(err.text().find("Y480 set resolution failed: "), std::string::npos);
    // The refusal logged above comes from the format the page forces at its start, this one from
    // an explicit request. Their log texts differ, so neither search can be satisfied by the
    // other's line.
    tof->deviceSetResolutionWithWidth(3840, 2160, 30, 30);
    settleAll();
    EXPECT_NE(err.text().find("set resolution 3840x2160@30 failed: "), std::string::npos);
    // After two refusals the capture still runs: a camera without the wanted format goes on in one
    // it has.
    EXPECT_TRUE(camera->isStreaming());
    EXPECT_DOUBLE_EQ(tof->preview()->inset(), 0);
}

TEST_F(TOFPage, EachPanelAsksAndHearsOnItsOwnAndThePageLogsTheLocation)
{
    struct Case {
        std::uint64_t type;
        bool controllerAtOnce;
    };
    // Type 25 has its controller as soon as the page is open, while type 33 gets it only after the
    // clock has passed the capture's start delay.
    for (const Case& c : {Case{25, true}, Case{33, false}}) {
        SCOPED_TRACE(c.type);
        plugUvc(0x01100000);
        VXUSBDevicePtr device = plugHidCamera(c.type);
        ASSERT_NE(device, nullptr);
        auto camera = plugCapture(device);
        // Created anew for each pass, so a location logged for one type cannot count for another.
        testsupport::StderrCapture err;
        auto* tof = open<VXY410TOFDetailView>(c.type, device, false);
        tof->videoControlV()->setRegisterSteps(std::make_shared<camerapagetest::QuietRegisters>());
        EXPECT_EQ(tof->videoControlV()->uvcControl() != nullptr, c.controllerAtOnce);
        advanceMs(VXCameraPagePreview::kStartDelayMs + 500, 50);
        EXPECT_NE(tof->videoControlV()->uvcControl(), nullptr);
        const bool logged = err.text().find(" - location id: ") != std::string::npos;
        EXPECT_EQ(logged, !c.controllerAtOnce);
        // The image panel's reads went out once each: it read when it took the controller, and
        // nobody asked it again.
        for (const QString& command : {QStringLiteral("6/35"), QStringLiteral("6/39"), QStringLiteral("6/110")}) {
            // At most once, not exactly once: a type that does not send one of these commands
            // passes too.
            EXPECT_LE(sent(command), 1) << command.toStdString();
        }
        delete page;
        page = nullptr;
        bus->removeDevice(0x01100000);
        backend->unplug(camera);
        hidDevice->unplug();
        settleAll();
    }
}

TEST_F(TOFPage, TheRegistryBuildsOneModelWithItsSpeedAndTheW3202KWithItsIndex)
{
    VXDevicePageRegistry pages;
    VXUpgradeViewRegistry views;
    PageServices services;
    services.pages = &pages;
    services.views = &views;
    camera::registerPages(services);
    struct Case {
        std::uint64_t type;
        bool usb3;
        bool expectedProtocol;
        std::int64_t index;
        std::int64_t expectedIndex;
    };
    // Each row sets what goes in beside what the page must report. Type 33 takes the speed but
    // turns index 2 into 0, type 15 reports false even over USB 3, and type 47 keeps its index 4.
    const Case cases[] = {
        {33, true, true, 2, 0}, {33, false, false, 0, 0}, {15, true, false, 0, 0}, {47, false, false, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        VXUSBDevicePtr device = usbRecord(c.type, QStringLiteral("100"));
        // The speed travels on the device record, while the index goes in through the context.
        device->setUsb_3_0_state(c.usb3);
        VXDevicePageRegistry::Context context;
        context.controller = &window;
        context.device = device;
        context.deviceType = c.type;
        context.deviceIndex = c.index;
        // The test owns the page, so each one is destroyed at the end of its pass, before the next
        // is built and while the window it was given still exists.
        std::unique_ptr<VXDeviceDetailView> built(pages.createPage(context));
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->deviceProtocol(), c.expectedProtocol);
        EXPECT_EQ(built->deviceIndex(), c.expectedIndex);
    }
}

TEST_F(TOFPage, APageGoneWithinTheStartDelayOpensNothing)
{
    VXUSBDevicePtr device = usbRecord(32, QStringLiteral("100"));
    auto camera = plugCapture(device);
    open<VXY410TOFDetailView>(32, device);
    advanceMs(500);
    delete page;
    page = nullptr;
    // The page goes at 500 ms and the clock runs on to 1500, so a start that was still pending
    // would have its chance to fire.
    advanceMs(1000, 50);
    EXPECT_EQ(camera->streamStarts(), 0);
}

TEST_F(TOFPage, Screenshots)
{
    for (const unsigned language : {3u, 5u}) {
        VXLanguageManager::manager().setLanguageByType(language);
        plugUvc();
        VXUSBDevicePtr device = usbRecord(33, QStringLiteral("100"), 0x0049, QStringLiteral("TOF0042"));
        // This page takes its version from the release number, so the record needs one: 0x0351
        // puts 3.5.1 in the picture, where the text "100" would not be used.
        device->setRelease_number(0x0351);
        auto camera = plugCapture(device);
        auto* tof = open<VXY410TOFDetailView>(33, device, true);
        tof->videoControlV()->setRegisterSteps(std::make_shared<camerapagetest::QuietRegisters>());
        tof->scrollView()->verticalScrollBar()->setValue(10000);
        advanceMs(VXCameraPagePreview::kStartDelayMs + 200, 50);
        photograph(QStringLiteral("webcam/Y410TOFDetailView-33-%1").arg(language == 5 ? "de" : "en"));
        delete page;
        page = nullptr;
        bus->removeDevice(camerapagetest::kLocation);
        backend->unplug(camera);
        settleAll();
    }
    // The loop ends on language type 5, which would otherwise stay set in the shared manager for
    // the tests that follow.
    VXLanguageManager::manager().setLanguageByType(0);
}

} // namespace
