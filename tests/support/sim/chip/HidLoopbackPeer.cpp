/*
 * Joins the SDK's HID host to a loopback peer: chip frames go to the peer, and its answers queue
 * until input reads take them. Presence is checked on every read and write, but queued answers
 * outlive the peer.
 */
#include "support/sim/chip/HidLoopbackPeer.h"

#include <utility>

namespace chipsim {

HidLoopbackPeer::HidLoopbackPeer(std::shared_ptr<LoopbackPeer> peer) : mPeer(std::move(peer))
{
    mChip.setFrameHandler([peer = mPeer](SimulatedChip& chip, const SimulatedChip::Frame& frame) {
        for (const SimulatedChip::Frame& answer : peer->handle(frame)) chip.queueResponse(answer);
    });
}

int HidLoopbackPeer::onOutputReport(const uint8_t* data, std::size_t length)
{
    if (!mPeer->isPresent()) return kDeviceGone;
    return mChip.onOutputReport(data, length);
}

int HidLoopbackPeer::onGetInputReport(uint8_t* buffer, std::size_t length)
{
    // What the device said before it went away (the commit's answer) still reaches the host.
    if (!mPeer->isPresent() && mChip.pendingInputReports() == 0) {
        // The exchange gives this error to one read per absence and leaves it out of mGoneReads,
        // so a count of 2 then takes three reads.
        if (const int error = mFirstReadErrorWhenAway.load(); error != 0 && !mAwayErrorTold.exchange(true))
            return error;
        ++mGoneReads;
        return kDeviceGone;
    }
    mAwayErrorTold = false;
    return mChip.onGetInputReport(buffer, length);
}

long HidLoopbackPeer::goneReads() const
{
    return mGoneReads.load();
}

bool HidLoopbackPeer::onOpen()
{
    return mPeer->reopenAttempt();
}

} // namespace chipsim
