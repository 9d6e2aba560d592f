#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>

class QPainter;
class QWidget;

// The keyboard's way through the application's windows, and the ring that shows where it is.
//
// Tab and Shift+Tab move the focus through a window's controls in reading order: from the top down,
// and along a line from left to right, container by container (the tab bar before the page beside
// it, a page's rows one after the other, whatever order the widgets were made in). Only what a
// person can reach with the mouse is visited: a control that is shown, enabled and not covered by
// another widget (an overlay or a card over the page); one scrolled out of its column is scrolled in
// when it takes the focus. A modal card (VXModalKeyboard) keeps Tab within itself; a text box that
// takes Tab as text keeps it.
//
// The ring: the kit's controls draw it while they have the focus and the focus came from the
// keyboard (Tab, Shift+Tab, a key pressed on the control, a card giving its default button the
// focus), never after a click or when the window hands its first control the focus as it opens:
// so no page looks different while nobody uses the keyboard.
//
// The watcher is installed on the application the first time a kit control is made (install()).
//
// Threads: main thread only.
class VXKeyboardFocus : public QObject {
    Q_OBJECT
public:
    // Installs the watcher on the running application once; later calls do nothing.
    static void install();

    // True while `widget` has the focus and it came from the keyboard.
    static bool showsRing(const QWidget* widget);
    // The ring: the kit's blue, with a white ring inside it, so that it shows on a white control
    // and on a blue one.
    static void paintRing(QPainter& painter, const QRectF& bounds, qreal cornerRadius);

    // Gives `widget` the focus with `reason`, showing the ring or not as `ring` says (a card that
    // hands the focus back gives it as it was).
    static void setFocus(QWidget* widget, Qt::FocusReason reason, bool ring);

    // The controls of `window` that Tab visits, in their order.
    static QList<QWidget*> readingOrder(QWidget* window);
    // True for a widget that takes the focus from Tab at all (a control, not a scrolling column or a
    // backdrop), whether or not it can be reached now.
    static bool takesTab(const QWidget* widget);
    // True when Tab would reach `widget` (shown, enabled, not under a card or an overlay).
    static bool reachable(QWidget* widget);
    // Moves the focus in `window` to the next (or previous) control in reading order, from the
    // focused one; false when the window has none.
    static bool moveFocus(QWidget* window, bool forward);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit VXKeyboardFocus(QObject* parent);
    static void markRing(QWidget* widget, bool ring);
    static bool keyboardMoveActive();
    static void setKeyboardMove(bool moving);

    bool keyboardMove_ = false;
    bool forced_ = false;
    bool forcedRing_ = false;
};
