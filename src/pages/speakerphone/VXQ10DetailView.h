#pragma once

#include "pages/speakerphone/VXCompactSpeakerphoneView.h"

// The Q10's page: the DOA light (its label shows what the light does when hovered), the gain, the
// factory reset and the firmware version.
// - Reads the gain, the light and the version 0.05 s apart.
// - The version reply's first part (the Bluetooth part) is the device's version; the page asks
//   for the MAC address after it (the answer is not looked at).
// - The firmware check compares the manifest's "bt_version" and "kernel_version" with the first
//   two parts of the version reply (kCheckedParts), either one newer offering the firmware.
//
// Threads: main thread only.
class VXQ10DetailView : public VXCompactSpeakerphoneView {
    Q_OBJECT
public:
    // The parts of the version reply the firmware check compares with "bt_version" and
    // "kernel_version": the Bluetooth part (bytes 7-9) and the main part (bytes 10-12).
    static constexpr int kCheckedParts[2] = {0, 1};
    // What the upgrade window tells the user the upgrade takes (minutes).
    static constexpr std::int32_t kUpgradeMinutes = 2;

    void setDevice(const VXUSBDevicePtr& device) override;

protected:
    Burst readBurst() const override;
    QWidget* makeLightRow() override;
    std::unique_ptr<FirmwareCheckPolicy> makeCheckPolicy() const override;
    void versionValueReplied(const devices::FirmwareVersion& version) override;
    QString checkedVersion() const override { return checkedVersion_; }
    QString versionLine(const QString& version) const override;

private:
    QString checkedVersion_;
};
