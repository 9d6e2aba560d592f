#include "support/sim/chip/HidLinkWatch.h"

#include <utility>

namespace chipsim {

HidLinkWatch::HidLinkWatch(std::shared_ptr<HidLoopbackPeer> link, std::shared_ptr<LoopbackPeer> device, HostLookup host,
                           std::chrono::milliseconds grace)
    : mLink(std::move(link)), mDevice(std::move(device)), mHost(std::move(host)), mGrace(grace)
{
}

bool HidLinkWatch::isQuiet()
{
    const std::shared_ptr<chipsdk::AbstractHost> host = mHost ? mHost() : nullptr;
    const bool open = host && host->isOpened();
    // While the link is closed, frames wait to be sent and answers to be read: they move once it reopens, which
    // only time brings.
    const bool framesWaiting = open && host->getTxIncomeQueueSize() > 0;
    const SimulatedChip::Traffic now = mLink->chip().traffic();
    const auto nowTime = std::chrono::steady_clock::now();
    const bool changed =
        !mHasBaseline || now.frames != mBaseline.frames || now.outputReports != mBaseline.outputReports;
    if (framesWaiting || (open && now.pendingInputReports > 0) || changed) {
        mHasBaseline = true;
        mBaseline = now;
        mBaselineTime = nowTime;
        return false;
    }
    if (now.readRequests >= mBaseline.readRequests + 2) return true;
    const bool reading = open && mDevice->isPresent();
    return !reading && nowTime - mBaselineTime >= mGrace;
}

} // namespace chipsim
