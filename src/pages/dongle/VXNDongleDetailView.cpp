#include "pages/dongle/VXNDongleDetailView.h"
#include "foundation/log/VXLogger.h"

#include "devices/dongle/VXNDongleDevice.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/strings/VXUtils.h"
#include "pages/common/PageFirmwareCheck.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/dongle/DongleCheckPolicy.h"
#include "pages/dongle/DongleModels.h"
#include "pages/dongle/VXBTPairingItem.h"
#include "platform/core/ClockTimer.h"
#include "widgets/alert/VXAlert.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/rowkit/RowKit.h"

#include <QLabel>

#include <cmath>

VXNDongleDetailView::VXNDongleDetailView() = default;

VXNDongleDetailView::~VXNDongleDetailView()
{
    stopAllTimer();
}

void VXNDongleDetailView::loadViews()
{
    VXDongleDetailView::loadViews();
    searchTimer_ = new platform::ClockTimer(this);
    QObject::connect(searchTimer_, &platform::ClockTimer::timeout, this, [this] { searchTimeout(); });

    const dongle::DongleModel& model = dongle::dongleModel(deviceType());
    DongleCheckPolicy::Facts facts;
    facts.manifest = model.manifest;
    facts.blockedVersion = QString::fromLatin1(model.blockedVersion);
    // Only the version the adapter reported counts.
    firmwareCheck_ = pages::attachFirmwareCheck(
        *this, checkButton_, std::make_unique<DongleCheckPolicy>(facts),
        [this](const VXUSBDevice& record) { return versionKnown_ ? record.version() : QString(); });
    firmwareCheck_->setHandoff([this](const std::shared_ptr<VXUpgradeModel>& upgrade) {
        // The poll and the search time-out end before the upgrade window takes the adapter.
        stopAllTimer();
        upgradeWithModel(upgrade);
    });
    // The link state is polled from the start (a poll before the device sends nothing).
    startTimer();
}

void VXNDongleDetailView::addTitleRowControls(QLabel* title)
{
    (void)title;
    checkButton_ =
        VXDeviceUpdateButton::buttonWithText(VXLocalized("Update"), [this](VXButton*) { firmwareUpgrade(); });
    checkButton_->setParent(settingView());
    checkButton_->resize(static_cast<int>(std::ceil(checkButton_->titleSize().width())) + 20, kUpdateButtonHeight);
}

int VXNDongleDetailView::layoutTitleRow(QLabel* title)
{
    // A long translation wraps in the room left of the button, which stays on its first line; the
    // rows below follow the title's height. A title that fits stays one line.
    const int room = kSettingWidth - kMargin - checkButton_->width() - kTitleGap - kMargin;
    title->setWordWrap(false);
    title->setWordWrap(title->sizeHint().width() > room);
    return rowkit::placeBesideFirstLine(title, checkButton_, kMargin, kTitleTop, room, kSettingWidth - kMargin,
                                        kTitleHeight);
}

VXNDongleDetailView::Burst VXNDongleDetailView::readBurst() const
{
    return Burst::paced(devices::kReadBurstPauseMs, {{dongle::Version}, {dongle::States}});
}

void VXNDongleDetailView::setDevice(const VXUSBDevicePtr& device)
{
    assembler_.reset();
    if (auto adapter = std::dynamic_pointer_cast<VXNDongleDevice>(device))
        adapter->setDisplayUpgradeTime(kUpgradeMinutes);
    // The X30/X35 reports its version itself: the X20's release-number version is not used.
    VXFamilyDetailView::setDevice(device);
}

void VXNDongleDetailView::bindSession(Session& session)
{
    VXDongleDetailView::bindSession(session);
    session.on(dongle::Version, [this](const devices::DeviceValue& value) {
        if (const auto version = devices::valueAs<devices::FirmwareVersion>(value)) versionReplied(version->text());
    });
}

void VXNDongleDetailView::versionReplied(const QString& version)
{
    versionKnown_ = true;
    if (const VXUSBDevicePtr& record = device()) record->setVersion(version);
    setVersionText(version);
    requestUpload();
    const char* minimum = dongle::dongleModel(deviceType()).updateMinimum;
    if (minimum != nullptr && VXUtils::versionIsBiger(QString::fromLatin1(minimum), version)) {
        checkButton_->setEnabled(false);
    }
}

// ---- Link state ----

void VXNDongleDetailView::linkStateReplied(std::int64_t state)
{
    VX_LOG_DEBUG("due message!");
    const std::int64_t previous = currentDongleState_;
    switch (state) {
        case 0:
        case 1:
            VX_LOG_DEBUG(
                QString::fromLatin1(state == 0 ? "massage detail:waitForConnection!" : "massage detail:searching!"));
            if (previous == kConnected) {
                showToast("WaitForConnection");
                refreshDongleSearchList();
            }
            break;
        case 2:
            VX_LOG_DEBUG("massage detail:connecting!");
            break;
        case kConnected:
            VX_LOG_DEBUG("massage detail:connected!");
            if (selectedIndexPath_) {
                btList_[static_cast<std::size_t>(*selectedIndexPath_)].setIsSelected(true);
                if (VXBTPairingItem* chosen = item(*selectedIndexPath_)) chosen->setStatus(2);
            } else if (!btList_.empty()) {
                refreshDongleSearchList();
            }
            if (previous != kConnected) showToast("Connected");
            if (!searchButton_->isEnabled()) {
                searchButton_->setEnabled(true);
                endSearchTimer();
            }
            break;
        default:
            break;
    }
    currentDongleState_ = state;
}

// ---- Search ----

void VXNDongleDetailView::searchWillStart()
{
    stateBeforeSearch_ = currentDongleState_;
    currentDongleState_ = 1;
    beginSearchTimer();
}

void VXNDongleDetailView::searchFailed()
{
    currentDongleState_ = stateBeforeSearch_;
    endSearchTimer();
    VXAlert::alertWithType(0, VXLocalized("Notice"), VXLocalized("Search failed"), {VXLocalized("Iknow")}, nullptr)
        ->closesWith(this);
}

void VXNDongleDetailView::searchStarted()
{
    VX_LOG_DEBUG("dongle start searching!");
    VXDongleDetailView::searchStarted();
}

void VXNDongleDetailView::listMessageCompleted()
{
    endSearchTimer();
}

void VXNDongleDetailView::beginSearchTimer()
{
    searchTimer_->stop();
    searchTimer_->start(kSearchTimeoutMs, false);
}

void VXNDongleDetailView::endSearchTimer()
{
    if (searchTimer_ != nullptr) searchTimer_->stop();
}

bool VXNDongleDetailView::isSearchTimerActive() const
{
    return searchTimer_ != nullptr && searchTimer_->isActive();
}

void VXNDongleDetailView::searchTimeout()
{
    endSearchTimer();
    VXAlert::alertWithType(0, VXLocalized("Notice"), VXLocalized("DeviceNotFound"), {VXLocalized("OK")}, nullptr)
        ->closesWith(this);
    searchButton_->setEnabled(true);
}

void VXNDongleDetailView::stopAllTimer()
{
    endSearchTimer();
    endTimer();
}

// ---- Firmware ----

void VXNDongleDetailView::requestUpload(std::function<void()> completion)
{
    firmwareCheck_->requestUpload(std::move(completion));
}

void VXNDongleDetailView::firmwareUpgrade()
{
    if (!versionKnown_) {
        // Nothing to compare yet: the manifest is not asked for.
        VX_LOG_DEBUG("update pressed before the adapter told its version");
        return;
    }
    firmwareCheck_->firmwareUpgrade();
}
