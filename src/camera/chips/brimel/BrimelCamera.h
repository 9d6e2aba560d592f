#pragma once

#include "camera/chips/brimel/BrimelTransport.h"
#include "camera/chips/brimel/BrimelTypes.h"

#include <cstdint>
#include <memory>

// Cameras built on Brimel camera chips: the chip is reached through a vendor extension unit of the
// camera's video-control interface (unit 3 or 4), through which the library reads and writes the
// chip's registers, the image sensor behind it and the SPI serial flash that holds the firmware.
//
// The library is a set of plain functions over a handle (or, below the handle, over the
// extension-unit record). They block until the camera has answered, return a status (0 for
// success, -1 for a missing handle unless stated) and throw nothing. Waits go through the platform
// clock. The library keeps process-wide state, so every entry point holds BrimelLibraryLock.
//
// Threads: any thread, one call at a time (the library lock makes other threads wait). Never on
// the main thread for anything that touches the flash.
namespace brimel {

// Opens the first camera with these ids. With 0 for either id every USB device is tried in the
// bus's order and the first one that passes the init sequence is opened. 0 and the handle; -3 when
// no device matches; -1 when there is no device at all or no extension unit; -2 when the chip is
// not supported. On failure the out handle is left as it was.
int BrimelCamera_Init(BrimelCameraHandle* handle, std::uint16_t vendorId, std::uint16_t productId);
int BrimelCamera_Init_ByLocation(BrimelCameraHandle* handle, std::uint32_t locationId);
// Uses the given video-control interface (and points the record at it).
int BrimelCamera_Init_ByInterface(BrimelCameraHandle* handle, std::shared_ptr<platform::UvcTransport> interface);
// 0, or 1 when no live handle was given.
int BrimelCamera_UnInit(BrimelCameraHandle handle);

std::uint32_t GetVersion();

int GetASICRegister(BrimelCameraHandle handle, std::uint16_t address, std::uint8_t* value);
int SetASICRegister(BrimelCameraHandle handle, std::uint16_t address, std::uint8_t value);
int GetSensorRegister(BrimelCameraHandle handle, std::uint16_t address, std::uint16_t* value);
int SetSensorRegister(BrimelCameraHandle handle, std::uint16_t address, std::uint16_t value);
// The chip type's low byte; 0.
int Get_ASICType(BrimelCameraHandle handle, std::uint8_t* type);
int Get_information_OS(BrimelCameraHandle handle, OsInformation* information);
// Chip type 110: switches the camera to its boot identity (unless it already has it) and waits a
// second. 0, also for other chip types.
int PreReset(BrimelCameraHandle handle);

// Reads the sensor defaults of chip types 105 to 109 once into the record.
int getDefaultSensorInit(XuDevice* record);

// The chip type a revision byte names. Chips whose revision does not settle it are asked
// (registers 0x20D0, 0x041B, 0x04D2 and a GET_LEN of selector 0); nullopt when the chip is not
// supported or a read fails.
std::optional<int> chipTypeOfRevision(XuDevice* record, std::uint8_t revision);

// How long the library waits for a camera to leave after a switch of its identity, and for the
// chip after a post-reset.
inline constexpr std::int64_t kIdentitySwitchWaitMs = 2000;
inline constexpr std::int64_t kPreResetWaitMs = 1000;

} // namespace brimel
