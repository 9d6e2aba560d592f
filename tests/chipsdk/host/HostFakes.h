#pragma once

#include "chipsdk/link/IHostDataListener.h"
#include "chipsdk/link/ITxScheduledData.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace hostfakes {

using Bytes = std::vector<uint8_t>;

// Collects values from other threads and lets the test wait for a count of them.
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
    std::vector<T> waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mLock);
        mChanged.wait(lock, [&] { return mValues.size() >= count; });
        return mValues;
    }
    std::vector<T> values()
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mValues;
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    std::vector<T> mValues;
};

class DataListener : public chipsdk::IHostDataListener {
public:
    explicit DataListener(std::string name, bool claims = true) : name(std::move(name)), claims(claims) {}
    bool onHostPacketReceived(std::vector<uint8_t>& packet) override
    {
        if (onPacket) onPacket(packet);
        packets.add(packet);
        return claims;
    }
    void onHostScheduleTimeout(chipsdk::ITxScheduledData* data) override { timeouts.add(data); }

    std::string name;
    bool claims;
    std::function<void(const Bytes&)> onPacket;
    Recorder<Bytes> packets;
    Recorder<chipsdk::ITxScheduledData*> timeouts;
};

class StateListener : public chipsdk::IHostStateListener {
public:
    explicit StateListener(int handle = 0) : handle(handle) {}
    void onHostConnected() override { events.add("connected"); }
    void onHostDisconnected() override { events.add("disconnected"); }
    void onHostWaitingConnectable() override { events.add("waiting"); }
    void onHostInitialized() override { events.add("initialized"); }
    void onHostError(int error) override { events.add("error " + std::to_string(error)); }
    int GetHandle() override { return handle; }

    int handle;
    Recorder<std::string> events;
};

// A schedulable item with a list of frames; its priority may change once its frame has been pulled.
class FakeItem : public chipsdk::ITxScheduledData {
public:
    FakeItem(std::string key, int priority, Bytes frame, int priorityAfterSend = -1)
        : key(std::move(key)),
          priority(priority),
          priorityAfterSend(priorityAfterSend < 0 ? priority : priorityAfterSend),
          frame(std::move(frame))
    {
    }
    std::vector<uint8_t> getData() override
    {
        std::lock_guard<std::mutex> guard(lock);
        sent = true;
        return frame;
    }
    int getPriority() override
    {
        std::lock_guard<std::mutex> guard(lock);
        return sent ? priorityAfterSend : priority;
    }
    std::string getLockerKey() override { return key; }

    std::string key;
    int priority;
    int priorityAfterSend;
    Bytes frame;
    bool sent = false;
    std::mutex lock;
};

class ScheduleListener : public chipsdk::ITxScheduleListener {
public:
    bool onScheduleUpdated(std::vector<uint8_t>& frame) override
    {
        frames.add(frame);
        return true;
    }
    void onScheduleTimeout(chipsdk::ITxScheduledData* item) override
    {
        if (onTimeout) onTimeout(item);
        timeouts.add(item);
    }

    std::function<void(chipsdk::ITxScheduledData*)> onTimeout;
    Recorder<Bytes> frames;
    Recorder<chipsdk::ITxScheduledData*> timeouts;
};

} // namespace hostfakes
