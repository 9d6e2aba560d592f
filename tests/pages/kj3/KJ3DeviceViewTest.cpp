// The KJ3 camera page against a simulated KJ3 camera (HID), a simulated UVC camera at its
// location, the capture backend its preview opens on and the loopback configuration service.
#include "../DeviceTabFixture.h"
#include "../common/FirmwareCheckFixture.h"

#include "../../widgets/Screenshot.h"
#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "cloud/http/VXNetworkConfiguration.h"
#include "devices/core/HidQueue.h"
#include "devices/core/VXDeviceManager.h"
#include "firmware/config/VXFWConfigService.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/kj3/KJ3CheckPolicy.h"
#include "pages/kj3/VXKJ3DeviceView.h"
#include "platform/capture/SimCaptureBackend.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/ServiceSettings.h"
#include "platform/uvc/SimulatedUvcCamera.h"
#include "support/EventLoop.h"
#include "support/server/LoopbackFirmwareConfigService.h"
#include "support/sim/kj3/SimKJ3Camera.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/uvc/SimulatedCameras.h"
#include "widgets/alert/VXAlertController.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/slider/VXSlider.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using checktest::FirmwareCheckFixture;
using sim::bytesOf;
using testsupport::LoopbackFirmwareConfigService;

// The simulated HID device and the simulated UVC device both report this id, and kPidText is the
// same value as the configuration service receives it in the request path. The two constants have
// to change together, or the loopback service has no answer under the id the page asks for.
constexpr std::uint16_t kProductId = 0x0100;
// HID and UVC sides share this location, which is how the page pairs them. The staged-release
// cases depend on it too: the serial number SN01300000 counts as this camera and SN01300001 does
// not, so a new location needs new serial numbers there.
constexpr std::uint32_t kLocation = 0x01300000;
const QString kPidText = QStringLiteral("0x0100");
// Links the two steps of a configuration lookup: the answer for the product id names this model,
// and the configuration itself is then served under the same name.
const QString kModelName = QStringLiteral("Roomorb 4K");

// A report-9 reply: [9, unit << 5 | function, module, command, 0, n, 0, n, data…].
QByteArray reply(int unit, int function, int module, int command, const QByteArray& data)
{
    // Unit and function share one byte, the unit in the top three bits: unit 2 with function 1
    // gives 2 << 5 | 1 = 0x41. The data length is written twice, in bytes 5 and 7. The header
    // takes 8 bytes, so up to 24 data bytes still give a report of exactly 32.
    QByteArray bytes = bytesOf({9, (unit << 5) | function, module, command, 0, int(data.size()), 0, int(data.size())});
    bytes += data;
    return bytes + QByteArray(32 - bytes.size(), '\0');
}

// The first bytes of a written report as hex: the header and `data` data bytes.
QString head(const QByteArray& report, int data = 2)
{
    // Two hex digits stand for one byte, so `data` = 0 gives the 16 digits of the header alone and
    // the default of 2 gives 20.
    return QString::fromLatin1(report.left(8 + data).toHex());
}

// An empty `files` array is a case of its own: the page passes over such a group when it picks the
// firmware to hand on.
QJsonObject group(const QString& name, const QString& version, const QJsonArray& files)
{
    return {
        {QStringLiteral("group_name"), name}, {QStringLiteral("version"), version}, {QStringLiteral("list"), files}};
}

QJsonObject file(const QString& url, const QString& md5)
{
    return {{QStringLiteral("url"), url}, {QStringLiteral("md5"), md5}};
}

// The display version is fixed and independent of the groups' versions, so a test that expects an
// update has to vary the versions inside `groups`.
QJsonObject detail(const QJsonArray& groups)
{
    return {
        {QStringLiteral("platforms"), QJsonArray{QJsonObject{{QStringLiteral("platform"), QStringLiteral("macOS")}}}},
        {QStringLiteral("firmwares"), groups},
        {QStringLiteral("display_version"), QStringLiteral("3.1.0")}};
}

// Puts the page between simulated devices and a loopback service. A test calls plug() and then
// open(), because open() hands the page the record that plug() found. What the service should
// answer is set up before open(), since the version replies arriving there already start the
// automatic check. After that, inject() plays the camera's replies, advance() moves the simulated
// clock, and camera->writes() and uvcWrites() tell what the page sent.
class KJ3Page : public FirmwareCheckFixture, public ::testing::Test {
protected:
    KJ3Page()
    {
        // The service has to be running before its base URL is read for the settings below. EXPECT
        // is used because GoogleTest's ASSERT macros do not compile in a constructor.
        EXPECT_TRUE(config.start());
        // Both test addresses point to loopback servers. The production address of the
        // configuration service uses the reserved .invalid domain, which never resolves, so a
        // check that wrongly chose production would fail instead of reaching a real server.
        platform::ServiceSettings::instance().setValuesForTesting(QJsonObject{
            {QLatin1String(VXNetworkConfiguration::kTestBaseUrlSetting), server.baseUrl() + kTestPrefix},
            {QLatin1String(VXNetworkConfiguration::kProductionBaseUrlSetting), kProductionBase},
            {QLatin1String(VXFWConfigServiceSettings::kTestBaseUrlSetting), config.baseUrl() + QStringLiteral("/")},
            {QLatin1String(VXFWConfigServiceSettings::kProductionBaseUrlSetting),
             QStringLiteral("https://config.invalid/")},
            {QLatin1String(VXFWConfigServiceSettings::kTestSigningKeySetting),
             QString::fromLatin1(LoopbackFirmwareConfigService::kSigningKey)},
        });
        // The UVC bus and the capture manager are process-wide, so they are replaced before a page
        // exists and given back in the destructor. Otherwise the next test would still see this
        // one's devices.
        platform::UvcBus::setInstance(bus);
        VXDeviceAVCaptureManager::setShared(capture);
    }
    ~KJ3Page() override
    {
        // Requests still on their way finish before the HTTP session goes.
        waitForReplies();
        // The page goes while the camera, the queues and the capture manager it uses are still
        // there, and settle() runs what its deletion posted. A test that deletes the page itself
        // must set the pointer to null or open a new page, or it would be deleted twice here.
        delete page;
        settle();
        VXDeviceAVCaptureManager::setShared(nullptr);
        platform::UvcBus::setInstance(nullptr);
    }

    // Plugs the camera (HID), and unless told otherwise its UVC side and its capture device.
    void plug(bool withUvc = true, bool withPreview = true, const std::set<std::string>& without = {})
    {
        // The simulated camera answers report-9 queries from its store, so the values below have
        // to be in place before the page sends its first burst. The keys run unit, function,
        // module, command, in the same order as the arguments of reply().
        camera =
            std::make_unique<sim::SimKJ3Camera>(world.hid, world.usb, devicetab::hidIdentity(kProductId, kLocation));
        sim::Report9Store& store = camera->report9Store();
        // Versions are stored low byte first with one hex digit per decimal digit: {0x25, 0x13} is
        // 0x1325 and reads 1.3.25, while {0x09, 0x20} is 0x2009 and reads 2.0.9.
        store.setValue(1, 1, 0, 4, bytesOf({0x25, 0x13})); // audio 1.3.25
        store.setValue(2, 1, 0, 4, bytesOf({0x09, 0x20})); // image 2.0.9
        store.setValue(0, 1, 0, 3, QByteArray("KJ3SN0042"));
        store.setValue(0, 0, 0, 10, bytesOf({12}));
        // The starting state the tests build on: multiplayer mode (0), video not shown (0),
        // panoramic frame on (1), and sensitivity level 0.
        store.setValue(0, 4, 0, 32, bytesOf({0}));
        store.setValue(0, 4, 0, 46, bytesOf({0}));
        store.setValue(0, 4, 0, 48, bytesOf({1}));
        store.setValue(0, 4, 1, 7, bytesOf({0}));
        // Low byte first: {0x0E, 0x01} is 0x010E, an angle of 270 degrees.
        store.setValue(0, 4, 0, 36, bytesOf({0x0E, 0x01}));
        // The first byte holds the flip as bits, 1 for horizontal and 2 for vertical, so 2 starts
        // the camera with the vertical flip alone.
        store.setValue(0, 4, 0, 7, bytesOf({2, 1}));
        store.setValue(0, 5, 0, 7, bytesOf({1}));
        camera->plug();
        world.startManager();
        world.settle();
        // The manager announces a device only after this delay, so the record can be looked up
        // once the clock has passed it.
        world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
        record = world.recordFor(*camera);
        // A fatal assertion in a helper ends the helper, not the test that called it. When it
        // fails, `record` stays null and the UVC and preview parts below are not set up.
        ASSERT_NE(record, nullptr);
        if (withUvc) {
            // `without` names image controls the camera shall not offer, for example {"hue"}.
            uvc = uvctest::makeImageCamera(without);
            uvc->setRequestHandler([this](platform::UvcRequest& request) -> std::optional<bool> {
                // GET_CUR of a control: how many HID reports had gone out by then.
                if (request.request == 0x81) hidWritesAtUvcRead.push_back(camera->writes().size());
                // The handler only takes note. Returning no value leaves the answer to the
                // simulated camera, so reads still deliver the control's values and failRequest()
                // still works.
                return std::nullopt;
            });
            bus->addDevice(uvctest::deviceInfo("Roomorb 4K", kLocation, 0x328F, kProductId), uvc);
        }
        if (withPreview) {
            platform::SimCameraProfile profile;
            // The page opens its preview by the record's unique id, so the capture device has to
            // carry the same one. Without a matching device the preview never opens, and the
            // camera is never asked for anything.
            profile.uniqueID = record->uniqueID();
            profile.formats = {platform::CaptureFormat{}};
            preview = backend->plug(profile);
        }
    }
    void open()
    {
        page = VXDeviceDetailView::create<VXKJ3DeviceView>(&window, 30);
        page->setGeometry(0, 0, 1138, 720);
        // Connected before setDevice(), so that the automatic check started by the first version
        // replies is counted as well. The count goes on across pages when a test opens more than
        // one.
        QObject::connect(page->firmwareCheck(), &VXFirmwareCheck::configurationFetched, [this] { ++fetches; });
        page->setUpgradeHandler([this](const VXUSBDevicePtr& device, const std::shared_ptr<VXUpgradeModel>& model) {
            handedOn.emplace_back(device, model);
        });
        page->show();
        // Handing over the device starts the whole sequence, so the geometry, the handlers and
        // show() come first.
        page->setDevice(record);
        // The preview opens, the UVC lookups run, then the reads and the burst.
        advance(400);
    }
    // The UVC, HID and capture queues take their turn (the capture queue opens the preview's camera, after which
    // the UVC lookups run), and what they posted runs, before the clock moves on.
    void settleAll()
    {
        // One round is not enough because work passes from queue to queue: the opened preview
        // leads to UVC lookups, their results are posted back, and these start the HID reports. An
        // empty sync() on a serial queue returns once the work queued before it is done. The page
        // may be null here, as it is between two pages.
        for (int round = 0; round < 4; ++round) {
            if (page != nullptr) page->uvcQueue()->sync([] {});
            devices::hidQueue()->sync([] {});
            capture->serialQueue()->sync([] {});
            settle();
        }
    }
    void advance(std::int64_t ms)
    {
        // Small steps let work that falls due finish before the next instant, so pauses of 5 ms
        // between reports show up as such in their time stamps. One large jump would run several
        // timers at the same simulated time. The time is rounded up to a multiple of 5 ms:
        // advance(7) moves the clock by 10.
        for (std::int64_t step = 0; step < ms; step += 5) {
            world.advanceMs(5);
            settleAll();
        }
    }
    void inject(const QByteArray& report)
    {
        ASSERT_TRUE(camera->sendInputReport(report));
        // Long enough for the reply to be handled and for the video-display query, which follows a
        // video-mode reply after 5 ms, to go out before the caller looks at the writes.
        advance(20);
    }
    // Reports written since the last clear.
    QStringList sent(int data = 2) const
    {
        QStringList out;
        for (const auto& write : camera->writes()) out << head(write.bytes, data);
        return out;
    }
    // UVC writes as "name=hex", in order.
    QStringList uvcWrites() const
    {
        // Keyed by the control selector, which UVC carries in the high byte of the request's value
        // field: 0x0200 >> 8 = 2 is brightness.
        static const std::map<int, QString> names = {
            {2, "brightness"}, {3, "contrast"},  {5, "power-line-frequency"}, {6, "hue"},
            {7, "saturation"}, {8, "sharpness"}, {10, "white-balance-temp"},  {11, "auto-white-balance-temp"}};
        QStringList out;
        for (const auto& request : uvc->requests()) {
            // 0x01 is SET_CUR in the UVC standard. The reads that come before a write are in the
            // same list and are left out here.
            if (request.request != 0x01) continue;
            const auto found = names.find(request.value >> 8);
            // An unknown selector is kept as "?", so an unexpected write still makes the
            // comparison with the expected list fail. The data is shown as sent, low byte first: a
            // brightness of -32 is 0xFFE0 and reads "e0ff".
            out << (found != names.end() ? found->second : QStringLiteral("?")) + QLatin1Char('=') +
                       QString::fromLatin1(request.data.toHex());
        }
        return out;
    }
    // The service answers the device's product id with an HTTP error.
    void failService()
    {
        // Clears the routes first, so that a model answer from an earlier serveConfiguration()
        // cannot be reached. A check then ends at the first request, which makes one call instead
        // of two.
        config.server().clearRoutes();
        config.answerDevice(kPidText, testsupport::TestHttpServer::Response::with(500, "{}", "application/json"));
    }
    // A check that succeeds takes two requests: the product id is answered with the model name,
    // and the model name with `configuration`. The tests count on this when they expect two more
    // calls per served check.
    void serveConfiguration(const QJsonObject& configuration)
    {
        config.answerDevice(
            kPidText,
            LoopbackFirmwareConfigService::json(LoopbackFirmwareConfigService::success(
                {{QStringLiteral("models"), QJsonArray{QJsonObject{{QStringLiteral("name"), kModelName}}}}})));
        config.answerModel(kModelName,
                           LoopbackFirmwareConfigService::json(LoopbackFirmwareConfigService::success(configuration)));
    }
    // Waits until the page's configuration fetches (automatic checks and clicks) came to `count`.
    void waitForFetches(int count)
    {
        // `count` is the total since the fixture was built, not the number of new fetches: after
        // one automatic check, a click is awaited with 2. The requests go over a real loopback
        // connection, so the wait is for the event loop and not for the simulated clock.
        EXPECT_TRUE(waitFor([&] { return fetches >= count; }));
        settleAll();
    }
    void photograph(const QString& name)
    {
        // Lets a second of simulated time pass and the replies come in, so that the picture shows
        // a state at rest.
        world.advanceMs(1000);
        waitForReplies();
        settleAll();
        QImage shot = widgettest::grabWithPopovers(&window);
        {
            // The painter lives in its own block because painting on an image has to end before
            // the image is saved.
            QPainter painter(&shot);
            // Other visible children of the window, such as an alert over the page, are painted on
            // top of the shot at their own positions.
            for (QWidget* child : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (child != page && child->isVisible()) painter.drawPixmap(child->pos(), child->grab());
            }
        }
        widgettest::saveScreenshot(shot, name);
    }

    LoopbackFirmwareConfigService config;
    std::shared_ptr<platform::SimulatedUvcBus> bus = std::make_shared<platform::SimulatedUvcBus>();
    std::shared_ptr<platform::SimCaptureBackend> backend = platform::SimCaptureBackend::create();
    // Built from the backend declared above it and the world's clock. Members are initialised in
    // the order of their declaration, so `backend` has to stay before `capture`.
    std::shared_ptr<VXDeviceAVCaptureManager> capture = VXDeviceAVCaptureManager::create(backend, world.clock);
    std::unique_ptr<sim::SimKJ3Camera> camera;
    // Stays null after plug(false, …), so uvcWrites() and the request checks are for tests that
    // plugged the UVC side.
    std::shared_ptr<platform::SimulatedUvcCamera> uvc;
    platform::SimCaptureDeviceRef preview;
    // One entry for each GET_CUR: the number of HID reports written by then. Zeros prove that the
    // image controls were read before the first report. Writing a control reads it first, so
    // writes add entries too.
    std::vector<std::size_t> hidWritesAtUvcRead;
    int fetches = 0;
    // The manager's record of the plugged camera, set by plug() and given to the page by open().
    VXUSBDevicePtr record;
    // Deleted by the fixture's destructor, or earlier by a test that needs several pages one after
    // another.
    VXKJ3DeviceView* page = nullptr;
    // What a confirmed update passed to the upgrade handler, in order. It stays empty until the
    // pop-up is confirmed.
    std::vector<std::pair<VXUSBDevicePtr, std::shared_ptr<VXUpgradeModel>>> handedOn;
};

TEST_F(KJ3Page, NothingGoesToTheCameraUntilItsPreviewOpens)
{
    // The UVC camera is there and the capture device is not, so the silence on both channels comes
    // from the missing preview and not from a missing camera.
    plug(true, false);
    open();
    advance(6000);
    EXPECT_TRUE(camera->writes().empty());
    EXPECT_TRUE(uvc->requests().empty());
    EXPECT_FALSE(page->hasUvcControl());
    // The page shows what it knew before: the product id and its initial states.
    EXPECT_EQ(page->pidTextField()->text(), QStringLiteral("%1: 0X0100").arg(text("PID")));
    EXPECT_EQ(page->videoModeBtn()->itemIndex(), 0);
    EXPECT_TRUE(page->cameraBtn()->selected());
}

// The order and the pauses of the opening sequence are checked byte by byte, since the camera's
// replies decide what the page shows.
TEST_F(KJ3Page, AfterThePreviewTheImageControlsAreReadThenTheBurstGoesOutWithItsPauses)
{
    plug();
    open();
    ASSERT_TRUE(page->hasUvcControl());
    // Eight image controls read, every one before the first HID report.
    EXPECT_EQ(hidWritesAtUvcRead.size(), 8u);
    for (std::size_t writes : hidWritesAtUvcRead) EXPECT_EQ(writes, 0u);

    const auto writes = camera->writes();
    // Fatal, because the lines below index up to writes[10].
    ASSERT_GE(writes.size(), 11u);
    // The second byte of each line is unit << 5 | function and the fourth is the command: 0x21 is
    // unit 1 with function 1, and 0x20 is command 32, the key under which plug() stored the video
    // mode.
    const QStringList expected = {
        "0921000400000000",   // audio version (unit 1)
        "0941000400000000",   // image version (unit 2)
        "0904002000000001",   // video mode: a length of 1 without data
        "0901000300000001",   // serial number: the same
        "0905000700000001",   // microphone mute
        "0904003000000000",   // panoramic frame
        "0904010700000000",   // sensitivity (module 1)
        "0904002400000000",   // angle
        "090400070001000100", // flip, asking with a 0
        "0900000a00000000",   // supply voltage
    };
    for (int index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(QString::fromLatin1(writes[index].bytes.left(expected[index].size() / 2).toHex()), expected[index])
            << index;
        EXPECT_EQ(writes[index].bytes.size(), 32);
    }
    // Ten queries give nine gaps. The last one, before the supply voltage, is 10 ms, twice the
    // others.
    std::vector<std::int64_t> gaps;
    for (int index = 1; index < expected.size(); ++index)
        gaps.push_back(writes[index].timeMs - writes[index - 1].timeMs);
    EXPECT_EQ(gaps, (std::vector<std::int64_t>{5, 5, 5, 5, 5, 5, 5, 5, 10}));
    // Video mode 0: the video-display state is asked for afterwards, 5 ms after the reply.
    EXPECT_EQ(QString::fromLatin1(writes[10].bytes.left(8).toHex()), "0904002e00000000");
    // Together with the ten queries this makes exactly eleven, so a repeated or additional report
    // fails here.
    EXPECT_EQ(writes.size(), 11u);
}

TEST_F(KJ3Page, RepliesSetTheControls)
{
    plug();
    open();
    EXPECT_EQ(page->audioVersion(), "1.3.25");
    EXPECT_EQ(page->imageVersion(), "2.0.9");
    EXPECT_EQ(page->versionTextField()->text(), QStringLiteral("%1: 1.3.25/2.0.9").arg(text("Version")));
    EXPECT_EQ(page->snTextField()->text(), QStringLiteral("%1: KJ3SN0042").arg(text("SN")));
    EXPECT_TRUE(page->muteBtn()->selected());
    EXPECT_TRUE(page->closeVideoBtn()->selected()); // video not shown
    EXPECT_TRUE(page->panoramicFrameBtn()->selected());
    // The slider runs against the camera's levels: position = 2 - level, so level 0 stands at
    // position 2 and level 2 at position 0.
    EXPECT_EQ(page->sensitivitySlider()->value(), 2); // level 0 is "High"
    EXPECT_EQ(page->angleView()->degree(), 270);
    EXPECT_FALSE(page->horizontalFlipBtn()->selected());
    EXPECT_TRUE(page->verticalFlipBtn()->selected());
    EXPECT_EQ(page->supplyVoltage(), 12);
    EXPECT_FALSE(page->isPrivacyMode());

    // Edge replies one by one.
    struct Case {
        const char* what;
        QByteArray report;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"video mode 2 keeps the choice and is no privacy mode", reply(0, 4, 0, 32, bytesOf({2})),
         [&] {
             EXPECT_EQ(page->videoModeBtn()->itemIndex(), 0);
             EXPECT_FALSE(page->isPrivacyMode());
         }},
        {"sensitivity 3 stops at the slider's end", reply(0, 4, 1, 7, bytesOf({3})),
         [&] { EXPECT_EQ(page->sensitivitySlider()->value(), 2); }},
        {"sensitivity 2 is Low", reply(0, 4, 1, 7, bytesOf({2})),
         [&] { EXPECT_EQ(page->sensitivitySlider()->value(), 0); }},
        {"angle 0xFFFF is read unsigned", reply(0, 4, 0, 36, bytesOf({0xFF, 0xFF})),
         [&] { EXPECT_EQ(page->angleView()->degree(), 65535); }},
        {"flip 3 selects both", reply(0, 4, 0, 7, bytesOf({3})),
         [&] {
             EXPECT_TRUE(page->horizontalFlipBtn()->selected());
             EXPECT_TRUE(page->verticalFlipBtn()->selected());
         }},
        {"a version of unit 0 or 3 is stored nowhere", reply(3, 1, 0, 4, bytesOf({0x11, 0x11})),
         [&] {
             EXPECT_EQ(page->audioVersion(), "1.3.25");
             EXPECT_EQ(page->imageVersion(), "2.0.9");
         }},
        {"unit 0 either", reply(0, 1, 0, 4, bytesOf({0x11, 0x11})), [&] { EXPECT_EQ(page->audioVersion(), "1.3.25"); }},
        {"camera command 31 changes nothing", reply(0, 4, 0, 31, bytesOf({1})),
         [&] { EXPECT_EQ(page->videoModeBtn()->itemIndex(), 0); }},
        {"mute off", reply(0, 5, 0, 7, bytesOf({0})), [&] { EXPECT_FALSE(page->muteBtn()->selected()); }},
        {"video shown", reply(0, 4, 0, 46, bytesOf({1})), [&] { EXPECT_FALSE(page->closeVideoBtn()->selected()); }},
        {"supply voltage 255", reply(0, 0, 0, 10, bytesOf({255})), [&] { EXPECT_EQ(page->supplyVoltage(), 255); }},
        {"a serial number that is not UTF-8 shows empty", reply(0, 1, 0, 3, bytesOf({'S', 0xFF})),
         [&] { EXPECT_EQ(page->snTextField()->text(), QStringLiteral("%1: ").arg(text("SN"))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inject(c.report);
        c.check();
    }
    // Nothing was written back by any reply (the video-display query of video mode 2 aside).
    for (const QString& report : sent(0)) EXPECT_FALSE(report.startsWith("0904001f")) << report.toStdString();
}

TEST_F(KJ3Page, PrivacyModeDisablesTheCameraAndImageControls)
{
    plug();
    open();
    // Drops the opening burst, so that the check for silence below sees only what the privacy-mode
    // reply caused.
    camera->clearWrites();
    inject(reply(0, 4, 0, 32, bytesOf({1})));
    EXPECT_TRUE(page->isPrivacyMode());
    EXPECT_EQ(page->videoModeBtn()->itemIndex(), 1);
    EXPECT_TRUE(page->closeVideoBtn()->selected());
    EXPECT_TRUE(camera->writes().empty()); // no video-display query in privacy mode

    // The controls that follow the video mode. The list is used twice, for disabling and for
    // enabling again. The mounting-angle dial is checked apart from it, through its own enable()
    // and needleGreyed().
    const std::vector<std::pair<const char*, QWidget*>> followers = {
        {"mute", page->muteBtn()},
        {"video", page->closeVideoBtn()},
        {"panoramic", page->panoramicFrameBtn()},
        {"sensitivity", page->sensitivitySlider()},
        {"reset angle", page->resetAngleBtn()},
        {"anti-flicker", page->antiFlickerBtn()},
        {"reset image", page->resetImageBtn()},
        {"brightness", page->brightnessSlider()},
        {"contrast", page->contrastSlider()},
        {"sharpness", page->sharpenSlider()},
        {"saturation", page->saturationSlider()},
        {"hue", page->hueSlider()},
        {"auto white balance", page->autoWhiteBalanceBtn()},
        {"white balance", page->whiteBalanceSlider()},
        {"horizontal flip", page->horizontalFlipBtn()},
        {"vertical flip", page->verticalFlipBtn()},
    };
    // These must stay usable in privacy mode. The video-mode choice above all, since it is the way
    // back to multiplayer mode.
    const std::vector<std::pair<const char*, QWidget*>> untouched = {
        {"video mode", page->videoModeBtn()}, {"preview", page->cameraBtn()},     {"copy", page->cpBtn()},
        {"update", page->upgradeBtn()},       {"reset all", page->resetAllBtn()},
    };
    for (const auto& [name, control] : followers) EXPECT_FALSE(control->isEnabled()) << name;
    for (const auto& [name, control] : untouched) EXPECT_TRUE(control->isEnabled()) << name;
    EXPECT_FALSE(page->angleView()->enable());
    EXPECT_TRUE(page->angleView()->needleGreyed());
    photograph(QStringLiteral("kj3/kj3-privacy-mode"));

    // Back to multiplayer mode: all enabled again but white balance, while automatic is on.
    ASSERT_TRUE(page->autoWhiteBalanceBtn()->selected());
    inject(reply(0, 4, 0, 32, bytesOf({0})));
    for (const auto& [name, control] : followers) {
        EXPECT_EQ(control->isEnabled(), control != page->whiteBalanceSlider()) << name;
    }
    EXPECT_TRUE(page->angleView()->enable());
    // The video-display query 5 ms after the reply.
    const auto writes = camera->writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(head(writes[0].bytes, 0), "0904002e00000000");
    photograph(QStringLiteral("kj3/kj3-multiplayer-mode"));
    widgettest::saveScreenshot(page->settingView()->grab().toImage(), QStringLiteral("kj3/kj3-column"));

    // Choosing privacy mode writes it and disables at once, before any reply.
    camera->clearWrites();
    // The camera still holds mode 0, so no reply could have disabled the controls. The check right
    // after the choice, before the queues have had a turn, shows that the page does it by itself.
    camera->report9Store().setValue(0, 4, 0, 32, bytesOf({0}));
    // The selection is set first and the handler is called after it, because the handler takes the
    // mode from the item that is selected.
    page->videoModeBtn()->setItemIndex(1);
    page->videoModeSelected();
    EXPECT_FALSE(page->muteBtn()->isEnabled());
    settleAll();
    ASSERT_FALSE(camera->writes().empty());
    EXPECT_EQ(head(camera->writes()[0].bytes, 1),
              "090400"
              "1f"
              "00010001"
              "01");
}

// The mounting-angle heading and its Reset share one line in every language the program ships
// (German once put "Zurücksetzen" under "Montagewinkel", at the right, on a line of its own).
TEST_F(KJ3Page, TheAngleHeadingKeepsItsResetBesideItInEveryLanguage)
{
    plug();
    // The language manager is shared by the whole process, so the language found here is put back
    // at the end for the tests that follow.
    const unsigned before = VXLanguageManager::manager().languageType();
    for (unsigned type = 1; type <= 10; ++type) {
        SCOPED_TRACE(type);
        VXLanguageManager::manager().setLanguageByType(type);
        // A new page is built for each language, after the switch, so that its texts and its
        // layout come from that language. On the first round the pointer is null and the deletion
        // does nothing.
        delete page;
        open();
        QLabel* heading = nullptr;
        for (QLabel* label : page->settingView()->findChildren<QLabel*>()) {
            // The heading is found by its text in the current language, since the page offers no
            // accessor for it.
            if (label->text() == VXLocalized("AngleInitialPosTip")) {
                heading = label;
            }
        }
        ASSERT_NE(heading, nullptr);
        const QRect reset = page->resetAngleBtn()->geometry();
        // Sharing a line is tested as an overlap in height: the button has to begin above the
        // heading's lower edge. Equal tops are not required, as button and label may differ in
        // height.
        EXPECT_LT(reset.top(), heading->geometry().bottom()) << "on the heading's line";
        EXPECT_GT(reset.left(), heading->geometry().right()) << "beside it";
    }
    VXLanguageManager::manager().setLanguageByType(before);
}

TEST_F(KJ3Page, EachCameraControlWritesItsReport)
{
    plug();
    open();
    struct Case {
        const char* what;
        std::function<void()> act;
        QString report; // header and data bytes
    };
    // The order matters, because the switches toggle what the page shows. The flips walk from
    // vertical only (2) through 0, 1 and 3 back to 2. Most set commands lie one below the query
    // for the same state, such as 0x2d for query 0x2e; the flip is the exception, set with 8 and
    // asked for with 7. For the angle, -30 is 0x10000 - 30 = 0xFFE2, sent as e2 ff.
    const Case cases[] = {
        {"mute on (was on: off)", [&] { page->mute(); },
         "0905000600010001"
         "00"},
        {"video off (was off: on)", [&] { page->closeVideo(); },
         "0904002d00010001"
         "01"},
        {"panoramic frame off", [&] { page->panoramicFrameChecked(); },
         "0904002f00010001"
         "00"},
        {"sensitivity position 0 sends level 2",
         [&] {
             page->sensitivitySlider()->setValue(0);
             page->sensitivitySliderValue();
         },
         "0904010600010001"
         "02"},
        {"reset angle", [&] { page->resetAngle(); },
         "0904002300010001"
         "0000"},
        {"angle 270 low byte first", [&] { page->angleSettingViewEnd(page->angleView(), 270); },
         "0904002300010001"
         "0e01"},
        {"angle -30 as two's complement", [&] { page->angleSettingViewEnd(page->angleView(), -30); },
         "0904002300010001"
         "e2ff"},
        {"vertical flip off (was on): 0", [&] { page->verticalFlipChecked(); },
         "0904000800020000"
         "0001"},
        {"horizontal flip on: 1", [&] { page->horizontalFlipChecked(); },
         "0904000800020000"
         "0101"},
        {"vertical flip on with horizontal: 3", [&] { page->verticalFlipChecked(); },
         "0904000800020000"
         "0301"},
        {"horizontal flip off: 2", [&] { page->horizontalFlipChecked(); },
         "0904000800020000"
         "0201"},
        {"multiplayer mode",
         [&] {
             page->videoModeBtn()->setItemIndex(0);
             page->videoModeSelected();
         },
         "0904001f00010001"
         "00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera->clearWrites();
        c.act();
        settleAll();
        const auto writes = camera->writes();
        ASSERT_FALSE(writes.empty());
        // Only the first report is compared, up to the length of the expected text. Later ones may
        // follow, such as the video-display query after a reply with multiplayer mode.
        EXPECT_EQ(QString::fromLatin1(writes[0].bytes.left(c.report.size() / 2).toHex()), c.report);
    }
    EXPECT_EQ(page->angleView()->degree(), 0); // the reset put the dial back; the drags moved it themselves
}

TEST_F(KJ3Page, ResetAllWritesInOrderThenReadsEverythingAgain)
{
    plug();
    open();
    // All three records are emptied, so that the counts below start at the reset and not at the
    // opening burst.
    camera->clearWrites();
    uvc->clearRequests();
    hidWritesAtUvcRead.clear();
    page->resetAll();
    settleAll();
    // Manual white balance, the temperature at its default (4600 = 0x11f8), then the camera's reset.
    EXPECT_EQ(uvcWrites(), (QStringList{"auto-white-balance-temp=00", "white-balance-temp=f811"}));
    ASSERT_EQ(camera->writes().size(), 1u);
    EXPECT_EQ(head(camera->writes()[0].bytes, 1),
              "0901000500010000"
              "00");
    EXPECT_EQ(camera->resets(), 1);
    hidWritesAtUvcRead.clear(); // the writes read their controls first
    // Stops 5 ms short of the half second to prove that nothing is asked too early. The settling
    // before it does not move the clock, so the time counts from the reset.
    advance(495);
    EXPECT_EQ(camera->writes().size(), 1u);
    advance(200);
    // 0.5 s later: the eight controls, then the burst.
    EXPECT_EQ(hidWritesAtUvcRead.size(), 8u);
    // One report, the reset itself, had gone out by the time of each read. So the image controls
    // are again read after the reset and before the burst.
    for (std::size_t writes : hidWritesAtUvcRead) EXPECT_EQ(writes, 1u);
    // The reset and the ten queries of the burst make eleven, with the audio version as the first
    // query at index 1.
    EXPECT_GE(camera->writes().size(), 11u);
    EXPECT_EQ(head(camera->writes()[1].bytes, 0), "0921000400000000");
}

TEST_F(KJ3Page, ImageControlsShowTheirRangeAndWriteRawValues)
{
    // The camera lacks the hue control, to show both what the page displays for it and that moving
    // its slider sends nothing.
    plug(true, true, {"hue"});
    open();
    // brightness -64..64 at 10: 57 % (truncated); power line 1: "50Hz"; auto white balance on.
    EXPECT_EQ(page->brightnessSlider()->minimum(), -64);
    EXPECT_EQ(page->brightnessSlider()->maximum(), 64);
    EXPECT_EQ(page->brightnessSlider()->value(), 10);
    EXPECT_EQ(page->brightnessSlider()->defaultValue(), 0);
    // The percentage is the position within the range: (10 + 64) / 128 = 57.8 %, cut off to 57. At
    // -32 it is 32 / 128 = 25 %.
    EXPECT_EQ(qobject_cast<QLabel*>(page->brightnessSlider()->valueTextField())->text(), "57");
    EXPECT_EQ(page->whiteBalanceSlider()->value(), 4600);
    EXPECT_EQ(qobject_cast<QLabel*>(page->whiteBalanceSlider()->valueTextField())->text(), "48");
    EXPECT_EQ(page->antiFlickerBtn()->itemIndex(), 0);
    EXPECT_TRUE(page->autoWhiteBalanceBtn()->selected());
    EXPECT_FALSE(page->whiteBalanceSlider()->isEnabled());
    // A control the camera does not offer keeps the page's initial state.
    EXPECT_EQ(page->hueSlider()->maximum(), 100);
    EXPECT_EQ(page->hueSlider()->value(), 0);

    uvc->clearRequests();
    page->brightnessSlider()->setValue(-32);
    page->sliderBrightness();
    EXPECT_EQ(qobject_cast<QLabel*>(page->brightnessSlider()->valueTextField())->text(), "25");
    // The pull-down counts from 0 and the UVC control from 1, so index 1 is written as 02. In the
    // same way the value 1 was shown as index 0 above.
    page->antiFlickerBtn()->setItemIndex(1);
    page->selectFrequency();
    page->autoWhiteBalance();
    page->hueSlider()->setValue(30);
    page->sliderHue(); // no such control: nothing goes out
    settleAll();
    EXPECT_EQ(uvcWrites(), (QStringList{"brightness=e0ff", "power-line-frequency=02", "auto-white-balance-temp=00"}));
    EXPECT_FALSE(page->autoWhiteBalanceBtn()->selected());
    EXPECT_TRUE(page->whiteBalanceSlider()->isEnabled());

    // A value past the control's range goes out at its end; a control whose value cannot be read
    // is not written.
    uvc->clearRequests();
    // Called with a raw value the slider could not deliver. It is cut to the control's maximum of
    // 100, which is 0x0064 and goes out as 6400.
    page->setUvcControllerWithName(camera::Control::Contrast, 500);
    // A write begins by reading the control's current value. With that read failing, the
    // saturation write has to be dropped, which is why contrast stands alone in the list below.
    uvc->failRequest(3, 7, 0x81); // saturation: GET_CUR fails
    page->setUvcControllerWithName(camera::Control::Saturation, 20);
    settleAll();
    EXPECT_EQ(uvcWrites(), QStringList{"contrast=6400"});
}

TEST_F(KJ3Page, PowerLineValuesOtherThanOneAndTwoLeaveThePullDown)
{
    plug();
    for (int value : {0, 3}) {
        SCOPED_TRACE(value);
        // The control is taken as a copy, changed and set again, so its other properties stay as
        // they were. The maximum is raised to 3 as well, to keep the value 3 within the control's
        // range.
        auto control = uvc->control(3, 5);
        ASSERT_TRUE(control.has_value());
        control->current = bytesOf({value});
        control->maximum = bytesOf({3});
        uvc->setControl(3, 5, *control);
        // Built without open(), as neither the window's picture nor the fetch count matters here.
        // Each value needs a new page, since the controls are read when the device is set.
        page = VXDeviceDetailView::create<VXKJ3DeviceView>(&window, 30);
        page->setDevice(record);
        advance(400);
        // -1 means that no entry is chosen. Only the values 1 and 2 have an entry in the
        // pull-down.
        EXPECT_EQ(page->antiFlickerBtn()->itemIndex(), -1);
        delete page;
        // Keeps settleAll() and the fixture's destructor away from the page just deleted.
        page = nullptr;
        settle();
    }
}

TEST_F(KJ3Page, ImageResetWritesInItsOrderWithTheButtonDisabled)
{
    plug();
    open();
    uvc->clearRequests();
    page->resetImage();
    // Checked before the queues run: the button is disabled within the call and comes back once
    // the writes are through, so a second click cannot start another reset in between.
    EXPECT_FALSE(page->resetImageBtn()->isEnabled());
    settleAll();
    EXPECT_TRUE(page->resetImageBtn()->isEnabled());
    // The temperature can be refused while the automatic white balance is on, so the automatic is
    // switched off first, then the default 4600 (f811) is written, and the automatic comes on
    // again last. The values are low byte first: contrast 2000 is 32 and saturation 3c00 is 60.
    EXPECT_EQ(uvcWrites(),
              (QStringList{"brightness=0000", "contrast=2000", "sharpness=0200", "saturation=3c00", "hue=0000",
                           "auto-white-balance-temp=00", "white-balance-temp=f811", "auto-white-balance-temp=01"}));
    EXPECT_TRUE(page->autoWhiteBalanceBtn()->selected());
    EXPECT_FALSE(page->whiteBalanceSlider()->isEnabled());
    EXPECT_EQ(page->brightnessSlider()->value(), 0);
    EXPECT_EQ(page->antiFlickerBtn()->itemIndex(), 0); // not reset
}

TEST_F(KJ3Page, WithoutAUvcControllerTheBurstStillGoesOut)
{
    // The preview opens but no UVC camera is on the bus, so the lookup finds nothing. The HID
    // burst must not wait for it.
    plug(false, true);
    open();
    EXPECT_FALSE(page->hasUvcControl());
    EXPECT_GE(camera->writes().size(), 10u);
    // Without a controller these calls have nothing to write to. The image reset still has to
    // finish, or its button would stay disabled.
    page->brightnessSlider()->setValue(30);
    page->sliderBrightness();
    page->resetImage();
    settleAll();
    EXPECT_TRUE(page->resetImageBtn()->isEnabled());
}

TEST_F(KJ3Page, ThePreviewSwitchStopsAndRestartsTheSessionWithoutReopening)
{
    plug();
    open();
    ASSERT_NE(preview, nullptr);
    // The number of times the backend was asked for this device so far. It must be the same after
    // off and on, which shows that the session was restarted with the camera it already had.
    const int lookups = backend->lookups(record->uniqueID());
    page->openCamera();
    // The session stops on the capture's own queue.
    capture->serialQueue()->sync([] {});
    settleAll();
    EXPECT_FALSE(page->cameraBtn()->selected());
    EXPECT_FALSE(page->cameraView()->isVisible());
    EXPECT_FALSE(VXDeviceAVCaptureManager::session()->isRunning());
    page->openCamera();
    capture->serialQueue()->sync([] {});
    settleAll();
    EXPECT_TRUE(page->cameraView()->isVisible());
    EXPECT_TRUE(VXDeviceAVCaptureManager::session()->isRunning());
    // An unchanged count means the device was not looked up again.
    EXPECT_EQ(backend->lookups(record->uniqueID()), lookups);
}

TEST_F(KJ3Page, CopyJoinsTheProductIdAndSerialLinesWithOneBlank)
{
    plug();
    open();
    QApplication::setActiveWindow(&window);
    page->copy();
    // The copied text is made of the two lines as shown, labels included, so it follows the
    // current language.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("%1: 0X0100 %2: KJ3SN0042").arg(text("PID"), text("SN")));
    EXPECT_FALSE(toasts().isEmpty());
}

TEST_F(KJ3Page, TheAutomaticCheckAsksTheServiceOnceBothVersionsAreKnown)
{
    // The service fails: the check after the second version reply leaves the point off.
    failService();
    plug();
    open();
    // Two version replies lead to one fetch: the check waits until the second version is known.
    // The failing service is asked once, for the product id, and the model request is never made.
    waitForFetches(1);
    const auto first = config.calls();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].target, QStringLiteral("/v3/firmware/devices/0x0100"));
    EXPECT_TRUE(first[0].signatureValid);
    EXPECT_FALSE(page->upgradeBtn()->isShowRedPoint());

    // Each later version reply checks again (audio stays 1.3.25).
    struct Case {
        const char* what;
        bool served;
        QString servedAudio;
        QString servedImage;
        int reportedImage; // low byte of the image version 2.0.x
        bool unlimited;
        bool redPoint;
        QStringList stagedTo = {}; // a staged release to these serial numbers only
    };
    // The reported low byte decides the comparison: 0x08 makes the camera 2.0.8, older than the
    // served 2.0.9, and 0x09 makes it current. In the last case the camera is at 2.0.1 with the
    // unlimited switch on, and the failed fetch still has to put the point out.
    const Case cases[] = {
        {"image newer", true, "1.3.25", "2.0.9", 0x08, false, true},
        {"audio newer", true, "1.4.0", "2.0.9", 0x09, false, true},
        {"both current", true, "1.3.25", "2.0.9", 0x09, false, false},
        {"the unlimited switch lights it anyway", true, "1.3.25", "2.0.9", 0x09, true, true},
        {"a staged release that lists the camera", true, "1.3.25", "2.0.9", 0x08, false, true, {"X", "SN01300000"}},
        {"a staged release without the camera", true, "1.3.25", "2.0.9", 0x08, false, false, {"SN01300001"}},
        {"a failed fetch puts it out, unlimited or not", false, {}, {}, 0x01, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setUnlimited(c.unlimited);
        // Also removes the configuration of the case before. A served case then adds its own
        // answers again.
        failService();
        if (c.served) {
            QJsonObject configuration =
                detail({group("audio", c.servedAudio, {file("https://fw.invalid/a.bin", "AA")}),
                        group("image", c.servedImage, {file("https://fw.invalid/i.bin", "II")})});
            if (!c.stagedTo.isEmpty()) {
                configuration.insert(QStringLiteral("gray_release"),
                                     QJsonObject{{QStringLiteral("enabled"), true},
                                                 {QStringLiteral("sns"), QJsonArray::fromStringList(c.stagedTo)}});
            }
            serveConfiguration(configuration);
        }
        // Starts from the opposite of the expected state, so that the case passes only when the
        // check really sets the point.
        page->upgradeBtn()->setIsShowRedPoint(!c.redPoint);
        const std::size_t before = config.calls().size();
        const int fetched = fetches;
        inject(reply(2, 1, 0, 4, bytesOf({c.reportedImage, 0x20})));
        waitForFetches(fetched + 1);
        // A served check makes two calls, for the product id and for the model. A failed one ends
        // after the first.
        EXPECT_EQ(config.calls().size(), before + (c.served ? 2 : 1));
        EXPECT_EQ(page->upgradeBtn()->isShowRedPoint(), c.redPoint);
    }
}

TEST_F(KJ3Page, TheClickIsGuardedByTheSupplyVoltage)
{
    // The image is newer than the camera's 2.0.9, so the red point is lit and a click gets past
    // the check for it. What remains to stop the click is the voltage.
    serveConfiguration(detail({group("image", "2.1.0", {file("https://fw.invalid/i.bin", "II")})}));
    plug();
    open();
    waitForFetches(1);
    ASSERT_TRUE(page->upgradeBtn()->isShowRedPoint());
    const std::size_t before = config.calls().size();

    struct Case {
        int voltage;
        bool refused;
    };
    // The limit lies between 8 and 9. The accepted case comes last because it leaves the
    // confirmation pop-up open, whereas the refused ones close their alert again.
    for (const Case& c : {Case{8, true}, Case{0, true}, Case{9, false}}) {
        SCOPED_TRACE(c.voltage);
        inject(reply(0, 0, 0, 10, bytesOf({c.voltage})));
        page->firmwareUpgrade();
        settle();
        if (c.refused) {
            ASSERT_EQ(alerts().size(), 1);
            EXPECT_EQ(alerts().first()->content(),
                      KJ3CheckPolicy::supplyVoltageNotice(text("Supply_Voltage_Tips %d"), c.voltage));
            EXPECT_TRUE(alerts().first()->content().contains(QString::number(c.voltage)));
            EXPECT_TRUE(page->upgradeBtn()->isEnabled());
            // A refusal sends nothing to the service. The count also shows that a voltage reply,
            // unlike a version reply, starts no check.
            EXPECT_EQ(config.calls().size(), before);
            if (c.voltage == 8) photograph(QStringLiteral("kj3/kj3-supply-voltage"));
            alerts().first()->buttonPressed(alerts().first()->buttons().front());
            settle();
        } else {
            EXPECT_FALSE(page->upgradeBtn()->isEnabled());
            // The total is two: the automatic check and this click. The button stays disabled for
            // as long as the fetch runs.
            waitForFetches(2);
            EXPECT_EQ(config.calls().size(), before + 2);
            EXPECT_TRUE(page->upgradeBtn()->isEnabled());
            EXPECT_NE(popUp(), nullptr);
        }
    }
}

TEST_F(KJ3Page, AClickBeforeAnySupplyVoltageReplyIsRefused)
{
    plug(true, false); // the preview never opens: the camera is never asked
    open();
    // Lit by hand, so that a missing red point cannot be the reason for the refusal.
    page->upgradeBtn()->setIsShowRedPoint(true);
    page->firmwareUpgrade();
    settle();
    ASSERT_EQ(alerts().size(), 1);
    // Until a reply comes the page takes the voltage as 0, which is below the limit, and the
    // notice names that 0.
    EXPECT_EQ(alerts().first()->content(), KJ3CheckPolicy::supplyVoltageNotice(text("Supply_Voltage_Tips %d"), 0));
    EXPECT_TRUE(page->upgradeBtn()->isEnabled());
    EXPECT_TRUE(config.calls().empty());
}

TEST_F(KJ3Page, ConfirmingHandsOnTheModelOfTheConfigurationAndStopsThePreview)
{
    // Of the usable groups with one name the last counts, and of a group's files the first. So
    // audio becomes 1.5.0 with a2.bin, while image keeps 2.1.0 with i1.bin: the later 9.9.9 has no
    // files and does not replace it.
    serveConfiguration(detail({
        group("audio", "1.4.0", {file("https://fw.invalid/a1.bin", "A1")}),
        group("image", "2.1.0", {file("https://fw.invalid/i1.bin", "I1"), file("https://fw.invalid/x.bin", "X")}),
        group("audio", "1.5.0", {file("https://fw.invalid/a2.bin", "A2")}), // the later one wins
        group("image", "9.9.9", {}),                                        // no files: skipped
        group("usb", "7.0.0", {file("https://fw.invalid/u.bin", "U")}),     // another name: skipped
    }));
    plug();
    open();
    waitForFetches(1);
    ASSERT_TRUE(page->upgradeBtn()->isShowRedPoint());
    page->firmwareUpgrade();
    waitForFetches(2);
    ASSERT_NE(popUp(), nullptr);
    // The fetch alone hands nothing on. That waits for the confirmation in the pop-up.
    ASSERT_TRUE(handedOn.empty());
    popUp()->confirmButton()->click();
    settleAll();
    ASSERT_EQ(handedOn.size(), 1u);
    EXPECT_EQ(handedOn[0].first, record);
    const VXUpgradeModel& model = *handedOn[0].second;
    // The current versions come from the camera's replies, not from the service. The image
    // firmware goes into the model's fields named for the kernel.
    EXPECT_EQ(model.cur_audio_Ver, "1.3.25");
    EXPECT_EQ(model.cur_kern_Ver, "2.0.9");
    EXPECT_EQ(model.audio_url, "https://fw.invalid/a2.bin");
    EXPECT_EQ(model.audio_md5, "A2");
    EXPECT_EQ(model.audio_version, "1.5.0");
    EXPECT_EQ(model.kernel_url, "https://fw.invalid/i1.bin");
    EXPECT_EQ(model.kernel_md5, "I1");
    EXPECT_EQ(model.kernel_version, "2.1.0");
    // Confirming also switches the preview off, just as the switch on the page would.
    EXPECT_FALSE(page->cameraBtn()->selected());
    EXPECT_FALSE(page->cameraView()->isVisible());
}

TEST_F(KJ3Page, ModelsWithoutUsableGroupsCarryNoFiles)
{
    // Neither group can be used: the audio group has no files, and "kernel" is not a name the page
    // looks for, although the model's fields are called so.
    serveConfiguration(
        detail({group("audio", "1.4.0", {}), group("kernel", "2.1.0", {file("https://fw.invalid/k", "K")})}));
    // Set before the page opens, so that the automatic check lights the red point although no
    // usable firmware is offered. Without the point the click would end at the "latest version"
    // alert.
    setUnlimited(true);
    plug();
    open();
    waitForFetches(1);
    ASSERT_TRUE(page->upgradeBtn()->isShowRedPoint());
    page->firmwareUpgrade();
    waitForFetches(2);
    ASSERT_NE(popUp(), nullptr);
    popUp()->confirmButton()->click();
    settleAll();
    ASSERT_EQ(handedOn.size(), 1u);
    // The model is still handed on, with both addresses empty, so whoever receives it has to
    // expect a model without files.
    EXPECT_TRUE(handedOn[0].second->audio_url.isEmpty());
    EXPECT_TRUE(handedOn[0].second->kernel_url.isEmpty());
}

TEST_F(KJ3Page, AClickWithoutRedPointOrWithAFailedFetchSaysSo)
{
    // The same image version as the camera's, so the automatic check leaves the red point off.
    serveConfiguration(detail({group("image", "2.0.9", {file("https://fw.invalid/i.bin", "II")})}));
    plug();
    open();
    waitForFetches(1);
    ASSERT_FALSE(page->upgradeBtn()->isShowRedPoint());
    const std::size_t before = config.calls().size();
    page->firmwareUpgrade();
    settle();
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->content(), text("LatestVersion"));
    // The button stays disabled while the alert is open and comes back when it is closed, so
    // clicks cannot pile up alerts.
    EXPECT_FALSE(page->upgradeBtn()->isEnabled());
    alerts().first()->buttonPressed(alerts().first()->buttons().front());
    settle();
    EXPECT_TRUE(page->upgradeBtn()->isEnabled());
    // Without the red point the click is answered from what the last check found, and the service
    // is not asked.
    EXPECT_EQ(config.calls().size(), before);

    // Lit, then the service fails: "CheckedFailed", and the button comes back.
    page->upgradeBtn()->setIsShowRedPoint(true);
    failService();
    page->firmwareUpgrade();
    // Two in total, the automatic check and this click. The refused click above fetched nothing.
    waitForFetches(2);
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->content(), text("CheckedFailed"));
    EXPECT_TRUE(page->upgradeBtn()->isEnabled());
    EXPECT_EQ(popUp(), nullptr);
}

// Needs no page or service, since the notice is made from its two arguments alone. Used as a
// printf format, a translation containing %s or %n would ask for arguments that nobody passed.
TEST(KJ3SupplyVoltageNotice, TheLocalisedTextIsFilledNeverUsedAsAFormat)
{
    struct Case {
        QString localized;
        int voltage;
        QString shown;
    };
    // The number replaces %d when the text holds exactly one. With none or with several it is
    // added at the end after a blank and the text stays as it is, so the voltage is shown whatever
    // the translation looks like.
    const Case cases[] = {
        {"Supply voltage %dV is too low", 8, "Supply voltage 8V is too low"},
        {"Spannung %d V", 0, "Spannung 0 V"},
        {"No placeholder", 7, "No placeholder 7"},
        {"Two %d and %d", 5, "Two %d and %d 5"},
        {"A %s or %n stays text", 6, "A %s or %n stays text 6"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KJ3CheckPolicy::supplyVoltageNotice(c.localized, c.voltage), c.shown) << c.localized.toStdString();
    }
}

} // namespace
