#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace chipsdk {

#pragma pack(push, 1)
// The header of a firmware package as the SDK reads it from the file's first 4096 bytes: the leading block, then
// what the tagged records from offset 256 say. A record kind the file lacks leaves its fields as the caller gave
// them; a kind that occurs twice leaves the values of the last one. Texts always end with a NUL inside their field.
struct FOTA_PACKAGE_HEAD {
    uint8_t leadingBlock[32];
    // Tag 0x11: two single bytes and two 32-bit numbers.
    uint16_t versionTag;
    uint16_t versionLength;
    uint8_t versionByte0;
    uint8_t versionByte1;
    uint32_t versionValue1;
    uint32_t versionValue2;
    // Tag 0x13: a 28-byte text padded with NUL bytes.
    uint16_t nameTag;
    uint16_t nameLength;
    char name[28];
    // Tag 0x12: the count of its 12-byte entries.
    uint16_t entryTableTag;
    uint16_t entryTableLength;
    uint32_t entryCount;
    // Tag 0x14: the count of its 32-byte entries.
    uint16_t blockTableTag;
    uint16_t blockTableLength;
    uint32_t blockCount;
    uint8_t reserved;
    // Tag 0x20: a text.
    char description[64];
    // Tag 0x21: the product kind (the flat interface looks for "dongle", "earbuds" and "headset" in it).
    char productKind[64];
};
#pragma pack(pop)

static_assert(sizeof(FOTA_PACKAGE_HEAD) == 223, "the header record is handed to callers byte for byte");

// Reads a package's header.
//
// Threads: any thread; only the file and `head` are touched.
class FotaPackageHeadReader {
public:
    static constexpr std::size_t kBlockSize = 4096;
    static constexpr std::size_t kRecordsStart = 256;

    // Fills `head` from the first 4096 bytes of `block` (`size` bytes given; the rest reads as zero bytes).
    static void parse(const uint8_t* block, std::size_t size, FOTA_PACKAGE_HEAD& head);
    // Fills `head` from the file at `path`. A file that cannot be read counts as empty (the leading block becomes
    // zero bytes, the rest stays) and returns false.
    static bool read(const std::string& path, FOTA_PACKAGE_HEAD& head);
};

} // namespace chipsdk
