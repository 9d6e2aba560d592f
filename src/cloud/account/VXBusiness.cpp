#include "cloud/account/VXBusiness.h"

#include "cloud/crypto/VXDes.h"
#include "cloud/user/VXDevicePersonInfo.h"
#include "foundation/config/KestrovaConfig.h"
#include "foundation/errors/VXError.h"
#include "foundation/log/VXLogger.h"
#include "foundation/strings/VXUtils.h"
#include "platform/core/AppContext.h"
#include "platform/core/DispatchQueue.h"

#include <QFileInfo>

namespace {

// Account-service paths, after the base URL.
constexpr char kLoginPath[] = "/Vocta/apiWebUserInfo/loginInternational";
constexpr char kCodeLoginPath[] = "/Vocta/apiWebUserInfo/quickSignInV2";
constexpr char kCheckAccountPath[] = "/Vocta/apiWebUserInfo/checkAccountExists";
constexpr char kVerifyCodePath[] = "/Vocta/apiWebUserInfo/getVerifyCode";
constexpr char kRegisterPath[] = "/Vocta/apiWebUserInfo/registerInternational";
constexpr char kResetPasswordPath[] = "/Vocta/apiWebUserInfo/updatePassword";
constexpr char kChangePasswordPath[] = "/Vocta/apiWebUserInfo/updatePasswordByPwd";
constexpr char kDeleteAccountPath[] = "/Vocta/apiWebUserInfo/deleteUserInfo";
constexpr char kAvatarPath[] = "/Vocta/apiWebUserInfo/getAvatar";
constexpr char kAvatarUploadPath[] = "/Vocta/apiWebUserInfo/webAvatarUpload";
constexpr char kLogoutPath[] = "/Vocta/apiWebUserInfo/logout";
constexpr char kUpdateInfoPath[] = "/Vocta/apiWebUserInfo/updateUserInfo";
constexpr char kMessageListPath[] = "/Vocta/apiVXUserMessage/findAllList";
constexpr char kFeedbackPath[] = "/Vocta/webFeedbackInfo/addFeedbackInfo";
constexpr char kBannerPath[] = "/Vocta/apiVXBanner/findLastVXBanner";
// The avatar upload announces its file with this content type; the service expects it.
constexpr char kAvatarContentType[] = "json";

QString suffixV2(const std::optional<QString>& cname)
{
    return cname ? QStringLiteral("V2") : QString();
}

// A null text is left out of a payload; any other text, also the empty one, goes as it is.
void insertIfPresent(QJsonObject& payload, const char* key, const QString& value)
{
    if (!value.isNull()) {
        payload.insert(QLatin1String(key), value);
    }
}

void insertCname(QJsonObject& payload, const std::optional<QString>& cname)
{
    if (cname) {
        payload.insert(QStringLiteral("cname"), cname->isNull() ? QStringLiteral("") : *cname);
    }
}

int codeOf(const QJsonDocument& envelope)
{
    return envelope.isObject() ? VXError::getErrorCode(envelope.object()) : VXError::kMissingCode;
}

// The session's raw reply, handed on as the envelope.
VXNetworkManager::Success parsingEnvelope(VXBusiness::Success success)
{
    return [success = std::move(success)](const VXNetworkTaskPtr& task, const QByteArray& body) {
        if (success) {
            success(task, VXBusiness::handleResponseObject(body));
        }
    };
}

} // namespace

VXBusiness::VXBusiness(std::shared_ptr<VXNetworkManager> session, VXAccountServiceSettings settings)
    : session_(std::move(session)), settings_(std::move(settings))
{
}

VXBusiness& VXBusiness::shared()
{
    return *platform::AppContext::current().get<VXBusiness>([] {
        return std::make_shared<VXBusiness>(
            VXNetworkManager::sessionManager(),
            VXAccountServiceSettings::fromServiceSettings(KestrovaConfig::isTestMode()));
    });
}

QJsonDocument VXBusiness::handleResponseObject(const QByteArray& responseObject)
{
    const QJsonDocument envelope = VXNetworkJSONObjectFromResponseObject(responseObject);
    if (codeOf(envelope) == kSuccessCode) {
        VX_LOG_DEBUG("response success");
    }
    return envelope;
}

VXNetworkTaskPtr VXBusiness::vxGET(const QString& URLString, const QVariantMap& parameters, Success success,
                                   Failure failure)
{
    return session_->GET(URLString, parameters, parsingEnvelope(std::move(success)), std::move(failure));
}

VXNetworkTaskPtr VXBusiness::vxPOST(const QString& URLString, const QVariantMap& parameters, Success success,
                                    Failure failure)
{
    return session_->POST(URLString, parameters, parsingEnvelope(std::move(success)), std::move(failure));
}

VXNetworkTaskPtr VXBusiness::voctaPOST(const QString& path, const QJsonObject& data, Success success, Failure failure)
{
    return postEncrypted(path, kAccountField, data, std::move(success), std::move(failure));
}

QString VXBusiness::payloadText(const QJsonObject& payload)
{
    QString text = QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Indented)).trimmed();
    text.remove(QLatin1Char('\n'));
    return text;
}

QString VXBusiness::encryptedField(const QJsonObject& payload) const
{
    if (!settings_.payloadKey) {
        return {};
    }
    return VXDes::encrypt(payloadText(payload), *settings_.payloadKey);
}

QString VXBusiness::passwordValue(const QString& password) const
{
    if (password.isNull() || !settings_.payloadKey) {
        return {};
    }
    const QString encrypted = VXDes::encrypt(password, *settings_.payloadKey);
    return encrypted.isNull() ? QString() : VXUtils::MD5(encrypted);
}

bool VXBusiness::authorize(const QString& userId, const QString& token)
{
    const QString value =
        encryptedField(QJsonObject{{QStringLiteral("userId"), userId.isNull() ? QStringLiteral("") : userId},
                                   {QStringLiteral("token"), token.isNull() ? QStringLiteral("") : token}});
    if (value.isNull()) {
        return false;
    }
    session_->setToken(value);
    return true;
}

VXNetworkTaskPtr VXBusiness::refuse(int code, const QString& description, const QString& path, Failure failure)
{
    // An installation without the account service is a choice of the deployment, not a fault.
    if (code == VXNetworkError::kNotConfigured) {
        VX_LOG_INFO("account service %s not sent: %s", qUtf8Printable(path), qUtf8Printable(description));
    } else {
        VX_LOG_ERROR("account service %s not sent: %s", qUtf8Printable(path), qUtf8Printable(description));
    }
    const VXNetworkError error = VXNetworkError::make(code, description);
    platform::DispatchQueue::main().async([failure = std::move(failure), error] {
        if (failure) {
            failure(nullptr, error);
        }
    });
    return nullptr;
}

VXNetworkTaskPtr VXBusiness::refuseUnconfigured(const QString& path, Failure failure)
{
    return refuse(VXNetworkError::kNotConfigured, QStringLiteral("the account service is not configured"), path,
                  std::move(failure));
}

VXNetworkTaskPtr VXBusiness::postEncrypted(const QString& path, const char* field, const QJsonObject& payload,
                                           Success success, Failure failure)
{
    if (!settings_.isConfigured()) {
        return refuseUnconfigured(path, std::move(failure));
    }
    const QString encrypted = encryptedField(payload);
    if (encrypted.isNull()) {
        return refuse(VXNetworkError::kRequestNotBuilt, QStringLiteral("the payload is too long to encrypt"), path,
                      std::move(failure));
    }
    return vxPOST(endpoint(path), QVariantMap{{QLatin1String(field), encrypted}}, std::move(success),
                  std::move(failure));
}

VXNetworkTaskPtr VXBusiness::postMultipart(const QString& path, const QVariantMap& parameters,
                                           const VXNetworkManager::FormDataBuilder& formData, Success success,
                                           Failure failure)
{
    return session_->POST(endpoint(path), parameters, formData, parsingEnvelope(std::move(success)),
                          std::move(failure));
}

VXBusiness::Success VXBusiness::applyingUserInfo(bool apply, Success success)
{
    return [apply, success = std::move(success)](const VXNetworkTaskPtr& task, const QJsonDocument& envelope) {
        if (apply && codeOf(envelope) == kSuccessCode) {
            const QJsonValue userInfo =
                envelope.object().value(QLatin1String("body")).toObject().value(QLatin1String("userInfo"));
            if (userInfo.isObject()) {
                VXDevicePersonInfo::sharedInstanced().setValuesForKeysWithDictionary(userInfo.toObject());
            }
        }
        if (success) {
            success(task, envelope);
        }
    };
}

VXBusiness::Success VXBusiness::storingNewPassword(const QString& account, const QString& password, Success success)
{
    return
        [account, password, success = std::move(success)](const VXNetworkTaskPtr& task, const QJsonDocument& envelope) {
            // Only a password the service accepted replaces the stored one.
            if (codeOf(envelope) == kSuccessCode) {
                VXDevicePersonInfo& record = VXDevicePersonInfo::sharedInstanced();
                record.setAccount(account);
                record.setUserPassword(password);
            }
            if (success) {
                success(task, envelope);
            }
        };
}

VXNetworkTaskPtr VXBusiness::login(const QString& account, const QString& password, const QString& token,
                                   const std::optional<QString>& cname, Success success, Failure failure)
{
    QJsonObject payload;
    insertIfPresent(payload, "account", account);
    insertIfPresent(payload, "password", passwordValue(password));
    insertIfPresent(payload, "token", token);
    insertCname(payload, cname);
    return voctaPOST(QLatin1String(kLoginPath) + suffixV2(cname), payload,
                     applyingUserInfo(cname.has_value(), std::move(success)), std::move(failure));
}

VXNetworkTaskPtr VXBusiness::login(const QString& account, const QString& password, const QString& token,
                                   Success success, Failure failure)
{
    return login(account, password, token, std::nullopt, std::move(success), std::move(failure));
}

VXNetworkTaskPtr VXBusiness::codeLogin(const QString& account, const QString& verifyCode,
                                       const std::optional<QString>& cname, Success success, Failure failure)
{
    QJsonObject payload;
    insertIfPresent(payload, "account", account);
    insertCname(payload, cname);
    insertIfPresent(payload, "verifyCode", verifyCode);
    payload.insert(QStringLiteral("productType"), QLatin1String(kProductWord));
    return voctaPOST(QLatin1String(kCodeLoginPath), payload, applyingUserInfo(cname.has_value(), std::move(success)),
                     std::move(failure));
}

VXNetworkTaskPtr VXBusiness::checkAccountExists(const QString& account, const std::optional<QString>& cname,
                                                Success success, Failure failure)
{
    QJsonObject payload;
    insertIfPresent(payload, "account", account);
    insertCname(payload, cname);
    return voctaPOST(QLatin1String(kCheckAccountPath), payload, std::move(success), std::move(failure));
}

VXNetworkTaskPtr VXBusiness::getVerifyCode(const QString& account, const std::optional<QString>& cname, Success success,
                                           Failure failure)
{
    const QString path = QLatin1String(kVerifyCodePath) + suffixV2(cname);
    if (!settings_.isConfigured()) {
        return refuseUnconfigured(path, std::move(failure));
    }
    QVariantMap query;
    if (!account.isNull()) {
        query.insert(QStringLiteral("account"), account);
    }
    if (cname) {
        query.insert(QStringLiteral("cname"), cname->isNull() ? QStringLiteral("") : *cname);
    }
    return vxGET(endpoint(path), query, std::move(success), std::move(failure));
}

VXNetworkTaskPtr VXBusiness::getVerifyCode(const QString& account, Success success, Failure failure)
{
    return getVerifyCode(account, std::nullopt, std::move(success), std::move(failure));
}

VXNetworkTaskPtr VXBusiness::registerAccount(const QString& account, const QString& password, const QString& verifyCode,
                                             const std::optional<QString>& cname, Success success, Failure failure)
{
    QJsonObject payload;
    insertIfPresent(payload, "account", account);
    insertIfPresent(payload, "password", passwordValue(password));
    payload.insert(QStringLiteral("notify"), QStringLiteral("1"));
    payload.insert(QStringLiteral("registersource"), QLatin1String(kProductWord));
    insertCname(payload, cname);
    payload.insert(QStringLiteral("nickName"), QStringLiteral(""));
    insertIfPresent(payload, "verifyCode", verifyCode);
    return voctaPOST(QLatin1String(kRegisterPath) + suffixV2(cname), payload, std::move(success), std::move(failure));
}

VXNetworkTaskPtr VXBusiness::registerAccount(const QString& account, const QString& password, const QString& verifyCode,
                                             Success success, Failure failure)
{
    return registerAccount(account, password, verifyCode, std::nullopt, std::move(success), std::move(failure));
}

VXNetworkTaskPtr VXBusiness::forgotPassword(const QString& account, const QString& password, const QString& verifyCode,
                                            const std::optional<QString>& cname, Success success, Failure failure)
{
    QJsonObject payload;
    insertIfPresent(payload, "account", account);
    insertIfPresent(payload, "password", passwordValue(password));
    payload.insert(QStringLiteral("notify"), QStringLiteral("1"));
    insertIfPresent(payload, "verifyCode", verifyCode);
    insertCname(payload, cname);
    return voctaPOST(QLatin1String(kResetPasswordPath), payload,
                     storingNewPassword(account, password, std::move(success)), std::move(failure));
}

VXNetworkTaskPtr VXBusiness::forgotPassword(const QString& account, const QString& password, const QString& verifyCode,
                                            Success success, Failure failure)
{
    return forgotPassword(account, password, verifyCode, std::nullopt, std::move(success), std::move(failure));
}

VXNetworkTaskPtr VXBusiness::changePassword(const QString& account, const QString& password, const QString& newPassword,
                                            Success success, Failure failure)
{
    VXDevicePersonInfo& record = VXDevicePersonInfo::sharedInstanced();
    (void)authorize(record.userId(), record.token()); // without a key the post below refuses
    QJsonObject payload;
    insertIfPresent(payload, "account", account);
    insertIfPresent(payload, "oldPassword", passwordValue(password));
    insertIfPresent(payload, "newPassword", passwordValue(newPassword));
    return voctaPOST(QLatin1String(kChangePasswordPath), payload,
                     storingNewPassword(account, newPassword, std::move(success)), std::move(failure));
}

VXNetworkTaskPtr VXBusiness::deleteUserAccountByVerifyCode(const QString& verifyCode, const QString& password,
                                                           Success success, Failure failure)
{
    VXDevicePersonInfo& record = VXDevicePersonInfo::sharedInstanced();
    const QString userId = record.userId();
    (void)authorize(userId, record.token());
    QJsonObject payload;
    payload.insert(QStringLiteral("userId"), userId.isNull() ? QStringLiteral("") : userId);
    insertIfPresent(payload, "password", passwordValue(password));
    insertIfPresent(payload, "verifyCode", verifyCode);
    return postEncrypted(QLatin1String(kDeleteAccountPath), kAccountField, payload, std::move(success),
                         std::move(failure));
}

VXNetworkTaskPtr VXBusiness::getAvatar(const QString& userId, Success success, Failure failure)
{
    const QString path = QLatin1String(kAvatarPath);
    if (!settings_.isConfigured()) {
        return refuseUnconfigured(path, std::move(failure));
    }
    QVariantMap form;
    if (!userId.isNull()) {
        form.insert(QStringLiteral("userId"), userId);
    }
    return vxPOST(endpoint(path), form, std::move(success), std::move(failure));
}

VXNetworkTaskPtr VXBusiness::uploadImage(const QString& path, const QString& userId, const QString& token,
                                         Success success, Failure failure)
{
    const QString endpointPath = QLatin1String(kAvatarUploadPath);
    if (!settings_.isConfigured()) {
        return refuseUnconfigured(endpointPath, std::move(failure));
    }
    (void)authorize(userId, token);
    QVariantMap parameters;
    if (!userId.isNull()) {
        parameters.insert(QStringLiteral("userId"), userId);
    }
    return postMultipart(
        endpointPath, parameters,
        [path](VXMultipartFormData& formData) {
            formData.appendPartWithFileURL(path, QStringLiteral("file"), QFileInfo(path).fileName(),
                                           QLatin1String(kAvatarContentType));
        },
        std::move(success), std::move(failure));
}

VXNetworkTaskPtr VXBusiness::logout(const QString& userId, const QString& token, Success success, Failure failure)
{
    (void)authorize(userId, token);
    QJsonObject payload;
    insertIfPresent(payload, "userId", userId);
    payload.insert(QStringLiteral("productType"), QStringLiteral(""));
    return postEncrypted(QLatin1String(kLogoutPath), kAccountField, payload, std::move(success), std::move(failure));
}

VXNetworkTaskPtr VXBusiness::updateAccountInfo(const QJsonObject& info, Success success, Failure failure)
{
    VXDevicePersonInfo& record = VXDevicePersonInfo::sharedInstanced();
    (void)authorize(record.userId(), record.token());
    return postEncrypted(QLatin1String(kUpdateInfoPath), kAccountField, info, std::move(success), std::move(failure));
}

VXNetworkTaskPtr VXBusiness::getUserMessageList(const QJsonObject& query, Success success, Failure failure)
{
    VXDevicePersonInfo& record = VXDevicePersonInfo::sharedInstanced();
    (void)authorize(record.userId(), record.token());
    return postEncrypted(QLatin1String(kMessageListPath), kMessageField, query, std::move(success), std::move(failure));
}

VXNetworkTaskPtr VXBusiness::uploadFeedBack(const QJsonObject& feedback, Success success, Failure failure)
{
    const QString path = QLatin1String(kFeedbackPath);
    // Feedback goes to its own address only: without it nothing is sent, signed or not.
    if (!settings_.isFeedbackConfigured()) {
        return refuseUnconfigured(path, std::move(failure));
    }
    const QString encrypted = encryptedField(feedback);
    if (encrypted.isNull()) {
        return refuse(VXNetworkError::kRequestNotBuilt, QStringLiteral("the payload is too long to encrypt"), path,
                      std::move(failure));
    }
    VXDevicePersonInfo& record = VXDevicePersonInfo::sharedInstanced();
    (void)authorize(record.userId(), record.token());
    return session_->POST(settings_.feedbackBaseURL + path, QVariantMap{{QLatin1String(kFeedbackField), encrypted}}, {},
                          parsingEnvelope(std::move(success)), std::move(failure));
}

VXNetworkTaskPtr VXBusiness::findLastVXBannerSuccess(Success success, Failure failure)
{
    const QString path = QLatin1String(kBannerPath);
    if (!settings_.isConfigured()) {
        return refuseUnconfigured(path, std::move(failure));
    }
    return vxPOST(endpoint(path), {}, std::move(success), std::move(failure));
}
