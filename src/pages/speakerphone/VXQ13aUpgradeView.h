#pragma once

#include "devices/speakerphone/Q13aFlasher.h"
#include "pages/upgrade/VXUpgradeView.h"
#include "platform/core/NotificationCenter.h"
#include "widgets/account/VXMirraAlertView.h"
#include "widgets/button/VXButton.h"

#include <QPointer>

#include <array>

// The upgrade window of the Q13A: its three images (flashboot, master, respak) fetched one after
// the other into Downloads, each after a 1 s wait; then the instruction to put the speakerphone into
// burn mode (hold its two buttons while plugging it in) and, at the same time, the maker's burn tool
// (firmware::q13aFlasher), whose path is a setting of the deployment. The instruction goes when
// the tool says it burns; closing it ends the upgrade as failed.
//
// Removals (of any device, as the device manager tells them): while the images are fetched, or
// once the bar has moved, a failure; with the instruction up and nothing burned yet, the
// speakerphone leaving for its burn mode, so nothing.
//
// Threads: as VXUpgradeView.
class VXQ13aUpgradeView : public VXUpgradeView {
    Q_OBJECT
public:
    static inline constexpr char kTip1Key[] = "Q13AUpgradeTip_1";
    static inline constexpr char kTip2Key[] = "Q13AUpgradeTip_2";
    static inline constexpr char kUpdateCompletedKey[] = "UpdateCompleted";
    static inline constexpr char kReplugKey[] = "RePlugDeviceTrayAgain";
    static inline constexpr char kPhoneButtonImage[] = "q13a_phone_btn";
    static inline constexpr char kMicButtonImage[] = "q13a_mic_btn";
    static constexpr int kUpgradeMinutes = 6;
    static constexpr std::int64_t kBeforeEachImageMs = 1000;

    explicit VXQ13aUpgradeView(QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine);
    ~VXQ13aUpgradeView() override;

    void setDevice(const VXUSBDevicePtr& device) override;
    void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model) override;

    // The burn-mode instruction while it is shown (main thread).
    VXMirraAlertView* instruction() const { return instruction_.data(); }

private:
    enum class Stage { Fetching, Instructed, GivenUp };
    void fetch(std::size_t index);
    void watingBurnMode();
    void upagrade();
    void hideInstruction();
    // The burn tool the deployment names in its service settings; empty when none.
    static QString burnToolPath();
    void hidRemove();

    std::array<VXFirmwareFile, 3> files_; // flashboot, master, respak
    firmware::Q13aImages images_;
    std::atomic<Stage> stage_{Stage::Fetching};
    QPointer<VXMirraAlertView> instruction_;
    platform::NotificationCenter::Token removeObserver_ = 0;
};
