// The parameter table of a Pexon firmware (identification bytes and USB string descriptors under
// a CRC-16), its rewrite in the flash, and the firmware version block.
#include "camera/chips/pexon/Camera.h"

#include "camera/chips/pexon/DataHelper.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/Clock.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace pexon {

namespace {

constexpr std::uint32_t kStringSlotLength = 64;
constexpr std::uint32_t kStringReadLength = 66; // the slot and the two bytes after it
constexpr std::uint32_t kMaxStringCharacters = 31;
constexpr std::uint32_t kIdsLength = 4;
constexpr std::uint32_t kRawLength = 2;
constexpr std::uint32_t kClassicCrcOffset = 20;
constexpr std::uint32_t kCmnPCrcExcluded = 256;
constexpr std::uint32_t kVersionRecordLength = 35;
constexpr std::uint32_t kEraseCheckStep = 256;
constexpr std::int64_t kAfterErasePauseMs = 1000;

struct SlotOffsets {
    std::uint32_t classic;
    std::uint32_t cmnP;
};
// Offsets of slots 0 to 6 from the table start; any higher slot reads the table start itself.
constexpr SlotOffsets kSlotOffsets[] = {{6, 0},         {10, 10},      {0x40, 0x04}, {0x140, 0x204},
                                        {0x100, 0x184}, {0xC0, 0x104}, {0x80, 0x84}};

std::uint32_t slotOffset(int slot, bool isCmnP)
{
    if (slot < 0 || slot > 6) return 0;
    const SlotOffsets& offsets = kSlotOffsets[slot];
    return isCmnP ? offsets.cmnP : offsets.classic;
}

bool isStringSlot(int slot)
{
    return slot >= 2;
}

// The addresses of the version record's four fields, by chip and ROM revision.
struct VersionFields {
    std::uint32_t a, b, c, d;
};

enum class VersionLookup { Fields, Unlisted, Refused };

VersionLookup versionFields(std::uint16_t chipId, std::uint8_t revision, bool fromImage, VersionFields& fields)
{
    switch (chipId) {
        case 0x15:
        case 0x36:
        case 0x56:
            fields = {0x01F3, 0x3E0A, 0x3E00, 0x3E14};
            return VersionLookup::Fields;
        case 0x20:
        case 0x25:
        case 0x30:
        case 0x50:
            fields = {0x01F3, 0x5E0A, 0x5E00, 0x5E14};
            return VersionLookup::Fields;
        case 0x16:
            fields = {0x0153, 0x0FDA, 0x0FD0, 0x0FE4};
            return VersionLookup::Fields;
        case 0x32:
            if (revision == 1)
                fields = {0x0153, 0x0FDA, 0x0FD0, 0x0FE4};
            else if (revision == 2)
                fields = {0x0FDA, 0x0FE2, 0x0FD0, 0x0FEC};
            else
                return VersionLookup::Refused;
            return VersionLookup::Fields;
        case 0x31:
            if (revision == 1)
                fields = {0x0153, 0x1E0A, 0x1E00, 0x1E14};
            else if (revision == 2)
                fields = {0x61F3, 0x7E0A, 0x7E00, 0x7E14};
            else
                return VersionLookup::Refused;
            return VersionLookup::Fields;
        case 0x70:
        case 0x71:
            fields = {0x3E00, 0x3E0F, 0x3E05, 0x3E19};
            return VersionLookup::Fields;
        case 0x75:
        case 0x76:
            if (revision != 1 && !fromImage) return VersionLookup::Refused;
            fields = {0x200A, 0x2012, 0x2000, 0x201C};
            return VersionLookup::Fields;
        case 0x83:
        case 0x85:
        case 0x86:
        case 0x92:
            fields = {0x200A, 0x2012, 0x2000, 0x201C};
            return VersionLookup::Fields;
        case 0x88:
        case 0x89:
        case 0x90:
        case 0x98:
        case 0x99:
        case 0x200:
        case 0x204:
        case 0x2201:
            fields = {0x200A, 0x2012, 0x2000, 0x201D};
            return VersionLookup::Fields;
        default:
            return VersionLookup::Unlisted;
    }
}

// The sectors a table rewrite erases and writes again, with their new contents. Ranges that touch
// are joined into one region; bytes are always read and written whole sectors at a time, so
// nothing outside the patched bytes changes.
class RewriteWindow {
public:
    struct Region {
        std::uint32_t start = 0;
        std::vector<std::uint8_t> bytes;
    };

    explicit RewriteWindow(std::uint32_t sectorSize) : sectorSize_(sectorSize) {}

    // Adds the sectors that hold [address, address + length).
    void cover(std::uint32_t address, std::uint32_t length)
    {
        if (length == 0) return;
        const std::uint64_t first = address - address % sectorSize_;
        const std::uint64_t end = std::uint64_t{address} + length;
        for (std::uint64_t sector = first; sector < end; sector += sectorSize_) sectors_[sector] = true;
    }

    // Loads every region's current bytes through the view.
    bool load(const DataHelper& view)
    {
        regions_.clear();
        for (const auto& [sector, unused] : sectors_) {
            (void)unused;
            if (!regions_.empty() &&
                regions_.back().start + regions_.back().bytes.size() == static_cast<std::uint64_t>(sector)) {
                regions_.back().bytes.resize(regions_.back().bytes.size() + sectorSize_);
            } else {
                regions_.push_back({static_cast<std::uint32_t>(sector), std::vector<std::uint8_t>(sectorSize_)});
            }
        }
        return std::all_of(regions_.begin(), regions_.end(), [&](Region& region) {
            return view.readFromFirmwareOrFlash(region.start, region.bytes.data(),
                                                static_cast<std::uint32_t>(region.bytes.size()));
        });
    }

    Region* regionOf(std::uint32_t address, std::uint32_t length)
    {
        for (Region& region : regions_) {
            if (address >= region.start && std::uint64_t{address} + length <= region.start + region.bytes.size())
                return &region;
        }
        return nullptr;
    }

    // Overlays the window's bytes on a copy of [address, address + length).
    void overlay(std::uint32_t address, std::uint8_t* bytes, std::uint32_t length) const
    {
        for (const Region& region : regions_) {
            const std::uint64_t from = std::max<std::uint64_t>(address, region.start);
            const std::uint64_t to =
                std::min<std::uint64_t>(std::uint64_t{address} + length, region.start + region.bytes.size());
            for (std::uint64_t at = from; at < to; ++at) bytes[at - address] = region.bytes[at - region.start];
        }
    }

    std::vector<Region>& regions() { return regions_; }

private:
    std::uint32_t sectorSize_;
    std::map<std::uint64_t, bool> sectors_;
    std::vector<Region> regions_;
};

} // namespace

std::uint16_t Camera::checkCRC(const std::uint8_t* data, std::uint32_t length)
{
    // CRC-16 with the reflected polynomial 0xA001, starting at 0xFFFF, no final XOR.
    std::uint16_t crc = 0xFFFF;
    for (std::uint32_t index = 0; data != nullptr && index < length; ++index) {
        crc ^= data[index];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    return crc;
}

bool Camera::getParamTableAddr(std::uint32_t& start, std::uint32_t& length, std::uint32_t& crcBase, bool& isCmnP,
                               const std::uint8_t* image, std::uint32_t imageLength)
{
    if (image != nullptr || imageLength != 0)
        return DataHelper(image, imageLength).getParameterTableInfo(start, length, crcBase, isCmnP);
    DataHelper flash(chipId, [this](OperationType kind, std::uint32_t address, std::uint8_t* data,
                                    std::uint32_t count) { return regSFAccess(kind, address, data, count); });
    return flash.getParameterTableInfo(start, length, crcBase, isCmnP);
}

bool Camera::getDevDescriptBuf(int slot, const std::uint8_t* image, std::uint32_t imageLength, std::uint32_t start,
                               char* out, std::uint32_t outLength, bool isCmnP)
{
    if (out == nullptr || outLength == 0) return false;
    const std::uint32_t address = start + slotOffset(slot, isCmnP);
    const auto read = [&](std::uint8_t* bytes, std::uint32_t count) {
        if (image == nullptr) return sfReads(address, bytes, count);
        if (std::uint64_t{address} + count > imageLength) return false;
        std::memcpy(bytes, image + address, count);
        return true;
    };
    if (!isStringSlot(slot)) {
        const std::uint32_t count = std::min(outLength, slot == PARAM_IDS ? kIdsLength : kRawLength);
        return read(reinterpret_cast<std::uint8_t*>(out), count);
    }
    std::uint8_t descriptor[kStringReadLength] = {};
    if (!read(descriptor, sizeof descriptor)) return false;
    const int bLength = descriptor[0];
    // A slot holds at most 31 characters; a larger length (an erased slot reads 0xFF) would
    // point past the slot.
    if (bLength > static_cast<int>(kStringSlotLength)) return false;
    const int characters = (bLength - 2) / 2;
    if (characters < 0 || static_cast<std::uint32_t>(characters) > outLength) return false;
    if (bLength >= 4) {
        for (int index = 0; index < characters; ++index) out[index] = static_cast<char>(descriptor[2 + 2 * index]);
    }
    return true;
}

bool Camera::setDevDescriptBuf(int slot, std::uint8_t* buffer, std::uint32_t bufferBase, std::uint32_t bufferLength,
                               std::uint32_t start, const void* text, std::uint32_t textLength, bool isCmnP)
{
    if (buffer == nullptr || text == nullptr || slot == PARAM_RAW2) return false;
    const std::uint64_t address = std::uint64_t{start} + slotOffset(slot, isCmnP);
    const std::uint32_t span = isStringSlot(slot) ? kStringSlotLength : std::min(textLength, kIdsLength);
    if (address < bufferBase || address + span > std::uint64_t{bufferBase} + bufferLength) return false;
    std::uint8_t* at = buffer + (address - bufferBase);
    const auto* bytes = static_cast<const std::uint8_t*>(text);
    if (!isStringSlot(slot)) {
        std::memcpy(at, bytes, span);
        return true;
    }
    const std::uint32_t characters = std::min(textLength, kMaxStringCharacters);
    std::memset(at + 2, 0xFF, kStringSlotLength - 2);
    at[0] = static_cast<std::uint8_t>(2 * characters + 2);
    at[1] = 0x03; // string descriptor
    for (std::uint32_t index = 0; index < characters; ++index) {
        at[2 + 2 * index] = bytes[index];
        at[3 + 2 * index] = 0;
    }
    return true;
}

namespace {

// The slots a rewrite request sets, in the order they are patched.
struct SlotText {
    int slot;
    const void* text;
    std::uint32_t length;
};

std::vector<SlotText> requestedSlots(const scDevDescriptor_t& descriptor)
{
    const SlotText all[] = {
        {PARAM_IDS, descriptor.ids, descriptor.idsLen},       {PARAM_STRING2, descriptor.str2, descriptor.str2Len},
        {PARAM_STRING6, descriptor.str6, descriptor.str6Len}, {PARAM_STRING5, descriptor.str5, descriptor.str5Len},
        {PARAM_STRING4, descriptor.str4, descriptor.str4Len}, {PARAM_STRING3, descriptor.str3, descriptor.str3Len}};
    std::vector<SlotText> requested;
    for (const SlotText& slot : all) {
        if (slot.text != nullptr && slot.length != 0) requested.push_back(slot);
    }
    return requested;
}

// Where the table's CRC is computed over and where it is stored.
struct CrcPlace {
    std::uint32_t from = 0;
    std::uint32_t length = 0;
    std::uint32_t at = 0;
};

std::optional<CrcPlace> crcPlace(const ParameterTableLocation& table, std::uint32_t tableBase)
{
    if (!table.isCmnP) return CrcPlace{table.start, table.length, table.crcBase + kClassicCrcOffset};
    if (table.length < kCmnPCrcExcluded) return std::nullopt;
    return CrcPlace{tableBase, table.length - kCmnPCrcExcluded, tableBase + table.length - 2};
}

} // namespace

bool Camera::patchDescriptor(const scDevDescriptor_t& descriptor, std::uint8_t* buffer, std::uint32_t bufferBase,
                             std::uint32_t bufferLength, const ParameterTableLocation& table, std::uint32_t tableBase,
                             const std::function<bool(std::uint32_t, std::uint8_t*, std::uint32_t)>& readOutside)
{
    for (const SlotText& slot : requestedSlots(descriptor)) {
        if (!setDevDescriptBuf(slot.slot, buffer, bufferBase, bufferLength, table.start, slot.text, slot.length,
                               table.isCmnP))
            return false;
    }
    const auto place = crcPlace(table, tableBase);
    if (!place || place->at < bufferBase || std::uint64_t{place->at} + 2 > std::uint64_t{bufferBase} + bufferLength)
        return false;
    std::vector<std::uint8_t> covered(place->length);
    if (!readOutside(place->from, covered.data(), place->length)) return false;
    const std::uint16_t crc = checkCRC(covered.data(), place->length);
    buffer[place->at - bufferBase] = static_cast<std::uint8_t>(crc >> 8);
    buffer[place->at - bufferBase + 1] = static_cast<std::uint8_t>(crc & 0xFF);
    return true;
}

bool Camera::setDevDescriptor(const scDevDescriptor_t* descriptor, const std::uint8_t* image, std::uint32_t imageLength)
{
    if (descriptor == nullptr || sectorSize == 0) return false;
    DataHelper flash(chipId, [this](OperationType kind, std::uint32_t address, std::uint8_t* data,
                                    std::uint32_t count) { return regSFAccess(kind, address, data, count); });
    DataHelper imageView(image, imageLength);
    DataHelper& view = image != nullptr ? imageView : flash;
    const auto table = view.parameterTable();
    if (!table) return false;
    const auto place = crcPlace(*table, view.tableBase);
    if (!place) return false;

    // The sectors that change: those of the patched slots and of the CRC, and for the "CmnP"
    // format the whole table.
    RewriteWindow window(sectorSize);
    window.cover(table->start, 1);
    for (const SlotText& slot : requestedSlots(*descriptor)) {
        window.cover(table->start + slotOffset(slot.slot, table->isCmnP),
                     isStringSlot(slot.slot) ? kStringSlotLength : kIdsLength);
    }
    window.cover(place->at, 2);
    if (table->isCmnP) window.cover(view.tableBase, table->length);
    if (!window.load(view)) return false;

    for (const SlotText& slot : requestedSlots(*descriptor)) {
        const std::uint32_t address = table->start + slotOffset(slot.slot, table->isCmnP);
        auto* region = window.regionOf(address, isStringSlot(slot.slot) ? kStringSlotLength : 1);
        if (region == nullptr || !setDevDescriptBuf(slot.slot, region->bytes.data(), region->start,
                                                    static_cast<std::uint32_t>(region->bytes.size()), table->start,
                                                    slot.text, slot.length, table->isCmnP))
            return false;
    }
    std::vector<std::uint8_t> covered(place->length);
    if (!view.readFromFirmwareOrFlash(place->from, covered.data(), place->length)) return false;
    window.overlay(place->from, covered.data(), place->length);
    const std::uint16_t crc = checkCRC(covered.data(), place->length);
    auto* crcRegion = window.regionOf(place->at, 2);
    if (crcRegion == nullptr) return false;
    crcRegion->bytes[place->at - crcRegion->start] = static_cast<std::uint8_t>(crc >> 8);
    crcRegion->bytes[place->at - crcRegion->start + 1] = static_cast<std::uint8_t>(crc & 0xFF);

    if (!setWriteProtectedSF(true, 1)) return false;
    for (const auto& region : window.regions()) {
        if (!addrEraseSF(region.start, static_cast<std::uint32_t>(region.bytes.size()))) return false;
    }
    platform::Clock::instance().sleepMs(kAfterErasePauseMs);

    // Nothing is written unless the erase took: a stale byte would corrupt the new table.
    const std::uint32_t chunk = bulkChunkSize();
    std::vector<std::uint8_t> check(chunk);
    for (const auto& region : window.regions()) {
        for (std::uint32_t offset = 0; offset < region.bytes.size(); offset += kEraseCheckStep) {
            if (!sfReads(region.start + offset, check.data(), chunk) ||
                std::any_of(check.begin(), check.end(), [](std::uint8_t byte) { return byte != 0xFF; })) {
                VX_LOG_INFO("Pexon table rewrite: flash at 0x%x is not blank after the erase", region.start + offset);
                return false;
            }
        }
    }
    for (const auto& region : window.regions()) {
        const auto size = static_cast<std::uint32_t>(region.bytes.size());
        std::vector<std::uint8_t> readBack(size);
        if (!sfWrites(region.start, region.bytes.data(), size) || !sfReads(region.start, readBack.data(), size) ||
            readBack != region.bytes) {
            VX_LOG_INFO("Pexon table rewrite: the flash at 0x%x did not take the new table", region.start);
            return false;
        }
    }
    return true;
}

bool Camera::getVersionBufAddr(const std::uint8_t* record, std::uint16_t chip, std::uint32_t& address)
{
    const std::uint8_t revision = record != nullptr ? record[5] : 0;
    switch (chip) {
        case 0x15:
        case 0x36:
        case 0x56:
            address = 0x3E00;
            return true;
        case 0x16:
            address = 0x0FD0;
            return true;
        case 0x20:
        case 0x25:
        case 0x30:
        case 0x50:
            address = 0x5E00;
            return true;
        case 0x70:
        case 0x71:
            address = 0x3E05;
            return true;
        case 0x75:
        case 0x76:
        case 0x83:
        case 0x85:
        case 0x86:
        case 0x88:
        case 0x89:
        case 0x90:
        case 0x92:
        case 0x98:
        case 0x99:
        case 0x200:
        case 0x204:
        case 0x2201:
            address = 0x2000;
            return true;
        case 0x31:
            if (revision != 1 && revision != 2) return false;
            address = revision == 1 ? 0x1E00 : 0x7E00;
            return true;
        case 0x32:
            if (revision != 1 && revision != 2) return false;
            address = 0x0FD0;
            return true;
        default:
            return true; // no version block: the caller's address stays as it was
    }
}

bool Camera::getVersion(const std::uint8_t* image, std::uint32_t imageLength, std::uint8_t* out,
                        std::uint32_t outLength)
{
    if (out == nullptr) return false;
    std::uint16_t chip = chipId;
    if (image != nullptr) {
        bool fourCharacters = false;
        const auto value = DataHelper::chipIdText(image, imageLength, &fourCharacters);
        std::uint32_t id = value.value_or(0);
        if (value && !fourCharacters && id >= 0x205) id -= 0x200;
        chip = static_cast<std::uint16_t>(id);
    }
    std::uint8_t record[kVersionRecordLength] = {};
    VersionFields fields{};
    switch (versionFields(chip, romVersion[5], image != nullptr, fields)) {
        case VersionLookup::Refused:
            return false;
        case VersionLookup::Unlisted:
            break;
        case VersionLookup::Fields: {
            const std::pair<std::uint32_t, std::uint32_t> parts[] = {
                {fields.a, 5}, {fields.b, 10}, {fields.c, 10}, {fields.d, 10}};
            std::uint32_t offset = 0;
            for (const auto& [address, count] : parts) {
                if (image == nullptr) {
                    if (!sfReads(address, record + offset, count)) return false;
                } else {
                    if (std::uint64_t{address} + count > imageLength) return false;
                    std::memcpy(record + offset, image + address, count);
                }
                offset += count;
            }
            break;
        }
    }
    std::memcpy(out, record, std::min(outLength, kVersionRecordLength));
    return true;
}

} // namespace pexon
