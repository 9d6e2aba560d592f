#include "platform/serial/TtyPort.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/PlatformLog.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kReadBytes = 4096;
// Waits on the line are taken in slices, so that a close or a cancel ends them within one slice.
constexpr int kPollSliceMs = 50;
// A line that takes no byte for this long has stalled: the device stopped reading.
constexpr int kWriteStallMs = 2000;
// The longest a write waits for its bytes to leave the host.
constexpr int kDrainWaitMs = 5000;
// How long a hang-up whose node is still there waits for the node to go.
constexpr int kHangUpSettleMs = 500;

struct BaudRate {
    int rate;
    speed_t speed;
};

constexpr std::array kBaudRates{
    BaudRate{9600, B9600},       BaudRate{19200, B19200},     BaudRate{38400, B38400},     BaudRate{57600, B57600},
    BaudRate{115200, B115200},   BaudRate{230400, B230400},   BaudRate{460800, B460800},   BaudRate{921600, B921600},
    BaudRate{1000000, B1000000}, BaudRate{2000000, B2000000}, BaudRate{3000000, B3000000},
};

std::optional<speed_t> speedFor(int rate)
{
    for (const BaudRate& entry : kBaudRates) {
        if (entry.rate == rate) {
            return entry.speed;
        }
    }
    return std::nullopt;
}

bool nodeExists(const QByteArray& node)
{
    return ::access(node.constData(), F_OK) == 0 || errno != ENOENT;
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Raw 8N1 at `rate`, no flow control, reads that return what is there.
bool applyLineSettings(int fd, int rate, const QString& path)
{
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0) {
        return false;
    }
    ::cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cflag &= ~(CSTOPB | CRTSCTS);
    if (const std::optional<speed_t> speed = speedFor(rate)) {
        ::cfsetispeed(&settings, *speed);
        ::cfsetospeed(&settings, *speed);
    } else {
        PLATFORM_LOG(PlatformLogLevel::Error,
                     QStringLiteral("serial port %1: %2 baud is not a rate the line offers; keeping its own")
                         .arg(path)
                         .arg(rate));
    }
    if (::tcsetattr(fd, TCSANOW, &settings) != 0) {
        PLATFORM_LOG(PlatformLogLevel::Error,
                     QStringLiteral("serial port %1: cannot set raw mode: %2").arg(path, systemText(errno)));
    }
    return true;
}

} // namespace

// One open period of the line. Its reader thread and every writer hold it, so its descriptors
// stay valid until the last of them lets go, whoever closes the port meanwhile.
struct TtyPort::Line {
    Line(int lineFd, int wakeRead, int wakeWrite, QByteArray lineNode)
        : fd(lineFd), wake{wakeRead, wakeWrite}, node(std::move(lineNode))
    {
    }
    ~Line()
    {
        for (int descriptor : {fd, wake[0], wake[1]}) {
            if (descriptor >= 0) {
                ::close(descriptor);
            }
        }
    }
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    // Wakes the reader and any wait on the line for good (the pipe stays readable).
    void wakeUp() const
    {
        const char stop = 0;
        (void)::write(wake[1], &stop, 1); // a full pipe wakes the reader as well
    }

    const int fd;
    const int wake[2];
    const QByteArray node;
    std::atomic<bool> open{true};
    std::mutex writeMutex; // one write at a time
    std::thread reader;
};

std::shared_ptr<TtyPort> TtyPort::create(QString path, std::optional<SerialPortUsbDevice> usbDevice)
{
    return std::shared_ptr<TtyPort>(new TtyPort(std::move(path), std::move(usbDevice)));
}

TtyPort::TtyPort(QString path, std::optional<SerialPortUsbDevice> usbDevice)
    : SerialPort(std::move(path), std::move(usbDevice))
{
}

TtyPort::~TtyPort()
{
    (void)endLine(nullptr); // no events: nobody can be told about this object any more
}

std::shared_ptr<TtyPort::Line> TtyPort::currentLine() const
{
    std::lock_guard lock(mutex_);
    return line_;
}

bool TtyPort::open()
{
    std::unique_lock lock(mutex_);
    if (line_ && line_->open.load()) {
        return true;
    }
    if (line_) {
        // A line that hung up earlier: its reader has ended or is about to.
        std::shared_ptr<Line> previous = std::move(line_);
        lock.unlock();
        if (previous->reader.joinable()) {
            if (previous->reader.get_id() == std::this_thread::get_id()) {
                previous->reader.detach();
            } else {
                previous->reader.join();
            }
        }
        lock.lock();
        if (line_ && line_->open.load()) {
            return true; // another thread opened it meanwhile
        }
    }
    const QByteArray node = QFile::encodeName(path());
    const int fd = ::open(node.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        lock.unlock();
        const QString text = QStringLiteral("cannot open %1: %2").arg(path(), systemText(error));
        PLATFORM_LOG(PlatformLogLevel::Error, QStringLiteral("serial port %1").arg(text));
        raiseError({.domain = QString::fromLatin1(SerialPortError::kDomain), .code = error, .description = text});
        return false;
    }
    if (!applyLineSettings(fd, baudRate(), path())) {
        const int error = errno;
        ::close(fd);
        lock.unlock();
        const QString text = QStringLiteral("%1 is not a serial line: %2").arg(path(), systemText(error));
        PLATFORM_LOG(PlatformLogLevel::Error, QStringLiteral("serial port %1").arg(text));
        raiseError({.domain = QString::fromLatin1(SerialPortError::kDomain), .code = error, .description = text});
        return false;
    }
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        lock.unlock();
        const QString text = QStringLiteral("cannot open %1: %2").arg(path(), systemText(error));
        PLATFORM_LOG(PlatformLogLevel::Error, QStringLiteral("serial port %1").arg(text));
        raiseError({.domain = QString::fromLatin1(SerialPortError::kDomain), .code = error, .description = text});
        return false;
    }
    auto line = std::make_shared<Line>(fd, wake[0], wake[1], node);
    std::weak_ptr<TtyPort> weakSelf = std::static_pointer_cast<TtyPort>(shared_from_this());
    line->reader = std::thread([weakSelf, raiser = dataRaiser(), line] { readLoop(weakSelf, raiser, line); });
    line_ = line;
    lock.unlock();
    PLATFORM_LOG(PlatformLogLevel::Info,
                 QStringLiteral("serial port %1: opened at %2 baud").arg(path()).arg(baudRate()));
    raiseOpened();
    return true;
}

void TtyPort::close()
{
    if (endLine(nullptr)) {
        PLATFORM_LOG(PlatformLogLevel::Info, QStringLiteral("serial port %1: closed").arg(path()));
        raiseClosed();
    }
}

bool TtyPort::closeForRemoval()
{
    const bool wasOpen = endLine(nullptr);
    PLATFORM_LOG(PlatformLogLevel::Info, QStringLiteral("serial port %1: removed from the system").arg(path()));
    return wasOpen;
}

bool TtyPort::endLine(const Line* expected)
{
    std::shared_ptr<Line> line;
    {
        std::lock_guard lock(mutex_);
        if (expected != nullptr && line_.get() != expected) {
            return false;
        }
        line = std::move(line_);
    }
    if (!line) {
        return false;
    }
    const bool wasOpen = line->open.exchange(false);
    line->wakeUp();
    if (line->reader.joinable()) {
        // A PortThread delegate closing the port from a callback runs on the reader itself, which
        // ends on its own once the callback returns.
        if (line->reader.get_id() == std::this_thread::get_id()) {
            line->reader.detach();
        } else {
            line->reader.join();
        }
    }
    return wasOpen;
}

bool TtyPort::isOpen() const
{
    const std::shared_ptr<Line> line = currentLine();
    return line && line->open.load();
}

bool TtyPort::write(const QByteArray& bytes)
{
    const std::uint64_t generation = cancelGeneration_.load();
    const std::shared_ptr<Line> line = currentLine();
    if (!line || !line->open.load()) {
        return false;
    }
    std::lock_guard lock(line->writeMutex);
    const auto stillWanted = [&] { return line->open.load() && cancelGeneration_.load() == generation; };
    if (!stillWanted()) {
        return false;
    }
    const auto fail = [&](qsizetype done, const QString& why) {
        PLATFORM_LOG(PlatformLogLevel::Error, QStringLiteral("serial port %1: write failed after %2 of %3 bytes: %4")
                                                  .arg(path())
                                                  .arg(done)
                                                  .arg(bytes.size())
                                                  .arg(why));
        return false;
    };
    qsizetype done = 0;
    int stalledMs = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(line->fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written > 0) {
            done += written;
            stalledMs = 0;
            continue;
        }
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!stillWanted()) {
                return fail(done, QStringLiteral("cancelled"));
            }
            if (stalledMs >= kWriteStallMs) {
                return fail(done, QStringLiteral("the line took nothing for %1 ms").arg(kWriteStallMs));
            }
            pollfd out{.fd = line->fd, .events = POLLOUT, .revents = 0};
            (void)::poll(&out, 1, kPollSliceMs); // the next write tells what the line is doing
            stalledMs += kPollSliceMs;
            continue;
        }
        return fail(done, written < 0 ? systemText(errno) : QStringLiteral("nothing written"));
    }
    // Blocking writes promise that the bytes have left the host: the caller times its next step
    // (a pause, a reset) from here.
    for (int waitedMs = 0;; waitedMs += kPollSliceMs) {
        int queued = 0;
        if (::ioctl(line->fd, TIOCOUTQ, &queued) != 0 || queued <= 0) {
            break;
        }
        if (!stillWanted()) {
            return fail(done, QStringLiteral("cancelled while %1 bytes were still queued").arg(queued));
        }
        if (waitedMs >= kDrainWaitMs) {
            return fail(done, QStringLiteral("%1 bytes still queued after %2 ms").arg(queued).arg(kDrainWaitMs));
        }
        (void)::poll(nullptr, 0, kPollSliceMs);
    }
    return true;
}

void TtyPort::cancelQueuedWrites()
{
    cancelGeneration_.fetch_add(1);
    if (const std::shared_ptr<Line> line = currentLine(); line && line->open.load()) {
        (void)::tcflush(line->fd, TCOFLUSH); // bytes not sent yet belong to the abandoned writes
    }
}

void TtyPort::setBaudRate(int baudRate)
{
    SerialPort::setBaudRate(baudRate);
    if (const std::shared_ptr<Line> line = currentLine(); line && line->open.load()) {
        (void)applyLineSettings(line->fd, baudRate, path());
    }
}

std::optional<bool> TtyPort::dataTerminalReady() const
{
    const std::shared_ptr<Line> line = currentLine();
    int pins = 0;
    // A pseudo-terminal has no modem pins and refuses the query: that is no error of the line.
    if (!line || !line->open.load() || ::ioctl(line->fd, TIOCMGET, &pins) != 0) {
        return std::nullopt;
    }
    return (pins & TIOCM_DTR) != 0;
}

void TtyPort::readLoop(const std::weak_ptr<TtyPort>& weakSelf, const DataRaiser& raiser,
                       const std::shared_ptr<Line>& line)
{
    // The reader never holds the port to hand data over: a reference it took would keep the port
    // alive past its last owner, and the main thread would then deliver to the delegate what the
    // port raised before its owner let go. The port is held for one callback at a time only where
    // events are delivered on this thread; a delegate may let go of the last reference from such
    // a callback, and the port then goes while this thread finishes.
    char buffer[kReadBytes];
    int error = 0;
    for (;;) {
        pollfd fds[2] = {{.fd = line->fd, .events = POLLIN, .revents = 0},
                         {.fd = line->wake[0], .events = POLLIN, .revents = 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            break;
        }
        if (fds[1].revents != 0) {
            return; // closing: not a loss of the line
        }
        if ((fds[0].revents & POLLIN) != 0) {
            const ssize_t count = ::read(line->fd, buffer, sizeof buffer);
            if (count > 0) {
                if (raiser.portIsGone()) {
                    return;
                }
                raiser.raiseReceived(QByteArray(buffer, static_cast<qsizetype>(count)));
                continue;
            }
            if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
                continue;
            }
            error = count < 0 ? errno : EIO; // end of file on a tty: the other side hung up
            break;
        }
        if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            error = EIO;
            break;
        }
    }
    // A USB port hangs up and loses its node at about the same moment, in either order: a hang-up
    // whose node is still there waits a moment before it counts as a failure rather than a removal.
    for (int waitedMs = 0; waitedMs < kHangUpSettleMs && nodeExists(line->node); waitedMs += kPollSliceMs) {
        pollfd wake{.fd = line->wake[0], .events = POLLIN, .revents = 0};
        if (::poll(&wake, 1, kPollSliceMs) > 0) {
            return; // closed meanwhile: close() tells
        }
    }
    if (raiser.delivery() == Delivery::PortThread) {
        if (const std::shared_ptr<TtyPort> self = weakSelf.lock()) {
            self->hungUp(line, error);
        }
        return;
    }
    // Ended on the main thread, where the port is held only by its owners.
    DispatchQueue::main().async([weakSelf, line, error] {
        if (const std::shared_ptr<TtyPort> self = weakSelf.lock()) {
            self->hungUp(line, error);
        }
    });
}

void TtyPort::hungUp(const std::shared_ptr<Line>& line, int error)
{
    if (!line->open.load()) {
        return; // closed meanwhile: close() tells
    }
    if (!nodeExists(line->node)) {
        removedFromSystem();
        return;
    }
    if (endLine(line.get())) {
        const QString text = QStringLiteral("%1 hung up: %2").arg(path(), systemText(error));
        PLATFORM_LOG(PlatformLogLevel::Error, QStringLiteral("serial port %1").arg(text));
        raiseError({.domain = QString::fromLatin1(SerialPortError::kDomain), .code = error, .description = text});
        raiseClosed();
    }
}

} // namespace platform
