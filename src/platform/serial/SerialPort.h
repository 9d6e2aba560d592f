#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {

class SerialPort;

// What the USB side says about a serial port: each value from the nearest folder between the tty
// and its USB device that has it (the USB device itself in practice). A value the device does not
// offer stays empty; the raw numbers are kept as read, cutting them to their USB width is the
// reader's business.
struct SerialPortUsbDevice {
    // Each member is named in a designated initialiser only when known; the others stay empty.
    std::optional<QString> serialNumber = std::nullopt; // the USB device's "serial"
    std::optional<std::uint32_t> locationId = std::nullopt;
    std::optional<std::uint32_t> vendorId = std::nullopt;
    std::optional<std::uint32_t> productId = std::nullopt;

    friend bool operator==(const SerialPortUsbDevice&, const SerialPortUsbDevice&) = default;
};

// An error a serial port reports: the system's error number and its text, with what failed.
struct SerialPortError {
    static inline constexpr char kDomain[] = "posix";

    QString domain = QString::fromLatin1(kDomain);
    int code = 0; // errno
    QString description;

    friend bool operator==(const SerialPortError&, const SerialPortError&) = default;
};

// Hears a port's events. Every method has an empty default; a delegate implements what it needs.
// The port holds its delegate weakly: a delegate that goes away simply hears nothing more.
class SerialPortDelegate {
public:
    virtual ~SerialPortDelegate() = default;

    // The port opened; posted after open() returned true.
    virtual void serialPortWasOpened(SerialPort& port) { (void)port; }
    // The port closed: by close(), after its removal, or after a hang-up.
    virtual void serialPortWasClosed(SerialPort& port) { (void)port; }
    // The port's device node left the system (the device was unplugged or reset). An open port is
    // closed right after and hears serialPortWasClosed too.
    virtual void serialPortWasRemovedFromSystem(SerialPort& port) { (void)port; }
    // Opening failed, or the open port failed in a way that is not a removal.
    virtual void serialPortDidEncounterError(SerialPort& port, const SerialPortError& error)
    {
        (void)port;
        (void)error;
    }
    // Bytes as the line delivered them: any split, never empty.
    virtual void serialPortDidReceiveData(SerialPort& port, const QByteArray& data)
    {
        (void)port;
        (void)data;
    }
};

// One serial port of the system (a USB CDC "ttyACM", a USB serial adapter, a pseudo-terminal in
// tests), as the port list hands it out. The line is raw 8N1: bytes pass untouched both ways.
//
// Events reach the delegate in the order they happened. By default they are delivered on the main
// thread (Delivery::MainThread), one at a time: the port posts them to the main queue, so
// "opened" always arrives after open() has returned. A user whose work waits on another thread
// (a transfer on an update engine's worker) may take them where they happen instead
// (Delivery::PortThread): received data, removal and errors on the port's reader thread, opened
// and closed on the thread that opened or closed it. Such a delegate may close the port from a
// callback but must not reopen it there.
//
// Two backends: TtyPort (a real tty, raw termios, a reader thread per open port) and
// SimSerialPort (an in-process peer). Code above cannot tell them apart.
//
// Threads: every member may be called from any thread. write() blocks until the bytes have left
// the host (drained) or the write failed; writes from several threads go out one after another.
class SerialPort : public std::enable_shared_from_this<SerialPort> {
public:
    enum class Delivery { MainThread, PortThread };

    static inline constexpr int kDefaultBaudRate = 115200;

    virtual ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // The device node ("/dev/ttyACM0").
    QString path() const { return path_; }
    // The node's name ("ttyACM0").
    QString name() const;
    // The USB device the port belongs to; empty for a port without one (a pseudo-terminal, a
    // built-in UART). Read once, when the port object was made.
    const std::optional<SerialPortUsbDevice>& usbDevice() const { return usbDevice_; }

    // Opens the line raw at the port's baud rate. True when it is open (also when it already was);
    // "opened" follows. False when it cannot be opened; an "error" event says why.
    virtual bool open() = 0;
    // Closes the line; "closed" follows when it was open. Queued received data already raised is
    // still delivered.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Writes every byte of `bytes` and waits until they have left the host. False when the port is
    // not open, the line refused or stalled, or cancelQueuedWrites() ran meanwhile.
    [[nodiscard]] virtual bool write(const QByteArray& bytes) = 0;
    // Abandons the writes that are waiting for their turn or for the line, and drops the bytes the
    // host has not sent yet. Later writes go out as usual.
    virtual void cancelQueuedWrites() = 0;
    // The line rate (for logging and for the next open; an open line takes it at once).
    int baudRate() const { return baudRate_.load(); }
    virtual void setBaudRate(int baudRate);
    // The DTR pin as the line reports it; empty where there is no such pin (a pseudo-terminal). The
    // query raises no error event.
    virtual std::optional<bool> dataTerminalReady() const = 0;

    // The delegate in force; held weakly.
    void setDelegate(const std::weak_ptr<SerialPortDelegate>& delegate);
    std::shared_ptr<SerialPortDelegate> delegate() const;
    // Whether `candidate` is the delegate in force; also answers for a delegate that is being
    // destroyed and wants to hand the port back.
    bool delegateIs(const std::weak_ptr<SerialPortDelegate>& candidate) const;
    void setDelivery(Delivery delivery);
    Delivery delivery() const;

    // The port list's word that the device node has gone: "removed" (also for a closed port, whose
    // users may be waiting for it), then, for an open port, it is closed and "closed" follows.
    // A removed port is not opened again by its list; a new object stands for a node that returns.
    void removedFromSystem();
    bool isRemovedFromSystem() const { return removed_.load(); }

protected:
    SerialPort(QString path, std::optional<SerialPortUsbDevice> usbDevice);

    // Ends the open line for a removal; true when it was open. Called once per removal.
    virtual bool closeForRemoval() = 0;

    void raiseOpened();
    void raiseClosed();
    void raiseRemoved();
    void raiseError(SerialPortError error);
    void raiseReceived(QByteArray data);

private:
    struct EventQueue;

protected:
    // Raises received data from a thread that must not hold the port (a reader thread): a thread
    // that took a reference to the port to raise an event would keep the port alive past its last
    // owner, and the main thread would then deliver that event, and the ones queued before it, to
    // the delegate of a port its owner had let go. Delivered on the main thread, the data reaches
    // the port's queue without the port; delivered where it happens, the port is held for that
    // one callback.
    class DataRaiser {
    public:
        void raiseReceived(QByteArray data) const;
        Delivery delivery() const;
        bool portIsGone() const { return port_.expired(); }

    private:
        friend class SerialPort;
        std::weak_ptr<SerialPort> port_;
        std::shared_ptr<EventQueue> queue_;
    };
    // Only for a port that a shared pointer owns (one that create() made).
    DataRaiser dataRaiser();

private:
    enum class EventKind { Opened, Closed, Removed, Error, Received };
    struct Event {
        EventKind kind = EventKind::Opened;
        QByteArray data;
        SerialPortError error;
    };

    void raise(Event event);
    static void enqueue(const std::weak_ptr<SerialPort>& weakPort, EventQueue& queue, Event event);
    void drain();
    void deliver(const Event& event);

    const QString path_;
    const std::optional<SerialPortUsbDevice> usbDevice_;
    std::atomic<int> baudRate_{kDefaultBaudRate};
    std::atomic<bool> removed_{false};

    mutable std::mutex delegateMutex_;
    std::weak_ptr<SerialPortDelegate> delegate_;

    const std::shared_ptr<EventQueue> queue_;
    bool draining_ = false; // main thread only
};

using SerialPortRef = std::shared_ptr<SerialPort>;

} // namespace platform
