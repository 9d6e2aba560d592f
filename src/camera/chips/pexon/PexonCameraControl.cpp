#include "camera/chips/pexon/PexonCameraControl.h"

#include "camera/chips/pexon/PexonCam.h"

bool PexonCameraControl::getVersion(const scDevice_t& device, char* out, std::uint32_t outLength,
                                    const std::uint8_t* image, std::uint32_t imageLength)
{
    return pexon::readVersion(device, reinterpret_cast<std::uint8_t*>(out), outLength, image, imageLength);
}
