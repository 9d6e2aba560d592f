#include "camera/chips/brimel/BrimelLibraryLock.h"

#include "camera/chips/brimel/BrimelLog.h"
#include "camera/chips/brimel/BrimelTransport.h"

#include <mutex>

namespace brimel {

namespace {

std::mutex libraryMutex;
thread_local int depth = 0;
thread_local bool callingOut = false;

} // namespace

BrimelLibraryLock::BrimelLibraryLock()
{
    if (callingOut) {
        BRIMEL_LOG("ERROR [%s:%d] a call from inside a progress report is refused\n");
        return;
    }
    if (depth == 0) libraryMutex.lock();
    ++depth;
    acquired_ = true;
}

BrimelLibraryLock::~BrimelLibraryLock()
{
    if (!acquired_) return;
    if (--depth == 0) {
        giveBackInterfaces();
        libraryMutex.unlock();
    }
}

void reportProgress(const ProgressCallback& callback, std::uint32_t percent)
{
    if (!callback) return;
    const bool outer = callingOut;
    callingOut = true;
    callback(percent);
    callingOut = outer;
}

} // namespace brimel
