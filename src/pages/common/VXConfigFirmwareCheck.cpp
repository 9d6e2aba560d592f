#include "pages/common/VXConfigFirmwareCheck.h"

#include "cloud/http/VXNetworkManager.h"
#include "firmware/config/VXFWConfigService.h"
#include "firmware/config/VXFWConfigUpgradeChecker.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/config/KestrovaConfig.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/common/FirmwareCheckPolicy.h"
#include "pages/common/VXFirmwareCheck.h"
#include "platform/core/UserDefaults.h"
#include "widgets/alert/VXAlert.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/modal/VXConfirmPopUpView.h"

#include <QStringList>

namespace {

QString mapperText(const QHash<QString, QString>& mapper)
{
    QStringList parts;
    for (auto it = mapper.constBegin(); it != mapper.constEnd(); ++it)
        parts << it.key() + QStringLiteral(" = ") + it.value();
    parts.sort();
    return QStringLiteral("{%1}").arg(parts.join(QStringLiteral("; ")));
}

} // namespace

VXConfigFirmwareCheck::VXConfigFirmwareCheck(QWidget* holder, VXDeviceUpdateButton* button, Facts facts)
    : QObject(holder), holder_(holder), button_(button), facts_(std::move(facts))
{
    if (button_ != nullptr) button_->setIsShowRedPoint(false);
}

VXConfigFirmwareCheck::~VXConfigFirmwareCheck() = default;

VXConfigFirmwareCheck::Subject VXConfigFirmwareCheck::subject() const
{
    return subjectSource_ ? subjectSource_() : Subject{};
}

void VXConfigFirmwareCheck::upgradeNewConfigWithCompletion(DetailResult completion)
{
    const QString pid = VXFWConfigService::pidText(subject().productId);
    const VXFWConfigServiceSettings settings = VXFWConfigServiceSettings::fromServiceSettings();
    if (settings.testBaseURL.isEmpty() && settings.productionBaseURL.isEmpty()) {
        // A deployment without the service (a development build): nothing to ask, and no fault.
        VX_LOG_INFO("Firmware configuration service is not configured: no firmware check");
        completion(std::nullopt);
        return;
    }
    const VXFWConfigService service(VXNetworkManager::sessionManager(), settings);
    std::weak_ptr<int> alive = alive_;
    std::shared_ptr<int> pending = pending_;
    ++*pending;
    const QString logName = facts_.logName;
    service.fetchFirmwareConfigWithPid(
        pid,
        [alive, pending, completion](const VXNetworkTaskPtr&, const VXFWConfigDetailResponse& detail) {
            --*pending;
            if (alive.expired()) return;
            completion(detail);
        },
        [alive, pending, completion, pid, logName](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            --*pending;
            VX_LOG_ERROR(QStringLiteral("%1 firmware config request failed, pid:%2, error:%3")
                             .arg(logName, pid, error.localizedDescription));
            if (alive.expired()) return;
            completion(std::nullopt);
        });
}

void VXConfigFirmwareCheck::requestNewUpgrade(const QHash<QString, QString>& versionMapper, std::function<void()> done)
{
    const Subject device = subject();
    const QString pid = VXFWConfigService::pidText(device.productId);
    const QString appVersion = FirmwareCheckPolicy::applicationVersion();
    if (button_ != nullptr) button_->setIsShowRedPoint(false);
    upgradeNewConfigWithCompletion([this, versionMapper, device, pid, appVersion,
                                    done = std::move(done)](const std::optional<VXFWConfigDetailResponse>& detail) {
        if (detail) {
            const bool canUpgrade = VXFWConfigUpgradeChecker::canUpgradeWithConfigDetail(
                *detail, versionMapper, QString::fromLatin1(VXFWConfigUpgradeChecker::kPlatform), appVersion,
                device.serialNumber);
            const bool unlimited = platform::UserDefaults::standard().boolForKey(
                QLatin1String(KestrovaConfig::kSupportUnlimitedUpgradeDefault));
            if (button_ != nullptr) button_->setIsShowRedPoint(canUpgrade || unlimited);
            VX_LOG_INFO(
                QStringLiteral("pid:%1, version:%2 can upgrade:%3")
                    .arg(pid, mapperText(versionMapper), canUpgrade ? QStringLiteral("YES") : QStringLiteral("NO")));
        }
        if (done) done();
    });
}

void VXConfigFirmwareCheck::firmwareUpgrade()
{
    if (button_ == nullptr) return;
    QPointer<VXDeviceUpdateButton> button = button_;
    button->setEnabled(false);
    if (!button->isShowRedPoint()) {
        VXAlert::alertWithType(0, VXLocalized("Notice"), VXLocalized(VXFirmwareCheck::kLatestVersionKey),
                               {VXLocalized(VXFirmwareCheck::kIknowKey)}, [button](qint64) {
                                   if (button != nullptr) button->setEnabled(true);
                               });
        return;
    }
    upgradeNewConfigWithCompletion([this, button](const std::optional<VXFWConfigDetailResponse>& detail) {
        if (button != nullptr) button->setEnabled(true);
        if (!detail) {
            VXAlert::alertWithType(0, VXLocalized("Notice"), VXLocalized(kCheckedFailedKey),
                                   {VXLocalized(VXFirmwareCheck::kIknowKey)}, nullptr);
            return;
        }
        VX_LOG_INFO(QStringLiteral("%1 firmware config fetched, version:%2")
                        .arg(facts_.fetchedLogName, detail->displayVersion));
        auto* popUp = new VXConfirmPopUpView();
        confirmation_ = popUp;
        popUp->setBottomLineHidden(true);
        popUp->setCloseButtonHidden(true);
        popUp->confirmButton()->setButtonTitle(VXLocalized(VXFirmwareCheck::kContinueKey));
        const std::shared_ptr<VXUpgradeModel> model = modelFromDetail(*detail, facts_.groupName);
        QPointer<VXConfirmPopUpView> weakPopUp = popUp;
        std::weak_ptr<int> alive = alive_;
        popUp->setConfirmBlock([this, weakPopUp, model, alive] {
            if (weakPopUp != nullptr) weakPopUp->close();
            if (alive.expired()) return;
            if (handoff_) handoff_(model);
        });
        popUp->showWithTip(VXLocalized(VXFirmwareCheck::kFoundNewVersionKey));
    });
}

std::shared_ptr<VXUpgradeModel> VXConfigFirmwareCheck::modelFromDetail(const VXFWConfigDetailResponse& detail,
                                                                       const QString& groupName)
{
    auto model = std::make_shared<VXUpgradeModel>();
    for (const VXFWConfigFirmwareGroup& group : detail.firmwares) {
        if (group.list.empty() || group.groupName != groupName) continue;
        model->bt_md5 = group.list.front().md5;
        model->bt_url = group.list.front().url;
        model->bt_version = group.version;
    }
    return model;
}
