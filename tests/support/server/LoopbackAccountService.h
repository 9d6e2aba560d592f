#pragma once

#include "support/server/TestHttpServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <mutex>
#include <optional>
#include <vector>

namespace testsupport {

// The maker's account service on 127.0.0.1, speaking what the application speaks: form fields
// "accountJson", "messageJson" and "feedbackJson" holding DES-encrypted JSON (upper-case hex), the
// encrypted {"userId","token"} in the "Authorization" header, password digests (MD5 of the
// encrypted password), and replies {"head":{"code":N},"body":{...}}.
//
// It keeps accounts, checks digests, verification codes and authorization, and answers with the
// service's codes: 200 success, 2015 wrong account or password, 2016 account exists, 2022 wrong
// verification code, 2024 not signed in (authorization missing or wrong), 2004 a payload it cannot
// read (also a feedback record without its nine text members). Every call is recorded decrypted, so tests assert what
// really went over the wire. Tests override any path with server().route() for replies the service would not give by
// itself.
//
// Threads: handlers run on the server's threads; the rest from the test's thread.
class LoopbackAccountService {
public:
    static inline constexpr char kBasePath[] = "/vxuserauthdb";
    static inline constexpr char kVerifyCode[] = "246810";

    struct Account {
        QString passwordDigest;
        QString userId;
        QString token;
        QString cname;
        QString nickName;
        // The other profile members the service keeps ("gender", "birthday", "country", "province",
        // "city", "area", "profile"): sent back in the log-in reply's "userInfo", each replaced by a
        // profile update that names it.
        QJsonObject profile;
    };
    struct Call {
        QByteArray method;
        QString path;  // after the base path
        QString field; // the encrypted field's name, if any
        QJsonObject payload;
        bool payloadReadable = false;
        bool authorizationSent = false;
        QJsonObject authorization; // decrypted
        TestHttpServer::Request request;
    };

    explicit LoopbackAccountService(QString desKey);
    // The server's threads answer from the members below it: they stop before those go.
    ~LoopbackAccountService() { server_.stop(); }

    bool start() { return server_.start(); }
    TestHttpServer& server() { return server_; }
    // "http://127.0.0.1:<port>/vxuserauthdb"
    QString baseUrl() const { return server_.baseUrl() + QLatin1String(kBasePath); }

    // The digest the application sends for `password` under this service's key.
    QString passwordDigest(const QString& password) const;
    void addAccount(const QString& account, const QString& password, const QString& userId, const QString& token,
                    const QString& cname = {});
    bool hasAccount(const QString& account) const;
    Account account(const QString& account) const;
    void setProfile(const QString& account, const QJsonObject& profile);

    // What the message list ("findAllList") answers a signed-in caller under
    // "body"."vXUserMessageList" (empty until set); a request without "messageJson" gets 2004.
    void setMessages(const QJsonArray& messages);

    std::vector<Call> calls() const;
    Call lastCall() const;
    // The recorded calls of one path (after the base path), in arrival order.
    std::vector<Call> callsTo(const QString& path) const;

    // Scripted replies: every later call of `path` is recorded as usual and then answered with
    // `response` (a code the service would not give here, a body that is not JSON, an HTTP error, a
    // late or a dropped reply) until the script is cleared.
    void scriptReply(const QString& path, TestHttpServer::Response response);
    void clearScriptedReplies();
    // From now on the avatar address of "getAvatar" names a picture this server serves itself, with
    // `picture` as its bytes; returns that address.
    QString serveAvatarPicture(const QByteArray& picture, const QByteArray& contentType = "image/png");
    // The banner record "body"."vXBanner" of findLastVXBanner ({"img1": name, ...}).
    void setBannerRecord(const QJsonObject& record);

    // Reads an encrypted field; a null object when it does not decrypt to a JSON object.
    QJsonObject decryptField(const QString& hexText) const;
    QString encryptText(const QString& text) const;
    static TestHttpServer::Response envelope(int code, const QJsonObject& body = {});

private:
    using Handler = TestHttpServer::Response (LoopbackAccountService::*)(const Call& call);
    void serve(const QByteArray& method, const QString& path, Handler handler);
    std::optional<QJsonObject> readField(const QString& hexText) const;
    // The account whose user id and token the call's authorization names; empty name when none.
    QString authorizedAccount(const Call& call) const;
    QJsonObject signedInBody(const QString& name) const;

    TestHttpServer::Response login(const Call& call);
    TestHttpServer::Response codeLogin(const Call& call);
    TestHttpServer::Response checkAccount(const Call& call);
    TestHttpServer::Response verifyCode(const Call& call);
    TestHttpServer::Response registerAccount(const Call& call);
    TestHttpServer::Response resetPassword(const Call& call);
    TestHttpServer::Response changePassword(const Call& call);
    TestHttpServer::Response deleteAccount(const Call& call);
    TestHttpServer::Response avatar(const Call& call);
    TestHttpServer::Response uploadAvatar(const Call& call);
    TestHttpServer::Response signedInOnly(const Call& call);
    // A signed-in user's record of the nine text members the feedback form sends; 2004 otherwise.
    TestHttpServer::Response feedback(const Call& call);
    TestHttpServer::Response updateInfo(const Call& call);
    TestHttpServer::Response banner(const Call& call);
    TestHttpServer::Response messageList(const Call& call);

    TestHttpServer server_;
    QString desKey_;
    mutable std::mutex mutex_;
    QMap<QString, Account> accounts_;
    std::vector<Call> calls_;
    QJsonArray messages_;
    QMap<QString, TestHttpServer::Response> scripted_;
    std::optional<QJsonObject> bannerRecord_;
    int nextUserId_ = 1000;
};

} // namespace testsupport
