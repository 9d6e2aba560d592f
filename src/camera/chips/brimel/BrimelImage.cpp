#include "camera/chips/brimel/BrimelImage.h"

#include "camera/chips/brimel/BrimelFlashTransfer.h"
#include "camera/chips/brimel/BrimelLog.h"
#include "camera/chips/brimel/BrimelSerialFlash.h"
#include "camera/chips/brimel/BrimelTransport.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace brimel {

namespace {

constexpr std::uint32_t kDescriptorScanEnd = 0x10000;
constexpr std::uint32_t kDeviceDescriptorLength = 18;
// Where a descriptor's vendor id, product id and bcdDevice lie.
constexpr std::uint32_t kVendorIdAt = 8;
constexpr std::uint32_t kProductIdAt = 10;
constexpr std::uint32_t kBcdDeviceAt = 12;
constexpr std::uint32_t kCustomCheckSize = 0x3000;
constexpr std::uint32_t kPrefixEntriesAt = 12;
constexpr std::uint32_t kPrefixEntrySize = 44;
constexpr std::uint32_t kPrefixEntriesInHeader = 2;

struct FieldOffsets {
    std::uint64_t vendor = 0;
    std::uint64_t product = 0;
    std::uint64_t bcd = 0;
    std::optional<std::int64_t> version; // BE16 at this offset
};

FieldOffsets at(std::uint64_t base, std::uint64_t vendor, std::uint64_t product, std::uint64_t bcd)
{
    return {base + vendor, base + product, base + bcd, std::nullopt};
}

FieldOffsets orAt(std::uint64_t base, std::uint64_t vendor, std::uint64_t product, std::uint64_t bcd,
                  std::uint64_t version)
{
    return {base | vendor, base | product, base | bcd, static_cast<std::int64_t>(base | version)};
}

FieldOffsets descriptorFields(std::optional<std::uint32_t> descriptor)
{
    if (!descriptor) return {};
    return at(*descriptor, kVendorIdAt, kProductIdAt, kBcdDeviceAt);
}

bool startsWith8916(const ImageView& image)
{
    return image.matches(0, {0x89, 0x16});
}

// Records found through the image's descriptor table: m = BE16 at T + `pointerAt`.
std::uint64_t tableRecord(const ImageView& image, std::uint32_t pointerAt)
{
    const std::uint64_t table = image.be16(4);
    return image.be16(table + pointerAt);
}

// The later of two identical records (a firmware keeps an updated copy 0x14 bytes on).
std::uint64_t newerRecord(const ImageView& image, std::uint64_t record)
{
    const std::uint64_t next = (record + 0x14) & 0xFFFF;
    for (int index = 0; index < 4; ++index) {
        if (image.at(record + index) != image.at(next + index)) return record;
    }
    if (image.le16(record + 0x0A) != image.le16(next + 0x0A) || image.le16(record + 0x0C) != image.le16(next + 0x0C))
        return record;
    return image.le16(next + 0x0E) > image.le16(record + 0x0E) ? next : record;
}

std::optional<std::uint32_t> usb3Descriptor(const ImageView& image)
{
    for (std::uint32_t index = 0; index < 0x4000; ++index) {
        if (image.matches(0x1000 + index, {0x12, 0x01, 0x00, 0x03, 0xEF, 0x02, 0x01, 0x09})) return index;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> firstDeviceDescriptor(const ImageView& image)
{
    for (std::uint32_t index = 0; index < kDescriptorScanEnd; ++index) {
        if (isDeviceDescriptor(image, index)) return index;
    }
    return std::nullopt;
}

char fwType056(const ImageView& image)
{
    if (image.matches(kPrefixSector, kTagCY)) return image.at(kActiveSlotOffset) != 0 ? 'X' : 'V';
    if (image.matches(kFirmwareTagOffset, kTagCY)) return 'S';
    if (image.matches(kFirmwareTagOffset, kTagDZ)) return 'W';
    return 'Y';
}

std::uint32_t codeOffset056(const ImageView& image)
{
    if (fwType056(image) != 'X') return 0;
    switch (image.at(kActiveSlotOffset)) {
        case 0x00:
        case 0x01:
        case 0xFF:
            return image.be32(kSlot1CodeOffset);
        case 0x02:
            return image.be32(kSlot2CodeOffset);
        default:
            return kOtherSlotCodeOffset;
    }
}

int fwType062(const ImageView& image)
{
    if (image.matches(0, {0x95, 0x28})) {
        if (image.size() > 0x3000) return 3;
        return image.at(7) == 0xFF ? 2 : 3;
    }
    if (image.matches(0x100, {0x95, 0x27}) && image.matches(0x124, {0, 0, 0, 0})) return 1;
    return 0;
}

std::uint32_t codeOffset062(const ImageView& image)
{
    if (fwType062(image) != 3) return 0;
    std::uint8_t header[kPrefixHeaderSize];
    for (std::uint32_t index = 0; index < kPrefixHeaderSize; ++index) header[index] = image.at(index);
    (void)PrefixCodeSwap(header);
    std::uint8_t active = header[7];
    if (active == 0xFF) active = 0;
    // Only entries 0 and 1 lie inside the header; any other index names no code area.
    if (active >= kPrefixEntriesInHeader) return 0;
    std::uint32_t offset = 0;
    std::memcpy(&offset, header + kPrefixEntriesAt + active * kPrefixEntrySize + 4, sizeof offset);
    return offset;
}

std::optional<std::uint32_t> customSector056(const ImageView& image)
{
    if (icCodeOf(image, kCustomCheckSize) != 107) return std::nullopt;
    const std::uint64_t candidate = codeOffset056(image) | 0x2000;
    if (candidate > image.size() || !image.matches(candidate, kCustomSectorMarker)) return std::nullopt;
    return static_cast<std::uint32_t>(candidate);
}

std::optional<std::uint32_t> customSector062(const ImageView& image)
{
    if (icCodeOf(image, kCustomCheckSize) != 113) return std::nullopt;
    const std::uint64_t candidate = image.be32(codeOffset062(image) | 0x128);
    if (candidate > image.size() || !image.matches(candidate, kCustomSectorMarker)) return std::nullopt;
    return static_cast<std::uint32_t>(candidate);
}

// Where the identity fields of an image lie; nullopt for an unrecognised image, and for a 062 image
// of type 2, which carries none (`fill` false).
std::optional<FieldOffsets> identityFields(const ImageView& image, int code, bool& fill)
{
    fill = true;
    const std::int64_t table = image.be16(4);
    switch (code) {
        case kIcUnknown:
            return std::nullopt;
        case 100:
            return FieldOffsets{0xB70A, 0xB70C, 0xB70E, std::nullopt};
        case 109:
            return FieldOffsets{0x4C, 0x40, 0x42, std::nullopt};
        case 108:
        case 110:
        case 111: {
            const std::uint64_t record = tableRecord(image, 0x16);
            const bool shortForm =
                (image.at(std::uint64_t{image.be16(static_cast<std::uint64_t>(table))} + 1) & 1) != 0;
            FieldOffsets fields = shortForm ? at(record, 0x0A, 0x0C, 0x0E) : at(record, 0x1E, 0x20, 0x22);
            fields.version = table - 2;
            return fields;
        }
        case 103:
        case 112: {
            FieldOffsets fields = at(newerRecord(image, tableRecord(image, 0x16)), 0x0A, 0x0C, 0x0E);
            fields.version = table - 2;
            return fields;
        }
        case 105: {
            FieldOffsets fields = at(tableRecord(image, 0x1A), 0x0A, 0x0C, 0x0E);
            fields.version = table - 4;
            return fields;
        }
        case 106: {
            if (const auto found = usb3Descriptor(image)) return at(0x1000 + *found, 8, 10, 12);
            FieldOffsets fields = at(tableRecord(image, 0x1A), 0x0A, 0x0C, 0x0E);
            fields.version = table - 4;
            return fields;
        }
        default:
            break;
    }
    if (code == 101 && startsWith8916(image)) return FieldOffsets{0x678A, 0x678C, 0x678E, std::nullopt};
    if (startsWith8916(image)) {
        FieldOffsets fields = at(tableRecord(image, 0x16), 0x0A, 0x0C, 0x0E);
        fields.version = table - 2;
        return fields;
    }
    if (code == 102) {
        if (image.be16(0xFF00) == 0x5A3C) return FieldOffsets{0xFFCA, 0xFFCC, 0xFFD4, std::nullopt};
        return descriptorFields(firstDeviceDescriptor(image));
    }
    if (code == 107) {
        if (const auto custom = customSector056(image)) return orAt(*custom, 0x88, 0x8A, 0x8C, 0x92);
        const char type = fwType056(image);
        if (type == 'X') {
            FieldOffsets fields{0x7028, 0x702A, 0x702C, std::nullopt};
            fields.version = static_cast<std::int64_t>(codeOffset056(image) | 0x2092);
            return fields;
        }
        const std::uint64_t code056 = codeOffset056(image);
        FieldOffsets fields = descriptorFields(flaggedDeviceDescriptor(image, image.at(code056 + 0xFA)));
        if (type != 'V') fields.version = static_cast<std::int64_t>(code056 | 0x2092);
        return fields;
    }
    if (code == 113) {
        if (fwType062(image) == 2) {
            fill = false;
            return std::nullopt;
        }
        if (const auto custom = customSector062(image)) return orAt(*custom, 0x88, 0x8A, 0x8C, 0x92);
        return descriptorFields(flaggedDeviceDescriptor(image, image.at(0xFA)));
    }
    return FieldOffsets{};
}

} // namespace

bool ImageView::matches(std::uint64_t offset, std::initializer_list<std::uint8_t> bytes) const
{
    std::uint64_t index = 0;
    for (const std::uint8_t byte : bytes) {
        if (at(offset + index++) != byte) return false;
    }
    return true;
}

bool ImageView::matches(std::uint64_t offset, std::string_view text) const
{
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (at(offset + index) != static_cast<std::uint8_t>(text[index])) return false;
    }
    return true;
}

bool isDeviceDescriptor(const ImageView& image, std::uint64_t offset)
{
    const std::uint8_t version = image.at(offset + 2);
    return image.matches(offset, {0x12, 0x01}) && (version == 0x00 || version == 0x01) &&
           image.matches(offset + 3, {0x02, 0xEF, 0x02, 0x01, 0x40});
}

std::optional<std::uint32_t> flaggedDeviceDescriptor(const ImageView& image, std::uint8_t flag, std::uint64_t limit)
{
    std::optional<std::uint32_t> first;
    for (std::uint32_t index = 0; index < kDescriptorScanEnd; ++index) {
        if (std::uint64_t{index} + kDeviceDescriptorLength > limit) break;
        if (!isDeviceDescriptor(image, index)) continue;
        if (flag == 1 || first) return index; // the first when flagged, else the second
        first = index;
    }
    return first;
}

int icCodeOf(const ImageView& b, std::uint64_t n)
{
    if (b.matches(0x100, {0x95, 0x27})) return 113;
    if (b.at(0) == 0x89 && (b.at(1) == 0x19 || b.at(1) == 0x1A || b.at(1) == 0x1B)) {
        if (b.matches(0x3E, "IT") && n == 0x4800) return 109;
        return b.at(1) == 0x19 ? 108 : b.at(1) == 0x1A ? 111 : 110;
    }
    if (b.matches(0x0B, "2630")) return 106;
    if (b.matches(6, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF})) return 106;
    if (b.at(0) == 0x89) {
        switch (b.at(1)) {
            case 0x1C:
                return 112;
            case 0x17:
            case 0x18:
                return 103;
            case 0x26:
                return 105;
            case 0x16:
                return b.at(0x6781) == 0x12 ? 101 : 104;
            default:
                break;
        }
    }
    if (b.matches(0x100, kTagCY) || b.matches(0x100, kTagDZ) ||
        (b.matches(0x100, {0x00, 0x00}) && b.matches(0x7100, kTagCY)))
        return 107;
    if (n > 0x8000) {
        if (b.at(0x8000) == 0x12) return 99;
        if (n >= 0xB702 && b.at(0xB701) == 0x12) return 100;
        if (b.at(0x6781) == 0x12) return 101;
    } else if (n >= 0x6782 && b.at(0x6781) == 0x12) {
        return 101;
    }
    for (std::uint32_t index = 0; index < 0x2000; ++index) {
        if (b.matches(index, {0x12, 0x01, 0x00, 0x02, 0xEF, 0x02, 0x01, 0x40, 0xCF, 0x1B, 0x89, 0x20}) &&
            b.le16(index + 12) >= 0xBEEF)
            return 102;
    }
    for (std::uint32_t index = 0x2000; index < 0x5000; ++index) {
        if (b.matches(index, {0x12, 0x01, 0x00, 0x02, 0xEF, 0x02, 0x01, 0x40})) return 102;
    }
    return kIcUnknown;
}

int CheckBinaryCodeForIC(const std::uint8_t* image, std::uint32_t size)
{
    return icCodeOf(ImageView(image, size), size);
}

int Get_information_BIN(BrimelCameraHandle /*handle*/, BinInformation* record, const std::uint8_t* image,
                        std::uint32_t size)
{
    const ImageView view(image, size);
    bool fill = true;
    const std::optional<FieldOffsets> fields = identityFields(view, icCodeOf(view, size), fill);
    if (!fields) return fill ? 1 : 0;
    if (record == nullptr) return 0;
    record->vendorId = view.le16(fields->vendor);
    record->productId = view.le16(fields->product);
    record->bcdDevice = view.le16(fields->bcd);
    const std::optional<std::int64_t> version = fields->version;
    record->version =
        version && *version > 0 && *version != 0xFFFF ? view.be16(static_cast<std::uint64_t>(*version)) : 0;
    return 0;
}

int GetFWType_056(const std::uint8_t* image, std::uint32_t size, char* type)
{
    const char found = fwType056(ImageView(image, size));
    if (type != nullptr) *type = found;
    return found == 'Y' ? status::kNotFound : 0;
}

int GetFWType_062(const std::uint8_t* image, int* type, std::uint32_t size)
{
    if (type != nullptr) *type = fwType062(ImageView(image, size));
    return 0;
}

int GetFWCodeOffset_056(const std::uint8_t* image, std::uint32_t size, std::uint32_t* offset)
{
    const ImageView view(image, size);
    if (offset != nullptr) *offset = codeOffset056(view);
    return fwType056(view) == 'Y' ? status::kNotFound : 0;
}

int GetFWCodeOffset_062(const std::uint8_t* image, std::uint32_t size, std::uint32_t* offset)
{
    if (offset != nullptr) *offset = codeOffset062(ImageView(image, size));
    return 0;
}

std::uint8_t PrefixCodeSwap(std::uint8_t* header)
{
    if (header == nullptr) return 0;
    const auto swap = [&](std::uint32_t offset, std::size_t width) {
        std::reverse(header + offset, header + offset + width);
    };
    const auto toHost = [&](std::uint32_t offset, std::size_t width) {
        // Big-endian on the wire; our hosts are little-endian.
        if constexpr (std::endian::native == std::endian::little) swap(offset, width);
    };
    toHost(0, 2);
    toHost(2, 4);
    for (std::uint32_t entry = 0; entry < kPrefixEntriesInHeader; ++entry) {
        for (std::uint32_t field = 0; field < 3; ++field)
            toHost(kPrefixEntriesAt + entry * kPrefixEntrySize + field * 4, 4);
    }
    return header[6];
}

int GetDeviceCodeOffset_056(XuDevice* record, std::uint32_t* offset)
{
    if (offset == nullptr) return status::kBadArgument;
    std::uint8_t bankState = 0;
    if (const int result = Register_Read(record, reg::kBankState, &bankState)) return result;
    if ((bankState & 0x80) == 0) {
        *offset = 0;
        return 0;
    }
    std::uint8_t slotBytes[4] = {0, 0, 0, 0};
    if (const int result = ReadSF_wXU(record, 0x7040, 4, slotBytes)) return result;
    std::uint16_t pointer = kOtherSlotCodeOffset;
    if (slotBytes[1] == 0x00 || slotBytes[1] == 0x01 || slotBytes[1] == 0xFF) pointer = kSlot1CodeOffset;
    if (slotBytes[1] == 0x02) pointer = kSlot2CodeOffset;
    std::uint8_t bytes[4] = {0, 0, 0, 0};
    if (const int result = ReadSF_wXU(record, pointer, 4, bytes)) return result;
    *offset = ImageView(bytes, 4).be32(0);
    return 0;
}

int GetFWCustomSector_056(const std::uint8_t* image, std::uint32_t size, std::uint32_t* offset)
{
    const auto found = customSector056(ImageView(image, size));
    if (offset != nullptr) *offset = found.value_or(0);
    return found ? 0 : status::kNotFound;
}

int GetFWCustomSector_062(const std::uint8_t* image, std::uint32_t size, std::uint32_t* offset)
{
    const auto found = customSector062(ImageView(image, size));
    if (offset != nullptr) *offset = found.value_or(0);
    return found ? 0 : status::kNotFound;
}

int GetDeviceCustomSector_056(XuDevice* record, std::uint32_t* offset)
{
    if (offset == nullptr || record == nullptr) return status::kBadArgument;
    std::uint32_t code = 0;
    if (const int result = GetDeviceCodeOffset_056(record, &code)) return result;
    if (record->chipType == chip::k110) code |= 0x2000;
    std::uint8_t word[4] = {0, 0, 0, 0};
    bool found = false;
    if (Register_Read_Leng4(record, code | 0x800000, word) == 0) {
        // The mapped flash answers the word with its bytes in reverse order.
        found = word[3] == 'Q' && word[2] == 'V' && word[1] == 'R' && word[0] == 'L';
    } else if (const int result = ReadSF_wXU(record, static_cast<std::uint16_t>(code), 4, word)) {
        return result;
    } else {
        found = ImageView(word, 4).matches(0, kCustomSectorMarker);
    }
    *offset = found ? code : 0;
    return found ? 0 : status::kNotFound;
}

int GetDeviceShadingTable_056(XuDevice* record, std::uint8_t* table, std::uint8_t flashType, std::uint32_t* address)
{
    if (table == nullptr || address == nullptr) return status::kBadArgument;
    std::uint32_t custom = 0;
    const int lookup = GetDeviceCustomSector_056(record, &custom);
    if (lookup != 0 && lookup != status::kNotFound) return lookup;
    const std::uint32_t tableAddress = custom + kSectorSize;
    std::vector<std::uint8_t> sector(kSectorSize, 0xFF);
    const int result = Upload_Sector_core(record, sector.data(), tableAddress / kSectorSize, flashType);
    if (result != 0) return result;
    if (!ImageView(sector.data(), kSectorSize).matches(0, kShadingTableMarker)) return status::kShadingTableAbsent;
    std::copy(sector.begin(), sector.end(), table);
    *address = tableAddress;
    return result;
}

int Upload_Sector_core(XuDevice* record, std::uint8_t* out, std::uint32_t sector, std::uint8_t flashType)
{
    if (out == nullptr) return 1;
    if (SetFlashType(record, flashType) != 0) return status::kCommandTableFailed;
    if (SetFlashType(record, flashType) != 0) return status::kBadFlashType;
    std::vector<std::uint8_t> buffer(kSectorSize, 0xFF);
    const std::uint32_t first = sector * kSectorSize;
    if (!uploadFlashRange(record, buffer.data(), first, first + kSectorSize, {})) return 1;
    std::copy(buffer.begin(), buffer.end(), out);
    return 0;
}

namespace {

struct FlashTypeByte {
    std::initializer_list<int> chipTypes;
    std::uint32_t offset;
    std::uint8_t byCommandType[7];
    std::uint8_t forCommandType10;
};

const FlashTypeByte kFlashTypeBytes[] = {
    {{chip::k101, chip::k102}, 0xC006, {0, 1, 4, 5, 6, 3, 7}, 0},
    {{chip::k104}, 0x501F, {0, 1, 4, 5, 6, 3, 7}, 0},
    {{chip::k105}, 0x6010, {1, 2, 5, 6, 7, 4, 8}, 1},
    {{chip::k106, chip::k107, chip::k109}, 0x0002, {4, 1, 2, 9, 10, 8, 5}, 0x46},
};

} // namespace

bool Change_sf_type(XuDevice* record, std::uint8_t* image, std::uint32_t length, std::uint8_t flashType)
{
    if (record == nullptr || image == nullptr) return true;
    const std::uint8_t commandType = GetSfType(flashType);
    for (const FlashTypeByte& row : kFlashTypeBytes) {
        if (std::find(row.chipTypes.begin(), row.chipTypes.end(), record->chipType) == row.chipTypes.end()) continue;
        if (row.offset >= length) return true;
        image[row.offset] = commandType == 10 ? row.forCommandType10 : row.byCommandType[std::min<int>(commandType, 6)];
        return true;
    }
    return true;
}

std::uint32_t GetSpecifiedValue(const std::uint8_t* buffer, std::uint32_t length, std::uint32_t offset,
                                std::uint32_t offset2)
{
    return ImageView(buffer, length).be32(std::uint64_t{offset} + offset2);
}

void SetSpecifiedValue(std::uint8_t* buffer, std::uint32_t length, std::uint32_t offset, std::uint32_t value,
                       std::uint32_t extra)
{
    if (buffer == nullptr || std::uint64_t{offset} + 4 > length) return;
    for (int index = 0; index < 4; ++index)
        buffer[offset + index] = static_cast<std::uint8_t>(value >> (24 - 8 * index));
    buffer[offset + 1] |= static_cast<std::uint8_t>(extra & 0xFF);
}

} // namespace brimel
