#pragma once

#include "chipsdk/command/BaseRcpPacket.h"
#include "chipsdk/engine/ApiObject.h"
#include "chipsdk/engine/IEngineDevice.h"
#include "chipsdk/engine/MarloCommonControl.h"
#include "chipsdk/link/AbstractHost.h"
#include "chipsdk/records/registry/IDeviceRegistry.h"
#include "chipsdk/task/MarloBaseTask.h"
#include "support/sim/chip/JobThread.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace enginefakes {

using Bytes = std::vector<uint8_t>;
using namespace chipsdk;

// Values arriving on other threads, with waits on a condition instead of on time.
template <typename T>
class Recorder {
public:
    void add(const T& value)
    {
        {
            std::lock_guard<std::mutex> guard(mLock);
            mValues.push_back(value);
        }
        mChanged.notify_all();
    }
    std::vector<T> waitUntil(const std::function<bool(const std::vector<T>&)>& done)
    {
        std::unique_lock<std::mutex> lock(mLock);
        mChanged.wait(lock, [&] { return done(mValues); });
        return mValues;
    }
    std::vector<T> waitFor(std::size_t count)
    {
        return waitUntil([count](const std::vector<T>& values) { return values.size() >= count; });
    }
    std::vector<T> values()
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mValues;
    }
    void clear()
    {
        std::lock_guard<std::mutex> guard(mLock);
        mValues.clear();
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    std::vector<T> mValues;
};

// A response frame as the host delivers it: [recipient][05][type][length LE][id LE][status][extra...].
inline Bytes response(uint16_t rcpId, uint8_t status = 0, uint8_t type = 0x5B, Bytes extra = {},
                      uint8_t recipient = 0x00)
{
    const std::size_t length = 3 + extra.size();
    Bytes frame{recipient,
                0x05,
                type,
                static_cast<uint8_t>(length & 0xFF),
                static_cast<uint8_t>(length >> 8),
                static_cast<uint8_t>(rcpId & 0xFF),
                static_cast<uint8_t>(rcpId >> 8),
                status};
    frame.insert(frame.end(), extra.begin(), extra.end());
    return frame;
}

// A packet with the base frame checks; it can refuse the status of its next answers (a parser that accepts the
// answer but leaves the status failed), and can be a command that expects no answer.
class TestPacket : public BaseRcpPacket {
public:
    TestPacket(int handle, uint16_t rcpId, const std::string& name, uint8_t requestType = kTypeCommand)
        : BaseRcpPacket(handle)
    {
        mTag = makeTag(name, static_cast<uint16_t>(handle));
        mRcpId = rcpId;
        mRcpType = requestType;
        genRcpPacket(rcpId, requestType, Bytes{0x01});
    }
    bool respParser(std::vector<uint8_t>& response) override
    {
        if (!BaseRcpPacket::respParser(response)) return false;
        if (refusals > 0) {
            --refusals;
            mStatusPass = false;
            mErrorCode = ErrorDef::ERROR_STATUS;
            return true;
        }
        setResult(std::make_shared<RcpBaseResult>(mPureResp));
        return true;
    }
    int refusals = 0;
};

// A task over given packets; its record names the tags it got answers for.
class TestTask : public MarloBaseTask {
public:
    TestTask(int handle, std::string name, std::vector<std::shared_ptr<BaseRcpPacket>> packets, uint32_t code = 777)
        : MarloBaseTask(handle, TaskEnum::READ_NV), packets(std::move(packets)), code(code)
    {
        mName = makeName(name, handle);
        setResultCode(code);
    }
    void genTaskCmdList() override
    {
        ++generated;
        mTaskCmdList = packets;
    }
    std::shared_ptr<BaseMessage> getResults() override
    {
        ++resultsAsked;
        if (skipOnResult) mSkipType = *skipOnResult;
        auto message = std::make_shared<BaseMessage>();
        message->code = code;
        message->status = STATUS_SUCCESS;
        std::string text;
        for (const auto& [tag, result] : mResultMap) text += tag + ";";
        message->setText(text);
        return message;
    }
    std::vector<std::shared_ptr<BaseRcpPacket>> packets;
    uint32_t code;
    int generated = 0;
    int resultsAsked = 0;
    std::optional<SkipType> skipOnResult;
};

// A host without a link: frames handed to it are recorded, and packets, disconnections and errors are injected
// on a receive thread of its own, as the real host's receive thread delivers them.
class FakeHost : public AbstractHost {
public:
    FakeHost() : AbstractHost(0) { scheduler().setNextItemPause(std::chrono::microseconds(0)); }
    ~FakeHost() override
    {
        mReceiver.waitIdle();
        mTxScheduler->clear();
    }

    bool openBus() override { return true; }
    bool start() override { return true; }
    bool closeBus() override { return true; }
    bool reopen() override { return true; }
    bool isOpened() override { return true; }
    bool send(const std::vector<uint8_t>& frame) override
    {
        frames.add(frame);
        return true;
    }
    void sendToScheduler(ITxScheduledData* item) override
    {
        if (autoSchedule)
            mTxScheduler->scheduleData(item);
        else
            scheduled.add(item);
    }
    void unlockScheduler(const std::string& lockerKey) override { mTxScheduler->notifyScheduleComplete(lockerKey); }
    void releaseResource() override {}

    // Delivered on the receive thread, in order. Returns at once.
    void inject(const Bytes& packet)
    {
        post([this, packet] {
            Bytes copy = packet;
            consumed.add(mDataListenerMgr->onHostPacketReceived(copy));
        });
    }
    void injectDisconnect()
    {
        post([this] { mStateListenerMgr->onHostDisconnected(); });
    }
    void injectError(int error)
    {
        post([this, error] { mStateListenerMgr->onHostError(error); });
    }
    // Waits until everything injected so far has been delivered.
    void waitIdle() { mReceiver.waitIdle(); }

    bool autoSchedule = true;
    Recorder<Bytes> frames;
    Recorder<ITxScheduledData*> scheduled;
    Recorder<bool> consumed;

private:
    void post(std::function<void()> job) { mReceiver.post(std::move(job)); }

    chipsim::JobThread mReceiver;
};

class FakeApiListener : public IApiScheduleListener {
public:
    void onScheduleUpdated(ApiObject api) override
    {
        started.add(api);
        if (onStart) onStart(api);
    }
    void onScheduleTimeout(ApiObject) override {}
    void onScheduleComplete(std::string lockerKey) override
    {
        std::function<void(const std::string&)> hook;
        {
            std::lock_guard<std::mutex> guard(hookLock);
            hook = onComplete;
        }
        if (hook) hook(lockerKey);
        completed.add(lockerKey);
    }
    void onScheduleClear(std::string lockerKey) override { cleared.add(lockerKey); }

    std::function<void(const ApiObject&)> onStart;
    void setOnComplete(std::function<void(const std::string&)> hook)
    {
        std::lock_guard<std::mutex> guard(hookLock);
        onComplete = std::move(hook);
    }

    std::mutex hookLock;
    std::function<void(const std::string&)> onComplete;
    Recorder<ApiObject> started;
    Recorder<std::string> completed;
    Recorder<std::string> cleared;
};

// A device object as the engine sees it.
class FakeDevice : public IRegisteredDevice, public IEngineDevice {
public:
    unsigned char GetConnectionMode() const override { return 0; }
    unsigned char GetRoleByte() const override { return 0x80; }
    void SetAgentChannelFlag(bool value) override { agentChannel = value; }
    bool GetDfuCommitFlag() const override { return commitFlag; }

    std::atomic<bool> agentChannel{false};
    std::atomic<bool> commitFlag{false};
};

class FakeRegistry : public IDeviceRegistry {
public:
    std::shared_ptr<IRegisteredDevice> GetHandlerByHandle(unsigned short handle) const override
    {
        std::lock_guard<std::mutex> guard(lock);
        auto found = devices.find(handle);
        return found == devices.end() ? nullptr : found->second;
    }
    MarloRelayDst GetRelayDst() const override { return {}; }
    void SetRelayDst(MarloRelayDst) override {}

    mutable std::mutex lock;
    std::map<unsigned short, std::shared_ptr<FakeDevice>> devices;
};

} // namespace enginefakes
