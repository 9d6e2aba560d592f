#pragma once

#include "camera/uvc/UVCType.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One value buffer of a UVCType, zero-filled at creation, in host byte order unless converted.
//
// Threads: belongs to the thread that uses its control.
class UVCValue {
public:
    // nullptr when the type is null.
    static std::unique_ptr<UVCValue> uvcValueWithType(std::shared_ptr<const UVCType> type);

    const std::shared_ptr<const UVCType>& valueType() const { return valueType_; }
    std::size_t byteSize() const { return bytes_.size(); }
    std::uint8_t* valuePtr() { return bytes_.data(); }
    const std::uint8_t* valuePtr() const { return bytes_.data(); }
    // Address of a field inside the bytes; nullptr when the type has no such field.
    std::uint8_t* pointerToFieldAtIndex(std::uint64_t index);
    std::uint8_t* pointerToFieldWithName(const char* name);

    bool isSwappedToUSBEndian() const { return isSwappedToUSBEndian_; }
    void byteSwapHostToUSBEndian();
    void byteSwapUSBToHostEndian();

    // The type's scan into these bytes with the bytes of the limit values (each may be null; a
    // limit of another type is not used).
    bool scanCString(const char* text, int flags, const UVCValue* minimum = nullptr, const UVCValue* maximum = nullptr,
                     const UVCValue* stepSize = nullptr, const UVCValue* defaultValue = nullptr);
    std::string stringValue() const;
    // Copies the other value's bytes when both types are equal.
    bool copyValue(const UVCValue& other);
    bool isEqual(const UVCValue& other) const;
    std::string description() const;

private:
    explicit UVCValue(std::shared_ptr<const UVCType> type);

    bool isSwappedToUSBEndian_ = false;
    std::shared_ptr<const UVCType> valueType_;
    std::vector<std::uint8_t> bytes_;
};
