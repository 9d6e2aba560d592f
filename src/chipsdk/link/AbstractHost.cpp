#include "chipsdk/link/AbstractHost.h"

#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/link/HidTransport.h"

namespace chipsdk {

bool AbstractHost::TxScheduleListener::onScheduleUpdated(std::vector<uint8_t>& frame)
{
    return mHost->send(frame);
}

void AbstractHost::TxScheduleListener::onScheduleTimeout(ITxScheduledData* item)
{
    mHost->mDataListenerMgr->onHostScheduleTimeout(item);
}

AbstractHost::AbstractHost(int handle)
    : mTag(ByteUtility::HandleTag("AbstractHost", handle)),
      mHandle(handle),
      mStateListenerMgr(std::make_unique<HostStateListenerMgr>(handle)),
      mDataListenerMgr(std::make_unique<HostDataListenerMgr>(handle)),
      mTxScheduleListener(std::make_unique<TxScheduleListener>(handle, this)),
      mTxScheduler(std::make_unique<TxScheduler>(handle, mTxScheduleListener.get()))
{
}

AbstractHost::~AbstractHost() = default;

void AbstractHost::changeTransport(AbstractTransport::Type type)
{
    std::lock_guard<std::mutex> guard(mLayerLock);
    if (type == AbstractTransport::HID)
        mTransport = std::make_shared<HidTransport>(mHandle);
    else if (static_cast<int>(type) != 1)
        mTransport.reset();
    if (mTransport) mTransport->set_host(this);
}

std::shared_ptr<AbstractPhysical> AbstractHost::physical()
{
    std::lock_guard<std::mutex> guard(mLayerLock);
    return mPhysical;
}

std::shared_ptr<AbstractTransport> AbstractHost::transport()
{
    std::lock_guard<std::mutex> guard(mLayerLock);
    return mTransport;
}

void AbstractHost::setPhysical(std::shared_ptr<AbstractPhysical> physical)
{
    std::lock_guard<std::mutex> guard(mLayerLock);
    mPhysical = std::move(physical);
}

bool AbstractHost::addHostDataListener(const std::string& key, IHostDataListener* listener)
{
    return mDataListenerMgr->addListener(key, listener);
}

bool AbstractHost::removeHostDataListener(const std::string& key)
{
    return mDataListenerMgr->removeListener(key);
}

bool AbstractHost::clearAllHostDataListener()
{
    return mDataListenerMgr->clearAllListener();
}

bool AbstractHost::addHostStateListener(const std::string& key, IHostStateListener* listener)
{
    return mStateListenerMgr->addListener(key, listener);
}

bool AbstractHost::removeHostStateListener(const std::string& key)
{
    return mStateListenerMgr->removeListener(key);
}

bool AbstractHost::clearAllHostStateListener()
{
    return mStateListenerMgr->clearAllListener();
}

bool AbstractHost::addTxIncome(const std::vector<uint8_t>& frame)
{
    {
        std::lock_guard<std::mutex> guard(mTxIncomeLock);
        mTxIncome.push_back(frame);
    }
    onTxIncomeAdded();
    return true;
}

std::vector<uint8_t> AbstractHost::getTxIncomeFront()
{
    std::lock_guard<std::mutex> guard(mTxIncomeLock);
    return mTxIncome.empty() ? std::vector<uint8_t>() : mTxIncome.front();
}

void AbstractHost::popTxIncomeFront()
{
    std::lock_guard<std::mutex> guard(mTxIncomeLock);
    if (!mTxIncome.empty()) mTxIncome.pop_front();
}

bool AbstractHost::clearTxIncome()
{
    std::lock_guard<std::mutex> guard(mTxIncomeLock);
    mTxIncome.clear();
    return true;
}

std::size_t AbstractHost::getTxIncomeQueueSize()
{
    std::lock_guard<std::mutex> guard(mTxIncomeLock);
    return mTxIncome.size();
}

bool AbstractHost::addRxIncome(const std::vector<uint8_t>& packet)
{
    std::lock_guard<std::mutex> guard(mRxIncomeLock);
    mRxIncome.push_back(packet);
    return true;
}

std::vector<uint8_t> AbstractHost::getRxIncomeFront()
{
    std::lock_guard<std::mutex> guard(mRxIncomeLock);
    return mRxIncome.empty() ? std::vector<uint8_t>() : mRxIncome.front();
}

std::size_t AbstractHost::getRxIncomeQueueSize()
{
    std::lock_guard<std::mutex> guard(mRxIncomeLock);
    return mRxIncome.size();
}

void AbstractHost::popRxIncomeFront()
{
    std::lock_guard<std::mutex> guard(mRxIncomeLock);
    if (!mRxIncome.empty()) mRxIncome.pop_front();
}

bool AbstractHost::clearRxIncome()
{
    std::lock_guard<std::mutex> guard(mRxIncomeLock);
    mRxIncome.clear();
    return true;
}

void AbstractHost::ClearBufferQueue()
{
    clearTxIncome();
    clearRxIncome();
    if (auto currentTransport = transport()) {
        currentTransport->clearTxPacketQueue();
        currentTransport->clearRxPacketQueue();
    }
}

} // namespace chipsdk
