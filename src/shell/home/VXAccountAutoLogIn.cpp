#include "shell/home/VXAccountAutoLogIn.h"

#include "cloud/account/VXBusiness.h"
#include "cloud/user/VXDevicePersonInfo.h"

void VXAccountAutoLogIn::whenStoredAccountReady(std::function<void()> ready)
{
    VXDevicePersonInfo::sharedInstanced().loadSecrets(std::move(ready));
}

VXAutoLogInService::StoredAccount VXAccountAutoLogIn::storedAccount()
{
    VXDevicePersonInfo& record = VXDevicePersonInfo::sharedInstanced();
    return StoredAccount{record.token(), record.account(), record.userPassword(), record.cname()};
}

void VXAccountAutoLogIn::login(const QString& account, const QString& password, const QString& token,
                               const QString& cname, Success success, Failure failure)
{
    // An e-mail account has no calling code.
    const std::optional<QString> callingCode = cname.isEmpty() ? std::nullopt : std::optional<QString>(cname);
    VXBusiness::shared().login(
        account, password, token, callingCode,
        [success, failure](const VXNetworkTaskPtr&, const QJsonDocument& envelope) {
            if (!envelope.isObject()) {
                if (failure) {
                    failure(QStringLiteral("the account service did not answer with JSON"));
                }
                return;
            }
            if (success) {
                success(envelope.object());
            }
        },
        [failure](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            if (failure) {
                failure(error.localizedDescription);
            }
        });
}

void VXAccountAutoLogIn::setToken(const QString& token)
{
    VXDevicePersonInfo::sharedInstanced().setToken(token);
}

void VXAccountAutoLogIn::setUserId(const QString& userId)
{
    VXDevicePersonInfo::sharedInstanced().setUserId(userId);
}

void VXAccountAutoLogIn::setUserPassword(const QString& password)
{
    VXDevicePersonInfo::sharedInstanced().setUserPassword(password);
}
