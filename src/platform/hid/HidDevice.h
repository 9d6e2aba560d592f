#pragma once

#include "platform/hid/HidDeviceInfo.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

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

    // A device whose open failed because the session may not open it yet (udev has not finished setting it up, or
    // the session is not the active one and its access was taken away) is tried again while it is present: at each
    // udev event of its node and every kOpenRetryMs on the platform clock. When a later try opens it (with the
    // receive length the failed open asked for), `handler` runs on the main thread.
    static constexpr std::int64_t kOpenRetryMs = 1000;
    void setOpenedLaterHandler(std::function<void()> handler)
    {
        std::lock_guard lock(openedLaterMutex_);
        openedLater_ = std::move(handler);
    }

protected:
    explicit HidDevice(HidDeviceInfo info) : info_(std::move(info)) {}
    // Main thread: a later try opened the device.
    void notifyOpenedLater()
    {
        std::function<void()> handler;
        {
            std::lock_guard lock(openedLaterMutex_);
            handler = openedLater_;
        }
        if (handler) {
            handler();
        }
    }

private:
    HidDeviceInfo info_;
    std::mutex openedLaterMutex_;
    std::function<void()> openedLater_;
};

using HidDeviceRef = std::shared_ptr<HidDevice>;

} // namespace platform
