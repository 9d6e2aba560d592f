#pragma once

#include "chipsdk/link/IHostDataListener.h"
#include "chipsdk/link/ListenerRegistry.h"

#include <string>

namespace chipsdk {

// The host's data listeners by key (a control's tag). Packets are offered in key order until one listener
// claims them; a lock time-out of the transmit scheduler goes to every listener. A listener that throws ends
// only the dispatch it was called in.
//
// Threads: packets arrive on the host's receive thread, time-outs on the scheduler's timer thread,
// registrations on any thread (see ListenerRegistry for what removal guarantees).
class HostDataListenerMgr {
public:
    explicit HostDataListenerMgr(int handle);

    bool addListener(const std::string& key, IHostDataListener* listener);
    bool removeListener(const std::string& key);
    bool clearAllListener();

    // True when a listener claimed the packet.
    bool onHostPacketReceived(std::vector<uint8_t>& packet);
    void onHostScheduleTimeout(ITxScheduledData* data);

private:
    std::string mTag = "HostDataListenerMgr";
    int mHandle;
    ListenerRegistry<IHostDataListener> mRegistry;
};

// Two upper-case hex digits per byte, no separator (log text).
std::string BytesToHex(const std::vector<uint8_t>& bytes);

} // namespace chipsdk
