#include "shell/app/VXTerminationSignals.h"

#include "foundation/log/VXLogger.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace {

int gSignalFds[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onTerminationSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // Async-signal-safe: one write; a full pipe already holds a pending request.
    [[maybe_unused]] const ssize_t written = ::write(gSignalFds[0], &byte, 1);
    errno = savedErrno;
}

} // namespace

VXTerminationSignals::VXTerminationSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal))
{
    if (gSignalFds[0] != -1) {
        VX_LOG_ERROR("termination signals: already handled by another instance");
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gSignalFds) != 0) {
        VX_LOG_ERROR("termination signals: no socket pair, the program ends on a signal without clean-up");
        gSignalFds[0] = gSignalFds[1] = -1;
        return;
    }
    notifier_ = new QSocketNotifier(gSignalFds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        ssize_t count = 0;
        while ((count = ::read(gSignalFds[1], buffer, sizeof buffer)) > 0) {
            for (ssize_t i = 0; i < count; ++i) {
                VX_LOG_INFO("termination requested by a signal");
                if (onSignal_) {
                    onSignal_();
                }
            }
        }
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

VXTerminationSignals::~VXTerminationSignals()
{
    if (!notifier_) {
        return;
    }
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals) {
        ::sigaction(signal, &action, nullptr);
    }
    delete notifier_;
    notifier_ = nullptr;
    ::close(gSignalFds[0]);
    ::close(gSignalFds[1]);
    gSignalFds[0] = gSignalFds[1] = -1;
}
