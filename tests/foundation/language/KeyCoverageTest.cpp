// Every key the program looks up must have a real text in each of the ten string tables, so that
// no page shows a bare key or English text in another language.
#include "foundation/language/VXLanguageManager.h"

#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QSet>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

const char* const kFolders[] = {"en", "zh-Hans", "zh-Hant", "ja", "de", "fr", "es", "it", "pt-BR", "ru"};

// Texts that are truly the same word as in English in that language.
const std::map<QString, std::set<QString>> kSameAsEnglish = {
    {QStringLiteral("OK"),
     {QStringLiteral("ja"), QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("it"), QStringLiteral("pt-BR")}},
    // The "I know" button of a notice reads "OK" there, as the "OK" button does.
    {QStringLiteral("Iknow"),
     {QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("it"), QStringLiteral("pt-BR")}},
    {QStringLiteral("Video"), {QStringLiteral("de"), QStringLiteral("it")}},
    {QStringLiteral("Saturation"), {QStringLiteral("fr")}},
    {QStringLiteral("Image"), {QStringLiteral("fr")}},
    // Abbreviations every language writes alike.
    {QStringLiteral("PID"),
     {QStringLiteral("de"), QStringLiteral("es"), QStringLiteral("fr"), QStringLiteral("it"), QStringLiteral("ja"),
      QStringLiteral("pt-BR"), QStringLiteral("ru"), QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant")}},
    {QStringLiteral("SN"),
     {QStringLiteral("de"), QStringLiteral("es"), QStringLiteral("fr"), QStringLiteral("it"), QStringLiteral("ja"),
      QStringLiteral("pt-BR"), QStringLiteral("ru"), QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant")}},
    {QStringLiteral("OfflineTip"), {QStringLiteral("de")}},
    // The comma between two clauses, with the space after it that these languages write too.
    {QStringLiteral("ClauseComma"),
     {QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("es"), QStringLiteral("it"), QStringLiteral("pt-BR"),
      QStringLiteral("ru")}},
    {QStringLiteral("Account"), {QStringLiteral("it")}},
    {QStringLiteral("Nickname"), {QStringLiteral("it")}},
    {QStringLiteral("Zoom"),
     {QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("es"), QStringLiteral("it"), QStringLiteral("pt-BR")}},
    {QStringLiteral("Auto"),
     {QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("es"), QStringLiteral("it"), QStringLiteral("pt-BR")}},
};

// Keys looked up in the sources: the literal argument of localStringbyKey(...) or VXLocalized(...).
QSet<QString> keysUsedBySources()
{
    const QString root = qEnvironmentVariable("KESTROVA_SOURCE_DIR");
    const QRegularExpression call(QStringLiteral(
        R"re((?:localStringbyKey|VXLocalized)\s*\(\s*(?:QStringLiteral\s*\(\s*|QString::fromUtf8\s*\(\s*|QLatin1String\s*\(\s*|u)?"((?:[^"\\]|\\.)+)")re"));
    QSet<QString> keys;
    QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QString text = QString::fromUtf8(file.readAll());
        auto matches = call.globalMatch(text);
        while (matches.hasNext()) {
            keys.insert(matches.next().captured(1));
        }
    }
    for (unsigned type = 0; type < VXLanguageManager::kLanguageTypeCount; ++type) {
        keys.insert(QString::fromUtf8(VXLanguageTypeStr[type]));
    }
    return keys;
}

TEST(KeyCoverage, EveryLookedUpKeyHasARealTextInEveryTable)
{
    ASSERT_FALSE(qEnvironmentVariable("KESTROVA_SOURCE_DIR").isEmpty());
    const QSet<QString> keys = keysUsedBySources();
    // The scan itself works: keys of the widget kit are among them.
    ASSERT_TRUE(keys.contains(QStringLiteral("FollowSystem")));

    auto& manager = VXLanguageManager::manager();
    manager.setTableRootForTesting(QStringLiteral(":/strings"));
    const VXLanguageManager::Table english = manager.loadTable(QStringLiteral("en"));
    ASSERT_FALSE(english.isEmpty());
    for (const char* folderName : kFolders) {
        const QString folder = QString::fromLatin1(folderName);
        const VXLanguageManager::Table table = manager.loadTable(folder);
        for (const QString& key : keys) {
            SCOPED_TRACE((folder + QStringLiteral(": ") + key).toStdString());
            ASSERT_TRUE(table.contains(key)) << "missing key";
            const QString text = table.value(key);
            EXPECT_FALSE(text.trimmed().isEmpty());
            if (folder == QLatin1String("en")) {
                continue;
            }
            const auto allowed = kSameAsEnglish.find(key);
            const bool mayMatch = allowed != kSameAsEnglish.end() && allowed->second.count(folder) > 0;
            if (!mayMatch) {
                EXPECT_NE(text, english.value(key)) << "English text copied in";
                EXPECT_NE(text, key) << "key copied in";
            }
        }
    }
}

TEST(KeyCoverage, AllTablesHoldTheSameKeys)
{
    auto& manager = VXLanguageManager::manager();
    manager.setTableRootForTesting(QStringLiteral(":/strings"));
    const auto english = manager.loadTable(QStringLiteral("en"));
    QStringList englishKeys = english.keys();
    englishKeys.sort();
    for (const char* folderName : kFolders) {
        QStringList keys = manager.loadTable(QString::fromLatin1(folderName)).keys();
        keys.sort();
        EXPECT_EQ(keys, englishKeys) << folderName;
    }
}

// The top-level keys of a flat JSON object of texts, in file order, duplicates included (a JSON
// reader keeps only one of two equal keys, so a key written twice would silently lose a text).
QStringList topLevelKeys(const QByteArray& json)
{
    QStringList keys;
    int depth = 0;
    bool expectKey = true;
    for (qsizetype at = 0; at < json.size(); ++at) {
        const char c = json[at];
        if (c == '{' || c == '[') {
            ++depth;
            expectKey = true;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',') {
            expectKey = true;
        } else if (c == '"') {
            qsizetype end = at + 1;
            while (end < json.size() && json[end] != '"') {
                end += json[end] == '\\' ? 2 : 1;
            }
            if (depth == 1 && expectKey) {
                keys.append(QString::fromUtf8(json.mid(at + 1, end - at - 1)));
            }
            expectKey = false;
            at = end;
        }
    }
    return keys;
}

TEST(KeyCoverage, NoTableWritesAKeyTwice)
{
    EXPECT_EQ(topLevelKeys(R"({"a": "x, \"b\": y", "b": "{", "a": "z"})"), (QStringList{"a", "b", "a"}));
    for (const char* folderName : kFolders) {
        QFile file(QStringLiteral(":/strings/%1/Localizable.json").arg(QString::fromLatin1(folderName)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << folderName;
        const QStringList keys = topLevelKeys(file.readAll());
        ASSERT_GT(keys.size(), 100) << folderName;
        QSet<QString> seen;
        for (const QString& key : keys) {
            EXPECT_FALSE(seen.contains(key)) << folderName << ": " << key.toStdString() << " written twice";
            seen.insert(key);
        }
    }
}

} // namespace

// "ein/aus" and "вкл./выкл." name one switch: a row label that wraps breaks before the pair, never
// after its slash ("Tastenfunktionen ein/" over "aus").
TEST(KeyCoverage, OnOffPairsAreNeverSplitAfterTheirSlash)
{
    auto& manager = VXLanguageManager::manager();
    manager.setTableRootForTesting(QStringLiteral(":/strings"));
    const struct {
        const char* folder;
        QRegularExpression pair;
    } languages[] = {
        {"de", QRegularExpression(QStringLiteral("ein/\\x{2060}?aus"))},
        {"ru",
         QRegularExpression(QStringLiteral("вкл\\./\\x{2060}?выкл\\."), QRegularExpression::CaseInsensitiveOption)},
    };
    QFont font;
    font.setPixelSize(14);
    const QFontMetricsF metrics(font);
    int pairs = 0;
    for (const auto& language : languages) {
        const VXLanguageManager::Table table = manager.loadTable(QString::fromLatin1(language.folder));
        for (auto entry = table.cbegin(); entry != table.cend(); ++entry) {
            const QString& text = entry.value();
            if (!language.pair.match(text).hasMatch()) {
                continue;
            }
            ++pairs;
            SCOPED_TRACE((QLatin1String(language.folder) + QStringLiteral(": ") + entry.key()).toStdString());
            // Every width from a word's to the whole line's.
            for (int width = 40; width < metrics.horizontalAdvance(text) + 2; width += 3) {
                QTextLayout layout(text, font);
                layout.beginLayout();
                for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                    line.setLineWidth(width);
                }
                layout.endLayout();
                for (int index = 0; index + 1 < layout.lineCount(); ++index) {
                    const QTextLine line = layout.lineAt(index);
                    const QString shown = text.mid(line.textStart(), line.textLength()).trimmed();
                    EXPECT_FALSE(shown.endsWith(QLatin1Char('/'))) << width << " px: \"" << shown.toStdString() << '"';
                }
            }
        }
    }
    EXPECT_GE(pairs, 10) << "the tables' on/off pairs were found";
}
