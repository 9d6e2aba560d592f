#pragma once

// One simulated HHW camera module (the W110's 0C45:0112 at one USB location) whose GET_CUR
// answers the fuzzer shapes: each is bytes of a length the input chooses, or a failure (0xFF or
// the input's end); every SET_CUR is taken. Installed as the current UVC bus, on a virtual clock
// that moves by itself, with the module library's log silenced.
#include "devices/chip/hhw/HHWLog.h"
#include "fuzz/support/FuzzInput.h"
#include "platform/core/Clock.h"
#include "platform/uvc/SimulatedUvcCamera.h"

#include <algorithm>
#include <memory>

namespace fuzzsupport {

inline constexpr std::uint16_t kHHWVendorId = 0x0C45;
inline constexpr std::uint16_t kHHWProductId = 0x0112;

// `input` must outlive the fuzz run's use of the camera.
inline void installFuzzedHHWCamera(FuzzInput& input)
{
    auto clock = std::make_shared<platform::VirtualClock>();
    clock->setAutoAdvance(true);
    platform::Clock::setInstance(clock);
    hhw::setHHWLogSink([](hhw::HHWLogChannel, const std::string&) {});

    auto camera = std::make_shared<platform::SimulatedUvcCamera>();
    camera->setRequestHandler([&input](platform::UvcRequest& request) -> std::optional<bool> {
        if (request.isSet()) {
            request.transferred = request.length;
            return true;
        }
        if (input.empty() || input.takeByte() == 0xFF) return false;
        const std::vector<std::uint8_t> reply = input.takeChunk(request.length);
        std::copy(reply.begin(), reply.end(), request.data);
        request.transferred = static_cast<std::uint32_t>(reply.size());
        return true;
    });
    auto bus = std::make_shared<platform::SimulatedUvcBus>();
    platform::UvcDeviceInfo info;
    info.vendorId = kHHWVendorId;
    info.productId = kHHWProductId;
    info.locationId = 0x01100000;
    info.serialNumber = QStringLiteral("SN-1");
    bus->addDevice(info, camera);
    platform::UvcBus::setInstance(bus);
}

} // namespace fuzzsupport
