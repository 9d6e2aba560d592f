// The knob's action selectors: what the owner sets moves a selector silently, what the user picks
// reaches the save callback with all three indexes.
#include "ControlSelectorsHelpers.h"

#include "pages/control/VXUSBControlPopBtnView.h"
#include "support/Sandbox.h"
#include "widgets/Screenshot.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace {

using controltest::pick;
using Indexes = std::array<std::int64_t, 3>;

// A selector view with the control page's lists, recording every call of its save callback.
struct Rig {
    // Gives the view its lists before any test acts, because pick() needs an existing row to
    // click. No index is set, so the selectors begin on their prompts.
    Rig()
    {
        view.resize(288, view.sizeHint().height());
        view.setSpinTitles(controltest::entries({"VolumeUpDown", "PreviousNext"}));
        view.setPressTitles(controltest::entries({"SpeakerMuteUnmute", "MicMuteUnmute", "PlayPause"}));
        view.setSpinAndPressTitles(controltest::entries({"VolumeUpDown", "PreviousNext"}));
        // The callback holds the address of this Rig and writes into its own list, so each Rig
        // records the calls of its own view.
        view.setSaveValue([this](std::int64_t spin, std::int64_t press, std::int64_t spinAndPress) {
            saved.push_back({spin, press, spinAndPress});
        });
    }
    // The selectors in the order turn, press, turn-and-press, the same order as in Indexes. The
    // pointers belong to the view.
    std::array<VXPopUpButton*, 3> selectors() const
    {
        return {view.spinPopUpButton(), view.pressPopUpButton(), view.spinPressPopUpButton()};
    }

    VXUSBControlPopBtnView view;
    std::vector<Indexes> saved;
};

// The sandbox is declared before the rig, so it exists when the view is built and is destroyed
// after it.
struct Selectors : ::testing::Test {
    Selectors() { VXLanguageManager::manager().setLanguageByType(controltest::kEnglish); }

    testsupport::Sandbox sandbox;
    Rig rig;
    // Second names for the rig's own members, not copies: a call recorded by the callback is
    // visible through saved at once.
    VXUSBControlPopBtnView& view = rig.view;
    std::vector<Indexes>& saved = rig.saved;
};

// Covers a view that was given nothing. The stored indexes are 0 even though there is no list, and
// a list that was not set has no items, not even a title entry.
TEST_F(Selectors, StartsAtZeroEnabledWithoutListsOrCallback)
{
    VXUSBControlPopBtnView fresh;
    EXPECT_EQ((Indexes{fresh.spinIndex(), fresh.pressIndex(), fresh.spinAndPressIndex()}), (Indexes{0, 0, 0}));
    // The enable getters start out false while the selectors themselves are usable, as checked
    // below. The getters and the widgets agree once an enable setter has been called.
    EXPECT_FALSE(fresh.btnEnable() || fresh.spinEnable() || fresh.pressEnable() || fresh.spinAndPressEnable());
    EXPECT_TRUE(fresh.spinTitles().isEmpty());
    EXPECT_EQ(fresh.spinPopUpButton()->numberOfItems(), 0);
    EXPECT_TRUE(fresh.spinPopUpButton()->isEnabled() && fresh.pressPopUpButton()->isEnabled() &&
                fresh.spinPressPopUpButton()->isEnabled());
    EXPECT_EQ(fresh.captionAt(0)->text(), VXLocalized("RotateButton"));
    EXPECT_EQ(fresh.captionAt(1)->text(), VXLocalized("PushButton"));
    EXPECT_EQ(fresh.captionAt(2)->text(), VXLocalized("PushAndRotateButton"));
    // A pick without a callback only stores the index.
    fresh.setPressTitles(controltest::entries({"SpeakerMuteUnmute", "MicMuteUnmute"}));
    pick(fresh.pressPopUpButton(), 1);
    EXPECT_EQ(fresh.pressIndex(), 1);
}

// Each step is done on a fresh view; the callback's calls are what the user caused.
TEST_F(Selectors, OwnerSetsSilentlyUserPicksReportAllThree)
{
    struct Case {
        const char* what;
        std::function<void(Rig&)> act;
        // An exact list, so both a missing call and a surplus one fail the case.
        std::vector<Indexes> expectedCalls;
        Indexes stored;
        Indexes shown; // what the selectors show: -1 for the prompt of one nobody set
    };
    const std::vector<Case> cases = {
        {"owner sets each index",
         [](Rig& s) {
             s.view.setSpinIndex(1);
             s.view.setPressIndex(2);
             s.view.setSpinAndPressIndex(1);
         },
         {},
         {1, 2, 1},
         {1, 2, 1}},
        {"user picks the turn action",
         [](Rig& s) { pick(s.view.spinPopUpButton(), 1); },
         {{1, 0, 0}},
         {1, 0, 0},
         {1, -1, -1}},
        {"user picks press: turn and turn-and-press go along unchanged",
         [](Rig& s) {
             // The owner's values are set first and cause no call, so the single expected call
             // comes from the pick and must carry them along: 1, 2, 1.
             s.view.setSpinIndex(1);
             s.view.setSpinAndPressIndex(1);
             pick(s.view.pressPopUpButton(), 2);
         },
         {{1, 2, 1}},
         {1, 2, 1},
         {1, 2, 1}},
        {"user picks the entry already shown",
         [](Rig& s) {
             // The selector already shows 1 when the user picks 1, and the pick is still reported.
             // The untouched two are reported as 0 although they show their prompt.
             s.view.setSpinAndPressIndex(1);
             pick(s.view.spinPressPopUpButton(), 1);
         },
         {{0, 0, 1}},
         {0, 0, 1},
         {-1, -1, 1}},
        {"two picks, two calls",
         [](Rig& s) {
             // The second call includes the result of the first pick. Press 1 gives 0, 1, 0, and
             // turn 1 then gives 1, 1, 0; turn-and-press stays at its prompt.
             pick(s.view.pressPopUpButton(), 1);
             pick(s.view.spinPopUpButton(), 1);
         },
         {{0, 1, 0}, {1, 1, 0}},
         {1, 1, 0},
         {1, 1, -1}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // A separate rig for every case, since stored indexes and recorded calls would otherwise
        // carry over into the next one.
        Rig fresh;
        test.act(fresh);
        EXPECT_EQ(fresh.saved, test.expectedCalls);
        EXPECT_EQ((Indexes{fresh.view.spinIndex(), fresh.view.pressIndex(), fresh.view.spinAndPressIndex()}),
                  test.stored);
        EXPECT_EQ((Indexes{fresh.view.spinPopUpButton()->itemIndex(), fresh.view.pressPopUpButton()->itemIndex(),
                           fresh.view.spinPressPopUpButton()->itemIndex()}),
                  test.shown);
    }
}

// setBtnEnable writes all three selectors and their flags, and a single setter can then change one
// of them. The last call wins.
TEST_F(Selectors, AllEnablesThenOne)
{
    view.setBtnEnable(false);
    EXPECT_FALSE(view.btnEnable() || view.spinEnable() || view.pressEnable() || view.spinAndPressEnable());
    for (VXPopUpButton* selector : rig.selectors()) {
        EXPECT_FALSE(selector->isEnabled());
    }
    view.setPressEnable(true);
    EXPECT_FALSE(view.spinPopUpButton()->isEnabled());
    EXPECT_TRUE(view.pressPopUpButton()->isEnabled());
    EXPECT_FALSE(view.spinPressPopUpButton()->isEnabled());
    EXPECT_TRUE(view.pressEnable());
    // The common flag keeps the value last given to setBtnEnable; it does not follow from the
    // three, so enabling press alone leaves it false.
    EXPECT_FALSE(view.btnEnable());

    view.setBtnEnable(true);
    EXPECT_TRUE(view.btnEnable() && view.spinEnable() && view.pressEnable() && view.spinAndPressEnable());
    for (VXPopUpButton* selector : rig.selectors()) {
        EXPECT_TRUE(selector->isEnabled());
    }
}

// The stored index and the shown entry are allowed to differ. The view keeps any index it is
// given, while the selector shows an entry just when the index lies in its list, and its prompt
// otherwise.
TEST_F(Selectors, AReplacedListKeepsTheIndexAndAnIndexOutsideAListDoesNotFail)
{
    // PlayPause, the last of the three press actions. The shorter list set next ends at index 1,
    // which leaves 2 outside it.
    view.setPressIndex(2);
    const QStringList shorter = controltest::entries({"SpeakerMuteUnmute", "MicMuteUnmute"});
    view.setPressTitles(shorter);
    EXPECT_EQ(view.pressTitles(), shorter);
    EXPECT_EQ(controltest::titles(view.pressPopUpButton()), shorter);
    EXPECT_EQ(view.pressIndex(), 2);
    EXPECT_EQ(view.pressPopUpButton()->itemIndex(), -1) << "the new list shows its prompt";
    // Outside the shorter list: stored, nothing shown, nothing called.
    view.setPressIndex(2);
    EXPECT_EQ(view.pressIndex(), 2);
    EXPECT_EQ(view.pressPopUpButton()->itemIndex(), -1);
    // An index inside the new list is shown again, so the earlier misses did not leave the
    // selector stuck on its prompt.
    view.setPressIndex(1);
    EXPECT_EQ(view.pressPopUpButton()->itemIndex(), 1);
    // The turn list has the indexes 0 and 1, so these values try both sides of it, including -1,
    // the value that also stands for the prompt.
    for (std::int64_t outside : {std::int64_t{-5}, std::int64_t{-1}, std::int64_t{99}}) {
        view.setSpinIndex(outside);
        EXPECT_EQ(view.spinIndex(), outside);
        EXPECT_EQ(view.spinPopUpButton()->itemIndex(), -1);
    }
    // Neither replacing the list nor setting an index, inside or outside it, counts as a pick by
    // the user.
    EXPECT_TRUE(saved.empty());
}

// Positions are checked relative to the captions, whose height depends on the font. From top to
// bottom: caption, 8, selector, 20, next caption.
TEST_F(Selectors, CaptionsAndSelectorsFollowTheLayout)
{
    view.resize(288, view.sizeHint().height());
    const QRect spin = view.spinPopUpButton()->geometry();
    const QRect press = view.pressPopUpButton()->geometry();
    const QRect both = view.spinPressPopUpButton()->geometry();
    EXPECT_EQ(view.captionAt(0)->geometry().top(), 0);
    // The added 1 is there because QRect::bottom() is the last row still inside. The margins of 28
    // leave a selector width of 232.
    EXPECT_EQ(spin, QRect(28, view.captionAt(0)->geometry().bottom() + 1 + 8, 288 - 56, 28));
    EXPECT_EQ(view.captionAt(1)->geometry().top(), spin.bottom() + 1 + 20);
    EXPECT_EQ(press.top(), view.captionAt(1)->geometry().bottom() + 1 + 8);
    // right() is likewise the last column inside, so a caption ending 28 before the edge of 288
    // has its right at 259.
    EXPECT_EQ(view.captionAt(2)->geometry().right(), 288 - 28 - 1);
    // At the height the view itself asks for, 4 rows remain below the last selector.
    EXPECT_EQ(both.bottom() + 1 + 4, view.height());
}

TEST_F(Selectors, Screenshots)
{
    for (const auto& [language, name] :
         {std::pair{controltest::kEnglish, "en"}, std::pair{controltest::kGerman, "de"}}) {
        VXLanguageManager::manager().setLanguageByType(language);
        QWidget window;
        window.setStyleSheet(QStringLiteral("background: white"));
        window.resize(288, 220);
        // The window is the parent and deletes the view when it goes out of scope at the end of
        // each round.
        auto* shown = new VXUSBControlPopBtnView(&window);
        shown->setGeometry(0, 10, 288, shown->sizeHint().height());
        shown->setSpinTitles(controltest::entries({"VolumeUpDown", "PreviousNext"}));
        shown->setPressTitles(controltest::entries({"SpeakerMuteUnmute", "MicMuteUnmute", "PlayPause"}));
        shown->setSpinAndPressTitles(controltest::entries({"VolumeUpDown", "PreviousNext"}));
        shown->setSpinIndex(1);
        shown->setPressIndex(2);
        // Setting 0 is not the same as leaving the selector alone: it shows the first action
        // instead of the prompt.
        shown->setSpinAndPressIndex(0);
        window.show();
        QApplication::processEvents();
        widgettest::saveScreenshot(window.grab().toImage(), QStringLiteral("control/selectors-%1").arg(name));
        shown->setBtnEnable(false);
        // Lets the disabled look take effect before the second picture is taken.
        QApplication::processEvents();
        widgettest::saveScreenshot(window.grab().toImage(), QStringLiteral("control/selectors-disabled-%1").arg(name));
    }
    // Puts English back, because the language set in the loop would otherwise stay in force after
    // the test.
    VXLanguageManager::manager().setLanguageByType(controltest::kEnglish);
}

} // namespace
