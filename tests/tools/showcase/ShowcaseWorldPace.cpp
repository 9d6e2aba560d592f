/*
 * Earns world milliseconds from elapsed host time, banks them up to a cap and spends them as the
 * world's clock is moved, looping while the bank is empty.
 */
#include "ShowcaseWorldPace.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace showcase {

namespace {

std::int64_t steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

ShowcaseWorldPace::ShowcaseWorldPace(Advance advance, HostMs hostMs)
    : advance_(std::move(advance)), hostMs_(hostMs ? std::move(hostMs) : HostMs(steadyMs)), lastHostMs_(hostMs_())
{
}

std::int64_t ShowcaseWorldPace::allowanceMs()
{
    const std::int64_t host = hostMs_();
    // 5 ms of host time earn 50 ms; 30 ms would earn 300 but stop at 200. A host clock that steps
    // back earns nothing.
    earnedMs_ = std::min(kMostAheadMs, earnedMs_ + std::max<std::int64_t>(0, host - lastHostMs_) * kPace);
    lastHostMs_ = std::max(lastHostMs_, host);
    return earnedMs_;
}

std::int64_t ShowcaseWorldPace::advanceUpTo(std::int64_t ms, const Advance& how)
{
    const std::int64_t step = std::min(std::max<std::int64_t>(0, ms), allowanceMs());
    if (step > 0) {
        // Spent before the callback runs, so a nested call cannot use the same milliseconds again.
        earnedMs_ -= step;
        movedMs_ += step;
        (how ? how : advance_)(step);
    }
    return step;
}

void ShowcaseWorldPace::advance(std::int64_t ms, const std::function<void()>& meanwhile, const Advance& how)
{
    std::int64_t left = ms;
    while (left > 0) {
        left -= advanceUpTo(left, how);
        if (left > 0 && meanwhile) {
            meanwhile();
        }
    }
}

} // namespace showcase
