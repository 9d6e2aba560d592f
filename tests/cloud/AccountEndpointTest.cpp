// Every account-service endpoint against the loopback service: paths, encrypted payloads,
// password digests, the Authorization header, the record updates, and replies the service gets
// wrong.
#include "AccountFixture.h"

#include "support/server/TestHttpServer.h"

#include <QJsonArray>

namespace {

using cloudtest::AccountFixture;
using cloudtest::Reply;
using testsupport::LoopbackAccountService;
using testsupport::TestHttpServer;
using Success = VXBusiness::Success;
using Failure = VXBusiness::Failure;

const QString kAccount = QStringLiteral("user@example.com");
const QString kPassword = QStringLiteral("s3cret!");

class AccountEndpoints : public AccountFixture {
protected:
    AccountEndpoints() { service.addAccount(kAccount, kPassword, QStringLiteral("42"), QStringLiteral("tok-42")); }

    void signIn()
    {
        record().setAccount(kAccount);
        record().setUserId(QStringLiteral("42"));
        record().setToken(QStringLiteral("tok-42"));
    }

    static QJsonObject feedbackRecord()
    {
        QJsonObject record;
        for (const char* member :
             {"userId", "title", "suggestions", "contact", "model", "platform", "appVersion", "softName", "channel"}) {
            record.insert(QLatin1String(member), QStringLiteral("value of ") + QLatin1String(member));
        }
        return record;
    }
};

TEST_F(AccountEndpoints, PasswordLogInSendsTheDigestAndAppliesUserInfoOnlyWithACallingCode)
{
    Reply reply = call(
        [&](Success s, Failure f) { business->login(kAccount, kPassword, QStringLiteral("t0"), std::nullopt, s, f); });
    EXPECT_EQ(reply.code(), 200);
    auto sent = service.lastCall();
    EXPECT_EQ(sent.path, QStringLiteral("/Vocta/apiWebUserInfo/loginInternational"));
    EXPECT_EQ(sent.field, QStringLiteral("accountJson"));
    EXPECT_EQ(sent.payload, (QJsonObject{{QStringLiteral("account"), kAccount},
                                         {QStringLiteral("password"), service.passwordDigest(kPassword)},
                                         {QStringLiteral("token"), QStringLiteral("t0")}}));
    EXPECT_FALSE(sent.request.body.contains(kPassword.toUtf8())) << "the password itself never travels";
    EXPECT_FALSE(sent.authorizationSent);
    EXPECT_TRUE(record().nickName().isNull()) << "without a calling code the record is the caller's business";

    reply = call([&](Success s, Failure f) {
        business->login(kAccount, kPassword, QStringLiteral("t0"), QStringLiteral("86"), s, f);
    });
    EXPECT_EQ(reply.code(), 200);
    sent = service.lastCall();
    EXPECT_EQ(sent.path, QStringLiteral("/Vocta/apiWebUserInfo/loginInternationalV2"));
    EXPECT_EQ(sent.payload.value(QStringLiteral("cname")).toString(), QStringLiteral("86"));
    EXPECT_EQ(record().nickName(), QStringLiteral("nick-42"));
    EXPECT_EQ(record().account(), kAccount);
    EXPECT_EQ(record().textValue(QStringLiteral("userID")), QStringLiteral("42"));

    // A wrong password is the service's answer, not a failure.
    reply = call([&](Success s, Failure f) {
        business->login(kAccount, QStringLiteral("wrong"), QString(), QStringLiteral("86"), s, f);
    });
    EXPECT_EQ(reply.code(), 2015);
    EXPECT_FALSE(service.lastCall().payload.contains(QStringLiteral("token"))) << "a null value is left out";
}

TEST_F(AccountEndpoints, EachEndpointPostsItsPathAndFields)
{
    signIn();
    const QString avatarFile = sandbox.writeFile(QStringLiteral("me.png"), QByteArray("\x89PNG", 4));
    struct Case {
        const char* name;
        std::function<void(Success, Failure)> start;
        QString path;
        QString field; // encrypted field, if any
        QJsonObject payload;
        bool authorized;
        int code;
    };
    const Case cases[] = {
        {"code log-in",
         [&](Success s, Failure f) {
             business->codeLogin(kAccount, LoopbackAccountService::kVerifyCode, QStringLiteral("86"), s, f);
         },
         QStringLiteral("/Vocta/apiWebUserInfo/quickSignInV2"), QStringLiteral("accountJson"),
         QJsonObject{{QStringLiteral("account"), kAccount},
                     {QStringLiteral("cname"), QStringLiteral("86")},
                     {QStringLiteral("verifyCode"), QLatin1String(LoopbackAccountService::kVerifyCode)},
                     {QStringLiteral("productType"), QStringLiteral("KESTROVA")}},
         false, 200},
        {"account check",
         [&](Success s, Failure f) {
             business->checkAccountExists(QStringLiteral("new@example.com"), std::nullopt, s, f);
         },
         QStringLiteral("/Vocta/apiWebUserInfo/checkAccountExists"), QStringLiteral("accountJson"),
         QJsonObject{{QStringLiteral("account"), QStringLiteral("new@example.com")}}, false, 200},
        {"registration",
         [&](Success s, Failure f) {
             business->registerAccount(QStringLiteral("new@example.com"), kPassword,
                                       LoopbackAccountService::kVerifyCode, s, f);
         },
         QStringLiteral("/Vocta/apiWebUserInfo/registerInternational"), QStringLiteral("accountJson"),
         QJsonObject{{QStringLiteral("account"), QStringLiteral("new@example.com")},
                     {QStringLiteral("password"), service.passwordDigest(kPassword)},
                     {QStringLiteral("notify"), QStringLiteral("1")},
                     {QStringLiteral("registersource"), QStringLiteral("KESTROVA")},
                     {QStringLiteral("nickName"), QStringLiteral("")},
                     {QStringLiteral("verifyCode"), QLatin1String(LoopbackAccountService::kVerifyCode)}},
         false, 200},
        {"profile",
         [&](Success s, Failure f) {
             business->updateAccountInfo(QJsonObject{{QStringLiteral("nickName"), QStringLiteral("Kay")}}, s, f);
         },
         QStringLiteral("/Vocta/apiWebUserInfo/updateUserInfo"), QStringLiteral("accountJson"),
         QJsonObject{{QStringLiteral("nickName"), QStringLiteral("Kay")}}, true, 200},
        {"messages",
         [&](Success s, Failure f) {
             business->getUserMessageList(QJsonObject{{QStringLiteral("page"), 1}}, s, f);
         },
         QStringLiteral("/Vocta/apiVXUserMessage/findAllList"), QStringLiteral("messageJson"),
         QJsonObject{{QStringLiteral("page"), 1}}, true, 200},
        {"feedback", [&](Success s, Failure f) { business->uploadFeedBack(feedbackRecord(), s, f); },
         QStringLiteral("/Vocta/webFeedbackInfo/addFeedbackInfo"), QStringLiteral("feedbackJson"), feedbackRecord(),
         true, 200},
        {"avatar upload",
         [&](Success s, Failure f) {
             business->uploadImage(avatarFile, QStringLiteral("42"), QStringLiteral("tok-42"), s, f);
         },
         QStringLiteral("/Vocta/apiWebUserInfo/webAvatarUpload"),
         QString(),
         {},
         true,
         200},
        {"avatar address",
         [&](Success s, Failure f) { business->getAvatar(QStringLiteral("42"), s, f); },
         QStringLiteral("/Vocta/apiWebUserInfo/getAvatar"),
         QString(),
         {},
         false,
         200},
        {"banner",
         [&](Success s, Failure f) { business->findLastVXBannerSuccess(s, f); },
         QStringLiteral("/Vocta/apiVXBanner/findLastVXBanner"),
         QString(),
         {},
         false,
         200},
        {"log-out",
         [&](Success s, Failure f) { business->logout(QStringLiteral("42"), QStringLiteral("tok-42"), s, f); },
         QStringLiteral("/Vocta/apiWebUserInfo/logout"), QStringLiteral("accountJson"),
         QJsonObject{{QStringLiteral("userId"), QStringLiteral("42")},
                     {QStringLiteral("productType"), QStringLiteral("")}},
         true, 200},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        const Reply reply = call(entry.start);
        EXPECT_EQ(reply.code(), entry.code);
        const auto sent = service.lastCall();
        EXPECT_EQ(sent.method, QByteArray("POST"));
        EXPECT_EQ(sent.path, entry.path);
        EXPECT_EQ(sent.field, entry.field);
        if (!entry.field.isEmpty()) {
            EXPECT_EQ(sent.payload, entry.payload);
        }
        if (entry.authorized) {
            EXPECT_EQ(sent.authorization, (QJsonObject{{QStringLiteral("userId"), QStringLiteral("42")},
                                                       {QStringLiteral("token"), QStringLiteral("tok-42")}}));
        }
    }
    const auto calls = service.calls();
    const auto upload = std::find_if(calls.begin(), calls.end(),
                                     [](const auto& c) { return c.path.endsWith(QLatin1String("webAvatarUpload")); });
    ASSERT_NE(upload, calls.end());
    EXPECT_EQ(upload->request.parts.value(QStringLiteral("userId")).content, QByteArray("42"));
    EXPECT_EQ(upload->request.parts.value(QStringLiteral("file")).fileName, QStringLiteral("me.png"));
    EXPECT_EQ(upload->request.parts.value(QStringLiteral("file")).contentType, QByteArray("json"));
    const auto avatar = std::find_if(calls.begin(), calls.end(),
                                     [](const auto& c) { return c.path.endsWith(QLatin1String("getAvatar")); });
    ASSERT_NE(avatar, calls.end());
    EXPECT_EQ(avatar->request.query.value(QStringLiteral("userId")), QStringLiteral("42")) << "in clear";
}

TEST_F(AccountEndpoints, VerificationCodeRequestIsAQueryInClear)
{
    call([&](Success s, Failure f) { business->getVerifyCode(kAccount, s, f); });
    auto sent = service.lastCall();
    EXPECT_EQ(sent.method, QByteArray("GET"));
    EXPECT_EQ(sent.path, QStringLiteral("/Vocta/apiWebUserInfo/getVerifyCode"));
    EXPECT_EQ(sent.request.query, (QMap<QString, QString>{{QStringLiteral("account"), kAccount}}));

    // An empty calling code is still a calling code.
    call([&](Success s, Failure f) {
        business->getVerifyCode(QStringLiteral("13800000000"), QStringLiteral(""), s, f);
    });
    sent = service.lastCall();
    EXPECT_EQ(sent.path, QStringLiteral("/Vocta/apiWebUserInfo/getVerifyCodeV2"));
    EXPECT_TRUE(sent.request.query.contains(QStringLiteral("cname")));
    EXPECT_EQ(sent.request.query.value(QStringLiteral("cname")), QStringLiteral(""));
}

TEST_F(AccountEndpoints, NewPasswordsAreStoredOnlyWhenTheServiceAcceptedThem)
{
    record().setUserPassword(QStringLiteral("before"));
    Reply reply = call([&](Success s, Failure f) {
        business->forgotPassword(kAccount, QStringLiteral("next-1"), QStringLiteral("000000"), s, f);
    });
    EXPECT_EQ(reply.code(), 2022);
    EXPECT_EQ(record().userPassword(), QStringLiteral("before"));

    reply = call([&](Success s, Failure f) {
        business->forgotPassword(kAccount, QStringLiteral("next-1"), LoopbackAccountService::kVerifyCode, s, f);
    });
    EXPECT_EQ(reply.code(), 200);
    EXPECT_EQ(record().userPassword(), QStringLiteral("next-1"));
    EXPECT_EQ(record().account(), kAccount);
    EXPECT_EQ(service.account(kAccount).passwordDigest, service.passwordDigest(QStringLiteral("next-1")));

    // The change carries the account, the old and the new digest, with the stored user's authorization.
    signIn();
    reply = call([&](Success s, Failure f) {
        business->changePassword(kAccount, QStringLiteral("next-1"), QStringLiteral("next-2"), s, f);
    });
    EXPECT_EQ(reply.code(), 200);
    EXPECT_EQ(service.lastCall().payload,
              (QJsonObject{{QStringLiteral("account"), kAccount},
                           {QStringLiteral("oldPassword"), service.passwordDigest(QStringLiteral("next-1"))},
                           {QStringLiteral("newPassword"), service.passwordDigest(QStringLiteral("next-2"))}}));
    EXPECT_EQ(record().userPassword(), QStringLiteral("next-2"));

    // Signed out, the authorization is made of two empty texts and the service refuses.
    record().setUserId(QString());
    record().setToken(QString());
    reply = call([&](Success s, Failure f) {
        business->changePassword(kAccount, QStringLiteral("next-2"), QStringLiteral("next-3"), s, f);
    });
    EXPECT_EQ(reply.code(), 2024);
    EXPECT_EQ(service.lastCall().authorization, (QJsonObject{{QStringLiteral("userId"), QStringLiteral("")},
                                                             {QStringLiteral("token"), QStringLiteral("")}}));
    EXPECT_EQ(record().userPassword(), QStringLiteral("next-2"));
}

TEST_F(AccountEndpoints, DeletionUsesTheStoredUser)
{
    signIn();
    const Reply reply = call([&](Success s, Failure f) {
        business->deleteUserAccountByVerifyCode(LoopbackAccountService::kVerifyCode, kPassword, s, f);
    });
    EXPECT_EQ(reply.code(), 200);
    EXPECT_EQ(service.lastCall().payload,
              (QJsonObject{{QStringLiteral("userId"), QStringLiteral("42")},
                           {QStringLiteral("password"), service.passwordDigest(kPassword)},
                           {QStringLiteral("verifyCode"), QLatin1String(LoopbackAccountService::kVerifyCode)}}));
    EXPECT_FALSE(service.hasAccount(kAccount));
}

TEST_F(AccountEndpoints, AuthorizationStaysForLaterAccountRequestsOnly)
{
    call([&](Success s, Failure f) { business->logout(QStringLiteral("42"), QStringLiteral("tok-42"), s, f); });
    // A later request to the account service carries the log-out's value...
    call([&](Success s, Failure f) { business->findLastVXBannerSuccess(s, f); });
    EXPECT_EQ(service.lastCall().authorization.value(QStringLiteral("token")).toString(), QStringLiteral("tok-42"));
    // ...a manifest request to another host does not.
    TestHttpServer manifests;
    manifests.route("GET", QStringLiteral("/device_upgrade_X.json"),
                    TestHttpServer::Response::with(200, "{}", "application/json"));
    ASSERT_TRUE(manifests.start());
    bool done = false;
    session->GET(
        manifests.baseUrl() + QStringLiteral("/device_upgrade_X.json"), {},
        [&done](const VXNetworkTaskPtr&, const QByteArray&) { done = true; },
        [&done](const VXNetworkTaskPtr&, const VXNetworkError&) { done = true; });
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return done; }));
    ASSERT_EQ(manifests.requests().size(), 1u);
    EXPECT_FALSE(manifests.requests()[0].headers.contains("authorization"));
}

TEST_F(AccountEndpoints, FeedbackGoesSignedToItsOwnAddressOnly)
{
    LoopbackAccountService feedbackService{cloudtest::kPayloadKey};
    feedbackService.addAccount(kAccount, kPassword, QStringLiteral("42"), QStringLiteral("tok-42"));
    ASSERT_TRUE(feedbackService.start());
    const VXAccountServiceSettings settings{service.baseUrl(), cloudtest::kPayloadKey, feedbackService.baseUrl()};
    VXNetworkConfiguration configuration = session->configuration();
    configuration.feedbackOrigin = QUrl(feedbackService.baseUrl());
    VXBusiness signedFeedback(std::make_shared<VXNetworkManager>(configuration), settings);
    signIn();
    Reply reply = call([&](Success s, Failure f) { signedFeedback.uploadFeedBack(feedbackRecord(), s, f); });
    EXPECT_EQ(reply.code(), 200);
    EXPECT_TRUE(service.calls().empty()) << "nothing goes to the account base";
    ASSERT_EQ(feedbackService.calls().size(), 1u);
    EXPECT_EQ(feedbackService.lastCall().payload, feedbackRecord());
    EXPECT_EQ(feedbackService.lastCall().authorization.value(QStringLiteral("token")).toString(),
              QStringLiteral("tok-42"));

    // A record without its members is refused; a session that does not know the feedback origin
    // keeps the value to itself, and the service refuses the unsigned record.
    reply = call([&](Success s, Failure f) {
        signedFeedback.uploadFeedBack(QJsonObject{{QStringLiteral("title"), QStringLiteral("t")}}, s, f);
    });
    EXPECT_EQ(reply.code(), 2004);
    VXBusiness unsignedFeedback(session, settings);
    reply = call([&](Success s, Failure f) { unsignedFeedback.uploadFeedBack(feedbackRecord(), s, f); });
    EXPECT_EQ(reply.code(), 2024);
    EXPECT_FALSE(feedbackService.lastCall().authorizationSent);
}

TEST_F(AccountEndpoints, RepliesTheServiceGetsWrong)
{
    const QString login = QStringLiteral("/vxuserauthdb/Vocta/apiWebUserInfo/loginInternationalV2");
    struct Case {
        const char* name;
        TestHttpServer::Response response;
        bool envelope; // the success closure gets a parsed envelope
        bool applied;  // the record got the nickname
        bool failure;  // the failure closure ran instead
    };
    auto dropped = TestHttpServer::Response::with(200, QByteArray(2048, ' '), "application/json");
    dropped.dropConnection = true;
    const Case cases[] = {
        {"not JSON", TestHttpServer::Response::with(200, "<html>maintenance</html>", "text/html"), false, false, false},
        {"code as text",
         TestHttpServer::Response::with(200, R"({"head":{"code":"200"},"body":{"userInfo":{"nickName":"T"}}})",
                                        "application/json"),
         true, true, false},
        {"code missing",
         TestHttpServer::Response::with(200, R"({"head":{},"body":{"userInfo":{"nickName":"T"}}})", "application/json"),
         true, false, false},
        {"userInfo not an object",
         TestHttpServer::Response::with(200, R"({"head":{"code":200},"body":{"userInfo":"T"}})", "application/json"),
         true, false, false},
        {"top-level array", TestHttpServer::Response::with(200, "[1,2]", "application/json"), true, false, false},
        {"HTTP error", TestHttpServer::Response::with(503, R"({"head":{"code":200}})", "application/json"), false,
         false, true},
        {"dropped", dropped, false, false, true},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        record().setNickName(QString());
        service.server().route("POST", login, entry.response);
        const Reply reply = call(
            [&](Success s, Failure f) { business->login(kAccount, kPassword, QString(), QStringLiteral("86"), s, f); });
        EXPECT_EQ(reply.error.has_value(), entry.failure);
        if (!entry.failure) {
            ASSERT_TRUE(reply.envelope.has_value());
            EXPECT_EQ(!reply.envelope->isNull(), entry.envelope);
        }
        EXPECT_EQ(record().nickName() == QStringLiteral("T"), entry.applied);
    }
}

TEST_F(AccountEndpoints, NothingIsSentWithoutSettingsOrWithAPayloadTooLong)
{
    VXBusiness unconfigured(session, VXAccountServiceSettings{service.baseUrl(), std::nullopt, service.baseUrl()});
    Reply reply =
        call([&](Success s, Failure f) { unconfigured.login(kAccount, kPassword, QString(), std::nullopt, s, f); });
    ASSERT_TRUE(reply.error.has_value());
    EXPECT_EQ(reply.error->code, VXNetworkError::kNotConfigured);
    VXBusiness noAddress(session, VXAccountServiceSettings{QString(), cloudtest::kPayloadKey, QString()});
    reply = call([&](Success s, Failure f) { noAddress.getVerifyCode(kAccount, s, f); });
    ASSERT_TRUE(reply.error.has_value());
    EXPECT_EQ(reply.error->code, VXNetworkError::kNotConfigured);
    // Feedback has an address of its own and never falls back to the account base.
    VXBusiness noFeedbackAddress(session,
                                 VXAccountServiceSettings{service.baseUrl(), cloudtest::kPayloadKey, QString()});
    reply = call([&](Success s, Failure f) { noFeedbackAddress.uploadFeedBack(QJsonObject(), s, f); });
    ASSERT_TRUE(reply.error.has_value());
    EXPECT_EQ(reply.error->code, VXNetworkError::kNotConfigured);

    signIn();
    reply = call([&](Success s, Failure f) {
        business->updateAccountInfo(QJsonObject{{QStringLiteral("profile"), QString(4100, QLatin1Char('x'))}}, s, f);
    });
    ASSERT_TRUE(reply.error.has_value());
    EXPECT_EQ(reply.error->code, VXNetworkError::kRequestNotBuilt);
    EXPECT_TRUE(service.calls().empty());
}

} // namespace
