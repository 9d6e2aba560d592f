#pragma once

#include "chipsdk/link/AbstractHost.h"
#include "support/sim/chip/HidLoopbackPeer.h"
#include "support/sim/chip/LoopbackHost.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace chipsim {

// A quiet check for VirtualTimeDriver over a device that the SDK reaches through its real HID host (a
// HidLoopbackPeer in a FakeHidBackend): the host's threads run on real time and are no job threads, so the link is
// watched from outside.
//
// The link is quiet when no frame waits in the host's transmit queue, no answer waits to be read, nothing was
// written since the last look, and the host's receive thread has asked for a report twice since then: it reads
// again only after it has handed what it read to the SDK, so whatever that answer set off has started by then (a
// frame sent, a timer started, a record handed on, all of which other checks see).
//
// While the device is away and the link still open, the link is quiet only once the host has read the loss twice
// (the first read tells its listeners, who are done before it reads again).
//
// While the host cannot read (the link is closed, or the device is away and its loss told) the reads tell nothing,
// and frames and answers left over wait for a reopening, which only time brings: the link then counts as quiet once
// it has been unchanged for `grace` of real time.
//
// Threads: isQuiet from the test thread only.
class HidLinkWatch {
public:
    using HostLookup = std::function<std::shared_ptr<chipsdk::AbstractHost>()>;

    // `host` finds the SDK's host of the device now (none while it has none).
    HidLinkWatch(std::shared_ptr<HidLoopbackPeer> link, std::shared_ptr<LoopbackPeer> device, HostLookup host,
                 std::chrono::milliseconds grace = std::chrono::milliseconds(50));

    bool isQuiet();

private:
    std::shared_ptr<HidLoopbackPeer> mLink;
    std::shared_ptr<LoopbackPeer> mDevice;
    HostLookup mHost;
    std::chrono::milliseconds mGrace;
    bool mHasBaseline = false;
    SimulatedChip::Traffic mBaseline;
    std::chrono::steady_clock::time_point mBaselineTime;
    static constexpr std::chrono::seconds kLossBound{10};
    bool mLossSeen = false;
    long mGoneAtLoss = 0;
    std::chrono::steady_clock::time_point mLossTime;
};

} // namespace chipsim
