#include "foundation/language/VXLanguageManager.h"

#include "platform/core/UserDefaults.h"
#include "support/Sandbox.h"
#include "support/StderrCapture.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

const QString kKey = QString::fromLatin1(VXLanguageTypeDefaultKey);

class LanguageManagerTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override
    {
        manager().setRebuildHook(nullptr);
        manager().setTableRootForTesting(QStringLiteral(":/strings"));
    }
    static VXLanguageManager& manager() { return VXLanguageManager::manager(); }
    // As at process start: re-read what is stored.
    static void reset()
    {
        manager().setTableRootForTesting(QStringLiteral(":/strings"));
        manager().setRebuildHook(nullptr);
        manager().reloadForTesting();
    }
    static void store(const QVariant& value)
    {
        platform::UserDefaults::standard().setValue(kKey, value);
        reset();
    }

    testsupport::Sandbox sandbox_;
};

TEST_F(LanguageManagerTest, NothingStoredFollowsTheSystemLanguage)
{
    EXPECT_EQ(manager().getCurrentLanguageType(), 0u);
    EXPECT_EQ(manager().getCurrentLangeTypeValue(), QStringLiteral("system"));
    EXPECT_EQ(manager().languageType(), 0u);
    const QLocale system = QLocale::system();
    EXPECT_EQ(manager().currentFolder(),
              VXLanguageManager::folderForLocale(system.name(), QLocale::scriptToString(system.script())));
}

TEST_F(LanguageManagerTest, StoredTypeChoosesItsTable)
{
    store(4);
    EXPECT_EQ(manager().getCurrentLanguageType(), 4u);
    EXPECT_EQ(manager().getCurrentLangeTypeValue(), QStringLiteral("ja"));
    EXPECT_EQ(manager().currentFolder(), QStringLiteral("ja"));
    EXPECT_EQ(manager().localStringbyKey(QStringLiteral("Cancel")), QStringLiteral("キャンセル"));
    // The type of this run stays 0 until the user sets one.
    EXPECT_EQ(manager().languageType(), 0u);
}

// A count's word takes the language's plural form: the singular only where the language uses it
// (French for 0 as well, German not), Russian's three forms, one form in Japanese.
TEST_F(LanguageManagerTest, CountsTakeTheLanguagesPluralForm)
{
    const struct {
        unsigned type;
        long long count;
        const char* expected;
    } cases[] = {
        {3, 1, "1 hour"},     {3, 0, "0 hours"},  {3, 2, "2 hours"},   {5, 1, "1 Stunde"}, {5, 0, "0 Stunden"},
        {5, 2, "2 Stunden"},  {6, 0, "0 heure"},  {6, 1, "1 heure"},   {6, 2, "2 heures"}, {10, 1, "1 час"},
        {10, 21, "21 час"},   {10, 2, "2 часа"},  {10, 24, "24 часа"}, {10, 5, "5 часов"}, {10, 11, "11 часов"},
        {10, 12, "12 часов"}, {10, 0, "0 часов"}, {4, 1, "1 時間"},    {4, 2, "2 時間"},
    };
    for (const auto& c : cases) {
        store(c.type);
        EXPECT_EQ(VXLocalizedCount(c.count, "Hour", "Hours"), QString::fromUtf8(c.expected))
            << c.type << " " << c.count;
    }
    store(10);
    EXPECT_EQ(VXLocalizedCount(2, "Minute", "Minutes"), QString::fromUtf8("2 минуты"));
    EXPECT_EQ(VXLocalizedCount(7, "Minute", "Minutes"), QString::fromUtf8("7 минут"));
}

TEST_F(LanguageManagerTest, StoredValuesThatAreNoTypeReadAsZero)
{
    for (const QVariant& bad : {QVariant(11), QVariant(-1), QVariant(QStringLiteral("abc")), QVariant(QString()),
                                QVariant(QStringLiteral("4x")), QVariant(99999999999LL)}) {
        SCOPED_TRACE(bad.toString().toStdString());
        testsupport::StderrCapture capture;
        store(bad);
        EXPECT_EQ(manager().getCurrentLanguageType(), 0u);
        EXPECT_EQ(manager().getCurrentLangeTypeValue(), QStringLiteral("system"));
        EXPECT_NE(capture.text().find("language type"), std::string::npos);
    }
}

TEST_F(LanguageManagerTest, MissingKeyShowsTheKey)
{
    store(5);
    EXPECT_EQ(manager().localStringbyKey(QStringLiteral("Cancel")), QStringLiteral("Abbrechen"));
    EXPECT_EQ(manager().localStringbyKey(QStringLiteral("NoSuchKeyAnywhere")), QStringLiteral("NoSuchKeyAnywhere"));
    EXPECT_EQ(manager().localStringbyKey(QString()), QString());
}

TEST_F(LanguageManagerTest, SettingTheLanguageStoresItSwapsTheTableAndRebuildsOnTab1)
{
    store(3);
    std::vector<int> rebuilds;
    manager().setRebuildHook([&](int index) {
        // The new texts are in force by the time the pages are rebuilt.
        EXPECT_EQ(manager().localStringbyKey(QStringLiteral("Settings")), QStringLiteral("设置"));
        rebuilds.push_back(index);
    });
    EXPECT_EQ(manager().localStringbyKey(QStringLiteral("Settings")), QStringLiteral("Settings"));
    manager().setLanguageByType(1);

    EXPECT_EQ(rebuilds, std::vector<int>{1});
    EXPECT_EQ(manager().languageType(), 1u);
    EXPECT_EQ(manager().getCurrentLanguageType(), 1u);
    EXPECT_EQ(manager().getCurrentLangeTypeValue(), QStringLiteral("zh-Hans"));
    // Written to disk at once: a second reader of the file sees it.
    platform::UserDefaults reader(platform::UserDefaults::standard().filePath());
    EXPECT_EQ(reader.value(kKey).toInt(), 1);
}

TEST_F(LanguageManagerTest, TypeOutsideTheTablesIsRefused)
{
    store(6);
    int rebuilds = 0;
    manager().setRebuildHook([&](int) { ++rebuilds; });
    testsupport::StderrCapture capture;
    manager().setLanguageByType(11);
    EXPECT_EQ(rebuilds, 0);
    EXPECT_EQ(manager().getCurrentLanguageType(), 6u);
    EXPECT_EQ(manager().localStringbyKey(QStringLiteral("Cancel")), QStringLiteral("Annuler"));
    EXPECT_NE(capture.text().find("refused"), std::string::npos);
}

TEST_F(LanguageManagerTest, MissingTableFallsBackToEnglishThenToKeys)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("en")));
    QFile english(root.path() + QStringLiteral("/en/Localizable.json"));
    ASSERT_TRUE(english.open(QIODevice::WriteOnly));
    english.write(R"json({"Cancel": "Cancel (en)"})json");
    english.close();
    QDir(root.path()).mkpath(QStringLiteral("de"));
    QFile broken(root.path() + QStringLiteral("/de/Localizable.json"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{\"Cancel\": \"Abbre"); // truncated
    broken.close();

    manager().setTableRootForTesting(root.path());
    {
        testsupport::StderrCapture capture;
        manager().setLanguageByType(4); // no ja folder at all
        EXPECT_EQ(manager().currentFolder(), QStringLiteral("en"));
        EXPECT_EQ(manager().localStringbyKey(QStringLiteral("Cancel")), QStringLiteral("Cancel (en)"));
        EXPECT_NE(capture.text().find("missing"), std::string::npos);
    }
    {
        testsupport::StderrCapture capture;
        manager().setLanguageByType(5); // truncated table
        EXPECT_EQ(manager().localStringbyKey(QStringLiteral("Cancel")), QStringLiteral("Cancel (en)"));
        EXPECT_NE(capture.text().find("not a JSON object"), std::string::npos);
    }
    manager().setTableRootForTesting(root.path() + QStringLiteral("/nothing-here"));
    testsupport::StderrCapture capture;
    manager().setLanguageByType(7);
    EXPECT_EQ(manager().localStringbyKey(QStringLiteral("Cancel")), QStringLiteral("Cancel"));
    // The choice itself is still stored.
    EXPECT_EQ(manager().getCurrentLanguageType(), 7u);
}

TEST_F(LanguageManagerTest, SystemLocaleChoosesAFolder)
{
    const struct {
        const char* locale;
        const char* script;
        const char* folder;
    } cases[] = {
        {"de_DE", "", "de"},
        {"de_AT", "", "de"},
        {"en_GB", "", "en"},
        {"zh_CN", "", "zh-Hans"},
        {"zh_TW", "", "zh-Hant"},
        {"zh_HK", "", "zh-Hant"},
        {"zh_SG", "Traditional", "zh-Hant"},
        {"pt_PT", "", "pt-BR"},
        {"pt_BR", "", "pt-BR"},
        {"ja_JP", "", "ja"},
        {"ru_RU", "", "ru"},
        {"fr_CA", "", "fr"},
        {"es_MX", "", "es"},
        {"it_IT", "", "it"},
        {"nl_NL", "", "en"},
        {"C", "", "en"},
        {"", "", "en"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VXLanguageManager::folderForLocale(QString::fromLatin1(c.locale), QString::fromLatin1(c.script)),
                  QString::fromLatin1(c.folder))
            << c.locale;
    }
}

TEST_F(LanguageManagerTest, TypeTablesMatchEachOther)
{
    EXPECT_STREQ(VXLanguageTypeStr[4], "LanguageJA_JP");
    EXPECT_STREQ(VXLanguageTypeLanguageStr[5], "Deutsch");
    EXPECT_STREQ(VXLanguageTypeValue[9], "pt-BR");
    EXPECT_STREQ(VXLanguageTypeValue[11], "");
    EXPECT_STREQ(VXLanguageTypeStr[11], "");
    for (unsigned type = 1; type < VXLanguageManager::kLanguageTypeCount; ++type) {
        EXPECT_FALSE(manager().loadTable(QString::fromUtf8(VXLanguageTypeValue[type])).isEmpty()) << type;
    }
}

TEST_F(LanguageManagerTest, EachLanguageIsListedByItsOwnName)
{
    // Qt's locale data names each language in that language ("Deutsch", "русский", "American
    // English", "español de España"): the list's name is that name or its core, capitalised as a
    // list entry is.
    for (unsigned type = 1; type < VXLanguageManager::kLanguageTypeCount; ++type) {
        const QString own = QString::fromUtf8(VXLanguageTypeLanguageStr[type]);
        const QLocale locale(QString::fromUtf8(VXLanguageTypeValue[type]));
        EXPECT_TRUE(locale.nativeLanguageName().contains(own, Qt::CaseInsensitive))
            << type << ": " << own.toStdString() << " is not in " << locale.nativeLanguageName().toStdString();
        EXPECT_FALSE(own.front().isLower()) << own.toStdString();
    }
}

TEST_F(LanguageManagerTest, UpdaterTextsFollowTheStoredChoice)
{
    EXPECT_EQ(manager().updaterStringForKey(QStringLiteral("Cancel"), QStringLiteral("own")), QStringLiteral("own"));
    store(5);
    EXPECT_EQ(manager().updaterStringForKey(QStringLiteral("Cancel"), QStringLiteral("own")),
              QStringLiteral("Abbrechen"));
    EXPECT_EQ(manager().updaterStringForKey(QStringLiteral("NoSuchKey"), QStringLiteral("own")), QStringLiteral("own"));
}

TEST_F(LanguageManagerTest, LookupsFromOtherThreadsSeeOneWholeTable)
{
    store(3);
    const QString english = QStringLiteral("Cancel");
    const QString japanese = QStringLiteral("キャンセル");
    std::atomic_bool stop{false};
    std::atomic_int bad{0};
    std::atomic_int lookups{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&]() {
            while (!stop) {
                const QString cancel = manager().localStringbyKey(QStringLiteral("Cancel"));
                if (cancel != english && cancel != japanese) {
                    ++bad;
                }
                ++lookups;
            }
        });
    }
    for (int round = 0; round < 40; ++round) {
        manager().setLanguageByType(round % 2 == 0 ? 4 : 3);
    }
    while (lookups < 100) {
        QThread::yieldCurrentThread();
    }
    stop = true;
    for (auto& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(bad.load(), 0);
}

} // namespace
