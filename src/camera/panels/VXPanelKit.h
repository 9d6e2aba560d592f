#pragma once

#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"

#include <QFont>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>

class QLabel;
class QWidget;
class VXPopUpButton;
class VXSlider;

// The shared look of the older camera page's dark setting panels (camera, video and settings
// tabs): their labels, pop-ups, switches, buttons and value sliders, and the few placement rules
// their rows are built from. Every row sits between a left and a right margin 28 points inside
// the panel.
//
// Threads: main thread only.
namespace VXPanelKit {

inline constexpr int kMargin = 28;
inline constexpr std::uint32_t kPanelColor = 0x333333;
inline constexpr std::uint32_t kSubLabelColor = 0xB6B6B6;

// The panel's dark background (the page base paints white until the panel is built).
void setPanelBackground(QWidget* panel);

// A row title: bold 18, white, on clear background.
QLabel* mainLabel(QWidget* parent, const QString& text);
// A line under a row title: bold 14, 0xB6B6B6.
QLabel* subLabel(QWidget* parent, const QString& text);
// A slider's percentage: the sub-label's look, right-aligned, "100%" until set.
QLabel* percentLabel(QWidget* parent);
// A pop-up that draws its choice at the right end over the dark panel; `chosen` hears the entry
// number the user picked (never a choice made by code).
VXPopUpButton* popUpButton(QWidget* parent, std::function<void(std::int64_t entry)> chosen);
// An on/off switch ("switch_off" / "switch_on", 32 × 16).
VXButton* switchButton(QWidget* parent, VXButton::Action action);
// The "Auto" button: 0x636363, blue 0x1F85FF while selected, system font 14.
VXCommitButton* autoButton(QWidget* parent, VXCommitButton::Action action);
// A full-width button (Reset, Save, update check) in system font 14.
VXCommitButton* wideButton(QWidget* parent, const QString& title, VXCommitButton::Action action);
// A value slider: knob 14 × 14, track 0xD3D3D3 left of the knob and 0x575757 right of it, range
// 0 to 100, value 0; `moved` hears the user's moves only.
VXSlider* valueSlider(QWidget* parent, std::function<void(int value)> moved);

// (value − minimum) / (maximum − minimum) × 100, truncated toward zero, as "%d%%". A range with
// no width shows "0%" instead of dividing by zero.
QString percentText(std::int32_t value, std::int32_t minimum, std::int32_t maximum);

// The "Auto" button's width: 12 plus its title measured in the bold 14-point system font.
int autoButtonWidth(const QString& title);

// ---- placement (y grows downwards from the panel's top edge) ----
int bottomOf(const QWidget* widget);
// A label at its natural size, its left edge on the left margin and its top at `top`.
void placeLabel(QWidget* label, int top);
// A control of `size` whose right edge is on the right margin, centred vertically on `centreOn`.
void placeAtRight(QWidget* control, QSize size, const QWidget* centreOn, int panelWidth);
// A control from `left` to the right margin, `height` high, centred vertically on `centreOn`.
void placeToRight(QWidget* control, int left, int height, const QWidget* centreOn, int panelWidth);
// A control from margin to margin with its top at `top`.
void placeAcross(QWidget* control, int top, int height, int panelWidth);

// ---- hidden rows ----
// Whether the panel hid `widget` itself (a widget not shown yet counts as shown).
bool hiddenByPanel(const QWidget* widget);
// The parts among `parts` that the panel hid keep no place among its rows: each is left with an
// empty box where it stood, so no room stays reserved for it once the rows around it close up. The
// panel places a part anew (at its full size) whenever it shows it again. Null parts are skipped.
void keepNoPlace(std::initializer_list<QWidget*> parts);

// ---- texts and buttons that fit their room (nothing shrinks) ----
// The size a label takes in `room` points across: its natural size when it fits on one line,
// otherwise `room` wide, word-wrapped, and as tall as its lines. Turns the label's wrapping on or
// off to match; does not move it.
QSize fitLabel(QLabel* label, int room);
// The height of one line of the label's text (its natural, unwrapped height).
int lineHeight(const QLabel* label);
// A label fitted to `room`, its left edge on the left margin and its top at `top`.
void placeWrapped(QLabel* label, int top, int room);
// The width a pop-up needs to draw its widest entry whole, left of its arrow.
int popUpWidth(const VXPopUpButton* popUp);
// A button's width for its title: the title in `font` plus 20, at least `least`, at most `widest`.
int widthForTitle(const QString& title, const QFont& font, int least, int widest);

} // namespace VXPanelKit
