#include "platform/core/ServiceSettings.h"

#include "platform/core/AppContext.h"
#include "platform/core/PlatformLog.h"
#include "platform/core/StandardPaths.h"

#include <QFile>
#include <QJsonDocument>

namespace platform {

ServiceSettings& ServiceSettings::instance()
{
    return of(AppContext::current());
}

ServiceSettings& ServiceSettings::of(AppContext& context)
{
    return *context.get<ServiceSettings>([] { return std::shared_ptr<ServiceSettings>(new ServiceSettings); });
}

ServiceSettings::ServiceSettings()
{
    reload();
}

QString ServiceSettings::userFilePath()
{
    return StandardPaths::configFolder() + QStringLiteral("/services.json");
}

QString ServiceSettings::systemFilePath()
{
    return QStringLiteral("/etc/kestrova/services.json");
}

std::optional<QString> ServiceSettings::value(const QString& key) const
{
    std::lock_guard lock(mutex_);
    const QJsonValue found = values_.value(key);
    if (!found.isString() || found.toString().isEmpty()) {
        return std::nullopt;
    }
    return found.toString();
}

void ServiceSettings::reload()
{
    QJsonObject loaded;
    QString loadedFrom;
    for (const QString& path : {userFilePath(), systemFilePath()}) {
        QFile file(path);
        if (!file.exists()) {
            continue;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            PLATFORM_LOG(PlatformLogLevel::Error,
                         QStringLiteral("service settings %1 cannot be read: %2").arg(path, file.errorString()));
            continue;
        }
        // Only the first MiB would be read: a larger file is named as such rather than reported as
        // broken JSON where the read stopped.
        if (file.size() > kMaxFileBytes) {
            PLATFORM_LOG(PlatformLogLevel::Error,
                         QStringLiteral("service settings %1 is too large: %2 bytes, at most %3")
                             .arg(path)
                             .arg(file.size())
                             .arg(kMaxFileBytes));
            continue;
        }
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(file.read(kMaxFileBytes), &error);
        if (error.error != QJsonParseError::NoError) {
            PLATFORM_LOG(PlatformLogLevel::Error, QStringLiteral("service settings %1 is not JSON: %2 at offset %3")
                                                      .arg(path, error.errorString())
                                                      .arg(error.offset));
            continue;
        }
        if (!document.isObject()) {
            PLATFORM_LOG(PlatformLogLevel::Error,
                         QStringLiteral("service settings %1 is not a JSON object of settings").arg(path));
            continue;
        }
        loaded = checkedValues(document.object(), path);
        loadedFrom = path;
        break;
    }
    std::lock_guard lock(mutex_);
    values_ = loaded;
    sourcePath_ = loadedFrom;
}

QJsonObject ServiceSettings::checkedValues(QJsonObject values, const QString& path)
{
    // Every value is a text; one of another type would otherwise pass for a missing setting and
    // leave the user guessing why the feature says it is not configured.
    for (auto it = values.begin(); it != values.end();) {
        if (it.value().isString()) {
            ++it;
            continue;
        }
        PLATFORM_LOG(PlatformLogLevel::Error,
                     QStringLiteral("service settings %1: %2 must be a text").arg(path, it.key()));
        it = values.erase(it);
    }
    for (const RenamedKey& renamed : kRenamedKeys) {
        const QString oldKey = QLatin1String(renamed.oldKey);
        const QString newKey = QLatin1String(renamed.newKey);
        if (!values.contains(oldKey)) {
            continue;
        }
        if (values.contains(newKey)) {
            PLATFORM_LOG(PlatformLogLevel::Warn,
                         QStringLiteral("service settings %1: %2 is ignored, %3 is set").arg(path, oldKey, newKey));
        } else {
            PLATFORM_LOG(
                PlatformLogLevel::Info,
                QStringLiteral("service settings %1: %2 is read as %3, its new name").arg(path, oldKey, newKey));
            values.insert(newKey, values.value(oldKey));
        }
        values.remove(oldKey);
    }
    return values;
}

QString ServiceSettings::sourcePath() const
{
    std::lock_guard lock(mutex_);
    return sourcePath_;
}

void ServiceSettings::setValuesForTesting(const QJsonObject& values)
{
    std::lock_guard lock(mutex_);
    values_ = values;
    sourcePath_.clear();
}

} // namespace platform
