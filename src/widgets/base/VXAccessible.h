#pragma once

#include <QAccessible>
#include <QString>
#include <QVariant>

class QWidget;

// How a screen reader hears the kit's controls. Each control's interface lives beside it
// (VXButtonAccessible, VXPopUpAccessible, VXSliderAccessible) and is installed when the first one is
// made; what they share is here: the names taken from a row, the announcements, and the interfaces of
// the controls that need no code of their own (tabs, read-only texts, backdrops).
//
// - VXButton: a push button named by its title; a switch (VXButton::AccessibleKind::Switch) is a
//   toggle with its on/off state; a tab is a page tab, selected or not. Each presses with its action.
// - VXPopUpButton: a combo box whose children are its entries (the chosen one selected); its
//   action opens the menu.
// - VXSlider: a slider whose value is the one the page shows beside it (a percentage, say), not the
//   device's raw number; setting the value moves the slider as the user would, so the page writes it.
// - VXTabButton and VXDeviceViewItem (the tab bar's tabs and the strip's devices): page tabs,
//   selected or not.
//
// A control without a title of its own is named by what a sighted person reads beside it: the
// text of its row (rowTitle()). A name the code gives (setAccessibleName) always wins.
//
// State changes are announced: a switch turned, a tab or entry chosen, a slider's shown value.
//
// Threads: main thread only.
namespace VXAccessible {

// Installs the interfaces once (the kit's controls call it when made).
void install();

// The text a sighted person reads as `control`'s title: a label made its buddy, else the nearest
// label on its line to its left, else the nearest label just above it (a slider's title), looked for
// in its container and, when that has none, in the containers around it. Labels that show a value
// (a number, a percentage, a slider's value box) are passed over. Empty when there is none.
QString rowTitle(const QWidget* control);

// The name a screen reader says for a kit control: the name the code gave, its title, the text on
// it, its row's title, its tooltip, in that order.
QString nameOf(const QWidget* control);

// Announces that a control's on/off state (`checkedState`) or its chosen state changed.
void stateChanged(QWidget* control, bool checkedState);
// Announces a control's new value, as shown.
void valueChanged(QWidget* control, const QVariant& shown);
// Installs a control's interface factory once (each control's folder holds its own interface).
void installFactory(QAccessible::InterfaceFactory factory);

} // namespace VXAccessible
