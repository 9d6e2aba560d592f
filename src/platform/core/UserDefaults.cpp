#include "platform/core/UserDefaults.h"

#include "platform/core/PlatformLog.h"
#include "platform/core/StandardPaths.h"
#include "platform/core/UserDefaultsFileCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace platform {

namespace {

std::mutex standardMutex;
std::unique_ptr<UserDefaults>& standardSlot()
{
    static std::unique_ptr<UserDefaults> defaults;
    return defaults;
}

// Where the store keeps this session's preferences when their own file could not be mended: a copy of what was
// readable, in the temporary folder, so that the damaged file is never handed to the INI reader.
QString sessionCopyOf(const QString& path, const QByteArray& contents)
{
    const QString copy =
        QDir(QDir::tempPath())
            .filePath(QStringLiteral("Kestrova-preferences-%1.conf").arg(QCoreApplication::applicationPid()));
    QSaveFile file(copy);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit()) {
        PLATFORM_LOG(PlatformLogLevel::Error,
                     QStringLiteral("preferences file %1: no copy for this session either (%2): "
                                    "the preferences start empty")
                         .arg(path, file.errorString()));
        return QString(); // an empty name: the store keeps its values in memory only
    }
    PLATFORM_LOG(PlatformLogLevel::Error,
                 QStringLiteral("preferences file %1 could not be mended: this session keeps its changes in %2 only")
                     .arg(path, copy));
    return copy;
}

// The preferences file made safe to open, and the path the store then opens. The INI reader rebuilds some values
// from Qt's data stream without any limit (see UserDefaultsFileCheck), so a file holding damaged ones is mended
// first: those entries are cut out, each named in the log, and the file as it was is kept beside it.
QString checkedPreferencesFile(const QString& path)
{
    QFile file(path);
    if (!file.exists()) {
        return path;
    }
    const QString keptAs = path + QStringLiteral(".damaged");
    if (file.size() > UserDefaultsFileCheck::kMaxFileBytes) {
        PLATFORM_LOG(PlatformLogLevel::Error,
                     QStringLiteral("preferences file %1 is %2 bytes, more than the %3 it may have: set aside as %4, "
                                    "the preferences start empty")
                         .arg(path)
                         .arg(file.size())
                         .arg(UserDefaultsFileCheck::kMaxFileBytes)
                         .arg(keptAs));
        QFile::remove(keptAs);
        if (!file.rename(keptAs)) {
            PLATFORM_LOG(PlatformLogLevel::Error,
                         QStringLiteral("preferences file %1 cannot be set aside: %2").arg(path, file.errorString()));
            return sessionCopyOf(path, {});
        }
        return path;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        // The INI reader cannot open it either: the store starts empty, and its first write says why it failed.
        PLATFORM_LOG(PlatformLogLevel::Warn,
                     QStringLiteral("preferences file %1 cannot be read: %2").arg(path, file.errorString()));
        return path;
    }
    const QByteArray contents = file.readAll();
    file.close();
    const UserDefaultsFileCheck::Result checked = UserDefaultsFileCheck::check(contents);
    if (checked.damaged.empty()) {
        return path;
    }
    for (const UserDefaultsFileCheck::DamagedEntry& entry : checked.damaged) {
        PLATFORM_LOG(PlatformLogLevel::Warn, QStringLiteral("preferences file %1: the value of %2 is damaged (%3) and "
                                                            "is left out; the key reads as absent")
                                                 .arg(path, entry.key, entry.problem));
    }
    QFile::remove(keptAs);
    if (QFile::copy(path, keptAs)) {
        PLATFORM_LOG(PlatformLogLevel::Warn,
                     QStringLiteral("preferences file %1: the file as it was is kept as %2").arg(path, keptAs));
    }
    const QFileDevice::Permissions permissions = file.permissions();
    QSaveFile mended(path);
    if (!mended.open(QIODevice::WriteOnly) || mended.write(checked.contents) != checked.contents.size() ||
        !mended.commit()) {
        PLATFORM_LOG(PlatformLogLevel::Error,
                     QStringLiteral("preferences file %1 cannot be rewritten: %2").arg(path, mended.errorString()));
        return sessionCopyOf(path, checked.contents);
    }
    if (!QFile::setPermissions(path, permissions)) {
        PLATFORM_LOG(PlatformLogLevel::Warn,
                     QStringLiteral("preferences file %1: its permissions could not be kept").arg(path));
    }
    return path;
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
    : settings_(std::make_unique<QSettings>(checkedPreferencesFile(filePath), QSettings::IniFormat))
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
