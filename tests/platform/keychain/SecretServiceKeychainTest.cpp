// The desktop keyring against a real Secret Service: gnome-keyring-daemon with a throw-away,
// unlocked "login" keyring on a private session bus, all inside the test's sandbox. A sign-in is
// stored, read, replaced and deleted; a locked keyring and a service that has gone refuse at once
// (the caller learns it, nothing hangs, nothing lands in a file), and the signed-in record then
// says the sign-in lasts for this run only, which is what the log-in page tells the user.
#include "cloud/user/VXDevicePersonInfo.h"
#include "platform/core/UserDefaults.h"
#include "platform/keychain/DesktopKeychain.h"

#include "support/Sandbox.h"
#include "support/dbus/DBusDaemon.h"
#include "support/dbus/SecretServiceDaemon.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::DBusDaemon;
using testsupport::SecretServiceDaemon;

// One bus and one keyring daemon for the whole run: the keyring library keeps its connection to
// the session bus for the life of the process.
struct SecretServiceRun {
    testsupport::Sandbox sandbox;
    DBusDaemon bus;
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
};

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
        EXPECT_TRUE(record->remembersSecrets());
    }
    auto restarted = signedInRecord(defaults);
    EXPECT_EQ(restarted->token(), QStringLiteral("token-abc"));
    EXPECT_EQ(restarted->userPassword(), QStringLiteral("password-xyz"));
    EXPECT_FALSE(anyFileHolds("password-xyz"));
    restarted->setToken(QString());
    restarted->setUserPassword(QString());
    EXPECT_EQ(keychain.readPassword(QLatin1String(VXDevicePersonInfo::kTokenItem)), std::nullopt);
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
    EXPECT_FALSE(record->remembersSecrets());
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
