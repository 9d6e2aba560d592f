#include "pages/upgrade/UpgradeTexts.h"

#include "devices/core/ProductTable.h"
#include "devices/core/VXUSBDevice.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/upgrade/VXUpgradeView.h"

#include <array>
#include <utility>

namespace pages {

namespace {

// Texts of a run's message that tell its kind, whatever phase it failed in; the first match wins.
constexpr std::pair<const char*, UpgradeFailure> kFailureMarkers[] = {
    {"the device was removed", UpgradeFailure::DeviceGone},
    {"there is no device", UpgradeFailure::DeviceGone},
    {"did not come back", UpgradeFailure::DeviceGone},
    {"another device came back", UpgradeFailure::DeviceGone},
    {"came back without", UpgradeFailure::DeviceGone},
    {"no reply within", UpgradeFailure::NoAnswer},
    {"no status report within", UpgradeFailure::NoAnswer},
    {"no activity within", UpgradeFailure::NoAnswer},
    {"did not restart within", UpgradeFailure::NoAnswer},
    {"said nothing for", UpgradeFailure::NoAnswer},
    {"there is no such firmware file", UpgradeFailure::Download},
    {"the application is closing", UpgradeFailure::Cancelled},
};

// The kind of a failure no marker names, by the phase it happened in (firmware::Phase order).
constexpr std::array<UpgradeFailure, 7> kFailureByPhase = {
    UpgradeFailure::ImageMismatch, // Check
    UpgradeFailure::Rejected,      // Prepare
    UpgradeFailure::DeviceGone,    // Detach
    UpgradeFailure::Rejected,      // Write
    UpgradeFailure::DeviceGone,    // Attach
    UpgradeFailure::Rejected,      // Reload
    UpgradeFailure::Rejected,      // Cleanup
};

// The kind each cause a run carries is told as.
constexpr std::pair<firmware::FailureCause, UpgradeFailure> kFailureByCause[] = {
    {firmware::FailureCause::NoAnswer, UpgradeFailure::NoAnswer},
    {firmware::FailureCause::Removed, UpgradeFailure::DeviceGone},
    {firmware::FailureCause::Refused, UpgradeFailure::Rejected},
    {firmware::FailureCause::Unavailable, UpgradeFailure::NotAvailable},
    {firmware::FailureCause::Untold, UpgradeFailure::Unexplained},
};

constexpr std::pair<UpgradeFailure, const char*> kFailureSentences[] = {
    {UpgradeFailure::Download, "UpgradeFailedDownload"},
    {UpgradeFailure::ImageDamaged, "UpgradeFailedImageDamaged"},
    {UpgradeFailure::DeviceGone, "UpgradeFailedDeviceGone"},
    {UpgradeFailure::ImageMismatch, "UpgradeFailedImageMismatch"},
    {UpgradeFailure::Rejected, "UpgradeFailedRejected"},
    {UpgradeFailure::NoAnswer, "UpgradeFailedNoAnswer"},
    {UpgradeFailure::Cancelled, "UpgradeFailedCancelled"},
    {UpgradeFailure::NotAvailable, "UpgradeFailedNotAvailable"},
};

} // namespace

UpgradeFailure failureOf(const firmware::UpdateResult& result)
{
    if (result.outcome == firmware::Outcome::Cancelled) {
        return UpgradeFailure::Cancelled;
    }
    for (const auto& [cause, kind] : kFailureByCause) {
        if (result.cause == cause) {
            return kind;
        }
    }
    for (const auto& [marker, kind] : kFailureMarkers) {
        if (result.message.contains(QLatin1String(marker))) {
            return kind;
        }
    }
    const auto phase = static_cast<std::size_t>(result.phase);
    return phase < kFailureByPhase.size() ? kFailureByPhase[phase] : UpgradeFailure::Unexplained;
}

UpgradeFailure failureOf(const VXFirmwareDownload::Result& failure)
{
    return failure.failure == VXFirmwareDownload::Failure::Checksum ? UpgradeFailure::ImageDamaged
                                                                    : UpgradeFailure::Download;
}

const char* failureSentenceKey(UpgradeFailure kind)
{
    for (const auto& [known, key] : kFailureSentences) {
        if (known == kind) {
            return key;
        }
    }
    return nullptr;
}

QString upgradeTitle(const VXUSBDevice& device)
{
    // A record nobody has named yet goes by its model's short name.
    QString name = device.deviceTypeName();
    if (name.isEmpty()) {
        name = QString::fromLatin1(device.product().shortName);
    }
    return QStringLiteral("%1 %2").arg(name, VXLocalized(kVersionUpgradeKey));
}

QString upgradeVersion(const VXUSBDevice& device)
{
    return QStringLiteral("%1 %2").arg(VXLocalized(kSoftwareVersionKey), device.version());
}

QString upgradeTimeTips(int minutes)
{
    // The table's text is a format with one "%d" in every language.
    const QString time = VXLocalized(kUpgradeTimeKey).replace(QLatin1String("%d"), QString::number(minutes));
    return QStringLiteral("%1\n%2").arg(time, VXLocalized(VXUpgradeView::kBottomTipsKey));
}

void showDeviceTexts(VXUpgradeView& view, const VXUSBDevice& device)
{
    view.setTitle(upgradeTitle(device));
    view.setVersion(upgradeVersion(device));
}

} // namespace pages
