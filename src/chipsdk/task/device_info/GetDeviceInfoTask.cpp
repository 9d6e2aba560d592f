#include "chipsdk/task/device_info/GetDeviceInfoTask.h"

#include "chipsdk/command/device_info/GetBdAddressCmd.h"
#include "chipsdk/command/device_info/GetClassicDefaultDeviceNameCmd.h"
#include "chipsdk/command/device_info/GetClassicUserDeviceNameCmd.h"
#include "chipsdk/command/device_info/GetFwInfoCmd.h"
#include "chipsdk/command/device_info/GetFwVersionCmd.h"
#include "chipsdk/records/device_info/DeviceInfoDataMap.h"

#include <cstdio>

namespace chipsdk {

namespace {

constexpr unsigned char kAgentVersion = 0;
constexpr unsigned char kPartnerVersion = 1;
constexpr ConnectionProtocol kPreferredProtocol = static_cast<ConnectionProtocol>(16);
constexpr int kSingleDevice = 0;

AudioChannel channel(int number)
{
    return static_cast<AudioChannel>(number);
}

} // namespace

GetDeviceInfoTask::GetDeviceInfoTask(int handle)
    : SettingsTask(handle, TaskEnum::GET_DEVICE_INFO, "GetDeviceInfoTask", kHighPriority, 1012)
{
}

void GetDeviceInfoTask::genTaskCmdList()
{
    mAskedPartner = false;
    addForAgentAndPartner([this](const std::string& side, MarloCmdRecipient recipient) {
        const bool partner = side == "_Partner";
        mAskedPartner = mAskedPartner || partner;
        addPacket(std::make_shared<GetClassicDefaultDeviceNameCmd>(mHandle), "GetClassicDefaultDeviceNameCmd" + side,
                  recipient);
        addPacket(std::make_shared<GetClassicUserDeviceNameCmd>(mHandle), "GetClassicUserDeviceNameCmd" + side,
                  recipient);
        // The device answers for its partner's version: this one is never relayed.
        addPacket(std::make_shared<GetFwVersionCmd>(mHandle, partner ? kPartnerVersion : kAgentVersion),
                  "GetFwVersionCmd" + side, deviceRecipient());
        addPacket(std::make_shared<GetFwInfoCmd>(mHandle), "GetFwInfoCmd" + side, recipient);
        addPacket(std::make_shared<GetBdAddressCmd>(mHandle), "GetBdAddressCmd" + side, recipient);
    });
}

std::string GetDeviceInfoTask::getUTF8orAsciiString(const std::vector<uint8_t>& bytes)
{
    std::string text(bytes.begin(), bytes.end());
    const std::size_t end = text.find_last_not_of(" \t\n\v\f\r");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

std::string GetDeviceInfoTask::getAddressString(const std::vector<uint8_t>& bytes)
{
    std::string text;
    for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte) {
        char pair[3] = {};
        std::snprintf(pair, sizeof pair, "%02X", *byte);
        if (!text.empty()) text += ':';
        text += pair;
    }
    return text;
}

std::optional<MarloDeviceInfo> GetDeviceInfoTask::sideRecord(const std::string& side, std::string& missing) const
{
    MarloDeviceInfo info;
    const auto userName = answerBytes("GetClassicUserDeviceNameCmd" + side);
    if (userName && !userName->empty()) {
        info.setDeviceName(getUTF8orAsciiString(*userName));
    } else {
        const auto defaultName = answerBytes("GetClassicDefaultDeviceNameCmd" + side);
        if (!defaultName) {
            missing = "no device name" + side;
            return std::nullopt;
        }
        info.setDeviceName(getUTF8orAsciiString(*defaultName));
    }
    const auto version = answerBytes("GetFwVersionCmd" + side);
    const auto firmware = answerBytes("GetFwInfoCmd" + side);
    const auto address = answerBytes("GetBdAddressCmd" + side);
    if (!version || !firmware || !address) {
        missing = "no firmware version, firmware information or address" + side;
        return std::nullopt;
    }
    if (firmware->size() < 2 * kIdTextLength) {
        missing = "firmware information" + side + " of " + std::to_string(firmware->size()) + " bytes, shorter than " +
                  std::to_string(2 * kIdTextLength);
        return std::nullopt;
    }
    info.setFirmwareVer(getUTF8orAsciiString(*version));
    info.setDeviceVid(getUTF8orAsciiString({firmware->begin(), firmware->begin() + kIdTextLength}));
    const std::string product =
        getUTF8orAsciiString({firmware->begin() + kIdTextLength, firmware->begin() + 2 * kIdTextLength});
    info.setDevicePid(product);
    // The record has no range of its own for the manufacturer: it carries the product text.
    info.setDeviceMid(product);
    info.setDeviceMAC(getAddressString(*address));
    info.setPreferredProtocol(kPreferredProtocol);
    return info;
}

std::shared_ptr<BaseMessage> GetDeviceInfoTask::getResults()
{
    std::string missing;
    std::optional<MarloDeviceInfo> agent = sideRecord("_Agent", missing);
    if (!agent) return failure(missing);
    agent->setConnectable(true);

    // The partner is listed when it exists now and was asked when the list was built.
    std::optional<MarloDeviceInfo> partner;
    if (mAskedPartner && isPartnerExisting()) {
        partner = sideRecord("_Partner", missing);
        if (!partner) return failure(missing);
        partner->setConnectable(false);
    }

    const auto found = device();
    const int deviceType = found ? found->GetDeviceType() : -1;
    const bool agentChannel = found && found->GetAgentChannelFlag();
    std::vector<MarloDeviceInfo> list;
    if (deviceType == kSingleDevice) {
        agent->setChannel(channel(0));
        agent->setRole(DeviceRole::MASTER);
        list.push_back(*agent);
    } else {
        agent->setChannel(channel(agentChannel ? 2 : 1));
        agent->setRole(DeviceRole::TWS_MASTER);
        list.push_back(*agent);
        if (partner) {
            partner->setChannel(channel(agentChannel ? 1 : 2));
            partner->setRole(DeviceRole::TWS_SLAVE);
            list.push_back(*partner);
        }
    }
    if (auto data = DeviceInfoDataMap::getInstance()->GetDeviceInfoData(mHandle))
        data->setDeviceInfoList(std::move(list));
    return record();
}

} // namespace chipsdk
