#pragma once

#include "shell/home/VXHomeServices.h"

// The automatic log-in at start over the signed-in user record and the account service's
// password log-in.
//
// A reply that is not JSON (a proxy's or maintenance page) says nothing about the account, so it
// is reported as a failure, which keeps the stored credentials, rather than as a refusal, which
// would sign the user out.
//
// Threads: main thread.
class VXAccountAutoLogIn final : public VXAutoLogInService {
public:
    // The keyring is read without waiting, then the stored account is ready.
    void whenStoredAccountReady(std::function<void()> ready) override;
    StoredAccount storedAccount() override;
    void login(const QString& account, const QString& password, const QString& token, const QString& cname,
               Success success, Failure failure) override;
    void setToken(const QString& token) override;
    void setUserId(const QString& userId) override;
    void setUserPassword(const QString& password) override;
};
