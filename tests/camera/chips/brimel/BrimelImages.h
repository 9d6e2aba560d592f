#pragma once

#include <QByteArray>

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace brimeltest {

using Bytes = std::vector<std::uint8_t>;

// Bytes that never form a marker, a device descriptor, a pair of equal bytes or a run of 0xFF, so
// that only what a test puts into an image decides how the library reads it.
Bytes filler(std::uint32_t length, std::uint32_t seed = 0);
void put(Bytes& image, std::uint32_t offset, std::initializer_list<std::uint8_t> bytes);
void put(Bytes& image, std::uint32_t offset, std::string_view text);
void putBe16(Bytes& image, std::uint32_t offset, std::uint16_t value);
void putBe32(Bytes& image, std::uint32_t offset, std::uint32_t value);
void putLe16(Bytes& image, std::uint32_t offset, std::uint16_t value);
// A USB 2.0 device descriptor (miscellaneous class, 64-byte packets) at `offset`.
void putDeviceDescriptor(Bytes& image, std::uint32_t offset, std::uint16_t vendorId, std::uint16_t productId,
                         std::uint16_t bcdDevice);

// A firmware image the download accepts on a camera of this chip type.
Bytes firmwareFor(int chipType, std::uint32_t length);

QByteArray toQt(const Bytes& bytes);
QByteArray bytesOf(std::initializer_list<std::uint8_t> bytes);

} // namespace brimeltest
