#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace layoutcheck {

// One fault of a page's layout: the widget (its classes from the page down, and its text) and
// what is wrong with it.
struct Fault {
    QString widget;
    QString what;
    // The rule that found it: "cut", "elided", "overlap", "font", "unlabelled", "switch", "gap",
    // "outside", "contrast".
    QString rule;
};

// Walks the visible widget tree under `root` (a page as the window shows it) and reports:
// - "cut": a text wider than the box it is drawn in (a single line that runs out of its label,
//   button or pop-up, a wrapping label too low for its lines or a word wider than it), or a text
//   whose letters reach above or below its box;
// - "elided": a text drawn cut short with an ellipsis ("…") that its whole text does not end in:
//   a text meant to be read wraps, it is never cut (the widget's own text, or the tool tip that
//   holds the rest of a cut label, is the whole);
// - "overlap": a text drawn under or over a control or another text that is not its own, or
//   partly hidden by a widget painted after it (a card laid over the second line of a heading);
// - "font": a text whose font is smaller than most texts of the same role on the page (same
//   widget class in the same kind of container, same weight);
// - "unlabelled": a switch or slider without a text that names it: left of it on its row, or
//   just over it (a slider's may also stand further above it);
// - "switch": an on/off switch of the kit drawn at another size than the kit's (32 x 16);
// - "gap": a hidden widget that keeps its place between visible ones, so that the column shows
//   an empty band;
// - "outside": a visible widget that reaches outside its parent, where it is cut off, or scroll
//   content that is larger than its viewport in a direction that does not scroll;
// - "contrast": a text of an enabled widget whose colour, as the window draws it, stands against the
//   ground behind it at less than 4.5:1 (3:1 for large text: 18 pt, or 14 pt bold), the measure of
//   WCAG 2 ("text "Über" is #B6B6B6 on #FFFFFF, 2.0:1; it needs 4.5:1"). A disabled control (and
//   the value beside a disabled slider) is exempt: it is drawn pale on purpose.
QList<Fault> checkLayout(QWidget& root);

// "VXQ10DetailView/QScrollArea/QWidget/VXPlainLabel "Mikrofon"": the classes from `root` down to
// `widget`, and the text it shows.
QString describe(const QWidget& widget, const QWidget& root);

// The text a widget draws (a label's, a button's title, a pop-up's chosen entry, a field's text
// or placeholder); empty when it draws none the checker knows of.
QString shownText(const QWidget& widget);

} // namespace layoutcheck
