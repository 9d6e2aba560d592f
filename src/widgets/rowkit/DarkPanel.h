#pragma once

#include "widgets/button/VXCommitButton.h"

#include <QString>

#include <cstdint>
#include <functional>

class QLabel;
class QWidget;
class VXPopUpButton;
class VXSlider;

// The row kit's dark palette: the look of the older camera page's setting tabs (camera, video and
// settings), beside the page column's light one in RowKit.h. Its rows use the kit's switch and are
// placed by RowPlacement.h.
//
//   panel        0x333333
//   main label   bold 18, white             (a row's title)
//   sub label    bold 14, 0xB6B6B6          (a line under a title, a slider's percentage)
//   pop-up       no box, white choice at its right end
//   "Auto"       system 14, 0x636363, blue 0x1F85FF while selected
//   slider       0xD3D3D3 left of its 14 × 14 knob, 0x575757 right of it, 0 to 100
//
// Threads: main thread only.
namespace rowkit::dark {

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

} // namespace rowkit::dark
