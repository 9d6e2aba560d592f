/*
 * Chooses a language folder from the stored type or the system locale, loads its JSON table and
 * answers text lookups from it. Construction and setLanguageByType both go through tableForType,
 * which falls back to English when a table is empty, and then publish the table and its folder
 * name together under mutex_. Lookups copy the shared pointer under that mutex and search without
 * it. The mutex is not recursive and loadTable takes it, so tables must be loaded before it is
 * locked. pluralByKey picks its rule from the published folder name.
 */
#include "foundation/language/VXLanguageManager.h"

#include "platform/core/PlatformLog.h"
#include "platform/core/UserDefaults.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

// The three arrays are indexed by language type and must keep the same order: type 3 is English in
// each. The type number is what the user defaults store, so moving an entry would change the
// language of existing users.
const std::array<const char*, 12> VXLanguageTypeStr = {
    "FollowSystem",  "LanguageZH_CN", "LanguageZH_TW", "LanguageEN_US", "LanguageJA_JP", "LanguageDE_DE",
    "LanguageFR_FR", "LanguageES_ES", "LanguageIT_IT", "LanguagePT_BR", "LanguageRU_RU", ""};
// Each language as its own speakers name it in a list of languages ("Deutsch", not the adjective
// "Deutsche"). Only shown: the setting stores the type, so a name can be mended freely.
const std::array<const char*, 12> VXLanguageTypeLanguageStr = {"FollowSystem", "简体中文",  "繁體中文", "English",
                                                               "日本語",       "Deutsch",   "Français", "Español",
                                                               "Italiano",     "Português", "Русский",  ""};
// From 1 to 10 these are also the folder names under the table root. "system" is no folder:
// tableForType handles type 0 before it indexes this array.
const std::array<const char*, 12> VXLanguageTypeValue = {"system", "zh-Hans", "zh-Hant", "en",    "ja", "de",
                                                         "fr",     "es",      "it",      "pt-BR", "ru", ""};

namespace {
const QString kEnglishFolder = QStringLiteral("en");
const QString kTableFile = QStringLiteral("Localizable.json");
} // namespace

VXLanguageManager& VXLanguageManager::manager()
{
    // Function-local static: created once, thread-safe.
    static VXLanguageManager instance;
    return instance;
}

VXLanguageManager::VXLanguageManager()
{
    reloadForTesting();
}

// The constructor uses this too, so it is the normal start-up path as well as the tests' reset.
// languageType_ goes back to 0 even if another type is stored, as it records just what
// setLanguageByType chose since then.
void VXLanguageManager::reloadForTesting()
{
    QString folder;
    auto table = tableForType(getCurrentLanguageType(), &folder);
    std::lock_guard lock(mutex_);
    table_ = std::move(table);
    folder_ = folder;
    languageType_ = 0;
}

void VXLanguageManager::setTableRootForTesting(const QString& root)
{
    std::lock_guard lock(mutex_);
    // Tables already loaded stay in use; the new root counts from the next loadTable call.
    tableRoot_ = root;
}

unsigned VXLanguageManager::languageType() const
{
    std::lock_guard lock(mutex_);
    return languageType_;
}

unsigned VXLanguageManager::getCurrentLanguageType() const
{
    auto& defaults = platform::UserDefaults::standard();
    const QString key = QString::fromLatin1(VXLanguageTypeDefaultKey);
    if (!defaults.contains(key)) {
        return 0;
    }
    bool isNumber = false;
    // Going through text accepts a number as well as a numeric string such as " 3 ". Parsing as 64
    // bits lets an oversized value reach the range check instead of wrapping into a valid type.
    const QString stored = defaults.value(key).toString().trimmed();
    const qlonglong type = stored.toLongLong(&isNumber);
    if (!isNumber || type < 0 || type >= static_cast<qlonglong>(kLanguageTypeCount)) {
        PLATFORM_LOG(platform::PlatformLogLevel::Warn,
                     QStringLiteral("stored language type \"%1\" is not a type 0 to 10: following the system")
                         .arg(stored.left(32)));
        return 0;
    }
    return static_cast<unsigned>(type);
}

QString VXLanguageManager::getCurrentLangeTypeValue() const
{
    // The index is in range because getCurrentLanguageType returns nothing above 10.
    return QString::fromUtf8(VXLanguageTypeValue[getCurrentLanguageType()]);
}

// Lower-casing and turning '-' into '_' lets "zh-Hant-HK" and "zh_TW" take the same path. Both
// give zh-Hant, while "zh_CN" without a traditional script gives zh-Hans. A language without a
// table, such as "nb_NO", ends at English.
QString VXLanguageManager::folderForLocale(const QString& localeName, const QString& scriptName)
{
    const QString name = localeName.toLower().replace(QLatin1Char('-'), QLatin1Char('_'));
    const QString language = name.section(QLatin1Char('_'), 0, 0);
    if (language == QLatin1String("zh")) {
        const bool traditional = scriptName.compare(QLatin1String("Hant"), Qt::CaseInsensitive) == 0 ||
                                 scriptName.contains(QLatin1String("Traditional"), Qt::CaseInsensitive) ||
                                 name.contains(QLatin1String("hant")) || name.endsWith(QLatin1String("_tw")) ||
                                 name.endsWith(QLatin1String("_hk")) || name.endsWith(QLatin1String("_mo"));
        return traditional ? QStringLiteral("zh-Hant") : QStringLiteral("zh-Hans");
    }
    // Every Portuguese locale, "pt_PT" included, uses the one Portuguese table.
    if (language == QLatin1String("pt")) {
        return QStringLiteral("pt-BR");
    }
    for (const char* folder : {"ja", "de", "fr", "es", "it", "ru", "en"}) {
        if (language == QLatin1String(folder)) {
            return QString::fromLatin1(folder);
        }
    }
    return kEnglishFolder;
}

VXLanguageManager::Table VXLanguageManager::loadTable(const QString& folder) const
{
    QString root;
    {
        // Just the root is copied under the lock, so lookups on other threads do not wait for the
        // file to be read and parsed.
        std::lock_guard lock(mutex_);
        root = tableRoot_;
    }
    const QString path = root + QLatin1Char('/') + folder + QLatin1Char('/') + kTableFile;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        PLATFORM_LOG(platform::PlatformLogLevel::Error, QStringLiteral("string table %1 is missing").arg(path));
        return {};
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        PLATFORM_LOG(platform::PlatformLogLevel::Error,
                     QStringLiteral("string table %1 is not a JSON object: %2").arg(path, error.errorString()));
        return {};
    }
    Table table;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Values that are not strings are skipped, so looking up such a key shows the key itself.
        if (it.value().isString()) {
            table.insert(it.key(), it.value().toString());
        }
    }
    return table;
}

// Must be called without mutex_ held, because loadTable locks it. The result is never null, but
// the table is empty when English cannot be loaded either.
std::shared_ptr<const VXLanguageManager::Table> VXLanguageManager::tableForType(unsigned type, QString* folderOut) const
{
    QString folder;
    if (type == 0 || type >= kLanguageTypeCount) {
        const QLocale system = QLocale::system();
        folder = folderForLocale(system.name(), QLocale::scriptToString(system.script()));
    } else {
        folder = QString::fromUtf8(VXLanguageTypeValue[type]);
    }
    Table table = loadTable(folder);
    // The fallback replaces the whole table; a single key missing from a loaded table is not
    // looked up in English.
    if (table.isEmpty() && folder != kEnglishFolder) {
        // A language whose table is missing falls back to English rather than showing bare keys.
        PLATFORM_LOG(platform::PlatformLogLevel::Warn,
                     QStringLiteral("no texts for language %1: using English").arg(folder));
        folder = kEnglishFolder;
        table = loadTable(folder);
    }
    // Reports the folder really used, "en" after a fallback, so that pluralByKey applies English
    // rules to English texts.
    if (folderOut) {
        *folderOut = folder;
    }
    return std::make_shared<const Table>(std::move(table));
}

void VXLanguageManager::setLanguageByType(unsigned type)
{
    if (type >= kLanguageTypeCount) {
        PLATFORM_LOG(platform::PlatformLogLevel::Error,
                     QStringLiteral("language type %1 refused: only 0 to 10 exist").arg(type));
        return;
    }
    QString folder;
    auto table = tableForType(type, &folder);
    RebuildHook hook;
    {
        std::lock_guard lock(mutex_);
        languageType_ = type;
        table_ = std::move(table);
        folder_ = folder;
        // The hook is copied here and called after the lock is released, since it may look up
        // texts and would otherwise deadlock on mutex_. By then the new table is in place and the
        // type saved, so the rebuilt interface reads the new language.
        hook = rebuildHook_;
    }
    auto& defaults = platform::UserDefaults::standard();
    defaults.setValue(QString::fromLatin1(VXLanguageTypeDefaultKey), static_cast<int>(type));
    defaults.synchronize();
    if (hook) {
        hook(1);
    }
}

QString VXLanguageManager::localStringbyKey(const QString& key) const
{
    std::shared_ptr<const Table> table;
    {
        std::lock_guard lock(mutex_);
        // This copy keeps the table alive during the search even if setLanguageByType replaces it
        // meanwhile.
        table = table_;
    }
    if (table) {
        const auto it = table->constFind(key);
        if (it != table->constEnd()) {
            return it.value();
        }
    }
    return key;
}

QString VXLanguageManager::pluralByKey(long long count, const QString& oneKey, const QString& otherKey) const
{
    // Cuts the region or script off the folder name: "pt-BR" gives "pt" and "zh-Hans" gives "zh".
    const QString language = currentFolder().section(QLatin1Char('-'), 0, 0);
    const long long n = count < 0 ? -count : count;
    if (language == QLatin1String("ja") || language == QLatin1String("zh")) {
        return localStringbyKey(otherKey);
    }
    if (language == QLatin1String("ru")) {
        // The last digit picks the form, except that 11 to 14 take the third: 21 uses oneKey, 3
        // and 22 use "_few", and 11, 13 and 112 use "_many".
        const long long last = n % 10;
        const long long lastTwo = n % 100;
        if (last == 1 && lastTwo != 11) return localStringbyKey(oneKey);
        const QString form = last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)
                                 ? otherKey + QStringLiteral("_few")
                                 : otherKey + QStringLiteral("_many");
        const QString text = localStringbyKey(form);
        // A lookup that returns its own key means the table lacks that form, so the plain plural
        // is used instead.
        return text != form ? text : localStringbyKey(otherKey);
    }
    const bool singular = language == QLatin1String("fr") || language == QLatin1String("pt") ? n <= 1 : n == 1;
    return localStringbyKey(singular ? oneKey : otherKey);
}

QString VXLanguageManager::currentFolder() const
{
    std::lock_guard lock(mutex_);
    return folder_;
}

QString VXLanguageManager::updaterStringForKey(const QString& key, const QString& fallback) const
{
    const unsigned type = getCurrentLanguageType();
    if (type == 0) {
        return fallback;
    }
    // The table is read afresh on each call and without the English fallback of tableForType, so a
    // missing table gives the caller's own text.
    const Table table = loadTable(QString::fromUtf8(VXLanguageTypeValue[type]));
    const auto it = table.constFind(key);
    return it != table.constEnd() ? it.value() : fallback;
}

void VXLanguageManager::setRebuildHook(RebuildHook hook)
{
    std::lock_guard lock(mutex_);
    // An empty hook turns the rebuild off. A language change that has already copied the old hook
    // still calls that one.
    rebuildHook_ = std::move(hook);
}
