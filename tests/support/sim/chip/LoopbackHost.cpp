/*
 * Passes each sent frame to the peer on the calling thread, then posts the answers, and the news
 * of a lost link, to one receive thread. Sharing that queue means answers posted before a loss
 * reach the listeners ahead of the disconnection.
 */
#include "support/sim/chip/LoopbackHost.h"

namespace chipsim {

LoopbackHost::LoopbackHost(int handle, std::shared_ptr<LoopbackPeer> peer)
    : AbstractHost(handle), mPeer(std::move(peer)), mClock(chipsdk::SdkClock::current())
{
    scheduler().setNextItemPause(std::chrono::microseconds(0));
}

LoopbackHost::~LoopbackHost()
{
    // Queued jobs capture this, so they are run out before teardown goes on.
    mReceiver.waitIdle();
    mTxScheduler->clear();
}

bool LoopbackHost::isOpened()
{
    return !mUnplugged && mPeer->isPresent();
}

bool LoopbackHost::reopen()
{
    ++mReopenAttempts;
    const bool opened = !mUnplugged && mPeer->reopenAttempt();
    if (opened) mLinkUp = true;
    return opened;
}

bool LoopbackHost::send(const std::vector<uint8_t>& frame)
{
    {
        std::lock_guard<std::mutex> guard(mLock);
        mSent.push_back(frame);
        mSentTimes.push_back(mClock->now());
    }
    if (!isOpened()) {
        noticeLoss();
        return false;
    }
    for (const Frame& answer : mPeer->handle(frame)) deliver(answer);
    // A command that makes the device leave (the commit) is answered first.
    if (!isOpened()) noticeLoss();
    return true;
}

void LoopbackHost::sendToScheduler(chipsdk::ITxScheduledData* item)
{
    mTxScheduler->scheduleData(item);
}

void LoopbackHost::unlockScheduler(const std::string& lockerKey)
{
    mTxScheduler->notifyScheduleComplete(lockerKey);
}

void LoopbackHost::inject(const Frame& frame)
{
    deliver(frame);
}

void LoopbackHost::unplug()
{
    mUnplugged = true;
    noticeLoss();
}

void LoopbackHost::replug()
{
    // The loss report stays disarmed until reopen() succeeds, even if isOpened() is already true.
    mUnplugged = false;
}

std::vector<LoopbackHost::Frame> LoopbackHost::sentFrames()
{
    std::lock_guard<std::mutex> guard(mLock);
    return mSent;
}

std::vector<chipsdk::SdkClock::TimePoint> LoopbackHost::sentTimes()
{
    std::lock_guard<std::mutex> guard(mLock);
    return mSentTimes;
}

void LoopbackHost::deliver(const Frame& frame)
{
    const int inFlight = ++mInFlight;
    int most = mMostInFlight.load();
    // A failed exchange reloads most: with inFlight 3 and most 2, another thread storing 4 ends
    // the loop and 4 stands.
    while (inFlight > most && !mMostInFlight.compare_exchange_weak(most, inFlight)) {
    }
    mReceiver.post([this, frame] {
        // Counted down before the listener runs, so an answer being handled is no longer in
        // flight.
        --mInFlight;
        Frame copy = frame;
        mDataListenerMgr->onHostPacketReceived(copy);
    });
}

void LoopbackHost::noticeLoss()
{
    // When send() and unplug() both find the link gone, the exchange lets just one of them post
    // the disconnection.
    if (!mLinkUp.exchange(false)) return;
    mReceiver.post([this] { mStateListenerMgr->onHostDisconnected(); });
}

} // namespace chipsim
