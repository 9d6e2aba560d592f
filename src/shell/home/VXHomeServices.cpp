#include "shell/home/VXHomeServices.h"

#include "foundation/errors/VXError.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/AppContext.h"

VXHomeServices& VXHomeServices::shared()
{
    return *platform::AppContext::current().get<VXHomeServices>([] { return std::make_shared<VXHomeServices>(); });
}

void VXAutoLogInService::takeLogInReply(const QJsonObject& reply)
{
    const int code = VXError::getErrorCode(reply);
    if (code == 200) {
        const QString token = reply.value(QLatin1String("body")).toObject().value(QLatin1String("token")).toString();
        if (token.isEmpty()) {
            VX_LOG_ERROR("automatic log-in: the reply carries no token, the stored one is kept");
            return;
        }
        setToken(token);
        VX_LOG_INFO("automatic log-in: signed in again");
        return;
    }
    VX_LOG_INFO("automatic log-in refused (code %d): the stored account is signed out", code);
    setUserId(QString());
    setUserPassword(QString());
    setToken(QString());
}
