/*
 * Checks an overlay laid over a plain view: it covers the view, keeps input from it, and fades in
 * and out on a virtual clock. The fixture installs that clock before a test body runs, so opacity
 * moves just when a test advances time. Hiding takes an overlay out of the lookup at once, while
 * the object itself dies later through a deferred delete, which runDeferredDeletes() forces.
 */
#include "widgets/progress/VXProgressHUD.h"

#include "platform/core/Clock.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void runDeferredDeletes()
{
    // A null receiver covers the objects in this thread that wait for deleteLater(), so a QPointer
    // can be tested straight afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class ProgressHUDTest : public ::testing::Test {
protected:
    ProgressHUDTest()
    {
        platform::Clock::setInstance(clock);
        view.resize(300, 200);
        edit = new QLineEdit(&view);
        edit->setGeometry(10, 10, 200, 24);
        view.show();
        testsupport::processPendingEvents();
    }
    ~ProgressHUDTest() override { platform::Clock::setInstance(nullptr); }

    // Initialised before the constructor body runs, so setInstance() gets a live clock.
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    QWidget view;
    QLineEdit* edit = nullptr;
};

TEST_F(ProgressHUDTest, CoversTheViewAndKeepsInputAwayFromIt)
{
    QPointer<VXProgressHUD> hud = VXProgressHUD::showHUDAddedTo(&view, true);
    ASSERT_TRUE(hud);
    EXPECT_EQ(VXProgressHUD::HUDForView(&view), hud.data());
    EXPECT_EQ(hud->geometry(), view.rect());
    EXPECT_EQ(hud->opacity(), 0.0);
    clock->advanceMs(VXProgressHUD::kFadeInMs);
    EXPECT_EQ(hud->opacity(), 1.0);

    view.resize(400, 260);
    testsupport::processPendingEvents();
    EXPECT_EQ(hud->geometry(), view.rect()) << "pinned through a resize";
    EXPECT_EQ(view.childAt(edit->geometry().center()), hud.data());
    QTest::mouseClick(hud, Qt::LeftButton, {}, edit->geometry().center());
    QTest::keyClicks(hud, QStringLiteral("abc"));
    EXPECT_EQ(edit->text(), QString());

    EXPECT_TRUE(VXProgressHUD::hideHUDForView(&view, false));
    EXPECT_EQ(VXProgressHUD::HUDForView(&view), nullptr);
    runDeferredDeletes();
    EXPECT_TRUE(hud.isNull());
    // With no overlay left, hiding reports false.
    EXPECT_FALSE(VXProgressHUD::hideHUDForView(&view, false));
    EXPECT_EQ(VXProgressHUD::showHUDAddedTo(nullptr, false), nullptr);
}

TEST_F(ProgressHUDTest, TwoOverlaysLeaveInTurnAndAnAnimatedHideFadesOnTheClock)
{
    QPointer<VXProgressHUD> first = VXProgressHUD::showHUDAddedTo(&view, false);
    QPointer<VXProgressHUD> second = VXProgressHUD::showHUDAddedTo(&view, false);
    EXPECT_EQ(VXProgressHUD::HUDForView(&view), second.data());
    EXPECT_TRUE(VXProgressHUD::hideHUDForView(&view, true));
    EXPECT_EQ(VXProgressHUD::HUDForView(&view), first.data()) << "a fading overlay is already gone for callers";
    clock->advanceMs(VXProgressHUD::kFadeOutMs / 2);
    EXPECT_TRUE(second);
    EXPECT_LT(second->opacity(), 1.0);
    // Half a fade plus a whole one is past the end however the division rounds, so the overlay is
    // due for deletion.
    clock->advanceMs(VXProgressHUD::kFadeOutMs);
    runDeferredDeletes();
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(first);
}

} // namespace
