// The Borealis, W330 and W330L page against simulated cameras: the column per type, the reads and
// the UVC focus read, flips the W330 models report the other way round, the zoom minimum, the
// autofocus switch and slider over UVC, the reset, the version gate and the rename rule.
#include "WebcamPageFixture.h"

#include "camera/uvc/UVCController.h"
#include "devices/webcam/VXWSeriesDevice.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/webcam/VXBorealisDetailView.h"
#include "support/sim/uvc/SimulatedCameras.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/slider/VXSlider.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

using webcampagetest::byte8;
using webcampagetest::bytes;
using webcampagetest::ranged;
using webcampagetest::report;

// The simulated UVC camera joins the bus and the HID camera is plugged at this same USB location.
// uvcValue looks the controller up by it, so a device added elsewhere would not be found.
constexpr std::uint32_t kLocation = 0x01300000;

// Ties a page type to the product id its camera is plugged with and to the manifest path the page
// asks the server for. The three must belong together: openAnswered waits for a request to exactly
// this path.
struct Model {
    std::uint64_t type;
    std::uint16_t productId;
    const char* manifest;
};
constexpr Model kBorealis{4, 0x2010, "Borealis/device_upgrade_Borealis.json"};
constexpr Model kW330{21, 0x002D, "W330/device_upgrade_W330.json"};
constexpr Model kW330L{22, 0x0034, "W330L/device_upgrade_W330L.json"};

// The nine-byte report that carries one value: flag(56, 1) gives 7 6 56 0 0 1 1 1 0. The tests
// compare whole reports, so the trailing zero counts too.
QByteArray flag(int command, int value)
{
    return bytes({7, 6, command, 0, 0, 1, 1, value, 0});
}

// The ASSERT in openAnswered leaves the helper alone, not the test that called it. After such a
// failure the writes are not cleared, and later checks on written() may fail as a consequence.
class BorealisPage : public webcampagetest::WebcamPage<VXBorealisDetailView> {
protected:
    // The camera (with its UVC controls unless `withUvc` is false), the page, its reads answered
    // and the writes cleared.
    void openAnswered(const Model& model, bool withUvc = true)
    {
        // The UVC camera has to be on the bus before the page opens, because the page's zoom and
        // focus reads follow the opening without a further prompt.
        if (withUvc) {
            bus->addDevice(uvctest::deviceInfo("W330", kLocation, 0x328F, model.productId), uvctest::makeImageCamera());
        }
        plug(model.productId, true, kLocation);
        open(model.type);
        // The page sends its reads once the preview delay has passed, spaced out over a short
        // time. The extra 200 ms covers the whole burst.
        advance(VXBorealisDetailView::kBorealisPreviewDelayMs + 200);
        // The version reply started the page's check: its request is in (and found nothing) before
        // the test serves a manifest, which the page would otherwise find on its own.
        if (!page->wSeriesDevice()->version().isEmpty()) {
            ASSERT_TRUE(waitFor([&] { return requestsFor(QString::fromLatin1(model.manifest)) > 0; }));
            settleDevice();
        }
        // From here on camera->writes() holds what the test itself causes, which is what lets the
        // tests compare it exactly or expect it to be empty.
        camera->clearWrites();
    }
    // A UVC control's current value as the camera holds it now.
    QString uvcValue(const char* name) const
    {
        // Each step may give null, and the result is then an empty string. A comparison with
        // "true" or "150" fails in that case instead of crashing. The lookup runs on the caller's
        // thread, which matters to the test that records threads.
        auto uvc = UVCController::uvcControllerWithLocationId(kLocation);
        UVCControl* control = uvc != nullptr ? uvc->controlWithName(name) : nullptr;
        UVCValue* value = control != nullptr ? control->currentValue() : nullptr;
        return value != nullptr ? QString::fromStdString(value->stringValue()) : QString();
    }
};

TEST_F(BorealisPage, TheColumnFollowsTheType)
{
    struct LayoutCase {
        Model model;
        bool privacyAndFocus;
        VXFilterPreset custom;
    };
    // The first flag stands for three things at once: the privacy switch, the focus row and the
    // reduced zoom widget. The preset is the one the page holds before any camera reply.
    const LayoutCase cases[] = {
        {kBorealis, false, {135, 135, 115, 115, 422, 0, 0}},
        {kW330, true, {133, 138, 64, 139, 417, 0, 0}},
        {kW330L, true, {133, 138, 64, 139, 417, 0, 0}},
    };
    for (const LayoutCase& test : cases) {
        SCOPED_TRACE(test.model.type);
        delete page;
        page = VXDeviceDetailView::create<VXBorealisDetailView>(&window, test.model.type);
        EXPECT_EQ(page->isShowAutoFocus(), test.privacyAndFocus);
        EXPECT_EQ(page->protectBtn() != nullptr, test.privacyAndFocus);
        EXPECT_EQ(page->autoFocusSlider() != nullptr, test.privacyAndFocus);
        EXPECT_EQ(page->customData(), test.custom);
        // The full zoom widget (arrows, auto zoom, no own reset) on the Borealis, the slider alone
        // on the W330 models.
        EXPECT_EQ(page->zoomView()->upButton() != nullptr, !test.privacyAndFocus);
        if (!test.privacyAndFocus) {
            EXPECT_TRUE(page->zoomView()->hiddenResetButton());
            EXPECT_FALSE(page->zoomView()->hiddenAutoZoom());
        }
        // The heading is found as the first label in child order, so a label created ahead of it
        // in the column would be checked in its place.
        auto* cameraTitle = page->settingView()->findChildren<QLabel*>().first();
        EXPECT_EQ(cameraTitle->text(), VXLocalized("Camera"));
        EXPECT_EQ(cameraTitle->geometry().top(), 24);
        for (VXButton* button : {page->hfButton(), page->vfButton(), page->wbBtn()})
            EXPECT_EQ(button->size(), QSize(32, 16));
        // Switch and label differ in height, so integer rounding can put their centres one pixel
        // apart.
        EXPECT_LE(
            std::abs(page->vfButton()->geometry().center().y() - page->verticalFlipField()->geometry().center().y()),
            1);
        if (test.privacyAndFocus) {
            EXPECT_EQ(page->autoFocusBtn()->size(), QSize(32, 16));
            // QRect::bottom() is the last row inside the widget, hence the + 1. A 16 high switch
            // with its top at 100 has its bottom at 115, and the slider then starts at 115 + 1 +
            // 16 = 132.
            EXPECT_EQ(page->autoFocusBtn()->geometry().bottom() + 1 + 16, page->autoFocusSlider()->geometry().top());
            EXPECT_LT(page->protectBtn()->geometry().bottom(), page->hfButton()->geometry().top());
        }
        // The zoom widget sits 16 below the separator that closes the rows above it; the reset
        // button 24 below the white-balance slider.
        const QRect zoom = page->zoomView()->geometry();
        // The last row above the zoom widget depends on the type: the focus slider where there is
        // one, otherwise the vertical flip. The casts give both branches a common type.
        const QWidget* above = test.privacyAndFocus ? static_cast<QWidget*>(page->autoFocusSlider())
                                                    : static_cast<QWidget*>(page->verticalFlipField());
        // Below the upper row come a gap of 16, the separator of 1 and another gap of 16. With the
        // row's bottom at 299 the zoom widget starts at 333.
        EXPECT_EQ(zoom.top(), above->geometry().bottom() + 1 + 16 + 1 + 16);
        EXPECT_EQ(zoom.width(), VXDeviceDetailView::kSettingWidth);
        EXPECT_EQ(page->resetButton()->geometry().top(), page->wbSlider()->geometry().bottom() + 1 + 24);
        // The version value is the lowest row, and the column's minimum height must reach 40 below
        // it. A row added underneath has to move this check along.
        EXPECT_EQ(page->settingView()->minimumHeight(), page->sVersionValueField()->geometry().bottom() + 1 + 40);
    }
}

TEST_F(BorealisPage, ReadsThenFocusOverUvcOnTheW330Models)
{
    for (const Model& model : {kBorealis, kW330}) {
        SCOPED_TRACE(model.type);
        // Each pass starts from nothing: the page goes first, then the camera and the capture
        // manager are replaced, so no reply or preview state of the previous model reaches the
        // next one.
        delete page;
        page = nullptr;
        bus->removeDevice(kLocation);
        camera.reset();
        captureBackend = platform::SimCaptureBackend::create();
        capture = VXDeviceAVCaptureManager::create(captureBackend, world.clock);
        VXDeviceAVCaptureManager::setShared(capture);
        bus->addDevice(uvctest::deviceInfo("cam", kLocation, 0x328F, model.productId), uvctest::makeImageCamera());
        plug(model.productId, true, kLocation);
        // The camera leaves command 11 unanswered, which keeps anything the page would do on that
        // reply out of the exact count below. It has to be set before the page opens.
        camera->dropReplies(6, 11);
        open(model.type);
        // This stops 41 ms short of the delay, where nothing may have gone out yet. The next 200
        // ms end 159 ms after the delay, by which time the whole burst must be there.
        advance(VXBorealisDetailView::kBorealisPreviewDelayMs - 41);
        EXPECT_TRUE(camera->writes().empty());
        advance(200);
        // An ASSERT, because front() and back() below need a list that is not empty. The burst
        // begins with command 19 and ends with 47, the zoom read.
        ASSERT_EQ(camera->writes().size(), 15u);
        EXPECT_EQ(camera->writes().front().bytes.left(3), bytes({7, 6, 19}));
        EXPECT_EQ(camera->writes().back().bytes.left(3), bytes({7, 6, 47}));
        // The focus state comes from the UVC camera, not from a HID reply: auto focus is on, so
        // the slider shows the range end 200 and the position 50 but cannot be moved.
        if (model.type == kW330.type) {
            EXPECT_TRUE(page->autoFocusBtn()->selected());
            EXPECT_FALSE(page->autoFocusSlider()->isEnabled());
            EXPECT_EQ(page->autoFocusSlider()->maximum(), 200);
            EXPECT_EQ(page->autoFocusSlider()->value(), 50);
            EXPECT_EQ(page->valueField(0)->parentWidget(), page->settingView());
        }
    }
}

TEST_F(BorealisPage, RepliesPerType)
{
    // flipShownForOne says whether a reported 1 shows the switch as on. The W330L inverts it: 1
    // shows off and 0 shows on.
    struct ReplyCase {
        Model model;
        bool flipShownForOne;
        bool panOffAtMinimum;
    };
    for (const ReplyCase& test : {ReplyCase{kBorealis, true, true}, ReplyCase{kW330L, false, false}}) {
        SCOPED_TRACE(test.model.type);
        delete page;
        page = nullptr;
        bus->removeDevice(kLocation);
        openAnswered(test.model);
        inject(byte8(51, 1));
        inject(byte8(53, 1));
        EXPECT_EQ(page->hfButton()->selected(), test.flipShownForOne);
        EXPECT_EQ(page->vfButton()->selected(), test.flipShownForOne);
        // Both switches were set by a 1 before. Sending 0 for the horizontal one proves that the
        // page follows the reply in both directions rather than keeping its initial state.
        inject(byte8(51, 0));
        EXPECT_EQ(page->hfButton()->selected(), !test.flipShownForOne);

        // The arguments are value, minimum and maximum, so this reply puts the zoom exactly at its
        // minimum of 120.
        inject(ranged(47, 120, 120, 400));
        EXPECT_EQ(page->zoomView()->curVal(), 120);
        // The W330L's zoom widget has no arrows and upButton() is null there, so the check must
        // stay behind this condition.
        if (test.panOffAtMinimum) {
            EXPECT_FALSE(page->zoomView()->upButton()->isEnabled());
        }
        // Flips the user sets go out the way the camera reads them.
        camera->clearWrites();
        page->horizontalFlipChecked();
        settleDevice();
        // The expected byte is worked out from the switch after the click. Switched on, the
        // Borealis sends true == true, which is 1, while the W330L sends true == false, which is
        // 0. The write command 52 is one above the read command 51.
        EXPECT_EQ(written(), std::vector<QByteArray>({flag(52, page->hfButton()->selected() == test.flipShownForOne)}));

        // Filter presets come from the model's table; an unknown preset shows Cartoons.
        inject(byte8(43, 1));
        camera->clearWrites();
        // Preset 7 is unknown to the page. Three numberings meet in what follows: the menu selects
        // index 1, the first report carries value 3 for command 40, and the slider values come
        // from table row 2.
        inject(byte8(39, 7));
        EXPECT_EQ(page->filterPopUpButton()->itemIndex(), 1);
        ASSERT_GE(written().size(), 2u);
        EXPECT_EQ(written()[0], flag(40, 3));
        const auto tableOf = [&](std::int64_t row) {
            return test.model.type == 4 ? VXWSeriesDevice::getFilterData(row) : VXWSeriesDevice::getFilterW330Data(row);
        };
        // A slider clamps to its maximum, so a table value above the range shows as that maximum.
        // With 150 in the table and a range up to 100 the expected value would be 100.
        const int brightness = std::min(tableOf(2).brightness, page->brightnessSlider()->maximum());
        EXPECT_EQ(page->brightnessSlider()->value(), brightness);

        // The same status byte is sent for two commands. On 34, the command a rename uses, it
        // stays silent; on 22 it brings up the alert.
        inject(report({7, 6, 34, 0, 0, 1, 1, 0x20}));
        EXPECT_TRUE(alerts().isEmpty());
        inject(report({7, 6, 22, 0, 0, 1, 1, 0x20}));
        ASSERT_EQ(alerts().size(), 1);
        EXPECT_EQ(alerts().first()->content(), VXLocalized("PlugBackReactivate"));
        closeAlerts();
    }
}

TEST_F(BorealisPage, PrivacyAndFocusGoToTheirChannels)
{
    openAnswered(kW330);
    // The handler toggles the switch before it sends, so starting from off makes the expected
    // value 1 whatever the camera had reported.
    page->protectBtn()->setSelected(false);
    page->protectionFlipChecked();
    settleDevice();
    EXPECT_EQ(written(), std::vector<QByteArray>({flag(56, 1)}));
    inject(byte8(55, 0));
    EXPECT_FALSE(page->protectBtn()->selected());

    // Auto focus off: the slider comes alive and its position is written at once.
    camera->clearWrites();
    ASSERT_TRUE(page->autoFocusBtn()->selected());
    page->checkAutoFocus();
    settleDevice();
    // The value is read back from the simulated camera, so it proves that the write arrived and
    // not just that the page changed its own switch.
    EXPECT_EQ(uvcValue("auto-focus"), QStringLiteral("false"));
    EXPECT_TRUE(page->autoFocusSlider()->isEnabled());
    page->autoFocusSlider()->setValue(150);
    page->sliderAutoFocus();
    settleDevice();
    EXPECT_EQ(uvcValue("focus-abs"), QStringLiteral("150"));
    EXPECT_EQ(page->valueField(0)->parentWidget(), page->settingView());
    settleDevice();
    EXPECT_TRUE(camera->writes().empty()) << "focus goes over UVC only";

    // A confirmed reset turns auto focus back on, restores the W330 custom preset and reads again.
    camera->dropReplies(6, 1);
    // The reset reads everything again, and the replies to commands 1 and 11 are held back so that
    // the number of reports stays exact. Both calls must come before the reset.
    camera->dropReplies(6, 11);
    page->reset();
    settleDevice();
    pressAlertButton(1);
    settleDevice();
    EXPECT_EQ(uvcValue("auto-focus"), QStringLiteral("true"));
    EXPECT_FALSE(page->autoFocusSlider()->isEnabled());
    // Row 3 of the W330 table is the custom preset, so the page's own copy must match it again
    // after the reset.
    EXPECT_EQ(page->customData().brightness, VXWSeriesDevice::getFilterW330Data(3).brightness);
    ASSERT_FALSE(written().empty());
    // written(3) cuts each report to its first three bytes. The first is the reset command, and
    // the 15 after it match the number of reads sent when the page opens, which makes 16.
    EXPECT_EQ(written(3).front(), bytes({7, 2, 20}));
    EXPECT_EQ(written(3).size(), 16u);
}

// Every UVC request of the page (the zoom and focus reads, the focus writes, the reset's auto focus)
// goes out on the page's camera queue, never on the main thread, in the order the page asked.
TEST_F(BorealisPage, EveryUvcRequestGoesOutOnTheCameraQueueInTheOrderAsked)
{
    // These are the UVC standard's numbers: the selectors of the camera terminal's controls, then
    // the request codes GET_CUR and SET_CUR.
    constexpr std::uint8_t kTerminal = 1;
    constexpr std::uint8_t kFocus = 0x06;
    constexpr std::uint8_t kAutoFocus = 0x08;
    constexpr std::uint8_t kZoom = 0x0B;
    constexpr std::uint8_t kGetCurrent = 0x81;
    constexpr std::uint8_t kSetCurrent = 0x01;
    struct Seen {
        std::uint8_t selector;
        std::uint8_t request;
        bool onMain;
    };
    // The handler runs on the camera queue's thread while the test body runs on the main thread,
    // so the list is touched only under this lock.
    std::mutex mutex;
    std::vector<Seen> seen;
    auto uvc = uvctest::makeImageCamera();
    // Returning nullopt leaves the answer to the simulated camera, so the recording does not
    // change what the page sees. The handler is in place before the camera joins the bus, and
    // therefore no request can escape it.
    uvc->setRequestHandler([&](platform::UvcRequest& request) -> std::optional<bool> {
        // Range requests and other units are left out. They would otherwise sit between the
        // entries and break the comparison of the order.
        if (request.unitId() == kTerminal && (request.request == kGetCurrent || request.request == kSetCurrent)) {
            std::lock_guard lock(mutex);
            seen.push_back({request.selector(), request.request,
                            QThread::currentThread() == QCoreApplication::instance()->thread()});
        }
        return std::nullopt;
    });
    bus->addDevice(uvctest::deviceInfo("W330", kLocation, 0x328F, kW330.productId), uvc);
    plug(kW330.productId, true, kLocation);
    open(kW330.type);
    advance(VXBorealisDetailView::kBorealisPreviewDelayMs + 200);
    page->checkAutoFocus(); // off: auto focus, then the slider's position
    page->autoFocusSlider()->setValue(120);
    page->sliderAutoFocus();
    page->reset();
    settleDevice();
    pressAlertButton(1); // auto focus back on
    settleDevice();
    // The copy is taken before uvcValue runs below. That call reads from the main thread and is
    // recorded as well, so checking seen directly would report a request on the wrong thread.
    std::vector<Seen> made;
    {
        std::lock_guard lock(mutex);
        made = seen;
    }
    ASSERT_EQ(uvcValue("auto-focus"), QStringLiteral("true")); // (this look itself is on the main thread)

    std::vector<std::pair<std::uint8_t, std::uint8_t>> order;
    for (const Seen& request : made) {
        EXPECT_FALSE(request.onMain) << int{request.selector};
        order.emplace_back(request.selector, request.request);
    }
    // The first three are the reads on opening. Switching auto focus off writes two, the switch
    // and then the slider's position; moving the slider writes the sixth, and the confirmed reset
    // the seventh.
    const std::vector<std::pair<std::uint8_t, std::uint8_t>> asked = {
        {kZoom, kGetCurrent},  {kAutoFocus, kGetCurrent}, {kFocus, kGetCurrent},     {kAutoFocus, kSetCurrent},
        {kFocus, kSetCurrent}, {kFocus, kSetCurrent},     {kAutoFocus, kSetCurrent},
    };
    // The reset's burst reads auto focus and focus again after these.
    ASSERT_GE(order.size(), asked.size());
    // Just the first seven entries are compared, since the number of reads after the reset is left
    // open. The size check above keeps the end iterator inside the list.
    EXPECT_EQ(std::vector(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(asked.size())), asked);
}

// A camera whose zoom cannot be read at all (every current-value read of it fails): the zoom
// widget stays at 0, the failure is logged, the focus reads that follow still go out and the
// camera's own zoom reply still shows.
TEST_F(BorealisPage, AZoomReadThatFailsOutrightLeavesTheZoomAtZeroAndIsLogged)
{
    constexpr std::uint8_t kTerminal = 1;
    constexpr std::uint8_t kZoom = 0x0B;
    constexpr std::uint8_t kAutoFocus = 0x08;
    auto uvc = uvctest::makeImageCamera();
    // The failure is set before the camera is added, so the very first zoom read already meets it.
    // Other controls of the terminal still answer.
    uvc->failRequest(kTerminal, kZoom, platform::uvcrequest::kGetCur);
    bus->addDevice(uvctest::deviceInfo("W330", kLocation, 0x328F, kW330.productId), uvc);
    plug(kW330.productId, true, kLocation);
    open(kW330.type);
    advance(VXBorealisDetailView::kBorealisPreviewDelayMs + 200);
    settleDevice();

    EXPECT_EQ(page->zoomView()->curVal(), 0);
    // Counts current-value reads of one control. A UVC request carries the selector in the high
    // byte of its value and the unit in the high byte of its index: zoom on terminal 1 has value
    // 0x0B00, and 0x0B00 >> 8 is 0x0B.
    const auto asked = [&](std::uint8_t selector) {
        const auto requests = uvc->requests();
        return std::count_if(requests.begin(), requests.end(), [&](const auto& request) {
            return request.request == platform::uvcrequest::kGetCur && (request.value >> 8) == selector &&
                   (request.index >> 8) == kTerminal;
        });
    };
    EXPECT_GE(asked(kZoom), 1);
    EXPECT_GE(asked(kAutoFocus), 1) << "the reads after the zoom went on";

    // Log lines may still be waiting to be written, so they are flushed before the file is read
    // back.
    VXLogger::sharedLogger()->flush();
    QFile log(VXLogger::sharedLogger()->currentLogFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QLatin1String("camera session: reading zoom-abs failed")));

    inject(ranged(47, 150, 120, 400));
    EXPECT_EQ(page->zoomView()->curVal(), 150);
}

TEST_F(BorealisPage, WithoutUvcControllerTheFocusRowStaysAsBuilt)
{
    openAnswered(kW330, /*withUvc=*/false);
    // No UVC read ever sets the switch here, so it keeps its built state of off. The two handlers
    // called next must cope with having no controller and must not fall back to HID reports.
    EXPECT_FALSE(page->autoFocusBtn()->selected());
    page->checkAutoFocus();
    page->sliderAutoFocus();
    settleDevice();
    EXPECT_TRUE(camera->writes().empty());
    EXPECT_EQ(page->zoomView()->curVal(), 0);
}

TEST_F(BorealisPage, RepliesAfterThePageWentTouchNothing)
{
    openAnswered(kBorealis);
    delete page;
    page = nullptr;
    // The camera stays plugged in and still delivers its reports. A handler left connected to the
    // deleted page would run on freed memory here or answer with a write.
    ASSERT_TRUE(camera->sendInputReport(byte8(51, 1)));
    ASSERT_TRUE(camera->sendInputReport(ranged(11, 4000, 2800, 6500)));
    settleDevice();
    EXPECT_TRUE(camera->writes().empty());
}

TEST_F(BorealisPage, TheVersionGateOfTheW330Models)
{
    openAnswered(kW330);
    const QString path = QString::fromLatin1(kW330.manifest);
    serve(path, FirmwareCheckFixture::manifest(QStringLiteral("1.6.1")));
    setUnlimited(true);
    // Opening the page has already asked for this manifest, so the test compares against the count
    // so far instead of zero.
    const int before = requestsFor(path);
    // The red point is set by hand so that the version reply has something to clear.
    page->checkButton()->setIsShowRedPoint(true);
    // The last three bytes are the version, 1, 6 and 0. The served 1.6.1 is newer, yet the page
    // calls 1.6.0 the latest and the request count stays the same: the gate decides before the
    // server is asked.
    inject(report({7, 2, 9, 0, 0, 3, 3, 1, 6, 0}));
    EXPECT_EQ(page->wSeriesDevice()->version(), QStringLiteral("1.6.0"));
    EXPECT_FALSE(page->checkButton()->isShowRedPoint());
    page->firmwareUpgrade();
    ASSERT_TRUE(waitFor([this] { return !alerts().isEmpty(); }));
    EXPECT_EQ(alerts().first()->content(), VXLocalized("LatestVersion"));
    closeAlerts();
    EXPECT_EQ(requestsFor(path), before);

    // Any other version is checked and offered.
    setUnlimited(false);
    inject(report({7, 2, 9, 0, 0, 3, 3, 1, 5, 9}));
    ASSERT_TRUE(waitFor([this] { return page->checkButton()->isShowRedPoint(); }));
    page->firmwareUpgrade();
    ASSERT_TRUE(waitFor([this] { return popUp() != nullptr; }));
    popUp()->confirmButton()->click();
    settle();
    // Confirming hands the upgrade on exactly once, with the model read from the served manifest.
    ASSERT_EQ(handedOn.size(), 1u);
    EXPECT_EQ(handedOn[0].second->kernel_version, QStringLiteral("1.6.1"));
}

// Before any version reply the camera's version is unknown: the click asks the server and offers
// the manifest's firmware (any version is newer than none).
TEST_F(BorealisPage, AClickBeforeAnyVersionReplyOffersTheManifest)
{
    bus->addDevice(uvctest::deviceInfo("W330", kLocation, 0x328F, kW330.productId), uvctest::makeImageCamera());
    // Plugged with false the camera gives no version reply, and the clock is not moved either, so
    // the page's own check has not started. The single request counted below is therefore the
    // click's.
    plug(kW330.productId, false, kLocation);
    open(kW330.type);
    ASSERT_TRUE(page->wSeriesDevice()->version().isEmpty());
    const QString path = QString::fromLatin1(kW330.manifest);
    serve(path, FirmwareCheckFixture::manifest(QStringLiteral("1.0.0")));
    page->firmwareUpgrade();
    ASSERT_TRUE(waitFor([this] { return popUp() != nullptr; }));
    EXPECT_EQ(requestsFor(path), 1);
    EXPECT_FALSE(page->checkButton()->isShowRedPoint());
}

TEST_F(BorealisPage, ManifestAddressesPerModel)
{
    plug(kBorealis.productId, false);
    for (const Model& model : {kBorealis, kW330, kW330L}) {
        delete page;
        page = VXDeviceDetailView::create<VXBorealisDetailView>(&window, model.type);
        setTestEnvironment(true);
        EXPECT_TRUE(page->firmwareCheck()->manifestAddress().endsWith(QStringLiteral("/test/") +
                                                                      QString::fromLatin1(model.manifest)));
        setTestEnvironment(false);
        // section drops the leading folder, so "W330/device_upgrade_W330.json" becomes
        // "device_upgrade_W330.json". Production addresses put the file under Speaker/, while test
        // addresses keep the model's folder.
        const QString production = QString::fromLatin1(model.manifest).section(QLatin1Char('/'), 1);
        EXPECT_EQ(page->firmwareCheck()->manifestAddress(),
                  FirmwareCheckFixture::kProductionBase + QStringLiteral("Speaker/") + production);
    }
    // The environment outlasts a single page, so it is put back after the loop has switched it to
    // production.
    setTestEnvironment(true);
}

TEST_F(BorealisPage, RenameIsCheckedAndSentWithoutConfirmation)
{
    openAnswered(kBorealis);
    page->saveName(QStringLiteral("Desk Cam 2"));
    settleDevice();
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_EQ(popUp(), nullptr);
    ASSERT_EQ(camera->writes().size(), 1u);
    // The name's length of 10 appears twice, then the text follows: 7 header bytes and 10
    // characters make the 17 compared. Anything after them in the report is ignored.
    EXPECT_EQ(camera->writes()[0].bytes.left(17), bytes({7, 6, 34, 0, 0, 10, 10}) + QByteArray("Desk Cam 2"));
    camera->clearWrites();
    // One character is too short, 26 are too many and a hyphen is not accepted, whereas the name
    // above passes with spaces and a digit. Each refusal shows one alert and sends nothing.
    for (const QString& refused : {QStringLiteral("D"), QString(26, QLatin1Char('d')), QStringLiteral("Desk-Cam")}) {
        page->saveName(refused);
        settleDevice();
        EXPECT_EQ(alerts().size(), 1);
        closeAlerts();
    }
    EXPECT_TRUE(camera->writes().empty());
}

TEST_F(BorealisPage, Screenshots)
{
    openAnswered(kBorealis);
    photograph(QStringLiteral("webcam/borealis-4"));
    // The first camera leaves the bus before the second is added, because both use the same
    // location.
    delete page;
    page = nullptr;
    bus->removeDevice(kLocation);
    openAnswered(kW330);
    inject(byte8(43, 0));
    inject(byte8(39, 2));
    photograph(QStringLiteral("webcam/w330-21-blackwhite"));
    // No pixels are compared; the pictures are there to be looked at.
    SUCCEED();
}

} // namespace
