#include "chipsdk/task/SettingsTaskFactory.h"

#include "chipsdk/task/common/GetAgentChannelTask.h"
#include "chipsdk/task/common/GetAwsRoleTask.h"
#include "chipsdk/task/common/GetDeviceTypeTask.h"
#include "chipsdk/task/common/GetNvdmVersionTask.h"
#include "chipsdk/task/common/GetTwsConnectionStatusTask.h"
#include "chipsdk/task/custom/CustomRcpTask.h"
#include "chipsdk/task/custom/CustomReadNVTask.h"
#include "chipsdk/task/custom/CustomWriteNVTask.h"
#include "chipsdk/task/device_info/GetProductCategoryTask.h"
#include "chipsdk/task/device_info/GetRemoteProductCategoryTask.h"
#include "chipsdk/task/fota/CheckMmiStateTask.h"

#include <algorithm>

namespace chipsdk {

namespace {

// The records' byte areas hold at most 512 bytes, whatever length they declare.
constexpr std::size_t kLargestRecordData = 512;

} // namespace

std::shared_ptr<MarloBaseTask> SettingsTaskFactory::makeProductCategoryTask(int handle,
                                                                            std::function<void()> clearBuffer)
{
    auto task = std::make_shared<GetProductCategoryTask>(handle);
    task->registerHandleQueryActionCallback(std::move(clearBuffer));
    return task;
}

std::shared_ptr<MarloBaseTask> SettingsTaskFactory::makeNvdmVersionTask(int handle, std::function<void()> clearBuffer)
{
    auto task = std::make_shared<GetNvdmVersionTask>(handle);
    task->registerHandleQueryActionCallback(std::move(clearBuffer));
    return task;
}

std::shared_ptr<MarloBaseTask> SettingsTaskFactory::makeDeviceTypeTask(int handle)
{
    return std::make_shared<GetDeviceTypeTask>(handle);
}

std::shared_ptr<MarloBaseTask> SettingsTaskFactory::makeTwsConnectionStatusTask(int handle)
{
    return std::make_shared<GetTwsConnectionStatusTask>(handle);
}

std::shared_ptr<MarloBaseTask> SettingsTaskFactory::makeAgentChannelTask(int handle)
{
    return std::make_shared<GetAgentChannelTask>(handle);
}

std::shared_ptr<MarloBaseTask> SettingsTaskFactory::makeCheckMmiStateTask(int handle)
{
    return std::make_shared<CheckMmiStateTask>(handle);
}

std::shared_ptr<MarloBaseTask> SettingsTaskFactory::makeAwsRoleTask(int handle)
{
    // The remote-status check asks for the role to address the device behind the dongle by it.
    auto task = std::make_shared<GetAwsRoleTask>(handle);
    task->mIsUpdateRecipient = true;
    return task;
}

std::shared_ptr<MarloBaseTask> SettingsTaskFactory::makeRemoteProductCategoryTask(int handle)
{
    return std::make_shared<GetRemoteProductCategoryTask>(handle);
}

std::shared_ptr<MarloBaseTask> SettingsTaskFactory::makeCustomReadNvTask(int handle, const NvSettings& settings)
{
    auto task = std::make_shared<CustomReadNVTask>(handle);
    task->mCmdRecipient = settings.recipient;
    task->mNvKeyId = settings.nv_key;
    return task;
}

std::shared_ptr<MarloBaseTask> SettingsTaskFactory::makeCustomWriteNvTask(int handle, const NvSettings& settings)
{
    auto task = std::make_shared<CustomWriteNVTask>(handle);
    task->mCmdRecipient = settings.recipient;
    task->mNvKeyId = settings.nv_key;
    const std::size_t length = std::min<std::size_t>(settings.length, kLargestRecordData);
    task->mData.assign(settings.data, settings.data + length);
    return task;
}

std::shared_ptr<MarloBaseTask> SettingsTaskFactory::makeCustomRcpTask(int handle, const CmdSettings& settings)
{
    auto task = std::make_shared<CustomRcpTask>(handle);
    task->mCmdRecipient = settings.recipient;
    task->mRespType = settings.resp_type;
    const std::size_t length = std::min<std::size_t>(settings.length, kLargestRecordData);
    task->mCmd.assign(settings.data, settings.data + length);
    return task;
}

} // namespace chipsdk
