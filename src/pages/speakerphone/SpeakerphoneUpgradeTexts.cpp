#include "pages/speakerphone/SpeakerphoneUpgradeTexts.h"

#include "foundation/language/VXLanguageManager.h"
#include "pages/VXUpgradeView.h"

namespace speakerphone {

QString upgradeTimeTips(int minutes)
{
    // The key is a format; the string tables write its number as %1, the key itself as %d.
    QString format = VXLocalized(kUpgradeTimeKey);
    format.replace(QStringLiteral("%d"), QStringLiteral("%1"));
    return format.arg(minutes);
}

void showUpgradeTexts(VXUpgradeView& view, const VXUSBDevice& device, int minutes)
{
    view.setTitle(QStringLiteral("%1 %2").arg(device.deviceTypeName(), VXLocalized(kVersionUpgradeKey)));
    view.setVersion(QStringLiteral("%1 %2").arg(VXLocalized(kSoftwareVersionKey), device.version()));
    view.setBottomTips(
        QStringLiteral("%1\n%2").arg(upgradeTimeTips(minutes), VXLocalized(VXUpgradeView::kBottomTipsKey)));
}

} // namespace speakerphone
