#pragma once

#include "account/login/VXTesselLoginProtocol.h"

#include <QString>

#include <functional>

// The account actions an account form hands to its action delegate (the login view model). The
// forms hold the delegate weakly: a form whose delegate is gone has nobody who answers and sends
// nothing.
//
// Accounts are e-mail addresses or phone numbers; `cname` is the calling code, digits without a
// plus sign, and the empty text for an e-mail account. Each action takes the calling form first and
// reports through `success` and `fail`, either of which may be empty; both run on the main thread.
//
// Threads: main thread only.
class VXTesselLoginActionProtocol : public VXTesselLoginProtocol {
public:
    using Block = std::function<void()>;

    // Why a verification code is asked for.
    enum CodePurpose : unsigned { LoginByCode = 1, Registration = 2, PasswordReset = 3 };

    // Sends a verification code to the account.
    virtual void getVerCode(QWidget* view, const QString& account, const QString& cname, Block success, Block fail) = 0;
    // Checks the account, asks the service whether it exists and sends a code only when that suits
    // `type`. Returns the input check's message (and sends nothing), or a null text once sent.
    virtual QString getVerCodeAndCheckAccount(QWidget* view, const QString& account, const QString& cname,
                                              unsigned type, Block success, Block fail) = 0;
    // The four results are always null texts.
    virtual QString registered(QWidget* view, const QString& account, const QString& password,
                               const QString& verifyCode, const QString& cname, Block success, Block fail) = 0;
    virtual QString login(QWidget* view, const QString& account, const QString& password, const QString& cname,
                          Block success, Block fail) = 0;
    virtual QString codeLogin(QWidget* view, const QString& account, const QString& verifyCode, const QString& cname,
                              Block success, Block fail) = 0;
    virtual QString resetPwd(QWidget* view, const QString& account, const QString& newPassword,
                             const QString& verifyCode, const QString& cname, Block success, Block fail) = 0;
};
