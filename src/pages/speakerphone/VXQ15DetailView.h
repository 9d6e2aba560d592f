#pragma once

#include "pages/speakerphone/VXCompactSpeakerphoneView.h"

#include "platform/core/Clock.h"

// The Q13A's page: the lighting, the gain, the factory reset and the firmware version.
// - The device's version reads "0.0.0" until the device tells its own; the burst waits 0.1 s, then
//   reads the gain, all lights and the version at once.
// - The version reply's second part (bytes 10-12) is the device's version.
// - The firmware check compares the manifest's "master_version" with it; the update button stays
//   disabled from a click until the user has answered.
// - A device still without a version (or at 0.0.0) kUnusedCheckDelayMs after the page got it is
//   offered its firmware as if the user had clicked, with "Continue" alone, unless an upgrade
//   window is showing for it. The page cancels that when it goes.
//
// Threads: main thread only.
class VXQ15DetailView : public VXCompactSpeakerphoneView {
    Q_OBJECT
public:
    // 0.54088 s, on the platform clock.
    static constexpr std::int64_t kUnusedCheckDelayMs = 541;
    // The part of the version reply that is the device's version.
    static constexpr int kVersionPart = 1;

    ~VXQ15DetailView() override;

    void setDevice(const VXUSBDevicePtr& device) override;
    // Offers the firmware when the device has still not told its version.
    void checkQ13aIsUnused();

protected:
    Burst readBurst() const override;
    QWidget* makeLightRow() override;
    std::unique_ptr<FirmwareCheckPolicy> makeCheckPolicy() const override;
    void versionValueReplied(const devices::FirmwareVersion& version) override;
    void writeLight(bool on) override;
    QString versionLine(const QString& version) const override;

private:
    platform::Clock::TimerId unusedCheck_ = 0;
};
