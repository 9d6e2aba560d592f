#pragma once

#include "shell/settings/VXSettingsServices.h"
#include "widgets/account/VXTesselBackView.h"
#include "widgets/account/VXTesselBaseView.h"
#include "widgets/account/VXTesselCategoryView.h"

#include <QPointer>

class VXSettingsCell;
class VXTesselTextField;

// The settings page: a column of rows separated by grey bands.
//
//   "Settings" title; language (with its chooser)  | band
//   software upgrade: version, check for updates, update notices, automatic update  | band
//   test mode only: unlimited upgrade  | band
//   notification: allow pop-ups
//
// Rows are 56 high, 16 in from both edges; the rows under a header start 26 further right; bands
// are 8 high across the whole page. The switches store "1"/"0" under "KestrovaUpdateAlert",
// "KestrovaAutoUpdate" and "userNotificationAlertAllow". The automatic-update switch also sets the
// updater's automatic downloads, which here means that a background check that finds a newer
// release opens its download page without asking (the application downloads nothing itself), and
// its row says exactly that. The unlimited-upgrade switch, shown only in test mode,
// rewrites the configuration file and says so only when the file was written.
//
// Building the page starts a direct check of the production update feed (2 s time-out, never
// blocking): a release newer than the installed version lights the red point of the
// check-for-updates button when the answer arrives.
//
// The language list floats over the whole window: it lives with its invisible backdrop in the
// window's content view, attached the first time it opens, and goes with the page.
//
// Threads: main thread only.
class VXSettingsView : public VXTesselBaseView {
    Q_OBJECT
public:
    static inline constexpr char kTestModeCaption[] = "当前模式：测试模式";
    static inline constexpr char kDevelopmentModeCaption[] = "当前模式：开发模式";
    static inline constexpr char kTestHeaderTitle[] = "测试模式";
    static inline constexpr char kUnlimitedUpgradeTitle[] = "无限制升级";
    static inline constexpr char kChangesSavedMessage[] = "修改已保存，重启 APP 后生效";
    static inline constexpr char kChangesNotSavedMessage[] = "修改未能保存，配置文件保持不变";
    static inline constexpr char kUpdateAlertDefault[] = "KestrovaUpdateAlert";
    static inline constexpr char kAutoUpdateDefault[] = "KestrovaAutoUpdate";
    static inline constexpr char kNotificationAllowDefault[] = "userNotificationAlertAllow";
    static inline constexpr char kDeviceMatchNotification[] = "VXDeviceMactchNotification";
    static constexpr int kSideInset = 16;
    static constexpr int kSubRowIndent = 26;
    // The height every row and band needs, top to bottom.
    int contentHeight() const;
    static constexpr int kBandHeight = 8;
    static constexpr int kLanguageListWidth = 160;
    static constexpr std::int64_t kUpdateCheckTimeoutMs = 2000;

    explicit VXSettingsView(VXSettingsServices services, QWidget* parent = nullptr);
    ~VXSettingsView() override;

    VXSettingsCell* languageCell() const { return languageCell_; }
    VXSettingsCell* checkUpdateCell() const { return checkUpdateCell_; }
    VXSettingsCell* supportUnlimitedUpgradeCell() const { return supportUnlimitedUpgradeCell_; }
    VXTesselTextField* debugTitle() const { return debugTitle_; }
    VXTesselCategoryView* languageView() const { return languageView_.data(); }
    VXTesselBackView* backView() const { return backView_.data(); }
    // Rows and bands from the top.
    QList<VXSettingsCell*> rows() const;
    QList<QWidget*> bands() const;

    // The caption over the page; centred again for its new text.
    void setCaption(const QString& text);

    // Opens or closes the language list (the chooser's click).
    void toggleLanguageList();
    // What choosing a language in the list does.
    void chooseLanguage(int languageType);
    // The unlimited-upgrade switch's click.
    void updateSupportUnlimitedUpgradeConfig(bool on);

    // The direct check of the production feed; the result arrives later.
    void checkForUpdate();
    bool isCheckingForUpdate() const { return checking_; }

signals:
    // The direct check has ended; `newerVersion` is whether the point was lit.
    void updateCheckFinished(bool newerVersion);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Item {
        QWidget* view;
        bool band;
        bool indented;
    };
    void setup();
    VXSettingsCell* addRow(const QPixmap& icon, const QString& title, const QFont& font, unsigned rightType,
                           bool indented);
    void addBand();
    void buildLanguageView();
    void bindSwitch(VXSettingsCell* cell, const char* key);
    void layoutItems();
    void centreCaption();
    void attachLanguageList();

    VXSettingsServices services_;
    QList<Item> items_;
    VXSettingsCell* languageCell_ = nullptr;
    VXSettingsCell* checkUpdateCell_ = nullptr;
    VXSettingsCell* supportUnlimitedUpgradeCell_ = nullptr;
    VXTesselTextField* debugTitle_ = nullptr;
    QPointer<VXTesselCategoryView> languageView_;
    QPointer<VXTesselBackView> backView_;
    bool checking_ = false;
};
