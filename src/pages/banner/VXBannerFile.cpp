#include "pages/banner/VXBannerFile.h"

#include "cloud/http/VXNetworkManager.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/ServiceSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>

void VXBannerFile::fetch(const char* path, QObject* owner, std::function<void(const QByteArray& body)> apply,
                         std::function<void()> failed)
{
    const QString base =
        platform::ServiceSettings::instance().value(QLatin1String(kBaseUrlSetting)).value_or(QString()).trimmed();
    if (base.isEmpty()) {
        VX_LOG_INFO("banner %s not fetched: no %s setting", path, kBaseUrlSetting);
        return;
    }
    QUrl url(base);
    url.setPath(url.path().remove(QRegularExpression(QStringLiteral("/+$"))) + QLatin1String(path));
    const QPointer<QObject> alive(owner);
    const QString name = QString::fromLatin1(path);
    VXNetworkManager::sessionManager()->GET(
        url.toString(QUrl::FullyEncoded), {},
        [alive, apply = std::move(apply)](const VXNetworkTaskPtr&, const QByteArray& body) {
            if (alive) {
                apply(body);
            }
        },
        [alive, failed = std::move(failed), name](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            VX_LOG_INFO("banner %s request failed: %s", qUtf8Printable(name),
                        qUtf8Printable(error.localizedDescription));
            if (alive) {
                failed();
            }
        });
}

std::optional<VXBannerFile> VXBannerFile::parse(const QByteArray& body, const QString& homePageUrl)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject top = document.object();
    if (top.size() <= 3) {
        return std::nullopt;
    }
    const QJsonValue images = top.value(QStringLiteral("images"));
    if (!images.isArray()) {
        return std::nullopt;
    }
    VXBannerFile file;
    for (const QJsonValue& entry : images.toArray()) {
        const QJsonObject object = entry.toObject();
        const QJsonValue path = object.value(QStringLiteral("path"));
        if (!entry.isObject() || !path.isString() || path.toString().isEmpty()) {
            continue;
        }
        const QJsonValue click = object.value(QStringLiteral("click"));
        file.pictures.append(path.toString());
        file.clickTargets.append(click.isString() ? click.toString() : homePageUrl);
    }
    return file;
}
