#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace pexon {

// The two register layouts of the Pexon camera chips: registers in the 0x10xx page (the older
// chips) or in the 0x8xxx page.
enum ASIC_ARCH_TYPE : int {
    ASIC_ARCH_UNKNOWN = -1,
    ASIC_ARCH_10XX = 0,
    ASIC_ARCH_8XXX = 1,
};

// Roles of the entries of a chip's register map, in map order.
namespace slot {
inline constexpr int kChipId = 0;
inline constexpr int kRestart = 1; // bit 0
inline constexpr int kGpioInput = 2;
inline constexpr int kGpioOutput = 3;
inline constexpr int kGpioOutputEnable = 4;
inline constexpr int kFlashReady = 5;      // bit 0
inline constexpr int kFlashMode = 6;       // 1 = manual access
inline constexpr int kFlashChipSelect = 7; // 0 = flash selected
inline constexpr int kFlashDataOut = 8;
inline constexpr int kFlashDataIn = 9;
inline constexpr int kFlashTrigger = 10; // 1 send, 2 receive
inline constexpr int kFlashCommandShadow = 11;
inline constexpr int kFlashAddressShadow = 12; // and the next two addresses
inline constexpr int kI2cControl = 13;
inline constexpr int kI2cSetupA = 14;
inline constexpr int kI2cTrigger = 15;
inline constexpr int kI2cSetupB = 16;
inline constexpr int kI2cSlave = 17;
inline constexpr int kI2cData = 18; // and the next four addresses
inline constexpr int kCount = 21;
} // namespace slot

// One row of the serial-flash identification table.
struct SerialFlashId {
    std::uint8_t manufacturer;
    std::uint8_t memoryType; // 0xFF matches any
    std::uint8_t capacity;   // 0xFF matches any
    std::uint8_t typeCode;
    std::uint8_t commandSet;
    std::uint8_t reserved1;  // always 1
    std::uint8_t reserved2;  // 0x3C (0x1C in one row)
    std::uint8_t statusMode; // 2: a second status register written together with the first
};

// One row of the mask-ROM table: where the ROM's version record is found and what it holds.
struct RomRecord {
    std::uint16_t address;
    std::array<char, 4> characters;
    std::int8_t revision;
};

// The register map of a camera's chip and the chip, ROM and flash identification tables.
//
// Threads: the tables are constant; a RomInfo belongs to its camera.
class RomInfo {
public:
    using RegisterMap = std::array<std::uint16_t, slot::kCount>;

    static constexpr int kRomRowCount = 41;
    static constexpr int kSerialFlashRowCount = 65;
    static constexpr int kCommandSetCount = 8; // seven sets and a closing all-zero row
    static constexpr int kCommandCount = 10;
    // Columns of a command set.
    static constexpr int kCommandWriteStatus = 3;
    static constexpr int kCommandQuadOutputRead = 9;

    static const std::array<RegisterMap, 2> asicArchInfo;
    static const std::array<std::uint16_t, 6> romStringAddr;
    static const std::array<RomRecord, kRomRowCount> romInfos;
    static const std::array<SerialFlashId, kSerialFlashRowCount> sfLibID;
    static const std::array<std::array<std::uint8_t, kCommandCount>, kCommandSetCount> sflibCmd;
    // The complete records of rows 38 and 40, used when a chip 0x200 or 0x204 shows no ROM string.
    static const std::array<std::uint8_t, 8> fallbackRecord200;
    static const std::array<std::uint8_t, 8> fallbackRecord204;

    // The architecture of a chip id; ASIC_ARCH_UNKNOWN for an unlisted chip.
    static ASIC_ARCH_TYPE archOfChip(std::uint16_t chipId);

    // Copies the register map of the architecture; false (map unchanged) for an unknown one.
    bool setArchInfo(ASIC_ARCH_TYPE arch);
    static int getIDSize() { return kSerialFlashRowCount; }

    std::uint32_t romIndex = 0;
    std::array<std::uint8_t, 3> sfId = {0, 0, 0};
    RegisterMap regs = asicArchInfo[0];
};

} // namespace pexon
