#pragma once

#include "chipsdk/link/FakeHidBackend.h"
#include "support/sim/chip/LoopbackHost.h"
#include "support/sim/chip/SimulatedChip.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace chipsim {

// Plugs a loopback peer (a SimulatedFotaDevice) into a chipsdk::FakeHidBackend, so that the SDK reaches it through
// its real HID host: the reports are cut into frames and the answers queued as input reports as SimulatedChip does,
// the frames handed to the peer.
//
// While the peer is away (rebooting, unplugged) writes fail as for a vanished device node, reads fail once the
// answers it gave before it went are taken, and each opening is one of its reopen attempts: the device comes back
// when the host has tried often enough.
//
// Thread-safe, as SimulatedChip.
class HidLoopbackPeer final : public chipsdk::FakeHidPeer {
public:
    explicit HidLoopbackPeer(std::shared_ptr<LoopbackPeer> peer);

    int onOutputReport(const uint8_t* data, std::size_t length) override;
    int onGetInputReport(uint8_t* buffer, std::size_t length) override;
    bool onOpen() override;

    // The report side: frames received, reports taken.
    SimulatedChip& chip() { return mChip; }
    // Reads that found the device gone: the host learns of a loss from the first and has told its listeners by the
    // next.
    long goneReads() const;
    // Each time the peer goes away, the first read that finds it gone fails with `error` instead (a HID handle that
    // drops under a read, as a chip rebooting on hardware does); 0 (the default) leaves every such read "gone".
    void setFirstReadErrorWhenAway(int error) { mFirstReadErrorWhenAway = error; }

private:
    static constexpr int kDeviceGone = -2;

    std::shared_ptr<LoopbackPeer> mPeer;
    SimulatedChip mChip;
    std::atomic<long> mGoneReads{0};
    std::atomic<int> mFirstReadErrorWhenAway{0};
    std::atomic<bool> mAwayErrorTold{false};
};

} // namespace chipsim
