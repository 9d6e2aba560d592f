/*
 * A per-thread depth makes the lock re-entrant: the outermost holder takes the mutex, and it is
 * released when that thread's last holder is destroyed.
 */
#include "camera/chips/doz760o/Doz760oLibraryLock.h"

namespace doz760o {

namespace {

std::mutex libraryMutex;
thread_local int depth = 0;

} // namespace

Doz760oLibraryLock::Doz760oLibraryLock()
{
    if (depth == 0) libraryMutex.lock();
    ++depth;
    owns_ = true;
}

Doz760oLibraryLock::Doz760oLibraryLock(std::try_to_lock_t)
{
    if (depth == 0 && !libraryMutex.try_lock()) return;
    ++depth;
    owns_ = true;
}

Doz760oLibraryLock::~Doz760oLibraryLock()
{
    if (!owns_) return;
    if (--depth == 0) libraryMutex.unlock();
}

} // namespace doz760o
