#include "camera/chips/pexon/DataHelper.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace pexon {

namespace {

constexpr char kBootLoaderMarker[] = "BLDSN"; // "BLDS" followed by "N"
constexpr char kCfuMarker[] = "CFU0";
constexpr char kCmnPMarker[] = "CmnP";
constexpr char kTextSectionMarker[] = "tExt";
constexpr std::uint32_t kHeaderLength = 64;
constexpr std::uint32_t kShortHeaderLength = 32;
constexpr int kCmnPSection = 6;

// Start-address registers of the two firmware images.
constexpr std::uint16_t kStartAddressOf76 = 0x02FF;
constexpr std::uint16_t kStartAddress = 0x0608;
constexpr std::array<std::uint8_t, 4> kFirstImageWithBootLoader = {0x06, 0x00, 0x00, 0x00};
constexpr std::array<std::uint8_t, 4> kFirstImage = {0x00, 0x00, 0x00, 0x00};
constexpr std::array<std::uint8_t, 4> kBootLoaderStart = {0x00, 0x00, 0x60, 0x00};
constexpr std::array<std::uint8_t, 4> kSecondImage = {0x00, 0x03, 0xE0, 0x00};

std::uint32_t be32(const std::uint8_t* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           bytes[3];
}

enum class TableSource { None, Fixed, Header64, Header32, CmnP };

struct TableClass {
    TableSource source = TableSource::None;
    ParameterTableLocation fixed;
};

TableClass tableClassOf(std::uint16_t chipId)
{
    switch (chipId) {
        case 0x16:
            return {TableSource::Fixed, {0x5800, 0xF00, 0x6700, false}};
        case 0x32:
            return {TableSource::Fixed, {0xC000, 0xF00, 0xCF00, false}};
        case 0x67:
        case 0x72:
        case 0x73:
        case 0x75:
        case 0x76:
        case 0x83:
        case 0x85:
        case 0x92:
            return {TableSource::Header64, {}};
        case 0x70:
        case 0x71:
        case 0x80:
        case 0x81:
            return {TableSource::Header32, {}};
        case 0x86:
        case 0x88:
        case 0x89:
        case 0x90:
        case 0x98:
        case 0x99:
        case 0x200:
        case 0x204:
            return {TableSource::CmnP, {}};
        default:
            return {};
    }
}

ParameterTableLocation header64Location(const std::uint8_t* header)
{
    return {be32(header + 15), be32(header + 19), be32(header + 39), false};
}

} // namespace

DataHelper::DataHelper(const std::uint8_t* imageBytes, std::uint32_t length) : image(imageBytes), imageLen(length)
{
    if (image == nullptr || imageLen < kMinimumImageLength) return;
    bool fourCharacters = false;
    if (const auto value = chipIdText(image, imageLen, &fourCharacters)) {
        std::uint32_t id = *value;
        if (fourCharacters) {
            if (id == 0x2161) id = 0x16; // the one chip whose image names it with four digits
        } else if (id >= 0x205) {
            id -= 0x200; // "288" names chip 0x88; "204" and below name themselves
        }
        chipId = static_cast<std::uint16_t>(id);
    }
    if (std::memcmp(image + kBootLoaderMarkerAddress, kBootLoaderMarker, 5) == 0) {
        hasBootLoader = true;
        bootOffset = kBootOffset;
    }
    for (std::uint32_t block = 0; block + kCfuBlockSize <= imageLen; block += kCfuBlockSize) {
        if (std::memcmp(image + block, kCfuMarker, 4) == 0) {
            hasCfu = true;
            break;
        }
    }
}

DataHelper::DataHelper(std::uint16_t cameraChipId, AccessFunction access)
    : fromFlash(true), reader(std::move(access)), chipId(cameraChipId)
{
    std::uint8_t marker[5] = {};
    if (readFromFirmwareOrFlash(kBootLoaderMarkerAddress, marker, sizeof marker) &&
        std::memcmp(marker, kBootLoaderMarker, 5) == 0) {
        hasBootLoader = true;
        bootOffset = kBootOffset;
    }
}

std::optional<std::uint32_t> DataHelper::chipIdText(const std::uint8_t* bytes, std::uint32_t length,
                                                    bool* fourCharacters)
{
    if (bytes == nullptr || length < 8) return std::nullopt;
    const char* text = reinterpret_cast<const char*>(bytes + 4);
    const auto size = static_cast<std::size_t>(std::find(text, text + 4, '\0') - text);
    const std::string_view digits(text, size);
    if (!checkStringIsHex(digits)) return std::nullopt;
    if (fourCharacters != nullptr) *fourCharacters = size == 4;
    std::uint32_t value = 0;
    for (const char digit : digits) {
        const int nibble = digit <= '9' ? digit - '0' : (digit | 0x20) - 'a' + 10;
        value = value * 16 + static_cast<std::uint32_t>(nibble);
    }
    return value;
}

bool DataHelper::checkStringIsHex(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    });
}

bool DataHelper::readFromFirmwareOrFlash(std::uint32_t address, std::uint8_t* out, std::uint32_t length) const
{
    if (length == 0) return true;
    if (out == nullptr) return false;
    if (fromFlash) return reader && reader(SF_READ, address, out, length);
    if (image == nullptr || std::uint64_t{address} + length > imageLen) return false;
    std::memcpy(out, image + address, length);
    return true;
}

bool DataHelper::readStartAddress(std::uint8_t* values)
{
    const std::uint16_t first = chipId == 0x76 ? kStartAddressOf76 : kStartAddress;
    if (reader && reader(REG_READ, first, values, 4)) return true;
    std::memset(values, 0, 4); // an unreadable register counts as zero
    return false;
}

void DataHelper::setStartAddrToFW1()
{
    if (!fromFlash || chipId == 0x75 || chipId == 0x86) return;
    std::uint8_t current[4] = {};
    (void)readStartAddress(current);
    const auto& expected = hasBootLoader ? kFirstImageWithBootLoader : kFirstImage;
    if (std::equal(expected.begin(), expected.end(), current)) return;
    std::array<std::uint8_t, 4> value = hasBootLoader ? kBootLoaderStart : kFirstImage;
    // Best effort: a camera that keeps the old start address still boots an image.
    (void)reader(REG_WRITE, chipId == 0x76 ? kStartAddressOf76 : kStartAddress, value.data(), 4);
}

void DataHelper::setStartAddrToFW2()
{
    if (!fromFlash || chipId == 0x75 || chipId == 0x86) return;
    std::uint8_t current[4] = {};
    (void)readStartAddress(current);
    const auto& expected = hasBootLoader ? kFirstImageWithBootLoader : kFirstImage;
    if (!std::equal(expected.begin(), expected.end(), current)) return;
    std::array<std::uint8_t, 4> value = kSecondImage;
    (void)reader(REG_WRITE, chipId == 0x76 ? kStartAddressOf76 : kStartAddress, value.data(), 4);
}

bool DataHelper::getSectionAddress(std::uint32_t& address, bool isText, std::uint32_t tableStart, int index) const
{
    if (index < 0) return false;
    std::uint8_t entry[4] = {};
    std::uint32_t offset = 0;
    if (isText) {
        if (!readFromFirmwareOrFlash(tableStart + 2 + 4 * static_cast<std::uint32_t>(index), entry, 4)) return false;
        offset = be32(entry);
    } else {
        if (!readFromFirmwareOrFlash(tableStart + 1 + 2 * static_cast<std::uint32_t>(index), entry, 2)) return false;
        offset = std::uint32_t{entry[0]} | (std::uint32_t{entry[1]} << 8);
    }
    address = tableStart + offset;
    return true;
}

bool DataHelper::cmnPTable(const std::uint8_t* header, ParameterTableLocation& location, bool& found)
{
    found = false;
    const bool isText = std::memcmp(header + 43, kTextSectionMarker, 4) == 0;
    const std::uint32_t tableStart = (isText ? be32(header + 47) : be32(header + 31)) + bootOffset;
    std::uint32_t block = 0;
    if (!getSectionAddress(block, isText, tableStart, kCmnPSection)) return false;
    std::uint8_t bytes[47] = {};
    if (!readFromFirmwareOrFlash(block, bytes, 5)) return false;
    if (std::memcmp(bytes, kCmnPMarker, 4) != 0) return true;
    const std::uint8_t version = bytes[4];
    const std::uint32_t size = version == 0 ? 46 : version == 1 ? 31 : 47;
    if (!readFromFirmwareOrFlash(block, bytes, size)) return false;
    const int shift = version == 0 ? 0 : 1;
    const std::uint32_t base = be32(bytes + 4 + shift);
    location.start = be32(bytes + 16 + shift);
    location.length = be32(bytes + 20 + shift);
    const std::uint64_t crcBase = std::uint64_t{base} + location.length - 2;
    location.crcBase = crcBase > kTableLimit ? kTableLimit + 1 : static_cast<std::uint32_t>(crcBase);
    location.isCmnP = true;
    tableBase = base;
    found = true;
    return true;
}

std::optional<ParameterTableLocation> DataHelper::parameterTable()
{
    const TableClass tableClass = tableClassOf(chipId);
    ParameterTableLocation location;
    std::uint8_t header[kHeaderLength] = {};
    const std::uint32_t headerAddress = kHeaderAddress + bootOffset;
    switch (tableClass.source) {
        case TableSource::None:
            break;
        case TableSource::Fixed:
            location = tableClass.fixed;
            break;
        case TableSource::Header32:
            if (!readFromFirmwareOrFlash(headerAddress, header, kShortHeaderLength)) return std::nullopt;
            location = {header[8] * 256u, (header[8] + header[9]) * 256u, header[14] * 256u, false};
            break;
        case TableSource::Header64:
            if (!readFromFirmwareOrFlash(headerAddress, header, kHeaderLength)) return std::nullopt;
            location = header64Location(header);
            break;
        case TableSource::CmnP: {
            if (!readFromFirmwareOrFlash(headerAddress, header, kHeaderLength)) return std::nullopt;
            bool found = false;
            if (!cmnPTable(header, location, found)) return std::nullopt;
            if (!found) location = header64Location(header);
            break;
        }
    }
    if (location.start > kTableLimit || location.length > kTableLimit || location.crcBase > kTableLimit)
        return std::nullopt;
    return location;
}

bool DataHelper::getParameterTableInfo(std::uint32_t& start, std::uint32_t& length, std::uint32_t& crcBase,
                                       bool& isCmnP)
{
    const auto location = parameterTable();
    if (!location) return false;
    start = location->start;
    length = location->length;
    crcBase = location->crcBase;
    isCmnP = location->isCmnP;
    return true;
}

} // namespace pexon
