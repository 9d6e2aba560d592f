// The KJ1 page (Roomorb) against a simulated conference camera: its burst, every control's report,
// the video modes and the controls they leave usable, the field of view, the reset, the replies
// and events that set the controls, the write-error re-read and the firmware check.
#include "ConferencePageFixture.h"

#include "camera/panels/VXAngleSettingView.h"
#include "camera/panels/VXZoomSettingView.h"
#include "camera/panels/preview/VXCameraView.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/conference/VXKJ1DetailView.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/progress/VXProgressHUD.h"
#include "widgets/slider/VXSlider.h"

#include <QLabel>

namespace {

using conftest::bytes;
using conftest::conferenceManifest;
using conftest::event;
using conftest::ranged;
using conftest::report;

const QString kManifestPath = QStringLiteral("KJ1/device_upgrade_KJ1.json");

// Builds the eight bytes of a read request: 7, the group, the command and five zeros. The tests
// compare writes with it, so read(2, 9) also stands as the mark of a burst's first request.
QByteArray read(int group, int command)
{
    return bytes({7, group, command, 0, 0, 0, 0, 0});
}

class KJ1Page : public conftest::ConferencePage<VXKJ1DetailView> {
protected:
    // The page with its burst answered and its writes cleared.
    void openAnswered()
    {
        // The camera is plugged in before the page opens, so that the page finds a device to bind
        // and to send its burst to.
        plug(conftest::kKJ1ProductId);
        open(conftest::kKJ1Type);
        // The 50 ms let the burst go out and its replies come in. Clearing the writes earlier
        // would leave part of the burst in the list, and later checks for an empty list or for an
        // exact report would fail.
        advance(50);
        camera->clearWrites();
    }
    QString valueText(VXSlider* slider) const { return qobject_cast<QLabel*>(slider->valueTextField())->text(); }
    // Chooses option `index` of a pull-down as the user does.
    void choose(VXPopUpButton* button, int index)
    {
        // itemSelected counts from 1, while itemIndex() counts from 0. Choosing index 4 therefore
        // calls itemSelected(5), and itemIndex() then reads 4.
        button->itemSelected(index + 1);
        settleDevice();
    }
};

TEST_F(KJ1Page, TheBurstReadsEverySettingBackToBackAtOnce)
{
    plug(conftest::kKJ1ProductId);
    // The time is taken just before the page opens. The simulated clock stands still until the
    // test advances it, so a read with any other time was put off by a timer.
    const std::int64_t start = world.clock->nowMs();
    open(conftest::kKJ1Type);
    // The order matters as well as the content, since the loop below compares position by
    // position. Each request appears here once.
    const std::vector<QByteArray> expected = {
        read(2, 9),  read(6, 79), read(6, 47), read(6, 83), read(6, 76), read(6, 53), read(6, 51),
        read(2, 34), read(6, 81), read(6, 15), read(6, 69), read(6, 19), read(6, 35), read(6, 1),
        read(6, 3),  read(6, 41), read(6, 7),  read(6, 43), read(6, 11),
    };
    // This is a copy of the writes so far. The second loop below asks the camera again, because by
    // then the list has grown.
    const auto writes = camera->writes();
    // A shorter list must stop the test here, since the loop indexes writes by the positions of
    // the expected list. Extra writes are not judged until the clock has moved.
    ASSERT_GE(writes.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(writes[index].bytes.left(8), expected[index]);
        EXPECT_EQ(writes[index].timeMs, start);
    }
    // Shot direction 0 asks for the shot mode; no notice and no heartbeat on the KJ1.
    advance(3000, 500);
    // Collects what came after the burst, over three simulated seconds. The comparison is exact,
    // so a repeated burst or a periodic write would fail it as surely as a missing mode read.
    std::vector<QByteArray> after;
    for (std::size_t index = expected.size(); index < camera->writes().size(); ++index)
        after.push_back(camera->writes()[index].bytes.left(8));
    EXPECT_EQ(after, std::vector<QByteArray>{read(6, 67)});
    EXPECT_EQ(page->heartbeatTimer(), nullptr);
}

TEST_F(KJ1Page, EveryControlSendsItsReport)
{
    openAnswered();
    // Ranges from the camera, the panoramic frame off.
    for (int command : {1, 3, 7, 11, 41}) inject(ranged(command, 0, 0, 0, 100));
    // A reported 1 means that the frame is off, so the click in the table below turns it on and
    // must send 0.
    inject(report({7, 6, 83, 0, 0, 1, 1, 1}));
    camera->clearWrites();
    // The cases share one page and run in table order, so each starts from the controls as the one
    // before left them. The automatic white balance case relies on this: the 50 it expects was set
    // by the white balance case.
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<QByteArray> reports;
    };
    // Values in the nine-byte reports take two bytes, the high one first. The dial's 270 goes out
    // as 1 and 14, because 1 * 256 + 14 is 270.
    const std::vector<Case> cases = {
        {"60 Hz", [&] { choose(page->plfPopUpButton(), 1); }, {bytes({7, 6, 16, 0, 0, 0, 0, 2})}},
        {"50 Hz", [&] { choose(page->plfPopUpButton(), 0); }, {bytes({7, 6, 16, 0, 0, 0, 0, 1})}},
        {"microphone mute", [&] { page->muteMicCheck(); }, {bytes({7, 2, 35, 0, 0, 1, 1, 1})}},
        {"video mute", [&] { page->muteVideoCheck(); }, {bytes({7, 6, 80, 0, 0, 1, 1, 1})}},
        {"panoramic frame on sends 0", [&] { page->panoramicFrameChecked(); }, {bytes({7, 6, 84, 0, 0, 1, 1, 0})}},
        {"sensitivity Low sends 2",
         [&] {
             // Setting the slider only moves the control; the call after it is the user's action
             // that sends. The level sent is 2 minus the slider's position, so position 0 gives 2
             // and position 2 gives 0.
             page->sensitivitySlider()->setValue(0);
             page->sensitivitySliderValue();
         },
         {bytes({7, 6, 82, 0, 0, 1, 1, 2})}},
        {"sensitivity Medium sends 1",
         [&] {
             page->sensitivitySlider()->setValue(1);
             page->sensitivitySliderValue();
         },
         {bytes({7, 6, 82, 0, 0, 1, 1, 1})}},
        {"sensitivity High sends 0",
         [&] {
             page->sensitivitySlider()->setValue(2);
             page->sensitivitySliderValue();
         },
         {bytes({7, 6, 82, 0, 0, 1, 1, 0})}},
        {"angle dial",
         [&] { page->angleSettingViewEnd(page->angleView(), 270); },
         {bytes({7, 6, 77, 0, 0, 2, 2, 1, 14})}},
        {"angle reset", [&] { page->resetAngleAction(); }, {bytes({7, 6, 77, 0, 0, 2, 2, 0, 0})}},
        {"vertical flip", [&] { page->verticalFlipChecked(); }, {bytes({7, 6, 54, 0, 0, 1, 1, 1})}},
        {"horizontal flip", [&] { page->horizontalFlipChecked(); }, {bytes({7, 6, 52, 0, 0, 1, 1, 1})}},
        {"brightness",
         [&] {
             page->brightnessSlider()->setValue(40);
             page->sliderBrightness();
         },
         {bytes({7, 6, 2, 0, 0, 2, 2, 0, 40})}},
        {"contrast",
         [&] {
             page->contrastSlider()->setValue(41);
             page->sliderContrast();
         },
         {bytes({7, 6, 4, 0, 0, 2, 2, 0, 41})}},
        {"sharpness",
         [&] {
             // The sharpness report carries other header bytes than brightness and contrast: 0, 2,
             // 2, 0 after the command where those have 0, 0, 2, 2. The value still sits in bytes 7
             // and 8, counted from 0.
             page->sharpenSlider()->setValue(42);
             page->sliderSharpen();
         },
         {bytes({7, 6, 42, 0, 2, 2, 0, 0, 42})}},
        {"saturation",
         [&] {
             page->saturationSlider()->setValue(43);
             page->sliderSaturation();
         },
         {bytes({7, 6, 8, 0, 0, 2, 2, 0, 43})}},
        {"white balance",
         [&] {
             // The slider stays at 50 after this case, and the next one sends that value again
             // behind its mode report.
             page->wbSlider()->setValue(50);
             page->sliderWB();
         },
         {bytes({7, 6, 12, 0, 0, 2, 2, 0, 50})}},
        {"auto white balance: the mode, then the slider's value",
         [&] { page->whiteBalanceAuto(); },
         {bytes({7, 6, 44, 0, 0, 0, 0, 1}), bytes({7, 6, 12, 0, 0, 2, 2, 0, 50})}},
        {"pan up", [&] { page->zoomSettingViewMoveUp(page->zoomView()); }, {bytes({7, 6, 57, 0, 0, 0, 0, 0})}},
        {"pan down", [&] { page->zoomSettingViewMoveDown(page->zoomView()); }, {bytes({7, 6, 58, 0, 0, 0, 0, 0})}},
        {"pan left", [&] { page->zoomSettingViewMoveLeft(page->zoomView()); }, {bytes({7, 6, 59, 0, 0, 0, 0, 0})}},
        {"pan right", [&] { page->zoomSettingViewMoveRight(page->zoomView()); }, {bytes({7, 6, 60, 0, 0, 0, 0, 0})}},
        {"field of view",
         [&] { page->zoomSettingViewSlider(page->zoomView(), 2); },
         {bytes({7, 6, 48, 0, 2, 2, 2, 0, 2})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that a report sent late by one control cannot be counted for
        // the next.
        camera->clearWrites();
        c.act();
        settleDevice();
        // The expected reports are eight or nine bytes long, so the writes are fetched at up to 32
        // bytes and each is cut to the length of its counterpart. A missing or an extra report
        // still fails, because the two lists then differ in size.
        std::vector<QByteArray> sent = written(32);
        for (std::size_t index = 0; index < sent.size() && index < c.reports.size(); ++index)
            sent[index] = sent[index].left(c.reports[index].size());
        EXPECT_EQ(sent, c.reports);
    }
    // The KJ1 leaves its mute switches to the camera's answer; the other switches flip at once.
    EXPECT_FALSE(page->muteMicButton()->selected());
    EXPECT_TRUE(page->panoramicFrameButton()->selected());
    EXPECT_TRUE(page->wbBtn()->selected());
    // Automatic white balance takes the slider away from the user, although its value has just
    // been sent.
    EXPECT_FALSE(page->wbSlider()->isEnabled());
    // A value set by the user shows with a percent sign for brightness but without one for
    // contrast. A reply from the camera writes the brightness text without the sign too, as
    // RepliesSetTheControls expects.
    EXPECT_EQ(valueText(page->brightnessSlider()), QStringLiteral("40%"));
    EXPECT_EQ(valueText(page->contrastSlider()), QStringLiteral("41"));
}

TEST_F(KJ1Page, VideoModesSendTheirCommandAndLeaveTheirControlsUsable)
{
    openAnswered();
    // One row holds the item chosen, the report it sends, the mode the page then holds and the
    // groups of controls left usable. The framing flag covers the panoramic frame, the
    // sensitivity, the angle dial and the angle reset together.
    struct Case {
        int item;
        QByteArray command;
        std::int64_t mode;
        bool mutes, framing, zoomSlider, horizontal, vertical;
    };
    // The field of view is zoomed in when wide angle is chosen: the pan buttons work at once.
    page->zoomView()->setCurVal(2);
    // The rows never choose the same item twice in a row, since choosing the item already shown
    // sends nothing. Wide angle, item 2, comes last because the check after the loop chooses it
    // again. Item 4 alone uses command 70, with the value 2.
    const Case cases[] = {
        {1, bytes({7, 6, 68, 0, 0, 1, 1, 1}), 1, true, true, false, true, false},
        {3, bytes({7, 6, 68, 0, 0, 1, 1, 3}), 3, true, false, false, false, false},
        {4, bytes({7, 6, 70, 0, 0, 1, 1, 2}), 4, false, false, false, false, false},
        {0, bytes({7, 6, 68, 0, 0, 1, 1, 0}), 0, true, true, false, false, false},
        {2, bytes({7, 6, 68, 0, 0, 1, 1, 2}), 2, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The modes before this one have put the field of view back to 0. Without zooming in
        // again, wide angle would start at the widest, where the pan buttons stay disabled, and
        // the two pan checks below would fail.
        if (c.item == 2) page->zoomView()->setCurVal(2);
        camera->clearWrites();
        choose(page->videoModePopUpButton(), c.item);
        EXPECT_EQ(written(), std::vector<QByteArray>{c.command});
        EXPECT_EQ(page->mode(), c.mode);
        EXPECT_EQ(page->videoModePopUpButton()->itemIndex(), c.item);
        EXPECT_EQ(page->muteMicButton()->isEnabled(), c.mutes);
        EXPECT_EQ(page->muteVideoButton()->isEnabled(), c.mutes);
        EXPECT_EQ(page->panoramicFrameButton()->isEnabled(), c.framing);
        EXPECT_EQ(page->sensitivitySlider()->isEnabled(), c.framing);
        EXPECT_EQ(page->angleView()->enable(), c.framing);
        EXPECT_EQ(page->resetAngleButton()->isEnabled(), c.framing);
        EXPECT_EQ(page->zoomView()->enableSlider(), c.zoomSlider);
        EXPECT_EQ(page->zoomView()->enableResetButton(), c.zoomSlider);
        // The pan buttons are usable either by the mode itself or along with the zoom slider. Item
        // 1 allows only the horizontal pair, and item 2 allows both pairs through its slider.
        EXPECT_EQ(page->zoomView()->enableHorizonButton(), c.horizontal || c.zoomSlider);
        EXPECT_EQ(page->zoomView()->enableVerticalButton(), c.vertical || c.zoomSlider);
        // Only wide angle keeps the field of view; the others go back to the widest.
        EXPECT_EQ(page->zoomView()->curVal(), c.item == 2 ? 2 : 0);
        photograph(QStringLiteral("conference/kj1-mode-%1").arg(c.item));
    }
    // Choosing the mode shown sends nothing.
    camera->clearWrites();
    // Item 2 is still shown from the last row of the table, so this is a choice without a change.
    choose(page->videoModePopUpButton(), 2);
    EXPECT_TRUE(written().empty());
}

TEST_F(KJ1Page, TheFieldOfViewFollowsTheCameraAndItsReset)
{
    openAnswered();
    // The reply gives the current value 1, the default 0 and the range 0 to 2. The value 1 is
    // above the minimum, which is what makes the pan buttons usable when wide angle is chosen
    // next.
    inject(ranged(47, 1, 0, 0, 2));
    EXPECT_EQ(page->zoomView()->minVal(), 0);
    EXPECT_EQ(page->zoomView()->maxVal(), 2);
    EXPECT_EQ(page->zoomView()->curVal(), 1);
    choose(page->videoModePopUpButton(), 2);
    EXPECT_TRUE(page->zoomView()->enableVerticalButton()) << "zoomed in when wide angle comes";
    // At the widest the pan buttons wait for the slider.
    page->zoomView()->setCurVal(0);
    camera->clearWrites();
    // Reports a slider move that ends at the minimum. The pan buttons go off, but the slider must
    // stay usable, or the user could not zoom in again.
    page->zoomSettingViewSlider(page->zoomView(), 0);
    settleDevice();
    EXPECT_FALSE(page->zoomView()->enableHorizonButton());
    EXPECT_TRUE(page->zoomView()->enableSlider());
    // The reset sends the camera's default and shows the widest.
    inject(ranged(47, 2, 1, 0, 2));
    camera->clearWrites();
    // The camera's default is now 1 while the minimum is 0. The two differ on purpose: the report
    // must carry 1 and the slider must stand at 0, so a mix-up of the two shows.
    page->zoomSettingViewReset(page->zoomView());
    settleDevice();
    EXPECT_EQ(written(9), std::vector<QByteArray>{bytes({7, 6, 48, 0, 2, 2, 2, 0, 1})});
    EXPECT_EQ(page->zoomView()->curVal(), 0);
    EXPECT_FALSE(page->zoomView()->enableVerticalButton());
    // The zoom event counts from 0.
    inject(event(4, 1));
    // The event carried 1 and the slider shows 2, one more than the event's number.
    EXPECT_EQ(page->zoomView()->curVal(), 2);
}

TEST_F(KJ1Page, RepliesSetTheControls)
{
    openAnswered();
    // The arguments after the command are the current value, the default, the minimum and the
    // maximum. Here 0x32 is 50 and 0x64 is 100, so the slider, its default and the percentage all
    // read 50.
    inject(ranged(1, 0x32, 0x32, 0, 0x64));
    EXPECT_EQ(page->brightnessSlider()->value(), 50);
    EXPECT_EQ(page->brightnessSlider()->defaultValue(), 50);
    EXPECT_EQ(valueText(page->brightnessSlider()), QStringLiteral("50"));
    // The text is the position within the range, not the value itself: (2 - 1) / (4 - 1) is a
    // third, shown as 33.
    inject(ranged(3, 2, 4, 1, 4));
    EXPECT_EQ(page->contrastSlider()->minimum(), 1);
    EXPECT_EQ(valueText(page->contrastSlider()), QStringLiteral("33"));
    // Minimum and maximum are equal, so the percentage would divide by zero. The text must read 0
    // instead.
    inject(ranged(41, 7, 7, 7, 7));
    EXPECT_EQ(valueText(page->sharpenSlider()), QStringLiteral("0")) << "a range without width";
    // The two 30s checked below have different sources: the default is the reply's own 30, and the
    // text is 60 out of 200 as a percentage.
    inject(ranged(7, 60, 30, 0, 200));
    EXPECT_EQ(page->saturationSlider()->defaultValue(), 30);
    EXPECT_EQ(valueText(page->saturationSlider()), QStringLiteral("30"));
    // The 11 is a marker. The reply that follows has 5000 in the place of the default, so an 11
    // that survives shows that the page did not take it over.
    page->wbSlider()->setDefaultValue(11);
    // The value lies 1200 above the minimum in a range 3700 wide, which is 32.4 percent and shows
    // as 32.
    inject(ranged(11, 4000, 5000, 2800, 6500));
    EXPECT_EQ(page->wbSlider()->value(), 4000);
    EXPECT_EQ(page->wbSlider()->defaultValue(), 11) << "white balance carries no default";
    EXPECT_EQ(valueText(page->wbSlider()), QStringLiteral("32"));

    // The state is held as a function and not as a value, because it must be read after the reply
    // has been injected.
    struct Flag {
        const char* what;
        QByteArray reply;
        std::function<bool()> shown;
        bool expected;
    };
    // The two white balance replies have bytes 7 and 8 swapped, 0, 1 against 1, 0. A page that
    // read byte 7 would get both of them wrong.
    const std::vector<Flag> flags = {
        {"microphone muted", report({7, 2, 34, 0, 0, 1, 1, 1}), [&] { return page->muteMicButton()->selected(); },
         true},
        {"video muted", report({7, 6, 79, 0, 0, 1, 1, 1}), [&] { return page->muteVideoButton()->selected(); }, true},
        {"panoramic frame 0 is on", report({7, 6, 83, 0, 0, 1, 1, 0}),
         [&] { return page->panoramicFrameButton()->selected(); }, true},
        {"panoramic frame 1 is off", report({7, 6, 83, 0, 0, 1, 1, 1}),
         [&] { return page->panoramicFrameButton()->selected(); }, false},
        {"horizontal flip", report({7, 6, 51, 0, 0, 1, 1, 1}), [&] { return page->hfButton()->selected(); }, true},
        {"vertical flip", report({7, 6, 53, 0, 0, 1, 1, 1}), [&] { return page->vfButton()->selected(); }, true},
        {"automatic white balance from byte 8", report({7, 6, 43, 0, 0, 2, 2, 0, 1}),
         [&] { return page->wbBtn()->selected() && !page->wbSlider()->isEnabled(); }, true},
        {"manual white balance", report({7, 6, 43, 0, 0, 2, 2, 1, 0}),
         [&] { return !page->wbBtn()->selected() && page->wbSlider()->isEnabled(); }, true},
    };
    for (const Flag& flag : flags) {
        SCOPED_TRACE(flag.what);
        inject(flag.reply);
        EXPECT_EQ(flag.shown(), flag.expected);
    }
    // The camera counts the other way round; a level past the three steps shows at the top one,
    // "High", by reply and by event alike, and nothing goes back.
    const std::pair<int, int> sensitivities[] = {{0, 2}, {1, 1}, {2, 0}, {3, 2}, {0xFF, 2}};
    // The position shown is 2 minus the level. Level 3 would give -1, and it must land at 2 and
    // not at 0; 0xFF checks the same at the far end of the byte.
    for (const auto& [reported, shown] : sensitivities) {
        inject(report({7, 6, 81, 0, 0, 1, 1, reported}));
        EXPECT_EQ(page->sensitivitySlider()->value(), shown) << reported;
        // Level 1 moves the slider to the middle before the event. Otherwise it would already
        // stand where the reply put it, and an event that was ignored would pass unnoticed.
        inject(report({7, 6, 81, 0, 0, 1, 1, 1}));
        inject(event(5, reported));
        EXPECT_EQ(page->sensitivitySlider()->value(), shown) << "event " << reported;
    }
    // Only a reported 2 selects item 1. The levels 0, 1 and 3 all fall back to item 0. The 2 comes
    // first, so the fallback has a change to make.
    const std::pair<int, int> frequencies[] = {{2, 1}, {0, 0}, {1, 0}, {3, 0}};
    for (const auto& [reported, item] : frequencies) {
        inject(report({7, 6, 15, 0, 0, 1, 1, reported}));
        EXPECT_EQ(page->plfPopUpButton()->itemIndex(), item) << reported;
    }
    // The angle arrives as two bytes, the high one first, so 0 and 90 mean 90 degrees.
    inject(report({7, 6, 76, 0, 0, 2, 2, 0, 90}));
    EXPECT_TRUE(page->angleView()->enable());
    EXPECT_EQ(page->angleView()->degree(), 90);
    // Nothing went back to the camera.
    EXPECT_TRUE(written().empty());
}

TEST_F(KJ1Page, ModeRepliesAndEventsShowTheMode)
{
    openAnswered();
    inject(report({7, 6, 67, 0, 0, 1, 1, 1}));
    EXPECT_EQ(page->mode(), 1);
    // Modes reach the page by two replies. Command 67 names the mode itself, while command 69
    // gives the shot direction, whose 2 becomes mode 4. Reading the second like the first would
    // show mode 2, wide angle.
    inject(report({7, 6, 69, 0, 0, 1, 1, 2}));
    EXPECT_EQ(page->mode(), 4) << "shot direction 2 is privacy";
    EXPECT_FALSE(page->muteMicButton()->isEnabled());
    camera->clearWrites();
    // Direction 0 does not say which of the other modes is active, so the page has to ask for it
    // with a read of its own.
    inject(report({7, 6, 69, 0, 0, 1, 1, 0}));
    EXPECT_EQ(written().front(), read(6, 67));
    struct Case {
        QByteArray event;
        std::function<bool()> shown;
    };
    // The events carry the same values as the matching replies: 0 still means the top sensitivity
    // in event 5 and the frame on in event 9. Events 7 and 8 both carry 2 but must give modes 2
    // and 4, so the two numbers cannot be exchanged unnoticed.
    const std::vector<Case> events = {
        {event(2, 1), [&] { return page->muteMicButton()->selected(); }},
        {event(3, 1), [&] { return page->muteVideoButton()->selected(); }},
        {event(5, 0), [&] { return page->sensitivitySlider()->value() == 2; }},
        {event(7, 2), [&] { return page->mode() == 2; }},
        {event(8, 2), [&] { return page->mode() == 4; }},
        {event(9, 0), [&] { return page->panoramicFrameButton()->selected(); }},
    };
    for (const Case& c : events) {
        SCOPED_TRACE(c.event.toHex().toStdString());
        inject(c.event);
        EXPECT_TRUE(c.shown());
    }
}

TEST_F(KJ1Page, BusyEventsShowOneOverlay)
{
    openAnswered();
    inject(event(10, 0));
    // A second start without an end in between must reuse the overlay. A second overlay would stay
    // on the page after the single end event below.
    inject(event(10, 0));
    int overlays = 0;
    // isHidden() looks at the overlay's own state, so the count does not depend on whether the
    // window itself is on the screen.
    for (auto* hud : page->findChildren<VXProgressHUD*>())
        if (!hud->isHidden()) ++overlays;
    EXPECT_EQ(overlays, 1);
    camera->clearWrites();
    inject(event(10, 1));
    EXPECT_EQ(written().front(), read(6, 69)) << "the end of busy asks for the shot direction";
    // The overlay gets half a second of simulated time to go away before the page is searched for
    // it again.
    advance(500, 100);
    EXPECT_EQ(VXProgressHUD::HUDForView(page), nullptr);
    camera->clearWrites();
    inject(event(10, 1));
    EXPECT_EQ(written().front(), read(6, 69)) << "also without an overlay";
}

TEST_F(KJ1Page, AWriteErrorReadsEverythingAgainOncePerBurst)
{
    openAnswered();
    // The high byte of this value is 0x10, so the reply cannot be taken for the 0x40 that marks a
    // failed write.
    const QByteArray whiteBalance = ranged(11, 0x1000, 0, 0, 0x2000);
    // Here bursts is the number of full re-reads the replies must cause, and whiteBalanceShown
    // tells whether the injected 0x1000 is still on the slider at the end.
    struct Case {
        const char* what;
        std::vector<QByteArray> replies;
        int bursts;
        bool whiteBalanceShown;
    };
    const std::vector<Case> cases = {
        {"a failed write, then a contrast reply and the white balance",
         {report({7, 6, 2, 0, 0, 1, 1, 0x40}), ranged(3, 5, 5, 0, 10), whiteBalance},
         1,
         false},
        {"white balance without a failed write", {whiteBalance}, 0, true},
        {"both in one report", {ranged(11, 0x4000, 0, 0, 0x5000)}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the slider at 0, so that a value left by the case before cannot satisfy the checks.
        page->wbSlider()->setValue(0);
        camera->clearWrites();
        // The camera answers the re-read's white balance without the marker.
        camera->scriptReplies(6, 11, {ranged(11, 0x0800, 0, 0, 0x2000)});
        for (const QByteArray& reply : c.replies) inject(reply);
        // One comparison covers both directions: the slider must hold 0x1000 where the flag is
        // true, and must hold something else where it is false.
        EXPECT_EQ(page->wbSlider()->value() == 0x1000, c.whiteBalanceShown);
        // The version read occurs once in a burst, so counting it counts the bursts.
        int versionReads = 0;
        for (const QByteArray& write : written()) versionReads += write == read(2, 9) ? 1 : 0;
        EXPECT_EQ(versionReads, c.bursts);
        if (c.bursts > 0) {
            EXPECT_EQ(page->wbSlider()->value(), 0x0800) << "the re-read's white balance shows";
        }
        // The pending mark must be gone after each case. If it stayed set, a later white balance
        // reply could be taken for the end of a failed write.
        EXPECT_FALSE(page->writeErrorPending());
    }
}

TEST_F(KJ1Page, AWhiteBalanceThatStartsWith0x40IsReadAgainOnceAndShown)
{
    plug(conftest::kKJ1ProductId);
    // The camera's white balance is 0x4010 for good: every reply carries the marker.
    camera->scriptReplies(6, 11, {ranged(11, 0x4010, 0, 0, 0x5000)});
    // The scripted reply is in place before the page opens, so the binding burst already meets it.
    // The high byte of 0x4010 is 0x40, the same as the failure marker, and the page cannot tell
    // the two apart from one reply.
    open(conftest::kKJ1Type);
    // The 200 ms leave room for more than one re-read. A page that read again at every marker
    // would go on sending bursts, and the count below would exceed two.
    advance(200, 50);
    int versionReads = 0;
    for (const QByteArray& write : written()) versionReads += write == read(2, 9) ? 1 : 0;
    EXPECT_EQ(versionReads, 2) << "the binding burst and one re-read";
    // The second reply is the same as the first, yet it must be accepted as a value, or the slider
    // would never show this white balance.
    EXPECT_EQ(page->wbSlider()->value(), 0x4010);
    EXPECT_FALSE(page->writeErrorPending());
}

TEST_F(KJ1Page, ResetAsksFirstAndReadsAgainHalfASecondLater)
{
    openAnswered();
    page->reset();
    settle();
    // The button is disabled while the question is open and comes back with either answer, so a
    // second question cannot be started from it.
    EXPECT_FALSE(page->resetButton()->isEnabled());
    pressAlertButton(0);
    EXPECT_TRUE(page->resetButton()->isEnabled());
    settleDevice();
    EXPECT_TRUE(written().empty()) << "Cancel sends nothing";

    page->reset();
    settle();
    photograph(QStringLiteral("conference/kj1-reset-alert"));
    pressAlertButton(1);
    settleDevice();
    EXPECT_TRUE(page->resetButton()->isEnabled());
    EXPECT_EQ(written(), std::vector<QByteArray>{bytes({7, 2, 20, 0, 0, 0, 0, 0})});
    // Stops 10 ms short of the half second. Only the reset command may have gone out by then.
    advance(490);
    EXPECT_EQ(written().size(), 1u);
    advance(20);
    // The reset command and the 19 reads of a burst make at least 20 writes. The assertion also
    // guards the index used on the next line.
    ASSERT_GE(written().size(), 20u);
    EXPECT_EQ(written()[1], read(2, 9));
}

// The reset question belongs to the camera's page: when the page goes (the camera was unplugged)
// the question goes with it, and nothing is written.
TEST_F(KJ1Page, TheResetQuestionGoesWithThePage)
{
    openAnswered();
    page->reset();
    settle();
    // Without a question on the screen here, the check for its absence further down would prove
    // nothing.
    ASSERT_FALSE(alerts().isEmpty());
    delete page;
    page = nullptr;
    // Qt carries out deleteLater() only when the deferred-delete events are delivered. Sending
    // them by hand makes sure that a question closed in that way is really gone before it is
    // looked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    EXPECT_TRUE(alerts().isEmpty());
    // The 600 ms pass the half second after which a confirmed reset reads the settings again, so a
    // late burst would be seen.
    advance(600, 100);
    EXPECT_TRUE(written().empty());
}

TEST_F(KJ1Page, ImageResetSendsTheCamerasDefaultsInOrder)
{
    openAnswered();
    // The four defaults differ from each other and from the current value 10, so a report that
    // carries the wrong control's default, or the current value, is noticed.
    inject(ranged(1, 10, 50, 0, 100));
    inject(ranged(3, 10, 51, 0, 100));
    inject(ranged(41, 10, 52, 0, 100));
    inject(ranged(7, 10, 53, 0, 100));
    camera->clearWrites();
    page->imageSetDefaultValue();
    settleDevice();
    // The order is brightness, contrast, sharpness, saturation. It does not follow the command
    // numbers, since sharpness with 42 goes before saturation with 8.
    const std::vector<QByteArray> expected = {
        bytes({7, 6, 2, 0, 0, 2, 2, 0, 50}),
        bytes({7, 6, 4, 0, 0, 2, 2, 0, 51}),
        bytes({7, 6, 42, 0, 2, 2, 0, 0, 52}),
        bytes({7, 6, 8, 0, 0, 2, 2, 0, 53}),
    };
    EXPECT_EQ(written(9), expected);
    EXPECT_EQ(valueText(page->brightnessSlider()), QStringLiteral("50%"));
}

TEST_F(KJ1Page, APageWithoutADeviceSendsNothing)
{
    plug(conftest::kKJ1ProductId);
    // The camera stays plugged in although the page is opened without it, so a write that slipped
    // through would still be recorded.
    open(conftest::kKJ1Type, false);
    page->muteMicCheck();
    page->horizontalFlipChecked();
    choose(page->videoModePopUpButton(), 3);
    page->zoomSettingViewMoveUp(page->zoomView());
    settleDevice();
    EXPECT_TRUE(written().empty());
    EXPECT_TRUE(page->hfButton()->selected()) << "the control still changes";
}

TEST_F(KJ1Page, FailedWritesChangeNothingButTheUsersControl)
{
    openAnswered();
    camera->failWrite(3);
    page->muteMicCheck();
    page->verticalFlipChecked();
    settleDevice();
    // The mute switch waits for the camera's answer, and none came. The flip switch changes at the
    // click itself, so the failed write does not undo it.
    EXPECT_FALSE(page->muteMicButton()->selected());
    EXPECT_TRUE(page->vfButton()->selected());
}

TEST_F(KJ1Page, ThePreviewFillsItsHostOnlyOnceTheCameraStreams)
{
    plug(conftest::kKJ1ProductId);
    open(conftest::kKJ1Type);
    ASSERT_NE(page->previewView(), nullptr);
    advance(6000, 500);
    EXPECT_FALSE(page->previewFillsHost()) << "no video for this camera: the preview never opens";
    EXPECT_EQ(written().front(), read(2, 9)) << "the burst went out regardless";
    // The first page is removed and the pointer cleared before a second one is opened for the same
    // camera, this time with its video present.
    delete page;
    page = nullptr;

    plugVideo();
    open(conftest::kKJ1Type);
    advance(200, 50);
    EXPECT_TRUE(page->previewFillsHost());
    // The preview's geometry is in its host's coordinates, so equality with the host's rect()
    // means that it starts at 0, 0 and has the full size.
    EXPECT_EQ(page->previewView()->geometry(), page->cameraView()->rect());
    photograph(QStringLiteral("conference/kj1-page"));
    widgettest::saveScreenshot(page->settingView()->grab().toImage(), QStringLiteral("conference/kj1-column"));
}

// ---- firmware ----

TEST_F(KJ1Page, TheBluetoothPartIsComparedFirstThenTheMainPart)
{
    plug(conftest::kKJ1ProductId);
    open(conftest::kKJ1Type);
    struct Case {
        const char* what;
        QByteArray manifest;
        bool redPoint;
    };
    // Each manifest names the main part first and then the Bluetooth part, and is compared with
    // the camera's 1.2.3 and 4.5.6. The first case needs a comparison by number: as text, 10 would
    // sort before 6 and the newer part would be missed.
    const Case cases[] = {
        {"a newer Bluetooth part (10 after 6)", conferenceManifest(QStringLiteral("1.2.3"), QStringLiteral("4.5.10")),
         true},
        {"a newer main part", conferenceManifest(QStringLiteral("1.2.4"), QStringLiteral("4.5.6")), true},
        {"both equal", conferenceManifest(QStringLiteral("1.2.3"), QStringLiteral("4.5.6")), false},
        {"both older", conferenceManifest(QStringLiteral("1.2.2"), QStringLiteral("4.5.5")), false},
        {"no Bluetooth part: the main part decides", conferenceManifest(QStringLiteral("1.2.4")), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serve(kManifestPath, c.manifest);
        // The same path is requested in each case, so the test waits for one request more than
        // before. Waiting for any request would be satisfied by an earlier case.
        const int before = requestsFor(kManifestPath);
        // Bytes 7 to 12 hold both versions, three numbers each. They become 1.2.3 for the main
        // part and 4.5.6 for the Bluetooth part, joined by a slash in the camera's record.
        inject(report({7, 2, 9, 0, 0, 6, 6, 1, 2, 3, 4, 5, 6}));
        ASSERT_TRUE(waitFor([&] { return requestsFor(kManifestPath) == before + 1; }));
        settle();
        // The overlay goes away when the check is over. Reading the red point earlier could still
        // show the result of the case before.
        ASSERT_TRUE(waitFor([&] { return VXProgressHUD::HUDForView(page) == nullptr; }));
        EXPECT_EQ(record->version(), QStringLiteral("1.2.3/4.5.6"));
        EXPECT_EQ(page->sVersionValueField()->text(), QStringLiteral("%1: V 1.2.3/4.5.6").arg(VXLocalized("Version")));
        EXPECT_EQ(page->checkButton()->isShowRedPoint(), c.redPoint);
    }
    // The unlimited switch does not light it.
    serve(kManifestPath, conferenceManifest(QStringLiteral("1.2.3"), QStringLiteral("4.5.6")));
    // The manifest served equals the camera's version, so only the switch could light the point.
    // The last case above left it lit, so this check also has to turn it off.
    setUnlimited(true);
    inject(report({7, 2, 9, 0, 0, 6, 6, 1, 2, 3, 4, 5, 6}));
    settle();
    waitFor([&] { return VXProgressHUD::HUDForView(page) == nullptr; });
    EXPECT_FALSE(page->checkButton()->isShowRedPoint());
    setUnlimited(false);
}

// A version without its Bluetooth part (as a camera record may hold before its first version reply,
// or from another source) gives nothing to compare: the manifest is fetched, and the red point stays
// as the last full version left it, lit or not.
TEST_F(KJ1Page, AVersionWithoutItsBluetoothPartLeavesTheRedPointAsItWas)
{
    plug(conftest::kKJ1ProductId);
    open(conftest::kKJ1Type);
    const QByteArray fullVersion = report({7, 2, 9, 0, 0, 6, 6, 1, 2, 3, 4, 5, 6});
    // Runs one complete check: serve the manifest, start, wait for the new request and for the
    // overlay to go. An ASSERT that fails in here leaves only this lambda, and the test goes on
    // after the call.
    const auto check = [&](const QByteArray& manifest, const std::function<void()>& start) {
        serve(kManifestPath, manifest);
        const int before = requestsFor(kManifestPath);
        start();
        ASSERT_TRUE(waitFor([&] { return requestsFor(kManifestPath) == before + 1; }));
        settle();
        ASSERT_TRUE(waitFor([&] { return VXProgressHUD::HUDForView(page) == nullptr; }));
    };
    const auto versionReply = [&] { inject(fullVersion); };
    // Cuts the stored version down to its main part and starts the check directly. A version reply
    // would write the full version back into the record.
    const auto checkWithMainPartOnly = [&] {
        record->setVersion(QStringLiteral("1.2.3"));
        page->requestUpload();
    };
    // The newer manifest is ahead in both parts. A page that compared just the main part would
    // therefore light the point in the last step below, where it must stay off.
    const QByteArray newer = conferenceManifest(QStringLiteral("1.2.4"), QStringLiteral("4.5.7"));
    const QByteArray equal = conferenceManifest(QStringLiteral("1.2.3"), QStringLiteral("4.5.6"));
    check(newer, versionReply);
    ASSERT_TRUE(page->checkButton()->isShowRedPoint());
    // The manifest is swapped for the equal one, which would put the point out if anything were
    // compared. The last check does the reverse, so both states are shown to be kept.
    check(equal, checkWithMainPartOnly);
    EXPECT_TRUE(page->checkButton()->isShowRedPoint()) << "kept lit";
    check(equal, versionReply);
    ASSERT_FALSE(page->checkButton()->isShowRedPoint());
    check(newer, checkWithMainPartOnly);
    EXPECT_FALSE(page->checkButton()->isShowRedPoint()) << "kept off";
}

TEST_F(KJ1Page, AClickOffersTheManifestWithTheCamerasVersions)
{
    plug(conftest::kKJ1ProductId);
    open(conftest::kKJ1Type);
    serve(kManifestPath, conferenceManifest(QStringLiteral("1.2.3"), QStringLiteral("4.5.7")));
    inject(report({7, 2, 9, 0, 0, 6, 6, 1, 2, 3, 4, 5, 6}));
    // Waits until the check started by the version reply has finished, so that the click meets a
    // page that already knows of the newer part.
    waitFor([&] { return page->checkButton()->isShowRedPoint(); });
    QApplication::setActiveWindow(&window);
    page->firmwareUpgrade();
    ASSERT_TRUE(waitFor([&] { return popUp() != nullptr; }));
    settle();
    photograph(QStringLiteral("conference/kj1-found-new-version"));
    popUp()->confirmButtonAction();
    ASSERT_TRUE(waitFor([&] { return !handedOn.empty(); }));
    // The model is dereferenced on the next lines, so a null pointer has to end the test here.
    ASSERT_NE(handedOn.front().second, nullptr);
    // The current versions come from the camera's 1.2.3/4.5.6, split at the slash, while
    // bt_version is the one the manifest offers.
    EXPECT_EQ(handedOn.front().second->cur_kern_Ver, QStringLiteral("1.2.3"));
    EXPECT_EQ(handedOn.front().second->cur_bt_Ver, QStringLiteral("4.5.6"));
    EXPECT_EQ(handedOn.front().second->bt_version, QStringLiteral("4.5.7"));
}

TEST_F(KJ1Page, AClickBeforeAnyVersionSaysTheFirmwareIsCurrent)
{
    plug(conftest::kKJ1ProductId);
    open(conftest::kKJ1Type, false);
    // The manifest is far ahead of any usual version. If the page compared it with an empty
    // version, it would offer an update instead of the alert.
    serve(kManifestPath, conferenceManifest(QStringLiteral("9.9.9"), QStringLiteral("9.9.9")));
    QApplication::setActiveWindow(&window);
    page->firmwareUpgrade();
    ASSERT_TRUE(waitFor([&] { return !alerts().isEmpty(); }));
    EXPECT_FALSE(page->checkButton()->isShowRedPoint());
    EXPECT_TRUE(handedOn.empty());
}

} // namespace
