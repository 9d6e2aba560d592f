#pragma once

#include "camera/chips/brimel/BrimelTypes.h"

#include <array>
#include <cstdint>
#include <optional>

// The SPI serial flash behind a Brimel chip, beneath the data transfers: the flash command tables
// the library loads into the chip, the three ways it issues raw flash commands (extension-unit
// selectors, the chip's register SPI engine, and the SPI engine of chip type 110 and its kin, the
// "056 engine"), identifying the flash part, its size, and its write protection.
//
// Every busy poll has a limit: a chip or flash that never reports idle ends the operation with
// status::kBusyTimeout instead of hanging the caller.
//
// Threads: the caller holds the library lock (the handle functions take it themselves).
namespace brimel {

// The chip's 16-entry flash command table: entries 0-11 go to the chip as its command bytes 1-12,
// entry 12 as its mode byte. 0xFF marks a command the part does not have.
using SfCommandTable = std::array<std::uint32_t, 16>;

extern const SfCommandTable SF_SST_CMD;
extern const SfCommandTable SF_PMC_CMD;
extern const SfCommandTable SF_EON_CMD;
extern const SfCommandTable SF_AMIC_CMD;
extern const SfCommandTable SF_ATM_CMD;
extern const SfCommandTable SF_MX32_CMD;
extern const SfCommandTable SF_MX_CMD;
extern const SfCommandTable SF_ST_CMD;

// An SPI transfer of the register engine: three address bytes (bits 23-16, 15-8, 7-0), up to 33
// data bytes.
struct SfTransferRecord {
    static constexpr std::uint16_t kMaxData = 33;
    std::uint8_t address[3] = {0, 0, 0};
    std::uint8_t data[kMaxData] = {};
    std::uint16_t length = 0;
};

// The level that selects the flash on the register engine; 2 minus it releases it.
extern std::uint8_t sf_CS_active;

inline constexpr std::uint8_t kFirstUnusableFlashType = 73;

// The flash-command type of a flash type (which table it loads).
std::uint8_t GetSfType(std::uint8_t flashType);
const SfCommandTable& commandTableOf(std::uint8_t flashType);
// Loads the command table of the flash type into the chip; 0 or the first failed request's status.
int SetFlashType(XuDevice* record, std::uint8_t flashType);
// True for flash types below 73; otherwise prints "CHKInputFlashType error.".
bool CHKInputFlashType(std::uint8_t flashType);
int GetFlashSize(std::uint8_t flashType, std::uint32_t* size);
int Get_FlashSize(int ignored, std::uint8_t flashType, std::uint32_t* size);

// The flash type three ID bytes name, after ID command 0x90, 0xAB or 0x9F; nullopt when unknown.
std::optional<std::uint8_t> flashTypeOfId(std::uint8_t command, const std::uint8_t* id);

// Three ID bytes of the flash answering `command`, through the chip's own way to the flash.
bool ReadSF_Method(XuDevice* record, std::uint8_t* out, std::uint8_t command);
// On the 056 engine: the first non-blank answer of 0x9F, 0x90 and 0xAB.
bool ReadSF_Method_056(XuDevice* record, std::uint8_t* out);
// The flash type; 0 when unknown (also when the reads fail). -1 without a handle.
int Get_FlashType(BrimelCameraHandle handle, std::uint8_t* flashType);
int Get_FlashID(BrimelCameraHandle handle, std::uint8_t command, std::uint8_t* out);

// --- the register SPI engine ---------------------------------------------------------------------

int sfSpiBusyWait(XuDevice* record);
int sfWREN(XuDevice* record);
int sfWRDI(XuDevice* record);
int sfEWSR(XuDevice* record);
// The flash's status once its write-in-progress bit is clear; 0xFF when it cannot be read.
std::uint8_t sfRDSR(XuDevice* record);
// Writes status register 1 unless it already holds the value; the status read at the end.
std::uint8_t sfWRSR(XuDevice* record, std::uint8_t value, bool useEwsr);
bool sfPageProgram(XuDevice* record, const SfTransferRecord& transfer);
int sfReadBytes(XuDevice* record, SfTransferRecord* transfer);

// --- the 056 engine ------------------------------------------------------------------------------

int AAF056_sfSpiBusyWait(XuDevice* record);
// Clears the flash's status registers (write protection) through the 056 engine: 0 or 1.
int AAF056_Flash_Unlock(XuDevice* record, std::uint8_t flashType);

// --- write protection ----------------------------------------------------------------------------

int SetSF_WProtect_OFF(BrimelCameraHandle handle, std::uint8_t flashType);
int SetSF_WProtect_ON(BrimelCameraHandle handle, std::uint8_t flashType);
int c_SetSF_WProtect_OFF(XuDevice* record, std::uint8_t flashType);
int c_SetSF_WProtect_ON(XuDevice* record, std::uint8_t flashType);

// Poll limits and pauses of the engines.
inline constexpr int kBusyPollLimit = 1000;
inline constexpr int kBusyFailedReadLimit = 10;
inline constexpr std::int64_t kEngine056SettleMs = 1; // the chip asks for 100 µs

} // namespace brimel
