/*
 * Exercises the two settings stores and the standard folders against real files below a sandbox
 * home. Each test makes its Sandbox first and only then asks for a store or a path, so what it
 * gets lies inside the sandbox. UserDefaults is written through its setters or handed a raw INI
 * file, and a second store opened on the same path shows what a next session would read.
 * ServiceSettings rereads services.json on reload(), and its tests empty it when done. Where log
 * lines matter, a StderrCapture must stand before the open or reload that logs them.
 */
#include "platform/core/PlatformLog.h"
#include "platform/core/ServiceSettings.h"
#include "platform/core/StandardPaths.h"
#include "platform/core/UserDefaults.h"

#include "support/Sandbox.h"
#include "support/StderrCapture.h"

#include <QFile>

#include <sys/stat.h>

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

    // The text is compared, not the truth: a QVariant holding a real bool would give "true" here.
    // boolForKey reads the text "true" as on as well, so only this check tells the two forms
    // apart.
    EXPECT_EQ(defaults.value("KestrovaAutoUpdate").toString(), "1");
    EXPECT_EQ(defaults.value("KestrovaUpdateAlert").toString(), "0");
    EXPECT_TRUE(defaults.boolForKey("KestrovaAutoUpdate"));
    EXPECT_FALSE(defaults.boolForKey("KestrovaUpdateAlert"));
    EXPECT_TRUE(defaults.filePath().startsWith(sandbox.home()));

    // A second store on the same file sees what was written.
    UserDefaults reopened(defaults.filePath());
    // No save or flush is called in between: the setters alone must have made the values visible
    // to another store.
    EXPECT_TRUE(reopened.boolForKey("KestrovaAutoUpdate"));
}

TEST(UserDefaults, BooleanValueOfStoredObjects)
{
    testsupport::Sandbox sandbox;
    auto& defaults = UserDefaults::standard();
    // Numbers and texts are judged differently: 2 is on, so a number need not be exactly 1, while
    // a text that is no known word, such as "abc", is off.
    const std::pair<QVariant, bool> cases[] = {
        {"1", true}, {"0", false},   {"true", true}, {"YES", true}, {"no", false},
        {"", false}, {"abc", false}, {2, true},      {0, false},
    };
    for (const auto& [stored, expected] : cases) {
        defaults.setValue("k", stored);
        EXPECT_EQ(defaults.boolForKey("k"), expected) << stored.toString().toStdString();
    }
}

TEST(UserDefaults, AWriteThatChangesNothingLeavesTheFileAlone)
{
    testsupport::Sandbox sandbox;
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setValues({{"KestrovaDebugOrRelease", "0"}, {"KestrovaSupportUnlimitedUpgrade", "1"}});
    EXPECT_EQ(defaults.stringForKey("KestrovaDebugOrRelease"), "0");
    EXPECT_EQ(defaults.stringForKey("KestrovaSupportUnlimitedUpgrade"), "1");
    // Every write replaces the file (and waits for the disk): an unchanged value is not written.
    const auto inode = [&] {
        struct stat status {};
        // A replaced file has another inode, which shows a write even where the contents came out
        // the same. 0 stands for a failed stat, so it is ruled out before anything is compared
        // with it.
        return ::stat(QFile::encodeName(defaults.filePath()).constData(), &status) == 0 ? status.st_ino : 0;
    };
    const auto written = inode();
    ASSERT_NE(written, 0u);
    defaults.setValues({{"KestrovaDebugOrRelease", "0"}, {"KestrovaSupportUnlimitedUpgrade", "1"}});
    // The same value through the other setter: false is stored as "0", which the file already
    // holds, so this must not write either.
    defaults.setBool("KestrovaDebugOrRelease", false);
    EXPECT_EQ(inode(), written);
    // The counterpart: "0" becomes "1", so the file must be replaced. Without this step a store
    // that had stopped writing altogether would pass.
    defaults.setBool("KestrovaDebugOrRelease", true);
    EXPECT_NE(inode(), written);
    EXPECT_TRUE(defaults.boolForKey("KestrovaDebugOrRelease"));
}

// A switch some other writer stored as a one-byte number: QVariant finds it equal to the text "1", yet it reads as
// off. Turning it on must write the text, in this session and for the next one.
TEST(UserDefaults, ASwitchStoredAsAOneByteNumberCanBeTurnedOn)
{
    testsupport::Sandbox sandbox;
    const QString path = UserDefaults::standard().filePath();
    {
        // The inner block closes the file, so its bytes are written out before the store below
        // opens the same path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[General]\nKestrovaAutoUpdate=@Variant(\\0\\0\\0(\\x1\\x1)\n");
    }
    UserDefaults defaults(path);
    ASSERT_FALSE(defaults.boolForKey("KestrovaAutoUpdate"));

    // Skipping unchanged values must not apply here: if equality of the two QVariants decided,
    // nothing would be written and the switch would stay off.
    defaults.setBool("KestrovaAutoUpdate", true);
    EXPECT_TRUE(defaults.boolForKey("KestrovaAutoUpdate"));
    EXPECT_EQ(defaults.value("KestrovaAutoUpdate").toString(), "1");
    UserDefaults reopened(path);
    EXPECT_TRUE(reopened.boolForKey("KestrovaAutoUpdate"));
}

// Values the INI reader rebuilds from Qt's data stream trust the lengths inside them: a damaged one asked for
// gigabytes before a single item was read, or recursed without end. The store mends the file before it reads it:
// the damaged entry is cut out and named in the log, the rest stays, and the file as it was is kept beside it.
TEST(UserDefaults, ADamagedStreamValueIsLeftOutAndNamedWhileTheRestIsRead)
{
    QByteArray nestedWithoutEnd;
    // Each level is a list that truthfully announces one item, the next list. No length is wrong,
    // so only the depth can give it away: 40 levels against the 16 named in the expected message.
    for (int level = 0; level < 40; ++level) nestedWithoutEnd += "\\0\\0\\0\\t\\0\\0\\0\\x1";
    // The announced numbers are bytes of the value read high byte first: \0\x1\0\0 is 65536. In
    // the row with the line end, the newline itself is the top byte, 0x0AFFFFFF or 184549375, so a
    // line end inside quotes must count as data and not as the end of the entry.
    const struct {
        const char* what;
        QByteArray value;
        const char* problem;
    } cases[] = {
        {"a list announcing four billion items", "@Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xff)",
         "a list of 4294967295 announced"},
        {"a type number nothing can be built of", "@Variant(0\\\\0a\\0\\0)", "type 811348065 is no kind of"},
        {"lists nested without end", "@Variant(" + nestedWithoutEnd + ")", "nested more than 16 deep"},
        {"a text longer than the value", "@Variant(\\0\\0\\0\\n\\0\\x1\\0\\0ab)", "a text of 65536 announced"},
        {"a text of half a character", "@Variant(\\0\\0\\0\\n\\0\\0\\0\\x3\\0a\\0)",
         "a text of 3 bytes, which is no whole number"},
        {"a map announcing more entries than fit", "@Variant(\\0\\0\\0\\b\\0\\0\\x1\\0)", "a map of 256 announced"},
        {"an item of a list", "1, @Variant(\\0\\0\\0\\v\\xff\\xff\\xff\\xff)", "a list of 4294967295"},
        {"a quoted item running over a line end", "1, \"@Variant(\\0\\0\\0\\v\n\\xff\\xff\\xff\\xff)\"",
         "a list of 184549375"},
        {"a sign spelled as an escape", "\\x40Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xff)", "a list of 4294967295"},
        {"the later stream form", "@DateTime(\\0\\0\\0\\v\\0\\x7f\\xff\\xff\\xff)", "a list of 2147483647"},
        {"a value ending inside its number", "@Variant(\\0\\0\\0\\x2\\0)", "ends inside a number"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        // A new sandbox for each row, so neither the mended file nor the kept copy of one row can
        // answer for the next.
        testsupport::Sandbox sandbox;
        const QString path = sandbox.path(".config/Kestrova/Kestrova.conf");
        // The damaged entry stands between a plain text and a sound stream value, so cutting too
        // much on either side shows.
        const QByteArray original = "[General]\nuserNotificationAlertAllow=1\nKestrovaUpdateAlert=" + each.value +
                                    "\nVX_UserDefault_UserAutoLogin=@Variant(\\0\\0\\0\\x1\\x1)\n";
        sandbox.writeFile(".config/Kestrova/Kestrova.conf", original);

        testsupport::StderrCapture capture;
        UserDefaults defaults(path);
        // The whole key must be gone, even in the rows where only one item of a list is damaged.
        // boolForKey alone would not show this, as an absent key and an unreadable value can both
        // read as off.
        EXPECT_FALSE(defaults.contains("KestrovaUpdateAlert"));
        EXPECT_FALSE(defaults.boolForKey("KestrovaUpdateAlert"));
        EXPECT_TRUE(defaults.boolForKey("userNotificationAlertAllow"));
        EXPECT_TRUE(defaults.boolForKey("VX_UserDefault_UserAutoLogin")) << "a sound stream value is still read";
        platform::flushPlatformLog();
        const std::string log = capture.text();
        EXPECT_NE(log.find("the value of KestrovaUpdateAlert is damaged (" + std::string(each.problem)),
                  std::string::npos)
            << log;

        QFile kept(path + ".damaged");
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), original);
        // The mended file opens again without a word, and a write to it keeps the other switches.
        defaults.setBool("KestrovaUpdateAlert", true);
        // Started after the write, so it holds only what reopening logs.
        testsupport::StderrCapture reopenCapture;
        UserDefaults reopened(path);
        EXPECT_TRUE(reopened.boolForKey("KestrovaUpdateAlert"));
        EXPECT_TRUE(reopened.boolForKey("userNotificationAlertAllow"));
        // Flushed before looking for a missing line too: otherwise a warning still waiting to be
        // written would pass as silence.
        platform::flushPlatformLog();
        EXPECT_EQ(reopenCapture.text().find("damaged"), std::string::npos) << reopenCapture.text();
    }
}

TEST(UserDefaults, AFileWithSoundStreamValuesIsReadAsItIs)
{
    testsupport::Sandbox sandbox;
    const QString path = sandbox.path(".config/Kestrova/Kestrova.conf");
    // A text list, a map of a number, a byte string, a text that only starts with the sign, a comment.
    const QByteArray original =
        "[General]\n; written by hand\n"
        "names=@Variant(\\0\\0\\0\\v\\0\\0\\0\\x1\\0\\0\\0\\x2\\0x)\n"
        "counts=@Variant(\\0\\0\\0\\b\\0\\0\\0\\x1\\0\\0\\0\\x2\\0k\\0\\0\\0\\x2\\0\\0\\0\\a)\n"
        "raw=@ByteArray(abc)\n"
        "note=@@Variant(x)\n"
        "KestrovaUpdateAlert=@Variant(\\0\\0\\0\\x1\\x1)\n";
    sandbox.writeFile(".config/Kestrova/Kestrova.conf", original);
    UserDefaults defaults(path);
    EXPECT_EQ(defaults.value("names").toStringList(), QStringList{"x"});
    // The number is the last byte of the entry, \a, which is 7.
    EXPECT_EQ(defaults.value("counts").toMap().value("k").toInt(), 7);
    EXPECT_EQ(defaults.value("raw").toByteArray(), "abc");
    // QSettings doubles a leading @ in plain text, so @@Variant(x) is the text "@Variant(x)" and
    // must not be checked as a stream value.
    EXPECT_TRUE(defaults.stringForKey("note").startsWith("@Variant("));
    EXPECT_TRUE(defaults.boolForKey("KestrovaUpdateAlert"));
    EXPECT_FALSE(QFile::exists(path + ".damaged"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Byte for byte, the comment line included, which QSettings would drop if it rewrote the file:
    // opening a sound file must not write it.
    EXPECT_EQ(file.readAll(), original);
}

TEST(StandardPaths, FollowTheSandbox)
{
    testsupport::Sandbox sandbox;
    EXPECT_EQ(StandardPaths::documentsFolder(), sandbox.path("Documents"));
    EXPECT_EQ(StandardPaths::downloadsFolder(), sandbox.path("Downloads"));
    EXPECT_EQ(StandardPaths::desktopFolder(), sandbox.path("Desktop"));
    EXPECT_EQ(StandardPaths::cachesFolder(), sandbox.path(".cache"));
    // The configuration folder includes the application's own subfolder, while the caches folder
    // above is the bare .cache.
    EXPECT_EQ(StandardPaths::configFolder(), sandbox.path(".config/Kestrova"));
}

TEST(ServiceSettings, ReadsTheUserFileAndNamesWhatIsWrongWithIt)
{
    testsupport::Sandbox sandbox;
    auto& settings = ServiceSettings::instance();
    const QString path = sandbox.path(".config/Kestrova/services.json");

    testsupport::StderrCapture capture;
    sandbox.writeFile(".config/Kestrova/services.json",
                      R"({"accountBaseURL":"https://127.0.0.1:1","empty":"","bannerBaseURL":5,"serverDesKey":null})");
    settings.reload();
    EXPECT_EQ(settings.value("accountBaseURL").value_or(""), "https://127.0.0.1:1");
    // Empty, wrongly typed and missing keys all look the same to a caller, namely not configured;
    // only the log tells them apart.
    EXPECT_FALSE(settings.has("empty"));
    EXPECT_FALSE(settings.has("bannerBaseURL"));
    EXPECT_FALSE(settings.has("missing"));
    EXPECT_EQ(settings.sourcePath(), path);
    // A value of the wrong type is named, key only; an empty text is simply not configured.
    std::string log = capture.text();
    EXPECT_NE(log.find("services.json: bannerBaseURL must be a text"), std::string::npos) << log;
    // A null counts as a wrong type, not as a key left out.
    EXPECT_NE(log.find("services.json: serverDesKey must be a text"), std::string::npos) << log;
    EXPECT_EQ(log.find("empty must be"), std::string::npos) << log;

    const struct {
        const char* contents;
        const char* logged;
    } broken[] = {
        {"not json", "is not JSON: "},
        {"", "is not JSON: "},
        {R"(["a list"])", "is not a JSON object of settings"},
    };
    for (const auto& file : broken) {
        // A capture for each file, so an error logged for an earlier one cannot satisfy the checks
        // below.
        testsupport::StderrCapture brokenCapture;
        sandbox.writeFile(".config/Kestrova/services.json", file.contents);
        settings.reload();
        // The first reload had set this key, so a file that cannot be used must also clear the
        // values read before it.
        EXPECT_FALSE(settings.has("accountBaseURL")) << file.contents;
        EXPECT_TRUE(settings.sourcePath().isEmpty()) << file.contents;
        log = brokenCapture.text();
        EXPECT_NE(log.find("[ERROR] "), std::string::npos) << log;
        EXPECT_NE(log.find(path.toStdString() + " " + file.logged), std::string::npos) << log;
    }
    settings.setValuesForTesting({});
}

TEST(ServiceSettings, RenamedKeysAreStillReadUnderTheirOldName)
{
    testsupport::Sandbox sandbox;
    auto& settings = ServiceSettings::instance();
    // The old name alone, both names, the new name alone: the old one only fills in, and the new
    // one wins where both are given.
    const struct {
        const char* contents;
        const char* expected;
    } cases[] = {
        {R"({"officialSiteUrl":"https://old.example.com/"})", "https://old.example.com/"},
        {R"({"officialSiteUrl":"https://old.example.com/","officialSiteURL":"https://new.example.com/"})",
         "https://new.example.com/"},
        {R"({"officialSiteURL":"https://new.example.com/"})", "https://new.example.com/"},
    };
    for (const auto& c : cases) {
        sandbox.writeFile(".config/Kestrova/services.json", c.contents);
        settings.reload();
        EXPECT_EQ(settings.value("officialSiteURL").value_or(""), c.expected) << c.contents;
        // The old spelling is no key of its own after loading, so callers must ask for the new
        // one.
        EXPECT_FALSE(settings.has("officialSiteUrl")) << c.contents;
    }
    // The object comes from instance() and is not the test's own, so it is not left holding these
    // addresses.
    settings.setValuesForTesting({});
}
