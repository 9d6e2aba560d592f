/*
 * Checks the tab bar, the title bar and the hover button with its popover, mixing exact geometry
 * with the behaviour of live widgets. Input is synthetic: clicks from QTest, or events sent
 * straight to a widget, which are handled before the next line runs. Small delegates and a
 * wheel-counting page record what leaves the widgets under test. The hover button tests share a
 * fixture whose page position enters the expected popover coordinates. The last test renders both
 * bars together, saves the picture and samples one pixel of it.
 */
#include "widgets/Screenshot.h"
#include "widgets/bar/VXSettingTabBar.h"
#include "widgets/bar/VXTitleBar.h"
#include "widgets/base/VXBaseViewController.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXTrackingAreaButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/popover/VXPopover.h"

#include "foundation/language/VXLanguageManager.h"
#include "support/EventLoop.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using widgettest::pixelAt;

// Keeps the reported indexes in order, repeats included. It is a QObject too, so its destruction
// can be observed; the delegate deleted in the middle of a test below is of this type.
class RecordingTabDelegate : public QObject, public VXSettingTabBarDelegate {
public:
    std::vector<int> indexes;
    void settingTabBarSelectedIndex(int index) override { indexes.push_back(index); }
};

// Overrides nothing, so a press ends in the interface's own default body. That this class can be
// instantiated shows that no method of the interface is pure virtual.
class SilentTabDelegate : public VXSettingTabBarDelegate {};

TEST(VXSettingTabBarTest, TabsAndUnderlineGeometry)
{
    // A tab takes 0.333 of the bar, not an exact third: 300 × 0.333 = 99.9, so three tabs end at
    // 299.7 and leave 0.3 free on the right.
    const QRectF third = VXSettingTabBar::tabFrame(2, {300, 40});
    EXPECT_NEAR(third.width(), 99.9, 1e-9);
    EXPECT_NEAR(300 - third.right(), 0.3, 1e-9);
    EXPECT_NEAR(VXSettingTabBar::tabFrame(1, {300, 40}).left(), 99.9, 1e-9);
    EXPECT_EQ(VXSettingTabBar::underlineFrame({10, 0, 90, 40}, false), QRectF(10, 39, 90, 1));
    EXPECT_EQ(VXSettingTabBar::underlineFrame({10, 0, 90, 40}, true), QRectF(10, 38, 90, 2));

    VXSettingTabBar bar;
    bar.resize(300, 40);
    bar.show();
    // Compared through the language manager, so the test does not depend on the language that
    // happens to be set.
    EXPECT_EQ(bar.button(0)->text(), VXLanguageManager::manager().localStringbyKey(QStringLiteral("Camera")));
    EXPECT_EQ(bar.button(2)->text(), VXLanguageManager::manager().localStringbyKey(QStringLiteral("Settings")));
    EXPECT_TRUE(bar.button(0)->selected());
    EXPECT_FALSE(bar.button(1)->selected());
    // The live bar works in whole pixels: the width of 99.9 becomes 100. Before any press the
    // first tab is selected, yet its underline is still the thin one.
    EXPECT_EQ(bar.sliderView()->geometry(), QRect(0, 39, 100, 1));
    EXPECT_EQ(bar.button(0)->font().pixelSize(), VXSettingTabBar::kTitlePixelSize);
    EXPECT_EQ(bar.button(1)->drawnValues().title, VXColor::colorWithHex(0xB6B6B6));
    EXPECT_EQ(bar.button(0)->drawnValues().title, VXColor::colorWithHex(0xFFFFFF));
}

// On the W310's page (a bar 268 wide on the panels' #333333) every title has one size in every
// language the program ships, none is cut, and both states read.
TEST(VXSettingTabBarTest, OneTitleSizeInEveryLanguageAndReadableInEveryState)
{
    // The language manager is shared by the whole program, so the old language is put back after
    // the loop. The checks in between are EXPECTs, which do not return on failure, so the
    // restoring line is reached.
    const unsigned before = VXLanguageManager::manager().languageType();
    const QColor ground = VXColor::colorWithHex(0x333333);
    for (const unsigned language : {3u, 5u, 6u, 7u, 8u, 9u, 10u, 4u, 1u, 2u}) {
        VXLanguageManager::manager().setLanguageByType(language);
        // Made anew after each language change, so the titles are those a bar gets when it is
        // built under that language.
        VXSettingTabBar bar;
        bar.resize(268, 40);
        bar.show();
        qreal right = 0;
        for (int index = 0; index < 3; ++index) {
            SCOPED_TRACE(testing::Message() << "language " << language << ", tab " << index);
            VXButton* tab = bar.button(index);
            EXPECT_EQ(tab->font().pixelSize(), VXSettingTabBar::kTitlePixelSize);
            const qreal title = QFontMetricsF(tab->font()).horizontalAdvance(tab->text());
            // The title needs its inset on both sides; the extra 1 allows for the tab's width
            // being rounded to whole pixels, as does the 1 in the order check below.
            EXPECT_LE(title + 2 * VXSettingTabBar::kTitleInset, tab->width() + 1) << tab->text().toStdString();
            EXPECT_GE(tab->x(), right - 1) << "tabs side by side, in order";
            right = tab->x() + tab->width();
            // Both colours are checked on each tab, whichever one is selected now, because any tab
            // can come into either state.
            EXPECT_GE(widgettest::contrast(tab->normalColor(), ground), 4.5);
            EXPECT_GE(widgettest::contrast(tab->selectedColor(), ground), 4.5);
        }
        EXPECT_LE(right, 268);
        // With tabs of unequal width the underline has to follow the real first button, not a
        // fixed third of the bar.
        EXPECT_EQ(bar.sliderView()->x(), bar.button(0)->x());
        EXPECT_EQ(bar.sliderView()->width(), bar.button(0)->width());
    }
    VXLanguageManager::manager().setLanguageByType(before);
    // German: "Einstellungen" does not fit a third, its tab takes the room it needs.
    const std::array<QRectF, 3> shared = VXSettingTabBar::tabFrames({50, 40, 110}, {268, 40});
    // The tabs differ by just what their titles differ, 110 − 50 = 60, so the spare room is not
    // dealt out by title width: that would give 267.732 × 60 / 200, about 80.
    EXPECT_NEAR(shared[2].width() - shared[0].width(), 60, 1e-9);
    EXPECT_NEAR(shared[2].right(), 268 * 0.999, 1e-9);
    // A third of this bar is 268 × 0.333 = 89.244, and the widest need is 70, so the equal frames
    // are kept.
    EXPECT_EQ(VXSettingTabBar::tabFrames({60, 40, 70}, {268, 40})[1], VXSettingTabBar::tabFrame(1, {268, 40}));
    // Together the three need 360 of about 268. An empty frame is how the function says that the
    // titles do not fit at this size.
    EXPECT_TRUE(VXSettingTabBar::tabFrames({120, 120, 120}, {268, 40})[0].isEmpty());
}

TEST(VXSettingTabBarTest, ABarTooNarrowForTheTitlesShrinksAllThreeAlike)
{
    // 150 wide: "Settings" and its neighbours cannot keep their size even sharing the bar.
    VXSettingTabBar bar;
    bar.resize(120, 40);
    bar.show();
    // The first tab's size is the reference; the other two must equal it even if their own titles
    // are short enough for a larger one.
    const int size = bar.button(0)->font().pixelSize();
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(bar.button(index)->font().pixelSize(), size) << index;
    }
    EXPECT_LT(size, VXSettingTabBar::kTitlePixelSize);
    EXPECT_GE(size, VXSettingTabBar::kSmallestTitlePixelSize);
    // Widening the same bar must bring the full size back, so a shrunken size may not become the
    // starting point of the next layout.
    bar.resize(900, 40);
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(bar.button(index)->font().pixelSize(), VXSettingTabBar::kTitlePixelSize) << index;
    }
}

TEST(VXSettingTabBarTest, PressesSelectMoveTheUnderlineAndTellTheDelegate)
{
    VXSettingTabBar bar;
    bar.resize(300, 40);
    bar.show();
    RecordingTabDelegate delegate;
    bar.setDelegate(&delegate);
    QTest::mouseClick(bar.button(2), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(delegate.indexes, std::vector<int>{2});
    EXPECT_TRUE(bar.button(2)->selected());
    EXPECT_FALSE(bar.button(0)->selected());
    // The third tab starts at 2 × 99.9 = 199.8, rounded to 200. After a press the underline is the
    // 2-high one.
    EXPECT_EQ(bar.sliderView()->geometry(), QRect(200, 38, 100, 2));

    // Pressing the selected tab again: same selection, same index reported again.
    QTest::mouseClick(bar.button(2), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(delegate.indexes, (std::vector<int>{2, 2}));
    EXPECT_FALSE(bar.button(0)->selected() || bar.button(1)->selected());

    SilentTabDelegate silent;
    bar.setDelegate(&silent);
    // The selection must change even though nobody handles the report.
    QTest::mouseClick(bar.button(1), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(bar.button(1)->selected());

    // The delegate dies while the bar still refers to it. The bar must then give null, and the
    // next press must select without calling into the deleted object.
    auto gone = std::make_unique<RecordingTabDelegate>();
    bar.setDelegate(gone.get());
    gone.reset();
    EXPECT_EQ(bar.delegate(), nullptr);
    QTest::mouseClick(bar.button(0), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(bar.button(0)->selected());
}

// Implements one of the title bar's callbacks; presses on the other buttons go to the interface's
// defaults and leave the count alone.
class PartialTitleDelegate : public QObject, public VXTitleBarDelegate {
public:
    int left = 0;
    void leftPressed() override { ++left; }
};

TEST(VXTitleBarTest, ButtonsAppearWithTheirImagesAndPlaceThemselves)
{
    VXTitleBar bar;
    bar.resize(600, 60);
    bar.setTitle(QStringLiteral("Help"));
    bar.show();
    EXPECT_FALSE(bar.leftButton()->isVisible());
    EXPECT_FALSE(bar.rightButton()->isVisible());
    EXPECT_FALSE(bar.nearRightButton()->isVisible());
    // QRect::center() halves left + right, where right is the last pixel inside. A title 40 wide
    // spans 280 to 319 and gives 299; one 41 wide spans 280 to 320 and gives 300.
    EXPECT_EQ(bar.titleField()->geometry().center().x(), 300 - (bar.titleField()->width() % 2 == 0 ? 1 : 0));

    // Only the near-right image: it keeps its place left of the hidden 24-point right button.
    bar.setNearRightImage(VXImage::imageNamed(QStringLiteral("question")));
    // Counted from the right edge: margin 28, the hidden button's 24, gap 28, its own 24, so x is
    // 496. Vertically (60 − 24) / 2 = 18.
    EXPECT_EQ(bar.nearRightButton()->geometry(), QRect(600 - 28 - 24 - 28 - 24, 18, 24, 24));
    bar.setRightImage(VXImage::imageNamed(QStringLiteral("back"), {30, 20}));
    EXPECT_TRUE(bar.rightButton()->isVisible());
    EXPECT_EQ(bar.rightButton()->geometry(), QRect(600 - 28 - 30, 20, 30, 20));
    // The right button, now 30 wide, starts at 542, so its neighbour has to move to end at 514.
    // The + 1 turns QRect's last inside pixel into the edge.
    EXPECT_EQ(bar.nearRightButton()->geometry().right() + 1, bar.rightButton()->geometry().left() - 28);
    bar.setLeftImage(VXImage::imageNamed(QStringLiteral("back")));
    EXPECT_EQ(bar.leftButton()->geometry(), QRect(28, 18, 24, 24));

    // The same rule without widgets, each button with its own size: 300 − 28 − 30 = 242, then 242
    // − 28 − 10 = 204, each centred in the height of 40.
    const auto frames = VXTitleBar::buttonFrames({300, 40}, {24, 24}, {30, 20}, {10, 10});
    EXPECT_EQ(frames.right, QRectF(242, 10, 30, 20));
    EXPECT_EQ(frames.nearRight, QRectF(204, 15, 10, 10));
}

// The bar draws no background: its title and images take the colour the page behind it needs. On
// a white page (the legacy account pages, the help page) they are dark and can be seen; on a dark
// page they stay white; a page that changes its colour changes theirs.
TEST(VXTitleBarTest, TitleAndImagesStandOutFromThePageBehind)
{
    VXBaseViewController page; // white
    page.resize(600, 80);
    auto* bar = new VXTitleBar(&page);
    bar->setGeometry(0, 0, 600, 80);
    bar->setTitle(QStringLiteral("Login"));
    bar->setLeftImage(VXImage::imageNamed(QStringLiteral("back")));
    page.show();
    testsupport::processPendingEvents();

    // Counts the pixels darker than mid-grey. The loops include the last row and column because
    // QRect's bottom() and right() still lie inside the rectangle.
    auto darkPixels = [](const QImage& image, QRect area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return count;
    };
    QImage shot = page.grab().toImage();
    // The bar sits at the page's origin, so the geometry of its children can be used on the page's
    // picture without an offset.
    EXPECT_GT(darkPixels(shot, bar->titleField()->geometry()), 20) << "the title shows on the white page";
    EXPECT_GT(darkPixels(shot, bar->leftButton()->geometry()), 5) << "so does the back image";
    EXPECT_EQ(bar->foregroundColor(), VXColor::colorWithHex(0x282D30));

    // Only the page's palette changes; the bar is not told directly and has to pick up the new
    // background by itself.
    QPalette dark = page.palette();
    dark.setColor(QPalette::Window, VXColor::colorWithHex(0x1E2023));
    page.setPalette(dark);
    testsupport::processPendingEvents();
    EXPECT_EQ(bar->foregroundColor(), QColor(Qt::white));
    EXPECT_EQ(bar->titleField()->palette().color(QPalette::WindowText), QColor(Qt::white));
    shot = page.grab().toImage();
    const QRect title = bar->titleField()->geometry();
    // On the dark page the test is turned round: the area less its dark pixels leaves the light
    // ones, which are the title.
    EXPECT_GT(title.width() * title.height() - darkPixels(shot, title), 20) << "the white title shows on the dark page";
}

TEST(VXTitleBarTest, DelegateHearsOnlyWhatItImplements)
{
    VXTitleBar bar;
    bar.resize(400, 50);
    // All three images are set first, since a button without an image stays hidden.
    bar.setLeftImage(VXImage::imageNamed(QStringLiteral("back")));
    bar.setRightImage(VXImage::imageNamed(QStringLiteral("personal")));
    bar.setNearRightImage(VXImage::imageNamed(QStringLiteral("question")));
    bar.show();
    // No delegate: nothing happens.
    QTest::mouseClick(bar.leftButton(), Qt::LeftButton, {}, QPoint(5, 5));
    PartialTitleDelegate delegate;
    bar.setDelegate(&delegate);
    QTest::mouseClick(bar.leftButton(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(bar.rightButton(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(bar.nearRightButton(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(delegate.left, 1);
    bar.setTitle(QString());
    EXPECT_TRUE(bar.title().isEmpty());
}

// Stands behind the button as its parent. Qt passes a wheel event that a widget does not accept on
// to the parent, so the count shows whether the button let one through.
class WheelCountingPage : public QWidget {
public:
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent*) override { ++wheels; }
};

class TrackingButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        page_ = std::make_unique<WheelCountingPage>();
        // The page's place on the screen matters: popover positions are checked in screen
        // coordinates, hence the 100 added in the expectations.
        page_->setGeometry(100, 100, 400, 300);
        page_->show();
        testsupport::processPendingEvents();
    }
    // Plays the pointer entering near the widget's top left corner. The event carries the same
    // point in widget, page and screen coordinates, and the real mouse pointer is not needed.
    void hover(QWidget* widget)
    {
        QEnterEvent enter(QPointF(2, 2), widget->mapTo(page_.get(), QPointF(2, 2)), widget->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(widget, &enter);
    }
    std::unique_ptr<WheelCountingPage> page_;
    // Kept for the whole test because copies of a QPixmap share its cache key: comparing keys
    // tells which of the two images the button holds, without comparing pixels.
    const QPixmap normal_ = VXImage::imageNamed(QStringLiteral("info"));
    const QPixmap tracking_ = VXImage::imageNamed(QStringLiteral("info_hover"));
};

TEST_F(TrackingButtonTest, TipShowsToTheRightAndLeavingRestores)
{
    auto* button = VXTrackingAreaButton::buttonWithTips(QStringLiteral("Keeps the speaker in frame"), normal_,
                                                        tracking_, page_.get());
    button->setGeometry(200, 150, 16, 16);
    button->show();
    hover(button);
    EXPECT_EQ(button->image().cacheKey(), tracking_.cacheKey());
    VXPopover* popover = button->popover();
    ASSERT_TRUE(popover && popover->isVisible());
    EXPECT_EQ(popover->position(), 2);
    // The tip starts at the button's right edge, 200 + 16 = 216 in the page, and is centred on its
    // middle, 150 + 8 = 158.
    EXPECT_EQ(popover->geometry().left(), 100 + 216);
    EXPECT_NEAR(popover->geometry().center().y(), 100 + 158, 1);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_FALSE(popover->isVisible());
    EXPECT_EQ(button->image().cacheKey(), normal_.cacheKey());
}

TEST_F(TrackingButtonTest, ViewPopoverAnchorsOneWidthToTheLeft)
{
    auto* view = new QLabel(QStringLiteral("Zoom presets"));
    view->resize(120, 40);
    auto* button = VXTrackingAreaButton::buttonWithView(view, normal_, tracking_, page_.get());
    button->setGeometry(200, 150, 16, 16);
    hover(button);
    VXPopover* popover = button->popover();
    ASSERT_TRUE(popover->isVisible());
    EXPECT_EQ(popover->position(), 0);
    // Anchor (200 − 16, 158) in the page; the box ends 6 before it, with the arrow.
    EXPECT_EQ(popover->geometry().right() + 1, 100 + 184);
    // The view's own 120 plus 6 for the arrow.
    EXPECT_EQ(popover->width(), 126);
}

TEST_F(TrackingButtonTest, ScrollClosesAndIsSwallowed)
{
    auto* button = VXTrackingAreaButton::buttonWithTips(QStringLiteral("Tip"), normal_, tracking_, page_.get());
    button->setGeometry(20, 20, 16, 16);
    hover(button);
    ASSERT_TRUE(button->popover()->isVisible());
    // An angle delta of −120 is one notch of an ordinary wheel, turned down.
    QWheelEvent wheel(QPointF(4, 4), button->mapToGlobal(QPointF(4, 4)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(button, &wheel);
    EXPECT_FALSE(button->popover()->isVisible());
    // The page saw nothing, so the button accepted the event as well as closing its popover.
    EXPECT_EQ(page_->wheels, 0);
    EXPECT_EQ(button->image().cacheKey(), normal_.cacheKey());
}

TEST_F(TrackingButtonTest, DestroyedWhileShownTakesThePopoverAlong)
{
    auto* button = VXTrackingAreaButton::buttonWithTips(QStringLiteral("Tip"), normal_, tracking_, page_.get());
    hover(button);
    // A QPointer turns null when its object is destroyed, so the check after the delete tells a
    // destroyed popover from one that is merely hidden.
    QPointer<VXPopover> popover = button->popover();
    ASSERT_TRUE(popover && popover->isVisible());
    delete button;
    EXPECT_TRUE(popover.isNull());
}

TEST_F(TrackingButtonTest, PlainButtonWithoutImagesClearsOnHover)
{
    int clicks = 0;
    // This way of making the button gives it neither images nor a popover, so hovering has nothing
    // to show, while the click must still reach the callback.
    auto* button = VXTrackingAreaButton::buttonWithTarget([&](VXTrackingAreaButton*) { ++clicks; }, page_.get());
    button->resize(16, 16);
    EXPECT_EQ(button->popover(), nullptr);
    hover(button);
    EXPECT_TRUE(button->image().isNull());
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(clicks, 1);
}

TEST(BarScreenshot, TitleAndTabBars)
{
    QWidget panel;
    panel.resize(640, 150);
    panel.setAutoFillBackground(true);
    QPalette palette = panel.palette();
    palette.setColor(QPalette::Window, VXColor::colorWithHex(0x2B3035));
    panel.setPalette(palette);
    auto* title = new VXTitleBar(&panel);
    title->setGeometry(0, 0, 640, 60);
    title->setTitle(QStringLiteral("Help"));
    title->setLeftImage(VXImage::imageNamed(QStringLiteral("back")));
    title->setRightImage(VXImage::imageNamed(QStringLiteral("personal")));
    title->setNearRightImage(VXImage::imageNamed(QStringLiteral("question")));
    auto* tabs = new VXSettingTabBar(&panel);
    tabs->setGeometry(20, 90, 600, 44);
    // Selects the second tab by calling the handler directly; the panel is never shown, and grab()
    // renders it off screen.
    tabs->buttonPressed(tabs->button(1));
    const QImage image = panel.grab().toImage();
    EXPECT_FALSE(widgettest::saveScreenshot(image, QStringLiteral("title-and-tab-bars")).isEmpty());
    // The underline under the second tab is white.
    EXPECT_EQ(pixelAt(image, {20 + 300, 90 + 43}).rgb(), QColor(Qt::white).rgb());
}

} // namespace
