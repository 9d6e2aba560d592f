#include "chipsdk/link/HostStateListenerMgr.h"

#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/base/MarloLogger.h"

namespace chipsdk {

HostStateListenerMgr::HostStateListenerMgr(int handle)
    : mTag(ByteUtility::HandleTag("HostStateListenerMgr", handle)), mHandle(handle)
{
}

bool HostStateListenerMgr::addListener(const std::string& key, IHostStateListener* listener)
{
    return mRegistry.addListener(key, listener);
}

bool HostStateListenerMgr::removeListener(const std::string& key)
{
    return mRegistry.removeListener(key);
}

bool HostStateListenerMgr::clearAllListener()
{
    return mRegistry.clearAllListener();
}

template <typename Call>
void HostStateListenerMgr::toEvery(Call&& call)
{
    try {
        mRegistry.dispatch([&](const std::string& key, IHostStateListener* listener) {
            call(key, listener);
            return false;
        });
    } catch (...) {
        MarloLogger::getInstance().log(mHandle, 1, mTag + " state listener failed");
    }
}

void HostStateListenerMgr::onHostInitialized()
{
    toEvery([](const std::string&, IHostStateListener* listener) { listener->onHostInitialized(); });
}

void HostStateListenerMgr::onHostConnected()
{
    toEvery([](const std::string&, IHostStateListener* listener) { listener->onHostConnected(); });
}

void HostStateListenerMgr::onHostWaitingConnectable()
{
    toEvery([](const std::string&, IHostStateListener* listener) { listener->onHostWaitingConnectable(); });
}

void HostStateListenerMgr::onHostError(int error)
{
    toEvery([error](const std::string&, IHostStateListener* listener) { listener->onHostError(error); });
}

void HostStateListenerMgr::onHostDisconnected()
{
    toEvery([this](const std::string& key, IHostStateListener* listener) {
        if (key.find(kCommonControlWord) != std::string::npos && listener->GetHandle() == mHandle)
            listener->onHostDisconnected();
    });
}

} // namespace chipsdk
