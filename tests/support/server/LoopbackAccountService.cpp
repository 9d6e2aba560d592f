#include "support/server/LoopbackAccountService.h"

#include "platform/crypto/Crypto.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace testsupport {

namespace {

constexpr int kSuccess = 200;
constexpr int kWrongAccountOrPassword = 2015;
constexpr int kAccountExists = 2016;
constexpr int kWrongVerifyCode = 2022;
constexpr int kNotSignedIn = 2024;
constexpr int kUnreadablePayload = 2004;

const char* const kEncryptedFields[] = {"accountJson", "messageJson", "feedbackJson"};

// The members of a feedback record, each a text.
const char* const kFeedbackMembers[] = {"userId",   "title",      "suggestions", "contact", "model",
                                        "platform", "appVersion", "softName",    "channel"};

QString text(const QJsonObject& payload, const char* key)
{
    return payload.value(QLatin1String(key)).toString();
}

} // namespace

LoopbackAccountService::LoopbackAccountService(QString desKey) : desKey_(std::move(desKey))
{
    const QString user = QStringLiteral("/Vocta/apiWebUserInfo/");
    serve("POST", user + QStringLiteral("loginInternational"), &LoopbackAccountService::login);
    serve("POST", user + QStringLiteral("loginInternationalV2"), &LoopbackAccountService::login);
    serve("POST", user + QStringLiteral("quickSignInV2"), &LoopbackAccountService::codeLogin);
    serve("POST", user + QStringLiteral("checkAccountExists"), &LoopbackAccountService::checkAccount);
    serve("GET", user + QStringLiteral("getVerifyCode"), &LoopbackAccountService::verifyCode);
    serve("GET", user + QStringLiteral("getVerifyCodeV2"), &LoopbackAccountService::verifyCode);
    serve("POST", user + QStringLiteral("registerInternational"), &LoopbackAccountService::registerAccount);
    serve("POST", user + QStringLiteral("registerInternationalV2"), &LoopbackAccountService::registerAccount);
    serve("POST", user + QStringLiteral("updatePassword"), &LoopbackAccountService::resetPassword);
    serve("POST", user + QStringLiteral("updatePasswordByPwd"), &LoopbackAccountService::changePassword);
    serve("POST", user + QStringLiteral("deleteUserInfo"), &LoopbackAccountService::deleteAccount);
    serve("POST", user + QStringLiteral("getAvatar"), &LoopbackAccountService::avatar);
    serve("POST", user + QStringLiteral("webAvatarUpload"), &LoopbackAccountService::uploadAvatar);
    serve("POST", user + QStringLiteral("logout"), &LoopbackAccountService::signedInOnly);
    serve("POST", user + QStringLiteral("updateUserInfo"), &LoopbackAccountService::updateInfo);
    serve("POST", QStringLiteral("/Vocta/apiVXUserMessage/findAllList"), &LoopbackAccountService::messageList);
    serve("POST", QStringLiteral("/Vocta/webFeedbackInfo/addFeedbackInfo"), &LoopbackAccountService::feedback);
    serve("POST", QStringLiteral("/Vocta/apiVXBanner/findLastVXBanner"), &LoopbackAccountService::banner);
}

void LoopbackAccountService::serve(const QByteArray& method, const QString& path, Handler handler)
{
    server_.route(method, QLatin1String(kBasePath) + path,
                  [this, path, handler](const TestHttpServer::Request& request) {
                      Call call;
                      call.method = request.method;
                      call.path = path;
                      call.request = request;
                      for (const char* field : kEncryptedFields) {
                          const QString name = QLatin1String(field);
                          QString value = request.query.value(name);
                          if (value.isEmpty() && request.parts.contains(name)) {
                              value = QString::fromUtf8(request.parts.value(name).content);
                          }
                          if (!value.isEmpty()) {
                              const std::optional<QJsonObject> payload = readField(value);
                              call.field = name;
                              call.payload = payload.value_or(QJsonObject());
                              call.payloadReadable = payload.has_value();
                          }
                      }
                      const QByteArray authorization = request.headers.value("authorization");
                      call.authorizationSent = request.headers.contains("authorization");
                      call.authorization = decryptField(QString::fromLatin1(authorization));
                      {
                          std::lock_guard lock(mutex_);
                          calls_.push_back(call);
                          const auto scripted = scripted_.constFind(path);
                          if (scripted != scripted_.cend()) {
                              return *scripted;
                          }
                      }
                      if (!call.field.isEmpty() && !call.payloadReadable) {
                          return envelope(kUnreadablePayload);
                      }
                      return (this->*handler)(call);
                  });
}

QString LoopbackAccountService::encryptText(const QString& plain) const
{
    const QByteArray key = desKey_.toUtf8().left(platform::Crypto::kDesBlockSize);
    const std::optional<QByteArray> cipher = platform::Crypto::desCbcEncrypt(key, key, plain.toUtf8());
    return cipher ? QString::fromLatin1(cipher->toHex().toUpper()) : QString();
}

std::optional<QJsonObject> LoopbackAccountService::readField(const QString& hexText) const
{
    const QByteArray key = desKey_.toUtf8().left(platform::Crypto::kDesBlockSize);
    const std::optional<QByteArray> plain =
        platform::Crypto::desCbcDecrypt(key, key, QByteArray::fromHex(hexText.toLatin1()));
    if (!plain) {
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(*plain);
    if (!document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

QJsonObject LoopbackAccountService::decryptField(const QString& hexText) const
{
    return readField(hexText).value_or(QJsonObject());
}

QString LoopbackAccountService::passwordDigest(const QString& password) const
{
    return QString::fromLatin1(
        QCryptographicHash::hash(encryptText(password).toUtf8(), QCryptographicHash::Md5).toHex());
}

TestHttpServer::Response LoopbackAccountService::envelope(int code, const QJsonObject& body)
{
    const QJsonObject reply{{QStringLiteral("head"), QJsonObject{{QStringLiteral("code"), code}}},
                            {QStringLiteral("body"), body}};
    return TestHttpServer::Response::with(200, QJsonDocument(reply).toJson(QJsonDocument::Compact), "application/json");
}

void LoopbackAccountService::addAccount(const QString& account, const QString& password, const QString& userId,
                                        const QString& token, const QString& cname)
{
    const QString digest = passwordDigest(password);
    std::lock_guard lock(mutex_);
    accounts_.insert(account, Account{digest, userId, token, cname, QStringLiteral("nick-") + userId, {}});
}

void LoopbackAccountService::setProfile(const QString& account, const QJsonObject& profile)
{
    std::lock_guard lock(mutex_);
    accounts_[account].profile = profile;
}

bool LoopbackAccountService::hasAccount(const QString& account) const
{
    std::lock_guard lock(mutex_);
    return accounts_.contains(account);
}

LoopbackAccountService::Account LoopbackAccountService::account(const QString& account) const
{
    std::lock_guard lock(mutex_);
    return accounts_.value(account);
}

void LoopbackAccountService::setMessages(const QJsonArray& messages)
{
    std::lock_guard lock(mutex_);
    messages_ = messages;
}

std::vector<LoopbackAccountService::Call> LoopbackAccountService::calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<LoopbackAccountService::Call> LoopbackAccountService::callsTo(const QString& path) const
{
    std::lock_guard lock(mutex_);
    std::vector<Call> matching;
    for (const Call& call : calls_) {
        if (call.path == path) {
            matching.push_back(call);
        }
    }
    return matching;
}

void LoopbackAccountService::scriptReply(const QString& path, TestHttpServer::Response response)
{
    std::lock_guard lock(mutex_);
    scripted_.insert(path, std::move(response));
}

void LoopbackAccountService::clearScriptedReplies()
{
    std::lock_guard lock(mutex_);
    scripted_.clear();
}

QString LoopbackAccountService::serveAvatarPicture(const QByteArray& picture, const QByteArray& contentType)
{
    const QString picturePath = QStringLiteral("/pictures/avatar");
    const QString address = server_.baseUrl() + picturePath;
    server_.route("GET", picturePath, TestHttpServer::Response::with(200, picture, contentType));
    scriptReply(QStringLiteral("/Vocta/apiWebUserInfo/getAvatar"),
                envelope(kSuccess, QJsonObject{{QStringLiteral("avatarUrl"), address}}));
    return address;
}

void LoopbackAccountService::setBannerRecord(const QJsonObject& record)
{
    std::lock_guard lock(mutex_);
    bannerRecord_ = record;
}

LoopbackAccountService::Call LoopbackAccountService::lastCall() const
{
    std::lock_guard lock(mutex_);
    return calls_.empty() ? Call{} : calls_.back();
}

QString LoopbackAccountService::authorizedAccount(const Call& call) const
{
    const QString userId = text(call.authorization, "userId");
    const QString token = text(call.authorization, "token");
    std::lock_guard lock(mutex_);
    for (auto it = accounts_.cbegin(); it != accounts_.cend(); ++it) {
        if (!userId.isEmpty() && it->userId == userId && it->token == token) {
            return it.key();
        }
    }
    return {};
}

QJsonObject LoopbackAccountService::signedInBody(const QString& name) const
{
    std::lock_guard lock(mutex_);
    const Account account = accounts_.value(name);
    QJsonObject userInfo = account.profile;
    userInfo.insert(QStringLiteral("userID"), account.userId);
    userInfo.insert(QStringLiteral("account"), name);
    userInfo.insert(QStringLiteral("nickName"), account.nickName);
    if (!account.cname.isEmpty()) {
        userInfo.insert(QStringLiteral("cname"), account.cname);
    }
    return QJsonObject{{QStringLiteral("token"), account.token}, {QStringLiteral("userInfo"), userInfo}};
}

TestHttpServer::Response LoopbackAccountService::login(const Call& call)
{
    const QString name = text(call.payload, "account");
    {
        std::lock_guard lock(mutex_);
        const auto found = accounts_.constFind(name);
        if (found == accounts_.cend() || found->passwordDigest != text(call.payload, "password")) {
            return envelope(kWrongAccountOrPassword);
        }
    }
    return envelope(kSuccess, signedInBody(name));
}

TestHttpServer::Response LoopbackAccountService::codeLogin(const Call& call)
{
    const QString name = text(call.payload, "account");
    if (text(call.payload, "verifyCode") != QLatin1String(kVerifyCode) || !hasAccount(name)) {
        return envelope(kWrongVerifyCode);
    }
    // A code log-in hands back the password the automatic log-in signs in with.
    QJsonObject body = signedInBody(name);
    QJsonObject userInfo = body.value(QStringLiteral("userInfo")).toObject();
    userInfo.insert(QStringLiteral("password"), account(name).passwordDigest);
    body.insert(QStringLiteral("userInfo"), userInfo);
    return envelope(kSuccess, body);
}

TestHttpServer::Response LoopbackAccountService::checkAccount(const Call& call)
{
    return hasAccount(text(call.payload, "account")) ? envelope(kAccountExists) : envelope(kSuccess);
}

TestHttpServer::Response LoopbackAccountService::verifyCode(const Call& call)
{
    return call.request.query.value(QStringLiteral("account")).isEmpty() ? envelope(kUnreadablePayload)
                                                                         : envelope(kSuccess);
}

TestHttpServer::Response LoopbackAccountService::registerAccount(const Call& call)
{
    const QString name = text(call.payload, "account");
    if (text(call.payload, "verifyCode") != QLatin1String(kVerifyCode)) {
        return envelope(kWrongVerifyCode);
    }
    std::lock_guard lock(mutex_);
    if (accounts_.contains(name)) {
        return envelope(kAccountExists);
    }
    const QString userId = QString::number(nextUserId_++);
    accounts_.insert(name, Account{text(call.payload, "password"), userId, QStringLiteral("token-") + userId,
                                   text(call.payload, "cname"), text(call.payload, "nickName"), QJsonObject()});
    return envelope(kSuccess);
}

TestHttpServer::Response LoopbackAccountService::resetPassword(const Call& call)
{
    const QString name = text(call.payload, "account");
    if (text(call.payload, "verifyCode") != QLatin1String(kVerifyCode)) {
        return envelope(kWrongVerifyCode);
    }
    std::lock_guard lock(mutex_);
    if (!accounts_.contains(name)) {
        return envelope(kWrongAccountOrPassword);
    }
    accounts_[name].passwordDigest = text(call.payload, "password");
    return envelope(kSuccess);
}

TestHttpServer::Response LoopbackAccountService::changePassword(const Call& call)
{
    const QString name = authorizedAccount(call);
    if (name.isEmpty()) {
        return envelope(kNotSignedIn);
    }
    std::lock_guard lock(mutex_);
    Account& account = accounts_[name];
    if (name != text(call.payload, "account") || account.passwordDigest != text(call.payload, "oldPassword")) {
        return envelope(kWrongAccountOrPassword);
    }
    account.passwordDigest = text(call.payload, "newPassword");
    return envelope(kSuccess);
}

TestHttpServer::Response LoopbackAccountService::deleteAccount(const Call& call)
{
    const QString name = authorizedAccount(call);
    if (name.isEmpty()) {
        return envelope(kNotSignedIn);
    }
    if (text(call.payload, "verifyCode") != QLatin1String(kVerifyCode)) {
        return envelope(kWrongVerifyCode);
    }
    std::lock_guard lock(mutex_);
    if (accounts_.value(name).passwordDigest != text(call.payload, "password")) {
        return envelope(kWrongAccountOrPassword);
    }
    accounts_.remove(name);
    return envelope(kSuccess);
}

TestHttpServer::Response LoopbackAccountService::avatar(const Call& call)
{
    const QString userId = call.request.query.value(QStringLiteral("userId"));
    return envelope(
        kSuccess, QJsonObject{{QStringLiteral("avatarUrl"), QStringLiteral("https://cdn.example/%1.png").arg(userId)}});
}

TestHttpServer::Response LoopbackAccountService::uploadAvatar(const Call& call)
{
    if (authorizedAccount(call).isEmpty()) {
        return envelope(kNotSignedIn);
    }
    if (!call.request.parts.contains(QStringLiteral("file"))) {
        return envelope(kUnreadablePayload);
    }
    return envelope(kSuccess,
                    QJsonObject{{QStringLiteral("avatarUrl"), QStringLiteral("https://cdn.example/new.png")}});
}

TestHttpServer::Response LoopbackAccountService::signedInOnly(const Call& call)
{
    return authorizedAccount(call).isEmpty() ? envelope(kNotSignedIn) : envelope(kSuccess);
}

TestHttpServer::Response LoopbackAccountService::feedback(const Call& call)
{
    if (authorizedAccount(call).isEmpty()) {
        return envelope(kNotSignedIn);
    }
    for (const char* member : kFeedbackMembers) {
        if (!call.payload.value(QLatin1String(member)).isString()) {
            return envelope(kUnreadablePayload);
        }
    }
    return envelope(kSuccess);
}

TestHttpServer::Response LoopbackAccountService::updateInfo(const Call& call)
{
    const QString name = authorizedAccount(call);
    if (name.isEmpty()) {
        return envelope(kNotSignedIn);
    }
    std::lock_guard lock(mutex_);
    Account& account = accounts_[name];
    for (auto member = call.payload.begin(); member != call.payload.end(); ++member) {
        if (member.key() == QLatin1String("nickName")) {
            account.nickName = member.value().toString();
        } else if (member.key() != QLatin1String("account")) {
            account.profile.insert(member.key(), member.value());
        }
    }
    return envelope(kSuccess);
}

TestHttpServer::Response LoopbackAccountService::banner(const Call&)
{
    std::lock_guard lock(mutex_);
    if (bannerRecord_) {
        return envelope(kSuccess, QJsonObject{{QStringLiteral("vXBanner"), *bannerRecord_}});
    }
    return envelope(kSuccess, QJsonObject{{QStringLiteral("images"), QJsonArray{}}});
}

TestHttpServer::Response LoopbackAccountService::messageList(const Call& call)
{
    if (authorizedAccount(call).isEmpty()) {
        return envelope(kNotSignedIn);
    }
    if (call.field != QLatin1String("messageJson")) {
        return envelope(kUnreadablePayload);
    }
    std::lock_guard lock(mutex_);
    return envelope(kSuccess, QJsonObject{{QStringLiteral("vXUserMessageList"), messages_}});
}

} // namespace testsupport
