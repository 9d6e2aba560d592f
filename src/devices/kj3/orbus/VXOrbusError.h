#pragma once

#include "platform/serial/SerialPort.h"

#include <QString>

// An error a request of the Orbus client ends with: the client's own (domain
// "com.vocta.orbus.upgrade", codes 1 to 5) or the serial port's, passed on as it came.
struct VXOrbusError {
    static inline constexpr char kDomain[] = "com.vocta.orbus.upgrade";

    // The client's codes.
    enum Code : int {
        Stopped = 1,      // the client stopped, or the port closed
        WriteRefused = 2, // the port did not take the frame
        TimedOut = 3,     // no response within the timer
        PortRemoved = 4,  // the port left the system
        DataTooLong = 5,  // the data does not fit in one frame
    };

    QString domain;
    int code = 0;
    QString localizedDescription;

    static VXOrbusError fromSerialPort(const platform::SerialPortError& error)
    {
        return {.domain = error.domain, .code = error.code, .localizedDescription = error.description};
    }

    friend bool operator==(const VXOrbusError&, const VXOrbusError&) = default;
};
