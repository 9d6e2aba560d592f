#pragma once

#include "chipsdk/engine/EngineTaskFactory.h"

namespace chipsdk {

// The tasks of the engine's own API operations, made by the settings-task layer. The SDK installs it when it
// starts (EngineTaskFactory::install(std::make_shared<SettingsTaskFactory>())).
//
// Threads: stateless; any thread.
class SettingsTaskFactory final : public IEngineTaskFactory {
public:
    std::shared_ptr<MarloBaseTask> makeProductCategoryTask(int handle, std::function<void()> clearBuffer) override;
    std::shared_ptr<MarloBaseTask> makeNvdmVersionTask(int handle, std::function<void()> clearBuffer) override;
    std::shared_ptr<MarloBaseTask> makeDeviceTypeTask(int handle) override;
    std::shared_ptr<MarloBaseTask> makeTwsConnectionStatusTask(int handle) override;
    std::shared_ptr<MarloBaseTask> makeAgentChannelTask(int handle) override;
    std::shared_ptr<MarloBaseTask> makeCheckMmiStateTask(int handle) override;
    std::shared_ptr<MarloBaseTask> makeAwsRoleTask(int handle) override;
    std::shared_ptr<MarloBaseTask> makeRemoteProductCategoryTask(int handle) override;
    std::shared_ptr<MarloBaseTask> makeCustomReadNvTask(int handle, const NvSettings& settings) override;
    std::shared_ptr<MarloBaseTask> makeCustomWriteNvTask(int handle, const NvSettings& settings) override;
    std::shared_ptr<MarloBaseTask> makeCustomRcpTask(int handle, const CmdSettings& settings) override;
};

} // namespace chipsdk
