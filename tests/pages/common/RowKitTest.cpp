// The settings column's row kit: texts wrap instead of shrinking or running under their control, a
// hidden row takes no space, the slider's value box stays whole, and the name row's placeholder
// wraps beside its button.
#include "pages/common/VXNameEditor.h"
#include "support/EventLoop.h"
#include "widgets/account/VXInputTextField.h"
#include "widgets/button/VXButton.h"
#include "widgets/rowkit/DarkPanel.h"
#include "widgets/rowkit/RowKit.h"
#include "widgets/rowkit/RowPlacement.h"
#include "widgets/slider/VXSlider.h"

#include <QFontMetricsF>
#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

// Most tests lay the column out from x = 28, so its last pixel column is 28 + 232 - 1 = 259. The -
// 1 and + 1 in the expectations come from QRect, whose right() and bottom() name the last pixel
// inside the rectangle.
constexpr int kColumnWidth = 232;

// The part of `child` inside `ancestor`, in the ancestor's coordinates.
QRect placeIn(const QWidget* child, const QWidget* ancestor)
{
    // The label and the switch sit inside the row and not directly in the column, so their own
    // positions cannot be compared with the column's margins until they are mapped.
    return QRect(child->mapTo(ancestor, QPoint(0, 0)), child->size());
}

// Whether a wrapped label has the height for all its lines in its width.
bool showsWholeText(const QLabel* label)
{
    return label->height() >= label->heightForWidth(label->width());
}

TEST(PageKit, TrailingRowKeepsItsHeightForOneLineAndGrowsForMore)
{
    struct Case {
        const char* name;
        QString text;
        bool wraps;
    };
    const Case cases[] = {
        {"English", QStringLiteral("Noise reduction"), false},
        {"German", QStringLiteral("Video-Rauschunterdrückung und automatische Belichtungskorrektur"), true},
        {"Russian", QStringLiteral("Шумоподавление видео и автоматическая коррекция экспозиции"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget column;
        VXButton* button = rowkit::switchButton(&column, {});
        QLabel* text = rowkit::rowLabel(&column, c.text);
        // The 20 is the height the row keeps while its text fits on one line; a wrapped text makes
        // it taller.
        auto* row = new rowkit::TrailingRow(text, button, 20, &column);
        rowkit::Column rows({{row, 16}});
        column.show();
        // layout() takes the left edge, the top and the width, and returns the bottom of the last
        // row. With one row and a gap of 16 that is 16 plus the row's height.
        const int bottom = rows.layout(28, 0, kColumnWidth);

        const QRect label = placeIn(text, &column);
        const QRect control = placeIn(button, &column);
        EXPECT_LE(label.right() + rowkit::kTrailingGap, control.left()) << "the text ends before its switch";
        EXPECT_EQ(control.right(), 28 + kColumnWidth - 1) << "the switch on the right margin";
        EXPECT_TRUE(showsWholeText(text));
        EXPECT_EQ(text->font().pixelSize(), rowkit::font(rowkit::Role::RowLabel).pixelSize()) << "never shrunk";
        if (c.wraps) {
            EXPECT_GT(row->height(), 20);
            EXPECT_EQ(bottom, 16 + row->height());
            // With several lines the switch stays level with the first one, where the reader
            // starts, and is not centred on the whole block.
            EXPECT_LE(control.bottom(), label.top() + QFontMetricsF(text->font()).height()) << "on the first line";
        } else {
            EXPECT_EQ(row->height(), 20);
            // The switch is 16 high in a row of 20, which leaves (20 - 16) / 2 = 2 above it.
            EXPECT_EQ(control.top() - row->y(), 2) << "centred on the row";
        }
    }
}

TEST(PageKit, HiddenRowsTakeNoSpace)
{
    QWidget column;
    QLabel* brightness = rowkit::rowLabel(&column, QStringLiteral("Brightness"));
    QLabel* exposure = rowkit::rowLabel(&column, QStringLiteral("Exposure"));
    QLabel* contrast = rowkit::rowLabel(&column, QStringLiteral("Contrast"));
    brightness->resize(10, 20);
    exposure->resize(10, 20);
    contrast->resize(10, 20);
    rowkit::Column rows({{brightness, 16}, {exposure, 16}, {contrast, 16}});

    // Three rows of 20, each with a gap of 16 above it: 3 × 36 = 108. The last one starts at 88.
    EXPECT_EQ(rows.layout(28, 0, kColumnWidth), 108);
    EXPECT_EQ(contrast->y(), 16 + 20 + 16 + 20 + 16);

    // The column itself is not shown in this test, so no row is visible on screen. The layout has
    // to go by the explicit hide(); going by visibility would drop every row. Two rows remain and
    // the bottom is 2 × 36 = 72.
    exposure->hide();
    EXPECT_EQ(rows.layout(28, 0, kColumnWidth), 72);
    EXPECT_EQ(contrast->y(), brightness->geometry().bottom() + 1 + 16) << "no gap where the hidden row was";

    // Showing the row again brings back both its height and its gap, so hiding must not have
    // changed the stored rows.
    exposure->show();
    rows.layout(28, 0, kColumnWidth);
    EXPECT_EQ(contrast->y(), exposure->geometry().bottom() + 1 + 16);
}

TEST(PageKit, RowsGiveWrappedTextTheHeightOfItsLines)
{
    QWidget column;
    QLabel* heading = rowkit::heading(&column, QStringLiteral("Firmware-Aktualisierung und Geräteinformationen"));
    // The heading starts at the height of a single line, so the extra height found below can only
    // come from the layout.
    heading->resize(heading->width(), 22);
    QLabel* below = rowkit::rowLabel(&column, QStringLiteral("Version"));
    rowkit::Column rows({{heading, 24}, {below, 16}});
    rows.layout(28, 0, kColumnWidth);
    EXPECT_EQ(heading->width(), kColumnWidth);
    EXPECT_GT(heading->height(), 22);
    EXPECT_TRUE(showsWholeText(heading));
    EXPECT_EQ(below->y(), heading->geometry().bottom() + 1 + 16);
}

// A text set after the column was laid out (the version line once the device answers) that needs
// more lines: the column lays itself out again, the line gets its height and the row below moves.
TEST(PageKit, AColumnFollowsATextThatChangesLater)
{
    QWidget column;
    column.resize(kColumnWidth + 56, 400);
    QLabel* version = rowkit::text(&column, rowkit::Role::Value, QStringLiteral("Version: V 0.0.0"));
    version->resize(version->width(), 20);
    QLabel* below = rowkit::rowLabel(&column, QStringLiteral("Serial"));
    rowkit::Column rows({{version, 16}, {below, 16}});
    int layouts = 0;
    // The count lets the test tell a new layout from sizes that merely happen to fit.
    const auto relayout = [&] {
        ++layouts;
        rows.layout(28, 0, kColumnWidth);
    };
    // A first layout by hand gives the rows their places; the registration that follows is for the
    // changes that come later.
    relayout();
    rowkit::relayoutOnRowChanges(&column, relayout);
    column.show();
    // Showing the column may itself cause layouts. They are worked off here, so that before counts
    // none that would later be taken for the text's doing.
    testsupport::processPendingEvents();
    const int before = layouts;
    version->setText(QStringLiteral("Softwareversion der Kamera und des Mikrofons: 1.0.0/1.0.0/1.0.0"));
    // The new layout is not expected straight after setText(); pending events are processed first.
    testsupport::processPendingEvents();
    EXPECT_GT(layouts, before);
    EXPECT_GT(version->height(), 20);
    EXPECT_TRUE(showsWholeText(version));
    EXPECT_EQ(below->y(), version->geometry().bottom() + 1 + 16);
}

// A heading whose one word is wider than the room beside its button: the heading takes the whole
// line, the button stands under it at the right, and the next row follows the button.
TEST(PageKit, AWordTooWideBesideItsControlPutsTheControlUnderTheText)
{
    QWidget column;
    QLabel* heading = rowkit::heading(&column, QStringLiteral("Montagewinkel"));
    auto* button = new QWidget(&column);
    button->resize(140, 20);
    QLabel* below = rowkit::rowLabel(&column, QStringLiteral("0°"));
    // The first row names its control as trailing, so the column decides whether the button fits
    // beside the heading or goes below. Left as a row of its own, it would always stand below.
    rowkit::Column rows({{.widget = heading, .gap = 24, .trailing = button}, {below, 16}});
    rows.layout(28, 0, kColumnWidth);
    EXPECT_EQ(heading->width(), kColumnWidth);
    EXPECT_TRUE(showsWholeText(heading));
    EXPECT_EQ(button->geometry().right() + 1, 28 + kColumnWidth);
    EXPECT_EQ(button->y(), heading->geometry().bottom() + 1 + rowkit::kControlBelowGap);
    EXPECT_EQ(below->y(), button->geometry().bottom() + 1 + 16);

    // A short heading keeps the button beside it.
    heading->setText(QStringLiteral("Winkel"));
    // The heading still has the full column width from the first layout. It gets the new word's
    // own size before the next one, which can then put the button beside it again.
    heading->adjustSize();
    rows.layout(28, 0, kColumnWidth);
    EXPECT_LT(heading->geometry().right(), button->x());
    // The button's top lies above the heading's bottom, so the two overlap in height: the button
    // is beside the heading and no longer under it.
    EXPECT_LT(button->y(), heading->geometry().bottom());
}

TEST(PageKit, SliderBlockKeepsItsValueBoxWhole)
{
    QWidget column;
    // The slider, the box and the marks are made without a parent and handed to the block, which
    // places them. All their positions below are therefore relative to the block.
    VXSlider* slider = rowkit::slider(nullptr, -3, 3);
    QLabel* box = rowkit::valueBox(nullptr);
    std::vector<QLabel*> scale;
    for (const char* mark : {"-3", "0", "3"}) {
        scale.push_back(rowkit::text(nullptr, rowkit::Role::Note, QString::fromLatin1(mark)));
    }
    auto* block = new rowkit::SliderBlock(slider, box, scale, 8, 2, &column);
    // Qt holds back the resize event of a hidden widget until it is shown. With the column already
    // visible, the block gets its new size at once and the positions can be read right after
    // setGeometry().
    column.show();
    // The block reaches 2 beyond the column on each side: x is 26 instead of 28, the width 236
    // instead of 232. Its slider at 2 then starts at 28, and the value box, whose right() is 236 -
    // 1 - 2 = 233, ends at 259, the column's last pixel.
    block->setGeometry(26, 100, kColumnWidth + 4, block->blockHeight());

    EXPECT_GE(box->y(), 0) << "the box is not cut at the block's top";
    EXPECT_LE(box->geometry().bottom(), block->height() - 1);
    EXPECT_EQ(box->y() + box->height() / 2, slider->y() + slider->height() / 2 - 2) << "2 above the slider's centre";
    EXPECT_EQ(box->geometry().right(), block->width() - 1 - 2);
    EXPECT_EQ(slider->x(), 2);
    EXPECT_EQ(slider->width(), kColumnWidth - rowkit::SliderBlock::kSliderRightRoom);
    EXPECT_EQ(scale.back()->geometry().right(), slider->geometry().right() + 2);
    EXPECT_EQ(scale.front()->y(), slider->geometry().bottom() + 1 + 8);
}

TEST(PageKit, ButtonsGrowToTheirTitleWithinTheirRoom)
{
    QWidget column;
    VXButton* button = VXButton::buttonWithTitle(QStringLiteral("Aktualisieren"), std::nullopt, Qt::black, Qt::white,
                                                 Qt::gray, {}, &column);
    // All titles the button may show are passed together, so its width already covers the longest
    // one and need not change with the title. The last two numbers are the height and the widest
    // it may get.
    rowkit::fitToTitle(button, {QStringLiteral("Aktualisieren"), QStringLiteral("OK")}, 24, 200);
    const qreal title = QFontMetricsF(button->font()).horizontalAdvance(QStringLiteral("Aktualisieren"));
    EXPECT_GE(button->width(), title + rowkit::kButtonTitlePadding);
    EXPECT_EQ(button->height(), 24);
    // Two hundred wide letters need far more than 120, so the limit decides and the width is
    // exactly 120.
    rowkit::fitToTitle(button, {QString(200, QLatin1Char('W'))}, 24, 120);
    EXPECT_EQ(button->width(), 120) << "never wider than its room";
}

TEST(PageKit, NameRowWrapsAPlaceholderTooLongForItsField)
{
    VXNameEditor editor;
    // The editor is shown first, so that each later resize takes effect immediately and the wrap
    // state can be read on the next line.
    editor.show();
    editor.resize(kColumnWidth, editor.rowHeight());
    EXPECT_FALSE(editor.placeholderWraps()) << "the short placeholder stays the field's own";
    EXPECT_EQ(editor.heightForWidth(kColumnWidth), VXNameEditor::kButtonHeight);

    // A narrow row leaves the placeholder less room than its one line needs.
    const int narrow = editor.editButton()->width() + VXNameEditor::kGap + 60;
    // The height has to be asked for at the new width; the one-line height would cut the wrapped
    // placeholder.
    editor.resize(narrow, editor.heightForWidth(narrow));
    EXPECT_TRUE(editor.placeholderWraps());
    EXPECT_TRUE(editor.nameValueField()->placeholder().isEmpty()) << "the field draws no second, cut copy";
    EXPECT_GT(editor.height(), VXNameEditor::kButtonHeight);
    EXPECT_LE(editor.nameValueField()->geometry().right(), editor.editButton()->x() - VXNameEditor::kGap);
    EXPECT_GE(editor.nameValueField()->height(), 2 * VXNameEditor::kLineHeight);

    // A typed name replaces the placeholder.
    editor.showText(QStringLiteral("Desk"));
    EXPECT_FALSE(editor.placeholderWraps());
}

TEST(PageKit, ATitleBesideItsButtonWrapsInItsRoomWithTheButtonOnItsFirstLine)
{
    struct Case {
        const char* name;
        QString text;
        bool wraps;
    };
    const Case cases[] = {
        {"fits", QStringLiteral("Update"), false},
        {"wraps", QStringLiteral("Mise à jour du micrologiciel de l'adaptateur"), true},
    };
    // The room is the width the title may take, and the line height is what the button is centred
    // on, even when the title has several lines.
    constexpr int kRoom = 120;
    constexpr int kLine = 22;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget column;
        QLabel* title = rowkit::heading(&column, c.text);
        VXButton* button =
            VXButton::buttonWithTitle(QStringLiteral("Go"), std::nullopt, Qt::black, Qt::white, Qt::gray, {}, &column);
        button->resize(60, 24);
        const int bottom = rowkit::placeBesideFirstLine(title, button, 28, 26, kRoom, 260, kLine);

        EXPECT_EQ(title->geometry().topLeft(), QPoint(28, 26));
        EXPECT_EQ(title->width(), kRoom);
        EXPECT_EQ(title->height() > kLine, c.wraps);
        EXPECT_TRUE(showsWholeText(title));
        EXPECT_EQ(bottom, 26 + title->height()) << "the rows below start under the title's last line";
        // The button ends at 260, so it starts at 260 - 60 = 200. Its y is 26 + 11 - 12 = 25, one
        // above the title's top, because it is 24 high and the line only 22.
        EXPECT_EQ(button->geometry(), QRect(200, 26 + kLine / 2 - 12, 60, 24))
            << "right edge on the margin, centred on the first line however many lines follow";
    }
}

TEST(PageKit, RowsStackedKeepingPlaceLeaveAHiddenLineItsRoom)
{
    QWidget column;
    QLabel* first = rowkit::rowLabel(&column, QStringLiteral("Product ID: 0X1234"));
    QLabel* waiting = rowkit::rowLabel(&column, QStringLiteral("SN: 0.0.0"));
    QLabel* last = rowkit::rowLabel(&column, QStringLiteral("Version: 1.2.3"));
    column.show();
    // The third number is the height a row keeps whether it is shown or not. The last line starts
    // at 12 + 20 + 16 + 20 + 16 = 84 in both states.
    const std::vector<rowkit::Column::Row> rows = {{first, 12, 20}, {waiting, 16, 20}, {last, 16, 20}};

    const int shownBottom = rowkit::stackKeepingPlace(rows, 28, 0, kColumnWidth);
    const QRect lastShown = last->geometry();
    EXPECT_EQ(lastShown, QRect(28, 12 + 20 + 16 + 20 + 16, kColumnWidth, 20));

    waiting->setHidden(true);
    EXPECT_EQ(rowkit::stackKeepingPlace(rows, 28, 0, kColumnWidth), shownBottom);
    EXPECT_EQ(last->geometry(), lastShown) << "the line below does not move up";
    EXPECT_TRUE(waiting->isHidden()) << "the hidden line stays hidden";
    // The hidden line still gets its geometry, at 12 + 20 + 16 = 48, so it is already in place
    // when it is shown later.
    EXPECT_EQ(waiting->geometry(), QRect(28, 12 + 20 + 16, kColumnWidth, 20));
}

// The one switch: its pictures and its default size are 32 × 16; a row that wants the taller button
// gets it, and a click reaches the action once.
TEST(PageKit, TheSwitchTakesTheSizeItsRowAsksFor)
{
    QWidget column;
    int clicks = 0;
    VXButton* plain = rowkit::switchButton(&column, [&] { ++clicks; });
    VXButton* tall = rowkit::switchButton(&column, {}, rowkit::kTallSwitchSize);
    EXPECT_EQ(plain->size(), QSize(32, 16));
    EXPECT_EQ(tall->size(), QSize(32, 32));
    // The size is compared without the pixel ratio, so the result is the same on screens with
    // different scaling.
    EXPECT_EQ(plain->normalImage().deviceIndependentSize(), tall->normalImage().deviceIndependentSize())
        << "the taller button keeps the same pictures";
    plain->click();
    // This switch has an empty action. Clicking it must do nothing, and the count stays at the one
    // click of the other switch.
    tall->click();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(plain->selected()) << "the action, not the click, decides the state";
}

// A label beside a control, fitted with the caller's gap: a short text keeps its one line, a long
// one wraps short of the control, and a word wider than that room takes the whole line with the
// control moved under it.
TEST(PageKit, ALabelBesideItsControlStopsTheCallersGapShortOfIt)
{
    struct Case {
        const char* name;
        QString text;
        int gap;
        bool wraps;
        bool controlBelow;
    };
    // The control is 100 wide at the right margin, so the label may use 232 - 100 minus the gap:
    // 124 with a gap of 8, and 92 with a gap of 40. The last case is a single word with no place
    // to break, so narrowing the label cannot help it.
    const Case cases[] = {
        {"one line", QStringLiteral("Flip"), 8, false, false},
        {"wraps beside", QStringLiteral("Horizontal spiegeln und drehen"), 8, true, false},
        {"wider gap", QStringLiteral("Flip and turn the picture over"), 40, true, false},
        {"a word too wide", QStringLiteral("Bildwiederholfrequenzeinstellung"), 8, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget column;
        column.resize(kColumnWidth + 2 * rowkit::kMargin, 300);
        QLabel* label =
            rowkit::label(&column, c.text, rowkit::font(rowkit::Role::Heading), rowkit::color(rowkit::Role::Heading));
        auto* control = new QWidget(&column);
        rowkit::placeLabel(label, 20);
        rowkit::placeAtRight(control, QSize(100, 16), label, column.width());
        // The position is kept because fitBeside() may move the control, and the two outcomes
        // differ in exactly that.
        const QPoint controlBefore = control->pos();
        rowkit::fitBeside(label, control, c.gap, kColumnWidth);

        EXPECT_EQ(label->pos(), QPoint(rowkit::kMargin, 20)) << "the label does not move";
        EXPECT_EQ(label->wordWrap(), c.wraps);
        // Only a wrapped label is checked for its full height; for the single line it is enough
        // that wrapping stays off.
        EXPECT_TRUE(!c.wraps || showsWholeText(label));
        if (c.controlBelow) {
            EXPECT_EQ(label->width(), kColumnWidth);
            // Only the control's y changes. It keeps its x, so it stays on the right margin when
            // it goes under the text.
            EXPECT_EQ(control->pos(),
                      QPoint(controlBefore.x(), label->geometry().bottom() + 1 + rowkit::kControlBelowGap));
        } else {
            EXPECT_EQ(control->pos(), controlBefore);
            EXPECT_LE(label->geometry().right() + 1 + c.gap, control->x());
        }
    }
}

// Hand-placed rows: a control at the right margin centred on its row, one from margin to margin,
// and the parts the column hid left with an empty box (the shown ones keep theirs).
TEST(PageKit, HandPlacedRowsKeepTheMarginsAndHiddenPartsKeepNoPlace)
{
    QWidget column;
    const int width = kColumnWidth + 2 * rowkit::kMargin;
    auto* row = new QWidget(&column);
    row->setGeometry(rowkit::kMargin, 40, 100, 21);
    auto* control = new QWidget(&column);
    rowkit::placeAtRight(control, rowkit::kSwitchSize, row, width);
    // Half of the row's 21 is 10 in whole numbers, and half of the switch is 8, so the switch
    // starts at 40 + 10 - 8 = 42.
    EXPECT_EQ(control->geometry(), QRect(width - rowkit::kMargin - 32, 40 + 10 - 8, 32, 16));
    auto* line = new QWidget(&column);
    rowkit::placeAcross(line, rowkit::bottomOf(row) + 16, 1, width);
    // The row ends at 40 + 21 = 61, and 16 further down gives 77.
    EXPECT_EQ(line->geometry(), QRect(rowkit::kMargin, 77, kColumnWidth, 1));

    control->hide();
    // The list may contain a null pointer, so a column can pass along parts it did not create.
    rowkit::keepNoPlace({control, line, nullptr});
    // Only the size goes to zero; the position stays where it was.
    EXPECT_EQ(control->geometry(), QRect(width - rowkit::kMargin - 32, 42, 0, 0)) << "hidden: an empty box";
    EXPECT_EQ(line->geometry(), QRect(rowkit::kMargin, 77, kColumnWidth, 1)) << "shown: untouched";
    // The column is not shown in this test, so isVisible() is false for the row as well. Only a
    // widget hidden on its own counts as hidden; otherwise a column laid out before its window
    // opens would lose all its rows.
    EXPECT_FALSE(rowkit::isHiddenRow(row)) << "waiting for its parent to show is not hidden";
}

// The title fit with the caller's padding, within the least and widest widths it is given.
TEST(PageKit, AButtonFitsItsTitleWithTheCallersPadding)
{
    const QFont font = rowkit::font(rowkit::Role::RowLabel);
    // Rounded up to a whole pixel, because rounding down could cut the end of the last letter.
    const int title = static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(QStringLiteral("Abbrechen"))));
    // The two zeros are the least and the widest width. A widest width of 0 means no limit, since
    // the result here is the full title with its padding and not 0.
    EXPECT_EQ(rowkit::widthForTitle(QStringLiteral("Abbrechen"), font, 0, 0), title + rowkit::kButtonTitlePadding);
    EXPECT_EQ(rowkit::widthForTitle(QStringLiteral("Abbrechen"), font, 0, 0, 8), title + 8);
    EXPECT_EQ(rowkit::widthForTitle(QStringLiteral("OK"), font, 72, 0), 72) << "never below its design width";
    EXPECT_EQ(rowkit::widthForTitle(QStringLiteral("Abbrechen"), font, 0, 40), 40) << "never wider than its room";
}

// The dark panels' slider percentage: truncated toward zero, and a range with no width shows 0%.
TEST(PageKit, TheDarkPanelsPercentageTruncatesAndNeverDividesByZero)
{
    struct Case {
        std::int32_t value, minimum, maximum;
        const char* shown;
    };
    // The share is (value - minimum) / (maximum - minimum), cut and not rounded: 2 of 3 is 66.67
    // and shows 66%. With a minimum of -10 the value -5 is 5 of 20, so 25%. The last row spans
    // 4294967295, more than 32 bits with a sign can hold, so the differences need a wider type.
    const Case cases[] = {
        {50, 0, 100, "50%"},
        {1, 0, 3, "33%"},
        {2, 0, 3, "66%"},
        {-5, -10, 10, "25%"},
        {7, 7, 7, "0%"},
        {100, 0, 100, "100%"},
        {INT32_MAX, INT32_MIN, INT32_MAX, "100%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rowkit::dark::percentText(c.value, c.minimum, c.maximum), QString::fromLatin1(c.shown))
            << c.value << " in " << c.minimum << ".." << c.maximum;
    }
}

} // namespace
