// The drop-down list and its backdrop.
#include "widgets/account/VXTesselBackView.h"
#include "widgets/account/VXTesselCategoryView.h"
#include "widgets/extensions/VXColor.h"

#include "foundation/language/VXLanguageManager.h"
#include "platform/core/UserDefaults.h"
#include "support/Sandbox.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Tags come back in rows() order, so comparing the result checks the order of the rows as well as
// their number. A row without the property would read as 0, the same as a real tag 0.
QList<int> tagsOf(const VXTesselCategoryView& list)
{
    QList<int> tags;
    for (VXButton* row : list.rows()) {
        tags.append(row->property("tag").toInt());
    }
    return tags;
}

class DropDownTest : public ::testing::Test {
protected:
    void setCurrentLanguage(int type) { platform::UserDefaults::standard().setValue(VXLanguageTypeDefaultKey, type); }
    testsupport::Sandbox sandbox;
};

TEST_F(DropDownTest, LanguageListMarksTheCurrentLanguageAndHides)
{
    // The language is stored before the list is built and filled, so that the row whose tag equals
    // 3 gets the mark.
    setCurrentLanguage(3);
    VXTesselCategoryView list;
    // A widget that was not shown yet already counts as hidden. Showing it first makes the
    // isHidden check below prove that filling the list hid it.
    list.show();
    list.setTitleArray({1, 2, 3, 4});
    list.resize(160, list.fittingHeight());
    EXPECT_TRUE(list.isHidden());
    // Qt holds back the resize event of a hidden widget until it is shown, so the list is shown
    // again before row geometry is read.
    list.show();
    EXPECT_EQ(tagsOf(list), (QList<int>{1, 2, 3, 4}));
    ASSERT_NE(list.selectedBtn(), nullptr);
    EXPECT_EQ(list.selectedBtn()->property("tag").toInt(), 3);
    EXPECT_EQ(list.selectedBtn()->text(), "English");
    EXPECT_EQ(list.rows()[0]->geometry(), QRect(0, 9, 160, 32));
    EXPECT_EQ(list.lastView(), list.rows().last());
    // Nine pixels above and below the rows and 32 for each row: four rows need 146.
    EXPECT_EQ(list.fittingHeight(), 9 + 4 * 32 + 9);

    setCurrentLanguage(0);
    VXTesselCategoryView following;
    following.show();
    following.setTitleArray({1, 2, 3});
    // Type 0 matches none of the tags 1 to 3, so there is no marked row, and the list stays open
    // where the first one hid itself.
    EXPECT_EQ(following.selectedBtn(), nullptr);
    EXPECT_FALSE(following.isHidden()) << "nothing to mark: visibility is left alone";
}

TEST_F(DropDownTest, ChoosingAnotherRowReportsItsTagOnce)
{
    VXTesselCategoryView list;
    list.setTextArray({"+1", "+33", "+49", "+81", "+86"});
    // Rows made from texts are tagged by position from 0, whereas rows made from a title array
    // carry the given types as tags.
    EXPECT_EQ(tagsOf(list), (QList<int>{0, 1, 2, 3, 4}));
    QList<int> reported;
    list.setTitleClickBlock([&](int tag) { reported.append(tag); });
    list.show();

    list.titleBtnClick(list.rows()[2]);
    EXPECT_EQ(reported, QList<int>{2});
    EXPECT_TRUE(list.isHidden());
    EXPECT_TRUE(list.rows()[2]->selected());
    EXPECT_EQ(list.rows()[2]->layer().backgroundColor, VXColor::colorWithHex(0xEEF4FF));

    // The choice above hid the list. It is reopened so that the check below can tell that clicking
    // the marked row leaves it open.
    list.show();
    list.titleBtnClick(list.rows()[2]);
    EXPECT_EQ(reported, QList<int>{2}) << "the marked row does nothing";
    EXPECT_FALSE(list.isHidden());

    // The mouse click aims at the centre of the row, so the list needs a real size first; the
    // direct titleBtnClick calls did not.
    list.resize(120, list.fittingHeight());
    QTest::mouseClick(list.rows()[4], Qt::LeftButton);
    EXPECT_EQ(reported, (QList<int>{2, 4}));
    EXPECT_FALSE(list.rows()[2]->selected());
    EXPECT_EQ(list.rows()[2]->layer().backgroundColor.alpha(), 0);

    // The order matters: the texts are still set here, so five rows remain. Only once both lists
    // are empty is there no last view.
    list.setTitleArray({});
    EXPECT_EQ(list.rows().size(), 5) << "an empty type list falls back to the texts";
    list.setTextArray({});
    EXPECT_EQ(list.lastView(), nullptr);
}

TEST_F(DropDownTest, BackdropCatchesClicksAndIsNeverSeen)
{
    QWidget window;
    window.resize(300, 200);
    auto* back = new VXTesselBackView(&window);
    back->setGeometry(window.rect());
    int clicks = 0;
    back->setBackClickBlock([&] { ++clicks; });
    window.show();
    QTest::mouseClick(back, Qt::LeftButton, {}, QPoint(150, 150));
    EXPECT_EQ(clicks, 1);
    QImage shot(300, 200, QImage::Format_ARGB32);
    shot.fill(Qt::transparent);
    // Empty flags leave out the window background and the children, so just the backdrop's own
    // painting could raise the alpha of the transparent image.
    back->render(&shot, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(shot.pixelColor(150, 100).alpha(), 0);
}

} // namespace
