#include "pages/common/VXFirmwareCheck.h"

#include "cloud/http/VXNetworkConfiguration.h"
#include "cloud/http/VXNetworkManager.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/config/KestrovaConfig.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "foundation/mode/ModeManager.h"
#include "foundation/sleep/VXOSSleepController.h"
#include "platform/core/ServiceSettings.h"
#include "widgets/alert/VXAlert.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/progress/VXProgressHUD.h"
#include "widgets/toast/VXToast.h"

#include <QDebug>
#include <QJsonDocument>
#include <QUrl>

namespace {

bool developmentModeOn()
{
    return ModeManager::manager().getModeState();
}

} // namespace

VXFirmwareCheck::VXFirmwareCheck(QWidget* holder, VXDeviceUpdateButton* button,
                                 std::unique_ptr<FirmwareCheckPolicy> policy)
    : QObject(holder), holder_(holder), button_(button), policy_(std::move(policy))
{
}

VXFirmwareCheck::~VXFirmwareCheck() = default;

VXFirmwareCheck::Subject VXFirmwareCheck::subject() const
{
    return subjectSource_ ? subjectSource_() : Subject{};
}

bool VXFirmwareCheck::isShowRedPoint() const
{
    return button_ != nullptr && button_->isShowRedPoint();
}

void VXFirmwareCheck::setRedPoint(bool on)
{
    if (button_ != nullptr) {
        button_->setIsShowRedPoint(on);
    }
}

QString VXFirmwareCheck::manifestAddress() const
{
    const bool testEnvironment = KestrovaConfig::isTestMode();
    const QString path = policy_->manifestPath(subject(), testEnvironment);
    if (path.isEmpty()) {
        return {};
    }
    const QUrl base = VXNetworkConfiguration::fromServiceSettings(testEnvironment).baseURL;
    return base.toString() + path;
}

void VXFirmwareCheck::requestUpload(Completion completion)
{
    check([completion = std::move(completion)](Outcome) {
        if (completion) completion();
    });
}

void VXFirmwareCheck::check(std::function<void(Outcome)> finished)
{
    const Subject device = subject();
    if (policy_->refuses(device)) {
        policy_->logRefused(device);
        setRedPoint(false);
        finished(Outcome::Replied);
        return;
    }
    if (policy_->developmentClick() != FirmwareCheckPolicy::DevelopmentClick::NotConsulted && developmentModeOn()) {
        // The developer's local copy stands in for the server: keep it, and offer it.
        VXProgressHUD::hideHUDForView(holder_, false);
        const QString address = manifestAddress();
        ModeManager& mode = ModeManager::manager();
        if (policy_->fetchesLocalCopyInDevelopment() && !address.isEmpty() && !mode.isExistJsonWithURL(address)) {
            mode.downloadJsonWithURL(address);
        }
        setRedPoint(true);
        finished(Outcome::Replied);
        return;
    }
    if (policy_->clearsRedPointBeforeRequest()) {
        setRedPoint(false);
    }
    if (policy_->showsProgress()) {
        VXProgressHUD::showHUDAddedTo(holder_, true);
    }

    const bool testEnvironment = KestrovaConfig::isTestMode();
    const QString address = manifestAddress();
    if (address.isEmpty()) {
        // No manifest for this model: nothing to fetch, which leaves the decision to the switches.
        VXProgressHUD::hideHUDForView(holder_, false);
        applyReply(nullptr);
        finished(Outcome::Replied);
        return;
    }
    if (addressRefused(address, testEnvironment)) {
        finished(Outcome::Failed);
        return;
    }

    QPointer<VXFirmwareCheck> self(this);
    auto done = std::make_shared<std::function<void(Outcome)>>(std::move(finished));
    VXNetworkManager::sessionManager()->GET(
        address, {},
        [self, done](const VXNetworkTaskPtr&, const QByteArray& body) {
            if (self == nullptr) return; // the holder went while the request ran
            VXProgressHUD::hideHUDForView(self->holder_, false);
            self->applyReply(&body);
            (*done)(Outcome::Replied);
        },
        [self, done](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            if (self == nullptr) return;
            self->fail(error.localizedDescription);
            (*done)(Outcome::Failed);
        });
}

void VXFirmwareCheck::applyReply(const QByteArray* body)
{
    const Subject device = subject();
    if (body != nullptr) {
        if (std::optional<VXUpgradeModel> model = VXUpgradeModel::fromManifestData(*body)) {
            qDebug().noquote() << QStringLiteral("result==%1").arg(QString::fromUtf8(body->left(4096)));
            upgradeInfo_ = std::make_shared<VXUpgradeModel>(std::move(*model));
            setRedPoint(false);
            setRedPoint(policy_->decide(*upgradeInfo_, device));
        }
    }
    if (KestrovaConfig::supportsUnlimitedUpgrade() || policy_->forcesRedPointAfterReply(device)) {
        setRedPoint(true);
    }
}

bool VXFirmwareCheck::addressRefused(const QString& address, bool testEnvironment)
{
    if (VXNetworkConfiguration::isAllowedAddress(QUrl(address), testEnvironment)) {
        return false;
    }
    const char* setting = testEnvironment ? VXNetworkConfiguration::kTestBaseUrlSetting
                                          : VXNetworkConfiguration::kProductionBaseUrlSetting;
    if (!platform::ServiceSettings::instance().has(QLatin1String(setting))) {
        // A deployment without manifest servers has no firmware check; that is not a fault.
        VX_LOG_INFO("Firmware manifests are not configured: no firmware check");
        if (policy_->showsProgress()) {
            VXProgressHUD::hideHUDForView(holder_, false);
        }
        return true;
    }
    VX_LOG_ERROR("Manifest address refused (not HTTPS outside the test environment): %s", qUtf8Printable(address));
    fail(QStringLiteral("the manifest address is not allowed"));
    return true;
}

void VXFirmwareCheck::fail(const QString& error)
{
    if (policy_->showsProgress()) {
        VXProgressHUD::hideHUDForView(holder_, false);
    }
    policy_->logFailure(subject(), error);
}

void VXFirmwareCheck::firmwareUpgrade()
{
    if (policy_->judgesOnClickOnly()) {
        judgeOnClick();
        return;
    }
    if (policy_->clickShowsNoticeOnly(subject())) {
        showNewestVersion();
        return;
    }
    if (policy_->developmentClick() == FirmwareCheckPolicy::DevelopmentClick::LocalCopyWithoutCheck &&
        developmentModeOn()) {
        if (takeLocalCopy()) showConfirmation();
        return;
    }
    QPointer<VXFirmwareCheck> self(this);
    check([self](Outcome outcome) {
        if (self != nullptr) self->afterClickCheck(outcome);
    });
}

void VXFirmwareCheck::afterClickCheck(Outcome outcome)
{
    if (isShowRedPoint()) {
        if (policy_->developmentClick() == FirmwareCheckPolicy::DevelopmentClick::LocalCopyAfterCheck &&
            developmentModeOn()) {
            if (takeLocalCopy()) showConfirmation();
            return;
        }
        showConfirmation();
        return;
    }
    if (outcome == Outcome::Failed) {
        // Without an answer nothing is known about the newest firmware.
        VXToast::sheetWithTitle(VXLocalized(kNetworkAbnormalKey));
        return;
    }
    showNewestVersion();
}

void VXFirmwareCheck::judgeOnClick()
{
    if (policy_->showsProgress()) {
        VXProgressHUD::showHUDAddedTo(holder_, true);
    }
    const QString address = manifestAddress();
    if (policy_->developmentClick() != FirmwareCheckPolicy::DevelopmentClick::NotConsulted && developmentModeOn()) {
        ModeManager& mode = ModeManager::manager();
        if (policy_->fetchesLocalCopyInDevelopment() && !address.isEmpty() && !mode.isExistJsonWithURL(address)) {
            mode.downloadJsonWithURL(address);
        }
        VXProgressHUD::hideHUDForView(holder_, false);
        // The local copy is offered as it is, whatever its versions (a copy still on its way: nothing).
        const QJsonDocument local = mode.fileDataToJson(address);
        if (local.isObject()) {
            showConfirmationFor(std::make_shared<VXUpgradeModel>(VXUpgradeModel::fromJSONObject(local.object())));
        }
        return;
    }
    const bool testEnvironment = KestrovaConfig::isTestMode();
    if (address.isEmpty() || addressRefused(address, testEnvironment)) {
        VXProgressHUD::hideHUDForView(holder_, false);
        VXToast::sheetWithTitle(VXLocalized(kNetworkAbnormalKey));
        return;
    }
    QPointer<VXFirmwareCheck> self(this);
    VXNetworkManager::sessionManager()->GET(
        address, {},
        [self](const VXNetworkTaskPtr&, const QByteArray& body) {
            if (self == nullptr) return;
            VXProgressHUD::hideHUDForView(self->holder_, false);
            self->judgeReply(body);
        },
        [self](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            if (self == nullptr) return;
            VXProgressHUD::hideHUDForView(self->holder_, false);
            self->fail(error.localizedDescription);
            VXToast::sheetWithTitle(VXLocalized(kNetworkAbnormalKey));
        });
}

void VXFirmwareCheck::judgeReply(const QByteArray& body)
{
    std::optional<VXUpgradeModel> parsed = VXUpgradeModel::fromManifestData(body);
    if (!parsed) return;
    const Subject device = subject();
    if (!policy_->canJudge(device)) return;
    auto model = std::make_shared<VXUpgradeModel>(std::move(*parsed));
    if (policy_->decide(*model, device)) {
        showConfirmationFor(std::move(model));
    } else {
        showNewestVersion();
    }
}

bool VXFirmwareCheck::takeLocalCopy()
{
    const QJsonDocument local = ModeManager::manager().fileDataToJson(manifestAddress());
    if (!local.isObject()) {
        return false;
    }
    upgradeInfo_ = std::make_shared<VXUpgradeModel>(VXUpgradeModel::fromJSONObject(local.object()));
    return true;
}

void VXFirmwareCheck::showConfirmation()
{
    QPointer<VXFirmwareCheck> self(this);
    // The model held when the user confirms, not the one of the check that opened the pop-up.
    openConfirmation(
        [self] {
            if (self != nullptr) self->confirm(self->upgradeInfo_);
        },
        upgradeInfo_.get());
}

void VXFirmwareCheck::showConfirmationFor(std::shared_ptr<VXUpgradeModel> model)
{
    QPointer<VXFirmwareCheck> self(this);
    const VXUpgradeModel* shown = model.get();
    openConfirmation(
        [self, model = std::move(model)] {
            if (self != nullptr) self->confirm(model);
        },
        shown);
}

void VXFirmwareCheck::openConfirmation(std::function<void()> confirmed, const VXUpgradeModel* model)
{
    auto* popUp = new VXConfirmPopUpView();
    popUp->setBottomLineHidden(true);
    popUp->setCloseButtonHidden(true);
    popUp->confirmButton()->setButtonTitle(VXLocalized(kContinueKey));
    QPointer<VXConfirmPopUpView> weakPopUp(popUp);
    popUp->setConfirmBlock([weakPopUp, confirmed = std::move(confirmed)] {
        if (weakPopUp != nullptr) weakPopUp->close();
        confirmed();
    });
    popUp->showWithTip(policy_->confirmationTip(model));
    confirmation_ = popUp;
}

void VXFirmwareCheck::confirm(const std::shared_ptr<VXUpgradeModel>& model)
{
    VXOSSleepController::Hold awake;
    if (policy_->keepsAwakeForHandoff()) {
        awake = VXOSSleepController::manager().hold();
    }
    if (handoff_) {
        handoff_(model);
    }
    // The upgrade window keeps the Mac awake on its own from here.
    awake.release();
}

void VXFirmwareCheck::showNewestVersion()
{
    VXAlert::alertWithType(0, VXLocalized(kNoticeTitleKey), VXLocalized(kLatestVersionKey), {VXLocalized(kIknowKey)},
                           {});
}
