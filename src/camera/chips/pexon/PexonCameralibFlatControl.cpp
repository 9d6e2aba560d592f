#include "camera/chips/pexon/PexonCameralibFlatControl.h"

#include "camera/chips/pexon/PexonCam.h"

bool PexonCameralibFlatControl::enumCameras(std::uint32_t& count, scDevice_t* devices, std::uint32_t maximum)
{
    return PexonCameraWrapper::enumCameras(count, devices, maximum);
}

bool PexonCameralibFlatControl::regRead(const scDevice_t& device, std::uint32_t address, std::uint8_t* buffer,
                                        std::uint32_t length)
{
    return PexonCameraWrapper::regRead(device, address, buffer, length);
}

bool PexonCameralibFlatControl::regWrite(const scDevice_t& device, std::uint32_t address, const std::uint8_t* buffer,
                                         std::uint32_t length)
{
    return PexonCameraWrapper::regWrite(device, address, buffer, length);
}

bool PexonCameralibFlatControl::sfRead(const scDevice_t& device, std::uint32_t address, std::uint8_t* buffer,
                                       std::uint32_t length)
{
    return PexonCameraWrapper::sfRead(device, address, buffer, length);
}

bool PexonCameralibFlatControl::getVersion(const scDevice_t& device, char* out, std::uint32_t outLength,
                                           const std::uint8_t* image, std::uint32_t imageLength)
{
    return PexonCam_GetVersion(device, out, outLength, image, imageLength);
}
