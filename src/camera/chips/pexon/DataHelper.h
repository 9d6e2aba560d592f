#pragma once

#include "camera/chips/pexon/PexonTypes.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace pexon {

// Where a camera's parameter table lies, and in which format.
struct ParameterTableLocation {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    std::uint32_t crcBase = 0;
    bool isCmnP = false;
};

// One view of a Pexon firmware: an image in memory, or the firmware in a camera's flash (read
// through the camera's access function). It finds what the burn and the parameter-table code
// need: the chip the firmware is for, the boot loader, the "CFU0" block and the parameter table.
//
// Image layout: the chip id as hexadecimal text at offset 4; the boot-loader marker "BLDS" at
// 0x1FF8 followed by "N"; a 64-byte header at 0x160 (moved by 0x6000 behind a boot loader) whose
// multi-byte fields are big-endian; a "CFU0" block at a multiple of 4 KiB.
//
// Every read is bounds-checked: a range outside the image fails, and so does everything built
// on it.
//
// Threads: a view belongs to the call that made it.
class DataHelper {
public:
    static constexpr std::uint32_t kMinimumImageLength = 0x10000;
    static constexpr std::uint32_t kHeaderAddress = 0x160;
    static constexpr std::uint32_t kBootLoaderMarkerAddress = 0x1FF8;
    static constexpr std::uint32_t kBootOffset = 0x6000;
    static constexpr std::uint32_t kTableLimit = 0x200000;
    static constexpr std::uint32_t kCfuBlockSize = 4096;

    // The image view.
    DataHelper(const std::uint8_t* image, std::uint32_t length);
    // The flash view of a camera with this chip id.
    DataHelper(std::uint16_t chipId, AccessFunction reader);

    bool readFromFirmwareOrFlash(std::uint32_t address, std::uint8_t* out, std::uint32_t length) const;
    // Point the chip's start-address registers at the first or the second firmware image.
    void setStartAddrToFW1();
    void setStartAddrToFW2();

    // The parameter table's place; false when a read failed or a field lies beyond 2 MiB.
    bool getParameterTableInfo(std::uint32_t& start, std::uint32_t& length, std::uint32_t& crcBase, bool& isCmnP);
    std::optional<ParameterTableLocation> parameterTable();
    bool getSectionAddress(std::uint32_t& address, bool isText, std::uint32_t tableStart, int index) const;

    static bool checkStringIsHex(std::string_view text);
    // The chip id text at offset 4 of an image (up to four hexadecimal digits, NUL-padded);
    // nullopt when the image is too short or the text is not hexadecimal. `fourCharacters`
    // tells whether the text filled its four bytes.
    static std::optional<std::uint32_t> chipIdText(const std::uint8_t* image, std::uint32_t length,
                                                   bool* fourCharacters = nullptr);

    bool fromFlash = false;
    const std::uint8_t* image = nullptr;
    std::uint32_t imageLen = 0;
    AccessFunction reader;
    std::uint32_t bootOffset = 0;
    std::uint16_t chipId = 0;
    bool hasBootLoader = false;
    bool hasCfu = false;
    std::uint32_t tableBase = 0;

private:
    bool readStartAddress(std::uint8_t* values);
    bool cmnPTable(const std::uint8_t* header, ParameterTableLocation& location, bool& found);
};

} // namespace pexon
