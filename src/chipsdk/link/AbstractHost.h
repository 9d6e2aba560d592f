#pragma once

#include "chipsdk/link/AbstractPhysical.h"
#include "chipsdk/link/AbstractTransport.h"
#include "chipsdk/link/HostDataListenerMgr.h"
#include "chipsdk/link/HostStateListenerMgr.h"
#include "chipsdk/link/ITxScheduledData.h"
#include "chipsdk/link/LinkParam.h"
#include "chipsdk/link/TxScheduler.h"

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace chipsdk {

// The link of one device handle: owns the link parameters, physical layer, transport, transmit scheduler and the
// two listener registries. GeneralHost adds the receive and transmit threads.
//
// The physical layer and transport are held through shared pointers: a new openBus replaces them while the
// threads may still be using the earlier ones, which stay alive until the threads let go.
class AbstractHost {
public:
    class TxScheduleListener : public ITxScheduleListener {
    public:
        TxScheduleListener(int handle, AbstractHost* host) : mHost(host), mHandle(handle) {}
        bool onScheduleUpdated(std::vector<uint8_t>& frame) override;
        void onScheduleTimeout(ITxScheduledData* item) override;

    private:
        AbstractHost* mHost;
        [[maybe_unused]] int mHandle; // the link whose schedule this is
    };

    explicit AbstractHost(int handle);
    virtual ~AbstractHost();
    AbstractHost(const AbstractHost&) = delete;
    AbstractHost& operator=(const AbstractHost&) = delete;

    virtual bool openBus() = 0;
    virtual bool start() = 0;
    virtual bool closeBus() = 0;
    virtual bool reopen() = 0;
    virtual bool isOpened() = 0;
    virtual bool send(const std::vector<uint8_t>& frame) = 0;
    virtual void sendToScheduler(ITxScheduledData* item) = 0;
    virtual void unlockScheduler(const std::string& lockerKey) = 0;
    virtual void releaseResource() = 0;

    void changeTransport(AbstractTransport::Type type);
    // Forgets a schedulable item that is going away (see TxScheduler::removeItem).
    void removeFromScheduler(ITxScheduledData* item) { mTxScheduler->removeItem(item); }

    bool addHostDataListener(const std::string& key, IHostDataListener* listener);
    bool removeHostDataListener(const std::string& key);
    bool clearAllHostDataListener();
    bool addHostStateListener(const std::string& key, IHostStateListener* listener);
    bool removeHostStateListener(const std::string& key);
    bool clearAllHostStateListener();

    bool addTxIncome(const std::vector<uint8_t>& frame);
    std::vector<uint8_t> getTxIncomeFront();
    void popTxIncomeFront();
    bool clearTxIncome();
    std::size_t getTxIncomeQueueSize();
    bool addRxIncome(const std::vector<uint8_t>& packet);
    std::vector<uint8_t> getRxIncomeFront();
    std::size_t getRxIncomeQueueSize();
    void popRxIncomeFront();
    bool clearRxIncome();

    // Empties both income queues and the transport's queues and reassembly buffers.
    void ClearBufferQueue();

    int handle() const { return mHandle; }
    TxScheduler& scheduler() { return *mTxScheduler; }
    std::shared_ptr<AbstractPhysical> physical();
    std::shared_ptr<AbstractTransport> transport();

protected:
    void setPhysical(std::shared_ptr<AbstractPhysical> physical);
    // Called when a frame was added to mTxIncome, so that an idle transmit thread wakes up.
    virtual void onTxIncomeAdded() {}

    std::string mTag;
    std::deque<std::vector<uint8_t>> mTxIncome;
    std::deque<std::vector<uint8_t>> mRxIncome;
    std::shared_ptr<LinkParam> mLinkParam;
    int mHandle;
    int mMtu = 0;
    std::mutex mTxIncomeLock;
    std::mutex mRxIncomeLock;
    std::unique_ptr<HostStateListenerMgr> mStateListenerMgr;
    std::unique_ptr<HostDataListenerMgr> mDataListenerMgr;
    std::unique_ptr<TxScheduleListener> mTxScheduleListener;
    std::unique_ptr<TxScheduler> mTxScheduler;

private:
    std::mutex mLayerLock; // guards the two pointers below
    std::shared_ptr<AbstractPhysical> mPhysical;
    std::shared_ptr<AbstractTransport> mTransport;
};

} // namespace chipsdk
