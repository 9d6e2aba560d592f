#pragma once

#include "platform/hid/HidDeviceInfo.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

namespace platform {

enum class HidReportKind { Output, Feature };

// One HID interface as a handle: the identity that the device layer compares, the place its
// writes go and the source of its input reports.
//
// A handle lives as long as anyone holds it. When its device is removed the backend closes it
// first; every later write returns -1 without reaching the operating system, and a write
// that is running on another thread at that moment finishes before the platform handle goes
// (writes and closing share one lock), so a closed handle is never used.
//
// Threads: writes may come from any thread; open() runs on the main thread. Input reports of
// an open handle reach the HidManager's report handler on the main thread, one at a time, in
// the order they arrived.
class HidDevice {
public:
    virtual ~HidDevice() = default;

    const HidDeviceInfo& info() const { return info_; }

    // Opens the device without taking it away from other programs and starts delivering its
    // input reports, each cut to at most `receiveLength` bytes. False when the platform refused
    // (the reason is logged).
    virtual bool open(int receiveLength) = 0;
    virtual bool isOpen() const = 0;
    // True once the device has left: its removal was told, or a write or read found it gone (a
    // pulled cable fails the write a moment before the removal is told). A removed handle never
    // opens again.
    virtual bool isRemoved() const = 0;

    // Writes one report; byte 0 is the report id (0 for devices that do not number their
    // reports) and is part of the data. Returns the number of bytes the platform accepted, or
    // -1 on failure, on empty data and on a closed or removed handle.
    [[nodiscard]] virtual int writeOutputReport(const QByteArray& report) = 0;
    [[nodiscard]] virtual int sendFeatureReport(const QByteArray& report) = 0;
    // Reads feature report `reportId` of up to `length` bytes (report id first); a null array on
    // failure.
    [[nodiscard]] virtual QByteArray getFeatureReport(std::uint8_t reportId, int length) = 0;

protected:
    explicit HidDevice(HidDeviceInfo info) : info_(std::move(info)) {}

private:
    HidDeviceInfo info_;
};

using HidDeviceRef = std::shared_ptr<HidDevice>;

} // namespace platform
