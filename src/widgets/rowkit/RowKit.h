#pragma once

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QLabel;
class VXButton;
class VXSlider;

// The one place a device page's settings column is made from: its texts (one font and colour per
// role), its switches, the rows that pair a text with a control, the separators, and the column
// that stacks the rows. A page describes its rows here and never sizes a text by hand.
//
// Texts never shrink to fit: a text longer than its room wraps onto further lines at word
// boundaries, and the row it sits in grows by those lines. A row's English height is its fixed
// height (the one the page design gives), so English pages keep their positions; other languages
// push the rows below down instead of running into a control or out of the column.
//
//   heading      bold 16, black at alpha 0.85   (a section's title)
//   sub-heading  bold 14, black at alpha 0.85   (a title inside a section)
//   row label    system 14, black at alpha 0.65 (a switch's or slider's label, a pop-up's caption)
//   value        system 14, black at alpha 0.65 (a value line: "Version: V 1.2.3")
//   note         system 12, black at alpha 0.65 (a slider's end labels, a hint)
//   separator    1 high, 0xF4F4F4
//   switch       "switch_off" / "switch_on", 32 × 16
//
// The older camera page's dark setting tabs take their texts and controls from DarkPanel.h, and
// pages placed by hand (each row hung a fixed distance below the one above) their placement rules
// from RowPlacement.h; both share this kit's switch, hidden-row rule and title fit.
//
// Threads: main thread only.
namespace rowkit {

// The separator's colour.
inline constexpr unsigned kSeparatorColor = 0xF4F4F4;
// The column's margin on both sides.
inline constexpr int kMargin = 28;
inline constexpr int kSwitchWidth = 32;
inline constexpr int kSwitchHeight = 16;
inline constexpr QSize kSwitchSize{kSwitchWidth, kSwitchHeight};
// The taller switch button of the dark panels' rows and the conference camera's panoramic row; its
// pictures stay 32 × 16.
inline constexpr QSize kTallSwitchSize{kSwitchWidth, 2 * kSwitchHeight};
// The space between a row's text and the control at its right end.
inline constexpr int kTrailingGap = 12;
// The space between a text and a control that stands under it (see Column).
inline constexpr int kControlBelowGap = 4;
// A text button's room around its title, and its height.
inline constexpr int kButtonTitlePadding = 20;

enum class Role { Heading, SubHeading, RowLabel, Value, Note };

QFont font(Role role);
QColor color(Role role);

// A text in a font and colour with no background of its own (one line; the caller sizes it).
QLabel* label(QWidget* parent, const QString& text, const QFont& font, const QColor& color);
// A text in its role's font and colour that wraps at word boundaries where its room ends.
QLabel* text(QWidget* parent, Role role, const QString& text);
QLabel* heading(QWidget* parent, const QString& text);
QLabel* rowLabel(QWidget* parent, const QString& text);
// A widget filled with the separator colour; the page gives it its geometry (1 high).
QWidget* separator(QWidget* parent);
// The on/off switch: its pictures are 32 × 16, and so is the button unless the row gives it another
// `size` (a 32 × 32 switch keeps its 32 × 16 pictures, centred in the taller button).
VXButton* switchButton(QWidget* parent, std::function<void()> action, QSize size = kSwitchSize);
// A switch drawn by two pictures (`off`, `on`) of `pictureSize`; the caller gives it its geometry.
VXButton* pictureSwitch(QWidget* parent, const QString& off, const QString& on, QSizeF pictureSize,
                        std::function<void()> action);
// Sizes `button` to the widest of `titles` in its font (plus `padding`), `height` high, never wider
// than `widest` (0: no limit).
void fitToTitle(QAbstractButton* button, const QStringList& titles, int height, int widest,
                int padding = kButtonTitlePadding);
// A button's width for `title` in `font`: the title plus `padding`, at least `least`, at most
// `widest` (0: no limit).
int widthForTitle(const QString& title, const QFont& font, int least, int widest, int padding = kButtonTitlePadding);

// The height `widget` needs in `width`: its own height, or (for a widget whose height follows its
// width, such as a wrapping text) what it needs there, whichever is the larger; `fixed` > 0 stands
// for the widget's own height.
int heightIn(const QWidget* widget, int width, int fixed = 0);

// Calls `relayout` whenever a row of `column` (a direct child) asks for another size after the column
// was laid out: a text set later (a version line once the device answers, a translation) may need
// more lines, and the rows below must move. Repeated requests before the event loop runs call it once.
void relayoutOnRowChanges(QWidget* column, std::function<void()> relayout);

// The widest piece of `text` that its wrapping cannot break: a word, or a hyphenated word's part up
// to and with its hyphen.
int widestWord(const QLabel* text);

// A widget the page hid on purpose (hide(), setHidden(true), setVisible(false)); a widget that only
// waits for its parent to be shown is not.
bool isHiddenRow(const QWidget* widget);

// A text with a control at its right end. The text takes the room left of the control and wraps
// there; the row is as tall as the larger of its fixed height, the text and the control. The control
// is centred on the row while the text is one line, and on the text's first line when it wraps.
class TrailingRow : public QWidget {
public:
    TrailingRow(QLabel* label, QWidget* control, int height, QWidget* parent);

    QLabel* label() const { return label_; }
    QWidget* control() const { return control_; }
    // The room the text has in a row `width` wide.
    int textRoom(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void arrange();

    QLabel* label_;
    QWidget* control_;
    int height_;
};

// A slider with its value box at the right end and, under it, its scale: the end labels (and a middle
// one) `scaleGap` below the slider. The block stands `outset` out of the column on both sides, so the
// scale's end labels centre under the slider's ends. The value box sits 2 above the slider's centre
// line and so stands kRise above the slider's top: the slider starts kRise below the block's top,
// keeping the box whole inside the block. Without a value box the slider spans the block.
class SliderBlock : public QWidget {
public:
    static constexpr int kSliderHeight = 15;
    // How far the slider's right end stays inside the column's right margin (room for the value box).
    static constexpr int kSliderRightRoom = 40;
    static constexpr int kValueBoxWidth = 28;
    static constexpr int kValueBoxHeight = 16;
    static constexpr int kScaleHeight = 16;
    static constexpr int kRise = kValueBoxHeight / 2 + 2 - kSliderHeight / 2;

    // `scale`: none, the two end labels, or the two end labels and the middle one (minimum, middle,
    // maximum). `valueBox` may be null.
    SliderBlock(VXSlider* slider, QLabel* valueBox, std::vector<QLabel*> scale, int scaleGap, int outset,
                QWidget* parent, int sliderHeight = kSliderHeight);

    VXSlider* slider() const { return slider_; }
    QLabel* valueBox() const { return valueBox_; }
    // The block's height: the rise, the slider and, with a scale, the gap and the scale.
    int blockHeight() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int rise() const { return valueBox_ != nullptr ? kRise : 0; }

    VXSlider* slider_;
    QLabel* valueBox_;
    std::vector<QLabel*> scale_;
    int scaleGap_;
    int outset_;
    int sliderHeight_;
};

// The column's slider: 0x2D9DFF filled and 0xE5E5E5 empty track, a 14 × 14 knob.
VXSlider* slider(QWidget* parent, int minimum, int maximum);
// The value box shown beside a slider: system 10, centred, in a 0xD8D8D8 frame.
QLabel* valueBox(QWidget* parent, const QString& text = QStringLiteral("0"));

// The rows of a settings column, stacked from the top in the order given. Each row is `gap` below
// the one above (below the column's top for the first), as wide as the column plus `outset` on both
// sides, and as tall as heightIn() says for that width. A row the page hid takes no space at all,
// neither its height nor its gap; every other row is shown.
//
// A row may have a `trailing` control at the column's right margin, a sibling of the row's widget:
// the widget then ends `trailingRoom` before the margin (0: the control's width and kTrailingGap),
// and the control is centred on the widget while that is one line high, on its first line when it
// wraps. A hidden trailing control leaves the widget the whole width. A text with a word wider than
// the room beside its control takes the whole width, and the control stands kControlBelowGap under it
// at the right margin (the row grows by both).
class Column {
public:
    struct Row {
        QWidget* widget = nullptr;
        int gap = 16;
        int height = 0; // 0: the widget's own height
        int outset = 0;
        QWidget* trailing = nullptr;
        int trailingRoom = 0;
        // How far the widget starts right of the column's left edge (it is that much narrower).
        int indent = 0;
    };

    Column() = default;
    explicit Column(std::vector<Row> rows) { setRows(std::move(rows)); }

    // A row without a height keeps the one its widget has now as its height (the least it takes).
    void add(Row row);
    void setRows(std::vector<Row> rows);
    const std::vector<Row>& rows() const { return rows_; }
    bool contains(const QWidget* widget) const;
    // The row of `widget` (to change its trailing room, say), or nullptr.
    Row* find(const QWidget* widget);

    // Places the rows in a column `width` wide whose left edge is `left` and whose first row's gap
    // counts from `top`; returns the bottom edge of the last row placed (`top` when none is).
    int layout(int left, int top, int width) const;

private:
    std::vector<Row> rows_;
};

// A text with a control beside it whose first line the control stands on: `text` at (left, top) in
// `room` (at least `lineHeight` high, taller where it wraps there) and `control` with its right edge
// at `right`, centred on the text's first line `lineHeight` high. Returns the text's bottom edge,
// where the rows below the text start. The control keeps its size; the gap between the two is what
// `room` leaves.
int placeBesideFirstLine(QLabel* text, QWidget* control, int left, int top, int room, int right, int lineHeight);

// Stacks `rows` as Column::layout does (each `gap` below the one above, as wide as the column plus
// `outset` on both sides less `indent`, as tall as heightIn() says), but a row the page hid keeps its
// place and stays hidden: for lines that wait for the device hidden, where the rows below must not
// move when the line appears. Trailing controls are not placed. Returns the bottom edge of the last
// row.
int stackKeepingPlace(const std::vector<Column::Row>& rows, int left, int top, int width);

} // namespace rowkit
