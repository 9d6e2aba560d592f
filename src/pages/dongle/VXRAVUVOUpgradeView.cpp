#include "pages/dongle/VXRAVUVOUpgradeView.h"

#include "devices/dongle/RavuvoFlasher.h"
#include "firmware/manifest/VXUpgradeModel.h"

void VXRAVUVOUpgradeView::downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model)
{
    if (!model) {
        errorUpgrade(QStringLiteral("there is no firmware to upgrade with"));
        return;
    }
    downloadFirmware({{model->bt_url, model->bt_md5, 0}}, [this](const std::vector<QString>& paths) {
        startUpgrade(firmware::ravuvoFlasher(paths.front()));
    });
}
