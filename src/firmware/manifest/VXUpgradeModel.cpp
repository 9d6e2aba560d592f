/*
 * Turns the JSON of a firmware manifest into a VXUpgradeModel. Bytes are parsed first, then two
 * tables of key and member pointer drive the filling: one loop for texts, one for lists, and a
 * single boolean read by itself. A value of the wrong type is skipped rather than failing the
 * manifest, so a failure comes only from bytes that are not a JSON object.
 */
#include "firmware/manifest/VXUpgradeModel.h"

#include "foundation/log/VXLogger.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Member name, member: every text key of a manifest.
using TextMember = QString VXUpgradeModel::*;
// Pairs a key with the member it fills, so a new text key needs one table row and no new code in
// fromJSONObject().
struct TextKey {
    const char* key;
    TextMember member;
};
constexpr TextKey kTextKeys[] = {
    {"type", &VXUpgradeModel::type},
    {"bt_version", &VXUpgradeModel::bt_version},
    {"bt_url", &VXUpgradeModel::bt_url},
    {"bt_md5", &VXUpgradeModel::bt_md5},
    {"kernel_version", &VXUpgradeModel::kernel_version},
    {"kernel_url", &VXUpgradeModel::kernel_url},
    {"kernel_md5", &VXUpgradeModel::kernel_md5},
    {"root_version", &VXUpgradeModel::root_version},
    {"root_url", &VXUpgradeModel::root_url},
    {"root_md5", &VXUpgradeModel::root_md5},
    {"audio_version", &VXUpgradeModel::audio_version},
    {"audio_url", &VXUpgradeModel::audio_url},
    {"audio_md5", &VXUpgradeModel::audio_md5},
    {"kernelAdd_version", &VXUpgradeModel::kernelAdd_version},
    {"kernelAdd_url", &VXUpgradeModel::kernelAdd_url},
    {"kernelAdd_md5", &VXUpgradeModel::kernelAdd_md5},
    {"cur_bt_Ver", &VXUpgradeModel::cur_bt_Ver},
    {"cur_audio_Ver", &VXUpgradeModel::cur_audio_Ver},
    {"cur_kern_Ver", &VXUpgradeModel::cur_kern_Ver},
    {"cur_root_Ver", &VXUpgradeModel::cur_root_Ver},
    {"master_version", &VXUpgradeModel::master_version},
    {"master_url", &VXUpgradeModel::master_url},
    {"master_md5", &VXUpgradeModel::master_md5},
    {"flashboot_version", &VXUpgradeModel::flashboot_version},
    {"flashboot_url", &VXUpgradeModel::flashboot_url},
    {"flashboot_md5", &VXUpgradeModel::flashboot_md5},
    {"respak_version", &VXUpgradeModel::respak_version},
    {"respak_url", &VXUpgradeModel::respak_url},
    {"respak_md5", &VXUpgradeModel::respak_md5},
    {"vendor_version", &VXUpgradeModel::vendor_version},
    {"vendor_url", &VXUpgradeModel::vendor_url},
    {"vendor_md5", &VXUpgradeModel::vendor_md5},
    {"mcu_md5", &VXUpgradeModel::mcu_md5},
    {"mcu_url", &VXUpgradeModel::mcu_url},
    {"mcu_version", &VXUpgradeModel::mcu_version},
    {"DTB_md5", &VXUpgradeModel::DTB_md5},
    {"DTB_url", &VXUpgradeModel::DTB_url},
    {"DTB_version", &VXUpgradeModel::DTB_version},
};

using ListMember = QStringList VXUpgradeModel::*;
struct ListKey {
    const char* key;
    ListMember member;
};
constexpr ListKey kListKeys[] = {
    {"macOS_app_version_not_allow_upgrade", &VXUpgradeModel::macOS_app_version_not_allow_upgrade},
    {"kernel_version_not_allow_upgrade", &VXUpgradeModel::kernel_version_not_allow_upgrade},
    {"bt_version_not_allow_upgrade", &VXUpgradeModel::bt_version_not_allow_upgrade},
};

constexpr char kAllowAllKey[] = "isAllowAllVersionUpgradeOnly";

// The key is used for the log line alone. A missing key arrives here as an undefined value and
// gives a null text without a line, as a JSON null does.
QString textOf(const QJsonValue& value, const char* key)
{
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        // Whole numbers without an exponent or a fraction, like the mapper writes them.
        return QString::number(value.toDouble(), 'g', 17);
    }
    if (!value.isNull() && !value.isUndefined()) {
        VX_LOG_INFO("manifest key %s is not a text; ignored", key);
    }
    return QString();
}

// Accepts the spellings a flag may come in: true, a number other than 0, or a text. Anything else,
// a missing key included, is false.
bool booleanOf(const QJsonValue& value)
{
    if (value.isBool()) {
        return value.toBool();
    }
    if (value.isDouble()) {
        return value.toDouble() != 0;
    }
    if (value.isString()) {
        const QString text = value.toString().trimmed().toLower();
        // A text that is no whole number reads as 0 here: "2" and " YES " are true, while "0",
        // "no" and "1.5" are false.
        return text == QLatin1String("true") || text == QLatin1String("yes") || text.toLongLong() != 0;
    }
    return false;
}

} // namespace

VXUpgradeModel VXUpgradeModel::fromJSONObject(const QJsonObject& manifest)
{
    VXUpgradeModel model;
    for (const TextKey& entry : kTextKeys) {
        model.*entry.member = textOf(manifest.value(QLatin1String(entry.key)), entry.key);
    }
    for (const ListKey& entry : kListKeys) {
        const QJsonValue value = manifest.value(QLatin1String(entry.key));
        // An absent list is normal and stays empty without a log line; a value of another type is
        // worth one.
        if (value.isUndefined() || value.isNull()) {
            continue;
        }
        if (!value.isArray()) {
            VX_LOG_INFO("manifest key %s is not a list; ignored", entry.key);
            continue;
        }
        QStringList& rules = model.*entry.member;
        // A non-text element keeps its place as a null entry. Dropping it would join its
        // neighbours: "1.0.3", 7, "-" would turn into the range "1.0.3", "-" and deny every older
        // version.
        for (const QJsonValue element : value.toArray()) {
            rules.append(element.isString() ? element.toString() : QString());
        }
    }
    model.isAllowAllVersionUpgradeOnly = booleanOf(manifest.value(QLatin1String(kAllowAllKey)));
    return model;
}

std::optional<VXUpgradeModel> VXUpgradeModel::fromManifestData(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Covers both failures at once: text that does not parse leaves an empty document, and valid
    // JSON such as an array is no object. The log line tells them apart by the parse error.
    if (!document.isObject()) {
        VX_LOG_ERROR("firmware manifest is not a JSON object (%s)",
                     error.error == QJsonParseError::NoError ? "another JSON value" : qPrintable(error.errorString()));
        return std::nullopt;
    }
    return fromJSONObject(document.object());
}
