// The W310 page (vendor-HID mode) against a simulated camera: the reads per tab on the virtual
// clock, the replies shown in the three panels, the commands the panels' actions send, the resets,
// the rename rule and the update button's check.
#include "WebcamPageFixture.h"

#include "devices/webcam/VXWSeriesDevice.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/webcam/VXW310DetailView.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/slider/VXSlider.h"
#include "widgets/toast/VXSheetLabel.h"

#include <QLineEdit>

namespace {

using webcampagetest::byte8;
using webcampagetest::bytes;
using webcampagetest::ranged;
using webcampagetest::report;

// The two constants belong to different numberings: kW310 chooses the simulated camera that is
// plugged in, kW310Type the page type that is opened.
constexpr std::uint16_t kW310 = 0x2016;
constexpr std::uint64_t kW310Type = 5;
// This is the path in the test environment. In production the same file name is asked for in
// another folder, as a test further down checks.
const QString kManifestPath = QStringLiteral("W310/device_upgrade_W310_SN_UVC.json");

// The accessors read through the current page, so they may be used only after open has created it.
class W310Page : public webcampagetest::WebcamPage<VXW310DetailView> {
protected:
    // The page with its camera tab read and answered, and the writes cleared.
    void openAnswered()
    {
        // The camera is plugged in before the page opens, so the reads on arrival have something
        // to answer them. The last of those reads goes out at 450 ms, so 600 ms covers the whole
        // series, and clearing afterwards leaves each test with only the writes it causes itself.
        plug(kW310);
        open(kW310Type);
        advance(600);
        camera->clearWrites();
    }
    VXWSCameraController* cameraTab() const { return page->cameraController(); }
    VXWSVideoController* videoTab() const { return page->videoController(); }
    VXWSeriesDevice& device() const { return *page->wSeriesDevice(); }
};

TEST_F(W310Page, EachTabReadsItsSettingsWithPausesBetween)
{
    plug(kW310);
    // Without the replies that ask for more, each tab's reads stand alone.
    camera->dropReplies(6, 11);
    // A reply to 11 makes the page read 39, and a reply to 45 can make it read 47. Either would
    // add a write to the lists below and break the exact comparison.
    camera->dropReplies(6, 45);
    // Each read is paired with its time in milliseconds since the step began. A tab of -1 stands
    // for opening the page instead of pressing a tab button.
    struct TabCase {
        const char* name;
        int tab;
        std::vector<std::pair<QByteArray, std::int64_t>> reads;
    };
    // The rows depend on their order, since the last one returns to a tab that the earlier ones
    // have left. The camera tab reads at once and then every 50 ms, so its tenth read falls at
    // 450. The other two tabs wait 50 ms first, so the eighth video read falls at 400.
    const TabCase cases[] = {
        {"camera (on arrival)",
         -1,
         {{bytes({7, 6, 31}), 0},
          {bytes({7, 6, 25}), 50},
          {bytes({7, 6, 27}), 100},
          {bytes({7, 6, 21}), 150},
          {bytes({7, 6, 23}), 200},
          {bytes({7, 6, 55}), 250},
          {bytes({7, 6, 49}), 300},
          {bytes({7, 6, 51}), 350},
          {bytes({7, 6, 53}), 400},
          {bytes({7, 6, 45}), 450}}},
        {"video",
         1,
         {{bytes({7, 6, 15}), 50},
          {bytes({7, 6, 1}), 100},
          {bytes({7, 6, 3}), 150},
          {bytes({7, 6, 41}), 200},
          {bytes({7, 6, 7}), 250},
          {bytes({7, 6, 43}), 300},
          {bytes({7, 6, 11}), 350},
          {bytes({7, 6, 45}), 400}}},
        {"settings", 2, {{bytes({7, 2, 9}), 50}, {bytes({7, 6, 33}), 100}}},
        {"camera again", 0, {{bytes({7, 6, 31}), 0}, {bytes({7, 6, 25}), 50}, {bytes({7, 6, 45}), 450}}},
    };
    for (const TabCase& test : cases) {
        SCOPED_TRACE(test.name);
        camera->clearWrites();
        // The start is taken after the old writes are cleared and before the tab is pressed, so
        // the offsets include any pause before the first read.
        const std::int64_t start = world.clock->nowMs();
        if (test.tab < 0) {
            open(kW310Type);
        } else {
            page->tabBar()->buttonPressed(page->tabBar()->button(test.tab));
            settleDevice();
            EXPECT_EQ(page->tabView()->currentIndex(), test.tab);
        }
        advance(600);
        const auto writes = timedWrites(start);
        if (test.tab == 0) {
            // The last row lists only the first, second and final reads, so the count is checked
            // separately. Asserting it first also keeps the element accesses below within range.
            ASSERT_EQ(writes.size(), 10u);
            EXPECT_EQ(writes.front(), test.reads[0]);
            EXPECT_EQ(writes[1], test.reads[1]);
            EXPECT_EQ(writes.back(), test.reads[2]);
        } else {
            EXPECT_EQ(writes, test.reads);
        }
    }
}

TEST_F(W310Page, RepliesShowInTheirPanels)
{
    openAnswered();
    // Resolutions: the last entry equal to the current value is selected, else the first.
    inject(report({7, 6, 21, 0, 0, 9, 9, 0x02, 0xD0, 3, 0x04, 0x38, 0x02, 0xD0, 0x01, 0xE0}));
    VXPopUpButton* resolution = cameraTab()->resolutionPopUpButton();
    // Three resolutions make four items because the menu carries one extra leading entry, which
    // the item index does not count. The current value 0x02D0 is 720 and the list is 1080, 720,
    // 480, so the index is 1.
    EXPECT_EQ(resolution->numberOfItems(), 4);
    EXPECT_EQ(resolution->itemIndex(), 1);
    // The current value is now 0x0258, or 600, which is not in the list, so the selection falls
    // back to the first entry.
    inject(report({7, 6, 21, 0, 0, 9, 9, 0x02, 0x58, 3, 0x04, 0x38, 0x02, 0xD0, 0x01, 0xE0}));
    EXPECT_EQ(resolution->itemIndex(), 0);
    inject(report({7, 6, 21, 0, 0, 9, 9, 0x02, 0xD0, 3, 0x02, 0xD0, 0x04, 0x38, 0x02, 0xD0}));
    EXPECT_EQ(resolution->itemIndex(), 2);
    // A count beyond the report takes the eleven entries that fit, and nothing beyond.
    QByteArray beyond = report({7, 6, 21, 0, 0, 9, 9, 0x01, 0xE0, 200});
    // Entries take two bytes each, high byte first, starting at byte 10. This fills the low bytes,
    // from byte 11 for the first entry to byte 31 for the eleventh, which is the end of the
    // 32-byte report, although the count claims 200.
    for (int index = 0; index < 11; ++index) beyond[11 + 2 * index] = static_cast<char>(index + 1);
    inject(beyond);
    EXPECT_EQ(resolution->numberOfItems(), 12);

    // The empty first title is the menu's extra leading entry, so the rates themselves start at
    // the second position of the list.
    EXPECT_EQ(VXW310DetailView::frameRateTitles({30, 15}),
              QStringList({QString(), QStringLiteral("30Hz"), QStringLiteral("15Hz")}));

    struct SwitchCase {
        QByteArray on;
        QByteArray off;
        VXButton* button;
    };
    // The privacy switch reports off as 2, while the two flips report it as 0, so the three
    // replies cannot share one rule for off.
    const SwitchCase switches[] = {
        {byte8(55, 1), byte8(55, 2), cameraTab()->protectionButton()},
        {byte8(51, 1), byte8(51, 0), cameraTab()->hfButton()},
        {byte8(53, 1), byte8(53, 0), cameraTab()->vfButton()},
    };
    for (const SwitchCase& test : switches) {
        // The on reply comes first, so that the off reply has a selected button to change.
        inject(test.on);
        EXPECT_TRUE(test.button->selected());
        inject(test.off);
        EXPECT_FALSE(test.button->selected());
    }

    // Anti-flicker shows v − 1 (0 for 0).
    for (const auto& [wire, shown] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}}) {
        // This is the reverse of what the page sends: positions 0 and 1 go out as 1 and 2. The
        // wire value 0 has no position of its own and is shown as the first, not as -1.
        inject(byte8(15, wire));
        EXPECT_EQ(videoTab()->plfPopUpButton()->itemIndex(), shown) << wire;
    }
    // Ranges are unsigned.
    inject(ranged(1, 0xFFFF, 0, 0xFFFF));
    // Read as a signed 16-bit number, 0xFFFF would be -1 and the slider would get a maximum below
    // its minimum.
    EXPECT_EQ(videoTab()->brightnessSlider()->maximum(), 65535);
    EXPECT_EQ(videoTab()->brightnessSlider()->value(), 65535);
    inject(ranged(7, 40, 0, 100));
    EXPECT_EQ(videoTab()->saturationSlider()->value(), 40);
    inject(byte8(43, 1));
    // The value 1 means automatic white balance, the same value the page sends to turn it on, and
    // the manual slider is disabled while it applies.
    EXPECT_FALSE(videoTab()->wbSlider()->isEnabled());

    // Version parts are hexadecimal digits; the device keeps the text.
    inject(report({7, 2, 9, 0, 0, 3, 3, 1, 10, 3}));
    // The parts 1, 10 and 3 become 1, a and 3. The next reply ends in 16, which gives two digits,
    // 10, so a part is not limited to one character.
    EXPECT_EQ(page->wSeriesDevice()->version(), QStringLiteral("1.a.3"));
    EXPECT_TRUE(page->settingController()->versionValueField()->text().contains(QStringLiteral("1.a.3")));
    inject(report({7, 2, 9, 0, 0, 3, 3, 1, 0, 16}));
    EXPECT_EQ(page->wSeriesDevice()->version(), QStringLiteral("1.0.10"));

    // A name reply is read no further than the report.
    inject(report({7, 6, 33, 0, 0, 6, 6, 'D', 'e', 's', 'k', ' ', '2'}));
    EXPECT_EQ(page->settingController()->nameValueField()->text(), QStringLiteral("Desk 2"));
    // The reply claims 200 characters, but the text starts at byte 7 of a 32-byte report, so only
    // 25 can be taken.
    QByteArray longName = report({7, 6, 33, 0, 0, 200, 200});
    for (int index = 7; index < 32; ++index) longName[index] = 'x';
    inject(longName);
    EXPECT_EQ(page->settingController()->nameValueField()->text(), QString(25, QLatin1Char('x')));

    // The zoom value is kept on the device, shown nowhere.
    inject(ranged(47, 120, 100, 500));
    EXPECT_EQ(device().zoomValue(), 120);
}

TEST_F(W310Page, RepliesThatAskForMoreReadBeforeAnyCommandTheyCause)
{
    openAnswered();
    // The filter read is left unanswered. A reply to it could apply a preset, whose commands would
    // then mix with the single read expected here.
    camera->dropReplies(6, 39);
    inject(ranged(11, 4600, 2800, 6500));
    // Only the first three bytes of each write are compared, which is enough to tell which read
    // was sent.
    EXPECT_EQ(written(3), std::vector<QByteArray>({bytes({7, 6, 39})}));
    camera->clearWrites();
    camera->dropReplies(6, 47);
    inject(byte8(45, 0));
    EXPECT_EQ(written(3), std::vector<QByteArray>({bytes({7, 6, 47})}));

    // A filter reply other than 3 applies the preset: four image settings go to the camera (within
    // the ranges the camera reported).
    for (int command : {1, 3, 41, 7}) inject(ranged(command, 10, 0, 500));
    camera->clearWrites();
    // The position in the filter menu is not used as the preset's key directly; the menu entry
    // names the record to look up.
    const VXFilterPreset preset = VXWSeriesDevice::getFilterData(VXWSVideoController::filters()[2].presetRecord);
    inject(byte8(39, 2));
    EXPECT_EQ(device().filter(), 2);
    // Each setting is written with the number of its read plus one, so 1, 3, 41 and 7 become 2, 4,
    // 42 and 8. The value is split into two bytes, high byte first. The order of the four writes
    // is checked too.
    EXPECT_EQ(written(), std::vector<QByteArray>({
                             bytes({7, 6, 2, 0, 0, 2, 2, preset.brightness >> 8, preset.brightness & 0xFF}),
                             bytes({7, 6, 4, 0, 0, 2, 2, preset.contrast >> 8, preset.contrast & 0xFF}),
                             bytes({7, 6, 42, 0, 0, 2, 2, preset.sharpness >> 8, preset.sharpness & 0xFF}),
                             bytes({7, 6, 8, 0, 0, 2, 2, preset.saturation >> 8, preset.saturation & 0xFF}),
                         }));
    camera->clearWrites();
    // Filter 3 is still stored and shown in the menu, but it must not overwrite the image
    // settings, so nothing is sent.
    inject(byte8(39, 3));
    EXPECT_EQ(device().filter(), 3);
    EXPECT_EQ(videoTab()->filterPopUpButton()->itemIndex(), 3);
    EXPECT_TRUE(camera->writes().empty());
}

TEST_F(W310Page, ResolutionAcknowledgementOnlyWhenAccepted)
{
    openAnswered();
    // The refused status 0x21 is tried first, while no alert exists. In the other order, the alert
    // raised by 0x20 would still be there and hide the difference.
    inject(report({7, 6, 22, 0, 0, 1, 1, 0x21}));
    EXPECT_TRUE(alerts().isEmpty());
    inject(report({7, 6, 22, 0, 0, 1, 1, 0x20}));
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->content(), VXLocalized("PlugBackReactivate"));
}

TEST_F(W310Page, PanelActionsSendOneCommandEach)
{
    openAnswered();
    struct ActionCase {
        const char* name;
        std::function<void(VXW310DetailView&)> act;
        QByteArray expected;
    };
    // Numbers of two bytes go out high byte first: 300 is 0x012C and is sent as 1, 0x2C, and 4600
    // is 0x11F8. One-byte commands state a length of 1, and the zero after the value is padding.
    // Exposure uses 2 for automatic and 1 for manual, unlike the other switches, which use 1 and
    // 0.
    const ActionCase cases[] = {
        {"first resolution is position 0", [](auto& p) { p.selectedResolution(0); },
         bytes({7, 6, 22, 0, 0, 2, 2, 0, 0})},
        {"third resolution", [](auto& p) { p.selectedResolution(2); }, bytes({7, 6, 22, 0, 0, 2, 2, 0, 2})},
        {"frame rate", [](auto& p) { p.selectedFrame(1); }, bytes({7, 6, 24, 0, 0, 2, 2, 0, 1})},
        {"horizontal flip on", [](auto& p) { p.checkHorizontalFlip(true); }, bytes({7, 6, 52, 0, 0, 1, 1, 1, 0})},
        {"vertical flip off", [](auto& p) { p.checkVerticalFlip(false); }, bytes({7, 6, 54, 0, 0, 1, 1, 0, 0})},
        {"privacy on", [](auto& p) { p.checkProtection(true); }, bytes({7, 6, 56, 0, 0, 1, 1, 1, 0})},
        {"auto exposure on", [](auto& p) { p.checkAutoExposure(true); }, bytes({7, 6, 36, 0, 0, 1, 1, 2, 0})},
        {"auto exposure off", [](auto& p) { p.checkAutoExposure(false); }, bytes({7, 6, 36, 0, 0, 1, 1, 1, 0})},
        {"anti-flicker 50Hz is 1", [](auto& p) { p.selectedPowerLineFrequency(0); },
         bytes({7, 6, 16, 0, 0, 1, 1, 1, 0})},
        {"anti-flicker 60Hz is 2", [](auto& p) { p.selectedPowerLineFrequency(1); },
         bytes({7, 6, 16, 0, 0, 1, 1, 2, 0})},
        {"filter", [](auto& p) { p.selectedFilter(2); }, bytes({7, 6, 40, 0, 0, 1, 1, 2, 0})},
        {"brightness", [](auto& p) { p.sliderBrightness(300); }, bytes({7, 6, 2, 0, 0, 2, 2, 1, 0x2C})},
        {"sharpness", [](auto& p) { p.sliderSharpen(5); }, bytes({7, 6, 42, 0, 0, 2, 2, 0, 5})},
        {"white balance auto", [](auto& p) { p.checkWB(true); }, bytes({7, 6, 44, 0, 0, 1, 1, 1, 0})},
        {"white balance value", [](auto& p) { p.sliderWB(4600); }, bytes({7, 6, 12, 0, 0, 2, 2, 0x11, 0xF8})},
    };
    // Without its acknowledgement, a resolution command cannot raise the alert about plugging the
    // camera back in while the remaining rows run.
    camera->dropReplies(6, 22);
    for (const ActionCase& test : cases) {
        SCOPED_TRACE(test.name);
        camera->clearWrites();
        test.act(*page);
        settleDevice();
        // Comparing the whole list, not just looking for the command, also proves that the action
        // sent nothing else.
        EXPECT_EQ(written(), std::vector<QByteArray>({test.expected}));
    }
    // The filter row chose 2, and the rows after it must not have changed what the device object
    // remembers.
    EXPECT_EQ(device().filter(), 2);
}

TEST_F(W310Page, ResetRereadsOnlyTheTabItCameFrom)
{
    openAnswered();
    // The replies to 11 and 45 are dropped so that the follow-up reads they cause do not appear
    // among the reads of the reset.
    camera->dropReplies(6, 11);
    camera->dropReplies(6, 45);
    struct ResetCase {
        const char* name;
        std::function<void(VXW310DetailView&)> press;
        int button;
        std::vector<QByteArray> expected;
    };
    // Button 0 cancels and button 1 continues. On continue, the reset command comes first and the
    // reads after it, since they are there to fetch the restored values. Each list holds the reads
    // of one tab in their usual order, so a read belonging only to the other tab would fail the
    // comparison.
    const ResetCase cases[] = {
        {"camera tab, cancel", [](auto& p) { p.cameraReset(); }, 0, {}},
        {"camera tab, continue",
         [](auto& p) { p.cameraReset(); },
         1,
         {bytes({7, 2, 20}), bytes({7, 6, 31}), bytes({7, 6, 25}), bytes({7, 6, 27}), bytes({7, 6, 21}),
          bytes({7, 6, 23}), bytes({7, 6, 55}), bytes({7, 6, 49}), bytes({7, 6, 51}), bytes({7, 6, 53}),
          bytes({7, 6, 45})}},
        {"video tab, continue",
         [](auto& p) { p.videoReset(); },
         1,
         {bytes({7, 2, 20}), bytes({7, 6, 15}), bytes({7, 6, 1}), bytes({7, 6, 3}), bytes({7, 6, 41}), bytes({7, 6, 7}),
          bytes({7, 6, 43}), bytes({7, 6, 11}), bytes({7, 6, 45})}},
    };
    for (const ResetCase& test : cases) {
        SCOPED_TRACE(test.name);
        camera->clearWrites();
        test.press(*page);
        settleDevice();
        // The alert is counted before it is used, and nothing may be sent until one of its buttons
        // is pressed.
        ASSERT_EQ(alerts().size(), 1);
        EXPECT_EQ(alerts().first()->content(), VXLocalized("RestoreFactorySettingsTips"));
        pressAlertButton(test.button);
        // The full wait matters for the cancel row as well: only after it does an empty list show
        // that no delayed read was started.
        advance(600);
        EXPECT_EQ(written(3), test.expected);
    }
}

TEST_F(W310Page, RenameChecksLengthThenCharacters)
{
    openAnswered();
    struct NameCase {
        QString name;
        const char* notice; // nullptr: sent
    };
    // The names sit on both sides of the limits: 2 and 25 characters pass, 1 and 26 do not. The
    // accented name has an allowed length, so its refusal shows that only unaccented letters
    // count.
    const NameCase cases[] = {
        {QStringLiteral("Cam 01"), nullptr},
        {QStringLiteral("ab"), nullptr},
        {QString(25, QLatin1Char('a')), nullptr},
        {QStringLiteral("a"), "LettersNumbersSpaces2_25"},
        {QString(26, QLatin1Char('a')), "LettersNumbersSpaces2_25"},
        // The length is judged before the characters.
        {QStringLiteral("-"), "LettersNumbersSpaces2_25"},
        {QStringLiteral("Cam_01"), "LetterNumberSpacerOnly"},
        {QStringLiteral("Cam-01"), "LetterNumberSpacerOnly"},
        {QStringLiteral("Caméra"), "LetterNumberSpacerOnly"},
    };
    for (const NameCase& test : cases) {
        SCOPED_TRACE(test.name.toStdString());
        camera->clearWrites();
        page->saveName(test.name);
        settleDevice();
        if (test.notice == nullptr) {
            EXPECT_TRUE(alerts().isEmpty());
            const QByteArray utf8 = test.name.toUtf8();
            ASSERT_EQ(camera->writes().size(), 1u);
            // The length stands twice, in bytes 5 and 6, and counts UTF-8 bytes, which for
            // accepted names equals the number of characters. The longest name ends exactly at
            // byte 32. Only this first part is compared, so the padding behind a shorter name does
            // not matter.
            EXPECT_EQ(camera->writes()[0].bytes.left(7 + utf8.size()),
                      bytes({7, 6, 34, 0, 0, int(utf8.size()), int(utf8.size())}) + utf8);
        } else {
            ASSERT_EQ(alerts().size(), 1);
            EXPECT_EQ(alerts().first()->content(), VXLocalized(test.notice));
            EXPECT_TRUE(camera->writes().empty());
            // The next row expects either no alert or exactly one, so this one must be gone first.
            closeAlerts();
        }
    }
}

TEST_F(W310Page, UpdateButtonOffersOnlyANewerFirmware)
{
    openAnswered();
    // This makes the camera's firmware 1.a.3, the version every row below is compared with.
    inject(report({7, 2, 9, 0, 0, 3, 3, 1, 10, 3}));
    struct CheckCase {
        const char* name;
        QByteArray body;
        int status;
        const char* shown; // alert content, "popup", "toast" or nullptr
    };
    // The status decides before the body does: an HTML page with status 200 counts as a failed
    // check, while one with 404 gives the network notice. The newer row has to stay last, because
    // its pop-up is left open for the steps after the loop.
    const CheckCase cases[] = {
        {"equal", FirmwareCheckFixture::manifest(QStringLiteral("1.a.3")), 200, "LatestVersion"},
        {"older", FirmwareCheckFixture::manifest(QStringLiteral("1.9.3")), 200, "LatestVersion"},
        // A check that could not be made says so.
        {"not JSON", QByteArray("<html>"), 200, "CheckedFailed"},
        {"server error", QByteArray("{}"), 500, "toast"},
        {"no manifest there", QByteArray("<html><body>Not Found</body></html>"), 404, "toast"},
        // Hexadecimal letters compare as characters: 1.9.3 is older than 1.a.3.
        {"newer", FirmwareCheckFixture::manifest(QStringLiteral("2.0.0")), 200, "popup"},
    };
    for (const CheckCase& test : cases) {
        SCOPED_TRACE(test.name);
        serve(kManifestPath, test.body, test.status);
        // The requests are counted before the press, so that the check at the end of the pass can
        // show that one press asks for the manifest once.
        const int before = requestsFor(kManifestPath);
        QApplication::setActiveWindow(&window);
        page->wsSettingButton();
        const QString shown = QString::fromLatin1(test.shown == nullptr ? "" : test.shown);
        if (shown == QStringLiteral("popup")) {
            ASSERT_TRUE(waitFor([this] { return popUp() != nullptr; }));
        } else if (shown == QStringLiteral("toast")) {
            // Two rows end in a toast, and the first one's may still be listed when the second
            // runs, so the test waits for the number to grow and then looks at the last.
            const qsizetype shownBefore = toasts().size();
            ASSERT_TRUE(waitFor([&] { return toasts().size() > shownBefore; }));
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
        EXPECT_EQ(requestsFor(kManifestPath), before + 1);
    }
    // Continuing hands the manifest's model to the upgrade window.
    ASSERT_NE(popUp(), nullptr);
    // Nothing is handed on until the pop-up is confirmed. The upgrade window then gets the page's
    // own device record together with the version read from the manifest, 2.0.0.
    popUp()->confirmButton()->click();
    settle();
    ASSERT_EQ(handedOn.size(), 1u);
    EXPECT_EQ(handedOn[0].first, record);
    EXPECT_EQ(handedOn[0].second->kernel_version, QStringLiteral("2.0.0"));
}

TEST_F(W310Page, TheProductionManifestIsAskedForInItsOwnFolder)
{
    openAnswered();
    serve(kManifestPath, FirmwareCheckFixture::manifest(QStringLiteral("9.0.0")));
    setTestEnvironment(false);
    // The address is worked out when it is asked for, so the switch takes effect on a page that is
    // already open. Production uses the Speaker folder, while the test environment keeps the W310
    // one.
    EXPECT_EQ(page->firmwareCheck()->manifestAddress(),
              FirmwareCheckFixture::kProductionBase + QStringLiteral("Speaker/device_upgrade_W310_SN_UVC.json"));
    // The test environment is switched back on, and the address must follow again, which shows
    // that the production one was not kept.
    setTestEnvironment(true);
    EXPECT_TRUE(page->firmwareCheck()->manifestAddress().endsWith(QStringLiteral("/test/") + kManifestPath));
}

TEST_F(W310Page, Screenshots)
{
    openAnswered();
    // The two replies give the picture a filled resolution menu with 720 selected and the
    // horizontal flip switched on.
    inject(report({7, 6, 21, 0, 0, 9, 9, 0x02, 0xD0, 3, 0x04, 0x38, 0x02, 0xD0, 0x01, 0xE0}));
    inject(byte8(51, 1));
    photograph(QStringLiteral("webcam/w310-camera"));
    for (int tab : {1, 2}) {
        page->tabBar()->buttonPressed(page->tabBar()->button(tab));
        // The wait lets the reads of the newly opened tab go out and be answered before the
        // picture is taken.
        advance(600);
        photograph(tab == 1 ? QStringLiteral("webcam/w310-video") : QStringLiteral("webcam/w310-settings"));
    }
    // The test makes no checks of its own beyond running through; it exists for the pictures.
    SUCCEED();
}

} // namespace
