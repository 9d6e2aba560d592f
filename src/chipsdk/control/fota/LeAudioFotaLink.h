#pragma once

#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/base/MarloLogger.h"
#include "chipsdk/command/BaseRcpPacket.h"
#include "chipsdk/control/MarloLocalDevice.h"
#include "chipsdk/control/fota/BaseFotaControl.h"
#include "chipsdk/records/fota/FotaDataMap.h"
#include "chipsdk/records/registry/DeviceRegistry.h"
#include "chipsdk/task/lea/LEAGetDeviceStatusTask.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace chipsdk {

// What the update controls of an LE Audio device behind the USB dongle add to their run, one device or an earbud
// pair alike. The device is known by its address: its handle carries the dongle's number for it, which may change
// when it reconnects. The dongle's connection notices for that address are the device's link state. After the
// commit the dongle is asked for the device's status every poll until it reports it connected; the run then
// follows the device to the handle it came back with, which shares the run's update state.
//
// Threads: as BaseFotaControl. The status polls are queued on the reconnect timer's thread; their answers, the
// connection notices and the following of the handle run on the host's receive thread under the control's lock.
template <typename Base>
class LeAudioFotaLink : public Base {
public:
    static constexpr uint16_t kConnectionNoticeId = 0x2C92;
    // The notice: recipient, start, type, length (2), id (2), status, connection state, address (7) and more.
    static constexpr std::size_t kShortestNotice = 18;
    static constexpr std::size_t kConnectionStateAt = 8;
    static constexpr std::size_t kAddressAt = 9;
    static constexpr uint8_t kNoticeConnected = 1;
    static constexpr uint8_t kNoticeDisconnected = 0;

    bool isNotifyFromDevice(std::vector<uint8_t>& frame) override
    {
        if (frame.size() < kShortestNotice || frame[2] != BaseRcpPacket::kTypeIndication) return false;
        if (static_cast<uint16_t>(frame[5] | frame[6] << 8) != kConnectionNoticeId) return false;
        MarloLogger::getInstance().log(this->mHandle, 2, this->mTag + " Get notify for status update from device.");
        MarloLogger::getInstance().log(this->mHandle, 2,
                                       this->mTag + " notify packet = " + ByteUtility::BytesToHexString(frame));
        const auto addressBegin = frame.begin() + static_cast<std::ptrdiff_t>(kAddressAt);
        const std::vector<uint8_t> address(addressBegin,
                                           addressBegin + static_cast<std::ptrdiff_t>(LEAStatusResult::kAddressLength));
        // Another device behind the dongle: its notice is for whoever looks after that one.
        if (address != mRemoteDeviceAddress) return false;
        // The text is the MMI state a device over the classic link would report: 3 connected, 1 disconnected.
        const uint8_t state = frame[kConnectionStateAt];
        const std::string text = state == kNoticeConnected ? "3" : state == kNoticeDisconnected ? "1" : "";
        this->reportLinkState(text, state == kNoticeDisconnected);
        return true;
    }

    const std::vector<uint8_t>& remoteDeviceAddress() const { return mRemoteDeviceAddress; }

protected:
    LeAudioFotaLink(int handle, std::shared_ptr<AbstractHost> host, IApiScheduleListener* listener,
                    const std::string& name, const std::string& lockerKey)
        : Base(handle, std::move(host), listener, name, lockerKey), mRemoteDeviceAddress(addressOf(handle))
    {
    }

    std::shared_ptr<MarloLocalDevice> localDevice() const
    {
        return std::dynamic_pointer_cast<MarloLocalDevice>(
            DeviceRegistry::current()->GetLocalHandlerByHandle(static_cast<unsigned short>(this->mHandle)));
    }

    // The handle of the device with the control's address now; none while the table does not know the address.
    std::optional<uint16_t> currentRemoteHandle() const
    {
        const auto local = localDevice();
        if (!local || mRemoteDeviceAddress.empty()) return std::nullopt;
        const uint16_t handle = local->QueryRemoteDeviceHandle(mRemoteDeviceAddress);
        if ((handle & 0xFF) == MarloLocalDevice::kNoRemoteId) return std::nullopt;
        return handle;
    }

    int reconnectedHandle() const override { return currentRemoteHandle().value_or(this->mHandle); }

    // Keeps the run's update state, which the device's handle after the reboot is given as well. Called when the
    // commit has answered, before the device can have changed its handle.
    void keepRunForReconnection()
    {
        MarloCommonControl::ControlLock lock(*this);
        mRunData = this->fotaData();
    }

    void reOpenRemoteDevice() override
    {
        // Under the lock: the device object gives the control a new handle under it when the device reconnects.
        MarloCommonControl::ControlLock lock(*this);
        MarloLogger::getInstance().log(this->mHandle, 2, this->mTag + " reOpenRemoteDevice()");
        auto status = std::make_shared<LEAGetDeviceStatusTask>(this->mHandle);
        status->mAddress = mRemoteDeviceAddress;
        status->RegisterActionCallback([this] { CheckRemoteDeviceConnection(); });
        this->addTask(status);
    }

    // Runs once the dongle's answer has updated the remote-device table.
    void CheckRemoteDeviceConnection()
    {
        MarloCommonControl::ControlLock lock(*this);
        const auto handle = currentRemoteHandle();
        const auto local = localDevice();
        // The device is looked for by its address: a device that came back under another handle is back all the
        // same, and its new handle must find the run's state (otherwise the outcome would be read from an empty
        // record and the run's own state would never be asked).
        this->mIsRemoteReconnected = handle && local && local->GetRemoteDeviceConnectionStatus(*handle) == 1;
        if (handle && mRunData) {
            auto table = FotaDataMap::getInstance();
            if (table->GetFotaData(static_cast<short>(*handle)) != mRunData)
                table->SetFotaData(static_cast<short>(*handle), mRunData);
        }
        const auto data = this->fotaData();
        this->report(BaseFotaControl::kCodeReconnect, STATUS_NOTIFY,
                     "Reconnect " + std::to_string(data ? data->mReconnectCount.load() : 0) + "...");
    }

private:
    static std::vector<uint8_t> addressOf(int handle)
    {
        const auto local = DeviceRegistry::current()->GetLocalHandlerByHandle(static_cast<unsigned short>(handle));
        return local ? local->QueryRemoteDeviceAddress(static_cast<unsigned short>(handle)) : std::vector<uint8_t>{};
    }

    // Taken at construction: the handle may change, the address does not.
    const std::vector<uint8_t> mRemoteDeviceAddress;
    std::shared_ptr<FotaData> mRunData; // guarded by the control's lock
};

} // namespace chipsdk
