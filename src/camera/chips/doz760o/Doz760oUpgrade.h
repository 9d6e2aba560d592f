#pragma once

#include "camera/chips/doz760o/Doz760oTypes.h"

#include <atomic>
#include <cstdint>

// Writing a section list into a DOZ760o camera, reading it back, and the whole upgrade.
//
// A run, seen from the camera: the boot code (only in USB boot mode), the flash sections in list
// order (64 KiB of 0xFF at address 0 first, the image's own first 64 KiB last), the read-back of
// the flash sections (only with verify), "start=118" (only with restart). Each section transfer
// begins with "data_start" and ends with "dat_stop", except a read-back that stops on a difference.
//
// The progress is a float from 0 to 1 per pass: after each packet of section i of n it is
// (bytes done in i / size of i + i) / n. The read-back starts again from its first section's
// share, so a reader sees it fall when the read-back begins.
//
// A flash section's record makes the camera erase before it answers again; the wait polls word 0
// at most once per started 128 KiB, 300 ms apart on the platform clock. Between polls the camera
// must still be the one the run started with (same location and USB identity): the utility lists
// the cameras afresh after a failed request, and another camera may hold the index by then.
//
// The functions whose names end in Thread run on the caller's thread.
//
// Threads: any thread; every function holds the library lock. The progress is written here and
// may be read by any thread at any time.
namespace doz760o {

// 300 ms between the polls of the erase wait, at most one poll per started 128 KiB.
inline constexpr std::int64_t kEraseWaitPauseMs = 300;
inline constexpr std::uint32_t kEraseWaitBytesPerAttempt = 131072;

// Sends the list to the camera: the write pass, the read-back when the list asks for it, and the
// restart when it asks for that. The list and designator become the ones in use.
bool setUpgradeInfoAndLoadFirmware(ficUpgradeInfo_t* list, const char* designator, std::atomic<float>* progress);
bool Fic_Upgrade_LoadThread(ficUpgradeInfo_t* list, std::atomic<float>* progress);
bool Fic_Upgrade_UploadThread(ficUpgradeInfo_t* list, std::atomic<float>* progress);
// Writes section `index`; `error` receives sectionerror::kNoFlashChip or kEraseWaitExhausted when
// the failure has one of those causes.
bool Fic_Upgrade_DownLoadDatSectionThread(ficUpgradeInfo_t* list, std::uint32_t index, std::int32_t* error,
                                          std::atomic<float>* progress);
bool Fic_Upgrade_UploadDatSectionThread(ficUpgradeInfo_t* list, std::uint32_t index, std::atomic<float>* progress);

// The flash-transfer record to the camera in use.
bool Fic_Xu_Fw_SetFlashInfo(std::uint8_t kind, std::uint32_t address, std::uint32_t length);
// Version word 0 of the camera in use.
bool Fic_Xu_Fw_GetVer(std::uint16_t* word);
// The flash chip's three identification bytes, as one packet of `packetUnit` bytes brings them.
bool FIC_Upgrade_UsbBoot_GetFlashId(std::uint16_t packetUnit, std::uint8_t* identification);

// One whole upgrade of the camera with the image file: a result:: code.
std::int32_t FicUpdateCode(const char* designator, const char* path, std::atomic<float>* progress, bool verify,
                           bool restart);

// Loads the RAM boot code of a 760M or 760x that sits in its USB boot ROM.
bool FicUsbCam_BootDeviceInit(const char* designator, std::uint32_t chip);
// True when the camera is a DOZ760o chip and its boot code was loaded now.
bool FIC760_Device_Check(const char* designator);

} // namespace doz760o
