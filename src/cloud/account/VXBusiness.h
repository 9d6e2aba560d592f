#pragma once

#include "cloud/account/VXAccountServiceSettings.h"
#include "cloud/http/VXNetworkManager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class VXDevicePersonInfo;

// The account service's endpoints: log-in by password or code, account check, verification
// codes, registration, password reset and change, account deletion, avatar, log-out, profile,
// messages, feedback and the latest banner.
//
// Every payload travels as one form field ("accountJson", "messageJson" or "feedbackJson")
// holding the payload's JSON text encrypted with the payload key (upper-case hex). A password is
// never sent itself: the service gets the MD5 of its encrypted form. Endpoints that act for the
// signed-in user first set the session's "Authorization" to the encrypted {"userId", "token"};
// the session sends it to the account service only.
//
// The success closure gets the reply envelope ({"head":{"code":N},"body":{...}}) parsed, or a
// null document when the reply is not JSON; the service's own error codes arrive there too and
// the caller judges them (200 is success). Transport and HTTP failures, a service that is not
// configured and a payload too long to encrypt (over 4095 UTF-8 bytes) go to the failure closure,
// and in the last two cases nothing is sent.
//
// A null text argument is left out of the payload; the empty text is sent as it is. A calling
// code ("cname", phone accounts) switches the log-in, code request and registration to their
// "V2" paths.
//
// Nothing secret is logged: log lines name the endpoint path and the outcome only.
//
// Threads: main thread; the closures run on the main thread.
class VXBusiness {
public:
    using Success = std::function<void(const VXNetworkTaskPtr& task, const QJsonDocument& envelope)>;
    using Failure = VXNetworkManager::Failure;

    static inline constexpr char kProductWord[] = "KESTROVA";
    static inline constexpr char kAccountField[] = "accountJson";
    static inline constexpr char kMessageField[] = "messageJson";
    static inline constexpr char kFeedbackField[] = "feedbackJson";
    static constexpr int kSuccessCode = 200;

    VXBusiness(std::shared_ptr<VXNetworkManager> session, VXAccountServiceSettings settings);

    // The application's account client (platform::AppContext), made on first use over the
    // shared session and the deployment's settings.
    static VXBusiness& shared();

    const VXAccountServiceSettings& settings() const { return settings_; }

    // The reply bytes parsed as JSON (object or array); a null document otherwise.
    static QJsonDocument handleResponseObject(const QByteArray& responseObject);
    VXNetworkTaskPtr vxGET(const QString& URLString, const QVariantMap& parameters, Success success, Failure failure);
    VXNetworkTaskPtr vxPOST(const QString& URLString, const QVariantMap& parameters, Success success, Failure failure);
    // POSTs {"accountJson": encrypted payload} to the base URL + `path`.
    VXNetworkTaskPtr voctaPOST(const QString& path, const QJsonObject& data, Success success, Failure failure);

    // A successful log-in with a calling code applies the reply's "body"."userInfo" to the
    // signed-in user record before `success` runs.
    VXNetworkTaskPtr login(const QString& account, const QString& password, const QString& token,
                           const std::optional<QString>& cname, Success success, Failure failure);
    VXNetworkTaskPtr login(const QString& account, const QString& password, const QString& token, Success success,
                           Failure failure);
    VXNetworkTaskPtr codeLogin(const QString& account, const QString& verifyCode, const std::optional<QString>& cname,
                               Success success, Failure failure);
    VXNetworkTaskPtr checkAccountExists(const QString& account, const std::optional<QString>& cname, Success success,
                                        Failure failure);
    VXNetworkTaskPtr getVerifyCode(const QString& account, const std::optional<QString>& cname, Success success,
                                   Failure failure);
    VXNetworkTaskPtr getVerifyCode(const QString& account, Success success, Failure failure);
    VXNetworkTaskPtr registerAccount(const QString& account, const QString& password, const QString& verifyCode,
                                     const std::optional<QString>& cname, Success success, Failure failure);
    VXNetworkTaskPtr registerAccount(const QString& account, const QString& password, const QString& verifyCode,
                                     Success success, Failure failure);
    // On code 200 the account and the new password are stored in the record before `success` runs.
    VXNetworkTaskPtr forgotPassword(const QString& account, const QString& password, const QString& verifyCode,
                                    const std::optional<QString>& cname, Success success, Failure failure);
    VXNetworkTaskPtr forgotPassword(const QString& account, const QString& password, const QString& verifyCode,
                                    Success success, Failure failure);
    // On code 200 the account and the new password are stored in the record before `success` runs.
    VXNetworkTaskPtr changePassword(const QString& account, const QString& password, const QString& newPassword,
                                    Success success, Failure failure);
    VXNetworkTaskPtr deleteUserAccountByVerifyCode(const QString& verifyCode, const QString& password, Success success,
                                                   Failure failure);
    VXNetworkTaskPtr getAvatar(const QString& userId, Success success, Failure failure);
    VXNetworkTaskPtr uploadImage(const QString& path, const QString& userId, const QString& token, Success success,
                                 Failure failure);
    VXNetworkTaskPtr logout(const QString& userId, const QString& token, Success success, Failure failure);
    VXNetworkTaskPtr updateAccountInfo(const QJsonObject& info, Success success, Failure failure);
    VXNetworkTaskPtr getUserMessageList(const QJsonObject& query, Success success, Failure failure);
    // A multipart POST to the feedback address of the settings (not the account base URL).
    VXNetworkTaskPtr uploadFeedBack(const QJsonObject& feedback, Success success, Failure failure);
    VXNetworkTaskPtr findLastVXBannerSuccess(Success success, Failure failure);

    // The JSON text of a payload as the service reads it (pretty-printed, line breaks removed).
    static QString payloadText(const QJsonObject& payload);
    // The encrypted field of a payload; a null text when the key is missing or the text too long.
    QString encryptedField(const QJsonObject& payload) const;
    // The MD5 of the encrypted password, as every endpoint sends a password; null for a null
    // password.
    QString passwordValue(const QString& password) const;

private:
    QString endpoint(const QString& path) const { return settings_.baseURL + path; }
    // Sets "Authorization" to the encrypted {"userId", "token"} (absent values as empty texts).
    bool authorize(const QString& userId, const QString& token);
    // Posts one encrypted field through vxPOST; fails without sending when it cannot be made.
    VXNetworkTaskPtr postEncrypted(const QString& path, const char* field, const QJsonObject& payload, Success success,
                                   Failure failure);
    VXNetworkTaskPtr postMultipart(const QString& path, const QVariantMap& parameters,
                                   const VXNetworkManager::FormDataBuilder& formData, Success success, Failure failure);
    VXNetworkTaskPtr refuse(int code, const QString& description, const QString& path, Failure failure);
    VXNetworkTaskPtr refuseUnconfigured(const QString& path, Failure failure);
    static Success storingNewPassword(const QString& account, const QString& password, Success success);
    static Success applyingUserInfo(bool apply, Success success);

    std::shared_ptr<VXNetworkManager> session_;
    VXAccountServiceSettings settings_;
};
