#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The words, records and limits of the DOZ760o camera chips' firmware-command unit, and the plain
// structures the library's functions pass around.
namespace doz760o {

// --- chips ------------------------------------------------------------------------------------------

inline constexpr std::uint32_t kChip760M = 0x176;
inline constexpr std::uint32_t kChip760x = 0x760;
inline constexpr std::uint32_t kChip761x = 0x761;
inline constexpr std::uint32_t kChip763x = 0x763;

// A camera still in its USB boot ROM names its chip only through its USB identity; the first row
// that matches wins.
struct BootIdentity {
    std::uint16_t vendorId;
    std::uint16_t productId;
    std::uint32_t chip;
};
inline constexpr std::array<BootIdentity, 4> kBootIdentities = {{
    {0xEBA4, 0x7588, kChip761x},
    {0x1D6B, 0x1001, kChip763x},
    {0x1D6B, 0x7609, kChip760x},
    {0x1D6B, 0x1760, kChip760M},
}};

// Chip parameter 12 of a 761x camera whose version words cannot tell it from a 760x.
inline constexpr std::uint16_t kChipWord761x = 0xCFE;
inline constexpr std::uint8_t kChipParameterChipWord = 12;
inline constexpr std::uint8_t kChipParameterFirmwareVersion = 7;
// First byte of a chip-parameter request packet.
inline constexpr std::uint8_t kChipParameterRequest = 0xFE;

// --- the mode word (version word 0) ------------------------------------------------------------------

inline constexpr std::uint16_t kModeUsbBootRom = 1;
// The RAM boot code is running: the flash chip is asked for its identity before each flash write.
inline constexpr std::uint16_t kModeBootCodeA = 0x12;
inline constexpr std::uint16_t kModeBootCodeB = 0x13;
// From here on a firmware runs from flash.
inline constexpr std::uint16_t kModeFirmwareRunning = 0x100;

// --- the command unit's controls and the texts the utility is given ---------------------------------

namespace control {
inline constexpr const char* kCheck = "check";
inline constexpr const char* kVersion = "ver";
inline constexpr const char* kPacketUnit = "packet_unit";
inline constexpr const char* kData = "dat_data";
} // namespace control

// A set names its control and a value the utility only parses; the channel's bytes are what the
// camera receives.
namespace command {
inline constexpr const char* kStart = "start=170";
inline constexpr const char* kRestart = "start=118";
inline constexpr const char* kCheckProbe = "check=135";
inline constexpr const char* kCheckConfirm = "check=195";
inline constexpr const char* kVersionWord0 = "ver=0000";
inline constexpr const char* kVersionWord1 = "ver=0001";
inline constexpr const char* kChipParameter = "packet_unit=0";
inline constexpr const char* kDataStart = "data_start=0x33";
inline constexpr const char* kTransferRecord = "data_addr_info=0x00";
inline constexpr const char* kDataPacket = "dat_data=0x00";
inline constexpr const char* kDataStop = "dat_stop=0x44";
} // namespace command

namespace byte {
inline constexpr std::uint8_t kStart = 0xAA;
inline constexpr std::uint8_t kRestart = 0x76;
inline constexpr std::uint8_t kCheckOpen = 0x99;
inline constexpr std::uint8_t kCheckProbe = 0x87;
inline constexpr std::uint8_t kCheckProbeAnswer = 0x78;
inline constexpr std::uint8_t kCheckConfirm = 0xC3;
inline constexpr std::uint8_t kDataStart = 0x33;
inline constexpr std::uint8_t kDataStop = 0x44;
} // namespace byte

// --- the flash-transfer record ---------------------------------------------------------------------

// Byte 0 of the 10-byte record: what follows. A read is the kind plus 0x80.
namespace kind {
inline constexpr std::uint8_t kBootCode = 1;
inline constexpr std::uint8_t kFlash = 2;
inline constexpr std::uint8_t kReadFlag = 0x80;
inline constexpr std::uint8_t kFlashRead = kFlash | kReadFlag;
inline constexpr std::uint8_t kFlashIdentification = 0x40;
} // namespace kind

inline constexpr std::size_t kTransferRecordSize = 10;

// --- the customer-memory block ---------------------------------------------------------------------

inline constexpr std::uint32_t kCustomerMemorySize = 4096;
inline constexpr std::uint32_t kCustomerMemoryHeaderSize = 8;
inline constexpr std::uint32_t kCustomerMemoryDataCapacity = kCustomerMemorySize - kCustomerMemoryHeaderSize;

// 4096 bytes as read from flash; the header's words are big-endian:
//   0 header check word (checksum of the words at 2, 4 and 6), 2 layout version, 4 data check word
//   (checksum of the data area's words), 6 data length in bytes, 8 the data area.
struct _Customer_Memory_t {
    std::array<std::uint8_t, kCustomerMemorySize> bytes{};

    std::uint16_t headerCheck() const { return word(0); }
    std::uint16_t layoutVersion() const { return word(2); }
    std::uint16_t dataCheck() const { return word(4); }
    std::uint16_t dataLength() const { return word(6); }
    const std::uint8_t* data() const { return bytes.data() + kCustomerMemoryHeaderSize; }

private:
    std::uint16_t word(std::size_t offset) const
    {
        return static_cast<std::uint16_t>((bytes[offset] << 8) | bytes[offset + 1]);
    }
};

// --- firmware images and section lists -------------------------------------------------------------

inline constexpr std::uint32_t kMaxSections = 16;

// Section kinds: RAM boot code (loaded into the camera's memory, never read back) and flash.
namespace section {
inline constexpr std::uint32_t kBootCode = 1;
inline constexpr std::uint32_t kFlash = 2;
} // namespace section

struct ficFirmwareInfo_t {
    std::uint32_t version = 0;
    std::uint32_t chipId = 0;
};

// One section of a list: where it goes and the bytes it owns.
struct ficSectionInfo_t {
    std::uint32_t address = 0;
    std::vector<std::uint8_t> data;
    std::uint32_t kind = 0;
    bool verify = false;

    std::uint32_t size() const { return static_cast<std::uint32_t>(data.size()); }
};

// The sections of one upgrade, in the order they are sent.
struct ficUpgradeInfo_t {
    bool verify = false;  // read every flash section back after writing
    bool restart = false; // restart the camera after success
    std::uint32_t count = 0;
    std::array<ficSectionInfo_t, kMaxSections> sections;
};

// Results of FicUpdateCode.
namespace result {
inline constexpr std::int32_t kSuccess = 0;
inline constexpr std::int32_t kChipIdentificationFailed = 1;
inline constexpr std::int32_t kNoImagePath = 2;
inline constexpr std::int32_t kNotAnImage = 3;
inline constexpr std::int32_t kChipMismatch = 4;
inline constexpr std::int32_t kSectionListFailed = 5;
inline constexpr std::int32_t kReorderingFailed = 6;
inline constexpr std::int32_t kModeQueryFailed = 7;
inline constexpr std::int32_t kTransferFailed = 8;
inline constexpr std::int32_t kOpeningFailed = 9;
// Not returned by the library: what its callers show while a run is under way.
inline constexpr std::int32_t kRunning = 10;
} // namespace result

// The detail of a failed section write.
namespace sectionerror {
inline constexpr std::int32_t kNone = 0;
inline constexpr std::int32_t kNoFlashChip = -1;
inline constexpr std::int32_t kEraseWaitExhausted = -2;
} // namespace sectionerror

} // namespace doz760o
