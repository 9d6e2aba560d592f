#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>
#include <mutex>

namespace platform {

// The user's preferences, kept in an INI file in the XDG config folder
// ($XDG_CONFIG_HOME/Kestrova/Kestrova.conf).
//
// On/off settings are stored as the texts "1" and "0" and read back as the boolean value of
// what is stored; an absent key reads as off.
//
// A damaged file is mended before it is read: entries the INI reader would rebuild from Qt's data
// stream at an unbounded cost (UserDefaultsFileCheck) are cut out and named in the log, and read as
// absent; the file as it was is kept beside it with ".damaged" added to its name.
//
// Threads: every member may be called from any thread (one mutex guards the store).
class UserDefaults {
public:
    static UserDefaults& standard();
    // Tests point HOME/XDG_CONFIG_HOME somewhere new and call this to open the store there.
    static void resetStandard();

    explicit UserDefaults(const QString& filePath);

    QVariant value(const QString& key, const QVariant& fallback = {}) const;
    // Each write reaches the disk at once (the file is replaced and synced); a value equal to
    // the stored one is not written again.
    void setValue(const QString& key, const QVariant& value);
    // Several values in one write.
    void setValues(const QList<std::pair<QString, QVariant>>& values);
    bool contains(const QString& key) const;
    void remove(const QString& key);

    QString stringForKey(const QString& key) const;
    int integerForKey(const QString& key) const;
    // The boolean value of the stored object: "1", "true", "yes" and non-zero numbers are on.
    bool boolForKey(const QString& key) const;
    // Stores the text "1" or "0".
    void setBool(const QString& key, bool on);

    void synchronize();
    QString filePath() const;

private:
    mutable std::mutex mutex_;
    std::unique_ptr<QSettings> settings_;
};

} // namespace platform
