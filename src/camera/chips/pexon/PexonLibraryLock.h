#pragma once

#include "camera/chips/pexon/CameraManager.h"

namespace pexon {

// The one lock of the Pexon camera library. The library keeps process-wide state (the camera
// list, the chip's flash controller between transfers), so every call from outside takes it for
// its whole length; a burn holds it until the last byte is verified.
//
// A call made on a thread that already holds the lock (a burn's progress report calling back
// into the library) is refused instead of deadlocking or changing the camera list under the
// running burn.
//
// When the call ends, cameras that took their interface from the kernel driver for raw
// transfers give it back.
//
// Threads: any thread; calls from different threads wait for each other.
class PexonLibraryLock {
public:
    PexonLibraryLock();
    ~PexonLibraryLock();
    PexonLibraryLock(const PexonLibraryLock&) = delete;
    PexonLibraryLock& operator=(const PexonLibraryLock&) = delete;

    explicit operator bool() const { return acquired_; }

private:
    bool acquired_ = false;
};

// Runs `operation` on the camera the record names, under the library lock; false without a
// transfer when the record names no camera of the current list.
template <typename Operation>
bool withCamera(const scDevice_t& device, Operation&& operation)
{
    PexonLibraryLock lock;
    if (!lock) return false;
    Camera* camera = CameraManager::getInstance().getCamera(device);
    return camera != nullptr && operation(*camera);
}

} // namespace pexon
