#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace chipsdk {

// Integers to bytes and back in the chip protocol's byte order (least significant byte first), and the hex
// texts used in tags and logs. Stateless and thread-safe.
class ByteUtility {
public:
    template <typename T>
    static constexpr bool kSupported = std::is_same_v<T, unsigned short> || std::is_same_v<T, short> ||
                                       std::is_same_v<T, int> || std::is_same_v<T, unsigned int>;

    // The sizeof(T) bytes of `value`, least significant first: 0x1234 as unsigned short gives 34 12.
    template <typename T>
    requires kSupported<T>
    static std::vector<uint8_t> IntegerToBytes(T value)
    {
        using Unsigned = std::make_unsigned_t<T>;
        const auto bits = static_cast<Unsigned>(value);
        std::vector<uint8_t> bytes(sizeof(T));
        for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>((bits >> (8 * i)) & 0xFFu);
        return bytes;
    }

    // Assembles a T from at most sizeof(T) bytes; missing bytes count as zero, extra bytes are ignored. With
    // `littleEndian` false the bytes present are read most significant first.
    template <typename T>
    requires kSupported<T>
    static T BytesToInteger(const std::vector<uint8_t>& bytes, bool littleEndian)
    {
        using Unsigned = std::make_unsigned_t<T>;
        const std::size_t count = bytes.size() < sizeof(T) ? bytes.size() : sizeof(T);
        uint32_t bits = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t shift = littleEndian ? i : count - 1 - i;
            bits |= static_cast<uint32_t>(bytes[i]) << (8 * shift);
        }
        return static_cast<T>(static_cast<Unsigned>(bits));
    }

    // "0x" and the value's bytes in upper-case hex; most significant byte first when `littleEndian` is false.
    template <typename T>
    requires(std::is_same_v<T, unsigned short> || std::is_same_v<T, unsigned int>) static std::string
        IntegerToHexString(T value, bool littleEndian)
    {
        std::vector<uint8_t> bytes = IntegerToBytes(value);
        if (!littleEndian) bytes = std::vector<uint8_t>(bytes.rbegin(), bytes.rend());
        return BytesToHexString(bytes);
    }

    // The tag that names an object in logs: `name` and the handle's two bytes in hex, "Name(0x0600)".
    static std::string HandleTag(const std::string& name, int handle)
    {
        return name + "(" + IntegerToHexString<unsigned short>(static_cast<unsigned short>(handle), false) + ")";
    }

    // "0x" followed by two upper-case hex digits per byte, no separators; an empty vector gives "0x".
    static std::string BytesToHexString(const std::vector<uint8_t>& bytes);

    // Reads a hex text two characters at a time after an optional leading "0x". Each pair converts like
    // strtoul with base 16 (stops at the first non-digit, no digit gives 0); an odd last character converts
    // alone.
    static std::vector<uint8_t> HexStringToBytes(const std::string& text);
};

} // namespace chipsdk
