#pragma once

#include "chipsdk/engine/MarloCommonControl.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace chipsdk {

// The settings control of a chip that works as an LE Audio dongle: scanning for LE Audio devices, connecting and
// disconnecting one, asking for a device's status or the list of connected ones, the dongle's stream mode, the
// audio-active device and the link type. Each call becomes one reported task; a stream mode other than 0, 1 or 2
// is refused at once (14001, STATUS_CANCEL) and sends nothing.
//
// It also takes the dongle's unsolicited reports:
// - scan reports (0x2C91, 0x2CB0), whatever their recipient byte, are always consumed and reach the callbacks
//   (15000) only while a scan runs (from the handled scan start to the handled scan stop, whatever the dongle
//   answered). The first form's text starts with a 0 byte; data longer than the 512-byte text are cut.
// - connection reports (0x2C92, 0x2CB1 with the link type first) for this control's recipient byte update the
//   local device's remote-device list and reach the callbacks with status 10 (connected), 11 (disconnected) or 0,
//   the link type as the agent value, the seven address bytes as the text. A shorter report (below 18 bytes, 19
//   with the link type) is not taken or, once addressed here, consumed without effect.
// A report is never the answer of a running call: it is delivered without ending the call that runs meanwhile.
//
// Threads: execApi on whichever thread the device's API scheduler starts a call on; reports and the tasks' records
// on the host's receive thread. The scanning flag, the one field of its own, is atomic.
class MarloLEAControl final : public MarloCommonControl {
public:
    static constexpr const char* kLockerKey = "LEAControlKey";
    static constexpr uint32_t kCodeScanReport = 15000;
    static constexpr uint32_t kCodeSetStreamMode = 14001;
    static constexpr uint32_t kCodeConnectionReport = 0;
    static constexpr uint16_t kScanReportId = 0x2C91;
    static constexpr uint16_t kScanReportSecondFormId = 0x2CB0;
    static constexpr uint16_t kConnectionReportId = 0x2C92;
    static constexpr uint16_t kConnectionReportWithLinkTypeId = 0x2CB1;

    MarloLEAControl(int handle, std::shared_ptr<AbstractHost> host, IApiScheduleListener* listener);

    bool IsLEAScanNotification(std::vector<uint8_t>& packet) override;
    bool isNotifyFromDevice(std::vector<uint8_t>& packet) override;
    // Runs an LE Audio call (58 to 68); any other call is logged and left alone (false, nothing reported).
    bool execApi(ApiObject api) override;

    void DoGetLeaDongleStreamMode(ApiObject api);
    void DoSetLeaDongleStreamMode(ApiObject api);
    void DoLEAScanStart(ApiObject api);
    void DoLEAScanStop(ApiObject api);
    void DoLEAConnect(ApiObject api);
    void DoLEADisconnect(ApiObject api);
    void DoLEAGetDeviceStatus(ApiObject api);
    void DoLEAGetDeviceList(ApiObject api);
    void DoGetAudioActiveDev(ApiObject api);
    void DoSetAudioActiveDev(ApiObject api);
    void DoSetDevLinkType(ApiObject api);

    bool isScanning() const { return mScanning.load(); }

private:
    void queue(const char* step, std::shared_ptr<MarloBaseTask> task);
    // The seven address bytes the call carries (zeros when it carries none).
    static std::vector<uint8_t> addressOf(const ApiObject& api);

    std::atomic<bool> mScanning{false};
};

} // namespace chipsdk
