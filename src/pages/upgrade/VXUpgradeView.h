#pragma once

#include "devices/core/VXUSBDevice.h"
#include "devices/update/UpdateEngine.h"
#include "firmware/download/VXFirmwareDownload.h"
#include "foundation/sleep/VXOSSleepController.h"
#include "pages/upgrade/UpgradeTexts.h"

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class ClockTimer;
}

class QLabel;
class QProgressBar;
class VXMirraAlertView;
struct VXUpgradeModel;

// The window of a firmware upgrade (420 x 240, laid out from the top left): the title, a
// separator, a progress bar with its percentage and a bottom tip "WaitUpgradeFinishedTips". Every
// window titles itself in one form, the device's name and "VersionUpgrade" ("W330 Firmware
// update", pages::upgradeTitle()), from the moment it has its device; "Firmware_update" before. One subclass per device
// family downloads its files (downloadFirmware()), flashes them through the update engine (startUpgrade()) and ends.
//
// A family view:
//   class VXHeadsetUpgradeView : public VXUpgradeView {
//   public:
//       using VXUpgradeView::VXUpgradeView;   // its maker: [](QWidget* c) { return new VXHeadsetUpgradeView(c); }
//       void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model) override {
//           downloadFirmware({{model->kernel_url, model->kernel_md5}}, [this](const std::vector<QString>& paths) {
//               startUpgrade(firmware::report8Flasher(firmware::headsetFamily(), paths[0]));
//           });
//       }
//   };
// startUpgrade() shows the run's phases in the bottom line and its progress, and ends the window
// with the run's result: on a failure the alert also says why. A view that flashes in several runs
// or judges the result itself passes a continuation and ends with endWith(), succeedUpgrade() or
// errorUpgrade() when it is done. The engine follows the device for the run (its removal, its
// return after a reset); the window itself watches no device.
//
// Engine: received when the window is made; the default is the application's. A window without
// an engine fails its upgrade when it starts it.
//
// Ending: an upgrade ends exactly once, through the failure path (errorUpgrade()) or the success
// path (succeedUpgrade()). The first of them wins; every later end and progress report is
// ignored, so a failed upgrade can never end showing "UpgradeSuccessful". Each end gives the
// keep-awake back, posts "VXUpgradeViewDismiss" (the home controller removes the overlay) and
// shows the final alert over the root view, replacing any earlier one there.
// The base itself flashes nothing: a device type without a family view, or a model without the
// URL or MD5 a view needs, ends in the failure path at once instead of leaving the overlay up.
//
// Keep-awake: one hold from the window's making to its end (or its going, if that comes first).
// The engine holds its own only while a run goes; the window's covers the download before the
// first run and the time between two runs of one upgrade.
//
// Threads: made, shown and destroyed on the main thread. setProgress(), errorUpgrade(),
// succeedUpgrade(), startUpgrade(), downloadWithModel() and downloadFirmware() may be called from
// any thread; the window changes, and runs start, on the main thread only.
class VXUpgradeView : public QWidget {
    Q_OBJECT
public:
    // Its user info's "device" is the device the upgrade ended with: the record that came back
    // after a restart, else the window's own (none when the window has gone).
    static inline constexpr char kDismissNotification[] = "VXUpgradeViewDismiss";
    // The device manager's removal (the overlay forgets its device on it; runs follow the device
    // through the engine).
    static inline constexpr char kDeviceRemoveNotification[] = "VXDeviceRemoveNotification";
    static inline constexpr char kTitleKey[] = "Firmware_update";
    static inline constexpr char kBottomTipsKey[] = "WaitUpgradeFinishedTips";
    static inline constexpr char kAlertTitleKey[] = "Notice";
    static inline constexpr char kFailedKey[] = "UpgradeFailed";
    static inline constexpr char kSucceededKey[] = "UpgradeSuccessful";
    static inline constexpr char kFailedImage[] = "tip_fail";
    static inline constexpr char kSucceededImage[] = "tip_succeed";
    // The dynamic property of the final alert that holds a failure's technical reason.
    static inline constexpr char kFailureReasonProperty[] = "upgradeFailureReason";
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 240;

    // What a view that decides its end itself hears of a run (main thread).
    using RunEnded = std::function<void(const firmware::UpdateResult& result)>;

    // `controller` is the hosting upgrade controller (kept weakly); `engine` runs the upgrade.
    explicit VXUpgradeView(QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine);
    ~VXUpgradeView() override;

    // The start of the upgrade; the controller calls it once. The base has nothing to flash and
    // ends in the failure path.
    virtual void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model);
    // Asks the home controller to remove the overlay.
    virtual void exitUpgrade(int code);

    // The two end paths; only the first call of either has an effect. `reason` (a failure's why,
    // as the engine or the download tells it) goes to the log; the alert tells the user the
    // sentence of its `kind` under the failure message, unless the view set a message of its own.
    // The alert is a notice with one button.
    void errorUpgrade(const QString& reason = {}, pages::UpgradeFailure kind = pages::UpgradeFailure::Unexplained);
    void succeedUpgrade();
    // The end path of a run's result: success, or failure with the result's message and kind.
    void endWith(const firmware::UpdateResult& result);
    // Ends the upgrade as the two paths do, under the same one-end latch (the keep-awake given
    // back, the overlay asked to go), but with the alert `show` puts up (main thread, after the
    // overlay was asked to go) instead of theirs: a view's own notice, such as the newest-version
    // one when there is nothing to flash, or a failure it tells in its own words. False, and
    // nothing happens, when the upgrade has already ended.
    bool endWithOwnAlert(std::function<void()> show);
    // The end of an upgrade that finds nothing newer than the device has: the success path with
    // "LatestVersion" as its message.
    void endUpToDate();
    // The failure path after `delayMs` of the platform clock (development mode without the local
    // files it needs waits as a failed local download would).
    void errorUpgradeAfter(std::int64_t delayMs, const QString& reason);
    bool isFinished() const { return finished_.load(); }
    // The why of the failure path taken (empty before, on success and for a failure without one).
    QString failureReason() const { return failureReason_; }

    // The final alert over the root view (main thread); nullptr when there is no root view.
    VXMirraAlertView* showAlertViewTitle(const QString& titleKey, const QString& messageKey, const QString& image);

    // Keeps the device and titles the window after it.
    virtual void setDevice(const VXUSBDevicePtr& device);
    VXUSBDevicePtr device() const { return device_; }

    // Any thread: stored and shown on the main queue, in the order of the calls.
    void setProgress(int progress);
    int progress() const { return progress_; }
    void setTitle(const QString& title);
    QString title() const { return title_; }
    // Stored only: the base window has no version line.
    void setVersion(const QString& version) { version_ = version; }
    QString version() const { return version_; }
    void setBottomTips(const QString& tips);
    QString bottomTips() const { return bottomTips_; }
    // The line under the tips that says what the run does now ("Writing the firmware."); empty
    // before the first phase. It never steps back to the preparation once the firmware is being
    // written: a run that prepares its next image (the Roomorb's camera after its dongle) keeps
    // saying that it writes, until the device restarts or the run reads the new version.
    QString phaseText() const { return phaseText_; }
    // Stored only: the base window has no image.
    void setImage(const QPixmap& image) { image_ = image; }
    QPixmap image() const { return image_; }
    // The device's picture by its resource name, kImageSide points square (stored as setImage()).
    void setImageNamed(const QString& name);
    QString imageName() const { return imageName_; }
    static constexpr int kImageSide = 300;

    // Whether the running device's notices show as toasts (a family's choice; none by default).
    void setShowsNotices(bool shows) { showsNotices_ = shows; }
    bool showsNotices() const { return showsNotices_; }

    bool fixErrorUpgrade() const { return fixErrorUpgrade_; }
    void setFixErrorUpgrade(bool fix) { fixErrorUpgrade_ = fix; }
    QString upgradeSucceedMsg() const { return upgradeSucceedMsg_; }
    void setUpgradeSucceedMsg(const QString& key) { upgradeSucceedMsg_ = key; }
    QString upgradeFailedMsg() const { return upgradeFailedMsg_; }
    void setUpgradeFailedMsg(const QString& key) { upgradeFailedMsg_ = key; }
    QWidget* superVC() const { return superVC_.data(); }
    const std::shared_ptr<firmware::UpdateEngine>& engine() const { return engine_; }

    QLabel* titleTextField() const { return titleTextField_; }
    QLabel* progressTextField() const { return progressTextField_; }
    QLabel* bottomTextField() const { return bottomTextField_; }
    QProgressBar* progressBar() const { return progressBar_; }

    // Where downloadFirmware() puts files and how it fetches them (the application's settings
    // unless a test sets others).
    void setDownloadOptions(VXFirmwareDownload::Options options) { downloadOptions_ = std::move(options); }
    const VXFirmwareDownload::Options& downloadOptions() const { return downloadOptions_; }

protected:
    // Brings `files` into place, then calls `ready` with their paths on the main thread; any
    // failure takes the failure path. Nothing happens after the end.
    void downloadFirmware(const std::vector<VXFirmwareFile>& files,
                          std::function<void(const std::vector<QString>& paths)> ready);
    // `progress` hears the index of a file that arrives and its share in place (0 to 100; 100 when
    // it is there, also when it was already).
    using DownloadProgress = std::function<void(std::size_t index, int percent)>;
    void downloadFirmware(const std::vector<VXFirmwareFile>& files, DownloadProgress progress,
                          std::function<void(const std::vector<QString>& paths)> ready);
    // How a failed download of either function above or below ends the upgrade (main thread, the
    // upgrade not ended yet): the failure path at once, unless a view ends it its own way.
    virtual void downloadFailed(const VXFirmwareDownload::Result& failure);
    // As downloadFirmware(), one file after the other.
    void downloadFirmwareInTurn(const std::vector<VXFirmwareFile>& files, DownloadProgress progress,
                                std::function<void(const std::vector<QString>& paths)> ready);
    // While the files of either download arrive, the removal of device() ends the upgrade in the
    // failure path: no run follows the device yet.

    // While a run waits for its device to come back (its Attach phase), the bar climbs by
    // `pointsPerSecond` a second from `from`, up to 99, on the platform clock; the run's next phase or
    // progress report takes over. A view sets it before its run; none by default.
    void setRestartClimb(double from, double pointsPerSecond);
    // Runs `flasher` on the engine for device() (on the main thread, also when called from another
    // thread): its phases and progress show here. Its end goes to `ended` when given, else takes
    // endWith(). Nothing happens after the end; a new call replaces a run still going (which then
    // goes on unheard, or stops where it may be cancelled).
    void startUpgrade(firmware::Flasher flasher, RunEnded ended = {});
    // A notice of the running device for the user (a localisation key, "ErasingFlash"), in order
    // with the progress around it; main thread, never after the end. Shown as a toast when the
    // window shows notices (setShowsNotices()), else only logged.
    void upgradeNotice(const QString& key);
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadViews();
    void layoutViews();
    void showBottomLine();
    void showProgress(int progress);
    void showPhase(firmware::Phase phase);
    void watchRemovalDuringDownload();
    void endRemovalWatch();
    void stopClimb();
    // The end paths' shared part; nothing when the upgrade had already ended.
    void finish(bool succeeded, const QString& reason, pages::UpgradeFailure kind);
    VXMirraAlertView* showAlert(const QString& title, const QString& message, const QString& image);

    QPointer<QWidget> superVC_;
    std::shared_ptr<firmware::UpdateEngine> engine_;
    VXUSBDevicePtr device_;
    VXUSBDevicePtr endDevice_; // main thread: the device the last run ended with
    std::atomic_bool finished_{false};
    VXOSSleepController::Hold keepAwake_; // main thread: from the making to the end
    int progress_ = 0;                    // main thread
    QString failureReason_;               // main thread
    QString phaseText_;
    bool writing_ = false;
    bool fixErrorUpgrade_ = false;
    QString title_;
    QString version_;
    QString bottomTips_;
    QPixmap image_;
    QString imageName_;
    bool showsNotices_ = false;
    QString upgradeSucceedMsg_;
    QString upgradeFailedMsg_;
    VXFirmwareDownload::Options downloadOptions_;
    firmware::UpdateRun run_;
    std::uint64_t removalObserver_ = 0;
    bool watchingRemoval_ = false;
    double climbFrom_ = -1;
    double climbRate_ = 0;
    int climbSeconds_ = 0;
    QPointer<platform::ClockTimer> climbTimer_;

    QLabel* titleTextField_ = nullptr;
    QWidget* separator_ = nullptr;
    QWidget* track_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* progressTextField_ = nullptr;
    QLabel* bottomTextField_ = nullptr;
};
