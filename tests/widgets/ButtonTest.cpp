/*
 * Checks how a button's flags and optional colours, images and titles turn into what is shown,
 * first through the pure rules in VXButtonStyle and then through live widgets. A VXButton works in
 * one of two modes. In drawn mode drawnValues() resolves the look on request, while in layer mode
 * the image and fill are stored and change when the layer is refreshed, so those tests call
 * updateLayer() after setDown(). Many cases render the widget off screen and sample single pixels,
 * so sizes and sample points are chosen to miss text and antialiased edges. The factories return
 * raw pointers that the tests take into a unique_ptr. The last test draws the factory variants in
 * five states onto one sheet and saves it.
 */
#include "widgets/Screenshot.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXButtonStyle.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"

#include "support/EventLoop.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using State = VXButtonStyle::State;
using widgettest::pixelAt;

// Strong, distinct colours, so a wrong choice of state shows up as a plainly different pixel. They
// are namespace-scope objects, so colorWithHex() can run before main() and before any application
// object exists.
const QColor kRed = VXColor::colorWithHex(0xFF0000);
const QColor kGreen = VXColor::colorWithHex(0x00FF00);
const QColor kBlue = VXColor::colorWithHex(0x0000FF);
const QColor kYellow = VXColor::colorWithHex(0xFFFF00);
const QColor kGrey = VXColor::colorWithHex(0x808080);

// In drawn mode a state counts when its flag is set and a value for it is present. The order is
// disabled, selected, highlighted, hover, normal. Disabled is the exception to falling through:
// without a disabled value it goes straight to Normal, even when the selected, highlighted and
// hover values are there.
TEST(VXButtonStyleTest, DrawnPrecedence)
{
    const struct {
        // Order of the flags: enabled, selected, highlighted, hover. The first is true for a
        // usable button, so a leading false means disabled.
        VXButtonStyle::Flags flags;
        // Order differs from the flags: selected, highlighted, disabled, hover. In row 4 the
        // button is selected but has no selected value and is not pressed, so the hover value is
        // taken.
        VXButtonStyle::Presence present;
        State expected;
    } cases[] = {
        {{false, true, true, true}, {true, true, true, true}, State::Disabled},
        {{false, true, true, true}, {true, true, false, true}, State::Normal},
        {{true, true, true, true}, {true, true, true, true}, State::Selected},
        {{true, true, true, true}, {false, true, true, true}, State::Highlighted},
        {{true, true, false, true}, {false, true, true, true}, State::Hover},
        {{true, true, true, false}, {false, false, true, true}, State::Normal},
        {{true, false, true, true}, {true, true, true, true}, State::Highlighted},
        {{true, false, false, true}, {true, true, true, true}, State::Hover},
        {{true, false, false, false}, {true, true, true, true}, State::Normal},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The streamed index names the failing row, since the rows carry no text of their own.
        EXPECT_EQ(VXButtonStyle::drawnState(cases[i].flags, cases[i].present), cases[i].expected) << i;
    }
}

// Layer mode ranks differently from drawn mode: highlighted comes before selected, and hover is
// ignored. The function takes no presence argument, so the state is picked even when no value
// exists for it, and the caller has to cope with that.
TEST(VXButtonStyleTest, LayerPrecedence)
{
    EXPECT_EQ(VXButtonStyle::layerState({false, true, true, true}), State::Disabled);
    EXPECT_EQ(VXButtonStyle::layerState({true, true, true, false}), State::Highlighted);
    EXPECT_EQ(VXButtonStyle::layerState({true, true, false, true}), State::Selected);
    EXPECT_EQ(VXButtonStyle::layerState({true, false, true, false}), State::Highlighted);
    EXPECT_EQ(VXButtonStyle::layerState({true, false, false, true}), State::Normal);
}

// An axis without insets centres the item: (80 - 24) / 2 = 28. A top or left inset replaces the
// centring with a distance from that edge, and a bottom or right inset is added to the far
// position, so negative values move inwards: 80 - 24 - 6 = 50. The offset is added last, as in 5 +
// 3 = 8 across and 28 + 4 = 32 down.
TEST(VXButtonStyleTest, Placement)
{
    using VXButtonStyle::Insets;
    const struct {
        QSizeF item;
        // Order is top, bottom, left, right. A zero means that the edge is not used, which is why
        // a row with zeros on an axis is centred there.
        Insets insets;
        QSizeF offset;
        QPointF expected;
    } cases[] = {
        {{24, 24}, {}, {0, -18}, {28, 10}},          // icon over its label
        {{30, 16}, {}, {0, 33}, {25, 65}},           // the label under it
        {{24, 24}, {10, 0, 0, 0}, {0, 0}, {28, 10}}, // from the top
        {{24, 24}, {0, -6, 0, 0}, {0, 0}, {28, 50}}, // from the bottom, moved inwards
        {{24, 24}, {0, 0, 22, 0}, {0, 0}, {22, 28}}, // from the left
        {{24, 24}, {0, 0, 0, -48}, {0, 0}, {8, 28}}, // right edge 48 in from the right
        {{24, 24}, {0, 0, 5, 0}, {3, 4}, {8, 32}},   // offsets add
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(VXButtonStyle::place({80, 80}, cases[i].item, cases[i].insets, cases[i].offset), cases[i].expected)
            << i;
    }
}

// Opposite edges exclude each other, and the last non-zero setter wins. This keeps place() from
// having to choose between a top and a bottom, or a left and a right. Image and title insets are
// both put through it, in both directions.
TEST(VXButtonTest, InsetSettersClearTheOppositeEdge)
{
    VXButton button;
    // Set first so that the following left inset has something to clear: right goes from -48 back
    // to 0.
    button.setImageContainRight(-48);
    button.setImageContainLeft(10);
    EXPECT_EQ(button.imageContainRight(), 0);
    EXPECT_EQ(button.imageContainLeft(), 10);
    button.setImageContainTop(0); // same as unset
    button.setImageContainBottom(-4);
    EXPECT_EQ(button.imageContainTop(), 0);
    button.setImageContainTop(3);
    EXPECT_EQ(button.imageContainBottom(), 0);
    button.setTitleContainLeft(22);
    button.setTitleContainRight(-5);
    EXPECT_EQ(button.titleContainLeft(), 0);
    EXPECT_EQ(button.titleContainRight(), -5);
    button.setTitleContainBottom(2);
    button.setTitleContainTop(7);
    EXPECT_EQ(button.titleContainBottom(), 0);
}

// One row of the drawn mode table. A default-constructed QColor is invalid and stands for a colour
// that was not set, both in the inputs and in the expected background.
struct DrawnCase {
    const char* name;
    bool enabled, selected, pressed, hover;
    QColor bgNormal, bgSelected, bgHighlighted, bgDisable, bgHovor;
    QColor expectedBackground;
};

// Takes the precedence rules through the real setters and down to a painted pixel. A selected
// button without a selected colour falls on to pressed, then hover, then normal, while a disabled
// one without its colour uses the normal colour at once.
TEST(VXButtonTest, DrawnModeBackgrounds)
{
    const QColor none;
    const DrawnCase cases[] = {
        {"disabled without its colour", false, false, false, false, kRed, none, none, none, none, kRed},
        {"disabled with its colour", false, true, true, true, kRed, kGreen, kBlue, kGrey, kYellow, kGrey},
        {"disabled, no colours at all", false, false, false, false, none, none, none, none, none, none},
        {"selected and pressed", true, true, true, false, kRed, kGreen, kBlue, none, none, kGreen},
        {"selected without colour, pressed", true, true, true, false, kRed, none, kBlue, none, none, kBlue},
        {"selected without colour, hovered", true, true, false, true, kRed, none, kBlue, none, kYellow, kYellow},
        {"selected without colour, idle", true, true, false, false, kRed, none, kBlue, none, kYellow, kRed},
        {"pressed", true, false, true, true, kRed, kGreen, kBlue, none, kYellow, kBlue},
        {"hovered", true, false, false, true, kRed, kGreen, kBlue, none, kYellow, kYellow},
        {"idle", true, false, false, false, kRed, kGreen, kBlue, none, kYellow, kRed},
    };
    for (const DrawnCase& c : cases) {
        SCOPED_TRACE(c.name);
        VXButton button;
        button.setBgNormalColor(c.bgNormal);
        button.setBgSelectedColor(c.bgSelected);
        button.setBgHighlightedColor(c.bgHighlighted);
        button.setBgDisableColor(c.bgDisable);
        button.setBgHovorColor(c.bgHovor);
        // Enabled is set before pressed because QAbstractButton lifts a pressed button when it
        // becomes disabled. In the reverse order the row that is both disabled and pressed would
        // lose its pressed flag.
        button.setEnabled(c.enabled);
        button.setSelected(c.selected);
        button.setDown(c.pressed);
        button.setIsHovor(c.hover);
        // Read straight after the setters with no refresh in between, since drawn mode works out
        // its values on request.
        EXPECT_EQ(button.drawnValues().background, c.expectedBackground);

        // And that is what is painted.
        button.resize(20, 20);
        const QImage image = widgettest::render(&button);
        const QColor painted = pixelAt(image, {10, 10});
        if (c.expectedBackground.isValid()) {
            // QColor::rgb() reports full opacity whatever the alpha, so this compares the colour
            // channels alone. The branch for an invalid colour checks alpha instead, because there
            // nothing may be painted.
            EXPECT_EQ(painted.rgb(), c.expectedBackground.rgb());
        } else {
            EXPECT_EQ(painted.alpha(), 0);
        }
    }
}

// Images follow the same state rules as backgrounds. The title colour has an extra rule for the
// normal state: when no colour is set, a default is supplied and also written back into the
// button.
TEST(VXButtonTest, DrawnModeImagesAndTitleColours)
{
    const QPixmap normal = VXImage::imageNamed(QStringLiteral("info"));
    const QPixmap hover = VXImage::imageNamed(QStringLiteral("info_hover"));
    VXButton button;
    button.setNormalImage(normal);
    button.setHovorImage(hover);
    button.setHovorColor(kYellow);
    // QPixmap has no equality operator. Copies that share the same data share a cacheKey(), so
    // equal keys show that the very pixmap handed in was chosen.
    EXPECT_EQ(button.drawnValues().image.cacheKey(), normal.cacheKey());
    button.setIsHovor(true);
    EXPECT_EQ(button.drawnValues().image.cacheKey(), hover.cacheKey());
    EXPECT_EQ(button.drawnValues().title, kYellow);

    // The default title colour is stored once used.
    VXButton plain;
    // Must be read before drawnValues(), because that call has the side effect of storing the
    // default.
    EXPECT_FALSE(plain.normalColor().isValid());
    EXPECT_EQ(plain.drawnValues().title, VXColor::colorWithHex(0x282D30));
    EXPECT_EQ(plain.normalColor(), VXColor::colorWithHex(0x282D30));

    // Disabled without colours: no title colour, and no default stored.
    VXButton disabled;
    disabled.setEnabled(false);
    EXPECT_FALSE(disabled.drawnValues().title.isValid());
    // Checked after drawnValues() has run, so it shows that resolving a disabled button leaves the
    // normal colour unset.
    EXPECT_FALSE(disabled.normalColor().isValid());
    disabled.setDisableColor(kGrey);
    EXPECT_EQ(disabled.drawnValues().title, kGrey);
}

// Compares the title rectangle of the same button before and after wrapping is turned on, then
// looks for the letters themselves. Wrapping has to grow the text downwards from the single line's
// position, so titles of one and two lines in a row of buttons start at the same height.
TEST(VXButtonTest, AWrappingTitleBreaksIntoCentredLinesWithinItsMargins)
{
    const QString title = QStringLiteral("Haut-parleurs de conférence");
    VXButton button;
    button.setText(title);
    button.setNormalColor(kRed);
    button.setBgNormalColor(Qt::white);
    button.setFont(VXFont::systemFont(14, QFont::Medium));
    button.setTitlePosOffset(QSizeF(0, 20));
    button.resize(120, 120);
    const QFontMetricsF metrics(button.font());
    // Precondition for the rest: the title must be wider than the space between the margins in
    // whatever font is in use. If it fitted, no break would happen and the checks on two lines
    // would mean nothing, so the test stops here.
    ASSERT_GT(metrics.horizontalAdvance(title), 120 - 2 * VXButton::kWrapMargin);
    const QRectF oneLine = button.drawnTitleRect();
    EXPECT_EQ(oneLine.height(), metrics.height()) << "one line while the button does not wrap";

    button.setWrapsTitle(true);
    const QRectF lines = button.drawnTitleRect();
    EXPECT_EQ(lines.top(), oneLine.top()) << "the first line stands where the single line stood";
    EXPECT_EQ(lines.left(), VXButton::kWrapMargin);
    EXPECT_EQ(lines.width(), 120 - 2 * VXButton::kWrapMargin);
    // At least two lines are required rather than exactly two, and the 1 taken off leaves room for
    // rounding in the font metrics.
    EXPECT_GE(lines.height(), 2 * metrics.lineSpacing() - 1);
    // Its letters: on two lines, none outside the margins.
    const QImage image = button.grab().toImage();
    // Counts red letter pixels in a half-open rectangle, so right and bottom are excluded and
    // neighbouring areas do not share pixels. The background is white, so a blended edge pixel has
    // green and blue near 255 * (1 - coverage). The limit of 120 therefore accepts pixels covered
    // by a little more than half.
    auto redIn = [&](int left, int top, int right, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                const QColor pixel = pixelAt(image, QPointF(x, y));
                count += pixel.red() > 160 && pixel.green() < 120 && pixel.blue() < 120 ? 1 : 0;
            }
        }
        return count;
    };
    // Top of the second line, one line spacing below the first. It splits the rectangle so that
    // ink is demanded from both halves, which a tall rectangle with a single painted line would
    // not satisfy.
    const int middle = static_cast<int>(lines.top() + metrics.lineSpacing());
    EXPECT_GT(redIn(0, static_cast<int>(lines.top()), 120, middle), 0);
    // The extra 1 takes in the last row when the cast cuts off a fractional bottom.
    EXPECT_GT(redIn(0, middle, 120, static_cast<int>(lines.bottom()) + 1), 0);
    EXPECT_EQ(redIn(0, 0, static_cast<int>(VXButton::kWrapMargin), 120), 0);
    EXPECT_EQ(redIn(120 - static_cast<int>(VXButton::kWrapMargin), 0, 120, 120), 0);

    // A title that fits stays one line where it stood.
    button.setText(QStringLiteral("Casques"));
    // Wrapping is still on here, so the height depends on whether the text fits and not on the
    // switch alone.
    EXPECT_EQ(button.drawnTitleRect().height(), metrics.height());
}

// Walks one layer mode button through hover, selection, press and disabling. The stored image and
// fill carry over from step to step, so the order of the steps matters. What is asserted at the
// end depends on the press before it.
TEST(VXButtonTest, LayerModeSwapsImageAndFillOnly)
{
    const QPixmap normal = VXImage::imageNamed(QStringLiteral("info"));
    const QPixmap selected = VXImage::imageNamed(QStringLiteral("info_hover"));
    const QPixmap pressed = VXImage::imageNamed(QStringLiteral("icon_close"));
    VXButton* button = VXButton::switchWithImage(normal, selected);
    // The factory hands back a raw pointer to a button without a parent, so the test owns it and
    // has to delete it.
    std::unique_ptr<VXButton> owner(button);
    button->setHighlightedImage(pressed);
    button->setBgNormalColor(kRed);
    button->setBgSelectedColor(kGreen);
    button->setBgHighlightedColor(kBlue);
    button->setBgHovorColor(kYellow);

    button->setIsHovor(true);
    button->updateLayer();
    EXPECT_EQ(button->layerStyle().backgroundColor, kRed); // hover plays no part
    EXPECT_EQ(button->image().cacheKey(), normal.cacheKey());

    button->setSelected(true);
    // No updateLayer() is needed here: setSelected() refreshes the stored image and fill itself.
    EXPECT_EQ(button->image().cacheKey(), selected.cacheKey());
    EXPECT_EQ(button->layerStyle().backgroundColor, kGreen);
    button->setDown(true);
    button->updateLayer();
    EXPECT_EQ(button->layerStyle().backgroundColor, kBlue); // highlight wins over selection
    EXPECT_EQ(button->image().cacheKey(), pressed.cacheKey());

    // Releasing does not touch the stored values until a refresh. Had it done so, the button would
    // have gone back to the green of its selection, and the disabled state, having nothing to
    // apply, would have kept green instead of the blue expected below.
    button->setDown(false);
    button->setEnabled(false);
    button->updateLayer(); // no disabled values: the previous ones stay
    EXPECT_EQ(button->layerStyle().backgroundColor, kBlue);
    EXPECT_EQ(button->image().cacheKey(), pressed.cacheKey());

    button->resize(30, 30);
    const QImage image = widgettest::render(button);
    // Painting uses the stored fill as it stands, so the pixel is still the blue of the earlier
    // press although the button is now released and disabled. The sample sits near the corner,
    // away from the image.
    EXPECT_EQ(pixelAt(image, {1, 1}).rgb(), kBlue.rgb());
}

// Selection swaps the text as well as the colours, and deselecting brings the first text back. The
// same colour change is then checked on a layer mode button, where it is read through color().
TEST(VXButtonTest, SelectedTitlesAndColourInLayerMode)
{
    VXButton* button = VXButton::buttonWithfont(VXFont::systemFont(14), QStringLiteral("Off"), QStringLiteral("On"),
                                                kGrey, kBlue, kRed, kGreen);
    std::unique_ptr<VXButton> owner(button);
    EXPECT_EQ(button->text(), QStringLiteral("Off"));
    button->setSelected(true);
    EXPECT_EQ(button->text(), QStringLiteral("On"));
    EXPECT_EQ(button->drawnValues().background, kGreen);
    EXPECT_EQ(button->drawnValues().title, kBlue);
    button->setSelected(false);
    EXPECT_EQ(button->text(), QStringLiteral("Off"));

    // Null pixmaps are enough here: this factory is used for the layer mode it sets, and the test
    // looks at the title colour alone.
    VXButton* layered = VXButton::switchWithImage(QPixmap(), QPixmap());
    std::unique_ptr<VXButton> layeredOwner(layered);
    layered->setNormalColor(kGrey);
    layered->setSelectedColor(kBlue);
    layered->setSelected(true);
    EXPECT_EQ(layered->color(), kBlue);
    layered->setSelected(false);
    EXPECT_EQ(layered->color(), kGrey);
}

// The mask names the corners to round, and zero leaves all four square although a radius is set.
// Bit 1 rounds the bottom left and bit 4 the top left. The value 10 is bits 2 and 8, which
// together round the two right corners, and -1 has every bit set.
TEST(VXButtonTest, CornerMasks)
{
    const struct {
        std::int64_t corners;
        bool topLeft, topRight, bottomLeft, bottomRight; // still square (painted to the corner)
    } cases[] = {
        {0, true, true, true, true},  {10, true, false, true, false}, {-1, false, false, false, false},
        {1, true, true, false, true}, {4, false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.corners);
        // The title is empty so that the centre pixel checked at the end shows the fill and not a
        // letter.
        VXButton* button = VXButton::buttonWithTitle(QStringLiteral(""), std::nullopt, kGrey, kRed, kBlue);
        std::unique_ptr<VXButton> owner(button);
        button->resize(40, 30);
        button->setRadius(8);
        button->setRectCorners(c.corners);
        const QImage image = widgettest::render(button);
        // Samples the centre of the outermost pixel. With a radius of 8 the arc's centre is (8,
        // 8), about 10.6 away from (0.5, 0.5), so a rounded corner leaves that pixel outside the
        // fill. A square one covers it with full alpha.
        auto square = [&](qreal x, qreal y) { return pixelAt(image, {x, y}).alpha() == 255; };
        EXPECT_EQ(square(0.5, 0.5), c.topLeft);
        EXPECT_EQ(square(39.5, 0.5), c.topRight);
        EXPECT_EQ(square(0.5, 29.5), c.bottomLeft);
        EXPECT_EQ(square(39.5, 29.5), c.bottomRight);
        EXPECT_EQ(pixelAt(image, {20, 15}).rgb(), kRed.rgb());
    }
}

TEST(VXButtonTest, ALayerRadiusRoundsTheDrawnFill)
{
    // The Tonewell adapter's Search button: a drawn fill and a layer corner radius of 16, as
    // round as the commit buttons of the other adapters.
    VXButton* button = VXButton::buttonWithfont(VXFont::systemFont(14), QStringLiteral("Search"),
                                                QStringLiteral("Searching"), kGrey, kBlue, kRed, kGreen);
    std::unique_ptr<VXButton> owner(button);
    // Set on the layer and not through setRadius(), with no corner mask given, so this covers a
    // second way to round the fill, which applies to all four corners.
    button->layer().cornerRadius = 16;
    button->resize(200, 36);
    const QImage image = widgettest::render(button);
    for (const QPointF corner : {QPointF(0.5, 0.5), QPointF(199.5, 0.5), QPointF(0.5, 35.5), QPointF(199.5, 35.5)}) {
        // The arc's centre is about 21.9 away from the sampled pixel, well over the radius of 16.
        // Anything short of full opacity is accepted, which leaves the exact antialiasing open.
        EXPECT_LT(pixelAt(image, corner).alpha(), 255) << corner.x() << "," << corner.y();
    }
    // Halfway along the top edge and 3 down: clear of the rounded corners and above the centred
    // title.
    EXPECT_EQ(pixelAt(image, {100, 3}).rgb(), kRed.rgb());
}

// Follows the placement arithmetic into the painted picture: (80 - 24) / 2 = 28 on both axes, and
// the offset of -18 lifts the icon's top to 10. The fills are invalid colours, so the pixels
// outside icon and title stay transparent and can be tested for emptiness.
TEST(VXButtonTest, IconOverLabelIsPaintedWhereThePlacementSays)
{
    const QPixmap icon = VXImage::imageNamed(QStringLiteral("tip_fail"), {24, 24});
    VXButton* button = VXButton::buttonWithImage(icon, QPixmap(), std::nullopt, QStringLiteral("Mute"), kBlue, kBlue,
                                                 QColor(), QColor());
    std::unique_ptr<VXButton> owner(button);
    button->resize(80, 80);
    button->setImagePosOffset({0, -18});
    button->setTitlePosOffset({0, 33});
    const QImage image = widgettest::render(button);
    // The icon spans (28, 10) to (52, 34): its red disc above its white cross; nothing at the middle.
    EXPECT_EQ(pixelAt(image, {40, 13}).rgb(), QColor(0xF0, 0x50, 0x4A).rgb());
    // Two rows above the icon's top edge at 10, so an icon placed too high would show here.
    EXPECT_EQ(pixelAt(image, {40, 8}).alpha(), 0);
    EXPECT_EQ(pixelAt(image, {40, 40}).alpha(), 0);
    // Blue title ink somewhere in the band below the middle.
    bool titleInk = false;
    // The title's centre is 40 + 33 = 73, and the band from 66 to 79 lies around it. It is
    // searched for some ink instead of one fixed pixel, because the glyph shapes depend on the
    // font.
    for (int y = 66; y < 80 && !titleInk; ++y) {
        for (int x = 20; x < 60 && !titleInk; ++x) {
            const QColor c = pixelAt(image, {qreal(x), qreal(y)});
            titleInk = c.alpha() > 100 && c.blue() > 150 && c.red() < 100;
        }
    }
    EXPECT_TRUE(titleInk);
}

// This factory gets title colours but no fill, so with an empty title the whole image must stay
// transparent. The assert ends the test at the first painted pixel instead of reporting up to 60 *
// 30 = 1800 of them.
TEST(VXButtonTest, EmptyTitleDrawsNothing)
{
    VXButton* button = VXButton::switchWithColor(QStringLiteral(""), kRed, kBlue);
    std::unique_ptr<VXButton> owner(button);
    button->resize(60, 30);
    const QImage image = widgettest::render(button);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ASSERT_EQ(image.pixelColor(x, y).alpha(), 0);
        }
    }
}

// Counts paint events and then passes them on, so the button still paints as usual while the test
// can tell whether a setter caused a repaint.
class PaintCountingButton : public VXButton {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        VXButton::paintEvent(event);
    }
};

// Setting the radius or corner mask to its current value must not schedule a paint. Showing the
// widget causes paints of its own, so those have to be over before the count is taken.
TEST(VXButtonTest, SameRadiusOrCornersDoNotRepaint)
{
    PaintCountingButton button;
    button.resize(40, 20);
    button.setRadius(4);
    button.setRectCorners(-1);
    button.show();
    testsupport::processEventsUntil([&]() { return button.paints > 0; }, 2000);
    // Lets paints still queued after the first one arrive now. Otherwise one of them could land
    // after the count is taken and be blamed on the setters.
    testsupport::processPendingEvents();
    const int before = button.paints;
    button.setRadius(4);
    button.setRectCorners(-1);
    // Qt delivers update() requests through the event loop, so an unwanted repaint would become
    // visible only once the pending events have run.
    testsupport::processPendingEvents();
    EXPECT_EQ(button.paints, before);
    button.setRadius(6);
    // Counter-check: a changed radius does repaint, so the unchanged count above is not due to a
    // widget that has stopped painting.
    EXPECT_TRUE(testsupport::processEventsUntil([&]() { return button.paints > before; }));
}

// The dimmed look is opt-in. With it the disabled button goes to an opacity of 0.4 and returns to
// 1.0 when enabled, and the disabled background is still chosen as usual. Without it, disabling
// leaves the opacity at 1.0.
TEST(VXButtonTest, DisabledStyle)
{
    VXButton styled;
    styled.setUseDisalbeStyle(true);
    styled.setBgNormalColor(kRed);
    styled.setBgDisableColor(kGrey);
    styled.setEnabled(false);
    EXPECT_DOUBLE_EQ(styled.alphaValue(), 0.4);
    EXPECT_EQ(styled.drawnValues().background, kGrey);
    styled.resize(10, 10);
    // The grey is opaque, so the pixel's alpha is the button's opacity alone. The tolerance covers
    // rounding to 8-bit channels.
    EXPECT_NEAR(pixelAt(widgettest::render(&styled), {5, 5}).alphaF(), 0.4, 0.01);
    styled.setEnabled(true);
    EXPECT_DOUBLE_EQ(styled.alphaValue(), 1.0);

    VXButton plain;
    plain.setEnabled(false);
    EXPECT_DOUBLE_EQ(plain.alphaValue(), 1.0);
}

// A click reports to the action passed to the factory and to Qt's clicked signal, once each, and
// the action receives the button itself. The selected flag is left as it was, so an action that
// wants a toggle has to call setSelected() on its own.
TEST(VXButtonTest, ClickRunsTheActionAndDoesNotToggle)
{
    // Declared before the button because the action captures it by reference and must not outlive
    // it.
    std::vector<VXButton*> senders;
    VXButton* button = VXButton::switchWithImage(VXImage::imageNamed(QStringLiteral("info")),
                                                 VXImage::imageNamed(QStringLiteral("info_hover")),
                                                 [&](VXButton* sender) { senders.push_back(sender); });
    std::unique_ptr<VXButton> owner(button);
    int clickSignals = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&]() { ++clickSignals; });
    button->resize(20, 20);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(senders, std::vector<VXButton*>{button});
    EXPECT_EQ(clickSignals, 1);
    EXPECT_FALSE(button->selected());
    EXPECT_FALSE(button->isCheckable());
}

// Pins down which argument each factory overload maps to which property, as overloads with the
// same name differ in this. With three colours buttonWithTitle() takes title, fill and pressed
// fill. With four, the second is the selected title colour and the last the selected fill.
TEST(VXButtonTest, FactoriesSetTheirModeAndValues)
{
    const QPixmap a = VXImage::imageNamed(QStringLiteral("info"));
    const QPixmap b = VXImage::imageNamed(QStringLiteral("info_hover"));
    const QFont font = VXFont::systemFont(17);
    std::vector<std::unique_ptr<VXButton>> made;
    // Takes ownership and returns the same pointer for the checks. Growing the vector moves the
    // unique_ptrs and not the buttons, so earlier pointers stay valid until the test ends.
    auto keep = [&](VXButton* button) {
        made.emplace_back(button);
        return button;
    };
    VXButton* imageSwitch = keep(VXButton::switchWithImage(a, b));
    EXPECT_TRUE(imageSwitch->isWantsUpdateLayer());
    EXPECT_EQ(imageSwitch->text(), QString());
    EXPECT_EQ(imageSwitch->image().cacheKey(), a.cacheKey());

    VXButton* colourSwitch = keep(VXButton::switchWithColor(QStringLiteral("Tab"), kGrey, kBlue));
    EXPECT_FALSE(colourSwitch->isWantsUpdateLayer());
    EXPECT_EQ(colourSwitch->normalTitle(), QStringLiteral("Tab"));
    EXPECT_EQ(colourSwitch->selectedColor(), kBlue);

    VXButton* pressed = keep(VXButton::buttonWithTitle(QStringLiteral("OK"), font, kGrey, kRed, kBlue));
    EXPECT_EQ(pressed->font().pixelSize(), 17);
    EXPECT_EQ(pressed->bgHighlightedColor(), kBlue);
    VXButton* noFont = keep(VXButton::buttonWithTitle(QStringLiteral("OK"), std::nullopt, kGrey, kRed, kBlue));
    // Without a font the factory settles on 13 pixels.
    EXPECT_EQ(noFont->font().pixelSize(), 13);

    VXButton* imageButton = keep(VXButton::buttonWithImage(a, b));
    EXPECT_TRUE(imageButton->isWantsUpdateLayer());
    // Here the second image is for the pressed state, while switchWithImage() uses its second
    // image for the selected state.
    EXPECT_EQ(imageButton->highlightedImage().cacheKey(), b.cacheKey());

    VXButton* imageFill = keep(VXButton::buttonWithImage(a, b, kRed, kBlue));
    // Adding fill colours to the same two images turns the factory from layer mode to drawn mode.
    EXPECT_FALSE(imageFill->isWantsUpdateLayer());
    EXPECT_EQ(imageFill->bgNormalColor(), kRed);

    VXButton* hover = keep(VXButton::buttonWithHovor(QStringLiteral("Row"), kGrey, kBlue, kRed, kYellow));
    EXPECT_EQ(hover->hovorColor(), kBlue);
    EXPECT_EQ(hover->bgHovorColor(), kYellow);
    EXPECT_FALSE(hover->isHovor());

    VXButton* both = keep(VXButton::buttonWithImage(a, b, font, QStringLiteral("Mic"), kGrey, kBlue, kRed, kYellow));
    EXPECT_EQ(both->normalTitle(), QStringLiteral("Mic"));
    EXPECT_EQ(both->highlightedColor(), kBlue);
    EXPECT_EQ(both->bgHighlightedColor(), kYellow);

    VXButton* selectable = keep(VXButton::buttonWithTitle(QStringLiteral("A"), font, kGrey, kBlue, kRed, kGreen));
    EXPECT_EQ(selectable->bgSelectedColor(), kGreen);
    EXPECT_EQ(selectable->selectedColor(), kBlue);

    VXButton* twoTitles = keep(VXButton::buttonWithfont(std::nullopt, QStringLiteral("Off"), QStringLiteral("On"),
                                                        kGrey, kBlue, kRed, kGreen));
    EXPECT_EQ(twoTitles->selectedTitle(), QStringLiteral("On"));
    // Every button is reached with Tab, and none takes the focus from a click.
    for (const auto& button : made) {
        EXPECT_EQ(button->focusPolicy(), Qt::TabFocus);
    }
}

// The commit button keeps its fill and changes it on a refresh. Pressing halves the alpha of the
// normal blue. Selection outranks pressing and has no fallback, so without a selected colour the
// fill becomes invalid, unlike VXButton's drawn mode, which would go on to the next state with a
// colour.
TEST(VXCommitButtonTest, FillsByState)
{
    VXCommitButton* button = VXCommitButton::buttonWithText(QStringLiteral("Upgrade"));
    std::unique_ptr<VXCommitButton> owner(button);
    const QColor blue = VXColor::colorWithHex(0x2D9DFF);
    EXPECT_EQ(button->currentFill(), blue);
    EXPECT_EQ(button->layer().cornerRadius, 16);
    EXPECT_EQ(button->font().pixelSize(), 12);

    button->setDown(true);
    button->updateLayer();
    EXPECT_EQ(button->currentFill(), VXColor::colorWithHex(0x2D9DFF, 0.5f));
    button->setDown(false);
    button->updateLayer();
    EXPECT_EQ(button->currentFill(), blue);

    button->setSelected(true); // no selected colour: no fill
    EXPECT_FALSE(button->currentFill().isValid());
    // Pressing while selected must not bring the half-transparent blue back.
    button->setDown(true);
    button->updateLayer();
    EXPECT_FALSE(button->currentFill().isValid());
    button->setDown(false);
    // setSelected() refreshes the fill by itself, so it also picks up the release on the line
    // before.
    button->setSelected(false);
    EXPECT_EQ(button->currentFill(), blue);

    button->setNormalColor(kRed, kGreen);
    EXPECT_EQ(button->currentFill(), blue); // not until the next refresh
    button->updateLayer();
    EXPECT_EQ(button->currentFill(), kRed);

    button->setNormalColorAndSelectedColor(kRed, kYellow);
    // This refresh is what brings in the yellow, since the colour setter before it is followed by
    // no updateLayer().
    button->setSelected(true);
    button->resize(100, 32);
    const QImage image = widgettest::render(button);
    EXPECT_EQ(pixelAt(image, {50, 2}).rgb(), kYellow.rgb());
    EXPECT_EQ(pixelAt(image, {0.5, 0.5}).alpha(), 0); // rounded corner
}

// Builds one row per factory variant and one column per state, checks that each cell has paint in
// it, and saves the sheet for looking at. The check is deliberately weak: it catches a button that
// has vanished, while exact colours are left to the tests above.
TEST(ButtonScreenshot, EveryFactoryInItsStates)
{
    const QColor blue = VXColor::colorWithHex(0x2D9DFF);
    const QColor dark = VXColor::colorWithHex(0x282D30);
    const QPixmap info = VXImage::imageNamed(QStringLiteral("info"), {20, 20});
    const QPixmap infoHover = VXImage::imageNamed(QStringLiteral("info_hover"), {20, 20});
    const QPixmap mic = VXImage::imageNamed(QStringLiteral("tip_succeed"), {24, 24});
    using Maker = std::function<VXButton*()>;
    // The rows hold makers rather than buttons, so each cell gets a new button and no state leaks
    // from one column to the next. The lambdas capture the local colours and pixmaps by reference
    // and are therefore usable inside this function alone.
    const std::vector<std::pair<QString, Maker>> rows = {
        {QStringLiteral("switchWithImage"), [&]() { return VXButton::switchWithImage(info, infoHover); }},
        {QStringLiteral("switchWithColor"),
         [&]() { return VXButton::switchWithColor(QStringLiteral("Camera"), VXColor::colorWithHex(0x575757), blue); }},
        {QStringLiteral("buttonWithTitle"),
         [&]() {
             auto* b = VXButton::buttonWithTitle(QStringLiteral("Apply"), VXFont::systemFont(14), Qt::white, blue,
                                                 VXColor::colorWithHex(0x2D9DFF, 0.8f));
             b->setRadius(4);
             b->setRectCorners(-1);
             return b;
         }},
        {QStringLiteral("buttonWithImage"), [&]() { return VXButton::buttonWithImage(info, infoHover); }},
        {QStringLiteral("buttonWithImage+bg"),
         [&]() {
             auto* b = VXButton::buttonWithImage(info, infoHover, VXColor::colorWithHex(0xF3F3F3),
                                                 VXColor::colorWithHex(0xE9F4FF));
             b->setRadius(4);
             b->setRectCorners(-1);
             return b;
         }},
        {QStringLiteral("buttonWithHovor"),
         [&]() {
             auto* b = VXButton::buttonWithHovor(QStringLiteral("Menu row"), VXColor::colorWithHex(0x000000, 0.85f),
                                                 VXColor::colorWithHex(0x000000, 0.85f), Qt::white,
                                                 VXColor::colorWithHex(0xE9F4FF));
             b->setTitleContainLeft(12);
             return b;
         }},
        {QStringLiteral("buttonWithImage+title"),
         [&]() {
             auto* b = VXButton::buttonWithImage(mic, mic, VXFont::systemFont(12), QStringLiteral("Mute"), dark, blue,
                                                 QColor(), VXColor::colorWithHex(0xE9F4FF));
             b->setImagePosOffset({0, -9});
             b->setTitlePosOffset({0, 14});
             return b;
         }},
        {QStringLiteral("buttonWithTitle+selected"),
         [&]() {
             auto* b = VXButton::buttonWithTitle(QStringLiteral("Auto"), VXFont::systemFont(14), dark, Qt::white,
                                                 VXColor::colorWithHex(0xF3F3F3), blue);
             b->setRadius(14);
             b->setRectCorners(-1);
             return b;
         }},
        {QStringLiteral("buttonWithfont"),
         [&]() {
             auto* b = VXButton::buttonWithfont(VXFont::systemFont(14), QStringLiteral("Off"), QStringLiteral("On"),
                                                dark, Qt::white, VXColor::colorWithHex(0xF3F3F3), blue);
             b->setRadius(14);
             b->setRectCorners(-1);
             return b;
         }},
    };
    // Every button paints something in every state: a cell left fully transparent is a button lost.
    const auto paintsSomething = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y).alpha() > 0) {
                    return true;
                }
            }
        }
        return false;
    };
    const QStringList states = {QStringLiteral("normal"), QStringLiteral("hover"), QStringLiteral("pressed"),
                                QStringLiteral("selected"), QStringLiteral("disabled")};
    const int cellWidth = 130, cellHeight = 56, labelWidth = 190;
    // 190 + 5 * 130 = 840 wide and 30 + 9 * 56 = 534 high. The height follows the number of rows,
    // and the 30 at the top holds the state names.
    QImage sheet(labelWidth + cellWidth * states.size(), 30 + cellHeight * static_cast<int>(rows.size()),
                 QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setFont(VXFont::systemFont(12));
    painter.setPen(VXColor::colorWithHex(0x8A9095));
    for (int s = 0; s < states.size(); ++s) {
        painter.drawText(QRect(labelWidth + s * cellWidth, 6, cellWidth, 20), Qt::AlignCenter, states[s]);
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int top = 30 + static_cast<int>(r) * cellHeight;
        painter.setPen(VXColor::colorWithHex(0x556067));
        painter.drawText(QRect(12, top, labelWidth - 12, cellHeight), Qt::AlignVCenter | Qt::AlignLeft, rows[r].first);
        for (int s = 0; s < states.size(); ++s) {
            std::unique_ptr<VXButton> button(rows[r].second());
            // Row 6 is the icon over its label and needs the height: at 48 the icon starts at (48
            // - 24) / 2 - 9 = 3, while at 32 it would start at -5 and be cut off. The index is
            // tied to the order of the rows, so it has to change if a row is added before it.
            button->resize(r == 6 ? QSize(64, 48) : QSize(100, 32));
            if (s == 1) {
                button->setIsHovor(true);
            } else if (s == 2) {
                button->setDown(true);
            } else if (s == 3) {
                button->setSelected(true);
            } else if (s == 4) {
                button->setUseDisalbeStyle(true);
                button->setEnabled(false);
            }
            const QImage cell = widgettest::render(button.get());
            // A failed expectation does not stop the loop, so the sheet is still finished and
            // shows the empty cell beside the others.
            EXPECT_TRUE(paintsSomething(cell)) << rows[r].first.toStdString() << " " << states[s].toStdString();
            // Centres the button in its cell: a 100 by 32 button in a 130 by 56 cell gets 15 on
            // the left and 12 above.
            const QPoint at(labelWidth + s * cellWidth + (cellWidth - button->width()) / 2,
                            top + (cellHeight - button->height()) / 2);
            // Drawn into a rectangle of the widget's logical size, so a cell rendered with a
            // higher pixel ratio is scaled down and does not spill into its neighbours.
            painter.drawImage(QRect(at, button->size()), cell);
        }
    }
    // Painting on the sheet is finished before the image is handed on to be saved.
    painter.end();
    EXPECT_FALSE(widgettest::saveScreenshot(sheet, QStringLiteral("buttons")).isEmpty());
}

} // namespace
