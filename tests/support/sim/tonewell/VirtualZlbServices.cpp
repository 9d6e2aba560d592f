/*
 * Keeps a clock that moves only when code sleeps or a queued task is run, and records sleeps, log
 * lines and printed text for later checks. One mutex guards all of this state, and runPending()
 * releases it while a task runs.
 */
#include "support/sim/tonewell/VirtualZlbServices.h"

#include <openssl/evp.h>

#include <algorithm>

namespace sim {

std::int64_t VirtualZlbServices::nowMs()
{
    std::lock_guard lock(mutex_);
    return now_;
}

void VirtualZlbServices::sleepMs(std::int64_t delayMs)
{
    std::lock_guard lock(mutex_);
    // Zero and negative delays neither move the clock nor appear in sleeps().
    if (delayMs <= 0) {
        return;
    }
    now_ += delayMs;
    slept_ += delayMs;
    sleeps_.push_back(delayMs);
}

void VirtualZlbServices::after(std::int64_t delayMs, std::function<void()> task)
{
    std::lock_guard lock(mutex_);
    pending_.push_back({now_ + std::max<std::int64_t>(0, delayMs), std::move(task)});
}

void VirtualZlbServices::log(zlb::LogLevel level, const std::string& message)
{
    std::lock_guard lock(mutex_);
    logLines_.push_back({level, message});
}

void VirtualZlbServices::print(const std::string& text)
{
    std::lock_guard lock(mutex_);
    printed_ += text;
}

int VirtualZlbServices::runPending()
{
    std::vector<Pending> due;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole queue out first lets tasks run without the lock, so a task may call
        // after() or sleepMs() without deadlock.
        due.swap(pending_);
    }
    for (Pending& pending : due) {
        {
            std::lock_guard lock(mutex_);
            // Tasks run in the order queued, not by due time, and the clock never goes back: with
            // tasks due at 500 and 200, both run at 500.
            now_ = std::max(now_, pending.dueMs);
        }
        pending.task();
    }
    return static_cast<int>(due.size());
}

std::size_t VirtualZlbServices::pendingCount() const
{
    std::lock_guard lock(mutex_);
    return pending_.size();
}

std::int64_t VirtualZlbServices::sleptMs() const
{
    std::lock_guard lock(mutex_);
    return slept_;
}

std::vector<std::int64_t> VirtualZlbServices::sleeps() const
{
    std::lock_guard lock(mutex_);
    return sleeps_;
}

std::vector<VirtualZlbServices::LogLine> VirtualZlbServices::logLines() const
{
    std::lock_guard lock(mutex_);
    return logLines_;
}

bool VirtualZlbServices::logged(const std::string& message) const
{
    std::lock_guard lock(mutex_);
    return std::any_of(logLines_.begin(), logLines_.end(),
                       [&](const LogLine& line) { return line.message == message; });
}

// Computed by another implementation than the application's, so that the burn tests check the
// digest the device is told, not only that both sides agree.
std::array<std::uint8_t, 16> VirtualZlbServices::md5(const std::uint8_t* data, std::size_t size)
{
    static const std::uint8_t kNoData = 0;
    std::array<std::uint8_t, 16> result{};
    unsigned int length = 0;
    // A null pointer is replaced by a valid one, which fits only a size of zero.
    EVP_Digest(data != nullptr ? data : &kNoData, size, result.data(), &length, EVP_md5(), nullptr);
    return result;
}

std::string VirtualZlbServices::printed() const
{
    std::lock_guard lock(mutex_);
    return printed_;
}

void VirtualZlbServices::clearRecords()
{
    std::lock_guard lock(mutex_);
    // The clock, the total of sleptMs() and the queued tasks stay as they are.
    sleeps_.clear();
    logLines_.clear();
    printed_.clear();
}

} // namespace sim
