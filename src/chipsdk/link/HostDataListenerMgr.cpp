#include "chipsdk/link/HostDataListenerMgr.h"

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
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t byte : bytes) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0F]);
    }
    return text;
}

}  // namespace chipsdk
