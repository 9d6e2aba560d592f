#include "chipsdk/control/FotaPackageHead.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace chipsdk {

namespace {

constexpr std::size_t kRecordHeader = 4; // tag, length
constexpr std::size_t kTextField = 64;

uint16_t le16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t le32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// A text of `length` bytes, cut so that a NUL ends it inside its 64-byte field.
void copyText(char (&field)[kTextField], const uint8_t* text, std::size_t length)
{
    std::memset(field, 0, kTextField);
    std::memcpy(field, text, std::min(length, kTextField - 1));
}

} // namespace

void FotaPackageHeadReader::parse(const uint8_t* source, std::size_t size, FOTA_PACKAGE_HEAD& head)
{
    std::array<uint8_t, kBlockSize> block{};
    if (source != nullptr) std::memcpy(block.data(), source, std::min(size, kBlockSize));
    std::memcpy(head.leadingBlock, block.data(), sizeof(head.leadingBlock));

    // Positions and lengths in 64 bits: a count from the file cannot wrap them.
    uint64_t at = kRecordsStart;
    while (at + kRecordHeader <= kBlockSize) {
        const uint8_t* record = block.data() + at;
        const uint16_t tag = le16(record);
        const uint16_t length = le16(record + 2);
        const uint8_t* value = record + kRecordHeader;
        const uint64_t valueRoom = kBlockSize - at - kRecordHeader;
        const uint8_t kind = static_cast<uint8_t>(tag & 0xFF);
        if (kind == 0xFF) break; // erased flash: nothing follows
        uint64_t valueSize = length;
        switch (kind) {
            case 0x11:
                valueSize = 10;
                if (valueSize > valueRoom) return;
                head.versionTag = tag;
                head.versionLength = length;
                head.versionByte0 = value[0];
                head.versionByte1 = value[1];
                head.versionValue1 = le32(value + 2);
                head.versionValue2 = le32(value + 6);
                break;
            case 0x12:
            case 0x14: {
                if (valueRoom < 4) return;
                const uint32_t count = le32(value);
                valueSize = 4 + uint64_t{count} * (kind == 0x12 ? 12 : 32);
                if (kind == 0x12) {
                    head.entryTableTag = tag;
                    head.entryTableLength = length;
                    head.entryCount = count;
                } else {
                    head.blockTableTag = tag;
                    head.blockTableLength = length;
                    head.blockCount = count;
                }
                break;
            }
            case 0x13:
                valueSize = sizeof(head.name);
                if (valueSize > valueRoom) return;
                head.nameTag = tag;
                head.nameLength = length;
                std::memcpy(head.name, value, sizeof(head.name));
                break;
            case 0x20:
            case 0x21:
                if (valueSize > valueRoom) return;
                copyText(kind == 0x20 ? head.description : head.productKind, value, valueSize);
                break;
            default:
                break; // a kind without fields here (zero runs included): skipped by its length
        }
        at += kRecordHeader + valueSize;
    }
}

bool FotaPackageHeadReader::read(const std::string& path, FOTA_PACKAGE_HEAD& head)
{
    std::array<uint8_t, kBlockSize> block{};
    std::size_t size = 0;
    std::error_code error;
    bool readable = std::filesystem::is_regular_file(path, error);
    if (readable) {
        std::ifstream file(path, std::ios::binary);
        readable = file.is_open();
        if (readable) {
            file.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size()));
            size = static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0));
        }
    }
    parse(block.data(), size, head);
    return readable;
}

} // namespace chipsdk
