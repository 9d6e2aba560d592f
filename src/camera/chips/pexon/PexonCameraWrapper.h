#pragma once

#include "camera/chips/pexon/PexonCamManagerDelegate.h"
#include "camera/chips/pexon/PexonTypes.h"

#include <cstdint>
#include <memory>
#include <mutex>

// The method set of the two Pexon camera wrappers: the camera control the device layer keeps,
// and the control the Pexon upgrade view burns through. Every method resolves the device record,
// runs one library operation and returns its result; a record that names no camera returns
// false without a transfer. Register addresses beyond 16 bits are refused.
//
// Burn progress reaches the delegate on the main thread (at most once per 2 KiB written or
// verified); the delegate is held weakly.
//
// Threads: any thread; calls block (a burn for seconds), so the user interface calls them from a
// background queue.
class PexonCameraWrapper {
public:
    virtual ~PexonCameraWrapper() = default;

    bool enumCameras(std::uint32_t& count, scDevice_t* devices, std::uint32_t capacity);
    bool restart(const scDevice_t& device);
    bool regRead(const scDevice_t& device, std::uint32_t address, std::uint8_t* data, std::uint32_t count);
    bool regWrite(const scDevice_t& device, std::uint32_t address, const std::uint8_t* data, std::uint32_t count);
    bool sfRead(const scDevice_t& device, std::uint32_t address, std::uint8_t* data, std::uint32_t length);
    bool sfWrite(const scDevice_t& device, std::uint32_t address, const std::uint8_t* data, std::uint32_t length);
    bool getDevDescriptor(const scDevice_t& device, int slot, char* out, std::uint32_t outLength,
                          const std::uint8_t* image, std::uint32_t imageLength);
    virtual bool getVersion(const scDevice_t& device, char* out, std::uint32_t outLength, const std::uint8_t* image,
                            std::uint32_t imageLength) = 0;
    bool setSectorSizeSF(const scDevice_t& device, std::uint32_t size, std::uint8_t command);
    bool setBlockSizeSF(const scDevice_t& device, std::uint32_t size, std::uint8_t command);
    // True for any record that names a camera, whatever the camera keeps.
    bool setGpioPinHardwareWP(const scDevice_t& device, std::uint8_t mask, std::uint8_t readStatusCommand);
    // true lifts the flash's write protection, false sets it.
    bool setWriteProetectedSF(const scDevice_t& device, bool writable);
    bool sectorEraseSF(const scDevice_t& device, std::uint32_t address, std::uint8_t command);
    bool halfBlockEraseSF(const scDevice_t& device, std::uint32_t address, std::uint8_t command);
    bool blockEraseSF(const scDevice_t& device, std::uint32_t address, std::uint8_t command);
    bool chipEraseSF(const scDevice_t& device, std::uint8_t command);
    bool burnFW(const scDevice_t& device, const pexon::scDevDescriptor_t* descriptor, const std::uint8_t* image,
                std::uint32_t length, bool fullVerify);
    bool setDevDescriptor(const scDevice_t& device, const pexon::scDevDescriptor_t* descriptor,
                          const std::uint8_t* image, std::uint32_t imageLength);

    std::shared_ptr<PexonCamManagerDelegate> delegate() const;
    void setDelegate(std::weak_ptr<PexonCamManagerDelegate> delegate);

private:
    friend void SetProgress_Callback(void* userData, float value);

    mutable std::mutex delegateMutex_;
    std::weak_ptr<PexonCamManagerDelegate> delegate_;
};

// Hands a burn's progress to the delegate of the wrapper given as user data, on the main thread.
void SetProgress_Callback(void* userData, float value);
