#pragma once

#include "chipsdk/base/SdkClock.h"
#include "chipsdk/link/AbstractHost.h"
#include "support/sim/chip/JobThread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace chipsim {

// A simulated device as the loopback host reaches it.
class LoopbackPeer {
public:
    using Frame = std::vector<uint8_t>;
    virtual ~LoopbackPeer() = default;
    // The answers to one frame (recipient byte first, both ways).
    virtual std::vector<Frame> handle(const Frame& frame) = 0;
    // Whether the device can be opened now.
    virtual bool isPresent() = 0;
    // The host tries to open the device again; true when it is there.
    virtual bool reopenAttempt() = 0;
};

// A host without a HID link: every frame the SDK sends goes straight to the peer, on the sending thread, and the
// peer's answers come back on the host's own receive thread, in order, as GeneralHost delivers them. So the SDK's
// engine, scheduler and controls run unchanged and every wait is on the SDK clock: with a virtual clock a test
// decides when time moves (isSettled tells when nothing else is going on here).
//
// The link goes away when the peer does (a device rebooting) or when the test unplugs it: the host then reports
// the disconnection once to its state listeners, and frames sent meanwhile are lost.
//
// Send times are read off the SDK clock in force when the host is made.
//
// Thread-safe.
class LoopbackHost final : public chipsdk::AbstractHost {
public:
    using Frame = std::vector<uint8_t>;

    LoopbackHost(int handle, std::shared_ptr<LoopbackPeer> peer);
    ~LoopbackHost() override;

    bool openBus() override { return true; }
    bool start() override { return true; }
    bool closeBus() override { return true; }
    bool reopen() override;
    bool isOpened() override;
    bool send(const std::vector<uint8_t>& frame) override;
    void sendToScheduler(chipsdk::ITxScheduledData* item) override;
    void unlockScheduler(const std::string& lockerKey) override;
    void releaseResource() override {}

    // A frame the device sends on its own, delivered on the receive thread.
    void inject(const Frame& frame);
    void unplug();
    void replug();

    // Every frame the SDK sent (also those lost while the link was gone), in order.
    std::vector<Frame> sentFrames();
    // The SDK clock's time at which each frame was sent.
    std::vector<chipsdk::SdkClock::TimePoint> sentTimes();
    // The most answers that were on their way to the receive thread at one time: the commands in flight.
    int mostAnswersInFlight() const { return mMostInFlight.load(); }
    int reopenAttempts() const { return mReopenAttempts.load(); }
    bool isSettled(chipsdk::VirtualSdkClock& clock) { return mReceiver.isSettled(clock); }
    bool isIdle() { return mReceiver.isIdle(); }
    JobThread& receiver() { return mReceiver; }

private:
    void deliver(const Frame& frame);
    // Reports the link's loss once, when it is found gone.
    void noticeLoss();

    std::shared_ptr<LoopbackPeer> mPeer;
    std::mutex mLock;
    std::vector<Frame> mSent;
    std::vector<chipsdk::SdkClock::TimePoint> mSentTimes;
    std::shared_ptr<chipsdk::SdkClock> mClock;
    std::atomic<int> mInFlight{0};
    std::atomic<int> mMostInFlight{0};
    std::atomic<bool> mUnplugged{false};
    std::atomic<bool> mLinkUp{true};
    std::atomic<int> mReopenAttempts{0};
    JobThread mReceiver;
};

} // namespace chipsim
