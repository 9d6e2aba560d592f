#pragma once

// The login forms as the login window and the account tab host them, for tests: a page stack that
// counts what is asked of it, a page inside it, and the white panel the forms lie on.
#include "account/login/VXAccountPageStack.h"
#include "account/login/VXTesselLoginProtocol.h"
#include "widgets/account/VXMirraViewUtility.h"
#include "widgets/account/VXTesselBaseView.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/base/VXBaseViewController.h"

#include <QStringList>

namespace accounttest {

// The text of an entry's error tip; empty when none is shown.
inline QString tipOf(VXTesselTextField* field)
{
    VXTesselTextField* tip = field->errorTipsTextField();
    return tip != nullptr && !tip->isHidden() ? tip->stringValue() : QString();
}

class TestPageStack : public VXBaseViewController, public VXAccountPageStack {
public:
    using VXBaseViewController::VXBaseViewController;
    void viewWillAppear() override { operations.append(QStringLiteral("viewWillAppear")); }
    void pushViewController(QWidget*) override { operations.append(QStringLiteral("push")); }
    void popCurrentViewController() override { operations.append(QStringLiteral("pop")); }
    void popCurrentViewControllerThenPushViewController(QWidget*) override
    {
        operations.append(QStringLiteral("popThenPush"));
    }
    void popAllChildViewControllers() override { operations.append(QStringLiteral("popAll")); }

    QStringList operations;
};

// Records every window operation a form asks for, with what the stack had been asked before it.
class TestLoginHost : public QObject, public VXTesselLoginProtocol {
public:
    explicit TestLoginHost(TestPageStack* stack) : stack_(stack) {}
    void loginCloseBtnClick(QWidget*) override { note("close"); }
    void mobildeCodeLoginBtnClick(QWidget*) override { note("codeLogin"); }
    void passwordLoginBtnClick(QWidget*) override { note("passwordLogin"); }
    void gotoRegisterBtnClick(QWidget*) override { note("register"); }
    void gotoLoginClick(QWidget*) override { note("login"); }
    void gotoForgetPwdBtnClick(QWidget*) override { note("forgetPassword"); }
    void privacyBtnClick(QWidget*) override { note("privacy"); }
    void serviceAgreementClick(QWidget*) override { note("service"); }

    QStringList calls;

private:
    void note(const char* what)
    {
        calls.append(QLatin1String(what));
        if (stack_ != nullptr && !stack_->operations.isEmpty()) {
            calls.last() += QStringLiteral(" after ") + stack_->operations.join(QLatin1Char(','));
        }
    }
    TestPageStack* stack_;
};

// stack ⊃ page ⊃ panel (920 × 420); forms go on the panel's right, 450 × 420.
struct LoginStage {
    explicit LoginStage(QWidget* content)
    {
        stack = new TestPageStack(content);
        stack->setGeometry(content->rect());
        page = new VXBaseViewController(stack);
        page->setGeometry(stack->rect());
        VXMirraViewUtility::addChildViewController(stack, page);
        panel = new VXTesselBaseView(page);
        panel->setBackgroundColor(Qt::white);
        panel->setGeometry((page->width() - 920) / 2, (page->height() - 420) / 2, 920, 420);
        stack->show();
        host = new TestLoginHost(stack);
        host->setParent(stack);
    }
    QRect formFrame() const { return QRect(470, 0, 450, 420); }

    TestPageStack* stack = nullptr;
    VXBaseViewController* page = nullptr;
    VXTesselBaseView* panel = nullptr;
    TestLoginHost* host = nullptr;
};

} // namespace accounttest
