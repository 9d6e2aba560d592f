#include "pages/kj3/VXKJ3UpgradeView.h"

#include "firmware/manifest/VXUpgradeModel.h"
#include "firmware/manifest/VersionChecker.h"
#include "foundation/config/KestrovaConfig.h"
#include "foundation/files/FileTools.h"
#include "foundation/log/VXLogger.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace {

QString orDash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

} // namespace

VXKJ3UpgradeView::VXKJ3UpgradeView(QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine)
    : VXUpgradeView(controller, std::move(engine))
{
    VXFirmwareDownload::Options options = downloadOptions();
    options.folder = FileTools::projectCachePath();
    setDownloadOptions(options);
}

VXKJ3UpgradeView::Choice VXKJ3UpgradeView::choose(const VXUpgradeModel& model, bool unlimited)
{
    struct Entry {
        const char* name;
        std::uint8_t id;
        const QString& current;
        const QString& server;
        const QString& md5;
        const QString& url;
    };
    const Entry entries[] = {
        {"audio", 1, model.cur_audio_Ver, model.audio_version, model.audio_md5, model.audio_url},
        {"image", 2, model.cur_kern_Ver, model.kernel_version, model.kernel_md5, model.kernel_url},
    };
    Choice choice;
    for (const Entry& entry : entries) {
        bool upgrade = true;
        if (!unlimited) {
            if (entry.current.isEmpty() || entry.server.isEmpty()) {
                VX_LOG_ERROR("KJ3 %s version is unavailable: current=%s server=%s", entry.name,
                             qUtf8Printable(orDash(entry.current)), qUtf8Printable(orDash(entry.server)));
                choice.failure =
                    QStringLiteral("the %1 controller's version is unavailable").arg(QLatin1String(entry.name));
                return choice;
            }
            upgrade = VersionChecker::compareVersion(entry.current, entry.server) == -1;
        }
        VX_LOG_INFO("KJ3 %s version: current=%s server=%s unlimited=%s action=%s", entry.name,
                    qUtf8Printable(entry.current), qUtf8Printable(entry.server), unlimited ? "YES" : "NO",
                    upgrade ? "upgrade" : "skip");
        if (!upgrade) {
            continue;
        }
        if (entry.url.isEmpty() || entry.md5.isEmpty()) {
            VX_LOG_ERROR("KJ3 %s firmware metadata is incomplete: url=%s md5=%s", entry.name,
                         qUtf8Printable(orDash(entry.url)), qUtf8Printable(orDash(entry.md5)));
            choice.failure = QStringLiteral("the %1 firmware's URL or MD5 is missing").arg(QLatin1String(entry.name));
            return choice;
        }
        choice.controllers.push_back({QString::fromLatin1(entry.name), entry.id, entry.url});
        choice.files.push_back({entry.url, entry.md5});
    }
    return choice;
}

void VXKJ3UpgradeView::downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model)
{
    setProgress(0);
    if (!model) {
        errorUpgrade(QStringLiteral("there is no firmware description"));
        return;
    }
    const Choice choice = choose(*model, unlimited_.value_or(KestrovaConfig::supportsUnlimitedUpgrade()));
    if (!choice.failure.isEmpty()) {
        errorUpgrade(choice.failure);
        return;
    }
    if (choice.controllers.empty()) {
        VX_LOG_INFO("KJ3 firmware versions already match the selected server versions.");
        endUpToDate();
        return;
    }

    if (downloadOptions().developmentMode) {
        for (const firmware::Kj3Controller& controller : choice.controllers) {
            if (!QFileInfo(controller.path).isFile()) {
                VX_LOG_ERROR("KJ3 local firmware file is unavailable: %s", qUtf8Printable(controller.path));
                errorUpgrade(QStringLiteral("no local %1 firmware file at %2").arg(controller.name, controller.path));
                return;
            }
        }
        flash(choice.controllers);
        return;
    }

    for (const VXFirmwareFile& file : choice.files) {
        const QUrl url(file.url, QUrl::StrictMode);
        if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
            VX_LOG_ERROR("KJ3 firmware URL is invalid: %s", qUtf8Printable(file.url));
            errorUpgrade(QStringLiteral("the firmware URL %1 is invalid").arg(file.url));
            return;
        }
    }
    auto shares = std::make_shared<std::vector<int>>(choice.files.size(), 0);
    downloadFirmware(
        choice.files,
        [this, shares](std::size_t index, int percent) {
            (*shares)[index] = std::clamp(percent, 0, 100);
            int sum = 0;
            for (int share : *shares) {
                sum += share;
            }
            setProgress(static_cast<int>(sum * 10 / (100 * static_cast<int>(shares->size()))));
        },
        [this, controllers = choice.controllers](const std::vector<QString>& paths) mutable {
            for (std::size_t index = 0; index < controllers.size() && index < paths.size(); ++index) {
                controllers[index].path = paths[index];
            }
            flash(std::move(controllers));
        });
}

void VXKJ3UpgradeView::flash(std::vector<firmware::Kj3Controller> controllers)
{
    setProgress(10);
    startUpgrade(firmware::kj3Flasher(controllers));
}
