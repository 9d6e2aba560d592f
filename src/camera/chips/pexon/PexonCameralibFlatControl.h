#pragma once

#include "camera/chips/pexon/PexonCameraWrapper.h"
#include "devices/core/services/PexonCameralibControl.h"

// The camera control the device manager keeps: the Pexon library's flat functions behind the
// device layer's interface, with the whole wrapper method set besides. Output lengths of the
// descriptor and version reads are taken modulo 256, as the flat functions take them.
//
// Threads: as PexonCameraWrapper.
class PexonCameralibFlatControl final : public PexonCameralibControl, public PexonCameraWrapper {
public:
    bool enumCameras(std::uint32_t& count, scDevice_t* devices, std::uint32_t maximum) override;
    bool regRead(const scDevice_t& device, std::uint32_t address, std::uint8_t* buffer, std::uint32_t length) override;
    bool regWrite(const scDevice_t& device, std::uint32_t address, const std::uint8_t* buffer,
                  std::uint32_t length) override;
    bool sfRead(const scDevice_t& device, std::uint32_t address, std::uint8_t* buffer, std::uint32_t length) override;
    bool getVersion(const scDevice_t& device, char* out, std::uint32_t outLength, const std::uint8_t* image,
                    std::uint32_t imageLength) override;
};
