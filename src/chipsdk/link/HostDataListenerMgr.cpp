#include "chipsdk/link/HostDataListenerMgr.h"

#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/base/MarloLogger.h"

#include <exception>

namespace chipsdk {

HostDataListenerMgr::HostDataListenerMgr(int handle) : mHandle(handle) {}

bool HostDataListenerMgr::addListener(const std::string& key, IHostDataListener* listener)
{
    return mRegistry.addListener(key, listener);
}

bool HostDataListenerMgr::removeListener(const std::string& key)
{
    return mRegistry.removeListener(key);
}

bool HostDataListenerMgr::clearAllListener()
{
    return mRegistry.clearAllListener();
}

bool HostDataListenerMgr::onHostPacketReceived(std::vector<uint8_t>& packet)
{
    try {
        return mRegistry.dispatch(
            [&](const std::string&, IHostDataListener* listener) { return listener->onHostPacketReceived(packet); });
    } catch (const std::exception& error) {
        MarloLogger::getInstance().log(mHandle, 1, mTag + " listener failed: " + error.what());
    } catch (...) {
        MarloLogger::getInstance().log(mHandle, 1, mTag + " listener failed");
    }
    return false;
}

void HostDataListenerMgr::onHostScheduleTimeout(ITxScheduledData* data)
{
    try {
        mRegistry.dispatch([&](const std::string&, IHostDataListener* listener) {
            listener->onHostScheduleTimeout(data);
            return false;
        });
    } catch (...) {
        MarloLogger::getInstance().log(mHandle, 1, mTag + " time-out listener failed");
    }
}

std::string BytesToHex(const std::vector<uint8_t>& bytes)
{
    return ByteUtility::BytesToHexString(bytes).substr(2);
}

} // namespace chipsdk
