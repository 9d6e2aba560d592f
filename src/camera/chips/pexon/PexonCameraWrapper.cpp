#include "camera/chips/pexon/PexonCameraWrapper.h"

#include "camera/chips/pexon/PexonCam.h"
#include "platform/core/DispatchQueue.h"

namespace {

constexpr std::uint32_t kRegisterAddressLimit = 0x10000;

} // namespace

bool PexonCameraWrapper::enumCameras(std::uint32_t& count, scDevice_t* devices, std::uint32_t capacity)
{
    unsigned found = count;
    if (!PexonCam_EnumCameras(&found, devices, capacity)) return false;
    count = found;
    return true;
}

bool PexonCameraWrapper::restart(const scDevice_t& device)
{
    return PexonCam_Restart(device);
}

bool PexonCameraWrapper::regRead(const scDevice_t& device, std::uint32_t address, std::uint8_t* data,
                                 std::uint32_t count)
{
    if (address >= kRegisterAddressLimit) return false;
    return PexonCam_AsicRegisterRead(device, static_cast<std::uint16_t>(address), data, count);
}

bool PexonCameraWrapper::regWrite(const scDevice_t& device, std::uint32_t address, const std::uint8_t* data,
                                  std::uint32_t count)
{
    if (address >= kRegisterAddressLimit) return false;
    return PexonCam_AsicRegisterWrite(device, static_cast<std::uint16_t>(address), data, count);
}

bool PexonCameraWrapper::sfRead(const scDevice_t& device, std::uint32_t address, std::uint8_t* data,
                                std::uint32_t length)
{
    return PexonCam_ReadFromSF(device, address, data, length);
}

bool PexonCameraWrapper::sfWrite(const scDevice_t& device, std::uint32_t address, const std::uint8_t* data,
                                 std::uint32_t length)
{
    return PexonCam_WriteToSF(device, address, data, length);
}

bool PexonCameraWrapper::getDevDescriptor(const scDevice_t& device, int slot, char* out, std::uint32_t outLength,
                                          const std::uint8_t* image, std::uint32_t imageLength)
{
    return PexonCam_GetDevDescriptor(device, static_cast<pexon::scParamType_t>(slot), out, outLength, image,
                                     imageLength);
}

bool PexonCameraWrapper::setSectorSizeSF(const scDevice_t& device, std::uint32_t size, std::uint8_t command)
{
    return PexonCam_SetSecrotInfoSF(device, size, command);
}

bool PexonCameraWrapper::setBlockSizeSF(const scDevice_t& device, std::uint32_t size, std::uint8_t command)
{
    return PexonCam_SetBlockInfoSF(device, size, command);
}

bool PexonCameraWrapper::setGpioPinHardwareWP(const scDevice_t& device, std::uint8_t mask,
                                              std::uint8_t readStatusCommand)
{
    return PexonCam_SetStatusRegBitWP(device, mask, readStatusCommand);
}

bool PexonCameraWrapper::setWriteProetectedSF(const scDevice_t& device, bool writable)
{
    return PexonCam_SetWriteProtectedSF(device, writable);
}

bool PexonCameraWrapper::sectorEraseSF(const scDevice_t& device, std::uint32_t address, std::uint8_t command)
{
    return PexonCam_SectorEraseSF(device, address, command);
}

bool PexonCameraWrapper::halfBlockEraseSF(const scDevice_t& device, std::uint32_t address, std::uint8_t command)
{
    return PexonCam_HalfBlockEraseSF(device, address, command);
}

bool PexonCameraWrapper::blockEraseSF(const scDevice_t& device, std::uint32_t address, std::uint8_t command)
{
    return PexonCam_BlockEraseSF(device, address, command);
}

bool PexonCameraWrapper::chipEraseSF(const scDevice_t& device, std::uint8_t command)
{
    return PexonCam_ChipEraseSF(device, command);
}

bool PexonCameraWrapper::burnFW(const scDevice_t& device, const pexon::scDevDescriptor_t* descriptor,
                                const std::uint8_t* image, std::uint32_t length, bool fullVerify)
{
    return PexonCam_BurnerFW(device, image, length, descriptor, SetProgress_Callback, this, fullVerify);
}

bool PexonCameraWrapper::setDevDescriptor(const scDevice_t& device, const pexon::scDevDescriptor_t* descriptor,
                                          const std::uint8_t* image, std::uint32_t imageLength)
{
    return PexonCam_SetDevDescriptor(device, descriptor, image, imageLength);
}

std::shared_ptr<PexonCamManagerDelegate> PexonCameraWrapper::delegate() const
{
    std::lock_guard lock(delegateMutex_);
    return delegate_.lock();
}

void PexonCameraWrapper::setDelegate(std::weak_ptr<PexonCamManagerDelegate> delegate)
{
    std::lock_guard lock(delegateMutex_);
    delegate_ = std::move(delegate);
}

void SetProgress_Callback(void* userData, float value)
{
    auto* wrapper = static_cast<PexonCameraWrapper*>(userData);
    if (wrapper == nullptr) return;
    std::weak_ptr<PexonCamManagerDelegate> delegate;
    {
        std::lock_guard lock(wrapper->delegateMutex_);
        delegate = wrapper->delegate_;
    }
    if (delegate.expired()) return;
    // The burn runs on a background thread; the delegate shows the value on the main thread.
    platform::DispatchQueue::main().async([delegate, value] {
        if (const auto listener = delegate.lock()) listener->progressIndicatorValue(value, 0);
    });
}
