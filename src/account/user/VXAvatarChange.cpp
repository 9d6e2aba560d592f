#include "account/user/VXAvatarChange.h"

#include "account/login/VXTesselLoginViewModel.h"
#include "cloud/account/VXBusiness.h"
#include "foundation/log/VXLogger.h"

#include <QImageReader>

#include <memory>

QImage VXAvatarChange::pictureAt(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

QImage VXAvatarChange::checkedPicture(const QString& path, const Page& page)
{
    const QImage picture = pictureAt(path);
    if (picture.isNull()) {
        // Nothing the service would show back: refused here, before anything is sent.
        VX_LOG_INFO("avatar not changed: the chosen file is not a picture");
        if (page.finish) {
            page.finish();
        }
        if (page.toast) {
            page.toast("AvatarNotAnImage");
        }
    }
    return picture;
}

void VXAvatarChange::upload(VXBusiness& endpoints, const QString& path, const QString& userId, const QString& token,
                            Page page)
{
    auto shared = std::make_shared<Page>(std::move(page));
    endpoints.uploadImage(
        path, userId, token,
        [shared](const VXNetworkTaskPtr&, const QJsonDocument& envelope) {
            if (shared->finish) {
                shared->finish();
            }
            const int code = VXTesselLoginViewModel::replyCode(envelope);
            if (code != VXBusiness::kSuccessCode) {
                VX_LOG_INFO("avatar upload refused: code %d", code);
                if (shared->toast) {
                    shared->toast("UnableChangeSettings");
                }
                return;
            }
            if (shared->succeeded) {
                shared->succeeded();
            }
        },
        [shared](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            VX_LOG_INFO("avatar upload failed: %s", qUtf8Printable(VXLogger::outsideText(error.localizedDescription)));
            if (shared->finish) {
                shared->finish();
            }
            if (shared->toast) {
                shared->toast("NetworkAbnormalTips");
            }
        });
}
