/*
 * Fills in the title and version line when a device is set, and runs a flash whose result is
 * sorted in one callback. Most outcomes go to endWith; only a begin that was never written, with
 * an alert kind set, ends through endWithOwnAlert instead. Notices from the device become toasts
 * unless they are switched off.
 */
#include "pages/common/VXReport8UpgradeView.h"

#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/common/UpgradeTexts.h"
#include "widgets/alert/VXAlert.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/toast/VXToast.h"

namespace {

QString localized(const char* key)
{
    return VXLanguageManager::manager().localStringbyKey(QString::fromLatin1(key));
}

} // namespace

void VXReport8UpgradeView::setDevice(const VXUSBDevicePtr& device)
{
    VXUpgradeView::setDevice(device);
    // A null device still reaches the base class, but the title and version line keep their
    // earlier text, as both helpers need a device to read.
    if (!device) {
        return;
    }
    setTitle(pages::upgradeTitle(*device));
    setVersion(pages::upgradeVersion(*device));
}

void VXReport8UpgradeView::setImageNamed(const QString& name)
{
    imageName_ = name;
    setImage(VXImage::imageNamed(name, QSizeF(kImageSide, kImageSide)));
}

void VXReport8UpgradeView::flash(const firmware::Report8Family& family, const QString& path)
{
    startUpgrade(firmware::report8Flasher(family, path), [this](const firmware::UpdateResult& result) {
        if (!beginFailureAlert_ || !firmware::report8BeginNotWritten(result)) {
            endWith(result);
            return;
        }
        // The device took nothing: the user is asked to plug it in again, in place of the failure alert.
        VX_LOG_ERROR("upgrade: %s", qUtf8Printable(result.message));
        // The kind is copied into the closure, so a later setBeginFailureAlert does not change
        // this alert.
        endWithOwnAlert([kind = *beginFailureAlert_] {
            VXAlert::alertWithType(kind, localized(VXUpgradeView::kFailedKey), localized(kRePlugKey),
                                   {localized(kOkKey)}, {});
        });
    });
}

void VXReport8UpgradeView::upgradeNotice(const QString& key)
{
    if (showsNotices_) {
        VXToast::sheetWithTitle(VXLanguageManager::manager().localStringbyKey(key));
    }
}
