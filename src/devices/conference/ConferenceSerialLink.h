#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {
class SerialPortList;
}

namespace firmware {

// A byte link to a conference camera's USB serial port, over which its camera image travels
// (ConferenceFileTransfer.h).
//
// Threads: write() and isOpen() from the thread that owns the link; the link's events come on
// the port's reader thread, which has ended when the destructor returns.
class ConferenceSerialLink {
public:
    struct Events {
        // Bytes as the port hands them over (any split).
        std::function<void(const QByteArray& bytes)> received;
        // The port went away (the camera left or reset); called once.
        std::function<void()> closed;
    };

    virtual ~ConferenceSerialLink() = default;
    // Writes all of `bytes`; false when the port refused them or has gone.
    [[nodiscard]] virtual bool write(const QByteArray& bytes) = 0;
    virtual bool isOpen() const = 0;
    // True once the port's node has left the system (the camera was pulled out or reset), also
    // before the port's own thread has told it.
    virtual bool hasGone() const { return false; }
};

// Opens the serial port at `path` through `ports`, the platform's serial layer (the list's own port
// object for a listed port; a tty it does not follow, such as a pseudo-terminal, is opened all the
// same): raw 8N1, so the transfer's bytes pass untouched in both directions. nullptr (and a log
// line) when it cannot be opened, or there is no list. The link's events come on the port's
// reader thread.
std::unique_ptr<ConferenceSerialLink> openConferenceSerialPort(const std::shared_ptr<platform::SerialPortList>& ports,
                                                               const QString& path,
                                                               ConferenceSerialLink::Events events);

// The serial port of the USB device at `locationId` as the platform's port list `ports` knows it:
// the last in name order when it has several; empty when it has none (or there is no list). Only
// the camera's own port is ever taken, never the port of another device that happens to be
// plugged in. The upgrades of the conference cameras look for the camera's port this way.
QString conferenceSerialPortOf(const std::shared_ptr<platform::SerialPortList>& ports, std::uint32_t locationId);

} // namespace firmware
