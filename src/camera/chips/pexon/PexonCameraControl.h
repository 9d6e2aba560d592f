#pragma once

#include "camera/chips/pexon/PexonCameraWrapper.h"

// The Pexon camera wrapper the upgrade view erases, burns and restarts a camera through. Unlike
// the device layer's control its version read passes the whole output length.
//
// Threads: as PexonCameraWrapper.
class PexonCameraControl final : public PexonCameraWrapper {
public:
    bool getVersion(const scDevice_t& device, char* out, std::uint32_t outLength, const std::uint8_t* image,
                    std::uint32_t imageLength) override;
};
