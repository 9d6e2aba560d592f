// The built-in compatibility list: its four sections in order, placeholders only, headers that
// keep one icon and their own title through scrolling, and selection without effect.
#include "SupportFixture.h"

#include "support/VXDeviceSuitItem.h"
#include "support/VXMirraDeviceSuitView.h"
#include "support/VXSectionGrid.h"
#include "widgets/Screenshot.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/base/VXImageView.h"

#include <QTest>

namespace {

// Shows the compatibility list at a fixed width of 1138 and reads it back through its section
// grid. One helper scrolls down the whole list and gathers each cell once, the other checks the
// headers present at the current scroll position. The tests compare the gathered cells with the
// list's own table, and use the recorded picture and catalogue requests to show that nothing is
// fetched.
class DeviceSuitView : public supporttest::SupportFixture {
protected:
    std::unique_ptr<VXMirraDeviceSuitView> makeView(int height = 660)
    {
        auto view = std::make_unique<VXMirraDeviceSuitView>(images.get());
        view->resize(1138, height);
        view->show();
        testsupport::processPendingEvents();
        return view;
    }
    // Every cell of the list, scrolling through it from the top.
    static std::vector<std::pair<VXSectionGrid::IndexPath, QString>> allCells(VXSectionGrid* grid)
    {
        std::vector<std::pair<VXSectionGrid::IndexPath, QString>> cells;
        // Cells overlap between scroll positions, so a cell already gathered is found by its index
        // path and skipped. Without this the result would hold duplicates and could not equal the
        // model list.
        auto seen = [&](VXSectionGrid::IndexPath path) {
            return std::any_of(cells.begin(), cells.end(), [&](const auto& cell) { return cell.first == path; });
        };
        // Moves down in steps of 100, less than the view's height, so that no row is passed over.
        // Cells are appended when first met, which puts them in list order.
        for (int y = 0; y <= grid->contentHeight(); y += 100) {
            grid->scrollToContentY(y);
            for (int section = 0; section < 4; ++section) {
                // A section with more than 30 devices would lose its tail here, and the comparison
                // with the model list would then fail.
                for (int item = 0; item < 30; ++item) {
                    auto* cell = static_cast<VXDeviceSuitItem*>(grid->itemAt({section, item}));
                    if (cell != nullptr && !seen({section, item})) {
                        // Equal cache keys mean the very same shared image, not just equal pixels.
                        EXPECT_EQ(cell->imgV()->image().cacheKey(), VXDeviceSuitItem::placeholderImage().cacheKey());
                        cells.push_back({{section, item}, cell->titleL()->stringValue()});
                    }
                }
            }
        }
        return cells;
    }
    // Sections without a header view at this position are skipped. A failed ASSERT leaves only
    // this helper, so the calling loop goes on.
    static void expectOneIconAndItsTitle(VXSectionGrid* grid)
    {
        const char* titles[] = {"Cameras", "Speakerphones", "Headsets", "Accessories"};
        for (int section = 0; section < 4; ++section) {
            if (QWidget* header = grid->headerAt(section)) {
                // Title fields are counted among direct children only, while the icon is searched
                // for at any depth.
                const auto fields = header->findChildren<VXTesselTextField*>(Qt::FindDirectChildrenOnly);
                ASSERT_EQ(fields.size(), 1) << section;
                EXPECT_EQ(fields.front()->stringValue(), titles[section]);
                EXPECT_EQ(header->findChildren<VXImageView*>().size(), 1) << section;
            }
        }
    }
};

TEST_F(DeviceSuitView, ListsFortyDevicesInFourSectionsWithPlaceholders)
{
    auto view = makeView();
    EXPECT_EQ(view->numberOfSections(), 4);
    std::vector<QString> expected;
    for (const auto& section : VXMirraDeviceSuitView::sections()) {
        for (const QString& model : section.models) {
            expected.push_back(model);
        }
    }
    ASSERT_EQ(expected.size(), 40u);
    const auto cells = allCells(view->collectionView());
    std::vector<QString> shown;
    for (const auto& cell : cells) {
        shown.push_back(cell.second);
    }
    EXPECT_EQ(shown, expected);
    // The expected list comes from the view's own table, so these literal names pin down its
    // contents as well.
    EXPECT_EQ(cells.front().second, "Quasra");
    EXPECT_EQ(cells[23].first.section, 1);
    EXPECT_EQ(cells[23].second, "Q10");
    EXPECT_EQ(cells.back().second, "X20");
    EXPECT_EQ(pictures.requests().size(), 0u);
    EXPECT_EQ(catalogue.calls().size(), 0u) << "no network at all";

    // Gathering the cells left the grid at its end, so it returns to the top before the first
    // header is read.
    view->collectionView()->scrollToContentY(0);
    QWidget* header = view->collectionView()->headerAt(0);
    ASSERT_NE(header, nullptr);
    auto* field = header->findChildren<VXTesselTextField*>().front();
    EXPECT_EQ(field->geometry(), QRect(22, 20, 400, 20));
    EXPECT_FALSE(field->textField()->isEditable());
    EXPECT_EQ(field->leftView()->geometry(), QRect(0, 1, 24, 18));
    EXPECT_GE(field->textField()->x(), 24);
    widgettest::saveScreenshot(view->grab().toImage(), "support_compatible_devices");
}

// The view is only 300 high, so headers leave and come back while scrolling.
TEST_F(DeviceSuitView, ScrollingKeepsOneIconAndItsOwnTitlePerHeader)
{
    auto view = makeView(300);
    VXSectionGrid* grid = view->collectionView();
    ASSERT_GT(grid->contentHeight(), 2 * 300);
    for (int y = 0; y <= grid->contentHeight(); y += 120) {
        grid->scrollToContentY(y);
        expectOneIconAndItsTitle(grid);
    }
    // The way back up shows headers again after others were in use, which would reveal an icon
    // added twice or a title left behind.
    for (int y = grid->contentHeight(); y >= 0; y -= 120) {
        grid->scrollToContentY(y);
        expectOneIconAndItsTitle(grid);
    }
    // There must be fewer header views than the four sections, so sections cannot each keep a view
    // of their own.
    EXPECT_LT(grid->headerViewCount(), 4);
}

TEST_F(DeviceSuitView, ClickingADeviceSelectsItAndTriggersNothing)
{
    auto view = makeView();
    VXSectionGrid* grid = view->collectionView();
    EXPECT_FALSE(grid->selectedItem().has_value());
    QWidget* cell = grid->itemAt({0, 2});
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(56, 70));
    ASSERT_TRUE(grid->selectedItem().has_value());
    EXPECT_TRUE(*grid->selectedItem() == (VXSectionGrid::IndexPath{0, 2}));
    // Clicks 4 pixels from the right edge, away from the cells, to show that the earlier selection
    // stays.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(grid->viewport()->width() - 4, 30));
    EXPECT_TRUE(*grid->selectedItem() == (VXSectionGrid::IndexPath{0, 2})) << "never none once chosen";
    EXPECT_EQ(static_cast<VXDeviceSuitItem*>(cell)->device(), "W340 pro");
    EXPECT_EQ(pictures.requests().size(), 0u);
}

} // namespace
