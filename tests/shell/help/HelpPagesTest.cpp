// The help page with its four tabs, the about page and the shortcut table, and how F1 and
// Shift+F1 reach them from the main window.
#include "pages/VXNoDeviceController.h"
#include "shell/help/VXAboutController.h"
#include "shell/help/VXHelpController.h"
#include "shell/help/VXHelpEntry.h"
#include "shell/help/VXInstructionsController.h"
#include "shell/help/VXShortcutKeyController.h"
#include "shell/help/VXShortcutKeyTableHeaderCell.h"
#include "shell/home/VXHomeController.h"
#include "shell/home/VXHomePages.h"

#include "platform/core/UserDefaults.h"
#include "platform/update/Updater.h"
#include "platform/update/UpdaterUserDriver.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/extensions/VXColor.h"

#include "support/EventLoop.h"
#include "support/Sandbox.h"
#include "widgets/Screenshot.h"

#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using widgettest::pixelAt;

class CountingDriver : public platform::UpdaterUserDriver {
public:
    int errors = 0;
    void showUpdateFound(const platform::AppcastItem&, bool, std::function<void(bool)>) override {}
    void showUpToDate(const QString&) override {}
    void showUpdaterError(const QString&) override { ++errors; }
};

class RecordingTabDelegate : public VXHelpTabDelegate {
public:
    std::vector<int> indexes;
    void helpTabSelectedIndex(int index) override { indexes.push_back(index); }
};

class HelpTest : public ::testing::Test {
protected:
    VXHelpServices services()
    {
        return VXHelpServices{
            [] { return new VXNoDeviceView; }, {}, {}, &updater, [this](int tab) { selectedTabs.push_back(tab); }};
    }

    testsupport::Sandbox sandbox;
    std::shared_ptr<CountingDriver> driver = std::make_shared<CountingDriver>();
    // No feed: a check tells the user at once that it could not be made.
    platform::Updater updater{QStringLiteral("2.3.1"), platform::UserDefaults::standard(), driver};
    std::vector<int> selectedTabs;
};

TEST_F(HelpTest, OpensOnTheUserManualAndSwitchesTabs)
{
    VXHelpController page(services());
    page.show();
    testsupport::processPendingEvents();
    VXHelpTab* tab = page.helpTab();
    ASSERT_EQ(tab->buttons().size(), 4);
    EXPECT_EQ(tab->geometry(), QRect(120, 80, 1138 - 240, 46));
    EXPECT_EQ(page.tabView()->geometry(), QRect(0, 126, 1138, 720 - 126));
    EXPECT_EQ(tab->selectedIndex(), 0);
    EXPECT_EQ(tab->buttons()[0]->text(), "User manual");
    const QRect first = tab->buttons()[0]->geometry();
    EXPECT_EQ(first.width(), (1138 - 240) / 4);
    EXPECT_EQ(tab->sliderView()->geometry(), QRect(first.x(), first.bottom() - 1, first.width(), 1));
    auto* manual = qobject_cast<VXInstructionsController*>(page.tabView()->currentWidget());
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(manual->illustration()->geometry(), manual->rect());
    widgettest::saveScreenshot(page.grab().toImage(), "help_user_manual");

    const char* names[] = {"help_user_manual", "help_faq", "help_about", "help_contact"};
    for (int index : {1, 3, 2}) {
        SCOPED_TRACE(index);
        QTest::mouseClick(tab->buttons()[index], Qt::LeftButton);
        EXPECT_EQ(tab->selectedIndex(), index);
        for (int other = 0; other < 4; ++other) {
            EXPECT_EQ(tab->buttons()[other]->selected(), other == index);
        }
        const QRect under = tab->buttons()[index]->geometry();
        EXPECT_EQ(tab->sliderView()->geometry(), QRect(under.x(), under.bottom() - 1, under.width(), 2));
        EXPECT_EQ(page.tabView()->currentIndex(), index);
        widgettest::saveScreenshot(page.grab().toImage(), names[index]);
    }
    EXPECT_NE(qobject_cast<VXAboutController*>(page.tabView()->currentWidget()), nullptr);
}

TEST_F(HelpTest, TabTitlesKeepTheirWidthInTheSmallestWindow)
{
    VXHelpController page(services());
    page.resize(797, 504); // the window at its smallest
    page.show();
    testsupport::processPendingEvents();
    VXHelpTab* tab = page.helpTab();
    EXPECT_GE(tab->x(), 16);
    EXPECT_LE(tab->geometry().right(), 797 - 16);
    int left = 0;
    for (VXButton* button : tab->buttons()) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_EQ(button->x(), left) << "side by side, in order";
        EXPECT_GE(button->width(), QFontMetrics(button->font()).horizontalAdvance(button->text()) + 20);
        left = button->geometry().right() + 1;
    }
    EXPECT_LE(left, tab->width());
    QTest::mouseClick(tab->buttons()[2], Qt::LeftButton);
    EXPECT_EQ(tab->sliderView()->geometry().x(), tab->buttons()[2]->x()) << "the underline follows its button";
    EXPECT_EQ(tab->sliderView()->width(), tab->buttons()[2]->width());

    page.resize(1138, 720);
    testsupport::processPendingEvents();
    EXPECT_EQ(tab->geometry(), QRect(120, 80, 1138 - 240, 46)) << "the design row again";
    EXPECT_EQ(tab->buttons()[3]->width(), (1138 - 240) / 4);
}

TEST_F(HelpTest, PressingTheSelectedTabTellsTheDelegateAgain)
{
    VXHelpTab tab;
    RecordingTabDelegate delegate;
    tab.setDelegate(&delegate);
    tab.resize(800, 46);
    tab.setup();
    tab.buttonPressed(tab.buttons()[2]);
    tab.buttonPressed(tab.buttons()[2]);
    EXPECT_EQ(delegate.indexes, (std::vector<int>{2, 2}));
    EXPECT_EQ(tab.selectedIndex(), 2);
}

TEST_F(HelpTest, TitleBarLeadsBackToItsTabAndOnToTheAccount)
{
    VXHelpController page(services());
    page.leftPressed();
    page.setFromTabIndex(3);
    page.leftPressed();
    EXPECT_EQ(page.fromTabIndex(), 0);
    page.rightPressed();
    EXPECT_EQ(selectedTabs, (std::vector<int>{0, 3, 4}));
    EXPECT_FALSE(page.titleBar()->leftButton()->isHidden());
    EXPECT_FALSE(page.titleBar()->rightButton()->isHidden());
    EXPECT_EQ(page.titleBar()->title(), "Help");
}

TEST_F(HelpTest, AboutShowsTheVersionAndChecksNow)
{
    VXAboutController about(&updater, QStringLiteral("2.3.1"));
    about.resize(1138, 594);
    about.show();
    testsupport::processPendingEvents();
    EXPECT_EQ(about.versionLine()->text(), "Current version:2.3.1");
    EXPECT_EQ(about.introduction()->pos(), QPoint(60, 80));
    EXPECT_EQ(about.versionLine()->x(), 60);
    EXPECT_EQ(about.versionLine()->y(), about.introduction()->geometry().bottom() + 1 + 16);
    // One line per paragraph: as high as its lines, as wide as the longest.
    const QFontMetrics metrics(about.introduction()->font());
    const QStringList lines = about.introduction()->text().split('\n');
    EXPECT_EQ(lines.size(), 2);
    EXPECT_GE(about.introduction()->width(), metrics.horizontalAdvance(lines[0]));
    EXPECT_LT(about.introduction()->height(), 3 * metrics.lineSpacing());
    EXPECT_EQ(about.checkButton()->geometry(), QRect((1138 - 360) / 2, 594 - 96 - 48, 360, 48));

    // In a window too narrow for a line the texts wrap within the margins, the version line
    // still under the introduction.
    about.resize(400, 378);
    testsupport::processPendingEvents();
    EXPECT_EQ(about.introduction()->pos(), QPoint(60, 80));
    EXPECT_EQ(about.introduction()->width(), 400 - 2 * 60);
    EXPECT_GE(about.introduction()->height(), about.introduction()->heightForWidth(400 - 2 * 60));
    EXPECT_GT(about.introduction()->height(), 3 * metrics.lineSpacing()) << "more lines than its paragraphs";
    EXPECT_EQ(about.versionLine()->y(), about.introduction()->geometry().bottom() + 1 + 16);
    about.resize(1138, 594);
    testsupport::processPendingEvents();
    EXPECT_GE(about.introduction()->width(), metrics.horizontalAdvance(lines[0])) << "one line again";

    QTest::mouseClick(about.checkButton(), Qt::LeftButton);
    EXPECT_EQ(driver->errors, 1) << "the updater answers the check itself";
}

TEST_F(HelpTest, ShortcutTableListsSixApplications)
{
    VXShortcutKeyController page;
    page.show();
    testsupport::processPendingEvents();
    ASSERT_EQ(page.numberOfRowsInTableView(), 6);
    const QStringList names{"Zoom", "Skype", "Skype for business", "Teams", "Wechat", "Lync"};
    QTableWidget* table = page.tableView();
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(page.cellText("columen1", row), names[row]);
        EXPECT_EQ(table->item(row, 0)->text(), names[row]);
        EXPECT_EQ(table->rowHeight(row), 30);
        EXPECT_EQ(page.cellText("columen3", row), "");
    }
    // This desktop's keys, the ones the mute key types here; no symbols of another system.
    EXPECT_EQ(page.cellText("columen2", 0), "Ctrl + Shift + A");
    EXPECT_EQ(page.cellText("columen2", 1), "Ctrl + Shift + M");
    for (int row = 0; row < 6; ++row) {
        EXPECT_FALSE(page.cellText("columen2", row).contains(QChar(0x2318))) << row;
        EXPECT_FALSE(page.cellText("columen2", row).contains(QChar(0x21E7))) << row;
    }
    EXPECT_EQ(page.cellText("columen2", 4), "-");
    EXPECT_EQ(table->item(4, 1)->text(), "-");
    EXPECT_EQ(table->columnWidth(0), 424 / 2 - 14);
    EXPECT_EQ(page.titleField()->geometry(), QRect(0, 0, 424, 22));
    EXPECT_EQ(table->geometry(), QRect(0, 426 - 50 - 344, 424, 344));

    // Nothing can be selected.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(1, 0)).center());
    EXPECT_TRUE(table->selectedItems().isEmpty());

    const QImage shot = page.grab().toImage();
    const QPoint header = table->horizontalHeader()->mapTo(&page, QPoint(4, 4));
    EXPECT_EQ(pixelAt(shot, header), VXColor::colorWithHex(0x404040));
    widgettest::saveScreenshot(shot, "help_shortcuts");

    const QPointF origin = VXShortcutKeyTableHeaderCell::titleOrigin(QRectF(10, 0, 200, 30), QSizeF(60, 20));
    EXPECT_EQ(origin, QPointF(80, 5));
}

// F1 and Shift+F1 in a main window like the application's.
TEST_F(HelpTest, KeysOpenTheHelpOverTheHomeViewAndTheShortcutWindow)
{
    QMainWindow window;
    auto* home = new VXHomeController;
    window.setCentralWidget(home);
    window.resize(1138, 720);
    window.show();
    window.activateWindow();
    testsupport::processPendingEvents();
    home->setSelectedIndex(3);
    auto* entry = new VXHelpEntry(
        &window, [home] { return home; }, services());

    QTest::keyClick(&window, Qt::Key_F1);
    VXHelpController* help = entry->helpPage();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->parentWidget(), home);
    EXPECT_EQ(help->geometry(), home->rect());
    EXPECT_EQ(help->fromTabIndex(), 3);
    QTest::keyClick(&window, Qt::Key_F1);
    EXPECT_EQ(entry->helpPage(), help) << "one help page at a time";

    home->setSelectedIndex(0);
    help->leftPressed();
    testsupport::processPendingEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(entry->helpPage(), nullptr);
    EXPECT_EQ(home->selectedIndex(), 3) << "back to the tab it came from";

    QTest::keyClick(&window, Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_NE(entry->shortcutPage(), nullptr);
    EXPECT_TRUE(entry->shortcutPage()->isWindow());
    EXPECT_EQ(entry->shortcutPage()->size(), QSize(424, 426));

    // Esc closes the shortcut window.
    QPointer<QWidget> shortcuts = entry->shortcutPage();
    shortcuts->activateWindow();
    testsupport::processPendingEvents();
    QTest::keyClick(shortcuts, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shortcuts.isNull() || !shortcuts->isVisible());
}

} // namespace
