#include "pages/banner/VXBannerFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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
