#pragma once

#include "camera/chips/brimel/BrimelTypes.h"

#include <cstdint>

namespace brimel {

// The one lock of the Brimel camera library. The library keeps process-wide state (the
// extension-unit record, the chip's loaded flash command table, the reserve-function table), so
// every entry point holds it for its whole length; a download holds it until the chip is reset.
//
// Entry points call each other (a download reopens the camera through the init function), so a
// thread that holds the lock may take it again. A call made from inside a progress callback is
// refused instead: it would run in the middle of the operation that reports.
//
// When the outermost call ends, the camera's interface goes back to the kernel driver if a
// request needed raw access.
//
// Threads: any thread; calls from different threads wait for each other.
class BrimelLibraryLock {
public:
    BrimelLibraryLock();
    ~BrimelLibraryLock();
    BrimelLibraryLock(const BrimelLibraryLock&) = delete;
    BrimelLibraryLock& operator=(const BrimelLibraryLock&) = delete;

    explicit operator bool() const { return acquired_; }

private:
    bool acquired_ = false;
};

// Calls a progress callback with the library marked as calling out, so that a call back into the
// library from inside it is refused.
void reportProgress(const ProgressCallback& callback, std::uint32_t percent);

// The stage and percentage outputs and the callback an operation reports through; every one is
// optional.
struct ProgressOutputs {
    std::uint8_t* stage = nullptr;
    std::uint8_t* percentage = nullptr;
    ProgressCallback callback;

    void setStage(std::uint8_t value) const
    {
        if (stage != nullptr) *stage = value;
    }
    // Writes the percentage output and calls the callback.
    void report(std::uint32_t percent) const
    {
        if (percentage != nullptr) *percentage = static_cast<std::uint8_t>(percent);
        reportProgress(callback, percent);
    }
};

// Stages of the progress outputs.
namespace stage {
inline constexpr std::uint8_t kPrepared = 22;
inline constexpr std::uint8_t kWriting = 23;
inline constexpr std::uint8_t kChecking = 24;
inline constexpr std::uint8_t kFinished = 25;
inline constexpr std::uint8_t kFailed = 27;
} // namespace stage

} // namespace brimel
