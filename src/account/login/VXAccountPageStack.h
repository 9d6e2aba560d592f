#pragma once

class QWidget;

// The page stack of the account tab, as the pages it hosts see it: the login window and the
// personal page reach it as the parent view controller of the page that shows them, and replace
// themselves through it after a login, a logout, a password change or an account deletion.
//
// Threads: main thread only.
class VXAccountPageStack {
public:
    virtual ~VXAccountPageStack() = default;

    // Shows the page for the stored sign-in when no page is on the stack.
    virtual void viewWillAppear() = 0;
    // Takes over `viewController` and shows it on top.
    virtual void pushViewController(QWidget* viewController) = 0;
    // Removes the shown page; it is released once control returns to the event loop.
    virtual void popCurrentViewController() = 0;
    virtual void popCurrentViewControllerThenPushViewController(QWidget* viewController) = 0;
    virtual void popAllChildViewControllers() = 0;
    // A new login window for the stack to show after a sign-out; nullptr when it has none to give.
    virtual QWidget* makeLoginWindow() { return nullptr; }

    // The stack that hosts `view` (through the page that shows it); nullptr when there is none.
    static VXAccountPageStack* stackForView(QWidget* view);
};
