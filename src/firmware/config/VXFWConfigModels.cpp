#include "firmware/config/VXFWConfigModels.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace {

QString textOf(const QJsonValue& value)
{
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        return QString::number(value.toDouble(), 'g', 17);
    }
    return QString();
}

std::optional<double> numberOf(const QJsonValue& value)
{
    double number = std::numeric_limits<double>::quiet_NaN();
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok) {
            return std::nullopt;
        }
    }
    if (!std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

std::optional<qint64> integerOf(const QJsonValue& value)
{
    const std::optional<double> number = numberOf(value);
    // Beyond ±2^63 a conversion would be undefined; such a value is no usable number.
    if (!number || std::fabs(*number) >= 9.2e18) {
        return std::nullopt;
    }
    return static_cast<qint64>(*number);
}

template <typename Element, typename Map>
std::vector<Element> arrayOf(const QJsonValue& value, Map map)
{
    std::vector<Element> elements;
    for (const QJsonValue element : value.toArray()) {
        if (element.isObject()) {
            elements.push_back(map(element.toObject()));
        }
    }
    return elements;
}

VXFWConfigRange rangeOf(const QJsonObject& object)
{
    return {textOf(object.value(QLatin1String("min"))), textOf(object.value(QLatin1String("max")))};
}

VXFWConfigRule ruleOf(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    VXFWConfigRule rule;
    rule.allowRanges = arrayOf<VXFWConfigRange>(object.value(QLatin1String("allow_ranges")), rangeOf);
    rule.denyRanges = arrayOf<VXFWConfigRange>(object.value(QLatin1String("deny_ranges")), rangeOf);
    rule.forceRanges = arrayOf<VXFWConfigRange>(object.value(QLatin1String("force_ranges")), rangeOf);
    return rule;
}

VXFWConfigFirmware firmwareOf(const QJsonObject& object)
{
    VXFWConfigFirmware firmware;
    firmware.name = textOf(object.value(QLatin1String("name")));
    firmware.url = textOf(object.value(QLatin1String("url")));
    firmware.md5 = textOf(object.value(QLatin1String("md5")));
    firmware.size = integerOf(object.value(QLatin1String("size")));
    firmware.rules = ruleOf(object.value(QLatin1String("rules")));
    firmware.remark = textOf(object.value(QLatin1String("remark")));
    firmware.originalFilename = textOf(object.value(QLatin1String("original_filename")));
    return firmware;
}

VXFWConfigFirmwareGroup groupOf(const QJsonObject& object)
{
    VXFWConfigFirmwareGroup group;
    group.group = integerOf(object.value(QLatin1String("group")));
    group.groupRules = ruleOf(object.value(QLatin1String("group_rules")));
    group.groupName = textOf(object.value(QLatin1String("group_name")));
    group.version = textOf(object.value(QLatin1String("version")));
    group.list = arrayOf<VXFWConfigFirmware>(object.value(QLatin1String("list")), firmwareOf);
    return group;
}

VXFWConfigPlatform platformOf(const QJsonObject& object)
{
    return {textOf(object.value(QLatin1String("platform"))), ruleOf(object.value(QLatin1String("rules")))};
}

} // namespace

VXFWConfigDetailResponse VXFWConfigDetailResponse::fromJSONObject(const QJsonObject& data)
{
    VXFWConfigDetailResponse detail;
    if (const QJsonValue device = data.value(QLatin1String("device")); device.isObject()) {
        const QJsonObject object = device.toObject();
        detail.device =
            VXFWConfigDevice{textOf(object.value(QLatin1String("pid"))), textOf(object.value(QLatin1String("model"))),
                             textOf(object.value(QLatin1String("hardware_version")))};
    }
    detail.platforms = arrayOf<VXFWConfigPlatform>(data.value(QLatin1String("platforms")), platformOf);
    detail.releaseDate = textOf(data.value(QLatin1String("release_date")));
    detail.configVersion = textOf(data.value(QLatin1String("config_version")));
    detail.totalSize = integerOf(data.value(QLatin1String("total_size")));
    if (const QJsonValue gray = data.value(QLatin1String("gray_release")); gray.isObject()) {
        const QJsonObject object = gray.toObject();
        VXFWConfigGrayRelease release;
        const QJsonValue enabled = object.value(QLatin1String("enabled"));
        release.enabled = enabled.isBool() ? enabled.toBool() : numberOf(enabled).value_or(0) != 0;
        if (const QJsonValue sns = object.value(QLatin1String("sns")); sns.isArray()) {
            QStringList serials;
            for (const QJsonValue serial : sns.toArray()) {
                if (serial.isString()) {
                    serials.append(serial.toString());
                }
            }
            release.sns = serials;
        }
        release.percentage = numberOf(object.value(QLatin1String("percentage")));
        detail.grayRelease = release;
    }
    detail.firmwares = arrayOf<VXFWConfigFirmwareGroup>(data.value(QLatin1String("firmwares")), groupOf);
    detail.forceUpgrade = integerOf(data.value(QLatin1String("force_upgrade")));
    detail.displayVersion = textOf(data.value(QLatin1String("display_version")));
    detail.releaseNotes = textOf(data.value(QLatin1String("release_notes")));
    return detail;
}

std::optional<VXFWConfigResponse> VXFWConfigResponse::fromJSON(const QJsonDocument& reply)
{
    if (!reply.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = reply.object();
    VXFWConfigResponse response;
    response.code = integerOf(object.value(QLatin1String("code")));
    response.msg = object.value(QLatin1String("msg")).toString();
    if (const QJsonValue data = object.value(QLatin1String("data")); data.isObject()) {
        response.data = data.toObject();
    }
    return response;
}
