#include "platform/core/ServiceSettings.h"

#include "platform/core/PlatformLog.h"
#include "platform/core/StandardPaths.h"

#include <QFile>
#include <QJsonDocument>

namespace platform {

ServiceSettings& ServiceSettings::instance()
{
    static ServiceSettings* settings = new ServiceSettings;
    return *settings;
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
            PLATFORM_LOG(PlatformLogLevel::Error, QStringLiteral("service settings %1 cannot be read").arg(path));
            continue;
        }
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(file.read(1 << 20), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            PLATFORM_LOG(PlatformLogLevel::Error,
                         QStringLiteral("service settings %1 is not a JSON object: %2").arg(path, error.errorString()));
            continue;
        }
        loaded = document.object();
        loadedFrom = path;
        break;
    }
    std::lock_guard lock(mutex_);
    values_ = loaded;
    sourcePath_ = loadedFrom;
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
