#pragma once

#include "platform/uvc/SimulatedUvcCamera.h"
#include "platform/uvc/UvcDescriptorBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace uvctest {

inline constexpr std::uint8_t kWebcamProcessingUnit = 3;
inline constexpr std::uint8_t kCommandUnit = 6;

// A webcam on interface 0: camera terminal 1 with auto-exposure mode, exposure time, zoom,
// pan-tilt and auto-focus; processing unit 3 with brightness and white-balance component. Every
// control answers its range, step and default.
std::shared_ptr<platform::SimulatedUvcCamera> makeWebcam(std::uint8_t interfaceNumber = 0);
// A camera that also carries the firmware-command extension unit (id 6, all nine controls).
std::shared_ptr<platform::SimulatedUvcCamera> makeCommandCamera(std::uint8_t interfaceNumber = 0);

platform::UvcDeviceInfo deviceInfo(const char* name, std::uint32_t locationId, std::uint16_t vendorId,
                                   std::uint16_t productId);

// Installs a simulated bus for the test and removes it afterwards.
struct SimulatedBusFixture : ::testing::Test {
    void SetUp() override;
    void TearDown() override;
    std::shared_ptr<platform::SimulatedUvcBus> bus;
};

} // namespace uvctest
