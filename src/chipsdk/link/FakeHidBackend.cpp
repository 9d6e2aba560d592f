/*
 * Simulates HID interfaces in memory, so that an opened connection passes its reports straight to
 * the plugged-in peer object. Plugging adds a list entry with a shared presence flag, open hands
 * that flag to the connection, and unplugging clears it, so connections already open start failing
 * although their entry is gone. One mutex guards the list, the flags and the counters, and it is
 * released before a peer is called. Connections keep a reference to the backend and lock its mutex
 * even when destroyed, so the backend has to outlive them.
 */
#include "chipsdk/link/FakeHidBackend.h"

#include <algorithm>

namespace chipsdk {

class FakeHidBackend::Connection : public HidConnection {
public:
    Connection(FakeHidBackend& backend, const Interface& interface)
        : mBackend(backend), mInfo(interface.info), mPeer(interface.peer), mPresent(interface.present)
    {
    }
    ~Connection() override { close(); }

    int getSerialNumber(std::wstring& serialNumber) override
    {
        if (!usable()) return -2;
        serialNumber = mInfo.serialNumber;
        return 0;
    }

    int getInputReport(uint8_t* buffer, std::size_t length) override
    {
        if (!usable()) return -2;
        return mPeer->onGetInputReport(buffer, length);
    }

    int write(const uint8_t* data, std::size_t length) override
    {
        if (!usable()) return -2;
        return mPeer->onOutputReport(data, length);
    }

    void close() override
    {
        std::lock_guard<std::mutex> guard(mBackend.mLock);
        // An explicit close and the destructor both come here, and the second call must not lower
        // the count again: one open, then close and destruction, takes it 0, 1, 0.
        if (!mClosed) {
            mClosed = true;
            --*mBackend.mOpenConnections;
        }
    }

private:
    // The lock covers only the check, so an unplug during a peer call lets that call finish and
    // the next one returns -2.
    bool usable()
    {
        std::lock_guard<std::mutex> guard(mBackend.mLock);
        return !mClosed && *mPresent;
    }

    FakeHidBackend& mBackend;
    HidDeviceInfo mInfo;
    std::shared_ptr<FakeHidPeer> mPeer;
    std::shared_ptr<bool> mPresent;
    bool mClosed = false;
};

void FakeHidBackend::plug(const HidDeviceInfo& info, std::shared_ptr<FakeHidPeer> peer)
{
    std::lock_guard<std::mutex> guard(mLock);
    mInterfaces.push_back({info, std::move(peer), std::make_shared<bool>(true)});
}

void FakeHidBackend::unplug(const std::string& path)
{
    std::lock_guard<std::mutex> guard(mLock);
    for (auto it = mInterfaces.begin(); it != mInterfaces.end();) {
        // There is no early exit: every entry plugged in under this path goes, and erase returns
        // the next valid iterator.
        if (it->info.path == path) {
            *it->present = false;
            it = mInterfaces.erase(it);
        } else {
            ++it;
        }
    }
}

void FakeHidBackend::setOpenRefused(bool refused)
{
    std::lock_guard<std::mutex> guard(mLock);
    mOpenRefused = refused;
}

std::vector<HidDeviceInfo> FakeHidBackend::enumerate(uint16_t vendorId, uint16_t productId)
{
    std::lock_guard<std::mutex> guard(mLock);
    ++mEnumerateCount;
    std::vector<HidDeviceInfo> list;
    for (const Interface& interface : mInterfaces) {
        // hidapi treats 0 as "any" for both ids.
        if ((vendorId == 0 || interface.info.vendorId == vendorId) &&
            (productId == 0 || interface.info.productId == productId))
            list.push_back(interface.info);
    }
    return list;
}

std::unique_ptr<HidConnection> FakeHidBackend::open(const std::string& path)
{
    std::shared_ptr<FakeHidPeer> peer;
    {
        std::lock_guard<std::mutex> guard(mLock);
        // Recorded before the checks, so refused and unknown paths appear in the list as well.
        mOpenedPaths.push_back(path);
        if (mOpenRefused) return nullptr;
        auto found = std::find_if(mInterfaces.begin(), mInterfaces.end(),
                                  [&](const Interface& interface) { return interface.info.path == path; });
        if (found == mInterfaces.end()) return nullptr;
        peer = found->peer;
    }
    // Asked outside the lock: the peer may be busy answering a report of another connection.
    if (!peer->onOpen()) return nullptr;
    std::lock_guard<std::mutex> guard(mLock);
    // Searched again because the list may have changed while the lock was free, which could leave
    // the first iterator dangling.
    auto found = std::find_if(mInterfaces.begin(), mInterfaces.end(),
                              [&](const Interface& interface) { return interface.info.path == path; });
    if (found == mInterfaces.end()) return nullptr; // unplugged meanwhile
    ++*mOpenConnections;
    return std::make_unique<Connection>(*this, *found);
}

std::vector<std::string> FakeHidBackend::openedPaths() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mOpenedPaths;
}

int FakeHidBackend::enumerateCount() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mEnumerateCount;
}

int FakeHidBackend::openConnectionCount() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return *mOpenConnections;
}

} // namespace chipsdk
