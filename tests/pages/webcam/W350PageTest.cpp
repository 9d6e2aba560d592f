// The W350 page against a simulated camera: nothing read before the preview runs, the fifteen
// reads, the replies in the column, the filter presets as exact command sequences, zoom with pan
// and tilt, the reset and the firmware checks (silent and on the button).
#include "WebcamPageFixture.h"

#include "devices/webcam/VXWSeriesDevice.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/webcam/VXW350DetailView.h"
#include "support/sim/uvc/SimulatedCameras.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/slider/VXSlider.h"
#include "widgets/toast/VXSheetLabel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <atomic>

namespace {

using webcampagetest::byte8;
using webcampagetest::bytes;
using webcampagetest::ranged;
using webcampagetest::report;

// Goes to both plug() and uvctest::deviceInfo, so that the two simulated sides carry the same id.
constexpr std::uint16_t kW350 = 0x004A;
constexpr std::uint64_t kW350Type = 26;
constexpr std::uint32_t kLocation = 0x01300000;
// Only the test environment's address ends in this path. In production the same file name sits
// under Speaker/, so requests counted under this path belong to the test environment.
const QString kManifestPath = QStringLiteral("W350/device_upgrade_W350.json");

// Builds a nine-byte write report with a two-byte value, high byte first, after two bytes that are
// 2 here and 1 in flag(). A zoom of 300 is 0x012C, so word(48, 300) ends in 2, 2, 0x01, 0x2C.
QByteArray word(int command, int value)
{
    return bytes({7, 6, command, 0, 0, 2, 2, (value >> 8) & 0xFF, value & 0xFF});
}
// The one-byte counterpart of word(). The trailing 0 keeps the report at nine bytes.
QByteArray flag(int command, int value)
{
    return bytes({7, 6, command, 0, 0, 1, 1, value, 0});
}

// The order counts, as the tests compare it entry by entry. Where a setting is both read and
// written, the write command is the read command plus one: brightness is read with 1 and written
// with 2, zoom with 47 and 48. The version read, command 9, is the only entry whose second byte is
// 2. The filter read, 39, is missing because it goes out only after the reply to command 11.
const std::vector<QByteArray> kDataBurst = {
    bytes({7, 6, 19}), bytes({7, 6, 35}), bytes({7, 6, 55}), bytes({7, 6, 51}), bytes({7, 6, 53}),
    bytes({7, 6, 15}), bytes({7, 6, 1}),  bytes({7, 6, 3}),  bytes({7, 6, 41}), bytes({7, 6, 7}),
    bytes({7, 6, 43}), bytes({7, 6, 11}), bytes({7, 2, 9}),  bytes({7, 6, 45}), bytes({7, 6, 47}),
};

// Tests about startup call plug() and open() themselves and control what the camera answers. Tests
// about the running page begin with openAnswered(), which gives them known values and an empty
// write log.
class W350Page : public webcampagetest::WebcamPage<VXW350DetailView> {
protected:
    // The page with its preview running, its reads answered (ranges wide enough for every preset)
    // and the writes cleared.
    void openAnswered(std::uint64_t type = kW350Type)
    {
        plug(kW350);
        // Set before the page opens, so that the replies to its first reads already carry these
        // values.
        for (int command : {1, 3, 7, 41, 11}) camera->settings().setValue(6, command, 100);
        open(type);
        advance(VXW350DetailView::kPreviewDelayMs + 200);
        // The arguments of ranged() are command, value, minimum and maximum. Such replies also
        // feed the custom preset, so a test starts with a custom brightness of 100 and not the
        // built-in 135.
        for (int command : {1, 3, 41, 7}) inject(ranged(command, 100, 0, 1000));
        inject(ranged(11, 4600, 0, 10000));
        // The camera's version reply started the page's check: its request is in (and found nothing)
        // before the test serves a manifest. On a loaded machine it came in later, found the test's
        // manifest and was counted with the test's own check.
        ASSERT_TRUE(waitFor([this] { return !page->wSeriesDevice()->version().isEmpty(); }));
        ASSERT_TRUE(waitFor([this] { return requestsFor(kManifestPath) > 0; }));
        settleDevice();
        // Comes last, so that neither the fifteen reads nor the filter read and preset reports
        // that follow from the replies are counted as a test's own writes.
        camera->clearWrites();
    }
    // The reports a preset sends: filter, four sliders, white balance, its mode (and the value again).
    std::vector<QByteArray> presetReports(int wire, const VXFilterPreset& values, bool manual) const
    {
        // The order is part of the expectation, because tests compare whole lists. The last flag
        // is 1 for automatic white balance and 0 for manual.
        std::vector<QByteArray> out = {flag(40, wire),
                                       word(2, values.brightness),
                                       word(4, values.contrast),
                                       word(42, values.sharpness),
                                       word(8, values.saturation),
                                       word(12, values.whiteBalance),
                                       flag(44, manual ? 0 : 1)};
        // Manual mode makes eight reports instead of seven: the white-balance value goes out
        // before the mode and once more after it. For the built-in custom value 422 that is 0x01A6
        // both times.
        if (manual) out.push_back(word(12, values.whiteBalance));
        return out;
    }
    void choose(int entry)
    {
        // Item 0 of the pop-up is its title, so entry 0 is item 1 and Custom, entry 2, is item 3.
        // itemIndex() counts without the title and gives -1 while the title is showing.
        page->filterPopUpButton()->itemSelected(entry + 1);
        settleDevice();
    }
};

TEST_F(W350Page, NothingIsReadBeforeThePreviewRuns)
{
    // With no stream the preview never runs. However long the clock advances, the delay alone must
    // not start the reads.
    plug(kW350, /*streams=*/false);
    open(kW350Type);
    advance(3000, 100);
    EXPECT_TRUE(camera->writes().empty());
}

TEST_F(W350Page, TheFifteenReadsGoOutBackToBackOnceThePreviewRuns)
{
    plug(kW350);
    camera->dropReplies(6, 11); // no filter read after them
    // Taken before the page opens, so the times below are measured from its opening.
    const std::int64_t start = world.clock->nowMs();
    open(kW350Type);
    advance(VXW350DetailView::kPreviewDelayMs - 50);
    EXPECT_TRUE(camera->writes().empty());
    advance(200);
    const auto writes = timedWrites(start);
    ASSERT_EQ(writes.size(), kDataBurst.size());
    for (std::size_t index = 0; index < writes.size(); ++index) {
        EXPECT_EQ(writes[index].first, kDataBurst[index]) << index;
        // The times come from the virtual clock, so equality is exact and does not depend on the
        // machine's speed. Any timer between two reads would show as a difference.
        EXPECT_EQ(writes[index].second, writes[0].second) << "no pause before " << index;
    }
    // Only a lower bound is exact here, as the reads also need a running preview. The clock stands
    // 150 ms past the delay, which bounds them from above.
    EXPECT_GE(writes[0].second, VXW350DetailView::kPreviewDelayMs);
}

TEST_F(W350Page, BothModelsGetTheSameColumn)
{
    plug(kW350, false);
    open(26, false);
    const VXFilterPreset custom = VXWSeriesDevice::getFilterData(3);
    // Nothing has been read from the camera at this point, so the custom values are still those of
    // built-in preset 3.
    EXPECT_EQ(page->customData(), custom);
    EXPECT_EQ(page->customData(), (VXFilterPreset{135, 135, 115, 115, 422, 0, 0}));
    std::vector<QRect> first;
    // Takes the direct children only, so widgets inside a compound view are not compared. Since
    // the two lists are compared as they are, the number of children and their order must agree as
    // well as their places.
    for (QWidget* child : page->settingView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        first.push_back(child->geometry());
    delete page;
    page = nullptr;
    open(27, false);
    std::vector<QRect> second;
    for (QWidget* child : page->settingView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        second.push_back(child->geometry());
    EXPECT_EQ(first, second);

    // Switches are 32 × 16; the white-balance switch sits on its label's line, in line with the
    // value boxes; the flips are centred on their labels.
    for (VXButton* button : {page->wbBtn(), page->hfButton(), page->vfButton()})
        EXPECT_EQ(button->size(), QSize(32, 16));
    EXPECT_EQ(page->wbBtn()->geometry().bottom(), page->rowLabel(4)->geometry().bottom());
    EXPECT_EQ(page->wbBtn()->geometry().right(), page->valueField(4)->geometry().right());
    // QRect::right() is left plus width minus 1, hence the extra 1: a box that ends 28 short of
    // the column's width has its right() at kSettingWidth - 29.
    EXPECT_EQ(page->valueField(0)->geometry().right(), VXDeviceDetailView::kSettingWidth - 28 - 1);
    EXPECT_EQ(page->brightnessSlider()->geometry().right(), VXDeviceDetailView::kSettingWidth - 68 - 1);
    // The title's width is rounded up before the margin is added: 61.2 gives 62 and a button 82
    // wide.
    EXPECT_EQ(page->checkButton()->width(), static_cast<int>(std::ceil(page->checkButton()->titleSize().width())) + 20);
    EXPECT_EQ(page->sVersionValueField()->text(),
              QStringLiteral("%1: V %2").arg(VXLocalized("Version"), QStringLiteral("0.0.0")));
    // The range in force until the camera answers command 47. A reply replaces it, as with 100 to
    // 400 in the test of the replies.
    EXPECT_EQ(page->zoomView()->minVal(), 100);
    EXPECT_EQ(page->zoomView()->maxVal(), 135);
    EXPECT_TRUE(page->zoomView()->hiddenAutoZoom());
    EXPECT_TRUE(page->zoomView()->hiddenResetButton());
}

TEST_F(W350Page, RepliesShowInTheColumn)
{
    openAnswered();
    struct RangeCase {
        QByteArray reply;
        VXSlider* slider;
        QLabel* field;
        int value, minimum, maximum;
        QString percent;
    };
    // The slider keeps the camera's raw value, while the field shows its place in the range as a
    // percentage: 30 between 20 and 40 is 10 of 20, so 50, and 128 of 255 is 50.2, shown as 50.
    // The contrast row uses the largest two-byte value, which would turn negative if it were read
    // as signed.
    const RangeCase ranges[] = {
        {ranged(1, 128, 0, 255), page->brightnessSlider(), page->valueField(0), 128, 0, 255, QStringLiteral("50")},
        {ranged(3, 0xFFFF, 0, 0xFFFF), page->contrastSlider(), page->valueField(1), 65535, 0, 65535,
         QStringLiteral("100")},
        // A range without width shows 0 instead of dividing by zero.
        {ranged(41, 7, 7, 7), page->sharpenSlider(), page->valueField(2), 7, 7, 7, QStringLiteral("0")},
        {ranged(7, 30, 20, 40), page->saturationSlider(), page->valueField(3), 30, 20, 40, QStringLiteral("50")},
    };
    for (const RangeCase& test : ranges) {
        inject(test.reply);
        EXPECT_EQ(test.slider->minimum(), test.minimum);
        EXPECT_EQ(test.slider->maximum(), test.maximum);
        EXPECT_EQ(test.slider->value(), test.value);
        EXPECT_EQ(test.field->text(), test.percent);
    }
    // The replies also update the custom preset, which is how Custom later sends the camera's own
    // values back.
    EXPECT_EQ(page->customData().brightness, 128);
    EXPECT_EQ(page->customData().contrast, 65535);
    // None of these answered anything.
    EXPECT_TRUE(camera->writes().empty());

    inject(byte8(43, 1));
    EXPECT_TRUE(page->wbBtn()->selected());
    // Automatic white balance locks its slider, and the reply with 0 below frees it again.
    EXPECT_FALSE(page->wbSlider()->isEnabled());
    EXPECT_TRUE(page->customAutoWb());
    inject(byte8(43, 0));
    EXPECT_FALSE(page->wbBtn()->selected());
    EXPECT_TRUE(page->wbSlider()->isEnabled());

    // Anti-flicker: 1 and 2 choose, anything else leaves the pop-up.
    for (const auto& [wire, shown] : std::vector<std::pair<int, int>>{{2, 1}, {1, 0}, {3, 0}, {0, 0}}) {
        // The order of the pairs matters. 3 and 0 come after wire value 1 has chosen entry 0, so a
        // pop-up left alone still shows 0.
        inject(byte8(15, wire));
        EXPECT_EQ(page->plfPopUpButton()->itemIndex(), shown) << wire;
    }
    inject(byte8(51, 1));
    inject(byte8(53, 1));
    EXPECT_TRUE(page->hfButton()->selected());
    EXPECT_TRUE(page->vfButton()->selected());
    inject(byte8(51, 0));
    EXPECT_FALSE(page->hfButton()->selected());

    inject(byte8(45, 1));
    EXPECT_TRUE(page->zoomView()->enableAutoZoom());
    inject(byte8(45, 0));
    // A zoom at its minimum turns pan and tilt off; above it they are on.
    inject(ranged(47, 100, 100, 400));
    EXPECT_EQ(page->zoomView()->minVal(), 100);
    EXPECT_EQ(page->zoomView()->maxVal(), 400);
    EXPECT_FALSE(page->zoomView()->upButton()->isEnabled());
    EXPECT_FALSE(page->zoomView()->leftButton()->isEnabled());
    EXPECT_EQ(page->wSeriesDevice()->zoomValue(), 100);
    inject(ranged(47, 200, 100, 400));
    EXPECT_EQ(page->zoomView()->curVal(), 200);
    // The user moving the slider above the minimum turns them on again.
    emit page->zoomView()->zoomSlider()->userValueChanged(250);
    settleDevice();
    EXPECT_TRUE(page->zoomView()->upButton()->isEnabled());
    // This is the only write since the log was cleared. The two zoom replies before it moved the
    // slider without sending anything back; only the user's change is sent.
    EXPECT_EQ(written(), std::vector<QByteArray>({word(48, 250)}));
    camera->clearWrites();

    inject(report({7, 6, 22, 0, 0, 1, 1, 0x40}));
    EXPECT_TRUE(alerts().isEmpty());
    // The two reports differ in their last byte alone: 0x40 passes without a word, 0x20 raises the
    // alert.
    inject(report({7, 6, 22, 0, 0, 1, 1, 0x20}));
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->content(), VXLocalized("PlugBackReactivate"));
    closeAlerts();
    EXPECT_TRUE(camera->writes().empty());
}

TEST_F(W350Page, FilterRepliesApplyTheirPreset)
{
    openAnswered();
    const VXFilterPreset blackWhite = VXWSeriesDevice::getFilterData(1);
    const VXFilterPreset cartoons = VXWSeriesDevice::getFilterData(2);
    struct FilterCase {
        const char* name;
        int wire;
        int entry;
        std::vector<QByteArray> expected;
    };
    inject(byte8(43, 0)); // Custom keeps manual white balance
    // A copy taken before the cases run. The rows for black and white and cartoons come first and
    // must not change the custom values, as the two custom rows are then compared with this copy.
    const VXFilterPreset custom = page->customData();
    // Wire value 0 is answered with filter 1, and then the whole custom preset follows, which
    // starts with filter 1 itself. The same report therefore goes out twice and the list has nine
    // entries.
    std::vector<QByteArray> zeroAnswered = {flag(40, 1)};
    for (const QByteArray& step : presetReports(1, custom, true)) zeroAnswered.push_back(step);
    // The wire number is not the pop-up entry: 2 is entry 0, 3 is entry 1 and 1 is entry 2. For 7
    // the reports carry 3, the number of the preset that was applied, not the number received.
    const FilterCase cases[] = {
        {"black and white", 2, 0, presetReports(2, blackWhite, false)},
        {"cartoons", 3, 1, presetReports(3, cartoons, false)},
        {"above the presets: cartoons", 7, 1, presetReports(3, cartoons, false)},
        {"custom from the camera's own values", 1, 2, presetReports(1, custom, true)},
        {"none: taken as custom and written back", 0, 2, zeroAnswered},
    };
    for (const FilterCase& test : cases) {
        SCOPED_TRACE(test.name);
        camera->clearWrites();
        inject(byte8(39, test.wire));
        EXPECT_EQ(page->filterPopUpButton()->itemIndex(), test.entry);
        EXPECT_EQ(written(), test.expected);
        const bool custom = test.entry == 2;
        // Only Custom may be edited; the fixed presets lock the four sliders and the white-balance
        // switch.
        for (VXSlider* slider :
             {page->brightnessSlider(), page->contrastSlider(), page->sharpenSlider(), page->saturationSlider()})
            EXPECT_EQ(slider->isEnabled(), custom);
        EXPECT_EQ(page->wbBtn()->isEnabled(), custom);
    }
}

TEST_F(W350Page, CustomValuesSurviveTheOtherPresets)
{
    openAnswered();
    // Starts from manual white balance, because checkWB() below toggles and has to end up at
    // automatic.
    inject(byte8(43, 0));
    choose(2); // Custom
    // Setting the value moves the slider only; sliderBrightness() then takes it over, as the page
    // does after a user's drag.
    page->brightnessSlider()->setValue(77);
    page->sliderBrightness();
    page->checkWB(); // automatic white balance for Custom
    settleDevice();
    EXPECT_EQ(page->customData().brightness, 77);
    EXPECT_TRUE(page->customAutoWb());

    choose(0); // BlackWhite
    EXPECT_FALSE(page->brightnessSlider()->isEnabled());
    EXPECT_FALSE(page->wbSlider()->isEnabled());
    camera->clearWrites();
    choose(2);
    VXFilterPreset expected = page->customData();
    // Pins the one value the test changed. The expected reports are built from the page's own
    // data, so without this check a lost 77 would go unnoticed.
    EXPECT_EQ(expected.brightness, 77);
    // Custom was left on automatic white balance, so its choice comes back too: seven reports,
    // ending in mode 1, without the second white-balance value.
    EXPECT_EQ(written(), presetReports(1, expected, false));
    EXPECT_TRUE(page->brightnessSlider()->isEnabled());
}

TEST_F(W350Page, TheTitleItemCountsAsCustom)
{
    // Unlike the first reads, a user's choice is sent without a running preview.
    plug(kW350, /*streams=*/false);
    open(kW350Type);
    EXPECT_EQ(page->filterPopUpButton()->itemIndex(), -1);
    page->handleFilterSelected();
    settleDevice();
    ASSERT_FALSE(written().empty());
    EXPECT_EQ(written().front(), flag(40, 1));
    // Custom has three numbers: entry 2 in the pop-up, 1 on the wire and 3 in the device, where it
    // matches getFilterData(3).
    EXPECT_EQ(page->wSeriesDevice()->filter(), 3);
}

TEST_F(W350Page, ControlsSendTheirReports)
{
    openAnswered();
    // Puts the zoom above its minimum and sets that minimum to 100, which is what the reset case
    // at the end of the table sends.
    inject(ranged(47, 150, 100, 400));
    struct ActionCase {
        const char* name;
        std::function<void(VXW350DetailView&)> act;
        std::vector<QByteArray> expected;
    };
    // The rows share one page and run in order. The second flip row depends on the first: it sends
    // 0 only because the row before switched the flip on.
    const ActionCase cases[] = {
        {"60Hz", [](auto& p) { p.plfPopUpButton()->itemSelected(2); }, {flag(16, 2)}},
        {"50Hz", [](auto& p) { p.plfPopUpButton()->itemSelected(1); }, {flag(16, 1)}},
        {"horizontal flip toggles on", [](auto& p) { p.horizontalFlipChecked(); }, {flag(52, 1)}},
        {"and off", [](auto& p) { p.horizontalFlipChecked(); }, {flag(52, 0)}},
        {"vertical flip", [](auto& p) { p.verticalFlipChecked(); }, {flag(54, 1)}},
        {"zoom", [](auto& p) { p.zoomSettingViewSlider(p.zoomView(), 300); }, {word(48, 300)}},
        {"up", [](auto& p) { p.zoomSettingViewMoveUp(p.zoomView()); }, {bytes({7, 6, 57, 0, 0, 0, 0, 0, 0})}},
        {"down", [](auto& p) { p.zoomSettingViewMoveDown(p.zoomView()); }, {bytes({7, 6, 58, 0, 0, 0, 0, 0, 0})}},
        {"left", [](auto& p) { p.zoomSettingViewMoveLeft(p.zoomView()); }, {bytes({7, 6, 59, 0, 0, 0, 0, 0, 0})}},
        {"right", [](auto& p) { p.zoomSettingViewMoveRight(p.zoomView()); }, {bytes({7, 6, 60, 0, 0, 0, 0, 0, 0})}},
        {"auto zoom", [](auto& p) { p.zoomSettingViewAutoZoom(p.zoomView(), true); }, {flag(46, 1)}},
        {"zoom reset sends the minimum", [](auto& p) { p.zoomSettingViewReset(p.zoomView()); }, {word(48, 100)}},
    };
    for (const ActionCase& test : cases) {
        SCOPED_TRACE(test.name);
        camera->clearWrites();
        test.act(*page);
        settleDevice();
        EXPECT_EQ(written(), test.expected);
    }
    // The reset moves the slider as well; it stood at 300 after the zoom row.
    EXPECT_EQ(page->zoomView()->curVal(), 100);
}

TEST_F(W350Page, ResetRestoresTheCustomPresetAndReadsAgain)
{
    openAnswered();
    // The reset reads the camera again. Answers to these reads would overwrite the restored custom
    // values, and the one to command 11 would add a filter read to the expected list.
    for (int command : {1, 3, 7, 11, 41}) camera->dropReplies(6, command);
    choose(2);
    page->brightnessSlider()->setValue(77);
    page->sliderBrightness();
    settleDevice();
    camera->clearWrites();

    page->reset();
    settleDevice();
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->content(), VXLocalized("RestoreFactorySettingsTips"));
    // Button 0 cancels: nothing is sent and the changed brightness stays. Button 1 confirms.
    pressAlertButton(0);
    EXPECT_TRUE(camera->writes().empty());
    EXPECT_EQ(page->customData().brightness, 77);

    page->reset();
    settleDevice();
    pressAlertButton(1);
    // Sixteen reports in all: the reset command first, then the same fifteen reads as at the
    // start.
    std::vector<QByteArray> expected = {bytes({7, 2, 20})};
    expected.insert(expected.end(), kDataBurst.begin(), kDataBurst.end());
    EXPECT_EQ(written(3), expected);
    EXPECT_EQ(page->customData(), VXWSeriesDevice::getFilterData(3));
}

TEST_F(W350Page, TheZoomIsReadOverUvcWhenTheCameraHasIt)
{
    auto uvc = uvctest::makeImageCamera();
    // Atomic because the handler runs on whichever thread makes the request.
    std::atomic_int readsOnMainThread{0};
    // The handler only counts. It returns nullopt and so leaves the answer to the simulated
    // camera, which is why a zoom of 240 still arrives.
    uvc->setRequestHandler([&](platform::UvcRequest&) -> std::optional<bool> {
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) ++readsOnMainThread;
        return std::nullopt;
    });
    bus->addDevice(uvctest::deviceInfo("W350", kLocation, 0x328F, kW350), uvc);
    plug(kW350, false, kLocation);
    open(kW350Type);
    EXPECT_EQ(page->zoomView()->curVal(), 240);
    // Needed beside the thread count, which would also be 0 if no request had been made at all.
    EXPECT_FALSE(uvc->requests().empty());
    EXPECT_EQ(readsOnMainThread, 0); // on the page's camera queue
    delete page;
    page = nullptr;
    // The camera is exchanged while no page is open. The new one gives the page no zoom, so the
    // value stays 0 and nothing of the earlier 240 is carried over.
    bus->removeDevice(kLocation);
    bus->addDevice(uvctest::deviceInfo("W350", kLocation, 0x328F, kW350), uvctest::makeImageCamera({"zoom-abs"}));
    open(kW350Type);
    EXPECT_EQ(page->zoomView()->curVal(), 0);
}

TEST_F(W350Page, EachVersionReplyChecksSilently)
{
    openAnswered();
    // The version reply starts the check.
    serve(kManifestPath, FirmwareCheckFixture::manifest(QStringLiteral("2.0.0")));
    page->checkButton()->setIsShowRedPoint(false);
    // The version's bytes are shown in hexadecimal: 1, 10 and 3 become 1.a.3. The manifest's 2.0.0
    // is newer, so the red point lights.
    inject(report({7, 2, 9, 0, 0, 3, 3, 1, 10, 3}));
    ASSERT_TRUE(waitFor([this] { return page->checkButton()->isShowRedPoint(); }));
    EXPECT_EQ(page->sVersionValueField()->text(), QStringLiteral("%1: V 1.a.3").arg(VXLocalized("Version")));

    struct SilentCase {
        const char* name;
        QByteArray body;
        int status;
        bool unlimited;
        bool before;
        bool after;
    };
    // In the version order 9 comes before a, so 1.9.3 is older than 1.a.3. With the unlimited
    // switch an equal version lights the point, and so does a body that is not JSON. A server
    // error leaves the point as it was even then.
    const SilentCase cases[] = {
        {"equal", FirmwareCheckFixture::manifest(QStringLiteral("1.a.3")), 200, false, true, false},
        {"newer", FirmwareCheckFixture::manifest(QStringLiteral("2.0.0")), 200, false, false, true},
        {"older", FirmwareCheckFixture::manifest(QStringLiteral("1.9.3")), 200, false, true, false},
        {"equal with the unlimited switch", FirmwareCheckFixture::manifest(QStringLiteral("1.a.3")), 200, true, false,
         true},
        {"not JSON leaves it", QByteArray("nope"), 200, false, true, true},
        {"not JSON, unlimited", QByteArray("nope"), 200, true, false, true},
        {"server error leaves it", QByteArray("{}"), 500, true, false, false},
    };
    for (const SilentCase& test : cases) {
        SCOPED_TRACE(test.name);
        serve(kManifestPath, test.body, test.status);
        setUnlimited(test.unlimited);
        // Where the check has to change the point, it starts in the opposite state, so a check
        // that did nothing would fail the row.
        page->checkButton()->setIsShowRedPoint(test.before);
        const int before = requestsFor(kManifestPath);
        // Shared with the callback, so the flag stays valid even if the wait fails and the test
        // returns before the check has finished.
        auto done = std::make_shared<bool>(false);
        page->requestUpload([done] { *done = true; });
        ASSERT_TRUE(waitFor([done] { return *done; }));
        settle();
        EXPECT_EQ(requestsFor(kManifestPath), before + 1);
        EXPECT_EQ(page->checkButton()->isShowRedPoint(), test.after);
        EXPECT_TRUE(alerts().isEmpty());
        EXPECT_EQ(popUp(), nullptr);
    }

    // The address follows the environment at every check.
    setUnlimited(false);
    setTestEnvironment(false);
    EXPECT_EQ(page->firmwareCheck()->manifestAddress(),
              FirmwareCheckFixture::kProductionBase + QStringLiteral("Speaker/device_upgrade_W350.json"));
    setTestEnvironment(true);
    EXPECT_TRUE(page->firmwareCheck()->manifestAddress().endsWith(QStringLiteral("/test/") + kManifestPath));
}

TEST_F(W350Page, TheButtonOffersNewerFirmwareOrWithTheUnlimitedSwitch)
{
    openAnswered();
    // Drops the camera's version reply, which would otherwise replace the version set on the next
    // line.
    camera->dropReplies(2, 9);
    page->wSeriesDevice()->setVersion(QStringLiteral("1.a.3"));
    struct ClickCase {
        const char* name;
        QByteArray body;
        int status;
        bool unlimited;
        const char* shown;
    };
    // The last field is the text key of the expected alert, or "toast" or "popup". Unreadable JSON
    // ends in an alert here even with the unlimited switch, while the silent check lights the
    // point for it. The pop-up row has to stay last, as the code after the loop confirms the
    // pop-up it leaves open.
    const ClickCase cases[] = {
        {"equal", FirmwareCheckFixture::manifest(QStringLiteral("1.a.3")), 200, false, "LatestVersion"},
        {"not JSON", QByteArray("nope"), 200, true, "CheckedFailed"},
        {"server error", QByteArray("{}"), 500, false, "toast"},
        {"equal with the unlimited switch", FirmwareCheckFixture::manifest(QStringLiteral("1.a.3")), 200, true,
         "popup"},
    };
    for (const ClickCase& test : cases) {
        SCOPED_TRACE(test.name);
        serve(kManifestPath, test.body, test.status);
        setUnlimited(test.unlimited);
        const bool redPoint = page->checkButton()->isShowRedPoint();
        // A check is one request, so the count taken before the click shows whether a new one went
        // out.
        const int before = requestsFor(kManifestPath);
        QApplication::setActiveWindow(&window);
        page->firmwareUpgrade();
        const QString shown = QString::fromLatin1(test.shown == nullptr ? "" : test.shown);
        if (shown == QStringLiteral("popup")) {
            ASSERT_TRUE(waitFor([this] { return popUp() != nullptr; }));
        } else if (shown == QStringLiteral("toast")) {
            ASSERT_TRUE(waitFor([this] { return !toasts().isEmpty(); }));
            EXPECT_EQ(toasts().last()->textField()->text(), VXLocalized("NetworkAbnormalTips"));
        } else if (!shown.isEmpty()) {
            ASSERT_TRUE(waitFor([this] { return !alerts().isEmpty(); }));
            EXPECT_EQ(alerts().first()->content(), VXLocalized(test.shown));
            closeAlerts();
        } else {
            ASSERT_TRUE(waitFor([&] { return requestsFor(kManifestPath) > before; }));
            settle();
            EXPECT_TRUE(alerts().isEmpty());
            EXPECT_EQ(popUp(), nullptr);
        }
        // The button's check never moves the red point.
        EXPECT_EQ(page->checkButton()->isShowRedPoint(), redPoint);
    }
    popUp()->confirmButton()->click();
    settle();
    // Exactly one upgrade is handed on: the three rows that ended in an alert or a toast passed
    // nothing along.
    ASSERT_EQ(handedOn.size(), 1u);
    EXPECT_EQ(handedOn[0].first, record);
}

TEST_F(W350Page, TheDevelopmentModeLightsThePointAndOffersTheLocalCopy)
{
    openAnswered();
    serve(kManifestPath, FirmwareCheckFixture::manifest(QStringLiteral("0.0.1")));
    ModeManager& mode = ModeManager::manager();
    mode.setModeState(1);
    // Creates the directory that receives the local copy.
    mode.mkModeDir();
    const QString address = page->firmwareCheck()->manifestAddress();
    // A copy left by an earlier run would satisfy the wait below without any fetch.
    QFile::remove(QDir(mode.modeDir()).filePath(QStringLiteral("device_upgrade_W350.json")));
    page->checkButton()->setIsShowRedPoint(false);
    auto done = std::make_shared<bool>(false);
    page->requestUpload([done] { *done = true; });
    ASSERT_TRUE(waitFor([done] { return *done; }));
    // No versions compared: the point lights, and the missing local copy is fetched.
    EXPECT_TRUE(page->checkButton()->isShowRedPoint());
    // The click must not come before the copy exists, since the copy is what it offers.
    ASSERT_TRUE(waitFor([&] { return mode.isExistJsonWithURL(address); }));
    // The click offers the local copy as it is, though it is older.
    page->firmwareUpgrade();
    ASSERT_TRUE(waitFor([this] { return popUp() != nullptr; }));
    popUp()->confirmButton()->click();
    settle();
    ASSERT_EQ(handedOn.size(), 1u);
    // 0.0.1 is the version in the served manifest, so its content has passed through the local
    // copy into the upgrade model.
    EXPECT_EQ(handedOn[0].second->kernel_version, QStringLiteral("0.0.1"));
}

TEST_F(W350Page, Screenshots)
{
    openAnswered();
    inject(byte8(43, 0));
    // Custom comes after manual white balance and takes that mode over, so the picture shows the
    // white-balance slider enabled.
    inject(byte8(39, 1));
    // The zoom at its minimum shows the pan and tilt buttons turned off.
    inject(ranged(47, 100, 100, 400));
    photograph(QStringLiteral("webcam/w350-custom-zoom-minimum"));
    choose(0);
    photograph(QStringLiteral("webcam/w350-blackwhite"));
    SUCCEED();
}

} // namespace
