#include "chipsdk/control/lea/MarloLEAControl.h"

#include "chipsdk/base/ApiNumber.h"
#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/base/MarloLogger.h"
#include "chipsdk/command/BaseRcpPacket.h"
#include "chipsdk/command/lea/LEAStatusResult.h"
#include "chipsdk/records/registry/DeviceRegistry.h"
#include "chipsdk/task/lea/GetLeaDongleStreamModeTask.h"
#include "chipsdk/task/lea/LEAConnectTask.h"
#include "chipsdk/task/lea/LEADisconnectTask.h"
#include "chipsdk/task/lea/LEAGetActiveDevTask.h"
#include "chipsdk/task/lea/LEAGetConnDeviceListTask.h"
#include "chipsdk/task/lea/LEAGetDeviceStatusTask.h"
#include "chipsdk/task/lea/LEAScanTask.h"
#include "chipsdk/task/lea/LEASetLinkTypeTask.h"
#include "chipsdk/task/lea/LEASwitchActiveDevTask.h"
#include "chipsdk/task/lea/SetLeaDongleStreamModeTask.h"

#include <algorithm>
#include <array>
#include <string>

namespace chipsdk {

namespace {

// Where a received packet's parts lie: recipient byte, type byte, RCP id (least significant byte first), data.
constexpr std::size_t kRecipientAt = 0;
constexpr std::size_t kTypeAt = 2;
constexpr std::size_t kIdAt = 5;
constexpr std::size_t kDataAt = 8;

// A connection report: status, the seven address bytes, remote id, group id (after the link type in the second
// form).
constexpr std::size_t kConnectionReportLength = 18;
constexpr std::size_t kConnectionReportWithLinkTypeLength = 19;

constexpr uint8_t kHighestStreamMode = 2;

uint16_t rcpIdOf(const std::vector<uint8_t>& packet)
{
    return static_cast<uint16_t>(packet[kIdAt] | packet[kIdAt + 1] << 8);
}

bool isIndication(const std::vector<uint8_t>& packet, uint16_t rcpId)
{
    return packet[kTypeAt] == BaseRcpPacket::kTypeIndication && rcpIdOf(packet) == rcpId;
}

// The report's fields, from the connection status on.
LEAStatusResult connectionReport(const std::vector<uint8_t>& packet, std::size_t statusAt)
{
    LEAStatusResult status;
    status.connection_status = packet[statusAt];
    status.address.assign(packet.begin() + static_cast<std::ptrdiff_t>(statusAt + 1),
                          packet.begin() + static_cast<std::ptrdiff_t>(statusAt + 1 + LEAStatusResult::kAddressLength));
    status.remote_handle_id = packet[statusAt + 1 + LEAStatusResult::kAddressLength];
    status.group_id = packet[statusAt + 2 + LEAStatusResult::kAddressLength];
    return status;
}

StatusCode connectionStatusCode(uint8_t connectionStatus)
{
    if (connectionStatus == 1) return STATUS_REMOTE_CONNECT;
    if (connectionStatus == 0) return STATUS_REMOTE_DISCONNECT;
    return STATUS_SUCCESS;
}

using Handler = void (MarloLEAControl::*)(ApiObject);

struct Route {
    MarloApi api;
    Handler handler;
};

constexpr std::array<Route, 11> kRoutes{{
    {MarloApi::GET_LEA_DONGLE_STREAM_MODE, &MarloLEAControl::DoGetLeaDongleStreamMode},
    {MarloApi::SET_LEA_DONGLE_STREAM_MODE, &MarloLEAControl::DoSetLeaDongleStreamMode},
    {MarloApi::LEA_SCAN_START, &MarloLEAControl::DoLEAScanStart},
    {MarloApi::LEA_SCAN_STOP, &MarloLEAControl::DoLEAScanStop},
    {MarloApi::LEA_CONNECT, &MarloLEAControl::DoLEAConnect},
    {MarloApi::LEA_DISCONNECT, &MarloLEAControl::DoLEADisconnect},
    {MarloApi::LEA_GET_DEVICE_STATUS, &MarloLEAControl::DoLEAGetDeviceStatus},
    {MarloApi::LEA_GET_DEVICE_LIST, &MarloLEAControl::DoLEAGetDeviceList},
    {MarloApi::GET_LEA_AUDIO_ACTIVE_DEV, &MarloLEAControl::DoGetAudioActiveDev},
    {MarloApi::SET_LEA_AUDIO_ACTIVE_DEV, &MarloLEAControl::DoSetAudioActiveDev},
    {MarloApi::SET_DEV_LINK_TYPE, &MarloLEAControl::DoSetDevLinkType},
}};

} // namespace

MarloLEAControl::MarloLEAControl(int handle, std::shared_ptr<AbstractHost> host, IApiScheduleListener* listener)
    : MarloCommonControl(handle, std::move(host), listener)
{
    mTag = ByteUtility::HandleTag("MarloLEAControl", handle);
    mLockerKey = kLockerKey;
}

bool MarloLEAControl::execApi(ApiObject api)
{
    const auto route =
        std::find_if(kRoutes.begin(), kRoutes.end(), [&](const Route& each) { return each.api == api.api; });
    if (route == kRoutes.end()) {
        MarloLogger::getInstance().log(mHandle, 0, "tag = " + tag() + ", warning = unknown Api");
        return false;
    }
    (this->*(route->handler))(std::move(api));
    return true;
}

void MarloLEAControl::queue(const char* step, std::shared_ptr<MarloBaseTask> task)
{
    MarloLogger::getInstance().log(mHandle, 2, "tag = " + tag() + ", step = " + step + "-begin");
    queueReportedTask(std::move(task));
    MarloLogger::getInstance().log(mHandle, 2, "tag = " + tag() + ", step = " + step + "-end");
}

std::vector<uint8_t> MarloLEAControl::addressOf(const ApiObject& api)
{
    std::vector<uint8_t> address(ConnParam::kAddressBytes, 0);
    if (api.data) {
        if (const auto* param = std::get_if<ConnParam>(api.data.get()))
            std::copy(param->address, param->address + ConnParam::kAddressBytes, address.begin());
    }
    return address;
}

void MarloLEAControl::DoGetLeaDongleStreamMode(ApiObject)
{
    queue("DoGetLeaDongleStreamMode", std::make_shared<GetLeaDongleStreamModeTask>(mHandle));
}

void MarloLEAControl::DoSetLeaDongleStreamMode(ApiObject api)
{
    const uint8_t mode = ApiNumber::lowByte(api.value1);
    MarloLogger::getInstance().log(mHandle, 1, "tag = " + tag() + ", input mode = " + std::to_string(mode));
    if (mode > kHighestStreamMode) {
        MarloLogger::getInstance().log(mHandle, 0, "tag = " + tag() + ", warning =  mode must be 0 ~ 2.");
        updateResult(BaseMessage(kCodeSetStreamMode, STATUS_CANCEL, "SetLeaDongleStreamMode: mode must be 0 ~ 2."));
        return;
    }
    queue("DoSetLeaDongleStreamMode", std::make_shared<SetLeaDongleStreamModeTask>(mHandle, mode));
}

void MarloLEAControl::DoLEAScanStart(ApiObject api)
{
    // Reports are passed on from now, whatever the dongle answers.
    mScanning.store(true);
    auto task = std::make_shared<LEAScanTask>(mHandle);
    task->mScanEnable = 1;
    task->mScanParam = ApiNumber::low16(api.value1);
    queue("DoLEAScanStart", std::move(task));
}

void MarloLEAControl::DoLEAScanStop(ApiObject api)
{
    mScanning.store(false);
    auto task = std::make_shared<LEAScanTask>(mHandle);
    task->mScanEnable = 0;
    task->mScanParam = ApiNumber::low16(api.value1);
    queue("DoLEAScanStop", std::move(task));
}

void MarloLEAControl::DoLEAConnect(ApiObject api)
{
    auto task = std::make_shared<LEAConnectTask>(mHandle);
    task->mAddress = addressOf(api);
    queue("DoLEAConnect", std::move(task));
}

void MarloLEAControl::DoLEADisconnect(ApiObject api)
{
    auto task = std::make_shared<LEADisconnectTask>(mHandle);
    task->mAddress = addressOf(api);
    queue("DoLEADisconnect", std::move(task));
}

void MarloLEAControl::DoLEAGetDeviceStatus(ApiObject api)
{
    auto task = std::make_shared<LEAGetDeviceStatusTask>(mHandle);
    task->mAddress = addressOf(api);
    queue("DoLEAGetDeviceStatus", std::move(task));
}

void MarloLEAControl::DoLEAGetDeviceList(ApiObject api)
{
    auto task = std::make_shared<LEAGetConnDeviceListTask>(mHandle);
    task->mLinkType = ApiNumber::lowByte(api.value1);
    queue("DoLEAGetDeviceList", std::move(task));
}

void MarloLEAControl::DoGetAudioActiveDev(ApiObject)
{
    queue("DoGetAudioActiveDev", std::make_shared<LEAGetActiveDevTask>(mHandle));
}

void MarloLEAControl::DoSetAudioActiveDev(ApiObject api)
{
    auto task = std::make_shared<LEASwitchActiveDevTask>(mHandle);
    task->mActiveDevice = ApiNumber::lowByte(api.value1);
    queue("DoSetAudioActiveDev", std::move(task));
}

void MarloLEAControl::DoSetDevLinkType(ApiObject api)
{
    auto task = std::make_shared<LEASetLinkTypeTask>(mHandle);
    task->mLinkType = ApiNumber::lowByte(api.value1);
    queue("DoSetDevLinkType", std::move(task));
}

bool MarloLEAControl::IsLEAScanNotification(std::vector<uint8_t>& packet)
{
    if (packet.size() < kDataAt) return false;
    const bool firstForm = isIndication(packet, kScanReportId);
    if (!firstForm && !isIndication(packet, kScanReportSecondFormId)) return false;
    if (!mScanning.load()) return true;

    BaseMessage report(kCodeScanReport, STATUS_SUCCESS);
    // The first form's text starts with a 0 byte; what does not fit behind it in the text is cut.
    const std::size_t textStart = firstForm ? 1 : 0;
    const std::size_t length = std::min(packet.size() - kDataAt, BaseMessage::kTextSize - textStart);
    std::copy_n(packet.begin() + static_cast<std::ptrdiff_t>(kDataAt), length, report.text + textStart);
    // A report is not the answer of the call that runs now: delivered without ending it.
    doCallbackByThread(report);
    return true;
}

bool MarloLEAControl::isNotifyFromDevice(std::vector<uint8_t>& packet)
{
    if (packet.size() < kConnectionReportLength) return false;
    if (packet[kRecipientAt] != static_cast<uint8_t>(handle() & 0xFF)) return false;

    LEAStatusResult status;
    double linkType = 0.0;
    if (isIndication(packet, kConnectionReportId)) {
        status = connectionReport(packet, kDataAt);
    } else if (isIndication(packet, kConnectionReportWithLinkTypeId) &&
               packet.size() >= kConnectionReportWithLinkTypeLength) {
        status = connectionReport(packet, kDataAt + 1);
        status.link_type = packet[kDataAt];
        linkType = packet[kDataAt];
    } else {
        return true; // addressed here, but nothing this control acts on
    }

    if (auto local = DeviceRegistry::current()->GetLocalHandlerByHandle(static_cast<unsigned short>(handle())))
        local->UpdateRemoteDeviceStatus(status);
    BaseMessage report(kCodeConnectionReport, connectionStatusCode(status.connection_status));
    report.agentValue = linkType;
    std::copy(status.address.begin(), status.address.end(), report.text);
    // A report is not the answer of the call that runs now: delivered without ending it.
    doCallbackByThread(report);
    return true;
}

} // namespace chipsdk
