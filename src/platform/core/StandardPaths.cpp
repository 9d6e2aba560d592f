/*
 * Builds the user's folder paths afresh on each call: documents, downloads and desktop through Qt,
 * the cache, config and data roots straight from XDG variables, with fallbacks below the home
 * folder.
 */
#include "platform/core/StandardPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

namespace {

QString locationOr(QStandardPaths::StandardLocation location, const QString& fallbackBelowHome)
{
    const QString path = QStandardPaths::writableLocation(location);
    if (!path.isEmpty()) {
        return path;
    }
    return QDir::homePath() + QLatin1Char('/') + fallbackBelowHome;
}

QString xdgFolder(const char* variable, const QString& fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    // Unset and empty read alike here; a relative path is passed over, as its meaning would shift
    // with the working directory.
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) {
        // Drops a trailing slash: /tmp/x/ becomes /tmp/x, so configFolder() gives /tmp/x/Kestrova.
        return QDir::cleanPath(value);
    }
    return QDir::homePath() + QLatin1Char('/') + fallbackBelowHome;
}

} // namespace

QString StandardPaths::documentsFolder()
{
    return locationOr(QStandardPaths::DocumentsLocation, QStringLiteral("Documents"));
}

QString StandardPaths::downloadsFolder()
{
    return locationOr(QStandardPaths::DownloadLocation, QStringLiteral("Downloads"));
}

QString StandardPaths::cachesFolder()
{
    // The generic cache root (~/.cache); callers add their own sub-folder.
    return xdgFolder("XDG_CACHE_HOME", QStringLiteral(".cache"));
}

QString StandardPaths::desktopFolder()
{
    return locationOr(QStandardPaths::DesktopLocation, QStringLiteral("Desktop"));
}

QString StandardPaths::configFolder()
{
    // UserDefaults::standard() creates this folder and opens Kestrova.conf in it; another name
    // here would leave stored preferences behind.
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/Kestrova");
}

QString StandardPaths::dataFolder()
{
    return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/Kestrova");
}

} // namespace platform
