#include "platform/core/ServiceSettings.h"
#include "platform/core/StandardPaths.h"
#include "platform/core/UserDefaults.h"

#include "support/Sandbox.h"

#include <QFile>

#include <gtest/gtest.h>

using platform::ServiceSettings;
using platform::StandardPaths;
using platform::UserDefaults;

TEST(UserDefaults, OnOffValuesAreStoredAsOneAndZeroTexts)
{
    testsupport::Sandbox sandbox;
    auto& defaults = UserDefaults::standard();
    EXPECT_FALSE(defaults.boolForKey("KestrovaAutoUpdate")); // absent reads as off
    defaults.setBool("KestrovaAutoUpdate", true);
    defaults.setBool("KestrovaUpdateAlert", false);

    EXPECT_EQ(defaults.value("KestrovaAutoUpdate").toString(), "1");
    EXPECT_EQ(defaults.value("KestrovaUpdateAlert").toString(), "0");
    EXPECT_TRUE(defaults.boolForKey("KestrovaAutoUpdate"));
    EXPECT_FALSE(defaults.boolForKey("KestrovaUpdateAlert"));
    EXPECT_TRUE(defaults.filePath().startsWith(sandbox.home()));

    // A second store on the same file sees what was written.
    UserDefaults reopened(defaults.filePath());
    EXPECT_TRUE(reopened.boolForKey("KestrovaAutoUpdate"));
}

TEST(UserDefaults, BooleanValueOfStoredObjects)
{
    testsupport::Sandbox sandbox;
    auto& defaults = UserDefaults::standard();
    const std::pair<QVariant, bool> cases[] = {
        {"1", true}, {"0", false},   {"true", true}, {"YES", true}, {"no", false},
        {"", false}, {"abc", false}, {2, true},      {0, false},
    };
    for (const auto& [stored, expected] : cases) {
        defaults.setValue("k", stored);
        EXPECT_EQ(defaults.boolForKey("k"), expected) << stored.toString().toStdString();
    }
}

TEST(StandardPaths, FollowTheSandbox)
{
    testsupport::Sandbox sandbox;
    EXPECT_EQ(StandardPaths::documentsFolder(), sandbox.path("Documents"));
    EXPECT_EQ(StandardPaths::downloadsFolder(), sandbox.path("Downloads"));
    EXPECT_EQ(StandardPaths::desktopFolder(), sandbox.path("Desktop"));
    EXPECT_EQ(StandardPaths::cachesFolder(), sandbox.path(".cache"));
    EXPECT_EQ(StandardPaths::configFolder(), sandbox.path(".config/Kestrova"));
}

TEST(ServiceSettings, ReadsTheUserFileAndIgnoresBadOnes)
{
    testsupport::Sandbox sandbox;
    auto& settings = ServiceSettings::instance();

    sandbox.writeFile(".config/Kestrova/services.json", R"({"accountBaseUrl":"https://127.0.0.1:1","empty":"","n":5})");
    settings.reload();
    EXPECT_EQ(settings.value("accountBaseUrl").value_or(""), "https://127.0.0.1:1");
    EXPECT_FALSE(settings.has("empty"));
    EXPECT_FALSE(settings.has("n"));
    EXPECT_FALSE(settings.has("missing"));

    sandbox.writeFile(".config/Kestrova/services.json", "not json");
    settings.reload();
    EXPECT_FALSE(settings.has("accountBaseUrl"));
    settings.setValuesForTesting({});
}
