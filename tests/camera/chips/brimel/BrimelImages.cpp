/*
 * Builds byte images for the tests and converts byte lists to Qt arrays for comparison. An image
 * starts as a reproducible pattern, and the put functions then overwrite bytes in place at an
 * offset. The wider integer and descriptor writers all end in put, so its bounds check covers them
 * too.
 */
#include "BrimelImages.h"

#include "camera/chips/brimel/BrimelTypes.h"

namespace brimeltest {

Bytes filler(std::uint32_t length, std::uint32_t seed)
{
    Bytes bytes(length);
    // The modulus keeps values in 0 to 250, and neighbours differ because the step of 131 is not a
    // multiple of 251. With seed 0 the bytes start 17, 148, 28. The 64-bit index keeps the product
    // from wrapping.
    for (std::uint32_t index = 0; index < length; ++index)
        bytes[index] = static_cast<std::uint8_t>((std::uint64_t{index} * 131 + 17 + seed) % 251);
    return bytes;
}

void put(Bytes& image, std::uint32_t offset, std::initializer_list<std::uint8_t> bytes)
{
    // at() throws std::out_of_range past the end, so an image never grows to fit a write.
    for (const std::uint8_t byte : bytes) image.at(offset++) = byte;
}

void put(Bytes& image, std::uint32_t offset, std::string_view text)
{
    for (const char character : text) image.at(offset++) = static_cast<std::uint8_t>(character);
}

void putBe16(Bytes& image, std::uint32_t offset, std::uint16_t value)
{
    put(image, offset, {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
}

void putBe32(Bytes& image, std::uint32_t offset, std::uint32_t value)
{
    putBe16(image, offset, static_cast<std::uint16_t>(value >> 16));
    putBe16(image, offset + 2, static_cast<std::uint16_t>(value));
}

void putLe16(Bytes& image, std::uint32_t offset, std::uint16_t value)
{
    put(image, offset, {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)});
}

void putDeviceDescriptor(Bytes& image, std::uint32_t offset, std::uint16_t vendorId, std::uint16_t productId,
                         std::uint16_t bcdDevice)
{
    // Eighteen bytes in all, as the leading 0x12 states: 8 fixed, 6 in three little-endian fields,
    // 4 fixed.
    put(image, offset, {0x12, 0x01, 0x00, 0x02, 0xEF, 0x02, 0x01, 0x40});
    putLe16(image, offset + 8, vendorId);
    putLe16(image, offset + 10, productId);
    putLe16(image, offset + 12, bcdDevice);
    put(image, offset + 14, {0x01, 0x02, 0x03, 0x01});
}

Bytes firmwareFor(int chipType, std::uint32_t length)
{
    Bytes image = filler(length);
    // Short images skip the clearing, but the chip type's own bytes below still throw when they do
    // not fit.
    const auto clear = [&](std::uint32_t offset) {
        if (offset < length) image[offset] = 0x00;
    };
    // None of these decide unless a family asks for them.
    clear(0x6781);
    clear(0x8000);
    clear(0xB701);
    switch (chipType) {
        case brimel::chip::k104:
            image.at(0xB701) = 0x12;
            break;
        // Types 105 and 106 share the bytes 89 16; 0x12 at 0x6781 makes it 105, the cleared zero
        // 106.
        case brimel::chip::k105:
            put(image, 0, {0x89, 0x16});
            image.at(0x6781) = 0x12;
            break;
        case brimel::chip::k106:
            put(image, 0, {0x89, 0x16});
            break;
        case brimel::chip::k107:
            put(image, 0, {0x89, 0x17});
            break;
        case brimel::chip::k108:
            put(image, 0x2000, {0x12, 0x01, 0x00, 0x02, 0xEF, 0x02, 0x01, 0x40});
            break;
        case brimel::chip::k109:
            put(image, 0, {0x89, 0x26});
            break;
        case brimel::chip::k110:
            put(image, 0x100, "CY");
            break;
        case brimel::chip::k111:
            put(image, 0, {0x89, 0x19});
            break;
        default:
            break;
    }
    return image;
}

QByteArray toQt(const Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

QByteArray bytesOf(std::initializer_list<std::uint8_t> bytes)
{
    return toQt(Bytes(bytes));
}

} // namespace brimeltest
