#include "chipsdk/records/key_action/KeyActionStruct.h"

#include "chipsdk/base/ByteUtility.h"

#include <initializer_list>

namespace chipsdk {

namespace {

struct StateRow {
    std::initializer_list<std::uint16_t> actions;
    std::uint32_t mask;
};

// Device states (bit numbers) in which each firmware action is active.
const StateRow kStateRows[] = {
    {{0}, 0xFFFFFFFF},
    {{10, 11}, 0x13010778},
    {{24}, 0x170107FE},
    {{32, 33, 34, 271, 272, 288}, 0x11010008},
    {{83}, 0x0000000F},
    {{85, 90, 91, 275}, 0x11010000},
    {{144, 145, 146}, 0x130107FF},
    {{256, 258, 259, 260, 261, 262, 282, 283, 289}, 0x1101000E},
    {{257}, 0x110107FE},
    {{277, 304}, 0x01000008},
    {{278, 292}, 0x08000000},
    {{291, 305}, 0x0100000E},
};

} // namespace

KeyActionStruct::KeyActionStruct(const std::string& hex)
{
    std::vector<std::uint8_t> bytes = ByteUtility::HexStringToBytes(hex);
    bytes.resize(kWireLength, 0);
    mKeyId = bytes[0];
    mKeyAttribute = bytes[1];
    mAction = ByteUtility::BytesToInteger<unsigned short>({bytes[2], bytes[3]}, true);
    mStateMask = ByteUtility::BytesToInteger<unsigned int>({bytes[4], bytes[5], bytes[6], bytes[7]}, true);
}

std::uint32_t KeyActionStruct::getState(std::uint16_t action)
{
    for (const StateRow& row : kStateRows) {
        for (const std::uint16_t listed : row.actions) {
            if (listed == action) return row.mask;
        }
    }
    return 0;
}

std::vector<std::uint8_t> KeyActionStruct::toBytes() const
{
    std::vector<std::uint8_t> bytes{mKeyId, mKeyAttribute};
    const auto action = ByteUtility::IntegerToBytes<unsigned short>(mAction);
    const auto mask = ByteUtility::IntegerToBytes<unsigned int>(mStateMask);
    bytes.insert(bytes.end(), action.begin(), action.end());
    bytes.insert(bytes.end(), mask.begin(), mask.end());
    return bytes;
}

std::string KeyActionStruct::ToString() const
{
    // The hex text starts with "0x".
    return ByteUtility::BytesToHexString(toBytes()).substr(2);
}

} // namespace chipsdk
