#pragma once

#include <mutex>

namespace doz760o {

// The one lock of the DOZ760o library. The library's state is process-wide (the utility's data
// channel and device list, the section list being sent, the designator in use), so every entry
// point holds the lock for its whole length. A caller that strings several calls together (typing
// a camera found in boot mode, an upgrade run on its worker thread) holds one itself around them,
// so that nothing else reaches the cameras in between.
//
// Entry points call each other, so a thread that holds the lock may take it again.
//
// Threads: any thread; calls from different threads wait for each other, or, with try_to_lock,
// do not wait and report whether they got it.
class Doz760oLibraryLock {
public:
    Doz760oLibraryLock();
    explicit Doz760oLibraryLock(std::try_to_lock_t);
    ~Doz760oLibraryLock();
    Doz760oLibraryLock(const Doz760oLibraryLock&) = delete;
    Doz760oLibraryLock& operator=(const Doz760oLibraryLock&) = delete;

    bool ownsLock() const { return owns_; }

private:
    bool owns_ = false;
};

} // namespace doz760o
