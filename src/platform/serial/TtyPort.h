#pragma once

#include "platform/serial/SerialPort.h"

#include <memory>
#include <mutex>

namespace platform {

// A real serial port: the tty at path() opened raw (no echo, no line editing, no translation of
// CR and LF: the frames on these lines are binary), 8N1 at the port's baud rate, with a reader
// thread per open line that hands over what arrives.
//
// A line that hangs up (the reader sees end of file, EIO or a hang-up) was either removed - its
// node has gone, as for an unplugged USB port or a pseudo-terminal whose master closed - and
// raises "removed", or failed otherwise and raises "error"; either way it is closed and "closed"
// follows. The port list's removedFromSystem() ends it the same way. With events delivered on the
// main thread, the hang-up is taken there too.
//
// Threads: as SerialPort. The reader thread ends before close() returns (unless close() runs on
// it, from a PortThread delegate) and before the object is destroyed.
class TtyPort final : public SerialPort {
public:
    static std::shared_ptr<TtyPort> create(QString path, std::optional<SerialPortUsbDevice> usbDevice = std::nullopt);
    ~TtyPort() override;

    bool open() override;
    void close() override;
    bool isOpen() const override;
    [[nodiscard]] bool write(const QByteArray& bytes) override;
    void cancelQueuedWrites() override;
    void setBaudRate(int baudRate) override;
    std::optional<bool> dataTerminalReady() const override;

protected:
    bool closeForRemoval() override;

private:
    struct Line;

    TtyPort(QString path, std::optional<SerialPortUsbDevice> usbDevice);
    std::shared_ptr<Line> currentLine() const;
    // Takes the current line out (only when it is `expected`, if given) and ends it: its reader
    // stops, its descriptors close when the last writer lets go. True when it was open until now.
    bool endLine(const Line* expected);
    static void readLoop(const std::weak_ptr<TtyPort>& weakSelf, const DataRaiser& raiser,
                         const std::shared_ptr<Line>& line);
    void hungUp(const std::shared_ptr<Line>& line, int error);

    mutable std::mutex mutex_; // guards line_
    std::shared_ptr<Line> line_;
    std::atomic<std::uint64_t> cancelGeneration_{0};
};

} // namespace platform
