#include "foundation/config/KestrovaConfig.h"
#include "foundation/log/VXLogger.h"

#include "platform/core/ServiceSettings.h"
#include "platform/core/UserDefaults.h"

#include "support/Sandbox.h"
#include "support/StderrCapture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <unistd.h>

using platform::UserDefaults;

namespace {

class KestrovaConfigTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        VXLogger::resetSharedLoggerForTesting();
        platform::ServiceSettings::instance().setValuesForTesting({});
    }
    QString configPath() const { return sandbox.path("Documents/KESTROVA/KESTROVA_CONFIG.json"); }
    void writeConfig(const QByteArray& contents) const
    {
        sandbox.writeFile("Documents/KESTROVA/KESTROVA_CONFIG.json", contents);
    }
    // Loads with earlier values of "1" in place, so that a reset to "0" shows.
    KestrovaConfig::Switches loadAfterAnEarlierTestRun(std::string* echo = nullptr)
    {
        UserDefaults::standard().setBool(KestrovaConfig::kDebugOrReleaseDefault, true);
        UserDefaults::standard().setBool(KestrovaConfig::kSupportUnlimitedUpgradeDefault, true);
        testsupport::StderrCapture capture;
        const auto switches = KestrovaConfig::load();
        if (echo != nullptr) {
            *echo = capture.text();
        }
        return switches;
    }
    QString stored(const char* key) const { return UserDefaults::standard().value(key).toString(); }

    testsupport::Sandbox sandbox;
};

} // namespace

TEST_F(KestrovaConfigTest, PathIsInTheDocumentsFolder)
{
    EXPECT_EQ(KestrovaConfig::configFilePath(), configPath());
}

TEST_F(KestrovaConfigTest, FileContentsDriveBothSwitches)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> contents; // nullopt: no file
        bool testMode;
        bool unlimited;
        bool errorLogged;
    };
    const Case cases[] = {
        {"missing", std::nullopt, false, false, false},
        {"empty", QByteArray(""), false, false, true},
        {"not JSON", QByteArray("configuration=debug"), false, false, true},
        {"not UTF-8", QByteArray("{\"configuration\": \"\xff\xfe\"}"), false, false, true},
        {"top-level array", QByteArray(R"(["debug", true])"), false, false, false},
        {"empty object", QByteArray("{}"), false, false, false},
        {"both on", QByteArray(R"({"configuration": "debug", "supportUnlimitedUpgrade": true})"), true, true, false},
        {"release", QByteArray(R"({"configuration": "release", "supportUnlimitedUpgrade": false})"), false, false,
         false},
        {"Debug", QByteArray(R"({"configuration": "Debug"})"), false, false, false},
        {"DEBUG", QByteArray(R"({"configuration": "DEBUG"})"), false, false, false},
        {"number", QByteArray(R"({"configuration": 1})"), false, false, false},
        {"yes", QByteArray(R"({"supportUnlimitedUpgrade": "yes"})"), false, true, false},
        {"two", QByteArray(R"({"supportUnlimitedUpgrade": 2})"), false, true, false},
        {"string one", QByteArray(R"({"supportUnlimitedUpgrade": "1"})"), false, true, false},
        {"padded", QByteArray(R"({"supportUnlimitedUpgrade": "  +007"})"), false, true, false},
        {"True", QByteArray(R"({"supportUnlimitedUpgrade": "True"})"), false, true, false},
        {"half", QByteArray(R"({"supportUnlimitedUpgrade": 0.5})"), false, true, false},
        {"no", QByteArray(R"({"supportUnlimitedUpgrade": "no"})"), false, false, false},
        {"zero text", QByteArray(R"({"supportUnlimitedUpgrade": "-0"})"), false, false, false},
        {"null", QByteArray(R"({"supportUnlimitedUpgrade": null})"), false, false, false},
        {"array", QByteArray(R"({"supportUnlimitedUpgrade": [true]})"), false, false, false},
        {"object", QByteArray(R"({"supportUnlimitedUpgrade": {"a": 1}})"), false, false, false},
    };
    for (const auto& c : cases) {
        QFile::remove(configPath());
        if (c.contents) {
            writeConfig(*c.contents);
        }
        std::string echo;
        const auto switches = loadAfterAnEarlierTestRun(&echo);
        EXPECT_EQ(switches, (KestrovaConfig::Switches{c.testMode, c.unlimited})) << c.name;
        EXPECT_EQ(stored(KestrovaConfig::kDebugOrReleaseDefault), c.testMode ? "1" : "0") << c.name;
        EXPECT_EQ(stored(KestrovaConfig::kSupportUnlimitedUpgradeDefault), c.unlimited ? "1" : "0") << c.name;
        EXPECT_EQ(KestrovaConfig::isTestMode(), c.testMode) << c.name;
        EXPECT_EQ(KestrovaConfig::supportsUnlimitedUpgrade(), c.unlimited) << c.name;
        EXPECT_EQ(echo.find("[ERROR] KestrovaConfig.cpp:") != std::string::npos &&
                      echo.find("Read KESTROVA_CONFIG.json failed: ") != std::string::npos,
                  c.errorLogged)
            << c.name << ": " << echo;
    }
}

TEST_F(KestrovaConfigTest, ParseErrorReachesTheLogFile)
{
    writeConfig("{\"configuration\": ");
    loadAfterAnEarlierTestRun();
    VXLogger* logger = VXLogger::sharedLogger();
    logger->flush();
    QFile log(logger->currentLogFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("] [ERROR] [KestrovaConfig.cpp:"));
}

TEST_F(KestrovaConfigTest, UnreadableFileOrFolderMeansProductionWithAnError)
{
    QDir().mkpath(configPath());
    std::string echo;
    EXPECT_EQ(loadAfterAnEarlierTestRun(&echo), (KestrovaConfig::Switches{false, false}));
    EXPECT_NE(echo.find("Read KESTROVA_CONFIG.json failed: "), std::string::npos) << echo;
    EXPECT_EQ(stored(KestrovaConfig::kDebugOrReleaseDefault), "0");
    QDir().rmdir(configPath());

    writeConfig(R"({"configuration": "debug"})");
    QFile::setPermissions(configPath(), QFileDevice::WriteOwner);
    if (::access(configPath().toUtf8().constData(), R_OK) == 0) {
        GTEST_SKIP() << "running with rights that read any file";
    }
    EXPECT_EQ(loadAfterAnEarlierTestRun(&echo), (KestrovaConfig::Switches{false, false}));
    EXPECT_NE(echo.find("Read KESTROVA_CONFIG.json failed: "), std::string::npos) << echo;
}

TEST_F(KestrovaConfigTest, WriterKeepsOtherKeysAndReplacesAtomically)
{
    writeConfig(R"({"configuration": "debug", "testerNote": "keep me", "supportUnlimitedUpgrade": false})");
    ASSERT_TRUE(KestrovaConfig::writeSupportUnlimitedUpgrade(true, configPath(), false));

    QFile file(configPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    const QJsonObject object = QJsonDocument::fromJson(written).object();
    EXPECT_EQ(object.value("testerNote").toString(), "keep me");
    EXPECT_EQ(object.value("configuration").toString(), "release");
    EXPECT_EQ(object.value("supportUnlimitedUpgrade"), QJsonValue(true));
    EXPECT_TRUE(written.contains("\n    \"supportUnlimitedUpgrade\": true")) << written.toStdString();
    EXPECT_EQ(QDir(sandbox.path("Documents/KESTROVA")).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // The user defaults wait for the next start.
    UserDefaults::standard().setBool(KestrovaConfig::kSupportUnlimitedUpgradeDefault, false);
    ASSERT_TRUE(KestrovaConfig::writeSupportUnlimitedUpgrade(false, configPath(), true));
    EXPECT_EQ(stored(KestrovaConfig::kSupportUnlimitedUpgradeDefault), "0");
    ASSERT_TRUE(KestrovaConfig::writeSupportUnlimitedUpgrade(true, configPath(), true));
    EXPECT_EQ(loadAfterAnEarlierTestRun(), (KestrovaConfig::Switches{true, true}));
}

TEST_F(KestrovaConfigTest, WriterStartsFreshFromAMissingOrBrokenFile)
{
    ASSERT_TRUE(KestrovaConfig::writeSupportUnlimitedUpgrade(false, configPath(), true));
    QFile file(configPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object(),
              (QJsonObject{{"configuration", "debug"}, {"supportUnlimitedUpgrade", false}}));
    file.close();

    writeConfig("[1, 2, 3]");
    ASSERT_TRUE(KestrovaConfig::writeSupportUnlimitedUpgrade(true, configPath(), false));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object(),
              (QJsonObject{{"configuration", "release"}, {"supportUnlimitedUpgrade", true}}));
}

TEST_F(KestrovaConfigTest, WriterKeepsAFileItCannotReadAsAnObject)
{
    struct Case {
        const char* name;
        QByteArray contents;
    };
    for (const Case& entry : {Case{"broken", "{\"configuration\": \"debug\", // my note"}, Case{"array", "[1, 2]"}}) {
        SCOPED_TRACE(entry.name);
        writeConfig(entry.contents);
        ASSERT_TRUE(KestrovaConfig::writeSupportUnlimitedUpgrade(true, configPath(), true));
        QFile backup(sandbox.path("Documents/KESTROVA/KESTROVA_CONFIG.json.bak"));
        ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
        EXPECT_EQ(backup.readAll(), entry.contents);
    }
    // A file that cannot be read cannot be kept: it is left alone and nothing is written.
    writeConfig("{ hand edited");
    QFile::setPermissions(configPath(), QFileDevice::WriteOwner);
    QFile probe(configPath());
    if (probe.open(QIODevice::ReadOnly)) {
        GTEST_SKIP() << "running with rights that read any file";
    }
    testsupport::StderrCapture capture;
    EXPECT_FALSE(KestrovaConfig::writeSupportUnlimitedUpgrade(true, configPath(), true));
    QFile::setPermissions(configPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile file(configPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "{ hand edited");
}

TEST_F(KestrovaConfigTest, WriterNeverReplacesAFolder)
{
    QDir().mkpath(configPath() + "/inside");
    testsupport::StderrCapture capture;
    EXPECT_FALSE(KestrovaConfig::writeSupportUnlimitedUpgrade(true, configPath(), false));
    EXPECT_TRUE(QDir(configPath() + "/inside").exists());
    EXPECT_NE(capture.text().find("Write KESTROVA_CONFIG.json failed"), std::string::npos) << capture.text();
}

TEST_F(KestrovaConfigTest, UpdateFeedsFollowTheEnvironment)
{
    EXPECT_TRUE(KestrovaConfig::updateFeedUrl(true).isEmpty());
    EXPECT_TRUE(KestrovaConfig::updateFeedUrl(false).isEmpty());
    platform::ServiceSettings::instance().setValuesForTesting(
        QJsonObject{{"updateFeedTestHost", "updates.test.lan"}, {"updateFeedProductionHost", "www.example.com"}});
    EXPECT_EQ(KestrovaConfig::updateFeedUrl(true).toString(),
              "http://updates.test.lan:8081/Kestrova/macOS_Kestrova_Update.xml");
    EXPECT_EQ(KestrovaConfig::updateFeedUrl(false).toString(),
              "https://www.example.com/software/Kestrova/macOS_Kestrova_Update.xml");
}

TEST_F(KestrovaConfigTest, AFeedHostWithAPortOrSchemeSaysWhyItIsUnusable)
{
    for (const char* host : {"updates.test.lan:8081", "https://www.example.com", "www.example.com/feed"}) {
        platform::ServiceSettings::instance().setValuesForTesting(QJsonObject{{"updateFeedProductionHost", host}});
        testsupport::StderrCapture capture;
        EXPECT_TRUE(KestrovaConfig::updateFeedUrl(false).isEmpty()) << host;
        EXPECT_NE(capture.text().find("service setting updateFeedProductionHost is unusable: it must be a host name "
                                      "alone, without a scheme, port or path"),
                  std::string::npos)
            << capture.text();
    }
    platform::ServiceSettings::instance().setValuesForTesting({});
}
