#include "pages/upgrade/Report8RunEnd.h"

#include "devices/update/Report8Flasher.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "widgets/alert/VXAlert.h"

#include <QPointer>

namespace pages {

VXUpgradeView::RunEnded report8RunEnded(VXUpgradeView& view, std::optional<qint64> beginFailureAlert)
{
    QPointer<VXUpgradeView> window(&view);
    return [window, beginFailureAlert](const firmware::UpdateResult& result) {
        if (!window) {
            return;
        }
        if (!beginFailureAlert || !firmware::report8BeginNotWritten(result)) {
            window->endWith(result);
            return;
        }
        // The device took nothing: the user is asked to plug it in again, in place of the failure alert.
        VX_LOG_ERROR("upgrade: %s", qUtf8Printable(result.message));
        window->endWithOwnAlert([kind = *beginFailureAlert] {
            VXAlert::alertWithType(kind, VXLocalized(VXUpgradeView::kFailedKey), VXLocalized(kRePlugKey),
                                   {VXLocalized("OK")}, {});
        });
    };
}

} // namespace pages
