#pragma once

#include "chipsdk/link/IHostDataListener.h"
#include "chipsdk/link/ListenerRegistry.h"

#include <string>

namespace chipsdk {

// The host's state listeners by key. Every event goes to every listener in key order, except the disconnection,
// which only reaches plain command-engine controls of the host's own handle (keys containing
// "MarloCommonControl"): the firmware-update and settings controls, and the controls of remote devices sharing
// the host, follow the link by other means.
class HostStateListenerMgr {
public:
    static constexpr const char* kCommonControlWord = "MarloCommonControl";

    explicit HostStateListenerMgr(int handle);

    bool addListener(const std::string& key, IHostStateListener* listener);
    bool removeListener(const std::string& key);
    bool clearAllListener();

    void onHostInitialized();
    void onHostConnected();
    void onHostDisconnected();
    void onHostWaitingConnectable();
    void onHostError(int error);

private:
    template <typename Call>
    void toEvery(Call&& call);

    std::string mTag;
    int mHandle;
    ListenerRegistry<IHostStateListener> mRegistry;
};

} // namespace chipsdk
