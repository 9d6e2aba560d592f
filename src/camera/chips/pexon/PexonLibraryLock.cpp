#include "camera/chips/pexon/PexonLibraryLock.h"

#include "foundation/log/VXLogger.h"

#include <mutex>

namespace pexon {

namespace {

std::mutex libraryMutex;
thread_local bool heldByThisThread = false;

} // namespace

PexonLibraryLock::PexonLibraryLock()
{
    if (heldByThisThread) {
        VX_LOG_ERROR("Pexon camera library: a call from inside a running library call is refused");
        return;
    }
    libraryMutex.lock();
    heldByThisThread = true;
    acquired_ = true;
}

PexonLibraryLock::~PexonLibraryLock()
{
    if (!acquired_) return;
    CameraManager::getInstance().finishCall();
    heldByThisThread = false;
    libraryMutex.unlock();
}

} // namespace pexon
