/*
 * Answers the modem-line ioctls of an emulated serial port and pumps bytes between that port's
 * terminal and a second tty on which a device model speaks. The ioctl handler keeps its state in
 * atomics, so other threads can read it, and leaves requests it does not know uncompleted by
 * returning false. The relay runs one thread that polls the node, the model and a wake pipe;
 * stop() writes to that pipe, and the descriptors are closed only after it returns.
 */
#include "support/kernel/KernelTtyNode.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace kernel {

namespace {

// Writes all count bytes, resuming after short writes and signals; a full descriptor is polled for
// up to 100 ms at a time and then tried again, so false means a real error and not a slow reader.
bool writeAll(int fd, const char* bytes, ssize_t count)
{
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, static_cast<size_t>(count));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0 && errno == EAGAIN) {
            pollfd out{.fd = fd, .events = POLLOUT, .revents = 0};
            (void)::poll(&out, 1, 100);
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        count -= written;
    }
    return true;
}

} // namespace

bool KernelTtyNode::ioctl(const KernelRequestRef& request)
{
    if (gone_) {
        request->complete(-1, ENODEV);
        return true;
    }
    // cdc_acm raises DTR and RTS when the port is first opened.
    if (!raised_.exchange(true)) {
        lines_ = TIOCM_DTR | TIOCM_RTS | TIOCM_DSR | TIOCM_CD;
    }
    const unsigned long number = request->ioctlRequest();
    switch (number) {
        case TIOCMGET: {
            auto* lines = request->argumentAs<int>();
            if (lines == nullptr) {
                request->complete(-1, EFAULT);
                return true;
            }
            *lines = lines_.load();
            request->complete(0);
            return true;
        }
        case TIOCMSET:
        case TIOCMBIS:
        case TIOCMBIC: {
            const auto* lines = request->argumentAs<int>();
            if (lines == nullptr) {
                request->complete(-1, EFAULT);
                return true;
            }
            // Only DTR and RTS can be changed by the host; DSR and CD survive. With all four set,
            // TIOCMSET carrying just RTS leaves RTS, DSR and CD.
            const int settable = TIOCM_DTR | TIOCM_RTS;
            const int wanted = *lines & settable;
            int now = lines_.load();
            if (number == TIOCMSET) {
                now = (now & ~settable) | wanted;
            } else if (number == TIOCMBIS) {
                now |= wanted;
            } else {
                now &= ~wanted;
            }
            lines_ = now;
            request->complete(0);
            return true;
        }
        default:
            return false; // the line discipline's own
    }
}

KernelLineRelay::KernelLineRelay(int nodeMaster, const QString& modelTty, std::function<void()> hungUp)
    : node_(nodeMaster), hungUp_(std::move(hungUp))
{
    model_ = ::open(QFile::encodeName(modelTty).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (model_ < 0 || ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    termios settings{};
    // Raw mode keeps the tty from echoing the model's bytes back or translating line ends.
    if (::tcgetattr(model_, &settings) == 0) {
        ::cfmakeraw(&settings);
        (void)::tcsetattr(model_, TCSANOW, &settings);
    }
    thread_ = std::thread([this] { run(); });
}

KernelLineRelay::~KernelLineRelay()
{
    stop();
    for (int fd : {model_, wake_[0], wake_[1]}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void KernelLineRelay::stop()
{
    if (thread_.joinable()) {
        const char stop = 0;
        (void)::write(wake_[1], &stop, 1);
        // A thread cannot join itself, so a stop() made from inside the hungUp callback detaches
        // instead.
        if (thread_.get_id() == std::this_thread::get_id()) {
            thread_.detach();
        } else {
            thread_.join();
        }
    }
}

void KernelLineRelay::run()
{
    char buffer[4096];
    for (;;) {
        pollfd fds[3] = {{.fd = node_, .events = POLLIN, .revents = 0},
                         {.fd = model_, .events = POLLIN, .revents = 0},
                         {.fd = wake_[0], .events = POLLIN, .revents = 0}};
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // Checked first, so a stop wins over waiting bytes and ends the thread without calling
        // hungUp.
        if (fds[2].revents != 0) {
            return;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            const ssize_t count = ::read(node_, buffer, sizeof buffer);
            if (count > 0 && !writeAll(model_, buffer, count)) {
                break;
            }
        }
        if ((fds[1].revents & POLLIN) != 0) {
            const ssize_t count = ::read(model_, buffer, sizeof buffer);
            if (count > 0) {
                if (!writeAll(node_, buffer, count)) {
                    return; // the node hung up: the bed took the device away
                }
                // Polling again before looking at POLLHUP lets the model's last bytes reach the
                // node before its hangup is acted on.
                continue;
            }
            if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
                continue;
            }
            break; // the model's master closed
        }
        if ((fds[1].revents & (POLLHUP | POLLERR)) != 0) {
            break;
        }
        // The node's own end leaves by return, past the callback; only loss of the model reaches
        // hungUp.
        if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            return;
        }
    }
    if (hungUp_) {
        hungUp_();
    }
}

} // namespace kernel
