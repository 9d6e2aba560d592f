#pragma once

#include "chipsdk/base/SdkEnums.h"

#include <cstdint>
#include <string>

namespace chipsdk {

// Passed through without names of their own.
enum ConnectionProtocol : int32_t {};
enum AudioChannel : int32_t {};
inline constexpr AudioChannel kUnknownAudioChannel = static_cast<AudioChannel>(-1);

// Identity and state of one device (the agent or its wireless partner), as the device-information task fills it.
class MarloDeviceInfo {
public:
    void setDevicePid(std::string value) { devicePid = std::move(value); }
    void setDeviceVid(std::string value) { deviceVid = std::move(value); }
    void setDeviceMid(std::string value) { deviceMid = std::move(value); }
    void setFirmwareVer(std::string value) { firmwareVer = std::move(value); }
    void setDeviceMAC(std::string value) { deviceMAC = std::move(value); }
    void setDeviceName(std::string value) { deviceName = std::move(value); }
    void setRole(DeviceRole value) { role = value; }
    void setConnectable(bool value) { connectable = value; }
    void setPreferredProtocol(ConnectionProtocol value) { preferredProtocol = value; }
    void setChannel(AudioChannel value) { channel = value; }

    std::string getDevicePid() const { return devicePid; }
    std::string getDeviceVid() const { return deviceVid; }
    std::string getDeviceMid() const { return deviceMid; }
    std::string getFirmwareVer() const { return firmwareVer; }
    std::string getDeviceMAC() const { return deviceMAC; }
    std::string getDeviceName() const { return deviceName; }
    std::string getDeviceUid() const { return deviceUid; }
    std::string getTargetAddr() const { return targetAddr; }
    int32_t getBatteryInfo() const { return batteryInfo; }
    DeviceRole getRole() const { return role; }
    bool isConnectable() const { return connectable; }
    int64_t getScannedTimestamp() const { return scannedTimestamp; }
    ConnectionProtocol getPreferredProtocol() const { return preferredProtocol; }
    AudioChannel getChannel() const { return channel; }

    std::string devicePid;
    std::string deviceVid;
    std::string deviceMid;
    std::string firmwareVer;
    std::string deviceMAC;
    std::string deviceName;
    int32_t batteryInfo = 0; // written directly by its producer
    DeviceRole role = DeviceRole::UNKNOWN;
    bool connectable = false;
    int64_t scannedTimestamp = 0; // written directly by its producer
    ConnectionProtocol preferredProtocol = static_cast<ConnectionProtocol>(0);
    std::string deviceUid; // written directly by its producer
    AudioChannel channel = kUnknownAudioChannel;
    std::string targetAddr; // written directly by its producer
};

} // namespace chipsdk
