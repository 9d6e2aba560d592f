/*
 * Drives a VXPopUpButton through its public methods and through simulated mouse clicks, with a
 * fixture whose action records the sender and the index it can read at that moment. The first
 * title added is the button's caption and gets no row, so a row's menu index is its item index
 * plus one; the tests move between both numberings. Later tests call the button from worker
 * threads, refill it, open a list too tall for the screen, and compare geometry and pixels with
 * fixed values.
 */
#include "widgets/Screenshot.h"
#include "widgets/base/VXBaseViewController.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/popup/VXPopUpItemView.h"

#include "support/EventLoop.h"
#include "support/StderrCapture.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using widgettest::pixelAt;

struct PopUpFixture : ::testing::Test {
    void SetUp() override
    {
        button.resize(160, 28);
        // Reading itemIndex() inside the action, rather than after it, lets a test tell whether
        // the new choice was stored before the target was called.
        button.setAction([this](VXPopUpButton* sender) {
            senders.push_back(sender);
            indexesSeen.push_back(sender->itemIndex());
        });
        button.addItemsWithTitles({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    }
    // Takes the menu index, which counts the title: clickRow(1) picks item index 0. Index 0 must
    // not be passed, because itemViewAt(0) is null. The menu is opened first so that the click
    // goes to a row that is on show.
    void clickRow(int menuIndex)
    {
        button.showMenu();
        QTest::mouseClick(button.itemViewAt(menuIndex)->button(), Qt::LeftButton, {}, QPoint(10, 10));
    }
    VXPopUpButton button;
    std::vector<VXPopUpButton*> senders;
    std::vector<qint64> indexesSeen;
};

TEST_F(PopUpFixture, TheFirstItemIsTheTitleAndNeverAChoice)
{
    EXPECT_EQ(button.numberOfItems(), 3);
    EXPECT_EQ(button.itemViewAt(0), nullptr);
    ASSERT_NE(button.itemViewAt(1), nullptr);
    EXPECT_EQ(button.itemViewAt(1)->title(), QStringLiteral("B"));
    EXPECT_EQ(button.titleOfCurrentItem(), QStringLiteral("A"));
    // -1 means that nothing is chosen yet; the button then shows its title item.
    EXPECT_EQ(button.itemIndex(), -1);
    button.showMenu();
    // Three titles make two rows, so the height is two rows plus the border at the top and at the
    // bottom.
    EXPECT_EQ(button.menu()->height(), 2 * VXPopUpItemView::kRowHeight + 2 * VXPopUpButton::kMenuBorder);
    EXPECT_TRUE(button.menu()->isAncestorOf(button.itemViewAt(1)));
    button.closeMenu();

    // Item index 0 is the second title, "B", whose row is itemViewAt(1).
    button.setItemIndex(0);
    EXPECT_EQ(button.titleOfCurrentItem(), QStringLiteral("B"));
    EXPECT_EQ(button.itemIndex(), 0);
    EXPECT_TRUE(senders.empty());
    EXPECT_TRUE(button.itemViewAt(1)->button()->selected());
}

TEST_F(PopUpFixture, CodeChoicesNeverNotifyMouseChoicesNotifyOnce)
{
    button.setItemIndex(1);
    // The repeat covers both paths, a changed index and an unchanged one; neither may reach the
    // action.
    button.setItemIndex(1);
    EXPECT_TRUE(senders.empty());
    EXPECT_TRUE(button.itemViewAt(2)->button()->selected());

    // The choice moves from "C" (item index 1) to "B" (item index 0), so the old row must lose its
    // mark as well as the new one gaining it.
    clickRow(1);
    EXPECT_FALSE(button.isMenuShown());
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], &button);
    EXPECT_EQ(indexesSeen[0], 0); // the choice is recorded before the action runs, so the target reads it
    EXPECT_EQ(button.itemIndex(), 0);
    EXPECT_TRUE(button.itemViewAt(1)->button()->selected());
    EXPECT_FALSE(button.itemViewAt(2)->button()->selected());
    EXPECT_EQ(button.titleOfCurrentItem(), QStringLiteral("B"));

    // The current row again: the menu closes and nothing else happens.
    clickRow(1);
    EXPECT_FALSE(button.isMenuShown());
    EXPECT_EQ(senders.size(), 1u);
}

TEST_F(PopUpFixture, OutOfRangeIndexesAreIgnored)
{
    button.setItemIndex(0);
    // Two rows allow indexes 0 and 1, so 2 is the first value past the end. -1 is not in the list
    // because itemIndex() uses it for "no choice".
    for (qint64 bad : {qint64(2), qint64(-2), qint64(99)}) {
        // A new capture on each turn makes every bad index produce a message of its own; text left
        // from an earlier turn cannot satisfy the check.
        testsupport::StderrCapture capture;
        button.setItemIndex(bad);
        EXPECT_EQ(button.itemIndex(), 0) << bad;
        EXPECT_NE(capture.text().find("ignored"), std::string::npos);
    }
    // Without items even index 0 is out of range, and there is no row for a menu to show.
    VXPopUpButton empty;
    empty.setItemIndex(0);
    EXPECT_EQ(empty.itemIndex(), -1);
    empty.showMenu();
    EXPECT_FALSE(empty.isMenuShown());
}

TEST_F(PopUpFixture, IndexFromAWorkerThreadIsAppliedLaterOnTheMainThread)
{
    std::thread worker([this]() { button.setItemIndex(1); });
    // join() does not run the main thread's event loop, so the change is certain to be still
    // waiting when the next line reads the index.
    worker.join();
    EXPECT_EQ(button.itemIndex(), -1); // queued, not yet applied
    EXPECT_TRUE(testsupport::processEventsUntil([&]() { return button.itemIndex() == 1; }));
    EXPECT_EQ(button.titleOfCurrentItem(), QStringLiteral("C"));
    EXPECT_TRUE(senders.empty());

    // Destroyed before the queued change runs: nothing happens.
    auto doomed = std::make_unique<VXPopUpButton>();
    doomed->addItemsWithTitles({QStringLiteral("T"), QStringLiteral("X")});
    // The worker uses the raw pointer while the button is still alive: it is joined before doomed
    // is reset. What outlives the button is the queued change alone.
    VXPopUpButton* raw = doomed.get();
    std::thread late([raw]() { raw->setItemIndex(0); });
    late.join();
    doomed.reset();
    // No expectation follows: the test passes if handling the events left over does not touch the
    // destroyed button.
    testsupport::processPendingEvents();
}

TEST_F(PopUpFixture, IndexReadFromAWorkerNeverWaitsForTheMainThread)
{
    button.setItemIndex(1);
    // -5 is neither an index of this list nor the "no choice" value, so reading 1 afterwards
    // proves that the worker stored a result.
    std::atomic<qint64> seen{-5};
    // The main thread is busy waiting for the worker: a read that needed the main thread would hang.
    std::thread worker([&]() { seen = button.itemIndex(); });
    worker.join();
    EXPECT_EQ(seen.load(), 1);
}

TEST_F(PopUpFixture, RemovingAllItemsLetsTheListBeFilledAfresh)
{
    button.setItemIndex(1);
    button.removeAllItems();
    EXPECT_EQ(button.numberOfItems(), 0);
    EXPECT_EQ(button.itemIndex(), -1);
    EXPECT_TRUE(button.titleOfCurrentItem().isEmpty());

    // An empty first title still takes the title's place: the count is 3, and "X" and "Y" become
    // the two rows.
    button.addItemsWithTitles({QString(), QStringLiteral("X"), QStringLiteral("Y")});
    EXPECT_EQ(button.numberOfItems(), 3);
    EXPECT_TRUE(button.titleOfCurrentItem().isEmpty()) << "the first item is the title item again";
    // Deferred deletes are sent by hand because ordinary event processing can leave them waiting,
    // and findChildren() would then count old rows beside the two new ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the old rows go
    EXPECT_EQ(button.menu()->findChildren<VXPopUpItemView*>().size(), 2u);
    clickRow(2);
    // One entry is expected, from the click; the setItemIndex(1) at the start of the test adds
    // none.
    ASSERT_EQ(indexesSeen.size(), 1u);
    EXPECT_EQ(indexesSeen[0], 1);
    EXPECT_EQ(button.titleOfCurrentItem(), QStringLiteral("Y"));
}

TEST(VXPopUpButtonLongList, AListTallerThanTheScreenIsCappedAndScrollsToEveryRow)
{
    VXPopUpButton button;
    button.resize(200, 28);
    // The caption comes first, so the 60 titles from the loop become item indexes 0 to 59 and menu
    // indexes 1 to 60.
    QStringList titles{QStringLiteral("Device")};
    for (int i = 0; i < 60; ++i) {
        titles.append(QStringLiteral("Device %1").arg(i));
    }
    button.addItemsWithTitles(titles);
    button.show();
    testsupport::processPendingEvents();
    const QRect available = button.screen()->availableGeometry();
    // Stops the test on a very tall screen, where the list would fit and the checks on capping and
    // scrolling would prove nothing.
    ASSERT_GT(60 * VXPopUpItemView::kRowHeight, available.height()) << "the list must not fit for this test";

    button.setItemIndex(59);
    button.showMenu();
    const QRect menu = button.menu()->geometry();
    EXPECT_LE(menu.height(), available.height());
    EXPECT_TRUE(available.contains(menu)) << "the whole pop-up is on the screen";
    // The chosen row is scrolled into view, and it can be clicked.
    VXPopUpItemView* last = button.itemViewAt(60);
    // The row sits inside scrolled content, so its own position says little; both rectangles are
    // compared in screen coordinates.
    const QRect lastOnScreen(last->mapToGlobal(QPoint(0, 0)), last->size());
    EXPECT_TRUE(menu.contains(lastOnScreen))
        << "last row at " << lastOnScreen.y() << ", menu ends at " << menu.bottom();
    button.closeMenu();

    // A short list keeps its natural height and stays under the button.
    VXPopUpButton shortList;
    shortList.resize(200, 28);
    shortList.addItemsWithTitles({QStringLiteral("A"), QStringLiteral("B")});
    // Near the top left corner there is room below the button, so the menu has no need to move
    // away from it.
    shortList.move(available.topLeft() + QPoint(10, 10));
    shortList.show();
    shortList.showMenu();
    EXPECT_EQ(shortList.menu()->height(), VXPopUpItemView::kRowHeight + 2 * VXPopUpButton::kMenuBorder);
    // The menu starts 2 pixels below the button, which is 28 high.
    EXPECT_EQ(shortList.menu()->geometry().top(), shortList.mapToGlobal(QPoint(0, 28 + 2)).y());
    shortList.closeMenu();
}

TEST(VXPopUpButtonDrawing, GeometryAndColours)
{
    // The arrow ends 12 from the right edge (160 - 134 - 14) and sits 2 above the exact middle,
    // which would be y = 7.
    EXPECT_EQ(VXPopUpButton::arrowRect({160, 28}, {14, 14}), QRectF(134, 5, 14, 14));
    const QRectF right = VXPopUpButton::titleRect({160, 28}, {40, 16}, {14, 14}, 1);
    // With alignment 1 the title ends at 160 - 34 = 126, which is 8 before the arrow at 134.
    // Without an arrow it ends at 112 + 40 = 152, 8 before the button's edge.
    EXPECT_EQ(160 - (right.x() + 40), 34);
    EXPECT_EQ(VXPopUpButton::titleRect({160, 28}, {40, 16}, {}, 1).x(), 112);
    EXPECT_EQ(VXPopUpButton::titleRect({160, 28}, {40, 16}, {14, 14}, 0).x(), 8);
    EXPECT_EQ(VXPopUpButton::titleRect({160, 28}, {40, 16}, {14, 14}, 0).y(), 6);

    VXPopUpButton button;
    button.resize(160, 28);
    button.addItemsWithTitles({QStringLiteral("50 Hz"), QStringLiteral("60 Hz")});
    QImage image = widgettest::render(&button);
    EXPECT_EQ(pixelAt(image, {80, 2}).rgb(), QColor(Qt::white).rgb());
    // y = 0.5 falls in the topmost row, the border line, while y = 2 above is already in the fill.
    EXPECT_EQ(pixelAt(image, {80, 0.5}).rgb(), QColor(0xD8, 0xD8, 0xD8).rgb());
    button.setEnabled(false);
    image = widgettest::render(&button);
    EXPECT_EQ(pixelAt(image, {80, 2}).rgb(), QColor(0xF3, 0xF3, 0xF3).rgb());
    EXPECT_EQ(button.disableTitleColor(), VXColor::colorWithHex(0x000000, 0.35f));
}

TEST(PopUpButtonScreenshot, ClosedAndOpen)
{
    VXBaseViewController page;
    page.setGeometry(80, 80, 360, 200);
    // The page is the parent and deletes the button, so the test does not.
    auto* button = new VXPopUpButton(&page);
    button->setGeometry(24, 24, 180, 28);
    button->addItemsWithTitles(
        {QStringLiteral("Anti-flicker"), QStringLiteral("50 Hz"), QStringLiteral("60 Hz"), QStringLiteral("Off")});
    button->setItemIndex(0);
    page.show();
    testsupport::processPendingEvents();
    EXPECT_FALSE(widgettest::saveScreenshot(page.grab().toImage(), QStringLiteral("popup-button-closed")).isEmpty());

    button->showMenu();
    // Puts the "60 Hz" row in its hover look without moving a real pointer, while "50 Hz" stays
    // the chosen row.
    button->itemViewAt(2)->button()->setIsHovor(true);
    QImage open = page.grab().toImage();
    QPainter painter(&open);
    // The menu is a window of its own and is missing from the page's grab. Its geometry is in
    // screen coordinates, so the page's origin is subtracted to find where to paint it.
    const QPoint menuAt = button->menu()->geometry().topLeft() - page.mapToGlobal(QPoint(0, 0));
    painter.drawPixmap(menuAt, button->menu()->grab());
    // The painter has to finish with the image before it is saved and its pixels are read.
    painter.end();
    EXPECT_FALSE(widgettest::saveScreenshot(open, QStringLiteral("popup-button-open")).isEmpty());
    // The chosen row shows its light blue.
    EXPECT_EQ(pixelAt(open, QPointF(menuAt) + QPointF(150, 10)).rgb(), QColor(0xE9, 0xF4, 0xFF).rgb());
    button->closeMenu();
}

} // namespace
