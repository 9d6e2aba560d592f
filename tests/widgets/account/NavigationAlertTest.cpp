// The navigation utility and the modal alert view in a main window like the application's.
#include "widgets/account/VXMirraAlertView.h"
#include "widgets/account/VXMirraViewUtility.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/base/VXBaseViewController.h"
#include "widgets/base/VXHostWindow.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"

#include "platform/core/Clock.h"
#include "support/EventLoop.h"
#include "widgets/Screenshot.h"

#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <numbers>

namespace {

class RootWindowTest : public ::testing::Test {
protected:
    RootWindowTest()
    {
        platform::Clock::setInstance(clock);
        root = new VXBaseViewController;
        window.setCentralWidget(root);
        window.resize(800, 520);
        window.show();
        VXHostWindow::setMainWindow(&window);
        testsupport::processPendingEvents();
    }
    ~RootWindowTest() override
    {
        VXHostWindow::setMainWindow(nullptr);
        platform::Clock::setInstance(nullptr);
    }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    QMainWindow window;
    VXBaseViewController* root = nullptr;
};

TEST_F(RootWindowTest, FindsTheRootAndTheOwningController)
{
    EXPECT_EQ(VXMirraViewUtility::getRootViewController(), root);
    EXPECT_EQ(VXMirraViewUtility::getRootWindow(), &window);

    auto* page = new VXBaseViewController(root);
    auto* box = new QWidget(page);
    auto* field = new QWidget(box);
    EXPECT_EQ(VXMirraViewUtility::getCurrentViewControllerByView(field), page);
    EXPECT_EQ(VXMirraViewUtility::getCurrentViewControllerByView(page), root)
        << "a controller's own view: the one around it";
    QWidget loose;
    EXPECT_EQ(VXMirraViewUtility::getCurrentViewControllerByView(&loose), nullptr);

    VXHostWindow::setMainWindow(nullptr);
    EXPECT_EQ(VXMirraViewUtility::getRootViewController(), nullptr);
    EXPECT_EQ(VXMirraViewUtility::getRootWindow(), nullptr);
}

TEST_F(RootWindowTest, ChildControllersSwapInPlaceAndGoBack)
{
    auto* container = new VXBaseViewController(root);
    container->setGeometry(0, 0, 600, 400);
    auto* layout = new QVBoxLayout(container);
    auto* first = new VXBaseViewController;
    layout->addWidget(first);
    VXMirraViewUtility::addChildViewController(container, first);
    container->show();

    auto* second = new VXBaseViewController;
    VXMirraViewUtility::transionToViewController(second, first);
    EXPECT_EQ(VXMirraViewUtility::childViewControllers(container), (QList<QWidget*>{first, second}));
    EXPECT_EQ(second->parentWidget(), container);
    EXPECT_TRUE(first->isHidden());
    EXPECT_EQ(layout->indexOf(second), 0);

    auto* third = new VXBaseViewController;
    VXMirraViewUtility::transionToViewController(third, second);
    VXMirraViewUtility::transionToViewController(third, second);
    EXPECT_EQ(VXMirraViewUtility::childViewControllers(container).size(), 3) << "not added twice";

    // Back from the last of three: the second shows, two remain, the third is released.
    QPointer<QWidget> released(third);
    VXMirraViewUtility::transionBackToLastViewControllerFromCurrentViewController(third);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(VXMirraViewUtility::childViewControllers(container), (QList<QWidget*>{first, second}));
    EXPECT_FALSE(second->isHidden());
    EXPECT_TRUE(released.isNull());

    // A single child goes nowhere.
    auto* lone = new VXBaseViewController(root);
    auto* only = new VXBaseViewController(lone);
    VXMirraViewUtility::addChildViewController(lone, only);
    VXMirraViewUtility::transionBackToLastViewControllerFromCurrentViewController(only);
    EXPECT_EQ(VXMirraViewUtility::childViewControllers(lone), QList<QWidget*>{only});

    // Without a parent controller, the root controller takes both.
    auto* orphan = new VXBaseViewController(root);
    auto* next = new VXBaseViewController;
    VXMirraViewUtility::transionToViewController(next, orphan);
    EXPECT_EQ(VXMirraViewUtility::parentViewController(orphan), root);
    EXPECT_EQ(VXMirraViewUtility::parentViewController(next), root);
}

// --- the modal alert -------------------------------------------------------------------------------

class AlertTest : public RootWindowTest {
protected:
    VXMirraAlertView* alert(QSizeF size = {400, 232})
    {
        auto* view = new VXMirraAlertView(size, QStringLiteral("Notice"), QStringLiteral("Do you want to log out?"));
        view->setConfirmBlock([this] { events.append("confirm"); });
        view->setCancleBlock([this] { events.append("cancel"); });
        view->show();
        testsupport::processPendingEvents();
        return view;
    }
    QStringList events;
};

TEST_F(AlertTest, EveryWayOutClosesFirstThenRunsItsClosure)
{
    struct Case {
        const char* name;
        std::function<void(VXMirraAlertView*)> act;
        QStringList events;
    };
    const Case cases[] = {
        {"cancel", [](VXMirraAlertView* view) { QTest::mouseClick(view->cancleBtn(), Qt::LeftButton); }, {"cancel"}},
        {"close mark",
         [](VXMirraAlertView* view) { QTest::mouseClick(view->closeMark(), Qt::LeftButton); },
         {"cancel"}},
        {"confirm", [](VXMirraAlertView* view) { QTest::mouseClick(view->confirmBtn(), Qt::LeftButton); }, {"confirm"}},
        {"caller", [](VXMirraAlertView* view) { view->cancleAction(); }, {"cancel"}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        events.clear();
        VXMirraAlertView* view = alert();
        QPointer<VXMirraAlertView> guard(view);
        bool hiddenWhenRun = false;
        view->setCancleBlock([&] {
            hiddenWhenRun = view->isHidden();
            events.append("cancel");
        });
        view->setConfirmBlock([&] {
            hiddenWhenRun = view->isHidden();
            events.append("confirm");
        });
        entry.act(view);
        EXPECT_EQ(events, entry.events);
        EXPECT_TRUE(hiddenWhenRun);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull());
    }

    // Unset closures are skipped; closing still happens.
    auto* bare = new VXMirraAlertView({400, 232}, QStringLiteral("Notice"), QStringLiteral("x"));
    bare->showInView(root);
    QPointer<VXMirraAlertView> guard(bare);
    bare->confirmAction();
    EXPECT_TRUE(bare->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(AlertTest, ConfirmCanCloseBlockKeepsTheAlert)
{
    VXMirraAlertView* view = alert();
    int decisions = 0;
    view->setConfirmCanCloseBlock([&] { ++decisions; });
    QTest::mouseClick(view->confirmBtn(), Qt::LeftButton);
    EXPECT_EQ(decisions, 1);
    EXPECT_FALSE(view->isHidden());
    EXPECT_TRUE(events.isEmpty()) << "confirmBlock never runs";
}

TEST_F(AlertTest, ClicksOutsideThePanelShakeItAndReachNothing)
{
    int pageClicks = 0;
    VXButton* pageButton = VXButton::buttonWithTitle(
        "Under", std::nullopt, Qt::black, Qt::white, Qt::gray, [&](VXButton*) { ++pageClicks; }, root);
    pageButton->setGeometry(10, 10, 100, 30);
    pageButton->show();
    VXMirraAlertView* view = alert();
    EXPECT_EQ(view->geometry(), root->rect());
    EXPECT_EQ(view->alerView()->geometry(), QRect((800 - 400) / 2, (root->height() - 232) / 2, 400, 232));

    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_EQ(pageClicks, 0);
    EXPECT_TRUE(view->isShaking());
    clock->advanceMs(25);
    EXPECT_NEAR(view->currentShakeAngle(), 0, 0.01);
    clock->advanceMs(25);
    EXPECT_NEAR(view->currentShakeAngle(), -std::numbers::pi / 36, 0.01);
    clock->advanceMs(260);
    EXPECT_FALSE(view->isShaking());
    EXPECT_FALSE(view->alerView()->isHidden());
    EXPECT_FALSE(view->isHidden());

    // A click on the panel's empty area does nothing.
    QTest::mouseClick(view, Qt::LeftButton, {}, view->alerView()->geometry().center() + QPoint(0, 20));
    EXPECT_FALSE(view->isShaking());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(AlertTest, PanelLayoutButtonsAndTheirStates)
{
    VXMirraAlertView* view = alert();
    const QRect panel = view->alerView()->rect();
    EXPECT_EQ(view->titleField()->stringValue(), "Notice");
    EXPECT_EQ(view->titleField()->pos(), QPoint(18, 10));
    EXPECT_EQ(view->confirmBtn()->geometry(), QRect(400 - (400 - 185) / 2 - 89, 232 - 15 - 32, 89, 32));
    EXPECT_EQ(view->cancleBtn()->geometry().right() + 1, view->confirmBtn()->x() - 7);
    EXPECT_EQ(view->closeMark()->geometry().right() + 1, panel.width() - 20);
    EXPECT_EQ(view->body()->geometry().center().x(), panel.center().x());
    EXPECT_EQ(view->cancleBtn()->text(), "Cancel");
    EXPECT_EQ(view->confirmBtn()->text(), "OK");
    const QImage shot = window.grab().toImage();
    EXPECT_NEAR(widgettest::pixelAt(shot, QPointF(5, 5)).red(), 0xEF / 2 + 6, 12) << "dimmed";
    widgettest::saveScreenshot(shot, "widgets_mirra_alert");

    view->setConfirmEnable(false);
    EXPECT_FALSE(view->confirmBtn()->isEnabled());
    EXPECT_EQ(view->confirmBtn()->drawnValues().background, QColor(0xAA, 0xAA, 0xAA));
    view->setConfirmEnable(true);
    EXPECT_TRUE(view->confirmBtn()->isEnabled());
    EXPECT_EQ(view->confirmBtn()->drawnValues().background, VXColor::colorWithHex(0x2D9DFF));

    // A panel exactly 185 wide puts the pair flush with its sides.
    VXMirraAlertView* narrow = alert({185, 150});
    EXPECT_EQ(narrow->cancleBtn()->x(), 0);
    EXPECT_EQ(narrow->confirmBtn()->geometry().right() + 1, 185);

    // The image form and a custom body; a caller may take the buttons off.
    QPixmap image(60, 60);
    image.fill(Qt::green);
    auto* withImage = new VXMirraAlertView({500, 300}, "Upgrade failed", "Try again", image);
    withImage->showInView(root);
    EXPECT_EQ(withImage->body()->size(), QSize(440, 150));
    auto* custom = new QWidget;
    custom->resize(120, 40);
    auto* waiting = new VXMirraAlertView({400, 232}, "Please wait", custom);
    delete waiting->confirmBtn();
    delete waiting->cancleBtn();
    waiting->showInView(root);
    EXPECT_EQ(waiting->body(), custom);
    EXPECT_EQ(custom->geometry(), QRect(140, 96, 120, 40));
    QTest::mouseClick(waiting->closeMark(), Qt::LeftButton);
    EXPECT_TRUE(waiting->isHidden());
}

} // namespace
