#include "shell/app/VXTerminationSignals.h"

#include "foundation/log/VXLogger.h"
#include "foundation/sleep/VXUpgradeGuard.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

int gSignalFds[2] = {-1, -1};
std::atomic<bool> gSignalArrived{false};
bool gInstanceExists = false;
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onTerminationSignal(int signal)
{
    const int savedErrno = errno;
    gSignalArrived.store(true, std::memory_order_relaxed);
    const char byte = static_cast<char>(signal);
    // Async-signal-safe: one write; a full pipe already holds a pending request.
    [[maybe_unused]] const ssize_t written = ::write(gSignalFds[0], &byte, 1);
    errno = savedErrno;
}

void setHandlers(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = handler == SIG_DFL ? 0 : SA_RESTART;
    for (int signal : kSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace

bool VXTerminationSignals::installEarly()
{
    if (gSignalFds[0] != -1) {
        return true;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gSignalFds) != 0) {
        gSignalFds[0] = gSignalFds[1] = -1;
        return false;
    }
    setHandlers(onTerminationSignal);
    return true;
}

bool VXTerminationSignals::signalArrived()
{
    return gSignalArrived.load(std::memory_order_relaxed);
}

VXTerminationSignals::VXTerminationSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal))
{
    if (gInstanceExists) {
        VX_LOG_ERROR("termination signals: already handled by another instance");
        return;
    }
    if (!installEarly()) {
        VX_LOG_ERROR("termination signals: no socket pair (%s), the program ends on a signal without clean-up",
                     std::strerror(errno));
        return;
    }
    gInstanceExists = true;
    notifier_ = new QSocketNotifier(gSignalFds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &VXTerminationSignals::readSignals);
    // The session manager asks before it logs the user out (X11's session protocol).
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::commitDataRequest, this, [](QSessionManager& manager) {
            if (!VXUpgradeGuard::shared().upgrading()) {
                return;
            }
            // Asking to interact is what lets the program refuse; it is asked only while it would.
            const bool mayRefuse = manager.allowsInteraction();
            if (!sessionMayEnd(mayRefuse) && mayRefuse) {
                manager.cancel();
            }
        });
    }
}

bool VXTerminationSignals::sessionMayEnd(bool mayRefuse)
{
    return VXUpgradeGuard::shared().sessionMayEnd(mayRefuse);
}

VXTerminationSignals::~VXTerminationSignals()
{
    if (!notifier_) {
        return;
    }
    setHandlers(SIG_DFL);
    delete notifier_;
    notifier_ = nullptr;
    ::close(gSignalFds[0]);
    ::close(gSignalFds[1]);
    gSignalFds[0] = gSignalFds[1] = -1;
    gSignalArrived.store(false, std::memory_order_relaxed);
    gInstanceExists = false;
}

void VXTerminationSignals::readSignals()
{
    char buffer[16];
    ssize_t count = 0;
    while ((count = ::read(gSignalFds[1], buffer, sizeof buffer)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            const char* name = sigabbrev_np(static_cast<unsigned char>(buffer[i]));
            VX_LOG_INFO("termination requested by SIG%s", name != nullptr ? name : "?");
            // During a firmware write the end waits (bounded) for the write to reach a safe stop.
            (void)VXUpgradeGuard::shared().endWhenSafe(VXUpgradeGuard::EndRequest::Signal, onSignal_);
        }
    }
}
