#include "platform/core/UserDefaults.h"

#include "platform/core/StandardPaths.h"

#include <QDir>

namespace platform {

namespace {

std::mutex standardMutex;
std::unique_ptr<UserDefaults>& standardSlot()
{
    static std::unique_ptr<UserDefaults> defaults;
    return defaults;
}

} // namespace

UserDefaults& UserDefaults::standard()
{
    std::lock_guard lock(standardMutex);
    auto& slot = standardSlot();
    if (!slot) {
        const QString folder = StandardPaths::configFolder();
        QDir().mkpath(folder);
        slot = std::make_unique<UserDefaults>(folder + QStringLiteral("/Kestrova.conf"));
    }
    return *slot;
}

void UserDefaults::resetStandard()
{
    std::lock_guard lock(standardMutex);
    standardSlot().reset();
}

UserDefaults::UserDefaults(const QString& filePath)
    : settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

QVariant UserDefaults::value(const QString& key, const QVariant& fallback) const
{
    std::lock_guard lock(mutex_);
    return settings_->value(key, fallback);
}

void UserDefaults::setValue(const QString& key, const QVariant& value)
{
    setValues({{key, value}});
}

void UserDefaults::setValues(const QList<std::pair<QString, QVariant>>& values)
{
    std::lock_guard lock(mutex_);
    bool changed = false;
    for (const auto& [key, value] : values) {
        // Each sync replaces the file and waits for the disk: skipped when nothing changes. Only a value of the same
        // type counts as unchanged: QVariant finds a one-byte number 1 equal to the text "1", which reads as off.
        const QVariant stored = settings_->value(key);
        if (stored.isValid() && stored.metaType() == value.metaType() && stored == value) {
            continue;
        }
        settings_->setValue(key, value);
        changed = true;
    }
    if (changed) {
        settings_->sync();
    }
}

bool UserDefaults::contains(const QString& key) const
{
    std::lock_guard lock(mutex_);
    return settings_->contains(key);
}

void UserDefaults::remove(const QString& key)
{
    std::lock_guard lock(mutex_);
    settings_->remove(key);
    settings_->sync();
}

QString UserDefaults::stringForKey(const QString& key) const
{
    return value(key).toString();
}

int UserDefaults::integerForKey(const QString& key) const
{
    bool ok = false;
    const int number = value(key).toInt(&ok);
    return ok ? number : 0;
}

bool UserDefaults::boolForKey(const QString& key) const
{
    const QVariant stored = value(key);
    if (!stored.isValid()) {
        return false;
    }
    const QString text = stored.toString().trimmed().toLower();
    if (text == QLatin1String("yes") || text == QLatin1String("true")) {
        return true;
    }
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok && number != 0.0;
}

void UserDefaults::setBool(const QString& key, bool on)
{
    setValue(key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

void UserDefaults::synchronize()
{
    std::lock_guard lock(mutex_);
    settings_->sync();
}

QString UserDefaults::filePath() const
{
    std::lock_guard lock(mutex_);
    return settings_->fileName();
}

} // namespace platform
