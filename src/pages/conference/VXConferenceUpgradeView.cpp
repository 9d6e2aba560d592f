/*
 * Ends an upgrade run that has nothing to flash, either because development mode lacks its local
 * files or because the camera already has the offered firmware. Both ways go out through the
 * upgrade view's own result calls, the failing one after a delay.
 */
#include "pages/conference/VXConferenceUpgradeView.h"

#include "firmware/download/VXFirmwareDownload.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/ClockTimer.h"
#include "platform/core/DispatchQueue.h"

#include <QFileInfo>
#include <QPointer>

bool VXConferenceUpgradeView::localFileExists(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && info.isFile();
}

void VXConferenceUpgradeView::failWithoutLocalFiles(const QString& what)
{
    VX_LOG_ERROR("%s: development mode without %s", metaObject()->className(), qUtf8Printable(what));
    // The guarded pointer turns both deferred steps into no-ops when the window is destroyed
    // before they run.
    QPointer<VXConferenceUpgradeView> self(this);
    platform::DispatchQueue::main().async([self, what] {
        if (!self) {
            return;
        }
        platform::ClockTimer::singleShot(VXFirmwareDownload::kDevelopmentFailureDelayMs, self, [self, what] {
            if (self) {
                self->errorUpgrade(QStringLiteral("no local %1 in development mode").arg(what));
            }
        });
    });
}

void VXConferenceUpgradeView::endUpToDate()
{
    VX_LOG_INFO("%s: the camera has the firmware offered already", metaObject()->className());
    setUpgradeSucceedMsg(QString::fromLatin1(kLatestVersionKey));
    succeedUpgrade();
}
