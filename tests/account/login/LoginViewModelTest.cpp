// The input rules and account actions of the login screens, against the loopback account service.
#include "account/AccountUiFixture.h"

#include "account/login/VXTesselLoginViewModel.h"
#include "support/StderrCapture.h"

#include <QJsonArray>
#include <QUrlQuery>

#include <future>

namespace {

using accounttest::kEmail;
using accounttest::kPassword;
using accounttest::kPhone;
using testsupport::LoopbackAccountService;
using testsupport::TestHttpServer;
using Model = VXTesselLoginViewModel;

// Runs the login view model's input checks and its account actions against an account service on
// the loopback interface. The rule tests are tables of inputs and expected message keys. The
// action tests start a call through run(), which reports the closures that ran, the toasts shown
// and how many of them came before a closure, so the order of the two can be compared. A null
// return value means that a request is on its way and a closure will follow; a text means that the
// input was refused. Tests script single replies before a call to stand in for the service's own
// answer.
const QString kUserPath = QStringLiteral("/Vocta/apiWebUserInfo/");

// Looks up the expected text in the current language, so that the tests compare by key and do not
// depend on the wording.
QString localized(const char* key)
{
    return VXLocalized(key);
}

// The calling code picks the rule: with one the account must be a phone number, and with a null or
// empty one it must be an e-mail address. Accepted input gives a null message.
TEST(LoginRules, AccountCheckByKind)
{
    // One digit beyond the limit; left(19) in the table is the longest number that passes.
    const QString twentyDigits = QStringLiteral("12345678901234567890");
    // A well-formed address of 59 and of 60 UTF-16 units.
    const QString address59 = QString(47, QLatin1Char('a')) + QStringLiteral("@example.com");
    // "@example.com" has 12 units, so 47 + 12 = 59 is accepted and 48 + 12 = 60 is refused.
    const QString address60 = QString(48, QLatin1Char('a')) + QStringLiteral("@example.com");
    // Guards the table: with a wrong count here, the two boundary rows would test other lengths
    // than they claim.
    ASSERT_EQ(address59.size(), 59);
    const struct {
        QString account;
        QString cname;
        const char* key; // nullptr: acceptable
    } cases[] = {
        {QString(), QStringLiteral("86"), "PleaseEnterPhoneNumber"},
        {twentyDigits.left(19), QStringLiteral("86"), nullptr},
        {twentyDigits, QStringLiteral("86"), "EnterCorrectPhone"},
        {QStringLiteral("1380013800a"), QStringLiteral("1"), "EnterCorrectPhone"},
        {QStringLiteral("138 0013"), QStringLiteral("1"), "EnterCorrectPhone"},
        // Full-width and Arabic-Indic digits are digits to Unicode, not to a phone service.
        {QStringLiteral("１３８００１３８０００"), QStringLiteral("86"), "EnterCorrectPhone"},
        {QStringLiteral("١٢٣٤٥٦"), QStringLiteral("86"), "EnterCorrectPhone"},
        {QString(), QString(), "PleaseInputYourEmail"},
        {QString(), QStringLiteral(""), "PleaseInputYourEmail"},
        {kEmail, QString(), nullptr},
        {kEmail, QStringLiteral(""), nullptr},
        {address59, QString(), nullptr},
        {address60, QString(), "EnterCorrectEMail"},
        {QStringLiteral("ada@example"), QString(), "EnterCorrectEMail"},
        {kPhone, QString(), "EnterCorrectEMail"},
        {QStringLiteral("ada１@example.com"), QString(), "EnterCorrectEMail"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.account + QLatin1Char('/') + c.cname).toStdString());
        const QString message = Model::checkAccount(c.account, c.cname);
        if (c.key == nullptr) {
            // Asks for null and not just for empty, because callers such as run() tell acceptance
            // from refusal by isNull().
            EXPECT_TRUE(message.isNull()) << message.toStdString();
        } else {
            EXPECT_EQ(message, localized(c.key));
        }
    }
}

// Covers both ends of the range: 5 and 21 units are refused, 6 and 20 pass. The emoji rows show
// the counting, as three of them make 6 units and pass while two make 4 and fail.
TEST(LoginRules, PasswordCheck)
{
    const struct {
        QString password;
        const char* key;
    } cases[] = {
        {QString(), "PasswordLengthBetween"},
        {QStringLiteral("abcde"), "PasswordLengthBetween"},
        {QStringLiteral("abcdef"), nullptr},
        {QString(20, QLatin1Char('x')), nullptr},
        {QString(21, QLatin1Char('x')), "PasswordLengthBetween"},
        {QStringLiteral("abc def"), "PasswordCannotContainSpaces"},
        {QStringLiteral(" abcdef"), "PasswordCannotContainSpaces"},
        // Only U+0020 is a blank here; lengths count UTF-16 units (an emoji is two).
        {QStringLiteral("abc\u3000def"), nullptr},
        {QStringLiteral("abc\tdef"), nullptr},
        {QStringLiteral("ab😀de"), nullptr},
        {QStringLiteral("😀😀😀"), nullptr},
        {QStringLiteral("😀😀"), "PasswordLengthBetween"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        const QString message = Model::checkNewPwd(c.password);
        if (c.key == nullptr) {
            EXPECT_TRUE(message.isNull());
        } else {
            EXPECT_EQ(message, localized(c.key));
        }
    }
}

// Adds to the account fixture a view model that the steps of a test share, and run(), which turns
// an asynchronous action into a value that can be compared.
class LoginActions : public accounttest::AccountUiFixture {
protected:
    // What one action did: its closures (with the number of toasts shown when each ran) and toasts.
    struct Outcome {
        // One text for each closure that ran, such as "fail after 1 toasts". The number counts the
        // toasts added since run() began.
        QStringList events;
        QStringList toasts;
        // Null when the action went ahead, otherwise the refusal text. Actions without a return
        // value are wrapped so that they give null here.
        QString returned;
    };
    using Start = std::function<QString(Model& model, Model::Block success, Model::Block fail)>;

    // Starts the action, waits for a closure and returns what was seen. whileWaiting is called
    // between the start and the wait, which lets a test move the virtual clock while the reply is
    // still held back.
    Outcome run(Model& model, const Start& start, const std::function<void()>& whileWaiting = {})
    {
        // The closures share ownership of the outcome, so one that runs after this function has
        // returned still writes to living memory.
        auto outcome = std::make_shared<Outcome>();
        // Toasts from before the call do not belong to this action, so the counts and the list
        // below start from this offset.
        const int before = static_cast<int>(toasts().size());
        auto note = [this, outcome, before](const char* what) {
            return [this, outcome, what, before] {
                outcome->events.append(
                    QStringLiteral("%1 after %2 toasts").arg(QLatin1String(what)).arg(toasts().size() - before));
            };
        };
        outcome->returned = start(model, note("success"), note("fail"));
        if (whileWaiting) {
            whileWaiting();
        }
        // After a refusal no closure is due, and waiting for one would run to the limit.
        if (outcome->returned.isNull()) {
            waitFor([&] { return !outcome->events.isEmpty(); });
        }
        // Read after the wait and not inside the closure, so that a toast shown just after the
        // closure is included. A sent verification code is reported in that order.
        outcome->toasts = toasts().mid(before);
        return *outcome;
    }

    // The last two arguments are the user id and the token that a sign-in is expected to store.
    // The phone account below also carries its calling code.
    void addEmailAccount()
    {
        service.addAccount(kEmail, kPassword, QStringLiteral("1001"), QStringLiteral("tok-1001"));
    }
    void addPhoneAccount()
    {
        service.addAccount(kPhone, kPassword, QStringLiteral("1002"), QStringLiteral("tok-1002"), QStringLiteral("86"));
    }
    // The session times out on the virtual clock while the service holds the reply.
    void timeOutOnce(const QString& path)
    {
        waitFor(
            [&] { return service.server().requestCount(QLatin1String(LoopbackAccountService::kBasePath) + path) > 0; });
        // Moves the virtual clock by the session's own limit, so the request expires without the
        // test having to sit through that time.
        advance(VXNetworkManager::kTimeoutMs);
    }

    Model model;
};

// How each action reports each kind of reply: which closure runs, before or after which toast.
TEST_F(LoginActions, EveryActionAgainstEveryKindOfReply)
{
    // The sign-in and reset actions need an account that exists; registration uses an address that
    // is not taken yet.
    addEmailAccount();
    struct Action {
        const char* name;
        QString path;
        Start start;
        // Registration shows its toast before the success closure; the other four run the closure
        // first or show no toast at all.
        QStringList successEvents;
        // Empty for the two sign-in actions, which succeed without a toast.
        QString successToast;
        const char* fallbackKey; // the toast of a code without text
        // Set for registration alone: when no usable HTTP reply arrives, its network toast comes
        // before the fail closure, while the other actions run the closure first.
        bool toastBeforeFailWithoutReply;
    };
    const QString code = QLatin1String(LoopbackAccountService::kVerifyCode);
    const QList<Action> actions = {
        {"code request",
         kUserPath + QStringLiteral("getVerifyCodeV2"),
         [](Model& m, Model::Block s, Model::Block f) {
             m.getVerCode(nullptr, kEmail, QStringLiteral(""), s, f);
             // getVerCode() returns nothing, so the wrapper supplies the null string that makes
             // run() wait for a closure.
             return QString();
         },
         {QStringLiteral("success after 0 toasts")},
         localized("VerificationCodeSent"),
         "Get verification code failed",
         false},
        {"registration",
         kUserPath + QStringLiteral("registerInternationalV2"),
         [code](Model& m, Model::Block s, Model::Block f) {
             return m.registered(nullptr, QStringLiteral("new@example.com"), kPassword, code, QStringLiteral(""), s, f);
         },
         {QStringLiteral("success after 1 toasts")},
         localized("Register_successfully"),
         "STR_ERR_FAILED",
         true},
        {"password login",
         kUserPath + QStringLiteral("loginInternationalV2"),
         [](Model& m, Model::Block s, Model::Block f) {
             return m.login(nullptr, kEmail, kPassword, QStringLiteral(""), s, f);
         },
         {QStringLiteral("success after 0 toasts")},
         QString(),
         "STR_ERR_FAILED",
         false},
        {"code login",
         kUserPath + QStringLiteral("quickSignInV2"),
         [code](Model& m, Model::Block s, Model::Block f) {
             return m.codeLogin(nullptr, kEmail, code, QStringLiteral(""), s, f);
         },
         {QStringLiteral("success after 0 toasts")},
         QString(),
         "STR_ERR_FAILED",
         false},
        {"password reset",
         kUserPath + QStringLiteral("updatePassword"),
         [code](Model& m, Model::Block s, Model::Block f) {
             return m.resetPwd(nullptr, kEmail, kPassword, code, QStringLiteral(""), s, f);
         },
         {QStringLiteral("success after 0 toasts")},
         localized("Change Password Success"),
         "STR_ERR_FAILED",
         false},
    };
    // The seven kinds share four expectations. A body that is not JSON counts as a refusal without
    // text, because the transport worked; HTTP 500 counts as a network fault, together with a
    // dropped connection and a time-out.
    enum class Reply { Served, RefusedWithText, RefusedWithoutText, NotJSON, Http500, Dropped, Slow };
    const struct {
        Reply reply;
        const char* name;
    } replies[] = {{Reply::Served, "served"},
                   {Reply::RefusedWithText, "2022"},
                   {Reply::RefusedWithoutText, "4711"},
                   {Reply::NotJSON, "not JSON"},
                   {Reply::Http500, "HTTP 500"},
                   {Reply::Dropped, "dropped"},
                   {Reply::Slow, "slower than the time-out"}};
    for (const Action& action : actions) {
        for (const auto& kind : replies) {
            SCOPED_TRACE(std::string(action.name) + ", " + kind.name);
            // A reply scripted in an earlier pass must not answer this one. The served case
            // depends on it most, since it needs the service's own answer.
            service.clearScriptedReplies();
            // Serves three kinds: unchanged as a refusal with text, and with the connection
            // dropped or the reply delayed as a transport fault.
            auto response = LoopbackAccountService::envelope(2022);
            switch (kind.reply) {
                // Nothing is scripted, so the service answers from the accounts it holds.
                case Reply::Served:
                    break;
                case Reply::RefusedWithText:
                    service.scriptReply(action.path, response);
                    break;
                case Reply::RefusedWithoutText:
                    service.scriptReply(action.path, LoopbackAccountService::envelope(4711));
                    break;
                case Reply::NotJSON:
                    service.scriptReply(action.path,
                                        TestHttpServer::Response::with(200, "<html>busy</html>", "text/html"));
                    break;
                case Reply::Http500:
                    service.scriptReply(action.path, TestHttpServer::Response::with(500, "oops", "text/plain"));
                    break;
                case Reply::Dropped:
                    response.dropConnection = true;
                    service.scriptReply(action.path, response);
                    break;
                case Reply::Slow:
                    // Real time, while the time-out runs on the virtual clock: the reply is held
                    // back long enough for timeOutOnce() to expire the request first.
                    response.delayMs = 300;
                    service.scriptReply(action.path, response);
                    break;
            }
            // The slow kind alone gets a step to run while waiting; for the others an empty
            // function makes run() skip it.
            const Outcome outcome =
                run(model, action.start,
                    kind.reply == Reply::Slow ? std::function<void()>([&] { timeOutOnce(action.path); })
                                              : std::function<void()>());
            // The input is well formed in all five actions, so none refuses it up front and
            // failures are reported through the closures.
            EXPECT_TRUE(outcome.returned.isNull());
            switch (kind.reply) {
                case Reply::Served:
                    EXPECT_EQ(outcome.events, action.successEvents);
                    EXPECT_EQ(outcome.toasts,
                              action.successToast.isEmpty() ? QStringList() : QStringList{action.successToast});
                    break;
                case Reply::RefusedWithText:
                    // Code 2022 has a text of its own, which is shown whichever action received
                    // it.
                    EXPECT_EQ(outcome.events, QStringList{QStringLiteral("fail after 0 toasts")});
                    EXPECT_EQ(outcome.toasts, QStringList{localized("STR_ERR_VERIFICATIONCODE_WRONG")});
                    break;
                case Reply::RefusedWithoutText:
                case Reply::NotJSON:
                    // Code 4711 has no text, and an HTML page carries no code at all, so both end
                    // at the action's own fallback. For a code request that key differs from the
                    // one the other four share.
                    EXPECT_EQ(outcome.events, QStringList{QStringLiteral("fail after 0 toasts")});
                    EXPECT_EQ(outcome.toasts, QStringList{localized(action.fallbackKey)});
                    break;
                case Reply::Http500:
                case Reply::Dropped:
                case Reply::Slow:
                    // The toast is the same for all five actions; what depends on the action is
                    // whether it comes before or after the closure.
                    EXPECT_EQ(outcome.events,
                              QStringList{action.toastBeforeFailWithoutReply ? QStringLiteral("fail after 1 toasts")
                                                                             : QStringLiteral("fail after 0 toasts")});
                    EXPECT_EQ(outcome.toasts, QStringList{localized("NetworkAbnormalTips")});
                    break;
            }
            advance(3000); // the toasts go
        }
    }
}

TEST_F(LoginActions, ARefusedConnectionIsANetworkFault)
{
    // Normally nothing listens on port 1 of the loopback address, so the connection is refused at
    // once instead of running into the time-out.
    setSetting(VXAccountServiceSettings::kBaseUrlSetting, QStringLiteral("http://127.0.0.1:1/vxuserauthdb"));
    // Made anew after the setting has changed, so that the client works with the new address.
    freshAccountClient();
    const Outcome outcome = run(model, [](Model& m, Model::Block s, Model::Block f) {
        return m.login(nullptr, kEmail, kPassword, QStringLiteral(""), s, f);
    });
    EXPECT_EQ(outcome.events, QStringList{QStringLiteral("fail after 0 toasts")});
    EXPECT_EQ(outcome.toasts, QStringList{localized("NetworkAbnormalTips")});
    // A failed sign-in must leave neither the password nor the token in the keychain.
    EXPECT_TRUE(keychain->items().isEmpty());
}

TEST_F(LoginActions, WithoutTheAccountServiceSignInSaysItIsNotAvailableHere)
{
    settings.remove(QLatin1String(VXAccountServiceSettings::kBaseUrlSetting));
    platform::ServiceSettings::instance().setValuesForTesting(settings);
    freshAccountClient();
    // Covers an action that returns a message and one that returns nothing; the missing service is
    // reported the same way by both, through the fail closure and then one toast.
    const QList<Start> flows = {
        [](Model& m, Model::Block s, Model::Block f) {
            return m.login(nullptr, kEmail, kPassword, QStringLiteral(""), s, f);
        },
        [](Model& m, Model::Block s, Model::Block f) {
            m.getVerCode(nullptr, kEmail, QStringLiteral(""), s, f);
            return QString();
        },
    };
    for (const Start& flow : flows) {
        const Outcome outcome = run(model, flow);
        EXPECT_EQ(outcome.events, QStringList{QStringLiteral("fail after 0 toasts")});
        EXPECT_EQ(outcome.toasts, QStringList{localized("ServiceNotConfigured")});
        advance(3000);
    }
    // The loopback service is still running, so an empty call list shows that neither action sent
    // it anything.
    EXPECT_TRUE(service.calls().empty());
}

TEST_F(LoginActions, ASignInRefusedWithAnAnswerThatIsNotTheServicesSaysSo)
{
    addEmailAccount();
    // Status 200 with an HTML body: the transport succeeds, so it is the absent result code that
    // turns this into a refusal, with its own log line.
    service.scriptReply(kUserPath + QStringLiteral("loginInternationalV2"),
                        TestHttpServer::Response::with(200, "<html>captive portal</html>", "text/html"));
    // Constructed before the action starts, so that the line written during the sign-in falls
    // within the capture.
    testsupport::StderrCapture errors;
    run(model, [](Model& m, Model::Block s, Model::Block f) {
        return m.login(nullptr, kEmail, kPassword, QStringLiteral(""), s, f);
    });
    EXPECT_NE(errors.text().find("sign-in refused: the reply carries no result code"), std::string::npos)
        << errors.text();
}

// Compares each request as it arrives at the service. run() returns after a closure has run, so
// lastCall() is then the request just made.
TEST_F(LoginActions, TheRequestsCarryWhatTheFormsPass)
{
    addEmailAccount();
    const QString code = QLatin1String(LoopbackAccountService::kVerifyCode);
    // The e-mail forms pass an empty calling code: the V2 endpoints, with "cname" empty.
    run(model, [](Model& m, Model::Block s, Model::Block f) {
        m.getVerCode(nullptr, kEmail, QStringLiteral(""), s, f);
        return QString();
    });
    auto call = service.lastCall();
    EXPECT_EQ(call.method, QByteArray("GET"));
    EXPECT_EQ(call.path, kUserPath + QStringLiteral("getVerifyCodeV2"));
    EXPECT_EQ(call.request.query.value(QStringLiteral("account")), kEmail);
    // value() gives an empty string for an absent key too, so contains() is needed to prove that
    // "cname" was sent at all.
    EXPECT_TRUE(call.request.query.contains(QStringLiteral("cname")));
    EXPECT_EQ(call.request.query.value(QStringLiteral("cname")), QString());

    run(model, [](Model& m, Model::Block s, Model::Block f) {
        m.getVerCode(nullptr, QStringLiteral("+1 (555) & co"), QStringLiteral("1"), s, f);
        return QString();
    });
    // Left unescaped, the ampersand would start a new parameter and the plus sign could be read as
    // a blank. The service has to see the text exactly as it was typed.
    EXPECT_EQ(service.lastCall().request.query.value(QStringLiteral("account")), QStringLiteral("+1 (555) & co"));
    EXPECT_EQ(service.lastCall().request.query.value(QStringLiteral("cname")), QStringLiteral("1"));

    run(model, [](Model& m, Model::Block s, Model::Block f) {
        return m.login(nullptr, kEmail, kPassword, QStringLiteral(""), s, f);
    });
    call = service.lastCall();
    EXPECT_EQ(call.path, kUserPath + QStringLiteral("loginInternationalV2"));
    // Compares the whole object, so an extra member would fail as well. The password travels as a
    // digest and "token" is present but empty.
    EXPECT_EQ(call.payload,
              (QJsonObject{
                  {"account", kEmail}, {"password", service.passwordDigest(kPassword)}, {"token", ""}, {"cname", ""}}));

    run(model, [code](Model& m, Model::Block s, Model::Block f) {
        return m.registered(nullptr, kPhone, kPassword, code, QStringLiteral("86"), s, f);
    });
    call = service.lastCall();
    EXPECT_EQ(call.path, kUserPath + QStringLiteral("registerInternationalV2"));
    // Here single members are compared, so other members of the registration payload are not
    // pinned down.
    EXPECT_EQ(call.payload.value(QStringLiteral("cname")), QJsonValue(QStringLiteral("86")));
    EXPECT_EQ(call.payload.value(QStringLiteral("verifyCode")), QJsonValue(code));
    EXPECT_EQ(call.payload.value(QStringLiteral("password")), QJsonValue(service.passwordDigest(kPassword)));

    run(model, [code](Model& m, Model::Block s, Model::Block f) {
        return m.codeLogin(nullptr, kPhone, code, QStringLiteral("86"), s, f);
    });
    EXPECT_EQ(service.lastCall().payload,
              (QJsonObject{{"account", kPhone}, {"cname", "86"}, {"verifyCode", code}, {"productType", "KESTROVA"}}));

    run(model, [code](Model& m, Model::Block s, Model::Block f) {
        return m.resetPwd(nullptr, kEmail, QStringLiteral("fresh-pass"), code, QStringLiteral(""), s, f);
    });
    call = service.lastCall();
    EXPECT_EQ(call.path, kUserPath + QStringLiteral("updatePassword"));
    // The digest is that of the new password, which differs from the one the account was created
    // with, so a mix-up of the two would show.
    EXPECT_EQ(call.payload.value(QStringLiteral("password")),
              QJsonValue(service.passwordDigest(QStringLiteral("fresh-pass"))));
    EXPECT_EQ(call.payload.value(QStringLiteral("notify")), QJsonValue(QStringLiteral("1")));
}

TEST_F(LoginActions, APasswordLoginStoresTheUserWithSecretsInTheKeyring)
{
    addPhoneAccount();
    // Stores a different calling code first, so that the 86 found afterwards can only come from
    // this sign-in.
    record().setCname(QStringLiteral("33"));
    const Outcome outcome = run(model, [](Model& m, Model::Block s, Model::Block f) {
        return m.login(nullptr, kPhone, kPassword, QStringLiteral("86"), s, f);
    });
    // Stops the test on a failed sign-in, since the record checks below would then compare
    // leftovers.
    ASSERT_EQ(outcome.events, QStringList{QStringLiteral("success after 0 toasts")});
    EXPECT_EQ(record().account(), kPhone);
    EXPECT_EQ(record().userId(), QStringLiteral("1002"));
    EXPECT_EQ(record().nickName(), QStringLiteral("nick-1002"));
    EXPECT_EQ(record().cname(), QStringLiteral("86")) << "the calling code the form passed";
    EXPECT_EQ(record().token(), QStringLiteral("tok-1002"));
    // Comparing the whole map shows that the keychain holds these two items and nothing else. The
    // password is kept as typed, not as the digest that was sent.
    EXPECT_EQ(keychain->items(),
              (QMap<QString, QString>{{QLatin1String(VXDevicePersonInfo::kPasswordItem), kPassword},
                                      {QLatin1String(VXDevicePersonInfo::kTokenItem), QStringLiteral("tok-1002")}}));
    EXPECT_TRUE(record().remembersSecrets());

    // An e-mail log-in removes a stored calling code.
    addEmailAccount();
    run(model, [](Model& m, Model::Block s, Model::Block f) {
        return m.login(nullptr, kEmail, kPassword, QStringLiteral(""), s, f);
    });
    // Null and not merely empty: signing in by e-mail removes the code that the phone sign-in
    // stored.
    EXPECT_TRUE(record().cname().isNull());
    EXPECT_EQ(record().account(), kEmail);
}

TEST_F(LoginActions, ACodeLoginStoresThePasswordAndCallingCodeTheServiceGives)
{
    addPhoneAccount();
    const Outcome outcome = run(model, [](Model& m, Model::Block s, Model::Block f) {
        // The form's calling code is not what is stored: the reply's is.
        return m.codeLogin(nullptr, kPhone, QLatin1String(LoopbackAccountService::kVerifyCode), QStringLiteral("1"), s,
                           f);
    });
    ASSERT_EQ(outcome.events, QStringList{QStringLiteral("success after 0 toasts")});
    EXPECT_EQ(record().cname(), QStringLiteral("86"));
    // No password is typed in a code sign-in, so the digest that the service returns is stored in
    // its place, unlike the plain text kept after a password sign-in.
    EXPECT_EQ(keychain->items().value(QLatin1String(VXDevicePersonInfo::kPasswordItem)),
              service.passwordDigest(kPassword));
    EXPECT_EQ(keychain->items().value(QLatin1String(VXDevicePersonInfo::kTokenItem)), QStringLiteral("tok-1002"));

    // A reply without "userInfo" leaves nothing of an earlier sign-in behind.
    service.scriptReply(kUserPath + QStringLiteral("quickSignInV2"), LoopbackAccountService::envelope(200));
    run(model, [](Model& m, Model::Block s, Model::Block f) {
        return m.codeLogin(nullptr, kPhone, QLatin1String(LoopbackAccountService::kVerifyCode), QStringLiteral("86"), s,
                           f);
    });
    // Without user data in the reply, the token and identity of the earlier account must not pass
    // for those of the new sign-in, so the record and the keychain are both emptied.
    EXPECT_TRUE(record().token().isEmpty());
    EXPECT_TRUE(record().userId().isNull());
    EXPECT_TRUE(record().cname().isNull());
    EXPECT_TRUE(keychain->items().isEmpty());
}

// Reply 2016 means that the account exists. Sign-in by code and password reset go on to request a
// code on 2016 alone; registration stops there with "ERR_ACCOUNT_EXISTED" and goes on otherwise.
// An unreadable reply therefore refuses a sign-in but lets a registration continue.
TEST_F(LoginActions, ExistenceCheckDecidesWhetherACodeIsSent)
{
    addEmailAccount();
    const QString checkPath = kUserPath + QStringLiteral("checkAccountExists");
    const QString codePath = kUserPath + QStringLiteral("getVerifyCodeV2");
    const struct {
        unsigned purpose;
        int reply; // 0: not JSON
        bool codeSent;
        const char* toastKey;
    } cases[] = {
        {Model::LoginByCode, 2016, true, "VerificationCodeSent"},
        {Model::LoginByCode, 200, false, "EnterCorrectAccount"},
        {Model::LoginByCode, 0, false, "EnterCorrectAccount"},
        {Model::PasswordReset, 2016, true, "VerificationCodeSent"},
        {Model::PasswordReset, 2004, false, "EnterCorrectAccount"},
        {Model::Registration, 2016, false, "ERR_ACCOUNT_EXISTED"},
        {Model::Registration, 200, true, "VerificationCodeSent"},
        {Model::Registration, 2004, true, "VerificationCodeSent"},
        {Model::Registration, 0, true, "VerificationCodeSent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("purpose %1, reply %2").arg(c.purpose).arg(c.reply).toStdString());
        service.scriptReply(checkPath, c.reply == 0 ? TestHttpServer::Response::with(200, "busy", "text/plain")
                                                    : LoopbackAccountService::envelope(c.reply));
        // Calls add up over the cases, so the number of codes sent is taken as a difference.
        const std::size_t codesBefore = service.callsTo(codePath).size();
        const Outcome outcome = run(model, [&](Model& m, Model::Block s, Model::Block f) {
            return m.getVerCodeAndCheckAccount(nullptr, kEmail, QStringLiteral(""), c.purpose, s, f);
        });
        EXPECT_EQ(service.callsTo(codePath).size() - codesBefore, c.codeSent ? 1u : 0u);
        EXPECT_EQ(service.callsTo(checkPath).back().payload, (QJsonObject{{"account", kEmail}, {"cname", ""}}));
        EXPECT_EQ(outcome.events, QStringList{c.codeSent ? QStringLiteral("success after 0 toasts")
                                                         : QStringLiteral("fail after 0 toasts")});
        EXPECT_EQ(outcome.toasts, QStringList{localized(c.toastKey)});
        advance(3000);
    }
}

TEST_F(LoginActions, ExistenceCheckRefusesBadInputAndOutlivesNoViewModel)
{
    // Bad input: the message is returned and shown, nothing is sent, no closure runs.
    const Outcome refused = run(model, [](Model& m, Model::Block s, Model::Block f) {
        return m.getVerCodeAndCheckAccount(nullptr, QStringLiteral("12a"), QStringLiteral("86"), Model::LoginByCode, s,
                                           f);
    });
    EXPECT_EQ(refused.returned, localized("EnterCorrectPhone"));
    EXPECT_TRUE(refused.events.isEmpty());
    EXPECT_EQ(refused.toasts, QStringList{localized("EnterCorrectPhone")});
    EXPECT_TRUE(service.calls().empty());

    // The view model goes while the check is on its way: no code is requested, nobody is told.
    addEmailAccount();
    // Held on the heap so that it can be destroyed while its request is under way; the fixture's
    // own model lives until the test ends.
    auto gone = std::make_unique<Model>();
    int closures = 0;
    EXPECT_TRUE(
        gone->getVerCodeAndCheckAccount(
                nullptr, kEmail, QStringLiteral(""), Model::LoginByCode, [&] { ++closures; }, [&] { ++closures; })
            .isNull());
    // Destroyed before the event loop turns again, so the reply to the check finds the view model
    // gone.
    gone.reset();
    waitFor([&] { return !service.callsTo(kUserPath + QStringLiteral("checkAccountExists")).empty(); });
    // Waiting until traffic has settled makes the zero below a result and not just an early look.
    // It also keeps the local counter alive for as long as a closure might still run.
    waitUntilQuiet();
    EXPECT_EQ(closures, 0);
    EXPECT_TRUE(service.callsTo(kUserPath + QStringLiteral("getVerifyCodeV2")).empty());

    // Without a reply the fail closure runs whether or not the view model is still there.
    service.scriptReply(kUserPath + QStringLiteral("checkAccountExists"),
                        TestHttpServer::Response::with(500, "oops", "text/plain"));
    const Outcome noReply = run(model, [](Model& m, Model::Block s, Model::Block f) {
        return m.getVerCodeAndCheckAccount(nullptr, kEmail, QStringLiteral(""), Model::Registration, s, f);
    });
    EXPECT_EQ(noReply.events, QStringList{QStringLiteral("fail after 0 toasts")});
    EXPECT_EQ(noReply.toasts.last(), localized("NetworkAbnormalTips"));
}

TEST_F(LoginActions, BannerRecordAddressesAreEncodedAndPickedBySet)
{
    setSetting(Model::kBannerImageBaseUrlSetting, QStringLiteral("https://img.example/"));
    // The names hold characters that would break a query if left unescaped: a blank, &, =, # and
    // ?. img2 is empty and img5 is absent, and neither may produce an address.
    service.setBannerRecord(QJsonObject{{"img1", "spring sale&x=1.png"},
                                        {"img2", ""},
                                        {"img3", "b#c/d?.png"},
                                        {"img4", "four.png"},
                                        {"img6", "six.png"}});
    // Turns the two closures into one value: the list on success, or the single entry "failed".
    // The optional keeps an empty list apart from an answer that has not come yet.
    auto fetch = [this](int type) {
        auto result = std::make_shared<std::optional<QStringList>>();
        bool failed = false;
        model.findLastVXBannerSuccess([result](const QStringList& urls) { *result = urls; },
                                      [&failed] { failed = true; }, type);
        waitFor([&] { return result->has_value() || failed; });
        return result->value_or(QStringList{QStringLiteral("failed")});
    };
    const QString base = QStringLiteral("https://img.example/vxuserauthdb/Vocta/apiVXBanner/downloadBanner?fileName=");
    // Type 1 yields img1 and img3, type 0 yields img4 and img6. Every reserved character in a name
    // is percent-encoded, including the slash, so "b#c/d?.png" stays one parameter value.
    EXPECT_EQ(fetch(1), (QStringList{base + QStringLiteral("spring%20sale%26x%3D1.png"),
                                     base + QStringLiteral("b%23c%2Fd%3F.png")}));
    // Decoding gives back the original name, which shows that & and = stayed inside the parameter
    // instead of splitting it.
    EXPECT_EQ(QUrlQuery(QUrl(fetch(1).first())).queryItemValue(QStringLiteral("fileName"), QUrl::FullyDecoded),
              QStringLiteral("spring sale&x=1.png"));
    EXPECT_EQ(fetch(0), (QStringList{base + QStringLiteral("four.png"), base + QStringLiteral("six.png")}));
    // The view model keeps the fetched list as well, so bannerArray() matches what the closure
    // received.
    EXPECT_EQ(model.bannerArray(), fetch(0));

    service.setBannerRecord(QJsonObject{});
    // Code 200 without a record is a success with an empty list, while code 300 further down runs
    // the fail closure.
    service.scriptReply(QStringLiteral("/Vocta/apiVXBanner/findLastVXBanner"), LoopbackAccountService::envelope(200));
    EXPECT_EQ(fetch(1), QStringList()) << "no record: an empty list";
    service.scriptReply(QStringLiteral("/Vocta/apiVXBanner/findLastVXBanner"), LoopbackAccountService::envelope(300));
    EXPECT_EQ(fetch(1), QStringList{QStringLiteral("failed")});
}

TEST_F(LoginActions, WithoutAKeyringTheSignInLastsForThisRunAndNothingSecretIsWritten)
{
    // Set before the sign-in, so that storing the secrets fails while the sign-in itself succeeds.
    keychain->setReachable(false);
    addEmailAccount();
    testsupport::StderrCapture stderrText;
    const Outcome outcome = run(model, [](Model& m, Model::Block s, Model::Block f) {
        return m.login(nullptr, kEmail, kPassword, QStringLiteral(""), s, f);
    });
    ASSERT_EQ(outcome.events, QStringList{QStringLiteral("success after 0 toasts")});
    EXPECT_FALSE(record().remembersSecrets());
    EXPECT_EQ(record().token(), QStringLiteral("tok-1001")) << "usable for this run";
    EXPECT_EQ(record().userPassword(), kPassword);
    // Joins the fixture's record of written output with the captured stderr text, so that one
    // search covers both.
    const QString written = everythingWritten() + QString::fromStdString(stderrText.text());
    for (const QString& secret : {kPassword, QStringLiteral("tok-1001"), service.passwordDigest(kPassword)}) {
        EXPECT_FALSE(written.contains(secret)) << secret.toStdString();
    }
    // A fresh record (the next start) has nothing to sign in with.
    freshRecord();
    // The keyring comes back before the checks, so an empty token means that nothing was stored
    // and not that the store could not be read.
    keychain->setReachable(true);
    EXPECT_TRUE(record().token().isEmpty());
    EXPECT_TRUE(record().userPassword().isEmpty());
}

// No flow writes a password, token, payload or Authorization value to a log line or a file.
TEST_F(LoginActions, NoSecretReachesALogLineOrAFile)
{
    addEmailAccount();
    addPhoneAccount();
    const QString code = QLatin1String(LoopbackAccountService::kVerifyCode);
    testsupport::StderrCapture stderrText;
    // The order matters: the reset comes after the sign-in that uses the old password of the same
    // account. A wrong password is included because a refused sign-in has its own path to the log.
    const QList<Start> flows = {
        [](Model& m, Model::Block s, Model::Block f) {
            return m.login(nullptr, kEmail, kPassword, QStringLiteral(""), s, f);
        },
        [](Model& m, Model::Block s, Model::Block f) {
            return m.login(nullptr, kEmail, QStringLiteral("wrong-pass"), QStringLiteral(""), s, f);
        },
        [code](Model& m, Model::Block s, Model::Block f) {
            return m.codeLogin(nullptr, kPhone, code, QStringLiteral("86"), s, f);
        },
        [code](Model& m, Model::Block s, Model::Block f) {
            return m.registered(nullptr, QStringLiteral("b@example.com"), QStringLiteral("other-pass"), code,
                                QStringLiteral(""), s, f);
        },
        [code](Model& m, Model::Block s, Model::Block f) {
            return m.resetPwd(nullptr, kEmail, QStringLiteral("renewed-pass"), code, QStringLiteral(""), s, f);
        },
        [](Model& m, Model::Block s, Model::Block f) {
            return m.getVerCodeAndCheckAccount(nullptr, kPhone, QStringLiteral("86"), Model::LoginByCode, s, f);
        },
    };
    for (const Start& flow : flows) {
        run(model, flow);
    }
    // These values are known in advance; payloads and headers that arise during the flows are
    // added from the recorded calls below.
    QStringList secrets{kPassword,
                        QStringLiteral("wrong-pass"),
                        QStringLiteral("other-pass"),
                        QStringLiteral("renewed-pass"),
                        QStringLiteral("tok-1001"),
                        QStringLiteral("tok-1002"),
                        service.passwordDigest(kPassword)};
    for (const auto& call : service.calls()) {
        const QString field = call.request.query.value(QStringLiteral("accountJson"));
        // An empty string is contained in any text, so adding one would make the final search fail
        // for no reason.
        if (!field.isEmpty()) {
            secrets.append(field);
        }
        // The header is collected where one was sent, which also keeps an empty value out of the
        // list.
        if (call.authorizationSent) {
            secrets.append(QString::fromLatin1(call.request.headers.value("authorization")));
        }
    }
    const QString written = everythingWritten() + QString::fromStdString(stderrText.text());
    // Keeps the search from passing on nothing: with no output at all, none of the secrets could
    // be found.
    EXPECT_FALSE(written.isEmpty()) << "the flows log what they do";
    for (const QString& secret : secrets) {
        EXPECT_FALSE(written.contains(secret)) << secret.toStdString();
    }
}

} // namespace
