/*
 * Pins down the slider's geometry, colours, painting and input. The cell does the arithmetic from
 * a control size and a ratio; the slider paints its value by it and turns clicks back into values.
 * A change made through setValue() stays silent, while one by mouse or key emits userValueChanged,
 * which the tests count with a spy. The wheel test puts a slider in a scrolling column to see
 * which of the two takes the turn.
 */
#include "widgets/Screenshot.h"
#include "widgets/base/VXBaseViewController.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/slider/VXSlider.h"

#include "support/EventLoop.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using widgettest::pixelAt;

// The knob travels over the width less its own: 210 - 16 = 194, so ratio 0.333 gives 64.6, rounded
// to 65. Its top is (20 - 16) / 2 = 2. The bar is inset by 5 at both ends and centred the same
// way.
TEST(VXSliderCellTest, BarAndKnobMaths)
{
    VXSliderCell cell({16, 16}, {0, 4}, {0, 4});
    EXPECT_EQ(VXSliderCell::ratio(50, 0, 100), 0.5);
    EXPECT_EQ(VXSliderCell::ratio(5, 5, 5), 0); // an empty range
    EXPECT_EQ(VXSliderCell::filledWidth(0, 210), 0);
    EXPECT_EQ(VXSliderCell::filledWidth(1, 210), 200); // 10 shorter than the control
    EXPECT_EQ(cell.barRect({210, 20}), QRectF(5, 8, 200, 4));
    const struct {
        double ratio;
        QRectF knob;
    } cases[] = {{0, {0, 2, 16, 16}}, {0.5, {97, 2, 16, 16}}, {1, {194, 2, 16, 16}}, {0.333, {65, 2, 16, 16}}};
    for (const auto& c : cases) {
        EXPECT_EQ(cell.knobRect({210, 20}, c.ratio), c.knob) << c.ratio;
    }
    // Halves round away from zero.
    VXSliderCell odd({15, 15}, {0, 4}, {0, 4});
    EXPECT_EQ(odd.knobRect({100, 20}, 0.5).x(), 43); // 42.5
    EXPECT_EQ(odd.knobRect({100, 20}, 0.5).y(), 3);  // 2.5
    EXPECT_EQ(cell.knobOval({0, 2, 16, 16}), QRectF(2, 4, 12, 12));
}

TEST(VXSliderCellTest, ColoursAndTheirDefaults)
{
    VXSliderCell cell({16, 16}, {0, 4}, {0, 4});
    const auto enabled = cell.coloursFor(true);
    EXPECT_EQ(enabled.track, VXColor::colorWithHex(0xE5E5E5));
    EXPECT_EQ(enabled.part, VXColor::colorWithHex(0x2D9DFF));
    EXPECT_EQ(enabled.knobFill, VXColor::colorWithHex(0xFFFFFF));
    const auto disabled = cell.coloursFor(false);
    EXPECT_EQ(disabled.part, VXColor::colorWithHex(0xAFD8FE));
    EXPECT_EQ(disabled.knobStroke, VXColor::colorWithHex(0xAFD8FE));
    EXPECT_FALSE(cell.minColor.isValid()); // defaults are not stored
    cell.setEnableColor(Qt::red, Qt::green, Qt::blue, Qt::yellow);
    EXPECT_EQ(cell.coloursFor(true).track, QColor(Qt::red)); // the first colour is the track's
    EXPECT_EQ(cell.coloursFor(true).part, QColor(Qt::green));
}

TEST(VXSliderTest, PaintedPartsFollowTheValue)
{
    VXSlider slider({16, 16}, {0, 4}, {0, 4});
    slider.resize(210, 20);
    slider.setRange(0, 100);
    slider.setValue(50);
    // The knob covers x 97 to 113 and the bar y 8 to 12, so the points at 40 and 170 lie in the
    // bar on either side of the knob.
    QImage image = widgettest::render(&slider);
    EXPECT_EQ(pixelAt(image, {40, 9}).rgb(), QColor(0x2D, 0x9D, 0xFF).rgb());    // coloured part
    EXPECT_EQ(pixelAt(image, {170, 9}).rgb(), QColor(0xE5, 0xE5, 0xE5).rgb());   // track
    EXPECT_EQ(pixelAt(image, {105, 10}).rgb(), QColor(Qt::white).rgb());         // inside of the knob
    EXPECT_EQ(pixelAt(image, {97.5, 10}).rgb(), QColor(0x2D, 0x9D, 0xFF).rgb()); // its ring, flush with the rect
    // The rect kept here is the knob's oval: (97, 2, 16, 16) inset by 2 on each side.
    EXPECT_EQ(slider.cell().currentKnobRect, QRectF(99, 4, 12, 12));

    slider.setValue(0);
    // At 0 the knob ends at x = 16, so the point at 40 is now bare track.
    image = widgettest::render(&slider);
    EXPECT_EQ(pixelAt(image, {40, 9}).rgb(), QColor(0xE5, 0xE5, 0xE5).rgb());
}

TEST(VXSliderTest, DisabledColoursAndTheValueField)
{
    VXBaseViewController page;
    auto* slider = new VXSlider({16, 16}, {0, 4}, {0, 4}, &page);
    auto* field = new QLabel(QStringLiteral("50"), &page);
    slider->setValueTextField(field);
    slider->resize(210, 20);
    slider->setRange(0, 100);
    slider->setValue(50);
    slider->setEnabled(false);
    // The field takes its text colour from the slider's enabled state; the label itself is not
    // disabled here.
    EXPECT_EQ(field->palette().color(QPalette::WindowText), VXColor::colorWithHex(0xD8D8D8));
    const QImage image = widgettest::render(slider);
    EXPECT_EQ(pixelAt(image, {40, 9}).rgb(), QColor(0xAF, 0xD8, 0xFE).rgb());
    EXPECT_EQ(pixelAt(image, {170, 9}).rgb(), QColor(0xE5, 0xE5, 0xE5).rgb());
    slider->setEnabled(true);
    EXPECT_EQ(field->palette().color(QPalette::WindowText), VXColor::colorWithHex(0x000000, 0.65f));
}

TEST(VXSliderTest, ProgressAndDefaultValue)
{
    VXSlider slider({16, 16}, {0, 4}, {0, 4});
    slider.setRange(-100, 100);
    slider.setValue(150); // clamped by the slider itself
    // The value stops at 100, and (100 + 100) / 200 = 1.
    EXPECT_EQ(slider.progress(), 1);
    slider.setRange(0, 100);
    slider.setValue(25);
    EXPECT_EQ(slider.progress(), 0.25);
    slider.setDefaultValue(50);
    EXPECT_EQ(slider.defaultValue(), 50);
    // Narrowing the range to one number drags the value to 7, and the progress must be 0 without a
    // division by the zero span.
    slider.setRange(7, 7);
    EXPECT_EQ(slider.progress(), 0);
    slider.resize(100, 20);
    // An empty range neither paints nonsense nor accepts clicks.
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(90, 10));
    EXPECT_EQ(slider.value(), 7);
    (void)widgettest::render(&slider);
}

TEST(VXSliderTest, CodeChangesAreNotUserChanges)
{
    VXSlider slider({16, 16}, {0, 4}, {0, 4});
    // 216 less the 16 wide knob leaves 200 pixels for 200 values, one pixel each. A click places
    // the knob's middle, hence the 8 added to the x positions below.
    slider.resize(216, 20);
    slider.setRange(0, 200);
    QSignalSpy user(&slider, &VXSlider::userValueChanged);
    slider.setValue(120);
    EXPECT_EQ(user.count(), 0);

    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(8 + 50, 10));
    ASSERT_EQ(user.count(), 1);
    EXPECT_EQ(slider.value(), 50);
    EXPECT_EQ(user.at(0).at(0).toInt(), 50);
    // Positions off either end are held to the range: x = 0 would otherwise give -8.
    EXPECT_EQ(slider.valueForPosition(0), 0);
    EXPECT_EQ(slider.valueForPosition(1000), 200);

    slider.setFocus();
    QTest::keyClick(&slider, Qt::Key_Right);
    EXPECT_EQ(user.count(), 2);
    EXPECT_EQ(slider.value(), 51);
}

TEST(VXSliderTest, TickMarkValuesOnlyStopsOnEvenlySpacedMarks)
{
    VXSlider slider({16, 16}, {0, 4}, {0, 4});
    slider.resize(216, 20);
    slider.setRange(0, 200);
    EXPECT_EQ(slider.closestTickMarkValueToValue(37), 37) << "no marks: any value";
    slider.setNumberOfTickMarks(5); // 0, 50, 100, 150, 200
    EXPECT_EQ(slider.valueForPosition(8 + 60), 60) << "marks alone do not restrict";

    slider.setAllowsTickMarkValuesOnly(true);
    QSignalSpy user(&slider, &VXSlider::userValueChanged);
    // Marks are 50 apart, so the border between 100 and 150 is 125: 124 falls back and 126 goes
    // on. The last two x values lie outside the knob's travel and give the ends of the range.
    const struct {
        int x;
        int value;
    } clicks[] = {{8 + 60, 50}, {8 + 80, 100}, {8 + 124, 100}, {8 + 126, 150}, {0, 0}, {300, 200}};
    for (const auto& click : clicks) {
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(click.x, 10));
        EXPECT_EQ(slider.value(), click.value) << click.x;
    }
    // Starting at 0, the values run 50, 100, 100, 150, 0, 200: six clicks, five changes.
    EXPECT_EQ(user.count(), 5) << "the second click on mark 100 changes nothing";

    slider.setFocus();
    // With marks only, a key skips what lies between: 200 goes to 150, not 199.
    QTest::keyClick(&slider, Qt::Key_Left);
    EXPECT_EQ(slider.value(), 150) << "a key moves to the next mark";

    slider.setNumberOfTickMarks(1);
    EXPECT_EQ(slider.closestTickMarkValueToValue(3), 100) << "a single mark sits in the middle";
}

TEST(SliderScreenshot, EnabledAndDisabled)
{
    VXBaseViewController page;
    page.resize(320, 110);
    auto* on = new VXSlider({16, 16}, {0, 4}, {0, 4}, &page);
    on->setGeometry(24, 20, 220, 20);
    on->setRange(0, 100);
    on->setValue(62);
    auto* onValue = new QLabel(QStringLiteral("62"), &page);
    onValue->setGeometry(260, 20, 40, 20);
    on->setValueTextField(onValue);
    auto* off = new VXSlider({16, 16}, {0, 4}, {0, 4}, &page);
    off->setGeometry(24, 66, 220, 20);
    off->setRange(0, 100);
    off->setValue(30);
    auto* offValue = new QLabel(QStringLiteral("30"), &page);
    offValue->setGeometry(260, 66, 40, 20);
    off->setValueTextField(offValue);
    off->setEnabled(false);
    on->setEnabled(true);
    // Fails when the source folder is not set in the environment or the file cannot be written,
    // since both give an empty path.
    EXPECT_FALSE(widgettest::saveScreenshot(page.grab().toImage(), QStringLiteral("slider")).isEmpty());
}

} // namespace

namespace {

// A wheel turn of `notches` over the middle of `widget`; true when the widget kept it (an event it
// leaves goes on to the column around it, as the application passes on the mouse's own).
bool turnWheel(QWidget* widget, int notches)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    // 120 is Qt's angle for one notch of a common wheel, and a negative turn scrolls down.
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
    return wheel.isAccepted();
}

// A column taller than its scroll area, with a slider in it and its value box beside it.
struct SliderColumn {
    QScrollArea area;
    // Declared ahead of the slider and the box because they take it as parent in their
    // initialisers. setWidget() below hands it to the area, which deletes it together with them.
    QWidget* column = new QWidget;
    VXSlider* slider = new VXSlider({14, 14}, {20, 4}, {20, 4}, column);
    QLabel* box = new QLabel(QStringLiteral("56"), column);

    SliderColumn()
    {
        column->resize(300, 1200);
        slider->setGeometry(20, 100, 200, 15);
        slider->setRange(0, 100);
        slider->setValue(56);
        box->setGeometry(230, 100, 28, 16);
        slider->setValueTextField(box);
        // With the box as context the connection ends when the label goes. The lambda holds this,
        // so a SliderColumn has to stay where it was built.
        QObject::connect(slider, &VXSlider::userValueChanged, box,
                         [this](int value) { box->setText(QString::number(value)); });
        area.setWidget(column);
        area.resize(320, 300);
        area.show();
    }
};

} // namespace

// The wheel over a slider nobody chose scrolls the column and leaves the slider, its box and the
// device alone.
TEST(VXSliderWheel, OverASliderWithoutTheFocusTheColumnScrolls)
{
    SliderColumn page;
    QSignalSpy moved(page.slider, &VXSlider::userValueChanged);
    for (int notch = 0; notch < 5; ++notch) {
        EXPECT_FALSE(turnWheel(page.slider, -1)) << "the column takes the wheel";
    }
    EXPECT_EQ(page.slider->value(), 56);
    EXPECT_EQ(page.box->text(), QStringLiteral("56"));
    EXPECT_EQ(moved.count(), 0);
    // Passed on, the same turn scrolls the column.
    const int scrolledBefore = page.area.verticalScrollBar()->value();
    // Sent to the viewport by hand, because turnWheel() addresses a single widget.
    turnWheel(page.area.viewport(), -1);
    EXPECT_GT(page.area.verticalScrollBar()->value(), scrolledBefore);
}
