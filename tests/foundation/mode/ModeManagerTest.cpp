// The firmware-manifest mode switch with a temporary Desktop: the marker file and its access code,
// the development folder, and manifest copies fetched through the cloud client from a real server.
#include "cloud/http/VXManifestFetch.h"
#include "cloud/http/VXNetworkManager.h"
#include "foundation/mode/ModeManager.h"
#include "platform/core/ServiceSettings.h"
#include "platform/core/StandardPaths.h"
#include "support/EventLoop.h"
#include "support/Sandbox.h"
#include "support/server/TestHttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using testsupport::TestHttpServer;

// Has the accepted shape: 32 hexadecimal digits with capital letters. The tests derive the
// rejected forms from it, in lower case or with one digit more.
const QString kCode = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");

// Gives each test an empty Desktop in a sandbox, a loopback HTTP server and a real client session.
// The fetcher and the failure alert are set through static functions, so managers created later
// use them without being handed anything. Alerts are collected as text instead of being shown.
class ModeSwitch : public ::testing::Test {
protected:
    ModeSwitch()
    {
        // The server has to be running before manifestUrl() is used, as the address comes from it.
        // EXPECT is used because the ASSERT macros do not work in a constructor.
        EXPECT_TRUE(server.start());
        ModeManager::setFetcher(VXManifestFetch::fetcher(session));
        ModeManager::setFailureAlert([this](const QString& title, const QString& message, const QString& image) {
            alerts << (title + QLatin1Char('/') + message + QLatin1Char('/') + image);
        });
    }

    QString desktop() const { return platform::StandardPaths::desktopFolder(); }
    QString developmentFolder() const { return desktop() + QStringLiteral("/DEVELOPMENTMODE"); }
    void writeMarker(const QByteArray& contents) const
    {
        // The path is relative to the sandbox and must name the same folder that desktop()
        // returns, or a manager would not find the marker.
        sandbox.writeFile(QStringLiteral("Desktop/openDevelopmentMode.vocta"), contents);
    }
    QString manifestUrl(const QString& name) const { return server.baseUrl() + QStringLiteral("/manifests/") + name; }

    testsupport::Sandbox sandbox;
    TestHttpServer server;
    // The loopback server speaks plain HTTP, which only a test-environment session fetches.
    std::shared_ptr<VXNetworkManager> session = std::make_shared<VXNetworkManager>([] {
        VXNetworkConfiguration configuration;
        configuration.testEnvironment = true;
        return configuration;
    }());
    QStringList alerts;
};

TEST_F(ModeSwitch, TheMarkerMustHoldTheConfiguredCode)
{
    {
        // No marker has been written yet: the mode stays off, no folder may appear on the Desktop,
        // and a question about a manifest copy is answered with false.
        ModeManager normal(kCode);
        EXPECT_FALSE(normal.getModeState());
        EXPECT_TRUE(normal.modeDir().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(developmentFolder()));
        EXPECT_FALSE(normal.isExistJsonWithURL(manifestUrl(QStringLiteral("device_upgrade_X.json"))));
    }
    struct Case {
        const char* name;
        QByteArray marker;
        std::optional<QString> code;
        bool development;
    };
    // The code may stand anywhere in the marker, but its case must match. In the last row the code
    // is present, yet two bytes that are not UTF-8 make the whole file count for nothing. Without
    // a configured code no marker can switch the mode on.
    const Case cases[] = {
        {"code and newline", kCode.toLatin1() + "\n", kCode, true},
        {"code among words", "unlock " + kCode.toLatin1() + " please", kCode, true},
        {"lower-case code", kCode.toLower().toLatin1(), kCode, false},
        {"other text", "hello", kCode, false},
        {"no code configured", kCode.toLatin1(), std::nullopt, false},
        {"not UTF-8", "\xff\xfe" + kCode.toLatin1(), kCode, false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        writeMarker(entry.marker);
        // Created after the marker is written, so each row is judged by a fresh manager and
        // nothing carries over from the row before.
        ModeManager manager(entry.code);
        EXPECT_EQ(manager.getModeState(), entry.development);
        EXPECT_EQ(QFileInfo(developmentFolder()).isDir(), entry.development);
        EXPECT_EQ(manager.modeDir(), entry.development ? developmentFolder() : QString());
        // Rows that switch the mode on create this folder; left in place, it would make the next
        // row that expects no folder fail.
        QDir(developmentFolder()).removeRecursively();
    }

    // Only a well-formed code counts as configured: a short one would be found in almost any file.
    for (const auto& [value, accepted] : {std::pair{kCode, true},
                                          {QStringLiteral("ABC"), false},
                                          {kCode.toLower(), false},
                                          {kCode + QStringLiteral("0"), false}}) {
        platform::ServiceSettings::instance().setValuesForTesting(
            QJsonObject{{QLatin1String(ModeManager::kAccessCodeSetting), value}});
        EXPECT_EQ(ModeManager::configuredAccessCode().has_value(), accepted) << value.toStdString();
    }
    // The settings object is shared by the whole process, so the test's values are taken out
    // again.
    platform::ServiceSettings::instance().setValuesForTesting({});
}

TEST_F(ModeSwitch, ManifestCopiesAreNamedAfterTheUrlAndStayInTheFolder)
{
    writeMarker(kCode.toLatin1());
    ModeManager manager(kCode);
    EXPECT_FALSE(manager.isExistJsonWithURL(manifestUrl(QStringLiteral("device_upgrade_X.json"))));
    // Asking about a URL also selects the path for its copy, even when the answer is false. The
    // calls below that ignore the result are made for this effect.
    EXPECT_EQ(manager.downloadFile(), developmentFolder() + QStringLiteral("/device_upgrade_X.json"));
    manager.isExistJsonWithURL(manifestUrl(QStringLiteral("device_upgrade_X.json?v=2")));
    // The query string stays part of the file name, so the same manifest with another query gets a
    // copy of its own.
    EXPECT_EQ(manager.downloadFile(), developmentFolder() + QStringLiteral("/device_upgrade_X.json?v=2"));
    // Last path parts that give no usable file name: the parent folder, nothing at all, and the
    // parent folder again in percent-encoded form, which decodes to two dots.
    for (const char* hostile : {"..", "", "%2e%2e"}) {
        manager.isExistJsonWithURL(manifestUrl(QString::fromLatin1(hostile)));
        EXPECT_EQ(QFileInfo(manager.downloadFile()).absolutePath(), developmentFolder()) << hostile;
        // The folder check alone is not enough: a path ending in /.. would lead to the Desktop
        // itself.
        EXPECT_NE(QFileInfo(manager.downloadFile()).fileName(), QStringLiteral("..")) << hostile;
    }
}

TEST_F(ModeSwitch, FetchesEachCopyOnceAndReadsItBack)
{
    writeMarker(kCode.toLatin1());
    ModeManager manager(kCode);
    server.route("GET", QStringLiteral("/manifests/device_upgrade_A.json"),
                 TestHttpServer::Response::with(200, R"({"version":"1.2.3"})", "application/json"));
    // Served as text/plain on purpose: the copy has to be stored whatever content type the server
    // names.
    server.route("GET", QStringLiteral("/manifests/device_upgrade_B.json"),
                 TestHttpServer::Response::with(200, R"({"version":"4.5.6"})", "text/plain"));
    const QString a = manifestUrl(QStringLiteral("device_upgrade_A.json"));
    const QString b = manifestUrl(QStringLiteral("device_upgrade_B.json"));
    // Two fetches in flight: each reply goes to its own URL's file.
    manager.downloadJsonWithURL(a);
    manager.downloadJsonWithURL(b);
    // The replies arrive through the event loop, so the test keeps it running until both files
    // exist. ASSERT ends the test if that does not happen, as the reads below would be pointless.
    ASSERT_TRUE(testsupport::processEventsUntil([&] {
        return QFileInfo::exists(developmentFolder() + QStringLiteral("/device_upgrade_A.json")) &&
               QFileInfo::exists(developmentFolder() + QStringLiteral("/device_upgrade_B.json"));
    }));
    EXPECT_TRUE(manager.isExistJsonWithURL(a));
    EXPECT_EQ(manager.fileDataToJson(a).object().value(QStringLiteral("version")).toString(), QStringLiteral("1.2.3"));
    EXPECT_EQ(manager.fileDataToJson(b).object().value(QStringLiteral("version")).toString(), QStringLiteral("4.5.6"));

    // A copy that exists (and that a developer may have edited) is never fetched again.
    server.clearRequests();
    // Replaces the stored copy with text that is not JSON. A second fetch would overwrite it, and
    // the null document below shows that the edited text was what got read.
    sandbox.writeFile(QStringLiteral("Desktop/DEVELOPMENTMODE/device_upgrade_A.json"), "{ edited, not json");
    manager.downloadJsonWithURL(a);
    // Gives a wrongly started request the chance to go out before the empty request list is
    // checked.
    testsupport::processPendingEvents();
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(manager.fileDataToJson(a).isNull());
    // A copy that cannot be parsed yields a null document and nothing more; the failure alert
    // belongs to fetching.
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(ModeSwitch, AFailedFetchShowsTheUpgradeFailureAndStoresNothing)
{
    writeMarker(kCode.toLatin1());
    ModeManager manager(kCode);
    server.route("GET", QStringLiteral("/manifests/missing.json"),
                 TestHttpServer::Response::with(404, "", "text/plain"));
    manager.downloadJsonWithURL(manifestUrl(QStringLiteral("missing.json")));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !alerts.isEmpty(); }));
    // Title, message and image name joined by slashes, as the fixture's alert handler stores them.
    // Comparing the whole list also shows that one failure raises one alert.
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Notice/UpgradeFailed/tip_fail")});
    EXPECT_FALSE(manager.isExistJsonWithURL(manifestUrl(QStringLiteral("missing.json"))));

    // A reply that is not UTF-8 text is not stored either.
    server.route("GET", QStringLiteral("/manifests/binary.json"),
                 TestHttpServer::Response::with(200, QByteArray("\xff\xfe\x00", 3), "application/octet-stream"));
    manager.downloadJsonWithURL(manifestUrl(QStringLiteral("binary.json")));
    // Waits for the server to see the request, because the alert list already holds the entry from
    // the 404 and could not signal anything new.
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] { return server.requestCount(QStringLiteral("/manifests/binary.json")) == 1; }));
    // The request reaching the server does not mean the reply has been handled, so pending events
    // are run before checking that no file was stored.
    testsupport::processPendingEvents();
    EXPECT_FALSE(manager.isExistJsonWithURL(manifestUrl(QStringLiteral("binary.json"))));
}

} // namespace
