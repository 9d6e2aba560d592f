#pragma once

#include <QList>
#include <QWidget>

// Finding the application's root window and root view controller, the view controller that owns
// a view, and swapping one child view controller for another inside its container.
//
// A view controller here is a page widget (a VXBaseViewController): it is its own root view. The
// root view controller is the content view of the main window the shell registered
// (VXHostWindow). Child view controllers are recorded per container, in order; a child's parent is
// the container that recorded it, which need not be the widget it lies in.
//
// Threads: main thread only.
class VXMirraViewUtility {
public:
    // The controller that fills the main window; nullptr when there is none.
    static QWidget* getRootViewController();
    // The window of the root view controller's view; nullptr when there is none.
    static QWidget* getRootWindow();
    // The first view controller enclosing `view`, looked for from its superview upwards (the view
    // itself is not examined); nullptr when none is found.
    static QWidget* getCurrentViewControllerByView(QWidget* view);

    // Shows `toViewController` in place of `fromViewController` inside their container (the
    // parent controller of `from`, else the root view controller, which then records `from` too):
    // `to` takes `from`'s place in its superview at once, `from` is hidden and stays a child.
    static void transionToViewController(QWidget* toViewController, QWidget* fromViewController);
    // Goes back from `current` (the last child of its container) to the child before it; `current`
    // then leaves its container and is released. With fewer than two children nothing happens.
    static void transionBackToLastViewControllerFromCurrentViewController(QWidget* current);

    // The child records.
    static void addChildViewController(QWidget* container, QWidget* child);
    static QList<QWidget*> childViewControllers(QWidget* container);
    static QWidget* parentViewController(QWidget* child);
    static void removeFromParentViewController(QWidget* child);

private:
    static void transition(QWidget* from, QWidget* to);
};
