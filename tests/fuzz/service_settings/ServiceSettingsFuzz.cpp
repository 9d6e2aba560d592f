// The service settings file ($XDG_CONFIG_HOME/Kestrova/services.json): base URLs and keys of the deployment.
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/QtFuzzSupport.h"
#include "platform/core/ServiceSettings.h"
#include "platform/core/StandardPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::coreApplication();
    // Never the settings of whoever runs this: a folder of the run's own.
    qputenv("XDG_CONFIG_HOME", fuzzsupport::scratchFolder().path().toUtf8());
    QDir().mkpath(QFileInfo(platform::ServiceSettings::userFilePath()).absolutePath());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray contents = fuzzsupport::toByteArray(data, size);
    {
        QFile file(platform::ServiceSettings::userFilePath());
        FUZZ_REQUIRE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_REQUIRE(file.write(contents) == contents.size());
    }
    platform::ServiceSettings& settings = platform::ServiceSettings::instance();
    settings.reload();
    const QJsonDocument document = QJsonDocument::fromJson(contents);
    if (document.isObject()) FUZZ_REQUIRE(settings.sourcePath() == platform::ServiceSettings::userFilePath());
    // Every value handed out is a non-empty string of the file; anything else counts as not configured.
    const QJsonObject object = document.object();
    QStringList keys = object.keys();
    keys << QStringLiteral("updateFeedProductionHost") << QStringLiteral("homePageURL") << QString();
    for (const QString& key : keys) {
        const std::optional<QString> value = settings.value(key);
        if (value) {
            FUZZ_REQUIRE(!value->isEmpty());
            FUZZ_REQUIRE(object.value(key).toString() == *value);
        }
        FUZZ_REQUIRE(settings.has(key) == value.has_value());
    }
    return 0;
}
