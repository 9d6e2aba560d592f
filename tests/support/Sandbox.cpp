/*
 * Gives a test a throwaway home: the constructor saves the environment variables in kVariables,
 * builds a folder tree in a temporary directory and points the variables into it, and the
 * destructor restores them. The constructor itself uses writeFile(), which needs only dir_. The
 * environment belongs to the whole process, so sandboxes that overlap must end in reverse order
 * for each to restore what it found.
 */
#include "support/Sandbox.h"

#include "platform/core/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

namespace {
// A variable the constructor sets must be listed here, or the destructor does not restore it.
const char* const kVariables[] = {"HOME",
                                  "XDG_CONFIG_HOME",
                                  "XDG_CACHE_HOME",
                                  "XDG_DATA_HOME",
                                  "XDG_DOCUMENTS_DIR",
                                  "XDG_DOWNLOAD_DIR",
                                  "XDG_DESKTOP_DIR",
                                  "XDG_RUNTIME_DIR"};
}

Sandbox::Sandbox() : dir_(std::make_unique<QTemporaryDir>())
{
    for (const char* name : kVariables) {
        // Whether the variable was set is kept beside its value, because qgetenv() gives an empty
        // array both for an unset variable and for one set to nothing.
        saved_[name] = {qEnvironmentVariableIsSet(name), qgetenv(name)};
    }
    const QString home = dir_->path();
    for (const char* folder : {".config", ".cache", ".local/share", "Documents", "Downloads", "Desktop", "runtime"}) {
        QDir(home).mkpath(QString::fromLatin1(folder));
    }
    // The XDG rules want the runtime folder open to its owner only, mode 0700.
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (home + QStringLiteral("/Documents")).toUtf8());
    qputenv("XDG_DOWNLOAD_DIR", (home + QStringLiteral("/Downloads")).toUtf8());
    qputenv("XDG_DESKTOP_DIR", (home + QStringLiteral("/Desktop")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home + QStringLiteral("/runtime")).toUtf8());
    // QStandardPaths reads user-dirs.dirs for the user folders; give it one that agrees.
    writeFile(QStringLiteral(".config/user-dirs.dirs"),
              "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
              "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    platform::UserDefaults::resetStandard();
}

Sandbox::~Sandbox()
{
    for (const auto& [name, value] : saved_) {
        if (value.first) {
            qputenv(name.constData(), value.second);
        } else {
            qunsetenv(name.constData());
        }
    }
    // The directory itself goes only after this body, when dir_ is destroyed.
    platform::UserDefaults::resetStandard();
}

QString Sandbox::home() const
{
    return dir_->path();
}

QString Sandbox::path(const QString& relative) const
{
    return dir_->path() + QLatin1Char('/') + relative;
}

QString Sandbox::writeFile(const QString& relative, const QByteArray& contents) const
{
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(contents);
    }
    return full;
}

} // namespace testsupport
