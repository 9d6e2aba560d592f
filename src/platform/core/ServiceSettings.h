#pragma once

#include <QJsonObject>
#include <QString>

#include <mutex>
#include <optional>

namespace platform {

// Settings of the deployment that must never be compiled in: service base URLs, the payload
// cipher key, the request-signing key, the development-mode access code.
//
// Read from $XDG_CONFIG_HOME/Kestrova/services.json, else /etc/kestrova/services.json: one JSON
// object of string values. A feature whose key is absent says it is not configured. A file that
// is not a JSON object, and every value that is not a text, is named in the log (the key, never
// the value: values are never logged). Keys spell "URL" in capitals; a key renamed for that is
// still read under its old name (kRenamedKeys).
//
// Threads: every member may be called from any thread.
class AppContext;

class ServiceSettings {
public:
    // The current context's settings (of()).
    static ServiceSettings& instance();
    // The settings of `context`, read on first use.
    static ServiceSettings& of(AppContext& context);

    // A settings file is a few hundred bytes; anything beyond this is refused whole.
    static constexpr qint64 kMaxFileBytes = 1 << 20;

    // The value of `key`, or nullopt when absent, empty or not a string.
    std::optional<QString> value(const QString& key) const;
    bool has(const QString& key) const { return value(key).has_value(); }
    // Reads the file again (tests call it after writing their own file).
    void reload();
    // The file the values came from; empty when none was readable.
    QString sourcePath() const;
    // Replaces the values without any file (tests).
    void setValuesForTesting(const QJsonObject& values);

    static QString userFilePath();
    static QString systemFilePath();

    struct RenamedKey {
        const char* oldKey;
        const char* newKey;
    };
    static inline constexpr RenamedKey kRenamedKeys[] = {{"officialSiteUrl", "officialSiteURL"}};

private:
    ServiceSettings();
    // The values of a parsed file, with wrong types left out and old key names moved to the new.
    static QJsonObject checkedValues(QJsonObject values, const QString& path);

    mutable std::mutex mutex_;
    QJsonObject values_;
    QString sourcePath_;
};

} // namespace platform
