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
    if (open && !mDevice->isPresent()) {
        // The host has not closed the link: it is still to notice the loss, or to finish telling its listeners,
        // which it has done once it reads again. However loaded the machine, time must not move before that (a
        // response timer would end the run instead of the loss). A host that stops reading is given kLossBound.
        const long gone = mLink->goneReads();
        if (!mLossSeen) {
            mLossSeen = true;
            mGoneAtLoss = gone;
            mLossTime = nowTime;
        }
        if (gone < mGoneAtLoss + 2 && nowTime - mLossTime < kLossBound) return false;
    } else {
        mLossSeen = false;
    }
    const bool reading = open && mDevice->isPresent();
    return !reading && nowTime - mBaselineTime >= mGrace;
}

} // namespace chipsim
