#pragma once

#include "chipsdk/engine/ApiObject.h"
#include "chipsdk/task/MarloBaseTask.h"

#include <functional>
#include <memory>

namespace chipsdk {

// Creates the tasks of the engine's own API operations (product category, device type, partner status, agent
// channel, remote status, custom NV and command). The settings-task layer installs the real factory; until then
// every method gives nothing and the operation is refused with a failure record, so the API call still ends.
class IEngineTaskFactory {
public:
    virtual ~IEngineTaskFactory() = default;
    virtual std::shared_ptr<MarloBaseTask> makeProductCategoryTask(int handle, std::function<void()> clearBuffer) = 0;
    virtual std::shared_ptr<MarloBaseTask> makeNvdmVersionTask(int handle, std::function<void()> clearBuffer) = 0;
    virtual std::shared_ptr<MarloBaseTask> makeDeviceTypeTask(int handle) = 0;
    virtual std::shared_ptr<MarloBaseTask> makeTwsConnectionStatusTask(int handle) = 0;
    virtual std::shared_ptr<MarloBaseTask> makeAgentChannelTask(int handle) = 0;
    virtual std::shared_ptr<MarloBaseTask> makeCheckMmiStateTask(int handle) = 0;
    // With its role-update flag set instead of the report flag.
    virtual std::shared_ptr<MarloBaseTask> makeAwsRoleTask(int handle) = 0;
    virtual std::shared_ptr<MarloBaseTask> makeRemoteProductCategoryTask(int handle) = 0;
    virtual std::shared_ptr<MarloBaseTask> makeCustomReadNvTask(int handle, const NvSettings& settings) = 0;
    virtual std::shared_ptr<MarloBaseTask> makeCustomWriteNvTask(int handle, const NvSettings& settings) = 0;
    virtual std::shared_ptr<MarloBaseTask> makeCustomRcpTask(int handle, const CmdSettings& settings) = 0;
};

class EngineTaskFactory {
public:
    // The factory in force; null until one is installed.
    static std::shared_ptr<IEngineTaskFactory> current();
    // Puts `factory` in force and returns the previous one.
    static std::shared_ptr<IEngineTaskFactory> install(std::shared_ptr<IEngineTaskFactory> factory);
};

} // namespace chipsdk
