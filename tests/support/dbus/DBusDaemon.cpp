#include "support/dbus/DBusDaemon.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <csignal>
#include <cstring>

namespace testsupport {

namespace {

constexpr int kStartTimeoutMs = 10000;

bool socketAccepts(const QString& path)
{
    const QByteArray bytes = QFile::encodeName(path);
    sockaddr_un address{};
    if (bytes.size() >= static_cast<int>(sizeof address.sun_path)) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

} // namespace

DBusDaemon::DBusDaemon() : dir_(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kbus-XXXXXX"))) {}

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
    config.close();

    QFile::remove(dir_->path() + QStringLiteral("/bus")); // left by an earlier run of this bus
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::MergedChannels);
    // Should the test process end without stopping the daemon (a crash, a kill at the test's
    // time limit), the daemon ends with it instead of outliving the test run.
    const pid_t parent = ::getpid();
    process_->setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) {
            ::_exit(1); // the test process ended before the line above took effect
        }
    });
    process_->start(QStringLiteral("dbus-daemon"), {QStringLiteral("--nofork"), QStringLiteral("--nosyslog"),
                                                    QStringLiteral("--config-file=") + configPath});
    if (!process_->waitForStarted(kStartTimeoutMs)) {
        return fail(QStringLiteral("dbus-daemon did not start: ") + process_->errorString());
    }
    QElapsedTimer timer;
    timer.start();
    while (!socketAccepts(dir_->path() + QStringLiteral("/bus"))) {
        if (process_->state() != QProcess::Running) {
            return fail(QStringLiteral("dbus-daemon exited during start-up"));
        }
        if (timer.elapsed() > kStartTimeoutMs) {
            return fail(QStringLiteral("dbus-daemon did not open its socket in time"));
        }
        QThread::msleep(10);
    }
    return true;
}

void DBusDaemon::stop()
{
    if (!process_) {
        return;
    }
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(5000)) {
            process_->kill();
            process_->waitForFinished(5000);
        }
    }
    process_.reset();
}

} // namespace testsupport
