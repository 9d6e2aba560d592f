// The underlined input field and the title tab bar.
#include "widgets/account/VXInputTextField.h"
#include "widgets/account/VXMirraTitleTabbar.h"
#include "widgets/account/VXTesselImgTextButton.h"
#include "widgets/extensions/VXColor.h"

#include "support/EventLoop.h"
#include "widgets/Screenshot.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Grey marks a field at rest. Blue is shared by the line of a field being edited and the text of
// the selected tab.
const QColor kGrey = VXColor::colorWithHex(0xCCCCCC);
const QColor kBlue = VXColor::colorWithHex(0x2D9DFF);

// Keeps every report in order, so repeated reports and those sent during construction can be
// checked.
class RecordingTabbarDelegate : public VXMirraTitleTabbarDelegate {
public:
    std::vector<int> indexes;
    void titleTabBarSelectedIndex(int index) override { indexes.push_back(index); }
};

TEST(InputTextField, LineTurnsBlueWhileEditedAndGreyAfter)
{
    QWidget window;
    window.resize(300, 100);
    auto* name = new VXInputTextField(&window);
    name->setGeometry(10, 10, 200, 30);
    auto* other = new VXInputTextField(&window);
    other->setGeometry(10, 50, 200, 30);
    EXPECT_EQ(name->lineColor(), kGrey);
    window.show();
    // Keyboard focus depends on an active window, so activation is requested and pending events
    // are handled before focus is tested.
    window.activateWindow();
    testsupport::processPendingEvents();
    // The window gave the first field the focus, which starts an edit; taking it away ends it.
    name->clearFocus();
    EXPECT_EQ(name->lineColor(), kGrey);
    // In a field 30 high, y 28 leaves one free pixel row below the line.
    EXPECT_EQ(name->line()->geometry(), QRect(0, 28, 200, 1));
    EXPECT_FALSE(name->hasFrame());
    EXPECT_TRUE(name->acceptsOnlyLatinInput());

    name->setText("Meeting room");
    name->setFocus();
    name->selectText();
    EXPECT_EQ(name->selectedText(), "Meeting room");
    EXPECT_EQ(name->lineColor(), kBlue);

    // One focus change ends the edit in the first field and starts one in the second, so both
    // colours are checked after it.
    other->setFocus();
    testsupport::processPendingEvents();
    EXPECT_EQ(name->lineColor(), kGrey) << "its edit ended";
    EXPECT_EQ(other->lineColor(), kBlue);
    QTest::keyClick(other, Qt::Key_Return);
    // Return ends the edit as well, without the test moving the focus.
    EXPECT_EQ(other->lineColor(), kGrey);
    EXPECT_EQ(name->lineColor(), kGrey) << "another field's end changes nothing here";
}

TEST(TitleTabbar, ReportsSelectsAndDrawsItsLines)
{
    // Declared before the bar and so destroyed after it, which keeps the bar's delegate pointer
    // valid for the bar's whole life.
    RecordingTabbarDelegate delegate;
    std::unique_ptr<VXMirraTitleTabbar> bar(
        VXMirraTitleTabbar::titleTabbar({"CompatibleDevice", "Feedback", "Faqs"}, 8, 2, true, &delegate));
    // Building the bar selects the first tab and reports it, so the delegate must be ready to take
    // calls before the factory returns.
    EXPECT_EQ(delegate.indexes, std::vector<int>{0}) << "told while it was built";
    bar->resize(600, 50);
    bar->show();
    testsupport::processPendingEvents();
    const auto tabs = bar->tabs();
    ASSERT_EQ(tabs.size(), 3);
    EXPECT_EQ(tabs[0]->x(), 28);
    // QRect::right() is the last pixel inside the tab, so + 1 gives its edge and 49 is the gap
    // between tabs.
    EXPECT_EQ(tabs[1]->x(), tabs[0]->geometry().right() + 1 + 49);
    // The first tab has tag 100 but is reported as index 0, so a tag must not be used as an index.
    EXPECT_EQ(tabs[0]->property("tag").toInt(), 100);
    EXPECT_EQ(tabs[0]->textLabel()->font().pixelSize(), 16);

    QTest::mouseClick(tabs[2], Qt::LeftButton);
    EXPECT_EQ(delegate.indexes, (std::vector<int>{0, 2}));
    EXPECT_EQ(tabs[2]->textLabel()->textColor(), kBlue);
    EXPECT_EQ(tabs[0]->textLabel()->textColor(), VXColor::colorWithHex(0x282D30));
    EXPECT_EQ(tabs[1]->textLabel()->textColor(), VXColor::colorWithHex(0x282D30));
    // The index line takes the x and width of the selected tab. It is 2 high at y 47, resting
    // directly on the bottom line at y 49.
    EXPECT_EQ(bar->indexView()->geometry(), QRect(tabs[2]->x(), 50 - 1 - 2, tabs[2]->width(), 2));
    // Inset by 28 on both sides, which leaves 544 of the 600.
    EXPECT_EQ(bar->bottomLine()->geometry(), QRect(28, 49, 600 - 56, 1));
    widgettest::saveScreenshot(bar->grab().toImage(), "widgets_title_tabbar");

    bar->setSelectIndex(1);
    bar->setSelectIndex(1);
    EXPECT_EQ(delegate.indexes, (std::vector<int>{0, 2, 1, 1})) << "the selected tab reports again";
    EXPECT_EQ(bar->selectedBtn(), tabs[1]);

    // The colour initialiser has no delegate and keeps the bottom line.
    std::unique_ptr<VXMirraTitleTabbar> coloured(VXMirraTitleTabbar::titleTabbarWithColors(
        {"Personal_Information", "Account_Security"}, 8, Qt::gray, Qt::red, 2));
    // isHidden reads the line's own state, so the check works although this bar is not shown.
    EXPECT_FALSE(coloured->bottomLine()->isHidden());
    // The first tab is selected from the start and takes the second colour passed, red.
    EXPECT_EQ(coloured->tabs()[0]->textLabel()->textColor(), QColor(Qt::red));

    // Insets: 0 keeps the default, 0.01 puts the row flush left; no bottom line, the index line stays.
    for (const auto& [inset, expected] : {std::pair{0.0, 28}, std::pair{0.01, 0}}) {
        SCOPED_TRACE(inset);
        std::unique_ptr<VXMirraTitleTabbar> form(
            VXMirraTitleTabbar::titleTabbarWithInsets({"Login", "Register"}, 7, inset, 20, 0, false, nullptr));
        form->resize(400, 40);
        form->show();
        testsupport::processPendingEvents();
        EXPECT_EQ(form->tabs()[0]->x(), expected);
        EXPECT_EQ(form->topInsert(), VXMirraTitleTabbar::kDefaultTopInsert);
        EXPECT_TRUE(form->bottomLine()->isHidden());
        // bottom() is the last pixel row inside the line, here 38 of 0 to 39. One row stays free
        // beneath it even though the bottom line is hidden.
        EXPECT_EQ(form->indexView()->geometry().bottom(), 40 - 2);
    }
}

} // namespace
