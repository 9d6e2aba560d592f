#pragma once

#include "platform/serial/SerialPortList.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// A simulated serial port whose far side is a test or a simulated device in the same process:
//   port->setPeer([&](const QByteArray& bytes) { ...answer with port->sendToHost(reply)... });
//   port->failWrite(2);                     // the second write from now is refused
//   port->setOpenFails(true);               // open() is refused with an error event
//   port->raiseLineError(error);            // an error event on the open line
//
// Writes reach the peer on the writing thread, after the port's lock; bytes the peer sends reach
// the delegate as received data like a real line's.
//
// Threads: every member may be called from any thread.
class SimSerialPort final : public SerialPort {
public:
    using Peer = std::function<void(const QByteArray& bytes)>;

    static std::shared_ptr<SimSerialPort> create(QString path,
                                                 std::optional<SerialPortUsbDevice> usbDevice = std::nullopt);

    bool open() override;
    void close() override;
    bool isOpen() const override;
    [[nodiscard]] bool write(const QByteArray& bytes) override;
    void cancelQueuedWrites() override;
    std::optional<bool> dataTerminalReady() const override;

    // The far side.
    void setPeer(Peer peer);
    // Bytes from the far side; false (and nothing delivered) while the port is not open.
    bool sendToHost(const QByteArray& bytes);
    // An error of the open line, as a driver would report it; the line stays open.
    void raiseLineError(SerialPortError error);

    // Scripting.
    void setOpenFails(bool fails);
    // Makes the n-th write from now fail (1 = the next one).
    void failWrite(int n);
    void setAllWritesFail(bool fail);
    void setDataTerminalReady(std::optional<bool> ready);

    // What happened.
    std::vector<QByteArray> writes() const; // accepted writes, in order
    int openCount() const;
    int cancelCount() const;

protected:
    bool closeForRemoval() override;

private:
    SimSerialPort(QString path, std::optional<SerialPortUsbDevice> usbDevice);

    mutable std::mutex mutex_;
    Peer peer_;
    bool open_ = false;
    bool openFails_ = false;
    bool allWritesFail_ = false;
    int failWriteIn_ = 0;
    std::optional<bool> dataTerminalReady_ = true;
    std::vector<QByteArray> writes_;
    int openCount_ = 0;
    int cancelCount_ = 0;
};

// The simulated port list: tests plug and unplug ports with the USB identity they choose.
//
//   auto ports = SimSerialPortList::create();
//   SerialPortList::setShared(ports);                         // sim::SimEnvironment does this
//   auto port = ports->plug("/dev/ttyACM0", usbDevice);       // an in-process peer
//   ports->plugTty(pty.path(), usbDevice);                    // a real tty (a pseudo-terminal)
//   ports->unplug("/dev/ttyACM0");                            // "removed", and "closed" if open
//
// A path the list does not hold gets a real TtyPort from portWithPath() (a pseudo-terminal).
//
// Threads: every member may be called from any thread; the handlers run on the main thread
// (called at once there, else posted to it).
class SimSerialPortList final : public SerialPortList, public std::enable_shared_from_this<SimSerialPortList> {
public:
    static std::shared_ptr<SimSerialPortList> create();

    std::vector<SerialPortRef> availablePorts() override;
    SerialPortRef portWithPath(const QString& path) override;

    std::shared_ptr<SimSerialPort> plug(const QString& path, std::optional<SerialPortUsbDevice> usbDevice);
    SerialPortRef plugTty(const QString& path, std::optional<SerialPortUsbDevice> usbDevice);
    // Lists a port made elsewhere.
    void plugPort(SerialPortRef port);
    void unplug(const QString& path);

private:
    SimSerialPortList() = default;
    void onMainThread(std::function<void()> work);

    mutable std::mutex mutex_;
    std::vector<SerialPortRef> ports_;
};

} // namespace platform
