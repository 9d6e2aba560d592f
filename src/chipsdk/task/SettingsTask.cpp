#include "chipsdk/task/SettingsTask.h"

#include "chipsdk/base/MarloLogger.h"
#include "chipsdk/command/BaseRcpPacket.h"
#include "chipsdk/records/registry/DeviceRegistry.h"

namespace chipsdk {

SettingsTask::SettingsTask(int handle, TaskEnum taskEnum, const std::string& className, int32_t priority, uint32_t code)
    : MarloBaseTask(handle, taskEnum)
{
    mName = makeName(className, handle);
    mPriority = priority;
    setResultCode(code);
}

std::shared_ptr<IRegisteredDevice> SettingsTask::device() const
{
    return DeviceRegistry::current()->GetHandlerByHandle(static_cast<unsigned short>(mHandle));
}

std::shared_ptr<ISettingsDevice> SettingsTask::settingsDevice() const
{
    return std::dynamic_pointer_cast<ISettingsDevice>(device());
}

MarloCmdRecipient SettingsTask::deviceRecipient() const
{
    const auto found = device();
    return found && found->GetConnectedDeviceType() != 0 ? RECIPIENT_REMOTE : RECIPIENT_LOCAL;
}

bool SettingsTask::isPartnerExisting() const
{
    const auto found = device();
    return found && found->IsPartnerExisting();
}

std::string SettingsTask::tagOf(const std::string& tagBase) const
{
    return BaseRcpPacket::makeTag(tagBase, static_cast<uint16_t>(mHandle));
}

std::shared_ptr<RcpBaseResult> SettingsTask::answer(const std::string& tagBase) const
{
    const auto found = mResultMap.find(tagOf(tagBase));
    return found == mResultMap.end() ? nullptr : found->second;
}

std::optional<std::vector<uint8_t>> SettingsTask::answerBytes(const std::string& tagBase) const
{
    return answerBytesOfTag(tagOf(tagBase));
}

std::optional<std::vector<uint8_t>> SettingsTask::answerBytesOfTag(const std::string& tag) const
{
    const auto found = mResultMap.find(tag);
    if (found == mResultMap.end() || !found->second) return std::nullopt;
    return found->second->mResultBytes;
}

std::shared_ptr<BaseMessage> SettingsTask::record(double agentValue, double partnerValue) const
{
    auto message = std::make_shared<BaseMessage>(getResultCode(), STATUS_SUCCESS);
    message->agentValue = agentValue;
    message->partnerValue = partnerValue;
    return message;
}

std::shared_ptr<BaseMessage> SettingsTask::failure(const std::string& reason) const
{
    log(reason);
    return std::make_shared<BaseMessage>(getResultCode(), STATUS_FAIL, mName + ": " + reason);
}

void SettingsTask::log(const std::string& text) const
{
    MarloLogger::getInstance().log(mHandle, 2, mName + " " + text);
}

uint32_t unsignedWordAt(const std::vector<uint8_t>& bytes, std::size_t position)
{
    return static_cast<uint32_t>(bytes[position]) | (static_cast<uint32_t>(bytes[position + 1]) << 8);
}

int32_t signedWordAt(const std::vector<uint8_t>& bytes, std::size_t position)
{
    return static_cast<int16_t>(static_cast<uint16_t>(unsignedWordAt(bytes, position)));
}

} // namespace chipsdk
