#pragma once

#include <QSize>

#include <initializer_list>

class QLabel;
class QWidget;
class VXPopUpButton;

// The placement rules of a column placed by hand, where each row hangs a fixed distance below a view
// placed before it (the camera panels, the conference camera's column): y grows downwards from the
// column's top edge, and every row sits between a left and a right margin rowkit::kMargin inside the
// column. Nothing shrinks: a text too long for its room wraps there and grows downwards.
//
// Threads: main thread only.
namespace rowkit {

int bottomOf(const QWidget* widget);

// A one-line label at its natural size, its left edge on the left margin and its top at `top`.
void placeLabel(QLabel* label, int top);
// A control of `size` whose right edge is on the right margin of a column `columnWidth` wide, centred
// vertically on `centreOn`.
void placeAtRight(QWidget* control, QSize size, const QWidget* centreOn, int columnWidth);
// A control from `left` to the right margin, `height` high, centred vertically on `centreOn`.
void placeToRight(QWidget* control, int left, int height, const QWidget* centreOn, int columnWidth);
// A control from margin to margin with its top at `top`.
void placeAcross(QWidget* control, int top, int height, int columnWidth);

// The parts among `parts` that the column hid (isHiddenRow) keep no place among its rows: each is
// left with an empty box where it stood, so no room stays reserved for it once the rows around it
// close up. The column places a part anew (at its full size) whenever it shows it again. Null parts
// are skipped.
void keepNoPlace(std::initializer_list<QWidget*> parts);

// The size a label takes in `room` points across: its natural size when it fits on one line,
// otherwise `room` wide, word-wrapped, and as tall as its lines. Turns the label's wrapping on or
// off to match; does not move it.
QSize fitLabel(QLabel* label, int room);
// The height of one line of the label's text (its natural, unwrapped height).
int lineHeight(const QLabel* label);
// A label fitted to `room`, its left edge on the left margin and its top at `top`.
void placeWrapped(QLabel* label, int top, int room);
// A label (placed on one line) that shares its row with `control` at its right stops `gap` short of
// it: a long translation wraps there onto more lines (the control stays on the first) rather than
// shrink or run into the control. A word wider than that room takes the whole `fullWidth` line and
// the control moves under the label (kControlBelowGap below it), keeping its x.
void fitBeside(QLabel* label, QWidget* control, int gap, int fullWidth);
// The width a pop-up needs to draw its widest entry whole, left of its arrow.
int popUpWidth(const VXPopUpButton* popUp);

} // namespace rowkit
