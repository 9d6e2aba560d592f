#pragma once

#include "devices/core/VXUSBDevice.h"

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace firmware {

// Where the update engine hears that devices arrive and leave.
//
// The application's watch follows the device manager's "VXDeviceMactchNotification" and
// "VXDeviceRemoveNotification"; tests may hand the engine their own.
//
// Threads: the handlers are called on the main thread; watch() and unwatch() on the main thread.
class DeviceWatch {
public:
    using Token = std::uint64_t;
    struct Handlers {
        std::function<void(const VXUSBDevicePtr& device)> arrived;
        std::function<void(const VXUSBDevicePtr& device)> removed;
    };

    virtual ~DeviceWatch() = default;
    virtual Token watch(Handlers handlers) = 0;
    virtual void unwatch(Token token) = 0;
};

// The watch over the device manager's notifications on the default notification centre.
class NotificationDeviceWatch final : public DeviceWatch {
public:
    ~NotificationDeviceWatch() override;
    Token watch(Handlers handlers) override;
    void unwatch(Token token) override;

private:
    // A watch's two observer tokens of the notification centre.
    std::map<Token, std::pair<std::uint64_t, std::uint64_t>> observers_;
    Token nextToken_ = 1;
};

} // namespace firmware
