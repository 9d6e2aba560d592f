#pragma once

#include "firmware/config/VXFWConfigModels.h"
#include "widgets/modal/VXConfirmPopUpView.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class VXConfirmPopUpView;
class VXDeviceUpdateButton;
struct VXUpgradeModel;

// The page-side firmware check of the devices whose firmware comes from the firmware-configuration
// service (VXFWConfigService) instead of a manifest: the red point of the holder's update button
// from the configuration's rules, and on a click the confirmation and the hand-off of an upgrade
// model made from the configuration's files.
//
// The check (requestNewUpgrade, with the device's current versions by group name): the red point
// goes off, the configuration of the device's product id is fetched, and the red point shows what
// VXFWConfigUpgradeChecker decides for the versions, "macOS", the application version and the
// record's USB serial number; then the unlimited switch ("KestrovaSupportUnlimitedUpgrade") lights
// it whatever the checker said (the log line still gives the checker's answer). A failed fetch
// leaves the point off and is logged. A deployment that has no configuration service at all asks
// nothing (an information line, not an error).
//
// The click (firmwareUpgrade): the button is disabled while the click is handled. With the red
// point off the newest-version alert shows at once (its button enables the update button again)
// and nothing is fetched. With it on, the configuration is fetched again: a failure shows the
// "CheckedFailed" alert; a detail shows the confirmation ("FoundNewVersionTips", "Continue"), not
// judged again; confirming makes the model (the facts' group: its first file's URL and MD5 and the
// group's version, the last such group winning; a detail without one gives an empty model) and
// hands it on.
//
// Threads: main thread only; a reply that arrives after the check (with its holder) is gone
// touches nothing.
class VXConfigFirmwareCheck : public QObject {
    Q_OBJECT
public:
    struct Facts {
        // The group whose files make the upgrade model.
        QString groupName;
        // How the log lines name the device ("Tonewell X30").
        QString logName;
        // How the fetched line names it ("Tonewell Dongle").
        QString fetchedLogName;
    };
    struct Subject {
        std::uint16_t productId = 0;
        QString serialNumber;
    };
    using SubjectSource = std::function<Subject()>;
    using Handoff = std::function<void(const std::shared_ptr<VXUpgradeModel>& model)>;

    static inline constexpr char kCheckedFailedKey[] = "CheckedFailed";

    VXConfigFirmwareCheck(QWidget* holder, VXDeviceUpdateButton* button, Facts facts);
    ~VXConfigFirmwareCheck() override;

    void setSubjectSource(SubjectSource source) { subjectSource_ = std::move(source); }
    void setHandoff(Handoff handoff) { handoff_ = std::move(handoff); }

    void requestNewUpgrade(const QHash<QString, QString>& versionMapper, std::function<void()> done = {});
    void firmwareUpgrade();

    // The upgrade model a detail gives for `groupName`.
    static std::shared_ptr<VXUpgradeModel> modelFromDetail(const VXFWConfigDetailResponse& detail,
                                                           const QString& groupName);
    VXConfirmPopUpView* confirmation() const { return confirmation_.data(); }
    // Fetches sent and not yet answered.
    int pending() const { return *pending_; }

private:
    using DetailResult = std::function<void(const std::optional<VXFWConfigDetailResponse>& detail)>;
    void upgradeNewConfigWithCompletion(DetailResult completion);
    Subject subject() const;

    QPointer<QWidget> holder_;
    QPointer<VXDeviceUpdateButton> button_;
    Facts facts_;
    SubjectSource subjectSource_;
    Handoff handoff_;
    QPointer<VXConfirmPopUpView> confirmation_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::shared_ptr<int> pending_ = std::make_shared<int>(0);
};
