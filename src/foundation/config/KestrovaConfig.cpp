#include "foundation/config/KestrovaConfig.h"

#include "foundation/files/FileTools.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/ServiceSettings.h"
#include "platform/core/UserDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

bool stringBooleanReading(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) {
        ++i;
    }
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        ++i;
    }
    while (i < text.size() && text[i] == QLatin1Char('0')) {
        ++i;
    }
    if (i >= text.size()) {
        return false;
    }
    const char16_t c = text[i].unicode();
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

} // namespace

QString KestrovaConfig::configFilePath()
{
    return FileTools::documentsPath() + QLatin1Char('/') + QLatin1String(kFolderName) + QLatin1Char('/') +
           QLatin1String(kFileName);
}

std::optional<bool> KestrovaConfig::booleanReading(const QJsonValue& value)
{
    switch (value.type()) {
        case QJsonValue::Bool:
            return value.toBool();
        case QJsonValue::Double:
            return value.toDouble() != 0.0;
        case QJsonValue::String:
            return stringBooleanReading(value.toString());
        default:
            return std::nullopt;
    }
}

KestrovaConfig::Switches KestrovaConfig::load()
{
    return load(configFilePath(), platform::UserDefaults::standard());
}

KestrovaConfig::Switches KestrovaConfig::load(const QString& path, platform::UserDefaults& defaults)
{
    // A value left from an earlier run never survives a start: both switches are written every
    // time, off unless the file turns them on, in one write.
    const Switches switches = readSwitches(path);
    defaults.setValues(
        {{QLatin1String(kDebugOrReleaseDefault), QLatin1String(switches.testMode ? "1" : "0")},
         {QLatin1String(kSupportUnlimitedUpgradeDefault), QLatin1String(switches.unlimitedUpgrade ? "1" : "0")}});
    return switches;
}

KestrovaConfig::Switches KestrovaConfig::readSwitches(const QString& path)
{
    Switches switches;
    QFile file(path);
    if (!QFileInfo::exists(path)) {
        return switches; // no file: production mode, no message
    }
    QByteArray contents;
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        VX_LOG_ERROR("Read %s failed: %s", kFileName,
                     qUtf8Printable(QFileInfo(path).isDir() ? QStringLiteral("it is a folder") : file.errorString()));
        return switches;
    }
    contents = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        VX_LOG_ERROR("Read %s failed: %s", kFileName, qUtf8Printable(file.errorString()));
        return switches;
    }

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(contents, &error);
    if (error.error != QJsonParseError::NoError) {
        VX_LOG_ERROR("Read %s failed: %s at offset %d", kFileName, qUtf8Printable(error.errorString()),
                     static_cast<int>(error.offset));
        return switches;
    }
    if (!document.isObject()) {
        return switches; // a top-level array is ignored without a message
    }
    const QJsonObject object = document.object();
    const QJsonValue configuration = object.value(QLatin1String(kConfigurationKey));
    switches.testMode = configuration.isString() && configuration.toString() == QLatin1String(kDebugValue);
    if (const auto unlimited = booleanReading(object.value(QLatin1String(kSupportUnlimitedUpgradeKey)))) {
        switches.unlimitedUpgrade = *unlimited;
    }
    return switches;
}

bool KestrovaConfig::isTestMode()
{
    return platform::UserDefaults::standard().boolForKey(QLatin1String(kDebugOrReleaseDefault));
}

bool KestrovaConfig::supportsUnlimitedUpgrade()
{
    return platform::UserDefaults::standard().boolForKey(QLatin1String(kSupportUnlimitedUpgradeDefault));
}

bool KestrovaConfig::writeSupportUnlimitedUpgrade(bool on)
{
    return writeSupportUnlimitedUpgrade(on, configFilePath(), isTestMode());
}

bool KestrovaConfig::writeSupportUnlimitedUpgrade(bool on, const QString& path, bool testMode)
{
    const QString environment = QLatin1String(testMode ? kDebugValue : kReleaseValue);
    QJsonObject object{{QLatin1String(kConfigurationKey), environment}};
    const QFileInfo info(path);
    if (info.exists() && info.isFile()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            VX_LOG_ERROR("Write %s failed: the file cannot be read (%s), it is left as it is", kFileName,
                         qUtf8Printable(file.errorString()));
            return false;
        }
        const QByteArray contents = file.readAll();
        file.close();
        const QJsonDocument existing = QJsonDocument::fromJson(contents);
        if (existing.isObject()) {
            object = existing.object(); // keys a tester added by hand survive
        } else {
            const QString backup = info.absolutePath() + QLatin1Char('/') + QLatin1String(kBackupFileName);
            if (!FileTools::writeFileAtomically(backup, contents)) {
                VX_LOG_ERROR("Write %s failed: the unreadable file could not be kept as %s", kFileName,
                             kBackupFileName);
                return false;
            }
            VX_LOG_INFO("%s is not a JSON object: kept as %s before writing a new one", kFileName, kBackupFileName);
        }
    }
    object.insert(QLatin1String(kConfigurationKey), environment);
    object.insert(QLatin1String(kSupportUnlimitedUpgradeKey), on);

    FileTools::createDir(info.absolutePath());
    if (!FileTools::writeFileAtomically(path, QJsonDocument(object).toJson(QJsonDocument::Indented))) {
        VX_LOG_ERROR("Write %s failed", kFileName);
        return false;
    }
    return true;
}

QUrl KestrovaConfig::updateFeedUrl(bool testMode)
{
    const auto host = platform::ServiceSettings::instance().value(
        QLatin1String(testMode ? kTestFeedHostSetting : kProductionFeedHostSetting));
    if (!host) {
        return {};
    }
    const char* key = testMode ? kTestFeedHostSetting : kProductionFeedHostSetting;
    // The setting holds a host name and nothing else: the scheme, the port and the path are fixed
    // per environment. Say so, rather than leaving the user to guess why checks are off.
    const QString trimmed = host->trimmed();
    if (trimmed.contains(QLatin1Char(':')) || trimmed.contains(QLatin1Char('/')) ||
        trimmed.contains(QLatin1Char('@'))) {
        VX_LOG_ERROR(
            "update feed: service setting %s is unusable: it must be a host name alone, without a scheme, "
            "port or path (\"%s\"); update checks are off",
            key, qUtf8Printable(VXLogger::outsideText(trimmed)));
        return {};
    }
    QUrl url;
    url.setScheme(QLatin1String(testMode ? "http" : "https"));
    url.setHost(trimmed, QUrl::StrictMode);
    if (url.host().isEmpty()) {
        VX_LOG_ERROR("update feed: service setting %s is unusable: \"%s\" is not a host name; update checks are off",
                     key, qUtf8Printable(VXLogger::outsideText(trimmed)));
        return {};
    }
    if (testMode) {
        url.setPort(kTestFeedPort);
    }
    url.setPath(QLatin1String(testMode ? kTestFeedPath : kProductionFeedPath));
    return url.isValid() && !url.host().isEmpty() ? url : QUrl();
}
