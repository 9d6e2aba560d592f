/*
 * Looks after a QProcess that the caller launches. The caller ties it to the test process before
 * the start, then polls its socket until a connection succeeds, and at the end asks it to finish,
 * with a kill as the fallback. Nothing is kept between calls.
 */
#include "support/daemon/TestDaemon.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace testsupport {

bool unixSocketAccepts(const QString& path)
{
    const QByteArray bytes = QFile::encodeName(path);
    sockaddr_un address{};
    // The path needs room for a terminating zero: sun_path holds 108 bytes on Linux, so 107 pass
    // and 108 are refused. The zeroed struct supplies that zero after the copy.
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

void endWithTestProcess(QProcess& process)
{
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) {
            ::_exit(1); // the test process ended before the line above took effect
        }
    });
}

bool waitForDaemonSocket(const QProcess& process, const QString& name, const QString& socketPath, int timeoutMs,
                         QString* reason)
{
    QElapsedTimer timer;
    timer.start();
    while (!unixSocketAccepts(socketPath)) {
        if (process.state() != QProcess::Running) {
            *reason = name + QStringLiteral(" exited during start-up");
            return false;
        }
        // Tested only after a failed attempt, so even a limit of 0 gets one try.
        if (timer.elapsed() > timeoutMs) {
            *reason = name + QStringLiteral(" did not open its socket in time");
            return false;
        }
        QThread::msleep(10);
    }
    return true;
}

void stopDaemon(QProcess& process, int timeoutMs)
{
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Waits again so the killed process is collected; with 5000 ms both waits together can
        // take 10 s.
        process.waitForFinished(timeoutMs);
    }
}

} // namespace testsupport
