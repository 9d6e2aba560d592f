#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace chipsdk {

// One record of the chip's key-action table, 8 bytes on the wire, little-endian:
//   key id (1), attribute 0x18 (1), firmware action code (2), state mask (4)
// The state mask says in which device states the binding is active; this (older) chip family
// derives it from the action code (getState).
class KeyActionStruct {
public:
    static constexpr std::uint8_t kAttribute = 0x18;
    static constexpr std::size_t kWireLength = 8;

    KeyActionStruct() = default;
    KeyActionStruct(std::uint8_t keyId, std::uint16_t action) : KeyActionStruct(keyId, action, getState(action)) {}
    KeyActionStruct(std::uint8_t keyId, std::uint16_t action, std::uint32_t stateMask)
        : mKeyId(keyId), mAction(action), mStateMask(stateMask)
    {
    }
    // Parses the record from hex text (a leading "0x" is skipped); bytes past the eighth are
    // ignored, and a text too short for all eight leaves the missing bytes zero.
    explicit KeyActionStruct(const std::string& hex);

    // The device states in which an action code is active on the older chip families.
    static std::uint32_t getState(std::uint16_t action);

    // The 8 wire bytes.
    std::vector<std::uint8_t> toBytes() const;
    // The 8 wire bytes as 16 upper-case hex digits.
    std::string ToString() const;

    std::uint8_t mKeyId = 0;
    std::uint8_t mKeyAttribute = kAttribute;
    std::uint16_t mAction = 0;
    std::uint32_t mStateMask = 0;
};

// A key-action record of the newer chip families, whose records carry no state mask (it is 0).
class KeyActionStruct158x : public KeyActionStruct {
public:
    using KeyActionStruct::KeyActionStruct;
    KeyActionStruct158x() = default;
    KeyActionStruct158x(std::uint8_t keyId, std::uint16_t action) : KeyActionStruct(keyId, action, getState(action)) {}

    static std::uint32_t getState(std::uint16_t /*action*/) { return 0; }
};

} // namespace chipsdk
