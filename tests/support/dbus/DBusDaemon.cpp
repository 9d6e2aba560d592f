/*
 * Runs a private dbus-daemon from a configuration written into a temporary folder. start() writes
 * the file, launches the process and returns once the socket takes connections; a failure at any
 * step goes through one exit that reports and cleans up. The folder lives as long as the object
 * while the process comes and goes, so the address stays the same across restarts.
 */
#include "support/dbus/DBusDaemon.h"

#include "support/daemon/TestDaemon.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace testsupport {

namespace {

constexpr int kStartTimeoutMs = 10000;

// The folder for the daemon's socket: a unix socket path holds at most 107 bytes, so with a long
// TMPDIR the folder goes to /tmp instead.
QString socketFolderBase()
{
    const QString base = QDir::tempPath();
    // At the limit, 64 ASCII characters plus 12 for "/kbus-XXXXXX" and 4 for "/bus" make 80 bytes,
    // well below the limit for a socket path.
    return base.size() <= 64 ? base : QStringLiteral("/tmp");
}

} // namespace

DBusDaemon::DBusDaemon() : dir_(std::make_unique<QTemporaryDir>(socketFolderBase() + QStringLiteral("/kbus-XXXXXX"))) {}

DBusDaemon::~DBusDaemon()
{
    stop();
}

bool DBusDaemon::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty();
}

QString DBusDaemon::address() const
{
    return QStringLiteral("unix:path=") + dir_->path() + QStringLiteral("/bus");
}

bool DBusDaemon::start(QString* error)
{
    // The output has to be read before stop(), which destroys the process object. If the
    // configuration cannot be written on a first start, there is no process yet and only the
    // reason is reported.
    auto fail = [&](const QString& reason) {
        if (error != nullptr) {
            *error =
                reason + QStringLiteral("\n") + QString::fromLocal8Bit(process_ ? process_->readAll() : QByteArray());
        }
        stop();
        return false;
    };
    const QString configPath = dir_->path() + QStringLiteral("/bus.conf");
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return fail(QStringLiteral("cannot write the bus configuration"));
    }
    config.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                "<busconfig>\n"
                                "  <type>session</type>\n"
                                "  <listen>%1</listen>\n"
                                "  <auth>EXTERNAL</auth>\n"
                                "  <policy context=\"default\">\n"
                                "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                "    <allow eavesdrop=\"true\"/>\n"
                                "    <allow own=\"*\"/>\n"
                                "  </policy>\n"
                                "</busconfig>\n")
                     .arg(address())
                     .toUtf8());
    // Closing flushes the text to disk, so the daemon started below reads a complete file.
    config.close();

    QFile::remove(dir_->path() + QStringLiteral("/bus")); // left by an earlier run of this bus
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::MergedChannels);
    endWithTestProcess(*process_);
    // With --nofork the bus stays the direct child that QProcess watches and signals; --nosyslog
    // keeps its messages on standard error, which the merged channels bring into the error text.
    process_->start(QStringLiteral("dbus-daemon"), {QStringLiteral("--nofork"), QStringLiteral("--nosyslog"),
                                                    QStringLiteral("--config-file=") + configPath});
    if (!process_->waitForStarted(kStartTimeoutMs)) {
        return fail(QStringLiteral("dbus-daemon did not start: ") + process_->errorString());
    }
    QString reason;
    // This wait has its own 10 s, on top of the one for the launch.
    if (!waitForDaemonSocket(*process_, QStringLiteral("dbus-daemon"), dir_->path() + QStringLiteral("/bus"),
                             kStartTimeoutMs, &reason)) {
        return fail(reason);
    }
    return true;
}

void DBusDaemon::stop()
{
    if (!process_) {
        return;
    }
    stopDaemon(*process_, 5000);
    process_.reset();
}

} // namespace testsupport
