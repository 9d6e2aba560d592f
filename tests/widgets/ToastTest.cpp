/*
 * Follows a toast from its size and place to its end. VXToast puts a sheet near the top of the
 * active window and drives its opacity by the clock: in over 250 ms, full until 2000, out by 3000,
 * then gone. The fixture therefore provides both a virtual clock and an active window, the clock
 * first. Tests move time with advanceMs() and process events before they expect a sheet to be
 * gone. Window grabs check the painted result as well as the numbers.
 */
#include "widgets/Screenshot.h"
#include "widgets/base/VXBaseViewController.h"
#include "widgets/toast/VXSheetLabel.h"
#include "widgets/toast/VXToast.h"

#include "platform/core/Clock.h"
#include "support/EventLoop.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

qreal opacityOf(QWidget* sheet)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(sheet->graphicsEffect());
    // -1 lies outside an effect's range, so a sheet without one fails the comparisons instead of
    // passing as invisible.
    return effect ? effect->opacity() : -1;
}

TEST(VXToastGeometry, SheetSizeAndFrame)
{
    // A short text gets the minimum width of 268; the longer text below grows the sheet past it.
    EXPECT_EQ(VXSheetLabel::sheetSize(QStringLiteral("Saved")).width(), 268);
    EXPECT_GE(VXSheetLabel::sheetSize(QStringLiteral("Saved")).height(), 24);
    const QString longText = QStringLiteral("The device did not answer in time. Plug it in again and retry.");
    const VXSheetLabel sheet(longText);
    EXPECT_GT(sheet.width(), 268);
    // 32 points of margin across, the text centred.
    EXPECT_NEAR(sheet.width() - sheet.textField()->width(), 64, 5);
    EXPECT_NEAR(sheet.textField()->geometry().center().x(), sheet.width() / 2.0, 1);
    EXPECT_NEAR(sheet.textField()->geometry().center().y(), sheet.height() / 2.0, 1);
    EXPECT_EQ(sheet.textField()->palette().color(QPalette::WindowText), QColor(Qt::white));

    // (1138 - 268) / 2 = 435. A sheet wider than its window is still centred, which gives a
    // negative x: (400 - 500) / 2 = -50.
    EXPECT_EQ(VXToast::sheetFrame({1138, 720}, {268, 50}), QRectF(435, 20, 268, 50));
    EXPECT_EQ(VXToast::sheetFrame({400, 300}, {500, 40}), QRectF(-50, 20, 500, 40));
}

TEST(VXToastGeometry, OpacityOverItsLife)
{
    // The fade-in is linear, 125 / 250 = 0.5, and the fade-out runs over 1000 ms from 2000, so
    // 2999 leaves 0.001. From 3000 on the opacity stays at 0.
    const struct {
        std::int64_t ms;
        qreal opacity;
    } cases[] = {{0, 0},      {125, 0.5},    {250, 1.0}, {1000, 1.0}, {2000, 1.0},
                 {2500, 0.5}, {2999, 0.001}, {3000, 0},  {5000, 0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(VXToast::opacityAt(c.ms), c.opacity, 1e-6) << c.ms;
    }
}

class ToastTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock_ = std::make_shared<platform::VirtualClock>();
        platform::Clock::setInstance(clock_);
        window_ = std::make_unique<VXBaseViewController>();
        window_->setGeometry(50, 50, 640, 360);
        edit_ = new QLineEdit(window_.get());
        edit_->setGeometry(20, 300, 200, 28);
        window_->show();
        // sheetWithTitle() takes no window: the sheet's parent is the active one, so this has to
        // hold before a toast is asked for.
        QApplication::setActiveWindow(window_.get());
        edit_->setFocus();
        testsupport::processPendingEvents();
    }
    void TearDown() override
    {
        // The window, with a sheet it may still own, goes before its clock is swapped for the real
        // one.
        window_.reset();
        platform::Clock::setInstance(std::make_shared<platform::RealClock>());
    }

    std::shared_ptr<platform::VirtualClock> clock_;
    std::unique_ptr<VXBaseViewController> window_;
    QLineEdit* edit_ = nullptr;
};

TEST_F(ToastTest, FadesInOutAndGoes)
{
    ASSERT_EQ(QApplication::activeWindow(), window_.get());
    QPointer<VXSheetLabel> sheet = VXToast::sheetWithTitle(QStringLiteral("Settings saved"));
    ASSERT_FALSE(sheet.isNull());
    EXPECT_EQ(sheet->parentWidget(), window_.get());
    EXPECT_EQ(sheet->geometry(), QRect((640 - sheet->width()) / 2, 20, sheet->width(), sheet->height()));
    EXPECT_EQ(opacityOf(sheet), 0);
    // It takes neither focus nor clicks.
    EXPECT_TRUE(edit_->hasFocus());
    // childAt() passes over widgets that let the mouse through, so the sheet must not be what it
    // finds at the sheet's own middle.
    EXPECT_NE(window_->childAt(sheet->geometry().center()), sheet.data());

    // Readable from a quarter of a second until the fade-out.
    clock_->advanceMs(300);
    // The checks fall at 300, 2000, 2500 and 3000 ms from the start, where the sheet is full,
    // about to fade, half gone and finished.
    EXPECT_NEAR(opacityOf(sheet), 1.0, 0.02);
    clock_->advanceMs(1700);
    EXPECT_NEAR(opacityOf(sheet), 1.0, 0.02);
    clock_->advanceMs(500);
    EXPECT_NEAR(opacityOf(sheet), 0.5, 0.02);
    EXPECT_TRUE(sheet->isVisible());
    clock_->advanceMs(500);
    testsupport::processPendingEvents();
    EXPECT_TRUE(sheet.isNull());
    // A callback left behind would keep running for a sheet that no longer exists.
    EXPECT_EQ(clock_->pendingCallbacks(), 0u);
}

TEST_F(ToastTest, ASecondToastReplacesTheFirstAndKeepsItsOwnClock)
{
    QPointer<VXSheetLabel> first = VXToast::sheetWithTitle(QStringLiteral("First"));
    clock_->advanceMs(800);
    QPointer<VXSheetLabel> second = VXToast::sheetWithTitle(QStringLiteral("Second"));
    ASSERT_TRUE(second);
    EXPECT_NE(first.data(), second.data());
    // The first never shows under the second; it goes on its own schedule.
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isHidden());
    EXPECT_FALSE(second->isHidden());
    // Now 3000 ms have passed for the first, its end, and 2200 for the second, which is 200 into
    // its fade-out: 0.8.
    clock_->advanceMs(2200);
    testsupport::processPendingEvents();
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_NEAR(opacityOf(second), 1.0 - 200.0 / 1000.0, 0.03);
    clock_->advanceMs(800);
    testsupport::processPendingEvents();
    EXPECT_TRUE(second.isNull());
}

TEST_F(ToastTest, WindowClosedWhileShowing)
{
    QPointer<VXSheetLabel> sheet = VXToast::sheetWithTitle(QStringLiteral("Bye"));
    // The sheet is the window's child and dies here, at 0 ms of its 3000.
    window_.reset();
    clock_->advanceMs(3000); // its steps find nothing to do
    testsupport::processPendingEvents();
    EXPECT_TRUE(sheet.isNull());
}

TEST_F(ToastTest, ScreenshotAtFullOpacity)
{
    VXToast::sheetWithTitle(QStringLiteral("Settings saved"));
    clock_->advanceMs(2000);
    const QImage image = window_->grab().toImage();
    EXPECT_FALSE(widgettest::saveScreenshot(image, QStringLiteral("toast")).isEmpty());
    EXPECT_EQ(widgettest::pixelAt(image, {320, 24}), QColor(0x63, 0x63, 0x63));
}

// Over a light page, a second into its life: the sheet is fully grey and its text white, not a
// pale grey box with pale text.
TEST_F(ToastTest, ReadableOverALightPageThroughoutItsLife)
{
    window_->setAutoFillBackground(true);
    QPalette palette = window_->palette();
    palette.setColor(QPalette::Window, QColor(0xF4, 0xF4, 0xF4));
    window_->setPalette(palette);
    QPointer<VXSheetLabel> sheet = VXToast::sheetWithTitle(QStringLiteral("Connected"));
    ASSERT_FALSE(sheet.isNull());
    std::int64_t elapsed = 0;
    for (const std::int64_t at : {300, 1000, 1900}) {
        SCOPED_TRACE(at);
        // The list holds times since the toast appeared, so the clock moves by the differences:
        // 300, 700, 900.
        clock_->advanceMs(at - elapsed);
        elapsed = at;
        testsupport::processPendingEvents();
        const QImage image = window_->grab().toImage();
        const QRect frame = sheet->geometry();
        EXPECT_EQ(widgettest::pixelAt(image, QPointF(frame.left() + 6, frame.center().y())), QColor(0x63, 0x63, 0x63));
        int brightest = 0;
        // The label's geometry is relative to the sheet, while the grab is in window coordinates.
        const QRect text = sheet->textField()->geometry().translated(frame.topLeft());
        for (int y = text.top(); y <= text.bottom(); ++y) {
            for (int x = text.left(); x <= text.right(); ++x) {
                // Glyph edges blend into the grey, so the brightest pixel stands for the text
                // colour.
                brightest = std::max(brightest, widgettest::pixelAt(image, QPointF(x, y)).lightness());
            }
        }
        EXPECT_GE(brightest, 240) << "white text";
    }
}

// A dark view raised over the window after the toast showed (a page's column, a preview) does
// not cover any part of it.
TEST_F(ToastTest, StaysWholeAboveAViewRaisedAfterIt)
{
    auto* column = new QWidget(window_.get());
    column->setGeometry(320, 0, 320, 360);
    column->setAutoFillBackground(true);
    QPalette palette = column->palette();
    palette.setColor(QPalette::Window, QColor(0x33, 0x33, 0x33));
    column->setPalette(palette);
    column->show();
    QPointer<VXSheetLabel> sheet =
        VXToast::sheetWithTitle(QStringLiteral("Network error. Please check your connection and try again."));
    ASSERT_FALSE(sheet.isNull());
    // raise() puts the column on top of its siblings, the sheet included, so the sheet has to get
    // back above it by itself.
    column->raise();
    clock_->advanceMs(300);
    testsupport::processPendingEvents();
    const QImage image = window_->grab().toImage();
    const QRect frame = sheet->geometry();
    // A sheet that ended short of the column at x = 320 would pass without testing anything.
    ASSERT_GT(frame.right(), 330) << "the sheet reaches over the column";
    for (const int x : {frame.left() + 6, frame.center().x(), frame.right() - 6}) {
        EXPECT_EQ(widgettest::pixelAt(image, QPointF(x, frame.top() + 6)), QColor(0x63, 0x63, 0x63)) << x;
    }
    widgettest::saveScreenshot(image, QStringLiteral("toast-over-a-dark-column"));
}

// A window narrower than the sheet's one line: the text wraps and the sheet stays inside.
TEST_F(ToastTest, ANarrowWindowWrapsTheTextInsteadOfCuttingTheSheet)
{
    window_->resize(360, 300);
    testsupport::processPendingEvents();
    QPointer<VXSheetLabel> sheet = VXToast::sheetWithTitle(
        QStringLiteral("Update checks are not available in this installation. Please ask your administrator."));
    ASSERT_FALSE(sheet.isNull());
    EXPECT_GE(sheet->x(), 0);
    // right() is the last pixel inside, so 359 is the limit for a window 360 wide.
    EXPECT_LE(sheet->geometry().right(), 359);
    EXPECT_GT(sheet->textField()->height(), 30) << "two lines or more";
    EXPECT_LE(sheet->textField()->geometry().right(), sheet->width());
}

TEST(VXToastWithoutWindow, NothingShownNoCrash)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // With the top-level widgets hidden and no window active there is nothing to show a toast
        // in, and the call must give null.
        top->hide();
    }
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    EXPECT_EQ(VXToast::sheetWithTitle(QStringLiteral("Nowhere")), nullptr);
}

} // namespace
