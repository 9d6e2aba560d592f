#pragma once

#include "platform/uvc/SimulatedUvcCamera.h"
#include "platform/uvc/UvcDescriptorBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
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

// A camera with every control the image and camera-function panels read and write: on its
// camera terminal (unit 1) auto-exposure mode, exposure time, focus, auto-focus, iris, zoom,
// pan-tilt and roll; on its processing unit (unit 3) backlight compensation, brightness,
// contrast, power-line frequency, hue, saturation, sharpness, white-balance temperature and its
// automatic switch. `without` leaves the named controls out (descriptor bit and table entry).
//
//   name                      range          current  default
//   auto-exposure-mode        (res 9)        8        8
//   exposure-time-abs         1..10000       300      156
//   focus-abs                 0..200         50       0
//   auto-focus                0..1           1        1
//   iris-abs                  0..3           0        0
//   zoom-abs                  100..500       240      100
//   pan-tilt-abs              ±648000        0,0      0,0
//   roll-abs                  0..3           0        0
//   backlight-compensation    0..2           1        1
//   brightness                -64..64        10       0
//   contrast                  0..100         50       32
//   power-line-frequency      0..2           1        2
//   hue                       -40..40        0        0
//   saturation                0..128         64       60
//   sharpness                 0..7           3        2
//   white-balance-temp        2800..6500     4600     4600
//   auto-white-balance-temp   0..1           1        1
std::shared_ptr<platform::SimulatedUvcCamera> makeImageCamera(const std::set<std::string>& without = {});

platform::UvcDeviceInfo deviceInfo(const char* name, std::uint32_t locationId, std::uint16_t vendorId,
                                   std::uint16_t productId);

// Installs a simulated bus for the test and removes it afterwards.
struct SimulatedBusFixture : ::testing::Test {
    void SetUp() override;
    void TearDown() override;
    std::shared_ptr<platform::SimulatedUvcBus> bus;
};

} // namespace uvctest
