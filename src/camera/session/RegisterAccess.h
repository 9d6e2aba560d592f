#pragma once

#include <cstdint>
#include <optional>

namespace camera {

// A camera chip's registers, as a camera session reads and writes them: one byte at an address.
// An implementation speaks the chip's own path (its library, a HID report); the session calls it
// on the session's queue only (the "hid_queue" for chips that share the HID link), one call at a
// time, never on the main thread.
class RegisterAccess {
public:
    virtual ~RegisterAccess() = default;
    // The register's value, or std::nullopt when the read failed.
    virtual std::optional<std::uint8_t> readRegister(std::uint32_t address) = 0;
    // True when the chip took the value.
    [[nodiscard]] virtual bool writeRegister(std::uint32_t address, std::uint8_t value) = 0;
};

} // namespace camera
