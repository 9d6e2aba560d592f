#include "camera/chips/doz760o/Doz760oUsbDesc.h"

#include "camera/chips/doz760o/Doz760oCommand.h"
#include "camera/chips/doz760o/Doz760oImage.h"
#include "camera/chips/doz760o/Doz760oLibraryLock.h"
#include "camera/chips/doz760o/Doz760oLog.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

namespace doz760o {

namespace {

constexpr std::uint8_t kStringType = 3;
constexpr std::uint32_t kSlotCheckWord = 62;
constexpr std::uint32_t kDeviceDescriptorWords = 9;
constexpr std::uint32_t kAreaHeader = 4;
// The configuration descriptor's own total-length field, from the area's start.
constexpr std::uint32_t kAreaTotalLengthField = 6;
constexpr std::uint32_t kInterfaceAssociationLength = 8;
constexpr std::uint32_t kFunctionClassByte = 4;
constexpr std::uint32_t kFunctionNameByte = 7;
// A section must hold at least this much of the block for it to be looked at.
constexpr std::uint32_t kImageCandidateSpan = 4096;

std::uint16_t be16(std::span<const std::uint8_t> bytes, std::uint32_t at)
{
    return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

std::uint16_t le16(std::span<const std::uint8_t> bytes, std::uint32_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t le32(std::span<const std::uint8_t> bytes, std::uint32_t at)
{
    return std::uint32_t{le16(bytes, at)} | (std::uint32_t{le16(bytes, at + 2)} << 16);
}

void putBe16(std::span<std::uint8_t> bytes, std::uint32_t at, std::uint16_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<std::uint8_t>(value);
}

void putLe16(std::span<std::uint8_t> bytes, std::uint32_t at, std::uint16_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint16_t checksum(std::span<const std::uint8_t> bytes, std::uint32_t at, std::uint32_t words)
{
    return Fic_CheckSum16_Calc_BigEnding(bytes.data() + at, static_cast<std::uint16_t>(words));
}

bool versionInRange(std::uint16_t version)
{
    return version >= kUsbDescMinVersion && version <= kUsbDescMaxVersion;
}

bool lengthInRange(std::uint32_t length)
{
    return length >= kUsbDescMinLength && length <= kUsbDescMaxLength;
}

// The block check word over `length` bytes of block at `bytes`; the caller checked the bounds.
std::uint16_t blockChecksum(std::span<const std::uint8_t> bytes, std::uint32_t length)
{
    return checksum(bytes, 2, length / 2 - 1);
}

bool hasDeviceDescriptor(std::span<const std::uint8_t> block)
{
    return block.size() >= kUsbDescDeviceCheckWord + 2;
}

void rewriteDeviceCheckWord(std::span<std::uint8_t> block)
{
    putBe16(block, kUsbDescDeviceCheckWord, checksum(block, kUsbDescDeviceDescriptor, kDeviceDescriptorWords));
}

std::uint32_t slotOffset(int index)
{
    return kUsbDescStringSlots + kUsbDescSlotSize * static_cast<std::uint32_t>(index);
}

bool slotFits(std::span<const std::uint8_t> block, int index)
{
    return index >= 1 && index <= kUsbDescLastSlot && slotOffset(index) + kUsbDescSlotSize <= block.size();
}

bool slotInUse(std::span<const std::uint8_t> block, int index)
{
    if (!slotFits(block, index)) return false;
    const std::uint32_t slot = slotOffset(index);
    const std::uint8_t length = block[slot];
    return block[slot + 1] == kStringType && length % 2 == 0 && length >= 4 && length <= kUsbDescSlotSize;
}

void clearOut(char16_t* out, std::uint32_t capacity)
{
    if (out != nullptr) std::fill(out, out + capacity, u'\0');
}

// Copies the string of slot `index` into `out`; empty when the slot is idle.
void readSlot(std::span<const std::uint8_t> block, int index, char16_t* out, std::uint32_t capacity)
{
    clearOut(out, capacity);
    if (out == nullptr || capacity == 0 || !slotInUse(block, index)) return;
    const std::uint32_t slot = slotOffset(index);
    const std::uint32_t units = std::min<std::uint32_t>(capacity - 1, block[slot] / 2u - 1);
    for (std::uint32_t unit = 0; unit < units; ++unit) out[unit] = le16(block, slot + 2 + 2 * unit);
}

void fillSlot(std::span<std::uint8_t> block, int index, const char16_t* text)
{
    const std::uint32_t slot = slotOffset(index);
    std::fill_n(block.begin() + slot, kUsbDescSlotSize, std::uint8_t{0});
    const std::uint32_t units = std::min<std::uint32_t>(char16_strlen(text), kUsbDescMaxStringUnits);
    const auto length = static_cast<std::uint8_t>(2 + 2 * units);
    block[slot] = length;
    block[slot + 1] = kStringType;
    for (std::uint32_t unit = 0; unit < units; ++unit) {
        putLe16(block, slot + 2 + 2 * unit, static_cast<std::uint16_t>(text[unit]));
    }
    putBe16(block, slot + kSlotCheckWord, checksum(block, slot, length / 2u));
}

void clearSlot(std::span<std::uint8_t> block, int index)
{
    if (!slotFits(block, index)) return;
    const std::uint32_t slot = slotOffset(index);
    std::fill_n(block.begin() + slot, kUsbDescSlotSize, std::uint8_t{0});
    putBe16(block, slot + kSlotCheckWord, checksum(block, slot, 0));
}

// Sets or clears the string whose index sits at `indexAt` of `holder` (the device descriptor or
// a configuration set); `indexChanged` runs after the index byte changed.
bool writeString(std::span<std::uint8_t> block, std::uint8_t& index, const char16_t* text,
                 const std::function<bool()>& indexChanged)
{
    if (text != nullptr && text[0] != u'\0') {
        int slot = index;
        if (!slotFits(block, slot)) {
            slot = Fic_UsbDescFlash_FindIdleStringId(block);
            if (slot < 0) return false;
            index = static_cast<std::uint8_t>(slot);
            if (!indexChanged()) return false;
        }
        fillSlot(block, slot, text);
        return true;
    }
    if (index == 0) return true;
    const int slot = index;
    index = 0;
    if (!indexChanged()) return false;
    clearSlot(block, slot);
    return true;
}

bool getDeviceString(std::span<const std::uint8_t> block, std::uint32_t indexAt, char16_t* out, std::uint32_t capacity)
{
    clearOut(out, capacity);
    if (block.empty()) return false;
    if (hasDeviceDescriptor(block)) readSlot(block, block[indexAt], out, capacity);
    return true;
}

bool setDeviceString(std::span<std::uint8_t> block, std::uint32_t indexAt, const char16_t* text)
{
    if (!hasDeviceDescriptor(block)) return false;
    return writeString(block, block[indexAt], text, [block] {
        rewriteDeviceCheckWord(block);
        return true;
    });
}

// The position of the first interface association of `functionClass` in a plain set; none when
// there is none.
std::optional<std::uint32_t> findAssociation(std::span<const std::uint8_t> set, std::uint32_t total,
                                             std::uint8_t functionClass)
{
    std::uint32_t position = 0;
    while (position + 1 < total) {
        const std::uint8_t length = set[position];
        if (length == 0) break;
        if (length == kInterfaceAssociationLength && set[position + 1] == kInterfaceAssociationType &&
            position + kInterfaceAssociationLength <= total && set[position + kFunctionClassByte] == functionClass) {
            return position;
        }
        position += length;
    }
    return std::nullopt;
}

std::uint32_t setTotal(const std::vector<std::uint8_t>& set)
{
    return static_cast<std::uint32_t>(set.size()) - kAreaHeader;
}

bool getAssociationString(std::span<const std::uint8_t> block, std::uint8_t functionClass, char16_t* out,
                          std::uint32_t capacity)
{
    clearOut(out, capacity);
    if (block.empty()) return false;
    std::vector<std::uint8_t> set;
    if (!FlashUsbDescToUsbConfigureDescTotal(block, &set)) return false;
    if (const auto at = findAssociation(set, setTotal(set), functionClass)) {
        readSlot(block, set[*at + kFunctionNameByte], out, capacity);
    }
    return true;
}

bool setAssociationString(std::span<std::uint8_t> block, std::uint8_t functionClass, const char16_t* text)
{
    std::vector<std::uint8_t> set;
    if (block.empty() || !FlashUsbDescToUsbConfigureDescTotal(block, &set)) return false;
    const std::uint32_t total = setTotal(set);
    const auto at = findAssociation(set, total, functionClass);
    if (!at) return false;
    return writeString(block, set[*at + kFunctionNameByte], text, [&] {
        std::vector<std::uint8_t> area;
        const int length = ConfigDescToFlashType(std::span<const std::uint8_t>(set.data(), total), &area);
        if (length < 0 || kUsbDescConfigurationArea + static_cast<std::uint32_t>(length) > block.size()) return false;
        std::copy(area.begin(), area.end(), block.begin() + kUsbDescConfigurationArea);
        return true;
    });
}

} // namespace

std::uint32_t usbDescFlashAddress(std::uint32_t chip)
{
    return chip == kChip760M ? kUsbDescFlashAddress760M : kUsbDescFlashAddress;
}

bool usbDescBlockValid(std::span<const std::uint8_t> block)
{
    if (block.size() < 6) return false;
    const std::uint32_t length = be16(block, 4);
    return versionInRange(be16(block, 2)) && lengthInRange(length) && length <= block.size() &&
           be16(block, 0) == blockChecksum(block, length);
}

bool Fic_UsbDescFlash_Get(const char* designator, std::vector<std::uint8_t>* block)
{
    if (designator == nullptr || block == nullptr) return false;
    Doz760oLibraryLock lock;
    std::uint32_t chip = 0;
    if (!CheckChipId(designator, &chip) || !Fic_ChipId_Check(chip)) return false;
    const std::uint32_t address = usbDescFlashAddress(chip);
    std::vector<std::uint8_t> read(kUsbDescFirstRead);
    if (!FIC_FlashCtrl_Read(designator, read.data(), address, kUsbDescFirstRead)) return false;
    const std::uint16_t version = be16(read, 2);
    const std::uint32_t length = be16(read, 4);
    if (!versionInRange(version) || !lengthInRange(length)) {
        DOZ760O_ERROR("DOZ760o USB descriptor block at 0x%X: version 0x%04X or length %u out of range\n", address,
                      unsigned{version}, length);
        return false;
    }
    if (length > kUsbDescFirstRead) {
        const std::uint32_t rounded = (length + kUsbDescReadRounding - 1) / kUsbDescReadRounding * kUsbDescReadRounding;
        read.resize(rounded);
        if (!FIC_FlashCtrl_Read(designator, read.data() + kUsbDescFirstRead, address + kUsbDescFirstRead,
                                rounded - kUsbDescFirstRead)) {
            return false;
        }
    }
    if (!usbDescBlockValid(read)) {
        DOZ760O_ERROR("DOZ760o USB descriptor block at 0x%X: the check word does not match\n", address);
        return false;
    }
    *block = std::move(read);
    return true;
}

int Fic_Firmware_ToFlashUsbDesc(std::span<const std::uint8_t> image, std::uint32_t* offset)
{
    if (offset == nullptr || image.size() < kImagePlusTableOffset ||
        !std::equal(kImagePlusSignature.begin(), kImagePlusSignature.end(), image.begin())) {
        return -1;
    }
    const std::uint32_t address =
        (le32(image, kImagePlusChipOffset) >> 4) == kChip760M ? kUsbDescFlashAddress760M : kUsbDescFlashAddress;
    const std::uint64_t rows = (image.size() - kImagePlusTableOffset) / kImagePlusRowSize;
    const std::uint64_t count = std::min<std::uint64_t>(le32(image, kImagePlusCountOffset), rows);
    for (std::uint64_t row = 0; row < count; ++row) {
        const auto at = static_cast<std::uint32_t>(kImagePlusTableOffset + row * kImagePlusRowSize);
        const std::uint64_t sectionAddress = le32(image, at);
        const std::uint64_t fileOffset = le32(image, at + 4);
        const std::uint64_t sectionLength = le32(image, at + 8);
        if (sectionAddress > address || sectionAddress + sectionLength < std::uint64_t{address} + kImageCandidateSpan) {
            continue;
        }
        const std::uint64_t candidate = address - sectionAddress + fileOffset;
        if (candidate + 6 > image.size()) continue;
        const std::span<const std::uint8_t> block = image.subspan(static_cast<std::size_t>(candidate));
        const std::uint32_t length = be16(block, 4);
        // The block must lie inside its section as well as inside the file.
        if (!lengthInRange(length) || std::uint64_t{address} + length > sectionAddress + sectionLength ||
            length > block.size()) {
            continue;
        }
        if (be16(block, 0) == blockChecksum(block, length)) {
            *offset = static_cast<std::uint32_t>(candidate);
            return 0;
        }
    }
    return -1;
}

int Fic_UsbDescFlash_CheckSet(std::span<std::uint8_t> block)
{
    if (block.size() < 6) return -1;
    const std::uint32_t length = be16(block, 4);
    if (!lengthInRange(length) || length > block.size()) return -1;
    putBe16(block, 0, blockChecksum(block, length));
    return 0;
}

bool Fic_UsbDescFlash_GetVid(std::span<const std::uint8_t> block, std::uint16_t* vendorId)
{
    if (!hasDeviceDescriptor(block) || vendorId == nullptr) return false;
    *vendorId = le16(block, kUsbDescVendorId);
    return true;
}

bool Fic_UsbDescFlash_GetPid(std::span<const std::uint8_t> block, std::uint16_t* productId)
{
    if (!hasDeviceDescriptor(block) || productId == nullptr) return false;
    *productId = le16(block, kUsbDescProductId);
    return true;
}

bool Fic_UsbDescFlash_SetVid(std::span<std::uint8_t> block, std::uint16_t vendorId)
{
    if (!hasDeviceDescriptor(block)) return false;
    putLe16(block, kUsbDescVendorId, vendorId);
    rewriteDeviceCheckWord(block);
    return true;
}

bool Fic_UsbDescFlash_SetPid(std::span<std::uint8_t> block, std::uint16_t productId)
{
    if (!hasDeviceDescriptor(block)) return false;
    putLe16(block, kUsbDescProductId, productId);
    rewriteDeviceCheckWord(block);
    return true;
}

bool Fic_UsbDescFlash_GetMfgStr(std::span<const std::uint8_t> block, char16_t* out, std::uint32_t capacity)
{
    return getDeviceString(block, kUsbDescManufacturerIndex, out, capacity);
}

bool Fic_UsbDescFlash_GetProductStr(std::span<const std::uint8_t> block, char16_t* out, std::uint32_t capacity)
{
    return getDeviceString(block, kUsbDescProductIndex, out, capacity);
}

bool Fic_UsbDescFlash_GetUsbSnStr(std::span<const std::uint8_t> block, char16_t* out, std::uint32_t capacity)
{
    return getDeviceString(block, kUsbDescSerialNumberIndex, out, capacity);
}

bool Fic_UsbDescFlash_SetMfgStr(std::span<std::uint8_t> block, const char16_t* text)
{
    return setDeviceString(block, kUsbDescManufacturerIndex, text);
}

bool Fic_UsbDescFlash_SetProductStr(std::span<std::uint8_t> block, const char16_t* text)
{
    return setDeviceString(block, kUsbDescProductIndex, text);
}

bool Fic_UsbDescFlash_SetUsbSnStr(std::span<std::uint8_t> block, const char16_t* text)
{
    return setDeviceString(block, kUsbDescSerialNumberIndex, text);
}

bool Fic_UsbDescFlash_GetUsbVideoIadStr(std::span<const std::uint8_t> block, char16_t* out, std::uint32_t capacity)
{
    return getAssociationString(block, kFunctionClassVideo, out, capacity);
}

bool Fic_UsbDescFlash_GetUsbAudioIadStr(std::span<const std::uint8_t> block, char16_t* out, std::uint32_t capacity)
{
    return getAssociationString(block, kFunctionClassAudio, out, capacity);
}

bool Fic_UsbDescFlash_SetUsbVideoIadStr(std::span<std::uint8_t> block, const char16_t* text)
{
    return setAssociationString(block, kFunctionClassVideo, text);
}

bool Fic_UsbDescFlash_SetUsbAudioIadStr(std::span<std::uint8_t> block, const char16_t* text)
{
    return setAssociationString(block, kFunctionClassAudio, text);
}

int Fic_UsbDescFlash_FindIdleStringId(std::span<const std::uint8_t> block)
{
    for (int index = 1; index <= kUsbDescLastSlot; ++index) {
        if (slotFits(block, index) && !slotInUse(block, index)) return index;
    }
    return -1;
}

bool FlashUsbDescToUsbConfigureDescTotal(std::span<const std::uint8_t> block, std::vector<std::uint8_t>* set)
{
    if (set == nullptr || block.size() < kUsbDescConfigurationArea + kAreaTotalLengthField + 2) return false;
    // The area ends where the block ends: its own length when that is in range, else the memory.
    std::uint64_t limit = block.size();
    if (block.size() >= 6 && lengthInRange(be16(block, 4))) limit = std::min<std::uint64_t>(limit, be16(block, 4));
    const std::uint32_t total = le16(block, kUsbDescConfigurationArea + kAreaTotalLengthField);
    const std::uint64_t chunks = (std::uint64_t{total} + kUsbDescChunkData - 1) / kUsbDescChunkData;
    if (total < 4 || kUsbDescConfigurationArea + kAreaHeader + chunks * kUsbDescChunkSize > limit) {
        DOZ760O_ERROR("DOZ760o USB descriptor block: a configuration set of %u bytes does not fit the block\n", total);
        return false;
    }
    set->assign(total + kAreaHeader, 0);
    for (std::uint32_t copied = 0, chunk = 0; copied < total; ++chunk) {
        const std::uint32_t piece = std::min(kUsbDescChunkData, total - copied);
        const std::uint32_t from = kUsbDescConfigurationArea + kAreaHeader + chunk * kUsbDescChunkSize;
        std::copy_n(block.begin() + from, piece, set->begin() + copied);
        copied += piece;
    }
    return true;
}

int ConfigDescToFlashType(std::span<const std::uint8_t> set, std::vector<std::uint8_t>* area)
{
    if (area == nullptr || set.size() < 4) return -1;
    const std::uint32_t total = le16(set, 2);
    if (total < 4 || total > set.size()) return -1;
    const std::uint32_t chunks = (total + kUsbDescChunkData - 1) / kUsbDescChunkData;
    const std::uint32_t length = chunks * kUsbDescChunkSize + kAreaHeader;
    area->assign(length, 0);
    putBe16(*area, 0, static_cast<std::uint16_t>((0x10000 - total) & 0xFFFF));
    putBe16(*area, 2, static_cast<std::uint16_t>(total));
    for (std::uint32_t chunk = 0; chunk < chunks; ++chunk) {
        const std::uint32_t from = chunk * kUsbDescChunkData;
        const std::uint32_t at = kAreaHeader + chunk * kUsbDescChunkSize;
        std::copy_n(set.begin() + from, std::min(kUsbDescChunkData, total - from), area->begin() + at);
        putBe16(*area, at + kUsbDescChunkData, checksum(*area, at, kUsbDescChunkData / 2));
    }
    return static_cast<int>(length);
}

std::uint32_t char16_strlen(const char16_t* text)
{
    std::uint32_t length = 0;
    if (text == nullptr) return 0;
    while (text[length] != u'\0') ++length;
    return length;
}

} // namespace doz760o
