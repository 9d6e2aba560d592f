#pragma once

#include "account/login/VXAccountPageStack.h"
#include "widgets/base/VXBaseViewController.h"

#include <functional>

class QStackedWidget;

// The account tab: a page stack that shows the login window while nobody is signed in and the
// personal page while a user is. Each time the tab is shown with no page on the stack, it pushes
// the personal page when a token is stored, else the login window; with a page there it does
// nothing, so leaving and re-entering the tab keeps the page. The pages replace themselves through
// the stack after a log-in, a log-out, a password change and an account deletion; in every flow
// the stack holds at most one page.
//
// The pages come from the two factories the controller is made with (the personal page and the
// login window), and a popped page is released once control returns to the event loop, so a page may pop itself
// from one of its own handlers.
//
// Threads: main thread only.
class VXMirraUserController : public VXBaseViewController, public VXAccountPageStack {
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget*()>;
    static constexpr int kRootWidth = 1138;
    static constexpr int kRootHeight = 720;

    VXMirraUserController(PageFactory personalPage, PageFactory loginWindow, QWidget* parent = nullptr);
    ~VXMirraUserController() override;

    // New pages for the stack, from the factories.
    QWidget* makePersonalPage() const;
    QWidget* makeLoginWindow() override;

    void viewWillAppear() override;
    void pushViewController(QWidget* viewController) override;
    void popCurrentViewController() override;
    void popCurrentViewControllerThenPushViewController(QWidget* viewController) override;
    void popAllChildViewControllers() override;

    QStackedWidget* tabView() const { return tabView_; }
    // The page shown; nullptr on an empty stack.
    QWidget* currentPage() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PageFactory personalPage_;
    PageFactory loginWindow_;
    QStackedWidget* tabView_ = nullptr;
};
