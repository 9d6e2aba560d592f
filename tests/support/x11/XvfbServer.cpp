/*
 * Starts a private Xvfb on a display number the server picks, and runs the current test program a
 * second time as a child that shows its windows there. start() reads the number from a pipe and
 * keeps it for display(), and runOnX11() passes it to the child as DISPLAY. An environment
 * variable marks the child, so isX11Child() can tell the two runs of a test apart. start() has to
 * return true before runOnX11() is called, because display() is empty until then.
 */
#include "support/x11/XvfbServer.h"

#include "support/daemon/TestDaemon.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr char kXvfb[] = "/usr/bin/Xvfb";
constexpr char kChildVariable[] = "KESTROVA_X11_CHILD";
constexpr int kStartTimeoutMs = 20000;
constexpr int kChildTimeoutMs = 120000;

} // namespace

XvfbServer::XvfbServer() = default;

XvfbServer::~XvfbServer()
{
    if (process_) {
        stopDaemon(*process_, 5000);
    }
}

bool XvfbServer::available()
{
    return QFileInfo(QString::fromLatin1(kXvfb)).isExecutable();
}

bool XvfbServer::start(QString* error)
{
    // Xvfb picks a free display itself and writes its number to this pipe once it accepts connections.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        if (error) {
            *error = QStringLiteral("no pipe for the display number");
        }
        return false;
    }
    ::fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    endWithTestProcess(*process_);
    process_->start(QString::fromLatin1(kXvfb),
                    {QStringLiteral("-displayfd"), QString::number(pipeFds[1]), QStringLiteral("-screen"),
                     QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                     QStringLiteral("tcp"), QStringLiteral("-noreset")});
    // The parent's write end is closed straight after this. Once Xvfb's copy is closed too, the
    // read below returns 0 and the loop ends without waiting for the timeout.
    const bool started = process_->waitForStarted(kStartTimeoutMs);
    ::close(pipeFds[1]);
    QByteArray number;
    if (started) {
        pollfd readable{pipeFds[0], POLLIN, 0};
        char c = 0;
        // One byte at a time up to the newline, so "99\n" leaves "99". The timeout applies to each
        // wait, not to the whole number.
        while (::poll(&readable, 1, kStartTimeoutMs) > 0 && ::read(pipeFds[0], &c, 1) == 1 && c != '\n') {
            number.append(c);
        }
    }
    ::close(pipeFds[0]);
    if (number.isEmpty()) {
        if (error) {
            *error = QStringLiteral("Xvfb did not report a display");
        }
        return false;
    }
    display_ = QStringLiteral(":") + QString::fromLatin1(number);
    return true;
}

X11ChildResult runOnX11(const XvfbServer& server, const QString& gtestFilter)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    endWithTestProcess(child);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + gtestFilter});
    X11ChildResult result;
    if (!child.waitForFinished(kChildTimeoutMs)) {
        child.kill();
        child.waitForFinished();
        result.output = QStringLiteral("the child did not finish in time\n");
    }
    result.output += QString::fromUtf8(child.readAll());
    // A child that crashed, or was killed after the timeout, reports -1 and so cannot pass for a
    // run that ended with 0.
    result.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    return result;
}

bool isX11Child()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

} // namespace testsupport
