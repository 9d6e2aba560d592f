// The flat interface's LE Audio, custom-command and log-dump functions (declared in ZozevaVEVApi.h).

#include "chipsdk/control/MarloRemoteDevice.h"
#include "chipsdk/control/exception_dump/MarloLogDumpControl.h"
#include "chipsdk/sdk/FlatInterfaceSupport.h"
#include "chipsdk/sdk/ZozevaVEVApi.h"

#include <algorithm>
#include <vector>

using chipsdk::MarloBaseDevice;
using chipsdk::MarloLocalDevice;
using chipsdk::flat::deviceOf;
using chipsdk::flat::localDeviceOf;
using chipsdk::flat::withDevice;

namespace {

// The connection modes in which the list and connect functions set the link type first.
constexpr int kModeFirstListedLinkType = 2;
constexpr int kModeDongleLinkType = 3;
// The link types a dongle in mode 2 is asked under while it lists no device.
constexpr unsigned char kLinkTypes[] = {1, 2, 3};

std::vector<uint8_t> addressOf(const ConnParam& key)
{
    return std::vector<uint8_t>(key.address, key.address + ConnParam::kAddressBytes);
}

bool setsLinkTypeFirst(const MarloBaseDevice& device)
{
    const int mode = device.GetConnectionModeValue();
    return mode == kModeFirstListedLinkType || mode == kModeDongleLinkType;
}

// The fields both read-outs write, from a copy of one entry's status.
void writeEntry(const chipsdk::LEAStatusResult& status, RemoteDeviceInfo& out)
{
    out.remote_handle_id = status.remote_handle_id;
    out.group_id = status.group_id;
    out.status_byte = status.attribute;
    out.connection_status = status.connection_status;
}

} // namespace

extern "C" {

void GetLeaDongleStreamModeEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.GetLeaDongleStreamMode(); });
}

void SetLeaDongleStreamModeEx(unsigned short handle, unsigned char LEA_dongle_stream_mode)
{
    withDevice(handle, [=](MarloBaseDevice& device) { device.SetLeaDongleStreamMode(LEA_dongle_stream_mode); });
}

void ScanRemoteDevice(unsigned short handle, ScanParam param)
{
    withDevice(handle, [=](MarloBaseDevice& device) { device.LEAScanStart(param); });
}

void StopScanRemoteDevice(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.LEAScanStop(); });
}

void QueryRemoteDeviceStatus(unsigned short handle, ConnParam param)
{
    withDevice(handle, [&](MarloBaseDevice& device) { device.LEAGetDeviceStatus(param); });
}

void GetAudioActiveDevice(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.LEAGetAudioActiveDev(); });
}

void SetConnectiontMode(unsigned short handle, unsigned char mode)
{
    withDevice(handle, [=](MarloBaseDevice& device) { device.SetConnectionMode(mode); });
}

unsigned char GetConnectiontMode(unsigned short handle)
{
    auto device = deviceOf(handle);
    return device ? device->GetConnectionMode() : 0;
}

void SetDevLinkType(unsigned short handle, unsigned char linkType)
{
    withDevice(handle, [=](MarloBaseDevice& device) { device.SetDevLinkType(linkType); });
}

void CustomReadNvEx(unsigned short handle, NvSettings settings)
{
    withDevice(handle, [&](MarloBaseDevice& device) { device.CustomReadNV(settings); });
}

void CustomWriteNvEx(unsigned short handle, NvSettings settings)
{
    withDevice(handle, [&](MarloBaseDevice& device) { device.CustomWriteNV(settings); });
}

void SendCustomCommandEx(unsigned short handle, CmdSettings settings)
{
    withDevice(handle, [&](MarloBaseDevice& device) { device.CustomRcp(settings); });
}

void CustomCommandReceiverStopEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.CustomRcpReceiverStop(); });
}

void SendCustomCommand(unsigned short, void*) {}

void StartLogDumpEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.StartLogDump(); });
}

void TriggerLogDumpEx(unsigned short handle)
{
    withDevice(handle, [](MarloBaseDevice& device) { device.TriggerLogDump(); });
}

void ConnectRemoteDevice(unsigned short handle, ConnParam param)
{
    withDevice(handle, [&](MarloBaseDevice& device) {
        if (setsLinkTypeFirst(device)) device.SetDevLinkType(param.link_type);
        device.LEAConnect(param);
    });
}

void DisconnectRemoteDevice(unsigned short handle, ConnParam param)
{
    withDevice(handle, [&](MarloBaseDevice& device) {
        if (setsLinkTypeFirst(device)) device.SetDevLinkType(param.link_type);
        device.LEADisconnect(param);
    });
}

void QueryRemoteDeviceList(unsigned short handle)
{
    auto device = localDeviceOf(handle);
    if (!device) return;
    switch (device->GetConnectionModeValue()) {
        case kModeFirstListedLinkType: {
            const auto listed = device->GetRemoteDeviceList();
            if (listed.empty()) {
                for (unsigned char linkType : kLinkTypes) {
                    device->SetDevLinkType(linkType);
                    device->LEAGetDeviceList();
                }
                return;
            }
            const uint8_t linkType = listed.front()->status().link_type;
            if (linkType == 0) return;
            device->SetDevLinkType(linkType);
            device->LEAGetDeviceList();
            return;
        }
        case kModeDongleLinkType:
            if (device->GetDongleLinkType() != 0)
                device->SetDevLinkType(static_cast<unsigned char>(device->GetDongleLinkType() & 0xFF));
            device->LEAGetDeviceList();
            return;
        default:
            device->LEAGetDeviceList();
            return;
    }
}

void GetRemoteDeviceListResult(unsigned short handle, int position, RemoteDeviceInfo* out)
{
    auto device = localDeviceOf(handle);
    if (!device || out == nullptr) return;
    // A copy of the list: an entry the dongle adds meanwhile is seen by the next call.
    const auto listed = device->GetRemoteDeviceList();
    if (position < 0 || static_cast<std::size_t>(position) >= listed.size()) return;
    const chipsdk::LEAStatusResult status = listed[static_cast<std::size_t>(position)]->status();
    std::fill_n(out->address, ConnParam::kAddressBytes, 0);
    std::copy_n(status.address.begin(), std::min(status.address.size(), ConnParam::kAddressBytes), out->address);
    writeEntry(status, *out);
    out->link_type = status.link_type;
}

void GetRemoteDeviceStatus(unsigned short handle, ConnParam key, RemoteDeviceInfo* out)
{
    auto device = localDeviceOf(handle);
    if (!device || out == nullptr) return;
    const std::vector<uint8_t> address = addressOf(key);
    for (const auto& entry : device->GetRemoteDeviceList()) {
        const chipsdk::LEAStatusResult status = entry->status();
        if (status.address != address) continue;
        std::copy(address.begin(), address.end(), out->address);
        writeEntry(status, *out);
        return;
    }
}

void SetAudioActiveDevice(unsigned short handle, ConnParam key)
{
    auto device = localDeviceOf(handle);
    if (!device) return;
    device->LEASetAudioActiveDev(device->QueryRemoteDeviceGroupId(addressOf(key)));
}

} // extern "C"

void SetLogDumpFolder(const std::filesystem::path& folder)
{
    chipsdk::MarloLogDumpControl::setDumpFolder(folder);
}
