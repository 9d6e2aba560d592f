#pragma once

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

// The user's display language and the string table that answers every text lookup of the program.
//
// Eleven language types: 0 follows the system language (falling back to English), 1 to 10 fix one
// language. The choice is stored as a number under "VXLanguageTypeDefaultKey" in the user
// defaults. Each language has one string table compiled in as a Qt resource,
// ":/strings/<folder>/Localizable.json": a flat JSON object of key → text that a translator edits
// directly. A key missing from the table shows the key itself.
//
// Threads: localStringbyKey() and the getters may be called from any thread. The table is held by
// a shared pointer that setLanguageByType() replaces under a mutex, so a lookup sees either the
// whole old table or the whole new one. setLanguageByType() runs on the main thread.
class VXLanguageManager {
public:
    using Table = QHash<QString, QString>;
    // Rebuilds the main controller after a language change; receives the tab to select.
    using RebuildHook = std::function<void(int selectedIndex)>;

    static constexpr unsigned kLanguageTypeCount = 11;
    static VXLanguageManager& manager();

    // The type set by the last setLanguageByType() of this run (0 before).
    unsigned languageType() const;
    // Stores the type, swaps in its table, saves it under "VXLanguageTypeDefaultKey" and calls
    // the rebuild hook with tab 1. A type above 10 is refused with a log line.
    void setLanguageByType(unsigned type);
    // The stored type; 0 when nothing (or something that is not a type 0 to 10) is stored.
    unsigned getCurrentLanguageType() const;
    // The folder name of the stored type ("system" for type 0).
    QString getCurrentLangeTypeValue() const;
    // The text of `key` in the current table, or the key itself when the table lacks it.
    QString localStringbyKey(const QString& key) const;
    // The folder whose table answers lookups now (for type 0: the one the system language chose).
    QString currentFolder() const;
    // The word for `count` things in the current language's plural form: the text of `oneKey`
    // ("Hour") where the language uses its singular for `count`, else the text of `otherKey`
    // ("Hours"). English, German, Spanish and Italian use the singular for 1, French and Portuguese
    // for 0 and 1; Russian has three forms (1, 21: "час"; 2-4, 22-24: "часа"; 0, 5-20: "часов") and
    // reads the second and third from `otherKey` + "_few" / "_many" where its table has them;
    // Japanese and Chinese have one form (`otherKey`).
    QString pluralByKey(long long count, const QString& oneKey, const QString& otherKey) const;

    // The self-updater's own texts: the text of `key` in the table of the stored type, or
    // `fallback` when the type is 0 (the updater keeps its own texts then) or the key is missing.
    QString updaterStringForKey(const QString& key, const QString& fallback) const;

    void setRebuildHook(RebuildHook hook);

    // The language folder chosen for type 0 from a locale name such as "de_DE" or "zh_TW".
    static QString folderForLocale(const QString& localeName, const QString& scriptName = {});
    // Reads the table of one language folder from the resources; empty when absent or unreadable.
    Table loadTable(const QString& folder) const;

    // Tests: where the tables are read from (default ":/strings") and a fresh start that re-reads
    // the stored type as at process start.
    void setTableRootForTesting(const QString& root);
    void reloadForTesting();

private:
    VXLanguageManager();
    std::shared_ptr<const Table> tableForType(unsigned type, QString* folderOut) const;

    mutable std::mutex mutex_;
    std::shared_ptr<const Table> table_;
    QString folder_;
    unsigned languageType_ = 0;
    QString tableRoot_ = QStringLiteral(":/strings");
    RebuildHook rebuildHook_;
};

// The user default that holds the chosen language type.
inline constexpr const char* VXLanguageTypeDefaultKey = "VXLanguageTypeDefaultKey";

// Key of each type's name in the current language; its name in its own language; its folder.
// Twelve slots, the last one empty.
extern const std::array<const char*, 12> VXLanguageTypeStr;
extern const std::array<const char*, 12> VXLanguageTypeLanguageStr;
extern const std::array<const char*, 12> VXLanguageTypeValue;

// Short form for the many call sites: the text of `key` in the current language.
inline QString VXLocalized(const char* key)
{
    return VXLanguageManager::manager().localStringbyKey(QString::fromUtf8(key));
}

// "`count` word" with the word in its plural form for `count` (see pluralByKey).
inline QString VXLocalizedCount(long long count, const char* oneKey, const char* otherKey)
{
    return QStringLiteral("%1 %2").arg(count).arg(
        VXLanguageManager::manager().pluralByKey(count, QString::fromUtf8(oneKey), QString::fromUtf8(otherKey)));
}
