#pragma once

#include "devices/core/VXUSBDevice.h"
#include "devices/update/UpdateEngine.h"
#include "firmware/download/VXFirmwareDownload.h"
#include "foundation/sleep/VXOSSleepController.h"
#include "platform/core/NotificationCenter.h"

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QLabel;
class QProgressBar;
class VXMirraAlertView;
struct VXUpgradeModel;

// The window of a firmware upgrade (420 x 240, laid out from the top left): the title
// "Firmware_update", a separator, a progress bar with its percentage and a bottom tip
// "WaitUpgradeFinishedTips". One subclass per device family downloads its files
// (downloadFirmware()), flashes them through the update engine (startUpgrade()) and ends.
//
// Ending: an upgrade ends exactly once, through the failure path (errorUpgrade()) or the success
// path (succeedUpgrade()). The first of them wins; every later end, progress report and device
// notification is ignored, so a failed upgrade can never end showing "UpgradeSuccessful". Each
// end gives the keep-awake back, posts "VXUpgradeViewDismiss" (the home controller removes the
// overlay) and shows the final alert over the root view, replacing any earlier one there.
// The base itself flashes nothing: a device type without a family view, or a model without the
// URL or MD5 a view needs, ends in the failure path at once instead of leaving the overlay up.
//
// Keep-awake: taken when the window is made, given back at its end and again when it goes (the
// sleep controller holds one inhibition at most, so the second release does nothing). The
// engine takes the same inhibition for its runs; both release it when they end.
//
// Threads: made, shown and destroyed on the main thread. setProgress(), errorUpgrade(),
// succeedUpgrade(), downloadWithModel() and downloadFirmware() may be called from any thread;
// the window changes on the main thread only.
class VXUpgradeView : public QWidget {
    Q_OBJECT
public:
    static inline constexpr char kDismissNotification[] = "VXUpgradeViewDismiss";
    static inline constexpr char kDeviceMatchNotification[] = "VXDeviceMactchNotification";
    static inline constexpr char kDeviceRemoveNotification[] = "VXDeviceRemoveNotification";
    static inline constexpr char kTitleKey[] = "Firmware_update";
    static inline constexpr char kBottomTipsKey[] = "WaitUpgradeFinishedTips";
    static inline constexpr char kAlertTitleKey[] = "Notice";
    static inline constexpr char kFailedKey[] = "UpgradeFailed";
    static inline constexpr char kSucceededKey[] = "UpgradeSuccessful";
    static inline constexpr char kFailedImage[] = "tip_fail";
    static inline constexpr char kSucceededImage[] = "tip_succeed";
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 240;

    // `controller` is the hosting upgrade controller (kept weakly).
    explicit VXUpgradeView(QWidget* controller = nullptr);
    ~VXUpgradeView() override;

    // The start of the upgrade; the controller calls it once. The base has nothing to flash and
    // ends in the failure path.
    virtual void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model);
    // A device arrived or left (not called after the end).
    virtual void hidMatch(const platform::Notification& notification);
    virtual void hidRemove(const platform::Notification& notification);
    // Asks the home controller to remove the overlay.
    virtual void exitUpgrade(int code);

    // The two end paths; only the first call of either has an effect.
    void errorUpgrade();
    void succeedUpgrade();
    bool isFinished() const { return finished_.load(); }

    // The final alert over the root view (main thread); nullptr when there is no root view.
    VXMirraAlertView* showAlertViewTitle(const QString& titleKey, const QString& messageKey, const QString& image);

    virtual void setDevice(const VXUSBDevicePtr& device) { device_ = device; }
    VXUSBDevicePtr device() const { return device_; }

    void setProgress(int progress);
    int progress() const { return progress_.load(); }
    void setTitle(const QString& title);
    QString title() const { return title_; }
    // Stored only: the base window has no version line.
    void setVersion(const QString& version) { version_ = version; }
    QString version() const { return version_; }
    void setBottomTips(const QString& tips);
    QString bottomTips() const { return bottomTips_; }
    // Stored only: the base window has no image.
    void setImage(const QPixmap& image) { image_ = image; }
    QPixmap image() const { return image_; }

    bool fixErrorUpgrade() const { return fixErrorUpgrade_; }
    void setFixErrorUpgrade(bool fix) { fixErrorUpgrade_ = fix; }
    QString upgradeSucceedMsg() const { return upgradeSucceedMsg_; }
    void setUpgradeSucceedMsg(const QString& key) { upgradeSucceedMsg_ = key; }
    QString upgradeFailedMsg() const { return upgradeFailedMsg_; }
    void setUpgradeFailedMsg(const QString& key) { upgradeFailedMsg_ = key; }
    QWidget* superVC() const { return superVC_.data(); }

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
    // Runs `flasher` on the update engine (main thread): its progress shows here and its end
    // takes the success or the failure path.
    void startUpgrade(firmware::Flasher flasher);

    void resizeEvent(QResizeEvent* event) override;

private:
    void loadViews();
    void loadNotification();
    void layoutViews();
    // The end paths' shared part: false when the upgrade had already ended.
    void finish(bool succeeded);
    // The end may come on a worker's thread while the window goes on the main thread.
    void releaseKeepAwake();

    QPointer<QWidget> superVC_;
    VXUSBDevicePtr device_;
    std::atomic_bool finished_{false};
    std::mutex keepAwakeMutex_;
    VXOSSleepController::Hold keepAwake_; // from creation to the end; guarded by keepAwakeMutex_
    std::atomic_int progress_{0};
    bool fixErrorUpgrade_ = false;
    QString title_;
    QString version_;
    QString bottomTips_;
    QPixmap image_;
    QString upgradeSucceedMsg_;
    QString upgradeFailedMsg_;
    VXFirmwareDownload::Options downloadOptions_;
    firmware::UpdateRun run_;
    std::vector<platform::NotificationCenter::Token> observers_;

    QLabel* titleTextField_ = nullptr;
    QWidget* separator_ = nullptr;
    QWidget* track_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* progressTextField_ = nullptr;
    QLabel* bottomTextField_ = nullptr;
};
