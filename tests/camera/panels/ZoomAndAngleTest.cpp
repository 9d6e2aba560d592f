// The zoom and pan-tilt widget and the angle dial, offscreen: their parts' places, the enable rules
// and the messages they send; the dial's angle from the mouse.
#include "PanelTestSupport.h"

#include "camera/panels/VXAngleSettingView.h"
#include "camera/panels/VXZoomSettingView.h"
#include "widgets/Screenshot.h"
#include "widgets/button/VXTrackingAreaButton.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace paneltest;

namespace {

// Keeps every delegate call as text in one log, so a test can compare both which messages came and
// their order. The sender is dropped.
struct ZoomSpy final : VXZoomSettingViewDelegate {
    MessageLog log;
    void zoomSettingViewMoveUp(VXZoomSettingView*) override { log.add("up"); }
    void zoomSettingViewMoveDown(VXZoomSettingView*) override { log.add("down"); }
    void zoomSettingViewMoveLeft(VXZoomSettingView*) override { log.add("left"); }
    void zoomSettingViewMoveRight(VXZoomSettingView*) override { log.add("right"); }
    void zoomSettingViewReset(VXZoomSettingView*) override { log.add("reset"); }
    void zoomSettingViewAutoZoom(VXZoomSettingView*, bool on) override { log.add("autoZoom", on); }
    // The value is logged as a plain number, so a move to 100 reads "slider(100)", while the auto
    // zoom flag above reads "autoZoom(YES)" or "autoZoom(NO)".
    void zoomSettingViewSlider(VXZoomSettingView*, std::int32_t value) override { log.add("slider", (long long)value); }
};

// A zoom widget 400 points wide on a shown page, with range 100 to 430 and value 300. The value
// starts off the minimum, because the direction buttons depend on that difference.
struct ZoomWidget : ::testing::Test {
    ZoomWidget()
    {
        page.resize(400, 400);
        zoom = new VXZoomSettingView(&page);
        zoom->setDelegate(&spy);
        // The width is fixed, but the height is the widget's own. With 400 points the middle is x
        // = 200, and the places expected below are worked out from it.
        zoom->setGeometry(0, 0, 400, zoom->height());
        zoom->setMinVal(100);
        zoom->setMaxVal(430); // one value per point of the slider's 330-point travel
        zoom->setCurVal(300);
        zoom->setMinValueStr(QStringLiteral("1x"));
        zoom->setMidValueStr(QStringLiteral("3x"));
        zoom->setMaxValueStr(QStringLiteral("5x"));
        page.show();
    }
    // Gives the states in the order up, down, left, right. {false, false, true, true} therefore
    // means that only the horizontal pair can be used.
    std::vector<bool> directionsEnabled() const
    {
        return {zoom->upButton()->isEnabled(), zoom->downButton()->isEnabled(), zoom->leftButton()->isEnabled(),
                zoom->rightButton()->isEnabled()};
    }
    // Declared before the page so that it is destroyed after it. The page takes the zoom widget,
    // its child, along, so the delegate outlives the widget that points to it.
    ZoomSpy spy;
    QWidget page;
    VXZoomSettingView* zoom = nullptr;
};

const std::vector<bool> kAllEnabled{true, true, true, true};
const std::vector<bool> kAllDisabled{false, false, false, false};

TEST_F(ZoomWidget, PartsSitAroundTheCrossOfDirectionButtons)
{
    QLabel* title = zoom->zoomTitleTextField();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->pos(), QPoint(28, 0));
    // Centred on the widget: 176 + 48 / 2 = 200, half of the fixture's 400.
    EXPECT_EQ(zoom->upButton()->geometry(), QRect(176, bottom(title) + 16, 48, 48));
    // The cross uses one gap of 14 both ways. Down it separates the rows; across it gives 114 + 48
    // + 14 = 176 for the up button's left edge and 176 + 48 + 14 = 238 for the right button.
    const int side = bottom(zoom->upButton()) + 14;
    EXPECT_EQ(zoom->leftButton()->geometry(), QRect(114, side, 48, 48));
    EXPECT_EQ(zoom->rightButton()->geometry(), QRect(238, side, 48, 48));
    EXPECT_EQ(zoom->downButton()->geometry(), QRect(176, side + 48 + 14, 48, 48));
    // The slider spans the widget less a margin of 28 on each side: 400 - 56 = 344.
    EXPECT_EQ(zoom->zoomSlider()->geometry(), QRect(28, bottom(zoom->downButton()) + 20, 344, 18));
    EXPECT_EQ(zoom->minGainTextField()->x(), 24);
    // The outer captions mirror each other with a margin of 24: the first starts at 24, the last
    // ends at 400 - 24 = 376.
    EXPECT_EQ(zoom->maxGainTextField()->x() + zoom->maxGainTextField()->width(), 376);
    // One point of slack, because halving an odd label width in integers loses half a point.
    EXPECT_LE(std::abs(zoom->midGainTextField()->x() + zoom->midGainTextField()->width() / 2 - 200), 1);
    for (QLabel* caption : {zoom->minGainTextField(), zoom->midGainTextField(), zoom->maxGainTextField()}) {
        EXPECT_EQ(top(caption), bottom(zoom->zoomSlider()) + 6);
    }
    // The right edge is 340 + 32 = 372, in line with the slider's end at 28 + 344. Its bottom
    // stays 10 points above the slider.
    EXPECT_EQ(zoom->switchButton()->geometry(), QRect(340, top(zoom->zoomSlider()) - 10 - 16, 32, 16));
    // The switch's label stands over it, right-aligned to it, clear of the direction buttons.
    QLabel* autoZoom = zoom->autoZoomLabel();
    ASSERT_NE(autoZoom, nullptr);
    EXPECT_FALSE(autoZoom->text().isEmpty());
    EXPECT_EQ(autoZoom->x() + autoZoom->width(), 372);
    EXPECT_EQ(bottom(autoZoom) + 4, top(zoom->switchButton()));
    // The right button ends at 238 + 48 = 286, so the label may not begin before 294. A longer
    // label text would break this first.
    EXPECT_GE(autoZoom->x(), zoom->rightButton()->x() + zoom->rightButton()->width() + 8);
    // The slider's own caption stands over its left end, left of the down button.
    QLabel* sliderCaption = zoom->sliderCaption();
    ASSERT_NE(sliderCaption, nullptr);
    EXPECT_TRUE(sliderCaption->isVisible());
    EXPECT_FALSE(sliderCaption->text().isEmpty());
    EXPECT_EQ(sliderCaption->x(), 28);
    EXPECT_EQ(bottom(sliderCaption) + 6, top(zoom->zoomSlider()));
    // The down button begins at 176, so the caption has to end at 168 or earlier.
    EXPECT_LE(sliderCaption->x() + sliderCaption->width() + 8, zoom->downButton()->x());
    EXPECT_EQ(zoom->resetButton()->x() + zoom->resetButton()->width(), 372);
    EXPECT_LE(std::abs(centreY(zoom->resetButton()) - centreY(title)), 1);
    // The height ends exactly at the captions' lower edge, so a page can stack the next widget
    // directly beneath.
    EXPECT_EQ(zoom->height(), bottom(zoom->minGainTextField()));

    zoom->addNoticeTip(QStringLiteral("Zoom"));
    ASSERT_NE(zoom->zoomNoticeTipBtn(), nullptr);
    EXPECT_EQ(zoom->zoomNoticeTipBtn()->x(), title->x() + title->width() + 6);
    EXPECT_LE(std::abs(centreY(zoom->zoomNoticeTipBtn()) - centreY(title)), 1);
}

TEST_F(ZoomWidget, HidingTheDirectionButtonsMovesTheSliderUpUnderTheTitle)
{
    // Taken before the buttons are hidden, since the widget resizes itself in that call.
    const int fullHeight = zoom->height();
    zoom->setHiddenZoomButton(true);
    EXPECT_TRUE(zoom->upButton()->isHidden());
    // The gap of 20 stays, but it is now measured from the title instead of the down button. The
    // captions and the height follow the slider.
    EXPECT_EQ(zoom->zoomSlider()->geometry(), QRect(28, bottom(zoom->titleLabel()) + 20, 344, 18));
    EXPECT_TRUE(zoom->sliderCaption()->isHidden()) << "under the title the slider is named by it";
    EXPECT_EQ(top(zoom->minGainTextField()), bottom(zoom->zoomSlider()) + 6);
    EXPECT_EQ(zoom->height(), bottom(zoom->minGainTextField()));
    EXPECT_LT(zoom->height(), fullHeight);
}

TEST_F(ZoomWidget, ButtonsSendOneMessageEachAndNothingWithoutADelegate)
{
    // The click order matters, because the log is compared as an ordered list.
    for (VXButton* button :
         {zoom->upButton(), zoom->downButton(), zoom->leftButton(), zoom->rightButton(), zoom->resetButton()}) {
        click(button);
    }
    EXPECT_EQ(spy.log.messages, (QStringList{"up()", "down()", "left()", "right()", "reset()"}));
    EXPECT_EQ(zoom->curVal(), 300) << "reset leaves the value to the page";
    zoom->setDelegate(nullptr);
    // The click has to be harmless with a null delegate. The count staying at five shows that the
    // old spy is no longer called either.
    click(zoom->upButton());
    EXPECT_EQ(spy.log.messages.size(), 5);
}

// The rule is applied when the slider moves: curVal equal to the minimum switches all four
// direction buttons off, any other value switches them on.
TEST_F(ZoomWidget, DirectionButtonsFollowWhetherTheSliderStandsAtItsMinimum)
{
    slideTo(zoom->zoomSlider(), 100);
    EXPECT_EQ(zoom->curVal(), 100);
    EXPECT_EQ(directionsEnabled(), kAllDisabled) << "nothing to pan at the widest zoom";
    slideTo(zoom->zoomSlider(), 200);
    EXPECT_EQ(directionsEnabled(), kAllEnabled);
    EXPECT_EQ(spy.log.messages, (QStringList{"slider(100)", "slider(200)"}));

    // setCurVal re-evaluates nothing: the last rule applied stays.
    zoom->setCurVal(100);
    EXPECT_EQ(directionsEnabled(), kAllEnabled);

    // Without a delegate a move leaves curVal where it was, and the rule compares that.
    zoom->setDelegate(nullptr);
    slideTo(zoom->zoomSlider(), 300);
    EXPECT_EQ(zoom->curVal(), 100);
    EXPECT_EQ(directionsEnabled(), kAllDisabled);
    EXPECT_EQ(spy.log.messages.size(), 2);
}

// Auto zoom takes the slider and the four directions away together. Switching it off gives the
// slider back, but the directions only if the value is off the minimum.
TEST_F(ZoomWidget, AutoZoomDisablesSliderAndDirectionsAndOnlyAClickReportsIt)
{
    click(zoom->switchButton());
    EXPECT_TRUE(zoom->switchButton()->selected());
    EXPECT_FALSE(zoom->zoomSlider()->isEnabled());
    EXPECT_EQ(directionsEnabled(), kAllDisabled);
    EXPECT_TRUE(zoom->resetButton()->isEnabled()) << "auto zoom leaves reset alone";

    // The value is put at the minimum while auto zoom is on, so that switching it off meets 100 ==
    // 100 and has to leave the directions disabled.
    zoom->setCurVal(100);
    click(zoom->switchButton());
    EXPECT_TRUE(zoom->zoomSlider()->isEnabled());
    EXPECT_EQ(directionsEnabled(), kAllDisabled) << "back on at the minimum: still nothing to pan";
    EXPECT_EQ(spy.log.messages, (QStringList{"autoZoom(YES)", "autoZoom(NO)"}));

    // The same rule through the setter, now with a value off the minimum, so the directions do
    // come back.
    zoom->setCurVal(300);
    zoom->setEnableAutoZoom(true);
    EXPECT_TRUE(zoom->switchButton()->selected());
    EXPECT_FALSE(zoom->zoomSlider()->isEnabled());
    EXPECT_EQ(directionsEnabled(), kAllDisabled);
    zoom->setEnableAutoZoom(false);
    EXPECT_EQ(directionsEnabled(), kAllEnabled);
    EXPECT_EQ(spy.log.messages.size(), 2) << "the page's setter reports nothing";

    // The last call wins for each control.
    zoom->setEnableAutoZoom(true);
    // Reaches only the left and right buttons. They come back on while up and down keep the
    // disabled state from auto zoom, which itself still reads as on.
    zoom->setEnableHorizonButton(true);
    EXPECT_EQ(directionsEnabled(), (std::vector<bool>{false, false, true, true}));
    EXPECT_TRUE(zoom->enableAutoZoom());
}

TEST_F(ZoomWidget, TickMarksMakeTheSliderStopOnEvenlySpacedValues)
{
    // Zero and negative counts are taken without complaint and mean no marks. The getter returns
    // the number as given, not a clamped one.
    zoom->setSliderTickMarkNumber(0);
    zoom->setSliderTickMarkNumber(-3);
    EXPECT_EQ(zoom->sliderTickMarkNumber(), -3);
    slideTo(zoom->zoomSlider(), 180);
    EXPECT_EQ(zoom->curVal(), 180) << "no marks: any value";

    zoom->setSliderTickMarkNumber(4); // 100, 210, 320, 430
    // Four marks split the range of 330 into steps of 110. The value goes to the nearest mark: 230
    // is 20 from 210 and 90 from 320, while 400 is 30 from 430 and 80 from 320.
    slideTo(zoom->zoomSlider(), 230);
    slideTo(zoom->zoomSlider(), 400);
    EXPECT_EQ(spy.log.messages, (QStringList{"slider(180)", "slider(210)", "slider(430)"}));
}

TEST_F(ZoomWidget, HidingTheZoomViewLeavesTheButtonsAndAValueLabelShowsTheValue)
{
    // A child of the page that lives on the stack. It is destroyed at the end of the test body,
    // before the page, and so takes itself off the page's list and is not deleted twice.
    QLabel value(&page);
    zoom->setZoomValueTextField(&value);
    // Both ways of changing the value have to refresh the label: the setter here and a slider move
    // below.
    zoom->setCurVal(250);
    EXPECT_EQ(value.text(), QStringLiteral("250"));
    slideTo(zoom->zoomSlider(), 400);
    EXPECT_EQ(value.text(), QStringLiteral("400"));

    zoom->setHiddenZoomView(true);
    // The element type is spelled out because the pointers have different classes, and a bare
    // braced list could not settle on one.
    for (QWidget* hidden : std::initializer_list<QWidget*>{zoom->titleLabel(), zoom->zoomSlider(),
                                                           zoom->minGainTextField(), zoom->maxGainTextField()}) {
        EXPECT_TRUE(hidden->isHidden());
    }
    for (QWidget* shown :
         std::initializer_list<QWidget*>{zoom->resetButton(), zoom->switchButton(), zoom->upButton()}) {
        EXPECT_FALSE(shown->isHidden());
    }
    zoom->setHiddenResetButton(true);
    // The switch and its label go together, so this one call has to hide both.
    zoom->setHiddenAutoZoom(true);
    EXPECT_TRUE(zoom->resetButton()->isHidden());
    EXPECT_TRUE(zoom->switchButton()->isHidden());
    EXPECT_TRUE(zoom->autoZoomLabel()->isHidden());
}

TEST_F(ZoomWidget, HiddenPartsKeepNoPlaceAndTakeItBackWhenShown)
{
    // Places are saved before anything is hidden, so the end of the test can ask for exactly the
    // same rectangles back.
    const int height = zoom->height();
    const QRect switchPlace = zoom->switchButton()->geometry();
    const QRect resetPlace = zoom->resetButton()->geometry();
    const QRect labelPlace = zoom->autoZoomLabel()->geometry();
    zoom->setHiddenAutoZoom(true);
    zoom->setHiddenResetButton(true);
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{zoom->switchButton(), zoom->autoZoomLabel(), zoom->resetButton()}) {
        // An empty rectangle is more than isHidden(): the part has given up its place as well as
        // its visibility.
        EXPECT_TRUE(hidden->geometry().isEmpty()) << "no box is kept beside the cross or the title";
    }
    EXPECT_EQ(zoom->height(), height) << "the cross and the slider stay where they stand";
    EXPECT_TRUE(zoom->sliderCaption()->isVisible()) << "the slider keeps its name without the switch's label";

    zoom->setHiddenZoomView(true);
    for (QWidget* hidden : std::initializer_list<QWidget*>{zoom->titleLabel(), zoom->zoomSlider(),
                                                           zoom->sliderCaption(), zoom->minGainTextField()}) {
        EXPECT_TRUE(hidden->geometry().isEmpty());
    }
    // Unlike hiding the direction buttons, which shrinks the widget, hiding the zoom view leaves
    // the height alone.
    EXPECT_EQ(zoom->height(), height) << "the widget keeps its place";

    // Shown again in a different order from the hiding. The layout has to depend on what is
    // visible now, not on the sequence of calls.
    zoom->setHiddenZoomView(false);
    zoom->setHiddenAutoZoom(false);
    zoom->setHiddenResetButton(false);
    EXPECT_EQ(zoom->switchButton()->geometry(), switchPlace);
    EXPECT_EQ(zoom->resetButton()->geometry(), resetPlace);
    EXPECT_EQ(zoom->autoZoomLabel()->geometry(), labelPlace);
    EXPECT_TRUE(zoom->sliderCaption()->isVisible());
    EXPECT_EQ(bottom(zoom->sliderCaption()) + 6, top(zoom->zoomSlider()));
}

// This form has a title label and a slider, but no direction buttons, switch or tip button. Their
// accessors return null, so a caller has to check before using them.
TEST(ZoomWidgetOnlySlider, HasNoButtonsAndItsSliderStillReports)
{
    ZoomSpy spy;
    QWidget page;
    VXZoomSettingView* zoom = VXZoomSettingView::initWithOnlySlider(&page);
    zoom->setDelegate(&spy);
    zoom->setGeometry(0, 0, 300, zoom->height());
    zoom->setMinVal(60);
    zoom->setMaxVal(90);
    page.show();

    EXPECT_EQ(zoom->zoomTitleTextField(), nullptr);
    EXPECT_EQ(zoom->titleLabel()->pos(), QPoint(28, 12));
    // Margins of 28 again: 300 - 56 = 244.
    EXPECT_EQ(zoom->zoomSlider()->geometry(), QRect(28, bottom(zoom->titleLabel()) + 20, 244, 18));
    EXPECT_EQ(zoom->upButton(), nullptr);
    EXPECT_EQ(zoom->switchButton(), nullptr);
    // Calls for parts that do not exist have to pass without effect, since the same setters serve
    // both forms of the widget.
    zoom->setHiddenZoomButton(true);
    zoom->setEnableHorizonButton(false);
    zoom->setEnableAutoZoom(true);
    zoom->setHiddenResetButton(true);
    zoom->addNoticeTip(QStringLiteral("Zoom"));
    EXPECT_EQ(zoom->zoomNoticeTipBtn(), nullptr);
    EXPECT_FALSE(zoom->zoomSlider()->isEnabled()) << "auto zoom still disables the slider";

    // The slider was disabled by auto zoom above and has to be enabled again before it can be
    // moved. Here too the last call wins.
    zoom->setEnableSlider(true);
    slideTo(zoom->zoomSlider(), 75);
    EXPECT_EQ(spy.log.messages, QStringList{"slider(75)"});
}

// With minimum and maximum both 5 the span is zero, so turning a click's position into a value has
// nothing to divide by. The click leaves the value at 5 and sends no message.
TEST(ZoomWidgetRange, EqualMinimumAndMaximumNeverDivideByZero)
{
    ZoomSpy spy;
    VXZoomSettingView zoom;
    zoom.setDelegate(&spy);
    zoom.resize(300, zoom.height());
    zoom.setMinVal(5);
    zoom.setMaxVal(5);
    zoom.setCurVal(5);
    zoom.show();
    click(zoom.zoomSlider());
    EXPECT_TRUE(spy.log.messages.isEmpty());
    EXPECT_EQ(zoom.zoomSlider()->value(), 5);
}

// ---- angle dial ----------------------------------------------------------------------------------

struct AngleSpy final : VXAngleSettingViewDelegate {
    MessageLog log;
    void angleSettingViewEnd(VXAngleSettingView*, std::int32_t degree) override { log.add("end", (long long)degree); }
};

// Builds the event as Qt would: a move names no button of its own but lists the left one as held,
// and a release names the left button while none is held any more.
void mouse(QWidget* widget, QEvent::Type type, QPointF position)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, position, widget->mapToGlobal(position), button, held, Qt::NoModifier);
    // sendEvent delivers at once and does not take the event over, so it can live on the stack and
    // the result can be checked on the next line.
    QApplication::sendEvent(widget, &event);
}

// Press, one move and release. The press point is the same for each drag, so a differing result
// can only come from the target point.
void drag(VXAngleSettingView* dial, QPointF to)
{
    mouse(dial, QEvent::MouseButtonPress, QPointF(20, 20));
    mouse(dial, QEvent::MouseMove, to);
    mouse(dial, QEvent::MouseButtonRelease, to);
}

TEST(AngleDial, AngleOfAPointIsMeasuredCounterClockwiseFromStraightUp)
{
    const QPointF centre(77.5, 77.5);
    const QPointF up(77.5, 155);
    // Here y grows upwards, as the up point at y = 155 shows. The degree runs clockwise and fits
    // 360 minus the angle without its fraction: 360 - 315 = 45, and 360 - 89.2098 = 270.79 gives
    // 270.
    const struct {
        QPointF point;
        double angle;
        int degree;
    } cases[] = {
        // Exactly to the left, single precision puts the angle a hair past 90 (float pi is a hair
        // above pi), so the dial settles on 269; a point just above that line gives 270.
        {{77.5, 150}, 0, 360},     {{150, 77.5}, 270, 90},    {{77.5, 5}, 180, 180},    {{5, 77.5}, 90, 269},
        {{5, 78.5}, 89.2098, 270}, {{127.5, 127.5}, 315, 45}, {{27.5, 27.5}, 135, 225}, {{127.5, 27.5}, 225, 135},
    };
    for (const auto& c : cases) {
        const double angle = VXAngleSettingView::angleFromPoint(c.point, centre, up);
        EXPECT_NEAR(angle, c.angle, 1e-4) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(VXAngleSettingView::degreeForAngle(angle), c.degree);
    }
    // Just right of straight up settles on 0, just left on 359.
    EXPECT_EQ(VXAngleSettingView::degreeForAngle(VXAngleSettingView::angleFromPoint({78.5, 150}, centre, up)), 0);
    // One point left and 72.5 up is an angle of about 0.79, and 360 - 0.79 = 359.21 drops to 359.
    EXPECT_EQ(VXAngleSettingView::degreeForAngle(VXAngleSettingView::angleFromPoint({76.5, 150}, centre, up)), 359);
    // The atan2 values are single precision, as the dial has always computed them.
    const float expected = std::atan2(72.5f, 0.7f) - std::atan2(77.5f, 0.0f);
    // Compared exactly, not within a tolerance, so a change to double precision in the dial shows
    // up. The difference is slightly negative to the right of up, hence the added 360.
    EXPECT_EQ(VXAngleSettingView::angleFromPoint({78.2, 150}, centre, up), 57.29577951308232 * double(expected) + 360);
}

TEST(AngleDial, DraggingTurnsTheDialAndReleasingReportsWholeDegrees)
{
    AngleSpy spy;
    VXAngleSettingView dial;
    dial.setDelegate(&spy);
    dial.show();
    // The dial starts disabled: the drag neither turns it nor sends anything until
    // setEnable(true).
    drag(&dial, {150, 77.5}); // the mouse right of the centre (y down in the widget)
    EXPECT_TRUE(spy.log.messages.isEmpty()) << "a new dial ignores the mouse";
    EXPECT_EQ(dial.degree(), 0);

    dial.setEnable(true);
    drag(&dial, {150, 77.5});
    // Straight up by the mouse reports 360, although a dial that was never turned reads 0.
    drag(&dial, {77.5, 2}); // straight up
    drag(&dial, {2, 76.5}); // a hair above the line to the left
    EXPECT_EQ(spy.log.messages, (QStringList{"end(90)", "end(360)", "end(270)"}));
    EXPECT_EQ(dial.degree(), 270);
    // The drag itself gave about 89.24, as the mouse stood one point above the centre line.
    // Releasing turns the needle to 360 - 270 = 90, so picture and reported number agree.
    EXPECT_DOUBLE_EQ(dial.rotation(), 90) << "settled on the whole degree";

    dial.setDegree(45);
    // The point (30, 30) lies up and to the left, at 315 degrees. Getting 45 back shows that a
    // press alone does not turn the dial.
    mouse(&dial, QEvent::MouseButtonPress, {30, 30});
    mouse(&dial, QEvent::MouseButtonRelease, {30, 30});
    EXPECT_EQ(spy.log.messages.last(), QStringLiteral("end(45)")) << "a click without a drag sends the angle shown";

    // This call only greys the needle. Whether the mouse is followed is decided by setEnable,
    // which is still on.
    dial.angleViewEnable(false);
    EXPECT_TRUE(dial.needleGreyed());
    drag(&dial, {77.5, 150});
    EXPECT_EQ(spy.log.messages.last(), QStringLiteral("end(180)")) << "a grey needle still follows the mouse";
}

// The dial's picture: where the needle's blue lies.
bool blueAt(const QImage& image, QPointF point)
{
    const QColor colour = widgettest::pixelAt(image, point);
    // A grey pixel has about equal red and blue, so it cannot have blue above 200 and red below
    // 120 together. The alpha test leaves out see-through edges.
    return colour.blue() > 200 && colour.red() < 120 && colour.alpha() > 200;
}

TEST(AngleDial, SetDegreeTurnsTheNeedleClockwiseFromStraightUp)
{
    VXAngleSettingView dial;
    dial.setDegree(90);
    EXPECT_DOUBLE_EQ(dial.rotation(), 270);
    QImage image = widgettest::render(&dial);
    // Both probe points lie 42.5 from the centre at (77.5, 77.5), one to the right and one above,
    // so exactly one of them should be on the needle.
    EXPECT_TRUE(blueAt(image, {120, 77.5})) << "pointing right";
    EXPECT_FALSE(blueAt(image, {77.5, 35}));
    for (int degree : {0, 360}) {
        dial.setDegree(degree);
        image = widgettest::render(&dial);
        EXPECT_TRUE(blueAt(image, {77.5, 35})) << degree << " points straight up";
        EXPECT_FALSE(blueAt(image, {120, 77.5}));
    }
    // The loop left the dial at 360, so the needle still covers the upper point and only its
    // colour has changed.
    dial.angleViewEnable(false);
    image = widgettest::render(&dial);
    EXPECT_FALSE(blueAt(image, {77.5, 35})) << "the grey needle";
}

} // namespace
