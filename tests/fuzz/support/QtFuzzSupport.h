#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

namespace fuzzsupport {

// One QCoreApplication for the whole run, made on first use; for targets whose parser needs Qt's event
// machinery, settings or locale. It lives until the process ends, like the application's own.
inline QCoreApplication& coreApplication()
{
    static int argc = 1;
    static char name[] = "kestrova-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* application = [] {
        auto* made = new QCoreApplication(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Kestrova"));
        QCoreApplication::setOrganizationName(QStringLiteral("Kestrova"));
        return made;
    }();
    return *application;
}

// A folder of the run's own for the files a target writes, on a memory file system when the machine has one:
// parsers that save with fsync (settings, atomic writes) would otherwise spend their time waiting for the disk.
inline const QTemporaryDir& scratchFolder()
{
    static const QTemporaryDir folder(
        (QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath()) +
        QStringLiteral("/kestrova-fuzz-XXXXXX"));
    return folder;
}

inline QByteArray toByteArray(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

inline QByteArray toByteArray(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

} // namespace fuzzsupport
