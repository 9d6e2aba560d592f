/*
 * Simulates serial ports in process, so that opening, writing, receiving and unplugging work
 * without a device. A port records what is written and passes it to a peer callback, and
 * sendToHost() feeds bytes back through the event path of the common base class. The list holds
 * what was plugged by hand and announces changes on the main thread. Each object's mutex is
 * released before events, the peer or handlers run, so these may call back in.
 */
#include "platform/serial/SimSerialPortList.h"

#include "platform/core/DispatchQueue.h"
#include "platform/serial/TtyPort.h"

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

// The port must be owned by a shared pointer: events queued for the main thread find it through
// weak_from_this() and would otherwise be lost.
std::shared_ptr<SimSerialPort> SimSerialPort::create(QString path, std::optional<SerialPortUsbDevice> usbDevice)
{
    return std::shared_ptr<SimSerialPort>(new SimSerialPort(std::move(path), std::move(usbDevice)));
}

SimSerialPort::SimSerialPort(QString path, std::optional<SerialPortUsbDevice> usbDevice)
    : SerialPort(std::move(path), std::move(usbDevice))
{
}

bool SimSerialPort::open()
{
    {
        std::lock_guard lock(mutex_);
        // Opening an open port succeeds without a second "opened" event and without counting.
        if (open_) {
            return true;
        }
        if (!openFails_ && !isRemovedFromSystem()) {
            open_ = true;
            ++openCount_;
        }
    }
    if (!isOpen()) {
        // A removed port reports ENOENT even when setOpenFails() is also in force; EACCES stands
        // for the requested failure.
        const int error = isRemovedFromSystem() ? ENOENT : EACCES;
        raiseError(
            {.domain = QString::fromLatin1(SerialPortError::kDomain),
             .code = error,
             .description =
                 QStringLiteral("cannot open %1: %2").arg(path(), QString::fromLocal8Bit(std::strerror(error)))});
        return false;
    }
    raiseOpened();
    return true;
}

void SimSerialPort::close()
{
    {
        std::lock_guard lock(mutex_);
        // Only the call that really closes the port raises "closed", so a repeated close() stays
        // silent.
        if (!open_) {
            return;
        }
        open_ = false;
    }
    raiseClosed();
}

bool SimSerialPort::closeForRemoval()
{
    std::lock_guard lock(mutex_);
    // Raises nothing itself: removedFromSystem() uses the returned state to raise "closed" after
    // "removed".
    return std::exchange(open_, false);
}

bool SimSerialPort::isOpen() const
{
    std::lock_guard lock(mutex_);
    return open_;
}

bool SimSerialPort::write(const QByteArray& bytes)
{
    Peer peer;
    {
        std::lock_guard lock(mutex_);
        if (!open_) {
            return false;
        }
        // With failWriteIn_ at 3, two writes pass (3 to 2, 2 to 1), the third reaches 0 and fails,
        // and later ones pass again. While allWritesFail_ is set the countdown stands still. A
        // failed write is neither recorded nor shown to the peer.
        const bool failThis = allWritesFail_ || (failWriteIn_ > 0 && --failWriteIn_ == 0);
        if (failThis) {
            return false;
        }
        writes_.push_back(bytes);
        // Copied so it can be called without the lock; a peer that answers at once through
        // sendToHost() would otherwise deadlock in isOpen().
        peer = peer_;
    }
    if (peer) {
        peer(bytes);
    }
    return true;
}

void SimSerialPort::cancelQueuedWrites()
{
    std::lock_guard lock(mutex_);
    // Only the call is counted, as write() here keeps no queue that could be dropped.
    ++cancelCount_;
}

std::optional<bool> SimSerialPort::dataTerminalReady() const
{
    std::lock_guard lock(mutex_);
    // A closed port reports no pin state, whatever value was set; the value shows again once it is
    // open.
    return open_ ? dataTerminalReady_ : std::nullopt;
}

void SimSerialPort::setPeer(Peer peer)
{
    std::lock_guard lock(mutex_);
    peer_ = std::move(peer);
}

bool SimSerialPort::sendToHost(const QByteArray& bytes)
{
    if (!isOpen() || bytes.isEmpty()) {
        return false;
    }
    raiseReceived(bytes);
    return true;
}

void SimSerialPort::raiseLineError(SerialPortError error)
{
    raiseError(std::move(error));
}

void SimSerialPort::setOpenFails(bool fails)
{
    std::lock_guard lock(mutex_);
    openFails_ = fails;
}

// 1 fails the next write on the open port; 0 or less disarms the countdown.
void SimSerialPort::failWrite(int n)
{
    std::lock_guard lock(mutex_);
    failWriteIn_ = n;
}

void SimSerialPort::setAllWritesFail(bool fail)
{
    std::lock_guard lock(mutex_);
    allWritesFail_ = fail;
}

void SimSerialPort::setDataTerminalReady(std::optional<bool> ready)
{
    std::lock_guard lock(mutex_);
    dataTerminalReady_ = ready;
}

std::vector<QByteArray> SimSerialPort::writes() const
{
    std::lock_guard lock(mutex_);
    return writes_;
}

int SimSerialPort::openCount() const
{
    std::lock_guard lock(mutex_);
    return openCount_;
}

int SimSerialPort::cancelCount() const
{
    std::lock_guard lock(mutex_);
    return cancelCount_;
}

std::shared_ptr<SimSerialPortList> SimSerialPortList::create()
{
    return std::shared_ptr<SimSerialPortList>(new SimSerialPortList);
}

std::vector<SerialPortRef> SimSerialPortList::availablePorts()
{
    std::vector<SerialPortRef> ports;
    {
        std::lock_guard lock(mutex_);
        ports = ports_;
    }
    // Stable, so ports with equal names, such as "/dev/a/tty0" and "/dev/b/tty0", stay in the
    // order they were plugged.
    std::stable_sort(ports.begin(), ports.end(), [](const SerialPortRef& left, const SerialPortRef& right) {
        return left->name() < right->name();
    });
    return ports;
}

SerialPortRef SimSerialPortList::portWithPath(const QString& path)
{
    if (path.isEmpty()) {
        return nullptr;
    }
    {
        std::lock_guard lock(mutex_);
        for (const SerialPortRef& port : ports_) {
            if (port->path() == path) {
                return port;
            }
        }
    }
    // A path that was not plugged gets a real tty port without USB data, which lets a
    // pseudo-terminal be used beside simulated ports. It does not join the list.
    return TtyPort::create(path);
}

std::shared_ptr<SimSerialPort> SimSerialPortList::plug(const QString& path,
                                                       std::optional<SerialPortUsbDevice> usbDevice)
{
    auto port = SimSerialPort::create(path, std::move(usbDevice));
    plugPort(port);
    return port;
}

SerialPortRef SimSerialPortList::plugTty(const QString& path, std::optional<SerialPortUsbDevice> usbDevice)
{
    SerialPortRef port = TtyPort::create(path, std::move(usbDevice));
    plugPort(port);
    return port;
}

void SimSerialPortList::plugPort(SerialPortRef port)
{
    {
        std::lock_guard lock(mutex_);
        // Listed before it is announced, so an arrival handler that asks for the available ports
        // finds it.
        ports_.push_back(port);
    }
    onMainThread([weakSelf = weak_from_this(), port] {
        if (auto self = weakSelf.lock()) {
            self->notifyArrived(port);
        }
    });
}

void SimSerialPortList::unplug(const QString& path)
{
    SerialPortRef port;
    {
        std::lock_guard lock(mutex_);
        const auto found =
            std::find_if(ports_.begin(), ports_.end(), [&path](const SerialPortRef& p) { return p->path() == path; });
        if (found == ports_.end()) {
            return;
        }
        port = *found;
        ports_.erase(found);
    }
    // Runs on the caller's thread, after the port has left the list; the local reference keeps it
    // alive until subscribers have been told.
    port->removedFromSystem();
    onMainThread([weakSelf = weak_from_this(), port] {
        if (auto self = weakSelf.lock()) {
            self->notifyRemoved(port);
        }
    });
}

void SimSerialPortList::onMainThread(std::function<void()> work)
{
    // On the main thread the handlers have run by the time plug() or unplug() returns; from
    // another thread they are queued and may run later.
    if (DispatchQueue::main().isCurrent()) {
        work();
        return;
    }
    DispatchQueue::main().async(std::move(work));
}

} // namespace platform
