#pragma once

class QWidget;

// What an account form asks of the window that hosts it (the login window): switching to another
// form, opening the legal pages and finishing the window. Every operation is optional (the default
// does nothing) and takes the calling form.
//
// Threads: main thread only.
class VXTesselLoginProtocol {
public:
    virtual ~VXTesselLoginProtocol() = default;

    virtual void loginCloseBtnClick(QWidget* view) { (void)view; }
    virtual void mobildeCodeLoginBtnClick(QWidget* view) { (void)view; }
    virtual void passwordLoginBtnClick(QWidget* view) { (void)view; }
    virtual void gotoRegisterBtnClick(QWidget* view) { (void)view; }
    virtual void gotoLoginClick(QWidget* view) { (void)view; }
    virtual void gotoForgetPwdBtnClick(QWidget* view) { (void)view; }
    virtual void privacyBtnClick(QWidget* view) { (void)view; }
    virtual void serviceAgreementClick(QWidget* view) { (void)view; }
};
