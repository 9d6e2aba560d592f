#include "devices/conference/ConferenceSerialLink.h"

#include "foundation/log/VXLogger.h"
#include "platform/serial/SerialPortList.h"
#include "platform/sysfs/UsbLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace firmware {

namespace {

constexpr int kReadBytes = 4096;
constexpr int kWriteWaitMs = 2000;

// A tty opened raw, with a reader thread that hands over what arrives. A pipe wakes the reader
// when the link closes.
class TtyLink final : public ConferenceSerialLink {
public:
    TtyLink(int fd, int wakeRead, int wakeWrite, Events events)
        : fd_(fd), wakeRead_(wakeRead), wakeWrite_(wakeWrite), events_(std::move(events))
    {
        reader_ = std::thread([this] { readLoop(); });
    }
    ~TtyLink() override
    {
        const char stop = 0;
        (void)::write(wakeWrite_, &stop, 1); // a full pipe already wakes the reader
        reader_.join();
        ::close(fd_);
        ::close(wakeRead_);
        ::close(wakeWrite_);
    }

    bool write(const QByteArray& bytes) override
    {
        qsizetype done = 0;
        while (done < bytes.size() && open_.load()) {
            const ssize_t n = ::write(fd_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
            if (n > 0) {
                done += n;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                pollfd out{.fd = fd_, .events = POLLOUT, .revents = 0};
                if (::poll(&out, 1, kWriteWaitMs) > 0 && !(out.revents & (POLLERR | POLLHUP | POLLNVAL))) continue;
            }
            VX_LOG_ERROR("serial port: write failed after %lld of %lld bytes: %s", static_cast<long long>(done),
                         static_cast<long long>(bytes.size()), n < 0 ? std::strerror(errno) : "nothing written");
            return false;
        }
        return done == bytes.size();
    }

    bool isOpen() const override { return open_.load(); }

private:
    void readLoop()
    {
        char buffer[kReadBytes];
        for (;;) {
            pollfd fds[2] = {{.fd = fd_, .events = POLLIN, .revents = 0},
                             {.fd = wakeRead_, .events = POLLIN, .revents = 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (fds[1].revents) return; // closing: not a loss of the port
            if (fds[0].revents & POLLIN) {
                const ssize_t n = ::read(fd_, buffer, sizeof buffer);
                if (n > 0) {
                    if (events_.received) events_.received(QByteArray(buffer, static_cast<qsizetype>(n)));
                    continue;
                }
                if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
                break; // end of file or an error: the port is gone
            }
            if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) break;
        }
        open_.store(false);
        VX_LOG_INFO("serial port: closed by the device");
        if (events_.closed) events_.closed();
    }

    int fd_;
    int wakeRead_;
    int wakeWrite_;
    Events events_;
    std::atomic<bool> open_{true};
    std::thread reader_;
};

} // namespace

std::unique_ptr<ConferenceSerialLink> openConferenceSerialPort(const QString& path, ConferenceSerialLink::Events events)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        VX_LOG_ERROR("serial port %s: cannot open: %s", native.constData(), std::strerror(errno));
        return nullptr;
    }
    termios settings{};
    if (::tcgetattr(fd, &settings) == 0) {
        // Raw: no echo, no line editing, no translation of CR and LF - the frames are binary.
        ::cfmakeraw(&settings);
        settings.c_cflag |= CLOCAL | CREAD;
        if (::tcsetattr(fd, TCSANOW, &settings) != 0)
            VX_LOG_ERROR("serial port %s: cannot set raw mode: %s", native.constData(), std::strerror(errno));
    }
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        VX_LOG_ERROR("serial port %s: %s", native.constData(), std::strerror(errno));
        ::close(fd);
        return nullptr;
    }
    VX_LOG_INFO("serial port %s: opened", native.constData());
    return std::make_unique<TtyLink>(fd, wake[0], wake[1], std::move(events));
}

QString conferenceSerialPortAt(std::uint32_t locationId, const QString& sysfsRoot)
{
    QDir ttys(sysfsRoot + QStringLiteral("/class/tty"));
    QStringList names = ttys.entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    QString found;
    for (const QString& name : names) {
        const QFileInfo device(ttys.filePath(name) + QStringLiteral("/device"));
        if (!device.exists()) continue; // a virtual terminal
        const std::optional<std::uint32_t> location =
            platform::sysfs::locationIdForSysfsPath(device.canonicalFilePath());
        if (location && *location == locationId) found = QStringLiteral("/dev/") + name;
    }
    return found;
}

QString conferenceSerialPortOf(std::uint32_t locationId)
{
    QString found;
    if (const std::shared_ptr<platform::SerialPortList> ports = platform::SerialPortList::shared()) {
        for (const platform::SerialPortRef& port : ports->availablePorts()) {
            const auto& usb = port->usbDevice();
            if (usb && usb->locationId && *usb->locationId == locationId) found = port->path();
        }
    }
    return found.isEmpty() ? conferenceSerialPortAt(locationId) : found;
}

} // namespace firmware
