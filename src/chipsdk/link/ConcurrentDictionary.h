#pragma once

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace chipsdk {

// A key-ordered map of non-owned pointers with its own lock.
template <typename Key, typename T>
class ConcurrentDictionary {
public:
    // Inserts the pair; an existing key keeps its old value. True when inserted.
    bool TryAdd(const Key& key, T* value)
    {
        std::lock_guard<std::mutex> guard(mMapLock);
        return mMap.emplace(key, value).second;
    }

    // Stores the key's value in `value` and erases the key; false (and `value` null) when the key is absent.
    bool TryRemove(const Key& key, T*& value)
    {
        std::lock_guard<std::mutex> guard(mMapLock);
        auto found = mMap.find(key);
        if (found == mMap.end()) {
            value = nullptr;
            return false;
        }
        value = found->second;
        mMap.erase(found);
        return true;
    }

    // True when `key` is registered with exactly this value.
    bool Holds(const Key& key, const T* value) const
    {
        std::lock_guard<std::mutex> guard(mMapLock);
        auto found = mMap.find(key);
        return found != mMap.end() && found->second == value;
    }

    std::vector<std::pair<Key, T*>> Snapshot() const
    {
        std::lock_guard<std::mutex> guard(mMapLock);
        return {mMap.begin(), mMap.end()};
    }

    void Clear()
    {
        std::lock_guard<std::mutex> guard(mMapLock);
        mMap.clear();
    }

private:
    std::map<Key, T*> mMap;
    mutable std::mutex mMapLock;
};

} // namespace chipsdk
