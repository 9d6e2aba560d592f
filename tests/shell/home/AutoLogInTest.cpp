// The automatic log-in at start, end to end: the home controller, the signed-in user record in an
// in-memory keyring and the loopback account service.
#include "cloud/account/VXBusiness.h"
#include "cloud/user/VXDevicePersonInfo.h"
#include "foundation/config/KestrovaConfig.h"
#include "foundation/language/VXLanguageManager.h"
#include "platform/core/AppContext.h"
#include "platform/core/ServiceSettings.h"
#include "platform/core/UserDefaults.h"
#include "platform/keychain/Keychain.h"
#include "shell/home/VXAccountAutoLogIn.h"
#include "shell/home/VXHomeController.h"
#include "shell/home/VXHomePages.h"
#include "support/EventLoop.h"
#include "support/Sandbox.h"
#include "support/keychain/MemoryKeychain.h"
#include "support/server/LoopbackAccountService.h"

#include <gtest/gtest.h>

namespace {

using testsupport::LoopbackAccountService;
using testsupport::TestHttpServer;

const QString kKey = QStringLiteral("Auto9Key");
const QString kLogInPath = QStringLiteral("/Vocta/apiWebUserInfo/loginInternational");

// The real service, telling the test when its answer has been handled.
class ObservedAutoLogIn final : public VXAutoLogInService {
public:
    void whenStoredAccountReady(std::function<void()> ready) override { real.whenStoredAccountReady(std::move(ready)); }
    StoredAccount storedAccount() override { return real.storedAccount(); }
    void login(const QString& account, const QString& password, const QString& token, const QString& cname,
               Success success, Failure failure) override
    {
        ++logins;
        real.login(
            account, password, token, cname,
            [this, success](const QJsonObject& reply) {
                success(reply);
                answered = true;
            },
            [this, failure](const QString& error) {
                failure(error);
                answered = true;
            });
    }
    void setToken(const QString& token) override { real.setToken(token); }
    void setUserId(const QString& userId) override { real.setUserId(userId); }
    void setUserPassword(const QString& password) override { real.setUserPassword(password); }

    VXAccountAutoLogIn real;
    int logins = 0;
    bool answered = false;
};

class AutoLogIn : public ::testing::Test {
protected:
    AutoLogIn()
    {
        VXLanguageManager::manager().reloadForTesting();
        platform::Keychain::setShared(keychain);
        EXPECT_TRUE(service.start());
        platform::ServiceSettings::instance().setValuesForTesting(
            QJsonObject{{QLatin1String(VXAccountServiceSettings::kBaseUrlSetting), service.baseUrl()},
                        {QLatin1String(VXAccountServiceSettings::kPayloadKeySetting), kKey}});
        // The loopback service speaks plain HTTP, which only the test environment allows.
        platform::UserDefaults::standard().setBool(QLatin1String(KestrovaConfig::kDebugOrReleaseDefault), true);
        VXHomeServices::shared().setAutoLogInService(observed);
        service.addAccount(QStringLiteral("a@b.c"), QStringLiteral("pw-1"), QStringLiteral("7"),
                           QStringLiteral("fresh-token"));
    }

    void storeCredentials(const QString& password)
    {
        VXDevicePersonInfo& record = VXDevicePersonInfo::sharedInstanced();
        record.setAccount(QStringLiteral("a@b.c"));
        record.setUserId(QStringLiteral("7"));
        record.setToken(QStringLiteral("old-token"));
        record.setUserPassword(password);
    }
    // Builds the home controller and waits until its log-in has been answered.
    void start()
    {
        home = std::make_unique<VXHomeController>();
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return observed->answered; }));
    }

    testsupport::Sandbox sandbox;
    std::shared_ptr<testsupport::MemoryKeychain> keychain = std::make_shared<testsupport::MemoryKeychain>();
    LoopbackAccountService service{kKey};
    std::shared_ptr<ObservedAutoLogIn> observed = std::make_shared<ObservedAutoLogIn>();
    std::unique_ptr<VXHomeController> home;
};

TEST_F(AutoLogIn, AcceptedCredentialsRenewTheToken)
{
    storeCredentials(QStringLiteral("pw-1"));
    start();
    EXPECT_EQ(service.lastCall().path, kLogInPath);
    EXPECT_EQ(service.lastCall().payload.value(QStringLiteral("token")).toString(), QStringLiteral("old-token"));
    EXPECT_EQ(VXDevicePersonInfo::sharedInstanced().token(), QStringLiteral("fresh-token"));
}

TEST_F(AutoLogIn, RefusedCredentialsSignTheUserOut)
{
    storeCredentials(QStringLiteral("changed-elsewhere"));
    start();
    VXDevicePersonInfo& record = VXDevicePersonInfo::sharedInstanced();
    EXPECT_TRUE(record.token().isNull());
    EXPECT_TRUE(record.userId().isNull());
    EXPECT_TRUE(record.userPassword().isNull());
    EXPECT_EQ(record.account(), QStringLiteral("a@b.c"));
}

TEST_F(AutoLogIn, AnAnswerThatIsNotJsonKeepsTheCredentials)
{
    storeCredentials(QStringLiteral("pw-1"));
    service.server().route("POST", QLatin1String(LoopbackAccountService::kBasePath) + kLogInPath,
                           TestHttpServer::Response::with(200, "<html>maintenance</html>", "text/html"));
    start();
    EXPECT_EQ(VXDevicePersonInfo::sharedInstanced().token(), QStringLiteral("old-token"));
    EXPECT_EQ(VXDevicePersonInfo::sharedInstanced().userPassword(), QStringLiteral("pw-1"));
}

// A keyring behind an unlock prompt nobody has answered yet: the window handles its events, and
// the log-in goes with the stored credentials once the keyring answers.
TEST_F(AutoLogIn, TheLogInWaitsForTheKeyringAndTheWindowDoesNot)
{
    storeCredentials(QStringLiteral("pw-1"));
    platform::AppContext::current().set<VXDevicePersonInfo>(nullptr); // a new start reads the keyring
    keychain->hold();
    home = std::make_unique<VXHomeController>();
    home->show();
    ASSERT_TRUE(testsupport::handlesEventsUntil([&] { return keychain->waiting() > 0; }))
        << "the main thread handles its events while the keyring is asked";
    EXPECT_EQ(observed->logins, 0);

    keychain->release();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return observed->answered; }));
    EXPECT_EQ(service.lastCall().payload.value(QStringLiteral("token")).toString(), QStringLiteral("old-token"));
    EXPECT_EQ(VXDevicePersonInfo::sharedInstanced().token(), QStringLiteral("fresh-token"));
}

TEST_F(AutoLogIn, NothingIsSentWithoutAStoredPassword)
{
    storeCredentials(QString());
    home = std::make_unique<VXHomeController>();
    testsupport::processPendingEvents();
    EXPECT_EQ(observed->logins, 0);
    EXPECT_TRUE(service.server().requests().empty());
}

} // namespace
