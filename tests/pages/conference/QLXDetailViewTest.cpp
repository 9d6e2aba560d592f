// The QLX camera page: in the main window over a simulated QLX camera on USB (its UVC side and
// the capture backend its preview opens on), and in the camera sub-window over a simulated master
// camera that answers the relayed status request; the manifest check against the loopback server.
#include "../DeviceTabFixture.h"
#include "../common/FirmwareCheckFixture.h"

#include "../../widgets/Screenshot.h"
#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "devices/core/HidQueue.h"
#include "devices/core/VXDeviceManager.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/mode/ModeManager.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/conference/VXQLXDetailView.h"
#include "platform/capture/SimCaptureBackend.h"
#include "platform/uvc/SimulatedUvcCamera.h"
#include "support/EventLoop.h"
#include "support/sim/conference/SimConferenceCamera.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/uvc/SimulatedCameras.h"
#include "widgets/alert/VXAlertController.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/button/VXTrackingAreaButton.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/slider/VXSlider.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPainter>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <map>

namespace {

using checktest::FirmwareCheckFixture;
using sim::bytesOf;

constexpr std::uint16_t kQlxProductId = 0x0082;
constexpr std::uint16_t kMasterProductId = 0x0071;
// openMain gives this location and the product id to both the HID device and the UVC device, so
// the two simulated sides describe one camera.
constexpr std::uint32_t kQlxLocation = 0x01400000;
constexpr std::uint32_t kMasterLocation = 0x01500000;
// The address as text. In the relayed reports it stands as six raw bytes at positions 7 to 12,
// which the tests turn back into hex to compare.
const QString kMac = QStringLiteral("a1b2c3d4e5f6");
const QString kManifestPath = QStringLiteral("QLX/device_upgrade_QLX.json");

// Fills a report with zeros to 32 bytes and cuts what goes beyond. With a head of seven bytes, 25
// remain for the data, which is why the longest serial number in these tests has 25 characters.
QByteArray frame(std::initializer_list<int> head, const QByteArray& data = {})
{
    return (bytesOf(head) + data + QByteArray(32, '\0')).left(32);
}
// A relayed status packet [7, 12, 0x22, packet, 0, 0, 0, data…].
QByteArray packet(int number, const QByteArray& data)
{
    return frame({7, 12, 0x22, number, 0, 0, 0}, data);
}
QByteArray packet0()
{
    // Flips on/off/on, anti-flicker 2 (60 Hz), auto white balance on, auto power-on; brightness
    // 10 of 0..64 (default 0), contrast 50 of 0..100 (default 32); sharpness 3, default high 0.
    return packet(0, bytesOf({1, 0, 1, 2, 1, 2, 0, 10, 0, 0, 0, 0, 0, 64, 0, 50, 0, 32, 0, 0, 0, 100, 0, 3, 0}));
}
// The last two data bytes tell how packet 2 is divided: with 9 and 6, nine bytes of serial number
// are followed by six of version. The temperatures are two bytes as well, such as 0x11F8 for 4600.
QByteArray packet1(int serialLength = 9, int versionLength = 6)
{
    // Sharpness default 2 of 0..7, saturation 64 of 0..128 (default 60), white balance 4600 of
    // 2800..6500 (default 4600), product id 0x0082.
    return packet(1, bytesOf({2,
                              0,
                              0,
                              0,
                              7,
                              0,
                              64,
                              0,
                              60,
                              0,
                              0,
                              0,
                              128,
                              0x11,
                              0xF8,
                              0x11,
                              0xF8,
                              0x0A,
                              0xF0,
                              0x19,
                              0x64,
                              0,
                              0x82,
                              serialLength,
                              versionLength}));
}
// The serial number must be as long as packet 1 announced, or the split falls in the wrong place.
// The six bytes behind it read as 1.0.2/0.0.5.
QByteArray packet2(const QByteArray& serial = "QLX000042")
{
    return packet(2, serial + bytesOf({1, 0, 2, 0, 0, 5}));
}

// Holds one page in either of its two settings. openMain gives it a camera of its own with HID,
// UVC and preview, openSub a master camera that relays. The clock is simulated while the queues
// are real, so the helpers have to bring the two together.
class QLXPage : public FirmwareCheckFixture, public ::testing::Test {
protected:
    // Both simulations are installed for the whole process before a test creates its page, so the
    // page finds them in place of real devices.
    QLXPage()
    {
        platform::UvcBus::setInstance(bus);
        VXDeviceAVCaptureManager::setShared(capture);
    }
    // The page goes while the simulated bus and capture manager are still installed, since its
    // queues and preview use them. Only then are the shared instances and the mode state put back
    // for the next test.
    ~QLXPage() override
    {
        waitForReplies(); // requests still on their way finish before the page goes
        delete page;
        settle();
        ModeManager::manager().setModeState(0);
        VXDeviceAVCaptureManager::setShared(nullptr);
        platform::UvcBus::setInstance(nullptr);
    }

    // Plugs a device and runs the clock through the announcement delay, after which recordFor can
    // find its record. The manager is started only if there is none yet, so the helper can serve
    // further cameras in the same world. The caller owns the device.
    std::unique_ptr<sim::SimConferenceCamera> plugCamera(std::uint16_t productId, std::uint32_t location)
    {
        auto device = std::make_unique<sim::SimConferenceCamera>(world.hid, world.usb,
                                                                 devicetab::hidIdentity(productId, location));
        device->plug();
        if (world.manager() == nullptr) world.startManager();
        world.settle();
        world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
        return device;
    }
    // The preview is matched through the unique id of the record, so the record must exist before
    // this call. Leaving the call out gives a camera whose preview cannot open.
    void plugPreview(const VXUSBDevicePtr& record)
    {
        platform::SimCameraProfile profile;
        profile.uniqueID = record->uniqueID();
        profile.formats = {platform::CaptureFormat{}};
        backend->plug(profile);
    }
    // The QLX camera on USB with its UVC side, its page in the main window.
    void openMain(bool withPreview = true)
    {
        camera = plugCamera(kQlxProductId, kQlxLocation);
        // The replies are scripted before the page exists, because the page asks for the name as
        // soon as it gets its device.
        camera->scriptReplies(11, 0x12, {frame({7, 11, 0x12, 0, 0, 5, 5}, "QLX-7")});
        // Nine version bytes in three triples: 1, 0, 2, then 0, 0, 0, then 0, 0, 5. The page shows
        // 1.0.2/0.0.5, so the middle triple does not appear in the text.
        camera->scriptReplies(2, 9, {frame({7, 2, 9, 0, 0, 9, 9, 1, 0, 2, 0, 0, 0, 0, 0, 5})});
        camera->scriptReplies(2, 0x12, {frame({7, 2, 0x12, 0, 0, 6, 6}, "QX0042")});
        record = world.recordFor(*camera);
        ASSERT_NE(record, nullptr);
        uvc = uvctest::makeImageCamera();
        uvc->setRequestHandler([this](platform::UvcRequest&) -> std::optional<bool> {
            // The control requests go out on the page's camera queue; the controller's lookup
            // (its descriptors, on the main thread) sends none.
            if (QThread::currentThread() == QCoreApplication::instance()->thread()) ++uvcRequestsOnMainThread;
            // No verdict of its own: the handler only counts, and the simulated camera answers the
            // request as it would without it.
            return std::nullopt;
        });
        bus->addDevice(uvctest::deviceInfo("QLX", kQlxLocation, 0x328F, kQlxProductId), uvc);
        if (withPreview) plugPreview(record);
        // Drops what the plugging caused, so the first write a test sees is the page's own.
        camera->clearWrites();
        page = VXDeviceDetailView::create<VXQLXDetailView>(&window, 34);
        page->initWithDevice(record);
        showPage();
        // Comes last, once the page has its upgrade handler and is shown, since this call starts
        // the traffic with the camera.
        page->setDevice(record);
    }
    // A master camera and the page in sub-window mode for the camera `kMac`.
    void openSub()
    {
        master = plugCamera(kMasterProductId, kMasterLocation);
        masterRecord = world.recordFor(*master);
        ASSERT_NE(masterRecord, nullptr);
        plugPreview(masterRecord);
        master->scriptReplies(12, 0x22, {packet0(), packet1(), packet2()});
        master->clearWrites();
        page = VXQLXDetailView::subViewInitWithDevice(masterRecord, &window);
        page->asSubViewHideView();
        page->setIsMainWindows(false);
        showPage();
        page->setDevice(masterRecord);
        // The status request carries this address. It is set before the clock moves, and the
        // request goes out only after the preview has opened, so it cannot leave without it.
        page->setMacAddr(kMac);
    }
    void showPage()
    {
        page->setGeometry(0, 0, 1138, 720);
        // Records the device and model instead of starting an upgrade, so a test can see what a
        // confirmed click would have handed on.
        page->setUpgradeHandler([this](const VXUSBDevicePtr& device, const std::shared_ptr<VXUpgradeModel>& model) {
            handedOn.emplace_back(device, model);
        });
        page->show();
    }
    // The UVC, HID and capture queues take their turn (the capture queue opens the preview's camera, after which
    // the UVC lookups run), and what they posted runs, before the clock moves on.
    void settleAll()
    {
        // An empty task run with sync returns only when the tasks queued before it are done. Work
        // passes from one queue to the next and back to the main thread, so a single round could
        // leave a follow-up waiting; four rounds let such chains finish.
        for (int round = 0; round < 4; ++round) {
            if (page != nullptr) page->uvcQueue()->sync([] {});
            devices::hidQueue()->sync([] {});
            capture->serialQueue()->sync([] {});
            settle();
        }
    }
    void advance(std::int64_t ms)
    {
        // Small steps keep the simulated time true. The queues run after each 5 ms, so a timer
        // they start counts from the right moment and gaps of 10 ms can be measured. One large
        // step would start such timers too late.
        for (std::int64_t step = 0; step < ms; step += 5) {
            world.advanceMs(5);
            settleAll();
        }
    }
    // Moves the clock on until `done` (the capture layer opens its camera on a thread of its own).
    void advanceUntil(const std::function<bool()>& done, std::int64_t limitMs = 3000)
    {
        // The limit is simulated time, 3000 ms or 600 rounds by default, so a condition that never
        // comes true ends the loop. The failure is then reported, but the calling test goes on.
        for (std::int64_t spent = 0; spent < limitMs && !done(); spent += 5) {
            world.advanceMs(5);
            settleAll();
        }
        EXPECT_TRUE(done());
    }
    void inject(sim::SimConferenceCamera& device, const QByteArray& report)
    {
        // Stops this helper and not the test when the device refuses the report. The settling
        // afterwards lets the page take the report in before the caller looks.
        ASSERT_TRUE(device.sendInputReport(report));
        settleAll();
    }
    // The written reports as hex, each cut to `length` bytes.
    static QStringList sent(const sim::SimConferenceCamera& device, int length)
    {
        QStringList out;
        for (const auto& write : device.writes()) out << QString::fromLatin1(write.bytes.left(length).toHex());
        return out;
    }
    // UVC writes as "name=hex", in order.
    QStringList uvcWrites() const
    {
        static const std::map<int, QString> names = {
            {2, "brightness"}, {3, "contrast"},  {5, "power-line-frequency"}, {6, "hue"},
            {7, "saturation"}, {8, "sharpness"}, {10, "white-balance-temp"},  {11, "auto-white-balance-temp"}};
        QStringList out;
        for (const auto& request : uvc->requests()) {
            // Request 0x01 is the UVC request that sets a control's current value, so the page's
            // reads are left out of the list.
            if (request.request != 0x01) continue;
            // The high byte of the request's value selects the control: 0x0200 >> 8 = 2 is
            // brightness. A selector not in the table appears as "?" and so still breaks a
            // comparison. The data stays in the order it was sent, low byte first.
            const auto found = names.find(request.value >> 8);
            out << (found != names.end() ? found->second : QStringLiteral("?")) + QLatin1Char('=') +
                       QString::fromLatin1(request.data.toHex());
        }
        return out;
    }
    void photograph(const QString& name)
    {
        // Lets timers of up to a second run out and the replies arrive, so the picture shows the
        // page at rest.
        world.advanceMs(1000);
        waitForReplies();
        settleAll();
        QImage shot = widgettest::grabWithPopovers(&window);
        {
            // The painter lives in a block of its own because it must have finished with the image
            // before the image is saved.
            QPainter painter(&shot);
            // Draws the visible widgets lying directly on the window beside the page, such as an
            // alert or a toast, over the picture at their own positions.
            for (QWidget* child : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (child != page && child->isVisible()) painter.drawPixmap(child->pos(), child->grab());
            }
        }
        widgettest::saveScreenshot(shot, name);
        widgettest::saveScreenshot(page->settingView()->grab().toImage(), name + QStringLiteral("-column"));
    }

    std::shared_ptr<platform::SimulatedUvcBus> bus = std::make_shared<platform::SimulatedUvcBus>();
    std::shared_ptr<platform::SimCaptureBackend> backend = platform::SimCaptureBackend::create();
    // Built from the backend above and the world's clock, so the backend has to stay declared
    // before it. Sharing the clock is what makes the preview's delays follow advance.
    std::shared_ptr<VXDeviceAVCaptureManager> capture = VXDeviceAVCaptureManager::create(backend, world.clock);
    std::unique_ptr<sim::SimConferenceCamera> camera;
    std::unique_ptr<sim::SimConferenceCamera> master;
    std::shared_ptr<platform::SimulatedUvcCamera> uvc;
    VXUSBDevicePtr record;
    VXUSBDevicePtr masterRecord;
    // Stays null until one of the two openers runs, which settleAll and the manifest test check
    // for. The destructor deletes it.
    VXQLXDetailView* page = nullptr;
    std::vector<std::pair<VXUSBDevicePtr, std::shared_ptr<VXUpgradeModel>>> handedOn;
    // Counts control requests made on the main thread, where they could hold up the interface. The
    // main-window test expects it to stay 0.
    std::atomic_int uvcRequestsOnMainThread{0};
};

TEST_F(QLXPage, InTheMainWindowTheNameComesFirstThenTheQueriesOnceThePreviewHasOpened)
{
    serve(kManifestPath, manifest("1.0.2"));
    // Has to exist before the page opens, since the first name reply already sends the
    // notification.
    sim::NotificationRecorder heard({QString::fromLatin1(VXQLXDetailView::kIAmQlxNotification)});
    openMain();
    settleAll();
    // Before the preview has opened, the name query is the only report written. The six others
    // must not be among these writes.
    ASSERT_EQ(sent(*camera, 3), QStringList{"070b12"});
    ASSERT_EQ(heard.entries().size(), 1u);
    EXPECT_EQ(heard.entries()[0].userInfo.value("deviceName").toString(), "QLX-7");
    EXPECT_EQ(page->deviceName(), "QLX-7");
    EXPECT_EQ(page->PIDValue(), QStringLiteral("%1: 0X0082").arg(text("PID")));
    EXPECT_TRUE(page->hasUvcControl());

    camera->clearWrites();
    // 0.54 s to the preview, 0.1 s after it opened; then the six queries and their replies.
    advanceUntil([&] { return camera->writes().size() >= 6; });
    // The sixth query has only just been written when the wait above ends. The extra 60 ms give
    // its reply and the UVC readings time to reach the page.
    advance(60);
    const auto writes = camera->writes();
    ASSERT_GE(writes.size(), 6u);
    const QStringList queries = {"070633", "070635", "070209", "070212", "07065c", "07065d"};
    for (int index = 0; index < queries.size(); ++index) {
        EXPECT_EQ(QString::fromLatin1(writes[index].bytes.left(3).toHex()), queries[index]);
        if (index > 0) {
            // Measured from write to write, because the start of the first query depends on when
            // the preview opened.
            EXPECT_EQ(writes[index].timeMs - writes[index - 1].timeMs, 10);
        }
    }
    // The replies: version grouped by the camera's own triples, serial number with its label.
    EXPECT_EQ(record->version(), "1.0.2/0.0.5");
    EXPECT_EQ(page->sVersionValueField()->text(), QStringLiteral("%1: 1.0.2/0.0.5").arg(text("Version")));
    EXPECT_EQ(page->SNValue(), QStringLiteral("%1: QX0042").arg(text("SN")));
    // UVC: anti-flicker 1 selects 50 Hz and is written back; automatic white balance stays on.
    EXPECT_EQ(page->plfPopUpButton()->itemIndex(), 0);
    EXPECT_TRUE(page->wbBtn()->selected());
    EXPECT_FALSE(page->wbSlider()->isEnabled());
    EXPECT_EQ(page->brightnessSlider()->value(), 10);
    EXPECT_EQ(qobject_cast<QLabel*>(page->brightnessSlider()->valueTextField())->text(), "57");
    EXPECT_EQ(qobject_cast<QLabel*>(page->wbSlider()->valueTextField())->text(), "49"); // 48.6, not truncated
    EXPECT_FALSE(uvc->requests().empty());
    EXPECT_EQ(uvcRequestsOnMainThread, 0);

    // Every name reply announces the camera again; one that is not UTF-8 announces nothing.
    inject(*camera, frame({7, 11, 0x12, 0, 0, 5, 5}, "QLX-7"));
    inject(*camera, frame({7, 11, 0x12, 0, 0, 2, 2, 0xFF, 0xFE}));
    // One entry comes from the opening and one from the valid reply just injected. The bytes 0xFF
    // 0xFE are not UTF-8 and add none.
    EXPECT_EQ(heard.entries().size(), 2u);
    // A status packet in the main window changes nothing.
    inject(*camera, packet(0, bytesOf({0, 1, 0, 1})));
    EXPECT_FALSE(page->vfButton()->selected());
    photograph(QStringLiteral("conference/qlx-main"));
}

TEST_F(QLXPage, WithoutThePreviewNothingIsRead)
{
    // The name query goes out even so and is cleared away below. The 2000 ms are far more than the
    // 0.64 s after which the other queries would start with a preview.
    openMain(false);
    settleAll();
    camera->clearWrites();
    advance(2000);
    EXPECT_TRUE(camera->writes().empty());
}

TEST_F(QLXPage, MainWindowSwitchesAndTheStartButton)
{
    openMain();
    advanceUntil([&] { return camera->writes().size() >= 6; });
    advance(60);
    struct Case {
        const char* what;
        std::function<void()> act;
        QString report;
    };
    // The cases share one page and run in this order, so each switch starts from the state left
    // behind. Automatic power-on is pressed twice for that reason, giving 2 for on and then 1 for
    // off. The automatic flip goes out here with zeros where the other reports have 01 01.
    const Case cases[] = {
        {"horizontal flip", [&] { page->horizontalFlipChecked(); }, "0706340000010101"},
        {"vertical flip", [&] { page->verticalFlipChecked(); }, "0706360000010101"},
        {"automatic flip", [&] { page->autoFlipChecked(); }, "07065b0000000001"},
        {"automatic power-on on: 2", [&] { page->autoPowerONChecked(); }, "07065e0000010102"},
        {"automatic power-on off: 1", [&] { page->autoPowerONChecked(); }, "07065e0000010101"},
    };
    for (const Case& c : cases) {
        camera->clearWrites();
        c.act();
        settleAll();
        EXPECT_EQ(sent(*camera, 8), QStringList{c.report}) << c.what;
    }
    // Stopping the preview veils the settings; starting it again lifts the veil.
    page->startCameraChecked();
    settleAll();
    EXPECT_TRUE(page->maskView()->isVisible());
    EXPECT_FALSE(page->cameraView()->isVisible());
    photograph(QStringLiteral("conference/qlx-main-masked"));
    page->startCameraChecked();
    settleAll();
    EXPECT_FALSE(page->maskView()->isVisible());
    EXPECT_TRUE(page->cameraView()->isVisible());
}

TEST_F(QLXPage, TheManifestCheckJudgesTheFirstVersionPart)
{
    struct Case {
        const char* what;
        QString kernel;
        bool redPoint;
    };
    const Case cases[] = {{"newer", "1.0.3", true}, {"the same", "1.0.2", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serve(kManifestPath, manifest(c.kernel));
        const int before = requestsFor(kManifestPath);
        // Only the first case opens the page, and its opening brings the version reply that starts
        // the check. Later cases send the version reply again, which starts a new check on the
        // same page.
        if (page == nullptr) {
            openMain();
            advanceUntil([&] { return !page->SNValue().isEmpty(); });
            advance(60);
        } else {
            inject(*camera, frame({7, 2, 9, 0, 0, 9, 9, 1, 0, 2, 0, 0, 0, 0, 0, 5}));
        }
        EXPECT_TRUE(waitFor([&] { return requestsFor(kManifestPath) > before; }));
        EXPECT_TRUE(waitForReplies());
        settleAll();
        EXPECT_EQ(page->checkButton()->isShowRedPoint(), c.redPoint);
        ASSERT_NE(page->firmwareCheck()->upgradeInfo(), nullptr);
        // The part before the slash of 1.0.2/0.0.5 is what the manifest's kernel version is
        // compared with.
        EXPECT_EQ(page->firmwareCheck()->upgradeInfo()->cur_kern_Ver, "1.0.2");
    }
    // A version without "/" gives no verdict: the red point keeps its state.
    page->checkButton()->setIsShowRedPoint(true);
    record->setVersion(QStringLiteral("1.0.2"));
    const int before = requestsFor(kManifestPath);
    page->firmwareCheck()->requestUpload();
    EXPECT_TRUE(waitFor([&] { return requestsFor(kManifestPath) > before; }));
    EXPECT_TRUE(waitForReplies());
    EXPECT_TRUE(page->checkButton()->isShowRedPoint());
}

TEST_F(QLXPage, AClickWhoseFetchFailedKeepsAnEarlierRedPoint)
{
    serve(kManifestPath, manifest("1.0.3"));
    openMain();
    advanceUntil([&] { return camera->writes().size() >= 6; });
    advance(60);
    // The check runs over a real local connection, so this wait is in real time and not on the
    // simulated clock.
    testsupport::processEventsUntil([&] { return page->checkButton()->isShowRedPoint(); }, 3000);
    ASSERT_TRUE(page->checkButton()->isShowRedPoint());
    // From here the server answers with status 500. The red point and the model come from the
    // earlier fetch, and the click has to work with those.
    serve(kManifestPath, "{}", 500);
    QApplication::setActiveWindow(&window);
    page->firmwareUpgrade();
    EXPECT_TRUE(waitFor([&] { return popUp() != nullptr; }));
    popUp()->confirmButton()->click();
    settleAll();
    ASSERT_EQ(handedOn.size(), 1u);
    // The version handed on is the one from the first manifest, since the failed answer brought
    // none.
    EXPECT_EQ(handedOn[0].second->kernel_version, "1.0.3");

    // Without a red point a failed fetch says the network failed, not that the firmware is current.
    page->checkButton()->setIsShowRedPoint(false);
    page->firmwareUpgrade();
    EXPECT_TRUE(waitFor([&] { return !toasts().isEmpty(); }));
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(QLXPage, InTheSubWindowEverySettingIsOneRelayThroughTheMaster)
{
    openSub();
    advanceUntil([&] { return !page->SNValue().isEmpty(); });
    // The status request after the preview opened: [7, 12, 0x22, 0, 0, 6, 6, address].
    ASSERT_FALSE(master->writes().empty());
    // The only write so far: 7 bytes of head and 6 of address make the 13 compared here. None of
    // the queries the main window sends directly goes to the master.
    EXPECT_EQ(sent(*master, 13), QStringList{"070c2200000606a1b2c3d4e5f6"});
    EXPECT_EQ(page->cmdList().size(), 24);

    struct Case {
        const char* what;
        std::function<void()> act;
        QString data; // after the address
        int digits;
    };
    // Each switch starts from the status packets: horizontal and automatic flip were on and go to
    // 0, the vertical flip was off and goes to 1. Automatic power-on has no 0 here, as off is sent
    // as 1.
    const Case cases[] = {
        {"horizontal flip off (was on)", [&] { page->horizontalFlipChecked(); }, "0706340000010100", 16},
        {"vertical flip on", [&] { page->verticalFlipChecked(); }, "0706360000010101", 16},
        {"automatic flip off", [&] { page->autoFlipChecked(); }, "07065b0000010100", 16},
        {"automatic power-on off", [&] { page->autoPowerONChecked(); }, "07065e0000010101", 16},
        {"50 Hz",
         [&] {
             page->plfPopUpButton()->setItemIndex(0);
             page->handlePLFSelected();
         },
         "0706100000010101", 16},
        {"brightness 300: two bytes, high first",
         [&] {
             // The maximum is raised from 64 first, so that 300 lies within the slider's range.
             // 300 is 0x012C and shows that the high byte goes out first.
             page->brightnessSlider()->setMaximum(1000);
             page->brightnessSlider()->setValue(300);
             page->sliderBrightness();
         },
         "07060200000202012c", 18},
        {"contrast -2 in two's complement",
         [&] {
             // The minimum is lowered first to make room for a negative value. -2 in 16 bits is
             // 0xFFFE.
             page->contrastSlider()->setMinimum(-10);
             page->contrastSlider()->setValue(-2);
             page->sliderContrast();
         },
         "07060400000202fffe", 18},
        {"sharpness 5",
         [&] {
             page->sharpenSlider()->setValue(5);
             page->sliderSharpen();
         },
         "07062a000002020005", 18},
        {"saturation 70",
         [&] {
             page->saturationSlider()->setValue(70);
             page->sliderSaturation();
         },
         "070608000002020046", 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        master->clearWrites();
        c.act();
        settleAll();
        const auto writes = master->writes();
        // Also guards the access to the first write below. A second write would mean that a
        // setting was relayed twice or the status asked for again.
        ASSERT_EQ(writes.size(), 1u); // exactly one relay, no status request after it
        const QByteArray& bytes = writes[0].bytes;
        // The length byte appears twice in the head and is the number of hex digits plus the 6
        // address bytes. For a switch it is 16 + 6 = 22, or 0x16, and for a slider 18 + 6 = 24, or
        // 0x18.
        const int length = c.digits + 6;
        EXPECT_EQ(QString::fromLatin1(bytes.left(7).toHex()),
                  QStringLiteral("070c210000%1%1").arg(length, 2, 16, QLatin1Char('0')));
        EXPECT_EQ(QString::fromLatin1(bytes.mid(7, 6).toHex()), kMac);
        EXPECT_EQ(QString::fromLatin1(bytes.mid(13, c.data.size() / 2).toHex()), c.data);
    }
}

TEST_F(QLXPage, StatusPacketsFillTheSubWindowPage)
{
    openSub();
    // The serial number arrives with packet 2, the last of the three, so by now the settings from
    // packets 0 and 1 are on the page too.
    advanceUntil([&] { return !page->SNValue().isEmpty(); });
    EXPECT_TRUE(page->hfButton()->selected());
    EXPECT_FALSE(page->vfButton()->selected());
    EXPECT_TRUE(page->autoFilpButton()->selected());
    // The packet counts the frequencies from 1 and the pull-down from 0, so 2 in the packet is
    // index 1.
    EXPECT_EQ(page->plfPopUpButton()->itemIndex(), 1);
    EXPECT_TRUE(page->wbBtn()->selected());
    EXPECT_FALSE(page->wbSlider()->isEnabled());
    EXPECT_TRUE(page->autoPowerONButton()->selected());
    EXPECT_EQ(page->brightnessSlider()->maximum(), 64);
    EXPECT_EQ(page->brightnessSlider()->value(), 10);
    EXPECT_EQ(qobject_cast<QLabel*>(page->brightnessSlider()->valueTextField())->text(), "16"); // 15.6 rounded
    EXPECT_EQ(page->sharpenSlider()->value(), 3);
    EXPECT_EQ(page->sharpenSlider()->defaultValue(), 2);
    EXPECT_EQ(page->sharpenSlider()->maximum(), 7);
    EXPECT_EQ(page->wbSlider()->value(), 4600);
    EXPECT_EQ(page->PIDValue(), QStringLiteral("%1: 0X0082").arg(text("PID")).toUpper());
    EXPECT_EQ(page->SNValueField()->text(), QStringLiteral("%1: QLX000042").arg(text("SN")));
    // In the sub-window SNValue holds the bare number and only the field adds the label. In the
    // main window the value itself carries the label.
    EXPECT_EQ(page->SNValue(), "QLX000042");
    EXPECT_EQ(page->sVersionValueField()->text(), QStringLiteral("%1: 1.0.2/0.0.5").arg(text("Version")));
    // The trimmed layout: no start button, no update button, no tip; auto power-on at the top.
    EXPECT_FALSE(page->startCameraBtn()->isVisible());
    EXPECT_FALSE(page->checkButton()->isVisible());
    EXPECT_FALSE(page->autoPowerONTipBtn()->isVisible());
    EXPECT_EQ(page->autoPowerONField()->y(), 24);
    photograph(QStringLiteral("conference/qlx-subwindow"));

    // A repeated packet 2 does not make the serial number grow; 25 characters leave no version.
    inject(*master, packet2());
    EXPECT_EQ(page->SNValue(), "QLX000042");
    // A serial length of 25 takes up all the data of packet 2, so no bytes are left for the six of
    // the version and its line ends after the label.
    inject(*master, packet1(25, 6));
    inject(*master, packet(2, QByteArray(25, 'Z')));
    inject(*master, packet(2, QByteArray(25, 'Z')));
    EXPECT_EQ(page->SNValue(), QString(25, QLatin1Char('Z')));
    EXPECT_EQ(page->sVersionValueField()->text(), QStringLiteral("%1: ").arg(text("Version")));
    // An error packet changes nothing, whatever its number.
    inject(*master, packet(0, bytesOf({0x40, 1, 1})));
    EXPECT_FALSE(page->vfButton()->selected());
    // The master's own replies are not this page's.
    inject(*master, frame({7, 6, 0x35, 0, 0, 1, 1, 1}));
    EXPECT_FALSE(page->vfButton()->selected());

    // Copy: the product id line, a blank, the bare serial number.
    QApplication::setActiveWindow(&window);
    page->btnCopyAction();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              page->PIDValue() + QStringLiteral(" ") + QString(25, QLatin1Char('Z')));
}

// Compares the relayed commands in order and then the pauses between some of them. The writes are
// cleared after the page has filled, so the list starts with the first command of the reset.
TEST_F(QLXPage, TheSubWindowResetRelaysInOrderWithItsGaps)
{
    openSub();
    advanceUntil([&] { return !page->SNValue().isEmpty(); });
    master->clearWrites();
    page->reset();
    settle();
    ASSERT_EQ(alerts().size(), 1);
    alerts().first()->buttonPressed(alerts().first()->buttons().at(1));
    settleAll();
    // The five gaps checked below add up to 5 * 70 = 350 ms, so 400 ms let the whole sequence run
    // to its end.
    advance(400);
    QStringList commands;
    std::vector<std::int64_t> times;
    for (const auto& write : master->writes()) {
        // The relayed command starts at byte 13, behind the head and the address. The closing
        // status request has nothing there but zeros, so it appears as 000000.
        commands << QString::fromLatin1(write.bytes.mid(13, 3).toHex());
        times.push_back(write.timeMs);
    }
    EXPECT_EQ(commands, (QStringList{"070634", "070636", "07065e", "07065b", "070610", "070602", "070604", "070608",
                                     "07062a", "07060c", "07062c", "000000"}));
    // Asserted because the lines below index up to times[11].
    ASSERT_EQ(times.size(), 12u);
    EXPECT_EQ(times[2] - times[1], 70);
    EXPECT_EQ(times[3] - times[2], 70);
    EXPECT_EQ(times[4] - times[3], 70);
    EXPECT_EQ(times[5] - times[4], 70);
    EXPECT_EQ(times[11] - times[10], 70);
    EXPECT_EQ(QString::fromLatin1(master->writes().back().bytes.left(3).toHex()), "070c22");
    EXPECT_TRUE(page->autoImageButton()->selected());
}

TEST_F(QLXPage, TheMainWindowResetStartsThePreviewWaitsThenWritesInOrder)
{
    openMain();
    advanceUntil([&] { return camera->writes().size() >= 6; });
    advance(60);
    // The reset has to find the preview stopped, so that the selected start button further down
    // shows that the reset itself started it again.
    page->startCameraChecked(); // preview stopped
    camera->clearWrites();
    uvc->clearRequests();
    page->reset();
    settle();
    ASSERT_EQ(alerts().size(), 1);
    alerts().first()->buttonPressed(alerts().first()->buttons().at(1));
    settleAll();
    EXPECT_TRUE(page->startCameraBtn()->selected());
    EXPECT_TRUE(camera->writes().empty()); // 0.5 s first
    // Together with the next step this brackets the wait: nothing may be written up to 490 ms, and
    // the full sequence must be out by 610 ms.
    advance(490);
    EXPECT_TRUE(camera->writes().empty());
    advance(120);
    // The four settings come first and the queries after them, so the answers already describe the
    // reset camera. Automatic power-on is reset to 1, which means off.
    EXPECT_EQ(sent(*camera, 8).mid(0, 4),
              (QStringList{"0706340000010100", "0706360000010100", "07065e0000010101", "07065b0000000000"}));
    EXPECT_EQ(sent(*camera, 3).mid(4), (QStringList{"070633", "070635", "070209", "070212", "07065c", "07065d"}));
    // UVC data has the low byte first: 2000 is 0x0020 = 32 for contrast, 3c00 is 60 for saturation
    // and f811 is 0x11F8 = 4600 for the temperature.
    EXPECT_EQ(uvcWrites(),
              (QStringList{"power-line-frequency=01", "brightness=0000", "contrast=2000", "saturation=3c00",
                           "sharpness=0200", "white-balance-temp=f811", "auto-white-balance-temp=01"}));
    EXPECT_TRUE(page->autoImageButton()->selected());
    EXPECT_FALSE(page->brightnessSlider()->isEnabled());
    EXPECT_FALSE(page->wbBtn()->isEnabled());

    // Switching automatic image off writes nothing; the white-balance switch stays on.
    uvc->clearRequests();
    // Automatic image is on after the reset, so this call switches it off. It only frees the
    // controls and leaves the camera's values alone; the temperature slider stays locked as
    // automatic white balance is still on.
    page->autoImageChecked();
    settleAll();
    EXPECT_TRUE(uvcWrites().isEmpty());
    EXPECT_TRUE(page->brightnessSlider()->isEnabled());
    EXPECT_TRUE(page->wbBtn()->isEnabled());
    EXPECT_TRUE(page->wbBtn()->selected());
    EXPECT_FALSE(page->wbSlider()->isEnabled());
    // Manual white balance goes to the camera before the temperature (the driver refuses a
    // temperature while automatic white balance is on).
    page->checkWB();
    settleAll();
    EXPECT_EQ(uvcWrites(), (QStringList{"auto-white-balance-temp=00", "white-balance-temp=f811"}));
    EXPECT_TRUE(page->wbSlider()->isEnabled());
}

TEST_F(QLXPage, ACameraInManualWhiteBalanceIsSwitchedToAutomatic)
{
    // Opened without a preview so that the page has not read the UVC controls yet. That leaves
    // time to change the camera's state first.
    openMain(false);
    auto control = uvc->control(3, 11);
    ASSERT_TRUE(control.has_value());
    // Selector 11 is the automatic white balance, as in the table of uvcWrites, and 0 puts the
    // camera into manual.
    control->current = bytesOf({0});
    uvc->setControl(3, 11, *control);
    // Now the preview can open, and with it the UVC readings begin that find the manual setting.
    plugPreview(record);
    uvc->clearRequests();
    advanceUntil([&] { return camera->writes().size() >= 6; });
    advance(60);
    ASSERT_FALSE(uvcWrites().isEmpty());
    // Only the last write matters here, as the page may write other controls back while it reads
    // them.
    EXPECT_EQ(uvcWrites().last(), "auto-white-balance-temp=01");
    EXPECT_TRUE(page->wbBtn()->selected());
    EXPECT_FALSE(page->wbSlider()->isEnabled());
}

TEST_F(QLXPage, AutomaticImageInTheSubWindowRelaysSixCommandsAndMatchesDefaults)
{
    openSub();
    advanceUntil([&] { return !page->SNValue().isEmpty(); });
    // Brightness 10 is off its default 0: the automatic image switch stays off.
    EXPECT_FALSE(page->autoImageButton()->selected());
    master->clearWrites();
    page->autoImageChecked();
    settleAll();
    QStringList relayed;
    for (const auto& write : master->writes()) relayed << QString::fromLatin1(write.bytes.mid(13, 3).toHex());
    // Brightness, contrast, saturation and sharpness come first, in the order and with the
    // commands the sliders use. The last two commands close the reset's relays as well.
    EXPECT_EQ(relayed, (QStringList{"070602", "070604", "070608", "07062a", "07060c", "07062c"}));
    EXPECT_EQ(page->brightnessSlider()->value(), 0);
    // Every setting at its default with automatic white balance: the next identity packet matches.
    page->autoImageButton()->setSelected(false);
    inject(*master, packet2());
    EXPECT_TRUE(page->autoImageButton()->selected());
}

TEST_F(QLXPage, CopyBeforeAnySerialNumberKeepsTheLabel)
{
    // Without a preview the serial number is never asked for, while the product id is known
    // already.
    openMain(false);
    settleAll();
    QApplication::setActiveWindow(&window);
    page->btnCopyAction();
    // The text ends with the label and a blank, since the serial line is copied as it stands with
    // no number behind it.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("%1: 0X0082 %2: ").arg(text("PID"), text("SN")));
    EXPECT_EQ(page->SNValue(), QStringLiteral("%1: ").arg(text("SN")));
}

} // namespace
