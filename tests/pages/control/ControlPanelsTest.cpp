// The knob's mode and room button panels: their lists, the mode presets, and Save reporting to a
// weak delegate.
#include "ControlSelectorsHelpers.h"

#include "pages/control/VXUSBControlModeView.h"
#include "pages/control/VXUSBControlPopBtnView.h"
#include "pages/control/VXUSBControlRoomView.h"
#include "support/Sandbox.h"
#include "widgets/Screenshot.h"
#include "widgets/button/VXCommitButton.h"

#include <QApplication>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using controltest::entries;
using controltest::pick;
using controltest::titles;

// One call of the delegate, kept whole. The defaulted equality compares every member, the view
// pointer by address, so a test can check a list of reports at once, including which panel sent
// each one and in what order.
struct Report {
    QWidget* view = nullptr;
    std::int32_t mode = 0;
    std::int32_t spin = 0;
    std::int32_t press = 0;
    std::int32_t spinPress = 0;
    friend bool operator==(const Report&, const Report&) = default;
};

class Host : public QObject, public USBControlModeDelegate {
public:
    void selectedView(QWidget* view, std::int32_t mode, std::int32_t spin, std::int32_t press,
                      std::int32_t spinPress) override
    {
        // Appends rather than overwrites, so an unexpected extra report shows up as a longer list.
        reports.push_back({view, mode, spin, press, spinPress});
    }
    std::vector<Report> reports;
};

// A host that hears only the mode report, which no panel sends.
class ModeOnlyHost : public USBControlModeDelegate {
public:
    // This host leaves selectedView as the base class has it, so a Save that reports through
    // selectedView leaves the count at 0.
    void selectedViewMode(QWidget*, std::int32_t) override { ++calls; }
    int calls = 0;
};

// What the three selectors display and whether they can be used, read from the widgets themselves.
// It can differ from the indexes the panel stores: a selector nobody set shows its prompt and
// reads -1 here.
struct State {
    std::int64_t spin, press, spinAndPress;
    bool spinOn, pressOn, spinAndPressOn;
    friend bool operator==(const State&, const State&) = default;
};

State shown(const VXUSBControlPanelView& panel)
{
    const VXUSBControlPopBtnView* selectors = panel.btnView();
    // The values fill State by position: first the three indexes, then the three enabled flags,
    // each group in the order turn, press, turn-and-press. An index leaves out the title entry, so
    // 0 is the first action, which is item 1 of the list.
    return {selectors->spinPopUpButton()->itemIndex(),      selectors->pressPopUpButton()->itemIndex(),
            selectors->spinPressPopUpButton()->itemIndex(), selectors->spinPopUpButton()->isEnabled(),
            selectors->pressPopUpButton()->isEnabled(),     selectors->spinPressPopUpButton()->isEnabled()};
}

void clickSave(VXUSBControlPanelView& panel)
{
    QTest::mouseClick(panel.saveButton(), Qt::LeftButton);
}

// The sandbox is a member, so it is in place before the constructor body sets the language.
// English is set again for each test because the expected texts are looked up in the current
// language.
struct Panels : ::testing::Test {
    Panels() { VXLanguageManager::manager().setLanguageByType(controltest::kEnglish); }
    testsupport::Sandbox sandbox;
};

// The mode panel offers one turn list for both turn and turn-and-press, and so does the room
// panel. The press list differs, as pressing has its own actions.
TEST_F(Panels, OptionListsOfBothPanels)
{
    VXUSBControlModeView mode;
    const VXUSBControlPopBtnView* modeSelectors = mode.btnView();
    const QStringList modeTurn = entries({"VolumeUpDown", "PreviousNext"});
    const QStringList modePress = entries({"SpeakerMuteUnmute", "MicMuteUnmute", "PlayPause"});
    EXPECT_EQ(titles(modeSelectors->spinPopUpButton()), modeTurn);
    EXPECT_EQ(titles(modeSelectors->pressPopUpButton()), modePress);
    EXPECT_EQ(titles(modeSelectors->spinPressPopUpButton()), modeTurn);
    EXPECT_EQ(titles(mode.modePopUpButton()), entries({"ConferenceMode", "MusicMode", "CustomMode"}));
    EXPECT_EQ(mode.titleLabel()->text(), VXLocalized("ModeSelection"));
    EXPECT_EQ(mode.tipsLabel()->text(), VXLocalized("RotatingAndPushingButtonModeTips"));

    VXUSBControlRoomView room;
    const VXUSBControlPopBtnView* roomSelectors = room.btnView();
    const QStringList roomTurn = entries({"VolumeUpDown", "PreviousNext", "CameraOnOff", "ScreenSharingOnOff",
                                          "MeetingOnOff", "FullScreenOnOff", "MessageSending", "MuteUnmuteAll"});
    // The press list trades the two turn actions for three press actions and ends in the same six
    // entries as the turn list. A given action therefore has an index one higher here:
    // MuteUnmuteAll is 8 for press and 7 for turn.
    const QStringList roomPress =
        entries({"SpeakerMuteUnmute", "MicMuteUnmute", "PlayPause", "CameraOnOff", "ScreenSharingOnOff", "MeetingOnOff",
                 "FullScreenOnOff", "MessageSending", "MuteUnmuteAll"});
    EXPECT_EQ(titles(roomSelectors->spinPopUpButton()), roomTurn);
    EXPECT_EQ(titles(roomSelectors->pressPopUpButton()), roomPress);
    EXPECT_EQ(titles(roomSelectors->spinPressPopUpButton()), roomTurn);
    // Eight actions plus the empty title entry that entries() puts first; the press list below has
    // nine plus the title.
    EXPECT_EQ(roomTurn.size(), 9);
    EXPECT_EQ(roomPress.size(), 10);
    EXPECT_EQ(room.saveButton()->text(), VXLocalized("Save"));
}

TEST_F(Panels, AModeTheUserPicksAppliesItsPreset)
{
    struct Case {
        std::int64_t mode;
        State expected;
    };
    // The first two modes fix the actions and lock the selectors. Mode 1 reads as VolumeUpDown,
    // PlayPause and PreviousNext, which are turn 0, press 2 and turn-and-press 1. Mode 2 puts all
    // three at 0 and unlocks them.
    const Case cases[] = {
        {0, {0, 1, 1, false, false, false}},
        {1, {0, 2, 1, false, false, false}},
        {2, {0, 0, 0, true, true, true}},
    };
    VXUSBControlModeView panel;
    // Turn is set to 1 because no preset uses that value: a preset that wrote into the panel's
    // stored index would be noticed below.
    panel.setSpinIndex(1);
    panel.setPressIndex(0);
    panel.setSpinAndPressIndex(0);
    // One panel runs through all the cases, so each mode has to replace what the one before it
    // left.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mode);
        pick(panel.modePopUpButton(), test.mode);
        EXPECT_EQ(panel.modeIndex(), test.mode);
        EXPECT_EQ(shown(panel), test.expected);
        // The panel's own indexes are what the host set.
        EXPECT_EQ(panel.spinIndex(), 1);
        EXPECT_EQ(panel.pressIndex(), 0);
    }
    // Music after custom: the selectors go back to the fixed actions and off.
    pick(panel.modePopUpButton(), 1);
    EXPECT_EQ(shown(panel), (State{0, 2, 1, false, false, false}));
    // A mode beyond the list counts as custom.
    panel.modeSwitch(7);
    EXPECT_EQ(shown(panel), (State{0, 0, 0, true, true, true}));
}

// setModeIndex moves the pull-down without applying the preset, unlike a pick by the user.
// Applying music here would have turned the selectors to 0, 2, 1.
TEST_F(Panels, SetModeIndexShowsTheModeOnly)
{
    VXUSBControlModeView panel;
    panel.setBtnEnable(false);
    panel.setSpinIndex(1);
    const State before = shown(panel);
    panel.setModeIndex(1);
    EXPECT_EQ(panel.modeIndex(), 1);
    EXPECT_EQ(panel.modePopUpButton()->titleOfCurrentItem(), VXLocalized("MusicMode"));
    EXPECT_EQ(shown(panel), before);
    // Only turn was set, so the other two still show their prompt, -1.
    EXPECT_EQ(before, (State{1, -1, -1, false, false, false}));
}

// Two sets of getters are kept apart: getSelected... follows the selectors, while pressIndex() and
// spinIndex() keep what the host set. After the host sets press 1 and the user picks 2, they
// return 2 and 1.
TEST_F(Panels, SelectedGettersIncludeTheUsersChoicesStoredIndexesDoNot)
{
    VXUSBControlModeView panel;
    panel.setPressIndex(1);
    pick(panel.btnView()->pressPopUpButton(), 2);
    EXPECT_EQ(panel.getSelectedPressIndex(), 2);
    EXPECT_EQ(panel.pressIndex(), 1);
    pick(panel.btnView()->spinPopUpButton(), 1);
    EXPECT_EQ(panel.getSelectedSpinIndex(), 1);
    // Nobody chose this action, and the getter answers 0, not the -1 of the prompt.
    EXPECT_EQ(panel.getSelectedSpinAndPressIndex(), 0);
    EXPECT_EQ(panel.spinIndex(), 0);
}

TEST_F(Panels, SaveReportsToTheDelegateOnlyAndOnlyOnSave)
{
    VXUSBControlModeView mode;
    VXUSBControlRoomView room;
    Host host;
    mode.setDelegate(&host);
    room.setDelegate(&host);

    // Choices in the selectors are not reported on their own.
    pick(mode.modePopUpButton(), 2);
    pick(mode.btnView()->spinPopUpButton(), 1);
    pick(mode.btnView()->pressPopUpButton(), 2);
    pick(room.btnView()->pressPopUpButton(), 8);
    pick(room.btnView()->spinPressPopUpButton(), 7);
    EXPECT_TRUE(host.reports.empty());

    clickSave(mode);
    clickSave(room);
    // The room panel has no mode and sends -1 in its place. Its turn action was not picked and
    // goes out as 0; 8 and 7 are the last entries of its press and turn-and-press lists.
    EXPECT_EQ(host.reports, (std::vector<Report>{{&mode, 2, 1, 2, 0}, {&room, -1, 0, 8, 7}}));

    // The mode sent is the one the pull-down shows, also when the host set it.
    mode.setModeIndex(0);
    clickSave(mode);
    EXPECT_EQ(host.reports.back(), (Report{&mode, 0, 1, 2, 0}));

    // A fresh mode panel shows no mode yet.
    VXUSBControlModeView fresh;
    fresh.setDelegate(&host);
    clickSave(fresh);
    // The mode goes out as -1 because the pull-down shows its prompt, while the untouched actions
    // go out as 0.
    EXPECT_EQ(host.reports.back(), (Report{&fresh, -1, 0, 0, 0}));
}

// Runs both panels through three situations in a row: no delegate, a delegate destroyed while set,
// and one that does not override the report Save sends. In each the selectors must stay as they
// were.
TEST_F(Panels, SaveWithoutADelegateOrWithOneGoneOrDeaf)
{
    struct Case {
        const char* what;
        // A factory instead of a ready panel, so that each panel is built inside the loop under
        // its own trace.
        std::function<std::unique_ptr<VXUSBControlPanelView>()> make;
    };
    const Case cases[] = {
        {"mode panel", [] { return std::make_unique<VXUSBControlModeView>(); }},
        {"room panel", [] { return std::make_unique<VXUSBControlRoomView>(); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::unique_ptr<VXUSBControlPanelView> panel = test.make();
        pick(panel->btnView()->spinPopUpButton(), 1);
        const State before = shown(*panel);
        clickSave(*panel); // no delegate: nothing happens
        EXPECT_EQ(shown(*panel), before);

        auto gone = std::make_unique<Host>();
        panel->setDelegate(gone.get());
        // The host is destroyed without being unset first. The panel has to notice by itself, so
        // delegate() must read null before the next click.
        gone.reset();
        EXPECT_EQ(panel->delegate(), nullptr);
        clickSave(*panel); // a host that went: nothing reaches it

        ModeOnlyHost deaf;
        panel->setDelegate(&deaf);
        clickSave(*panel);
        EXPECT_EQ(deaf.calls, 0);
        EXPECT_EQ(shown(*panel), before);
    }
}

TEST_F(Panels, LayoutOfTheModePanel)
{
    VXUSBControlModeView panel;
    panel.resize(320, 560);
    panel.show();
    // Lets pending layout work run, as the geometries read below are settled by it.
    QApplication::processEvents();
    // The expected widths start from the viewport, which can be narrower than the 320 given to the
    // panel.
    const int width = panel.viewport()->width();
    EXPECT_EQ(panel.titleLabel()->geometry().topLeft(), QPoint(28, 20));
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the first row
    // below it. For a label at top 20 and 10 high, bottom is 29, the next free row is 30, and the
    // gap of 12 puts the tips at 42.
    EXPECT_EQ(panel.tipsLabel()->geometry().top(), panel.titleLabel()->geometry().bottom() + 1 + 12);
    const QRect popUp = panel.modePopUpButton()->geometry();
    EXPECT_EQ(popUp.top(), panel.tipsLabel()->geometry().bottom() + 1 + 16);
    EXPECT_EQ(popUp.left(), 28);
    EXPECT_EQ(popUp.width(), width - 56);
    EXPECT_EQ(popUp.height(), 20);
    EXPECT_EQ(panel.btnView()->geometry(), QRect(0, popUp.bottom() + 1 + 1, width, 220));
    // The margin is 28 on either side, hence the width less 56.
    EXPECT_EQ(panel.saveButton()->geometry(), QRect(28, panel.btnView()->geometry().bottom() + 1 + 40, width - 56, 36));

    VXUSBControlRoomView room;
    room.resize(320, 400);
    room.show();
    QApplication::processEvents();
    // With no title, tips or mode pull-down above them, the selectors begin at the top edge, and
    // Save follows 40 below their height of 220.
    EXPECT_EQ(room.btnView()->geometry().top(), 0);
    EXPECT_EQ(room.saveButton()->geometry().top(), 220 + 40);
}

// Saves pictures for viewing and checks nothing about their content. Panels are built anew for
// each language, after it is set, so their texts are created in it.
TEST_F(Panels, Screenshots)
{
    for (const auto& [language, name] :
         {std::pair{controltest::kEnglish, "en"}, std::pair{controltest::kGerman, "de"}}) {
        VXLanguageManager::manager().setLanguageByType(language);
        VXUSBControlModeView mode;
        mode.resize(320, 480);
        mode.show();
        for (std::int64_t modeIndex : {0, 1, 2}) {
            pick(mode.modePopUpButton(), modeIndex);
            QApplication::processEvents();
            widgettest::saveScreenshot(mode.grab().toImage(),
                                       QStringLiteral("control/mode-view-%1-%2").arg(modeIndex).arg(name));
        }
        mode.hide();
        VXUSBControlRoomView room;
        room.resize(320, 560);
        room.show();
        // These indexes select MeetingOnOff for turn, MessageSending for press and CameraOnOff for
        // turn-and-press, actions the mode panel does not offer.
        room.setSpinIndex(4);
        room.setPressIndex(7);
        room.setSpinAndPressIndex(2);
        QApplication::processEvents();
        room.btnView()->pressPopUpButton()->showMenu();
        QApplication::processEvents();
        widgettest::saveScreenshot(widgettest::grabWithPopovers(&room),
                                   QStringLiteral("control/room-view-press-open-%1").arg(name));
        // Closed before the next menu opens, so the second picture shows the turn list alone.
        room.btnView()->pressPopUpButton()->closeMenu();
        room.btnView()->spinPopUpButton()->showMenu();
        QApplication::processEvents();
        widgettest::saveScreenshot(widgettest::grabWithPopovers(&room),
                                   QStringLiteral("control/room-view-turn-open-%1").arg(name));
        room.btnView()->spinPopUpButton()->closeMenu();
    }
    // The language manager is shared and outlives this test, so English is put back for whatever
    // runs next.
    VXLanguageManager::manager().setLanguageByType(controltest::kEnglish);
}

} // namespace
