#include "pages/common/VXFirmwareCheck.h"

#include "cloud/http/VXNetworkConfiguration.h"
#include "cloud/http/VXNetworkManager.h"
#include "firmware/config/VXFWConfigService.h"
#include "firmware/config/VXFWConfigUpgradeChecker.h"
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

#include <QJsonDocument>
#include <QUrl>

#include <utility>

namespace {

bool developmentModeOn()
{
    return ModeManager::manager().getModeState();
}

// The mapper as the log shows it: "{audio = 1.0.2; image = 2.0.9}", keys in order.
QString mapperText(const QHash<QString, QString>& mapper)
{
    QStringList keys = mapper.keys();
    keys.sort();
    QStringList parts;
    for (const QString& key : keys) parts << QStringLiteral("%1 = %2").arg(key, mapper.value(key));
    return QStringLiteral("{%1}").arg(parts.join(QStringLiteral("; ")));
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

void VXFirmwareCheck::check(std::function<void(Outcome)> then, bool click)
{
    // A click's follow-up still waiting for an older check gives way to this click's: one press,
    // one answer.
    if (click) std::erase_if(waiting_, [](const Waiting& waiting) { return waiting.click; });
    waiting_.push_back({std::move(then), click});
    const std::uint64_t number = ++newestCheck_;
    const Subject device = subject();
    if (policy_->refuses(device)) {
        policy_->logRefused(device);
        setRedPoint(false);
        endChecks(Outcome::Replied);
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
        endChecks(Outcome::Replied);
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
        endChecks(Outcome::Replied);
        return;
    }
    if (!checksAvailable()) {
        VX_LOG_INFO("Firmware manifests are not configured: no firmware check");
        VXProgressHUD::hideHUDForView(holder_, false);
        endChecks(Outcome::Unavailable);
        return;
    }
    if (addressRefused(address, testEnvironment)) {
        endChecks(Outcome::Failed);
        return;
    }

    QPointer<VXFirmwareCheck> self(this);
    VXNetworkManager::sessionManager()->GET(
        address, {},
        [self, number](const VXNetworkTaskPtr&, const QByteArray& body) {
            if (self == nullptr) return; // the holder went while the request ran
            // Each request's overlay goes with its answer, a dropped one's too.
            VXProgressHUD::hideHUDForView(self->holder_, false);
            if (self->dropsEndOf(number)) {
                VX_LOG_INFO("Firmware check: the reply to an older check is dropped (a newer one decides)");
                return;
            }
            self->applyReply(&body);
            self->endChecks(Outcome::Replied);
        },
        [self, number](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            if (self == nullptr) return;
            if (self->dropsEndOf(number)) {
                VX_LOG_INFO("Firmware check: an older check failed (%s); a newer one decides",
                            qUtf8Printable(error.localizedDescription));
                VXProgressHUD::hideHUDForView(self->holder_, false);
                return;
            }
            self->fail(error.localizedDescription);
            self->endChecks(Outcome::Failed);
        });
}

void VXFirmwareCheck::endChecks(Outcome outcome)
{
    lastOutcome_ = outcome;
    // Taken out first: a completion may start the next check.
    const std::vector<Waiting> ended = std::exchange(waiting_, {});
    QPointer<VXFirmwareCheck> self(this);
    for (const Waiting& waiting : ended) {
        if (waiting.then) waiting.then(outcome);
    }
    if (self != nullptr) emit checked();
}

bool VXFirmwareCheck::checksAvailable() const
{
    const bool testEnvironment = KestrovaConfig::isTestMode();
    if (policy_->usesConfigurationService()) {
        const VXFWConfigServiceSettings settings = VXFWConfigServiceSettings::fromServiceSettings();
        return !(testEnvironment ? settings.testBaseURL : settings.productionBaseURL).isEmpty();
    }
    // A configured address that is refused (plain HTTP in production) is a fault, logged as such by
    // the check; only an address that is not configured at all means there is no check.
    const char* setting = testEnvironment ? VXNetworkConfiguration::kTestBaseUrlSetting
                                          : VXNetworkConfiguration::kProductionBaseUrlSetting;
    return platform::ServiceSettings::instance().has(QLatin1String(setting));
}

void VXFirmwareCheck::applyReply(const QByteArray* body)
{
    const Subject device = subject();
    if (body != nullptr) {
        if (std::optional<VXUpgradeModel> model = VXUpgradeModel::fromManifestData(*body)) {
            VX_LOG_DEBUG(
                QStringLiteral("result==%1").arg(VXLogger::outsideText(QString::fromUtf8(body->left(4096)), 4096)));
            upgradeInfo_ = std::make_shared<VXUpgradeModel>(std::move(*model));
            policy_->prepareModel(*upgradeInfo_, device);
            if (policy_->judgesReply(device)) {
                setRedPoint(false);
                setRedPoint(policy_->decide(*upgradeInfo_, device));
            }
        }
    }
    if ((policy_->honoursUnlimitedSwitch() && KestrovaConfig::supportsUnlimitedUpgrade()) ||
        policy_->forcesRedPointAfterReply(device)) {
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

void VXFirmwareCheck::fetchConfiguration(ConfigResult done)
{
    const Subject device = subject();
    const QString pid = VXFWConfigService::pidText(policy_->configurationProductId(device));
    const VXFWConfigServiceSettings settings = VXFWConfigServiceSettings::fromServiceSettings();
    QPointer<VXFirmwareCheck> self(this);
    auto result = std::make_shared<ConfigResult>(std::move(done));
    const QString& base = KestrovaConfig::isTestMode() ? settings.testBaseURL : settings.productionBaseURL;
    if (base.isEmpty()) {
        // A deployment without the configuration service has no firmware check; that is not a fault.
        VX_LOG_INFO("Firmware configuration service is not configured: no firmware check");
        (*result)(nullptr);
        emit configurationFetched();
        return;
    }
    const VXFWConfigService service(VXNetworkManager::sessionManager(), settings);
    ++pending_;
    service.fetchFirmwareConfigWithPid(
        pid,
        [self, result](const VXNetworkTaskPtr&, const VXFWConfigDetailResponse& detail) {
            if (self == nullptr) return;
            --self->pending_;
            (*result)(&detail);
            if (self != nullptr) emit self->configurationFetched();
        },
        [self, result, pid](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            VX_LOG_ERROR("Tonewell firmware config request failed, pid:%s, error:%s", qUtf8Printable(pid),
                         qUtf8Printable(error.localizedDescription));
            if (self == nullptr) return;
            --self->pending_;
            (*result)(nullptr);
            if (self != nullptr) emit self->configurationFetched();
        });
}

void VXFirmwareCheck::requestNewUpgrade()
{
    const Subject device = subject();
    const QHash<QString, QString> mapper = policy_->versionMapper(device);
    const QString pid = VXFWConfigService::pidText(policy_->configurationProductId(device));
    const QString appVersion = FirmwareCheckPolicy::applicationVersion();
    const QString serial = policy_->serialNumber(device);
    setRedPoint(false);
    const std::uint64_t number = ++newestConfiguration_;
    QPointer<VXFirmwareCheck> self(this);
    fetchConfiguration([self, number, mapper, pid, appVersion, serial](const VXFWConfigDetailResponse* detail) {
        if (self == nullptr || detail == nullptr) return;
        if (number != self->newestConfiguration_) {
            VX_LOG_INFO("Firmware check: the configuration of an older check is dropped (a newer one decides)");
            return;
        }
        self->configurationAnswered_ = true;
        const bool answer = VXFWConfigUpgradeChecker::canUpgradeWithConfigDetail(
            *detail, mapper, QLatin1String(VXFWConfigUpgradeChecker::kPlatform), appVersion, serial);
        self->setRedPoint(answer);
        if (KestrovaConfig::supportsUnlimitedUpgrade()) self->setRedPoint(true);
        VX_LOG_INFO("pid:%s, version:%s can upgrade:%s", qUtf8Printable(pid), qUtf8Printable(mapperText(mapper)),
                    answer ? "YES" : "NO");
    });
}

void VXFirmwareCheck::configurationClick()
{
    QPointer<VXDeviceUpdateButton> button = button_;
    if (button != nullptr) button->setEnabled(false);
    auto enableButton = [button] {
        if (button != nullptr) button->setEnabled(true);
    };
    if (!checksAvailable()) {
        VX_LOG_INFO("Firmware configuration service is not configured: no firmware check");
        VXAlert::alertWithType(0, VXLocalized(kNoticeTitleKey), VXLocalized(kNotAvailableKey), {VXLocalized(kIknowKey)},
                               [enableButton](qint64) { enableButton(); })
            ->closesWith(this);
        return;
    }
    if (!isShowRedPoint() && configurationAnswered_) {
        VXAlert::alertWithType(0, VXLocalized(kNoticeTitleKey), VXLocalized(kLatestVersionKey),
                               {VXLocalized(kIknowKey)}, [enableButton](qint64) { enableButton(); })
            ->closesWith(this);
        return;
    }
    const QString refusal = policy_->clickRefusal(subject());
    if (!refusal.isEmpty()) {
        VXAlert::alertWithType(0, 2, VXLocalized(kNoticeTitleKey), refusal, {VXLocalized(kIknowKey)}, {})
            ->closesWith(this);
        enableButton();
        return;
    }
    // A dark point with no answer behind it (the automatic check failed, or has not answered yet):
    // this press's own fetch is judged before anything is offered.
    const bool judge = !isShowRedPoint();
    const Subject device = subject();
    const QHash<QString, QString> mapper = policy_->versionMapper(device);
    const QString serial = policy_->serialNumber(device);
    QPointer<VXFirmwareCheck> self(this);
    fetchConfiguration([self, enableButton, judge, mapper, serial](const VXFWConfigDetailResponse* detail) {
        enableButton();
        if (self == nullptr) return;
        if (detail == nullptr) {
            VXAlert::alertWithType(0, VXLocalized(kNoticeTitleKey), VXLocalized(kCheckedFailedKey),
                                   {VXLocalized(kIknowKey)}, {})
                ->closesWith(self);
            return;
        }
        if (judge) {
            const bool offered = VXFWConfigUpgradeChecker::canUpgradeWithConfigDetail(
                                     *detail, mapper, QLatin1String(VXFWConfigUpgradeChecker::kPlatform),
                                     FirmwareCheckPolicy::applicationVersion(), serial) ||
                                 KestrovaConfig::supportsUnlimitedUpgrade();
            self->configurationAnswered_ = true;
            self->setRedPoint(offered);
            if (!offered) {
                VXAlert::alertWithType(0, VXLocalized(kNoticeTitleKey), VXLocalized(kLatestVersionKey),
                                       {VXLocalized(kIknowKey)}, {})
                    ->closesWith(self);
                return;
            }
        }
        self->policy_->logFetched(detail->displayVersion);
        // The model is made from this configuration when the user confirms, with the versions the
        // device reports by then.
        const VXFWConfigDetailResponse kept = *detail;
        QPointer<VXFirmwareCheck> again = self;
        self->openConfirmation(
            [again, kept] {
                if (again != nullptr) again->confirm(again->policy_->modelFromDetail(kept, again->subject()));
            },
            nullptr);
    });
}

void VXFirmwareCheck::firmwareUpgrade()
{
    if (policy_->usesConfigurationService()) {
        configurationClick();
        return;
    }
    if (policy_->clickShowsNoticeOnly(subject())) {
        showNewestVersion();
        return;
    }
    if (policy_->judgesOnClickOnly()) {
        judgeOnClick();
        return;
    }
    if (policy_->clickOffersAfterAnyCheck()) {
        offerAfterCheck();
        return;
    }
    if (policy_->developmentClick() == FirmwareCheckPolicy::DevelopmentClick::LocalCopyWithoutCheck &&
        developmentModeOn()) {
        if (takeLocalCopy()) showConfirmation();
        return;
    }
    if (policy_->holdsButtonDuringClick() && button_ != nullptr) button_->setEnabled(false);
    QPointer<VXFirmwareCheck> self(this);
    check(
        [self](Outcome outcome) {
            if (self != nullptr) self->afterClickCheck(outcome);
        },
        true);
}

void VXFirmwareCheck::offerAfterCheck()
{
    if (!isShowRedPoint() && (!waiting_.empty() || lastOutcome_ != Outcome::Replied)) {
        // The dark point says nothing yet: no check has answered (one is on its way, or failed).
        // This press checks, and tells what it found, or that it could not check.
        QPointer<VXFirmwareCheck> self(this);
        if (button_ != nullptr) button_->setEnabled(false);
        check(
            [self](Outcome outcome) {
                if (self == nullptr) return;
                if (self->button_ != nullptr) self->button_->setEnabled(true);
                self->afterClickCheck(outcome);
            },
            true);
        return;
    }
    if (button_ != nullptr) button_->setEnabled(false);
    if (!isShowRedPoint()) {
        QPointer<VXDeviceUpdateButton> button = button_;
        VXAlert::alertWithType(0, VXLocalized(kNoticeTitleKey),
                               VXLocalized(checksAvailable() ? kLatestVersionKey : kNotAvailableKey),
                               {VXLocalized(kIknowKey)},
                               [button](qint64) {
                                   if (button != nullptr) button->setEnabled(true);
                               })
            ->closesWith(this);
        return;
    }
    QPointer<VXFirmwareCheck> self(this);
    check(
        [self](Outcome) {
            if (self == nullptr) return;
            if (self->button_ != nullptr) self->button_->setEnabled(true);
            self->showConfirmation();
        },
        true);
}

void VXFirmwareCheck::releaseButton()
{
    if (policy_->holdsButtonDuringClick() && button_ != nullptr) button_->setEnabled(true);
}

void VXFirmwareCheck::afterClickCheck(Outcome outcome)
{
    if (isShowRedPoint()) {
        if (policy_->developmentClick() == FirmwareCheckPolicy::DevelopmentClick::LocalCopyAfterCheck &&
            developmentModeOn()) {
            if (takeLocalCopy())
                showConfirmation();
            else
                releaseButton();
            return;
        }
        showConfirmation();
        return;
    }
    if (outcome == Outcome::Unavailable) {
        showChecksUnavailable();
        return;
    }
    if (outcome == Outcome::Failed) {
        // Without an answer nothing is known about the newest firmware.
        releaseButton();
        VXToast::sheetWithTitle(VXLocalized(kNetworkAbnormalKey));
        return;
    }
    showNewestVersion();
}

void VXFirmwareCheck::judgeOnClick()
{
    if (policy_->showsProgressOnClick()) {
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
    if (!address.isEmpty() && !checksAvailable()) {
        VX_LOG_INFO("Firmware manifests are not configured: no firmware check");
        VXProgressHUD::hideHUDForView(holder_, false);
        showChecksUnavailable();
        return;
    }
    const bool testEnvironment = KestrovaConfig::isTestMode();
    if (address.isEmpty() || addressRefused(address, testEnvironment)) {
        VXProgressHUD::hideHUDForView(holder_, false);
        VXToast::sheetWithTitle(VXLocalized(kNetworkAbnormalKey));
        return;
    }
    // Of two presses whose fetches cross, the later one answers.
    const std::uint64_t number = ++newestCheck_;
    QPointer<VXFirmwareCheck> self(this);
    VXNetworkManager::sessionManager()->GET(
        address, {},
        [self, number](const VXNetworkTaskPtr&, const QByteArray& body) {
            if (self == nullptr) return;
            VXProgressHUD::hideHUDForView(self->holder_, false);
            if (self->dropsEndOf(number)) return;
            self->judgeReply(body);
        },
        [self, number](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            if (self == nullptr) return;
            VXProgressHUD::hideHUDForView(self->holder_, false);
            if (self->dropsEndOf(number)) return;
            self->fail(error.localizedDescription);
            VXToast::sheetWithTitle(VXLocalized(kNetworkAbnormalKey));
        });
}

void VXFirmwareCheck::judgeReply(const QByteArray& body)
{
    std::optional<VXUpgradeModel> parsed = VXUpgradeModel::fromManifestData(body);
    const Subject device = subject();
    if (!parsed || !policy_->canJudge(device)) {
        // Nothing is known of the newest firmware: the press is told the check failed, never left
        // without an answer.
        VX_LOG_INFO("Firmware check: %s",
                    !parsed ? "the manifest does not parse" : "the device's version is not known yet");
        showCheckFailed();
        return;
    }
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
    if (policy_->offer() == FirmwareCheckPolicy::Offer::Alert) {
        openAlertOffer(std::move(confirmed));
        return;
    }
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
    popUp->closesWith(this);
    confirmation_ = popUp;
}

void VXFirmwareCheck::openAlertOffer(std::function<void()> confirmed)
{
    const bool continueOnly = policy_->offersContinueOnly(subject());
    QStringList buttons;
    if (!continueOnly) buttons << VXLocalized("Cancel");
    buttons << VXLocalized(kContinueKey);
    QPointer<VXFirmwareCheck> self(this);
    VXAlert::alertWithType(0, VXLocalized(kNoticeTitleKey), VXLocalized(kFoundNewVersionKey), buttons,
                           [self, continueOnly, confirmed = std::move(confirmed)](qint64 index) {
                               if (self == nullptr) return;
                               self->releaseButton();
                               if (continueOnly || index != 0) confirmed();
                           })
        ->closesWith(this);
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
    showNotice(kLatestVersionKey);
}

void VXFirmwareCheck::showCheckFailed()
{
    showNotice(kCheckedFailedKey);
}

void VXFirmwareCheck::showChecksUnavailable()
{
    showNotice(kNotAvailableKey);
}

void VXFirmwareCheck::showNotice(const char* key)
{
    QPointer<VXFirmwareCheck> self(this);
    VXAlert::alertWithType(0, VXLocalized(kNoticeTitleKey), VXLocalized(key), {VXLocalized(kIknowKey)}, [self](qint64) {
        if (self != nullptr) self->releaseButton();
    })->closesWith(this);
}
