#include "pages/common/UpgradeTexts.h"

#include "devices/core/ProductTable.h"
#include "devices/core/VXUSBDevice.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/VXUpgradeView.h"

namespace pages {

QString upgradeTitle(const VXUSBDevice& device)
{
    // A record nobody has named yet goes by its model's short name.
    QString name = device.deviceTypeName();
    if (name.isEmpty()) {
        name = QString::fromLatin1(devices::productRow(device.deviceType()).shortName);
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
