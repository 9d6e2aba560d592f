// The desktop keyring on a session bus that offers no keyring service: nothing is kept, nothing
// falls back to a file, and every call returns.
#include "platform/keychain/DesktopKeychain.h"

#include "support/Sandbox.h"
#include "support/dbus/DBusDaemon.h"

#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

namespace {

TEST(DesktopKeychain, WithoutAKeyringServiceNothingIsStoredAnywhere)
{
    if (!testsupport::DBusDaemon::available()) {
        GTEST_SKIP() << "dbus-daemon is not installed (scripts/bootstrap installs it)";
    }
    testsupport::Sandbox sandbox;
    // The bus stays until the test process ends: the keyring library's connection to the session
    // bus (GLib's, shared by the process) ends the process when its bus goes away.
    static auto* const bus = new testsupport::DBusDaemon;
    QString error;
    ASSERT_TRUE(bus->start(&error)) << error.toStdString();
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address().toUtf8());

    platform::DesktopKeychain keychain;
    EXPECT_FALSE(keychain.writePassword(QStringLiteral("userPassword"), QStringLiteral("secret")));
    EXPECT_EQ(keychain.readPassword(QStringLiteral("userPassword")), std::nullopt);
    // Deleting what is not there is not a failure worth reporting, but an unreachable keyring is.
    (void)keychain.deletePassword(QStringLiteral("userPassword"));

    // No file below the home folder holds the secret.
    QDirIterator files(sandbox.home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("secret")) << file.fileName().toStdString();
    }
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace
