#pragma once

#include "chipsdk/link/ConcurrentDictionary.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace chipsdk {

// Listener registrations by key, shared by the host's data and state registries.
//
// Dispatch walks a copy of the registrations taken under the lock and calls each listener without holding it,
// so listeners may add or remove registrations (their own included) while being called. A listener removed
// meanwhile is skipped, and removeListener waits for dispatches running on other threads to finish: once it
// returns, the removed listener is not called again and its owner may destroy it. Callers therefore remove
// listeners without holding locks that the listeners themselves take.
template <typename Listener>
class ListenerRegistry {
public:
    ~ListenerRegistry() { clearAllListener(); }

    bool addListener(const std::string& key, Listener* listener)
    {
        if (key.empty() || listener == nullptr) return false;
        std::lock_guard<std::mutex> guard(mRegistryLock);
        return mNameListenerMap.TryAdd(key, listener);
    }

    bool removeListener(const std::string& key)
    {
        if (key.empty()) return false;
        std::unique_lock<std::mutex> lock(mRegistryLock);
        Listener* removed = nullptr;
        if (!mNameListenerMap.TryRemove(key, removed)) return false;
        waitForOtherDispatches(lock);
        return true;
    }

    bool clearAllListener()
    {
        std::unique_lock<std::mutex> lock(mRegistryLock);
        mNameListenerMap.Clear();
        waitForOtherDispatches(lock);
        return true;
    }

    // Calls `visit(key, listener)` in key order until it returns true; returns whether one did.
    template <typename Visit>
    bool dispatch(Visit&& visit)
    {
        std::vector<std::pair<std::string, Listener*>> registrations;
        {
            std::lock_guard<std::mutex> guard(mRegistryLock);
            registrations = mNameListenerMap.Snapshot();
            mDispatching.push_back(std::this_thread::get_id());
        }
        struct Finish {
            ListenerRegistry& registry;
            ~Finish() { registry.endDispatch(); }
        } finish{*this};
        for (const auto& [key, listener] : registrations) {
            {
                std::lock_guard<std::mutex> guard(mRegistryLock);
                if (!mNameListenerMap.Holds(key, listener)) continue;
            }
            if (visit(key, listener)) return true;
        }
        return false;
    }

private:
    bool dispatchingOnThisThread() const
    {
        for (const std::thread::id& id : mDispatching) {
            if (id == std::this_thread::get_id()) return true;
        }
        return false;
    }

    bool otherThreadDispatching() const
    {
        for (const std::thread::id& id : mDispatching) {
            if (id != std::this_thread::get_id()) return true;
        }
        return false;
    }

    void waitForOtherDispatches(std::unique_lock<std::mutex>& lock)
    {
        // A thread that is itself inside a dispatch cannot wait for the others (they might wait for it).
        if (dispatchingOnThisThread()) return;
        mIdle.wait(lock, [this] { return !otherThreadDispatching(); });
    }

    void endDispatch()
    {
        {
            std::lock_guard<std::mutex> guard(mRegistryLock);
            for (auto it = mDispatching.begin(); it != mDispatching.end(); ++it) {
                if (*it == std::this_thread::get_id()) {
                    mDispatching.erase(it);
                    break;
                }
            }
        }
        mIdle.notify_all();
    }

    std::mutex mRegistryLock;
    ConcurrentDictionary<std::string, Listener> mNameListenerMap;
    std::vector<std::thread::id> mDispatching; // one entry per dispatch in progress
    std::condition_variable mIdle;
};

} // namespace chipsdk
