#pragma once

#include <cstdint>
#include <functional>

namespace showcase {

// The pace of a world whose run moves its clock itself (an unattended upgrade: a clock pump and the
// run's own steps): its time never runs more than kPace times as fast as the host's.
//
// Why the bound: the application's limits and the flashers' waits run on the world's clock, while
// the work they wait for does not (the download, the engine's workers, the HID and serial threads,
// the simulators' answers all take host time). A world moved twenty or thirty times faster than the
// host would spend a limit in a few hundredths of its length of host time, and an ordinary stall of
// a worker on a loaded machine would fail a healthy run, which no machine does. With the bound a
// limit gives the work it waits for at least its length over kPace of host time, as the chip SDK's
// paced clock gives the chip's link (chipsim::PacedSdkClock, at the same pace). Host time in which
// the world stood still is caught up, kMostAheadMs at most.
//
// Threads: main thread.
class ShowcaseWorldPace {
public:
    static constexpr std::int64_t kPace = 10;
    static constexpr std::int64_t kMostAheadMs = 200;

    using Advance = std::function<void(std::int64_t ms)>;
    using HostMs = std::function<std::int64_t()>;

    // `advance` moves the world's clock; `hostMs` tells the host's time (null: the steady clock).
    explicit ShowcaseWorldPace(Advance advance, HostMs hostMs = nullptr);

    // How far the world may move now.
    std::int64_t allowanceMs();
    // Moves the world by `ms` at most, as far as the pace lets it now (through `how`, else the
    // pace's own advance); how far it moved.
    std::int64_t advanceUpTo(std::int64_t ms, const Advance& how = nullptr);
    // Moves the world by `ms`, in pieces as the pace lets it, calling `meanwhile` (which runs the
    // program's events) while it waits for the host's time.
    void advance(std::int64_t ms, const std::function<void()>& meanwhile, const Advance& how = nullptr);
    // World time moved so far.
    std::int64_t movedMs() const { return movedMs_; }

private:
    Advance advance_;
    HostMs hostMs_;
    std::int64_t lastHostMs_ = 0;
    std::int64_t earnedMs_ = 0;
    std::int64_t movedMs_ = 0;
};

} // namespace showcase
