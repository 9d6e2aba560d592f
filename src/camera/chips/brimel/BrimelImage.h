#pragma once

#include "camera/chips/brimel/BrimelTypes.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace brimel {

// A firmware image (or a copy of flash contents) as the analysis reads it: every read is bounded,
// and bytes beyond the end count as 0xFF, as if the image were followed by erased flash.
//
// Threads: a view over memory it does not own; as thread-safe as that memory.
class ImageView {
public:
    ImageView(const std::uint8_t* data, std::uint64_t size) : data_(data), size_(data != nullptr ? size : 0) {}

    std::uint64_t size() const { return size_; }
    std::uint8_t at(std::uint64_t offset) const { return offset < size_ ? data_[offset] : 0xFF; }
    std::uint16_t be16(std::uint64_t offset) const
    {
        return static_cast<std::uint16_t>((at(offset) << 8) | at(offset + 1));
    }
    std::uint16_t le16(std::uint64_t offset) const
    {
        return static_cast<std::uint16_t>(at(offset) | (at(offset + 1) << 8));
    }
    std::uint32_t be32(std::uint64_t offset) const { return (std::uint32_t{be16(offset)} << 16) | be16(offset + 2); }
    bool matches(std::uint64_t offset, std::initializer_list<std::uint8_t> bytes) const;
    bool matches(std::uint64_t offset, std::string_view text) const;

private:
    const std::uint8_t* data_;
    std::uint64_t size_;
};

// IC codes: the chip family an image is built for (99-113), 114 when not recognised.
inline constexpr int kIcUnknown = 114;

// Firmware tags and markers.
inline constexpr std::string_view kTagCY = "CY";
inline constexpr std::string_view kTagDZ = "DZ";
inline constexpr std::string_view kTagPRO = "PRO";
inline constexpr std::string_view kCustomSectorMarker = "QVRL";
inline constexpr std::string_view kShadingTableMarker = "PWEN";
inline constexpr std::uint32_t kFirmwareTagOffset = 0x100;
inline constexpr std::uint32_t kPrefixSector = 0x7000;
inline constexpr std::uint32_t kActiveSlotOffset = 0x7041;
inline constexpr std::uint32_t kSlot1CodeOffset = 0x7064;
inline constexpr std::uint32_t kSlot2CodeOffset = 0x7084;
inline constexpr std::uint32_t kOtherSlotCodeOffset = 0x8000;

int CheckBinaryCodeForIC(const std::uint8_t* image, std::uint32_t size);
// The IC code of an image read as if it were `nominalSize` bytes long (the custom-sector lookups
// judge only an image's first 0x3000 bytes).
int icCodeOf(const ImageView& image, std::uint64_t nominalSize);
// 0 with the record filled; 1 for an unrecognised image (record untouched); 0 without filling it
// for a 062 image of type 2. The handle is not needed.
int Get_information_BIN(BrimelCameraHandle handle, BinInformation* record, const std::uint8_t* image,
                        std::uint32_t size);

// The 056 layout family: 'X' (prefix sector with a slot), 'V' (prefix, slot 0), 'S' ("CY" at
// 0x100), 'W' ("DZ" at 0x100), 'Y' (none; status::kNotFound).
int GetFWType_056(const std::uint8_t* image, std::uint32_t size, char* type);
// The 062 layout family: 3, 2, 1 or 0.
int GetFWType_062(const std::uint8_t* image, int* type, std::uint32_t size);
int GetFWCodeOffset_056(const std::uint8_t* image, std::uint32_t size, std::uint32_t* offset);
int GetFWCodeOffset_062(const std::uint8_t* image, std::uint32_t size, std::uint32_t* offset);
// Converts a 100-byte 062 prefix header to host order in place; the entry count.
std::uint8_t PrefixCodeSwap(std::uint8_t* header);
inline constexpr std::uint32_t kPrefixHeaderSize = 100;

int GetDeviceCodeOffset_056(XuDevice* record, std::uint32_t* offset);
int GetFWCustomSector_056(const std::uint8_t* image, std::uint32_t size, std::uint32_t* offset);
int GetFWCustomSector_062(const std::uint8_t* image, std::uint32_t size, std::uint32_t* offset);
int GetDeviceCustomSector_056(XuDevice* record, std::uint32_t* offset);
int GetDeviceShadingTable_056(XuDevice* record, std::uint8_t* table, std::uint8_t flashType, std::uint32_t* address);
int Upload_Sector_core(XuDevice* record, std::uint8_t* out, std::uint32_t sector, std::uint8_t flashType);

// Writes the flash-type byte some chip families keep in the image; nothing when the byte lies
// beyond the image.
bool Change_sf_type(XuDevice* record, std::uint8_t* image, std::uint32_t length, std::uint8_t flashType);
// BE32 at offset + offset2 (0xFFFFFFFF past the end).
std::uint32_t GetSpecifiedValue(const std::uint8_t* buffer, std::uint32_t length, std::uint32_t offset,
                                std::uint32_t offset2);
// Writes the value as BE32, with the low byte of `extra` OR-ed into its second byte; nothing when
// it would not fit.
void SetSpecifiedValue(std::uint8_t* buffer, std::uint32_t length, std::uint32_t offset, std::uint32_t value,
                       std::uint32_t extra);

// The USB 2.0 device-descriptor pattern 12 01 (00|01) 02 EF 02 01 40 at an offset.
bool isDeviceDescriptor(const ImageView& image, std::uint64_t offset);
// The descriptor a firmware's flag byte picks among those at 0-0xFFFF: the first when the flag is
// 1, else the second (or the only one); nullopt when there is none. A match must lie wholly inside
// the first `limit` bytes.
std::optional<std::uint32_t> flaggedDeviceDescriptor(const ImageView& image, std::uint8_t flag,
                                                     std::uint64_t limit = UINT64_MAX);

} // namespace brimel
