#pragma once

#include "chipsdk/base/MarloDeviceInfo.h"
#include "chipsdk/task/SettingsTask.h"

#include <optional>
#include <string>
#include <vector>

namespace chipsdk {

// Reads name, firmware version, vendor, product and manufacturer texts and Bluetooth address of the device and,
// when it has one, of its partner, and stores them as the handle's device-information list (DeviceInfoDataMap):
// a single device (device type 0) as one MASTER entry on channel 0; a pair as the agent (TWS_MASTER) and, when the
// partner exists, the partner (TWS_SLAVE) on opposite channels (the agent on 2 when the agent-channel flag is set,
// else on 1). The partner's version is asked of the device itself; its other values are relayed to it.
//
// An answer that leaves a value the record needs empty (no default name while the user name is empty, no firmware
// information or address) or too short (firmware information under 40 bytes) gives a failure record and leaves
// the stored list as it was.
class GetDeviceInfoTask final : public SettingsTask {
public:
    // The firmware-information record carries the vendor text in bytes 0-19 and the product text in 20-39.
    static constexpr std::size_t kIdTextLength = 20;

    explicit GetDeviceInfoTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;

    // One character per byte, as they are, without trailing white space (a zero byte is no white space).
    static std::string getUTF8orAsciiString(const std::vector<uint8_t>& bytes);
    // The bytes from the last to the first as upper-case hex pairs joined by ":" (11 22 33 gives "33:22:11").
    static std::string getAddressString(const std::vector<uint8_t>& bytes);

private:
    // One side's record ("_Agent" or "_Partner"); nothing, with `missing` set, when a value is absent or short.
    std::optional<MarloDeviceInfo> sideRecord(const std::string& side, std::string& missing) const;

    bool mAskedPartner = false;
};

} // namespace chipsdk
