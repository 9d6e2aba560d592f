// The desktop keyring against a real Secret Service: gnome-keyring-daemon with a throw-away,
// unlocked "login" keyring on a private session bus, all inside the test's sandbox. A sign-in is
// stored, read, replaced and deleted; a locked keyring and a service that has gone refuse at once
// (the caller learns it, nothing hangs, nothing lands in a file), and the signed-in record then
// says the sign-in lasts for this run only, which is what the log-in page tells the user. A
// keyring that does not answer at all holds a caller no longer than the keyring's bound on the
// platform clock, and is used again once it answers.
#include "cloud/user/VXDevicePersonInfo.h"
#include "platform/core/Clock.h"
#include "platform/core/UserDefaults.h"
#include "platform/keychain/DesktopKeychain.h"

#include "support/EventLoop.h"
#include "support/Sandbox.h"
#include "support/dbus/DBusDaemon.h"
#include "support/dbus/SecretServiceDaemon.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <chrono>
#include <future>
#include <memory>

namespace {

using testsupport::DBusDaemon;
using testsupport::SecretServiceDaemon;
using namespace std::chrono_literals;

// One bus and one keyring daemon for the whole run: the keyring library keeps its connection to
// the session bus for the life of the process, and that connection (GLib's) ends the process when
// its bus goes away, so the bus is left to end with the test process.
DBusDaemon* sessionBus = nullptr;

struct SecretServiceRun {
    testsupport::Sandbox sandbox;
    DBusDaemon& bus = *(sessionBus != nullptr ? sessionBus : (sessionBus = new DBusDaemon));
    std::unique_ptr<SecretServiceDaemon> keyring;
    QString error;
    bool ready = false;
};
SecretServiceRun* run = nullptr;

// Whether any file below the sandboxed home holds `text` as it is.
bool anyFileHolds(const QByteArray& text)
{
    QDirIterator files(run->sandbox.home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text)) {
            return true;
        }
    }
    return false;
}

class SecretServiceKeychain : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!DBusDaemon::available() || !SecretServiceDaemon::available()) {
            return;
        }
        run = new SecretServiceRun;
        if (!run->bus.start(&run->error)) {
            return;
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", run->bus.address().toUtf8());
        run->keyring = std::make_unique<SecretServiceDaemon>(run->bus.address());
        run->ready = run->keyring->start(&run->error);
    }
    static void TearDownTestSuite()
    {
        delete run;
        run = nullptr;
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    void SetUp() override
    {
        if (run == nullptr) {
            GTEST_SKIP() << "dbus-daemon or gnome-keyring-daemon is not installed (scripts/bootstrap installs them)";
        }
        ASSERT_TRUE(run->ready) << run->error.toStdString();
    }

    // A signed-in record over this keyring and preferences in the sandbox.
    static std::unique_ptr<VXDevicePersonInfo> signedInRecord(platform::UserDefaults& defaults)
    {
        return std::make_unique<VXDevicePersonInfo>(&defaults, std::make_shared<platform::DesktopKeychain>(),
                                                    std::nullopt);
    }
    // On the main thread the record asks the keyring without waiting: these wait for its answers.
    static void waitLoaded(VXDevicePersonInfo& record)
    {
        bool loaded = false;
        record.loadSecrets([&] { loaded = true; });
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return loaded; }, 60000));
    }
    static bool keptAfterAnswers(VXDevicePersonInfo& record)
    {
        std::optional<bool> remembered;
        record.whenSecretsKept([&](bool kept) { remembered = kept; });
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return remembered.has_value(); }, 60000));
        return remembered.value_or(false);
    }
};

// Two keyring objects one after the other, each with several calls: the second object's calls
// must not wait on a job queue left behind with the first one.
TEST_F(SecretServiceKeychain, StoresReadsReplacesAndDeletesASignIn)
{
    const QString item = QStringLiteral("userPassword");
    {
        platform::DesktopKeychain keychain;
        EXPECT_EQ(keychain.readPassword(item), std::nullopt);
        EXPECT_TRUE(keychain.writePassword(item, QStringLiteral("first-secret-1")));
        EXPECT_EQ(keychain.readPassword(item), QStringLiteral("first-secret-1"));
        EXPECT_TRUE(keychain.writePassword(item, QStringLiteral("second-secret-2")));
    }
    // Another keyring object, as after a restart, finds the replaced value.
    platform::DesktopKeychain keychain;
    EXPECT_EQ(keychain.readPassword(item), QStringLiteral("second-secret-2"));
    EXPECT_FALSE(anyFileHolds("second-secret-2")) << "the keyring keeps its secrets encrypted";
    EXPECT_TRUE(keychain.deletePassword(item));
    EXPECT_EQ(keychain.readPassword(item), std::nullopt);
    EXPECT_TRUE(keychain.deletePassword(item)) << "deleting what is not there is no failure";

    // The signed-in record keeps its token and password there, and a new start reads them back.
    platform::UserDefaults defaults(run->sandbox.home() + QStringLiteral("/record.plist"));
    {
        auto record = signedInRecord(defaults);
        record->setToken(QStringLiteral("token-abc"));
        record->setUserPassword(QStringLiteral("password-xyz"));
        EXPECT_TRUE(keptAfterAnswers(*record));
    }
    auto restarted = signedInRecord(defaults);
    waitLoaded(*restarted);
    EXPECT_EQ(restarted->token(), QStringLiteral("token-abc"));
    EXPECT_EQ(restarted->userPassword(), QStringLiteral("password-xyz"));
    EXPECT_FALSE(anyFileHolds("password-xyz"));
    restarted->setToken(QString());
    restarted->setUserPassword(QString());
    (void)keptAfterAnswers(*restarted);
    EXPECT_EQ(keychain.readPassword(QLatin1String(VXDevicePersonInfo::kTokenItem)), std::nullopt);
}

TEST_F(SecretServiceKeychain, AKeyringThatDoesNotAnswerIsGivenUpOnAndUsedAgainOnceItAnswers)
{
    auto clock = std::make_shared<platform::VirtualClock>();
    platform::Clock::setInstance(clock);
    platform::DesktopKeychain keychain;
    ASSERT_TRUE(keychain.writePassword(QStringLiteral("token"), QStringLiteral("kept-before")));
    ASSERT_TRUE(run->keyring->pause());

    // The call waits for its answer as long as the bound on the platform clock, then fails as
    // with no keyring. The loop moves the clock until then; its count only guards against a hang.
    auto given = std::async(std::launch::async, [&] { return keychain.readPassword(QStringLiteral("token")); });
    for (int round = 0; round < 1000 && given.wait_for(10ms) != std::future_status::ready; ++round) {
        clock->advanceMs(500);
    }
    ASSERT_EQ(given.wait_for(0s), std::future_status::ready) << "the call never gave up";
    EXPECT_EQ(given.get(), std::nullopt);
    EXPECT_GE(clock->nowMs(), platform::DesktopKeychain::kAnswerTimeoutMs) << "it waited its whole bound";

    // Until that request has its answer, every call fails at once: the clock stands still here.
    auto refused = std::async(std::launch::async, [&] {
        return keychain.writePassword(QStringLiteral("token"), QStringLiteral("while-frozen"));
    });
    ASSERT_EQ(refused.wait_for(60s), std::future_status::ready) << "a later call waits for the frozen one";
    EXPECT_FALSE(refused.get());
    // A start meanwhile: no token, so no automatic log-in, and a sign-in lasts for this run only.
    platform::UserDefaults defaults(run->sandbox.home() + QStringLiteral("/frozen.plist"));
    auto record = signedInRecord(defaults);
    waitLoaded(*record);
    EXPECT_EQ(record->token(), QString());
    record->setToken(QStringLiteral("token-while-frozen"));
    EXPECT_FALSE(keptAfterAnswers(*record));
    EXPECT_EQ(record->token(), QStringLiteral("token-while-frozen"));

    // Once the keyring answers what it was asked, calls reach it again, and nothing sent while it
    // was frozen was kept.
    run->keyring->resume();
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] { return keychain.readPassword(QStringLiteral("token")) == QStringLiteral("kept-before"); }, 60000));
    EXPECT_TRUE(keychain.writePassword(QStringLiteral("token"), QStringLiteral("after-the-answer")));
    EXPECT_EQ(keychain.readPassword(QStringLiteral("token")), QStringLiteral("after-the-answer"));
    EXPECT_TRUE(keychain.deletePassword(QStringLiteral("token")));
}

// A start and a sign-in while the keyring keeps its answers (an unlock prompt nobody has answered
// yet): the window goes on handling its events, the record holds what it was given, and once the
// keyring answers the stored token is there and the sign-in is kept. (The keyring's bound runs on a
// clock that stands still here: only its answer ends the wait.)
TEST_F(SecretServiceKeychain, TheWindowNeverWaitsForAKeyringThatKeepsItsAnswers)
{
    platform::Clock::setInstance(std::make_shared<platform::VirtualClock>());
    platform::DesktopKeychain direct;
    ASSERT_TRUE(direct.writePassword(QStringLiteral("token"), QStringLiteral("stored-token")));
    ASSERT_TRUE(run->keyring->pause());

    platform::UserDefaults defaults(run->sandbox.home() + QStringLiteral("/prompt.plist"));
    auto record = signedInRecord(defaults);
    EXPECT_TRUE(record->token().isNull()) << "unknown until the keyring answers";
    record->setUserPassword(QStringLiteral("typed-meanwhile"));
    ASSERT_TRUE(testsupport::handlesEventsUntil([] { return true; }))
        << "the main thread handles its events while the keyring is asked";
    EXPECT_FALSE(record->secretsLoaded());

    run->keyring->resume();
    waitLoaded(*record);
    EXPECT_EQ(record->token(), QStringLiteral("stored-token"));
    EXPECT_EQ(record->userPassword(), QStringLiteral("typed-meanwhile")) << "the newer value stands";
    EXPECT_TRUE(keptAfterAnswers(*record));
    EXPECT_EQ(direct.readPassword(QStringLiteral("userPassword")), QStringLiteral("typed-meanwhile"));
    EXPECT_TRUE(direct.deletePassword(QStringLiteral("userPassword")));
    EXPECT_TRUE(direct.deletePassword(QStringLiteral("token")));
}

TEST_F(SecretServiceKeychain, ALockedKeyringRefusesAndTheRecordSaysSo)
{
    platform::DesktopKeychain keychain;
    ASSERT_TRUE(keychain.writePassword(QStringLiteral("token"), QStringLiteral("before-the-lock")));
    QString error;
    ASSERT_TRUE(run->keyring->lockDefaultCollection(&error)) << error.toStdString();

    EXPECT_FALSE(keychain.writePassword(QStringLiteral("token"), QStringLiteral("while-locked")));
    EXPECT_NE(keychain.readPassword(QStringLiteral("token")), QStringLiteral("while-locked"));
    EXPECT_TRUE(run->keyring->defaultCollectionLocked()) << "nothing unlocked it behind the user's back";

    // A start with the keyring locked: the record reads no token (no automatic log-in), and a
    // new sign-in is kept for this run only, which the log-in page says.
    platform::UserDefaults defaults(run->sandbox.home() + QStringLiteral("/locked.plist"));
    auto record = signedInRecord(defaults);
    record->setToken(QStringLiteral("token-while-locked"));
    EXPECT_FALSE(keptAfterAnswers(*record));
    EXPECT_EQ(record->token(), QStringLiteral("token-while-locked"));
    EXPECT_FALSE(anyFileHolds("token-while-locked"));
}

TEST_F(SecretServiceKeychain, WithTheServiceGoneEveryCallReturnsAFailure)
{
    run->keyring->stop();
    platform::DesktopKeychain keychain;
    EXPECT_FALSE(keychain.writePassword(QStringLiteral("userPassword"), QStringLiteral("nowhere-to-go")));
    EXPECT_EQ(keychain.readPassword(QStringLiteral("userPassword")), std::nullopt);
    EXPECT_FALSE(anyFileHolds("nowhere-to-go"));
}

} // namespace
