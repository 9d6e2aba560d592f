#pragma once

#include "camera/chips/pexon/PexonTypes.h"

#include <cstdint>

// The flat interface of the Pexon camera library: one function per camera operation, each
// addressing a camera by the record enumeration handed out. A record that no longer names a
// camera (its camera was dropped by a later enumeration) makes every call return false without
// a transfer. Output lengths of the descriptor and version reads are taken modulo 256.
//
// Threads: any thread; every call takes the library lock (PexonLibraryLock) for its whole
// length. Calls block until their last transfer has finished (a burn for seconds), so the user
// interface calls them from a background queue.

bool PexonCam_EnumCameras(unsigned* count, scDevice_t* devices, unsigned capacity);
bool PexonCam_Restart(const scDevice_t& device);
bool PexonCam_AsicRegisterRead(const scDevice_t& device, std::uint16_t address, std::uint8_t* data, unsigned count);
bool PexonCam_AsicRegisterWrite(const scDevice_t& device, std::uint16_t address, const std::uint8_t* data,
                                unsigned count);
bool PexonCam_ReadFromSF(const scDevice_t& device, unsigned address, std::uint8_t* data, unsigned length);
bool PexonCam_WriteToSF(const scDevice_t& device, unsigned address, const std::uint8_t* data, unsigned length);
// With an image, the slot is read from the image and the record is not used.
bool PexonCam_GetDevDescriptor(const scDevice_t& device, pexon::scParamType_t slot, char* out, unsigned outLength,
                               const unsigned char* image, unsigned imageLength);
// The 35-byte version record of the camera, or of the image when one is given.
bool PexonCam_GetVersion(const scDevice_t& device, char* out, unsigned outLength, const unsigned char* image,
                         unsigned imageLength);
bool PexonCam_SetSecrotInfoSF(const scDevice_t& device, unsigned size, unsigned char command);
bool PexonCam_SetBlockInfoSF(const scDevice_t& device, unsigned size, unsigned char command);
bool PexonCam_SetStatusRegBitWP(const scDevice_t& device, unsigned char mask, unsigned char readStatusCommand);
bool PexonCam_SetWriteProtectedSF(const scDevice_t& device, bool writable);
bool PexonCam_SectorEraseSF(const scDevice_t& device, unsigned address, unsigned char command);
bool PexonCam_BlockEraseSF(const scDevice_t& device, unsigned address, unsigned char command);
// The same erase as the block erase: the command decides the size.
bool PexonCam_HalfBlockEraseSF(const scDevice_t& device, unsigned address, unsigned char command);
bool PexonCam_ChipEraseSF(const scDevice_t& device, unsigned char command);
bool PexonCam_BurnerFW(const scDevice_t& device, const unsigned char* image, unsigned length,
                       const pexon::scDevDescriptor_t* descriptor, pexon::ProgressCallback progress, void* userData,
                       bool fullVerify);
bool PexonCam_SetDevDescriptor(const scDevice_t& device, const pexon::scDevDescriptor_t* descriptor,
                               const unsigned char* image, unsigned imageLength);

namespace pexon {

// The version read with the whole output length (the direct wrapper's form).
bool readVersion(const scDevice_t& device, std::uint8_t* out, std::uint32_t outLength, const std::uint8_t* image,
                 std::uint32_t imageLength);

} // namespace pexon
