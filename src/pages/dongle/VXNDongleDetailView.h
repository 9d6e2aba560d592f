#pragma once

#include "pages/dongle/VXDongleDetailView.h"

#include <memory>

class FirmwareCheckPolicy;
class VXDeviceUpdateButton;
class VXFirmwareCheck;
struct VXUpgradeModel;

// The page of the X30 and X35 audio adapters: the X20 page with the firmware version read from the
// adapter, the update button and its firmware check, and a link-state poll that runs all the time.
//
// What differs from the X20:
// - the page reads the version, then (0.05 s later) the link state; the version reply shows
//   "%hhx.%hhx.%hhx", stores it on the record and runs the firmware check; below the model's
//   minimum version the update button is disabled for the rest of the page's life;
// - the link state is polled every 4 s from the page's start until it goes or an upgrade starts;
//   only changes show: into 3 the "Connected" toast, from 3 back to 0 or 1 "WaitForConnection" and
//   an empty list; state 3 with no chosen entry empties a list that is not empty; state 3 also
//   enables Search again and stops the search time-out;
// - a search sets the link state to 1 until the adapter says otherwise (so a following 3 shows
//   "Connected" again) and times out after 20 s with the "DeviceNotFound" alert; a failed search
//   request restores the state and shows the "Search failed" alert;
// - confirming an update stops both timers before the upgrade window opens; Update before the
//   version reply sends nothing.
//
// Threads: main thread only.
class VXNDongleDetailView : public VXDongleDetailView {
    Q_OBJECT
public:
    static constexpr std::int64_t kSearchTimeoutMs = 20000;
    static constexpr std::int32_t kUpgradeMinutes = 7;
    static constexpr int kUpdateButtonHeight = 24;
    static constexpr int kTitleGap = 8;

    VXNDongleDetailView();
    ~VXNDongleDetailView() override;

    void setDevice(const VXUSBDevicePtr& device) override;

    void beginSearchTimer();
    void endSearchTimer();
    void searchTimeout();
    void stopAllTimer();
    void requestUpload(std::function<void()> completion = {});
    void firmwareUpgrade();

    VXDeviceUpdateButton* checkButton() const { return checkButton_; }
    VXFirmwareCheck* firmwareCheck() const { return firmwareCheck_; }
    std::int64_t currentDongleState() const { return currentDongleState_; }
    bool isSearchTimerActive() const;

protected:
    void loadViews() override;
    Burst readBurst() const override;
    void bindSession(Session& session) override;
    int separatorGap() const override { return 20; }
    int searchGap() const override { return 20; }
    void addTitleRowControls(QLabel* title) override;
    int layoutTitleRow(QLabel* title) override;
    void linkStateReplied(std::int64_t state) override;
    void searchWillStart() override;
    void searchFailed() override;
    void searchStarted() override;
    void listMessageCompleted() override;
    void pairingStarted() override {}

private:
    void versionReplied(const QString& version);

    VXDeviceUpdateButton* checkButton_ = nullptr;
    VXFirmwareCheck* firmwareCheck_ = nullptr;
    platform::ClockTimer* searchTimer_ = nullptr;
    std::int64_t currentDongleState_ = 0;
    std::int64_t stateBeforeSearch_ = 0;
    bool versionKnown_ = false;
};
