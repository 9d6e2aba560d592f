#pragma once

#include "devices/core/services/PexonCameralibControl.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class VXUSBDevice;
namespace platform {
class DispatchQueue;
}

// The device manager's register and serial-flash operations on webcams built on the Pexon camera
// chip: the product id stored in the flash of a camera that presents the chip's own product id,
// a camera's default power-line frequency, and the W110 family's register switches and
// auto-exposure register.
//
// A position that names no enumerated camera (no camera listed, or fewer than the position
// needs) gives the "not found" value of the operation instead of reading outside the list.
//
// It works on the camera-chip library object the device manager keeps (`camControl`), which lives
// for the whole process and must outlive this object.
//
// Threads: writeW1102KAE() waits up to 1.0 s between retries through the platform clock: the
// video panel calls the form that runs it on the serial "hid_queue" and answers on the main
// thread. Calls into the library are serialised by the library itself.
class PexonRegisterAccess {
public:
    // The device types of the device manager's list, in list order.
    using DeviceTypeList = std::function<std::vector<std::uint64_t>()>;

    static constexpr std::uint16_t kChipProductId = 0x6362;
    static constexpr std::uint16_t kNotFoundProductId = 0xFFFF;
    static constexpr std::uint32_t kStoredProductIdFlashAddress = 0x20002;
    static constexpr std::uint32_t kDefaultPowerLineRegister = 0x233;
    static constexpr std::uint32_t kW110SwitchRegisterA = 0x16A3;
    static constexpr std::uint32_t kW110SwitchRegisterB = 0x16A4;
    static constexpr std::uint32_t kW1102KSwitchRegister = 0x163D;
    static constexpr std::uint32_t kAutoExposureRegister = 0x166C;
    static constexpr std::uint8_t kAutoExposureOn = 8;
    static constexpr std::uint8_t kAutoExposureOff = 1;
    static constexpr std::uint8_t kNoRegisterValue = 255;
    static constexpr std::uint8_t kFallbackPowerLine = 1;
    static constexpr int kAutoExposureRetries = 5;
    static constexpr std::int64_t kAutoExposureRetryPauseMs = 200;

    PexonRegisterAccess(PexonCameralibControl& library, DeviceTypeList deviceTypes);

    // The number of chip cameras (product flag kPexonChipCamera) among the first `count` entries of the device list.
    int getPexonDeviceIndex(int count) const;
    // The product id stored in the flash of the camera at `position` (0 picks the last one
    // enumerated), or 0xFFFF when it cannot be read or that camera is not a chip-id camera.
    std::uint16_t getPexonPid(int position) const;
    // Register 0x233 of the camera at the position of the type-13 cameras listed; 1 when it
    // cannot be read or no camera is at that position.
    std::uint8_t getPexonDefaultPLF(int unused) const;
    // Write 1 to the W110 switch registers. False when no camera matched the record.
    bool openW110Reg(const VXUSBDevice& device) const;
    // Set the W110 2K switch register to 1 unless it already reads 1. False when no camera
    // matched the record.
    bool openW1102KReg(const VXUSBDevice& device) const;
    // The auto-exposure register, 255 when no camera matched or the read failed.
    std::uint8_t readW1102KAE(const VXUSBDevice& device) const;
    // Writes 8 (on) or 1 (off) to the auto-exposure register, retrying a failed write up to five
    // times 0.2 s apart. The success of the last write; false when no camera matched.
    bool writeW1102KAE(const VXUSBDevice& device, bool on) const;
    // The same on `queue` (the serial "hid_queue"), never on the main thread; `done` gets the
    // result on the main thread. This object must outlive the queued work (the device manager
    // keeps it for the life of the process).
    void writeW1102KAE(std::shared_ptr<const VXUSBDevice> device, bool on, platform::DispatchQueue& queue,
                       std::function<void(bool written)> done) const;

private:
    std::vector<scDevice_t> enumerate(std::uint32_t maxCount) const;
    std::optional<scDevice_t> matchingCamera(const VXUSBDevice& device) const;

    PexonCameralibControl& library_;
    DeviceTypeList deviceTypes_;
};
