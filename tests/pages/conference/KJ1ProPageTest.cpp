// The KJ1 Pro page (Roomorb Pro) against a simulated conference camera: its paced burst with the
// serial number and the host notice, the heartbeat, its two video modes, the switches that flip at
// once, the shot-mode and shot-direction rules, the serial number and product id lines, the
// column's geometry and the firmware check of the main part only.
#include "ConferencePageFixture.h"

#include "camera/panels/VXAngleSettingView.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/conference/VXAPModeDetailView.h"
#include "pages/conference/VXKJ1ProDetailView.h"
#include "platform/core/ClockTimer.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/progress/VXProgressHUD.h"
#include "widgets/slider/VXSlider.h"
#include "widgets/toast/VXSheetLabel.h"

#include <QLabel>

namespace {

using conftest::bytes;
using conftest::conferenceManifest;
using conftest::event;
using conftest::ranged;
using conftest::report;

// Tests put manifests at this path on the loopback server and count the requests for it, so it has
// to be exactly the path the page asks for. With any other path the waits on requestsFor would run
// out.
const QString kManifestPath = QStringLiteral("KJ1Pro/device_upgrade_KJ1Pro.json");
// The notice that closes a burst. It differs from the heartbeat only in its last byte, 0 here and
// 2 there, and both are eight bytes long so that they compare equal to the eight-byte heads
// timedWrites keeps.
const QByteArray kStartNotice = bytes({7, 0xF0, 0, 0, 0, 1, 1, 0});
const QByteArray kHeartbeat = bytes({7, 0xF0, 0, 0, 0, 1, 1, 2});

// A query carries its group and command and zeros after them: read(6, 67) gives 07 06 43 00 00 00
// 00 00. The zero padding up to eight bytes matters because the written reports are compared at
// that length.
QByteArray read(int group, int command)
{
    return bytes({7, group, command, 0, 0, 0, 0, 0});
}

// Adds to the shared conference fixture what the tests of this page repeat: a page whose opening
// burst is over, a choice in a pull-down, and the written reports with their times.
class KJ1ProPage : public conftest::ConferencePage<VXKJ1ProDetailView> {
protected:
    // Runs the clock 300 ms past the opening, beyond the burst's last write at 190 ms and the
    // repeated shot mode query, then forgets the writes. What a test finds afterwards comes from
    // its own actions, as long as it stays short of the first heartbeat at 1000 ms.
    void openAnswered()
    {
        plug(conftest::kKJ1ProProductId);
        open(conftest::kKJ1ProType);
        advance(300);
        camera->clearWrites();
    }
    // itemSelected counts one higher than itemIndex does: choose(button, 1) calls itemSelected(2),
    // and the pull-down then reports itemIndex 1. The device is settled here, so the resulting
    // write can be checked at once.
    void choose(VXPopUpButton* button, int index)
    {
        button->itemSelected(index + 1);
        settleDevice();
    }
    // Writes with their time since `start`.
    std::vector<std::pair<QByteArray, std::int64_t>> timedWrites(std::int64_t start) const
    {
        // Each report is cut to its first eight bytes, so padding behind them plays no part in a
        // comparison. Writes made before `start` stay in the list with negative times.
        std::vector<std::pair<QByteArray, std::int64_t>> out;
        for (const auto& write : camera->writes()) out.emplace_back(write.bytes.left(8), write.timeMs - start);
        return out;
    }
    int count(const QByteArray& head) const
    {
        int found = 0;
        for (const QByteArray& write : written()) found += write == head ? 1 : 0;
        return found;
    }
};

TEST_F(KJ1ProPage, TheBurstIsPacedAndEndsWithTheSerialNumberAndTheNotice)
{
    plug(conftest::kKJ1ProProductId);
    // Taken after the plug and before the page opens, so the first read of the burst stands at 0
    // ms.
    const std::int64_t start = world.clock->nowMs();
    open(conftest::kKJ1ProType);
    advance(250);
    // The order is part of the check. There are 19 reads sent 10 ms apart, so the last one,
    // read(11, 9), goes out at 18 * 10 = 180 ms and the serial number query follows at 190 ms.
    const std::vector<QByteArray> reads = {
        read(2, 9),  read(6, 79), read(6, 83), read(6, 67), read(6, 53), read(6, 51), read(2, 34),
        read(6, 81), read(6, 15), read(6, 69), read(6, 19), read(6, 35), read(6, 1),  read(6, 3),
        read(6, 41), read(6, 7),  read(6, 43), read(6, 11), read(11, 9),
    };
    std::vector<std::pair<QByteArray, std::int64_t>> expected;
    for (std::size_t index = 0; index < reads.size(); ++index)
        expected.emplace_back(reads[index], static_cast<std::int64_t>(index) * 10);
    // The serial number follows the last read's pause, the notice right after it.
    expected.emplace_back(read(2, 18), 190);
    expected.emplace_back(kStartNotice, 190);
    auto writes = timedWrites(start);
    // The shot direction's answer asks for the shot mode again, after the burst.
    ASSERT_GE(writes.size(), expected.size());
    // Drops whatever was written after the notice. The size is asserted first because resize would
    // fill a shorter list with empty entries and hide that writes were lacking.
    writes.resize(expected.size());
    EXPECT_EQ(writes, expected);
}

// The burst's last pause follows the notice only when the camera took it: the shot mode the shot
// direction's answer asks for again, after the burst, goes out 10 ms after a notice sent, at once
// after a notice refused.
TEST_F(KJ1ProPage, TheLastPauseFollowsTheNoticeOnlyWhenItWentOut)
{
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "notice refused" : "notice sent");
        // The page of the earlier pass has to go before the next camera is plugged, or its timers
        // would go on writing during the second measurement.
        delete page;
        page = nullptr;
        plug(conftest::kKJ1ProProductId, refused ? 0x01400000 : 0x01300000);
        // The notice is the burst's 21st report: 19 reads, the serial number, the notice.
        if (refused) camera->failWrite(21);
        const std::int64_t start = world.clock->nowMs();
        open(conftest::kKJ1ProType);
        advance(250);
        // All times count from just before the opening, so both passes expect the notice at 190 ms
        // and differ only in the write after it.
        const auto writes = timedWrites(start);
        const auto notice =
            std::find_if(writes.begin(), writes.end(), [](const auto& write) { return write.first == kStartNotice; });
        // These are assertions that end the test, since the lines below read through the iterator
        // and its successor, which must not be the end of the list.
        ASSERT_NE(notice, writes.end());
        EXPECT_EQ(notice->second, 190);
        ASSERT_NE(notice + 1, writes.end());
        EXPECT_EQ((notice + 1)->first, read(6, 67)); // the shot mode
        // A sent notice is followed by its 10 ms pause, 190 + 10 = 200. A refused one adds no
        // pause, so the next query leaves in the same millisecond.
        EXPECT_EQ((notice + 1)->second, refused ? 190 : 200);
    }
}

TEST_F(KJ1ProPage, TheHeartbeatSendsNoticeTwoEverySecondAndStartsAgainWithEveryBurst)
{
    plug(conftest::kKJ1ProProductId);
    const std::int64_t start = world.clock->nowMs();
    open(conftest::kKJ1ProType);
    // Ends 50 ms past the third beat, so the beats at 1000, 2000 and 3000 ms are in and a fourth
    // is not yet due.
    advance(3050, 50);
    std::vector<std::int64_t> beats;
    for (const auto& [head, time] : timedWrites(start))
        if (head == kHeartbeat) beats.push_back(time);
    EXPECT_EQ(beats, (std::vector<std::int64_t>{1000, 2000, 3000}));

    // A confirmed reset: its burst 0.5 s later takes a new heartbeat.
    page->reset();
    settle();
    // The zero point is the moment just before the confirmation, because the 0.5 s wait for the
    // new burst starts with the button and not with the call of reset.
    const std::int64_t resetAt = world.clock->nowMs();
    pressAlertButton(1);
    advance(2600, 50);
    beats.clear();
    // The writes were not cleared, so the beats of the first burst are still listed. Their times
    // lie before the reset and come out negative, and the condition on the time leaves them out.
    for (const auto& [head, time] : timedWrites(resetAt))
        if (head == kHeartbeat && time > 0) beats.push_back(time);
    // The new heartbeat counts its seconds from the new burst at 500 ms. An old one still running
    // would have added beats between these two, at about 950 and 1950 ms.
    EXPECT_EQ(beats, (std::vector<std::int64_t>{500 + 1000, 500 + 2000})) << "the old heartbeat stopped";

    // The page's end stops it.
    delete page;
    page = nullptr;
    camera->clearWrites();
    // Long enough for three beats, so an empty list shows that the timer went with the page.
    advance(3000, 500);
    EXPECT_TRUE(written().empty());
}

TEST_F(KJ1ProPage, TwoVideoModesAndTheSwitchesThatFlipAtOnce)
{
    openAnswered();
    EXPECT_EQ(page->zoomView(), nullptr);
    // Two modes can be chosen, yet the count is 3: the items include one more than the choices,
    // which fits the index + 1 that choose passes.
    EXPECT_EQ(page->videoModePopUpButton()->numberOfItems(), 3);
    choose(page->videoModePopUpButton(), 1);
    // The two modes use different commands. Privacy goes out as command 70 with value 2 and the
    // page then reports mode 8; the other mode goes out as command 68 with value 4 and is reported
    // as mode 4.
    EXPECT_EQ(written(), std::vector<QByteArray>{bytes({7, 6, 70, 0, 0, 1, 1, 2})});
    EXPECT_EQ(page->mode(), 8);
    EXPECT_FALSE(page->muteMicButton()->isEnabled());
    EXPECT_FALSE(page->panoramicFrameButton()->isEnabled());
    photograph(QStringLiteral("conference/kj1pro-mode-privacy"));
    camera->clearWrites();
    choose(page->videoModePopUpButton(), 0);
    EXPECT_EQ(written(), std::vector<QByteArray>{bytes({7, 6, 68, 0, 0, 1, 1, 4})});
    EXPECT_EQ(page->mode(), 4);
    EXPECT_TRUE(page->muteMicButton()->isEnabled());
    EXPECT_TRUE(page->angleView()->enable());
    photograph(QStringLiteral("conference/kj1pro-mode-multiplayer"));
    camera->clearWrites();
    // The mode is already shown, so choosing it again must not reach the camera. The writes were
    // cleared just before to make that visible.
    choose(page->videoModePopUpButton(), 0);
    EXPECT_TRUE(written().empty()) << "the mode shown";

    // Both calls come before the device is settled and no reply is injected in between. The two
    // writes must keep the order of the calls.
    page->muteMicCheck();
    page->muteVideoCheck();
    settleDevice();
    EXPECT_EQ(written(), (std::vector<QByteArray>{bytes({7, 2, 35, 0, 0, 1, 1, 1}), bytes({7, 6, 80, 0, 0, 1, 1, 1})}));
    EXPECT_TRUE(page->muteMicButton()->selected());
    EXPECT_TRUE(page->muteVideoButton()->selected());
    inject(ranged(1, 0, 0, 0, 100));
    page->brightnessSlider()->setValue(30);
    page->sliderBrightness();
    EXPECT_EQ(qobject_cast<QLabel*>(page->brightnessSlider()->valueTextField())->text(), QStringLiteral("30"));
}

TEST_F(KJ1ProPage, ShotModeEightIsMovedToFourAndDirectionTwoIsPrivacy)
{
    openAnswered();
    // A camera reporting shot mode 8 is answered with a write of mode 4, and the page shows 4 at
    // once. Privacy also reads as mode 8 on the page, but it is reached through the shot direction
    // and not through this report.
    inject(report({7, 6, 67, 0, 0, 1, 1, 8}));
    EXPECT_EQ(written(), std::vector<QByteArray>{bytes({7, 6, 68, 0, 0, 1, 1, 4})});
    EXPECT_EQ(page->mode(), 4);
    EXPECT_EQ(page->videoModePopUpButton()->itemIndex(), 0);
    // The camera can signal privacy in two ways, as the answer to the shot direction query with
    // value 2 and as an event of its own. Both must lead to the same state.
    const QByteArray privacySignals[] = {report({7, 6, 69, 0, 0, 1, 1, 2}), event(8, 2)};
    for (const QByteArray& privacy : privacySignals) {
        SCOPED_TRACE(privacy.toHex().toStdString());
        // Puts the page back into mode 4 before each signal. Without it the second pass would
        // start in privacy and pass even if its signal were ignored.
        inject(report({7, 6, 67, 0, 0, 1, 1, 4}));
        inject(privacy);
        EXPECT_EQ(page->mode(), 8);
        EXPECT_EQ(page->videoModePopUpButton()->itemIndex(), 1);
        EXPECT_FALSE(page->muteMicButton()->isEnabled());
        EXPECT_FALSE(page->sensitivitySlider()->isEnabled());
    }
    // A mode the pull-down has no option for keeps the option shown.
    inject(event(7, 5));
    EXPECT_EQ(page->mode(), 5);
    // The option is still the privacy one set by the loop above, while mode() already follows the
    // camera to 5.
    EXPECT_EQ(page->videoModePopUpButton()->itemIndex(), 1);
}

TEST_F(KJ1ProPage, TheSerialNumberAndProductIdLines)
{
    openAnswered();
    EXPECT_EQ(page->PIDValueField()->text(), QStringLiteral("%1: 0X0071").arg(VXLocalized("PID")));
    struct Case {
        const char* what;
        QByteArray reply;
        QString shown;
    };
    const QString sn = VXLocalized("SN");
    // The order of the cases matters. Byte 6 of a reply gives the length and the text starts at
    // byte 7, so a length of 200 is cut to the 25 bytes up to the report's end. The last reply is
    // not valid UTF-8, as 0x28 cannot follow 0xC3, and the line must keep what the case before it
    // left there.
    const Case cases[] = {
        {"a serial number", report({7, 2, 18, 0, 0, 0, 6, 'K', 'J', '1', 'P', '0', '7'}),
         sn + QStringLiteral(": KJ1P07")},
        {"a length past the report reads to its end", bytes({7, 2, 18, 0, 0, 0, 200}) + QByteArray(25, 'Z'),
         sn + QStringLiteral(": ") + QString(25, QLatin1Char('Z'))},
        {"bytes that are not UTF-8 give no text", report({7, 2, 18, 0, 0, 0, 2, 0xC3, 0x28}),
         sn + QStringLiteral(": ") + QString(25, QLatin1Char('Z'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inject(c.reply);
        EXPECT_EQ(page->SNValueField()->text(), c.shown);
    }
}

TEST_F(KJ1ProPage, TheColumnFollowsItsGeometry)
{
    openAnswered();
    EXPECT_EQ(page->muteMicButton()->width(), 110);
    // One button of 110, the gap of 12 and a second button of equal width make 232, the width of
    // the pull-down and the sensitivity slider.
    EXPECT_EQ(page->muteVideoButton()->x() - (page->muteMicButton()->x() + page->muteMicButton()->width()), 12);
    EXPECT_EQ(page->videoModePopUpButton()->width(), 232);
    EXPECT_EQ(page->sensitivitySlider()->width(), 232);
    EXPECT_EQ(page->brightnessSlider()->width(), 192);
    EXPECT_EQ(page->startCameraBtn()->geometry(), QRect(28, 24, 232, 32));
    EXPECT_TRUE(page->startCameraBtn()->selected());
    // The camera's access point is off: the line hangs under the switch.
    EXPECT_TRUE(page->apModeView()->isHidden());
    EXPECT_EQ(page->apModeLine()->y(), page->APModeButton()->y() + page->APModeButton()->height() + 16);
    // The check button closes the column, with 40 left free below it. This sum is what lets the
    // column grow when the panel opens.
    EXPECT_EQ(page->settingView()->minimumHeight(), page->checkButton()->y() + page->checkButton()->height() + 40);
    // Kept before the panel opens, as the measure for the growth checked further down.
    const int closed = page->settingView()->minimumHeight();
    // Open, the panel shows between them and the column grows by its height and its gap.
    inject(report({7, 11, 9, 0, 0, 1, 1, 1}));
    ASSERT_FALSE(page->apModeView()->isHidden());
    // On one line, the heading leaves the panel 16 below the switch.
    EXPECT_EQ(page->apModeView()->y(), page->APModeButton()->y() + page->APModeButton()->height() + 16);
    // The panel reaches 4 beyond the other controls on both sides: they start at 28 with a width
    // of 232, the panel at 24 with 240.
    EXPECT_EQ(page->apModeView()->x(), 24);
    EXPECT_EQ(page->apModeView()->width(), 240);
    EXPECT_EQ(page->apModeLine()->y(), page->apModeView()->y() + page->apModeView()->height() + 16);
    EXPECT_EQ(page->settingView()->minimumHeight(), closed + page->apModeView()->height() + 16);
    photograph(QStringLiteral("conference/kj1pro-page"));
    widgettest::saveScreenshot(page->settingView()->grab().toImage(), QStringLiteral("conference/kj1pro-column"));
}

// A heading that wraps ("Режим точки доступа" in Russian takes two lines beside its switch) gets
// the height of its lines: the access-point panel stands below its last line, not over it.
TEST_F(KJ1ProPage, TheAccessPointPanelStandsBelowAWrappedHeading)
{
    // The language manager is shared by the whole process, so the setting found here has to be put
    // back for the tests that follow.
    const unsigned before = VXLanguageManager::manager().languageType();
    VXLanguageManager::manager().setLanguageByType(10);
    openAnswered();
    inject(report({7, 11, 9, 0, 0, 1, 1, 1}));
    // Restored before the first assertion, since a failing ASSERT leaves the test at once and
    // would leave the language changed. It comes after the report, so the panel still opens beside
    // the long heading.
    VXLanguageManager::manager().setLanguageByType(before);
    ASSERT_FALSE(page->apModeView()->isHidden());
    const QLabel* heading = page->apModeTitle();
    ASSERT_TRUE(heading->wordWrap());
    EXPECT_GE(heading->height(), heading->heightForWidth(heading->width())) << "every line of the heading";
    // Makes sure the heading really reaches below the switch. Otherwise the switch would place the
    // panel, as it does with a heading of one line, and the last check would prove nothing about
    // wrapping.
    EXPECT_GT(heading->y() + heading->height(), page->APModeButton()->y() + page->APModeButton()->height());
    EXPECT_EQ(page->apModeView()->y(), heading->y() + heading->height() + 16);
}

TEST_F(KJ1ProPage, OnlyTheMainPartIsCompared)
{
    plug(conftest::kKJ1ProProductId);
    camera->setVersion(1, 2, 3);
    open(conftest::kKJ1ProType);
    struct Case {
        const char* what;
        QByteArray manifest;
        bool redPoint;
    };
    // Version numbers are compared part by part as numbers: 10 is greater than 3, although the
    // text "1.2.10" sorts before "1.2.3". The Bluetooth version 9.9.9 must not light the red point
    // while the main part is the same.
    const Case cases[] = {
        {"a newer Bluetooth part alone", conferenceManifest(QStringLiteral("1.2.3"), QStringLiteral("9.9.9")), false},
        {"a newer main part (10 after 3)", conferenceManifest(QStringLiteral("1.2.10")), true},
        {"an older main part", conferenceManifest(QStringLiteral("1.2.2")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serve(kManifestPath, c.manifest);
        // Counted for each case, because the opening and the cases before it have made requests of
        // their own. One injected version reply must lead to exactly one more.
        const int before = requestsFor(kManifestPath);
        inject(report({7, 2, 9, 0, 0, 6, 6, 1, 2, 3}));
        ASSERT_TRUE(waitFor([&] { return requestsFor(kManifestPath) == before + 1; }));
        // The verdict is read only after the progress display has gone and the events have run.
        // Read earlier, the red point could still show the result of the case before.
        ASSERT_TRUE(waitFor([&] { return VXProgressHUD::HUDForView(page) == nullptr; }));
        settle();
        EXPECT_EQ(record->version(), QStringLiteral("1.2.3"));
        EXPECT_EQ(page->checkButton()->isShowRedPoint(), c.redPoint);
    }
    // A newer main part than the camera's 1.2.3, so the click ends in the confirmation pop-up.
    // Confirming hands the model on with the camera's own version as the current one.
    serve(kManifestPath, conferenceManifest(QStringLiteral("1.3.0")));
    QApplication::setActiveWindow(&window);
    page->firmwareUpgrade();
    ASSERT_TRUE(waitFor([&] { return popUp() != nullptr; }));
    popUp()->confirmButtonAction();
    ASSERT_TRUE(waitFor([&] { return !handedOn.empty(); }));
    EXPECT_EQ(handedOn.front().second->cur_kern_Ver, QStringLiteral("1.2.3"));
}

TEST_F(KJ1ProPage, AFailedClickFetchShowsTheNetworkToast)
{
    plug(conftest::kKJ1ProProductId);
    open(conftest::kKJ1ProType);
    // Served only after the page has opened, so that the click's own fetch is the one sure to meet
    // the status 500.
    serve(kManifestPath, "{}", 500);
    QApplication::setActiveWindow(&window);
    page->firmwareUpgrade();
    // Waiting for the toast first gives the two checks below their meaning: the fetch has ended by
    // then, and still nothing was handed on and no pop-up came.
    ASSERT_TRUE(waitFor([&] { return !toasts().isEmpty(); }));
    EXPECT_TRUE(handedOn.empty());
    EXPECT_EQ(popUp(), nullptr);
}

} // namespace
