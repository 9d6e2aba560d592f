#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// What a device page knows about the newest firmware of one model, and what its upgrade view
// downloads and writes: per firmware part the newest version, the download URL and the expected
// MD5 (32 hexadecimal digits, either case), the three deny lists, and the device's current
// versions the page adds after reading the manifest.
//
// A manifest ("device_upgrade_<model>.json") is one JSON object whose keys are the member names
// below, matched case-sensitively; unknown keys are ignored and missing ones leave the member
// null. A text member also takes a JSON number (as its decimal text); any other type leaves it
// null with a log line. Deny lists keep text elements and turn every other element into a null
// entry, which VersionChecker::isVersionAllowed() treats as denying nothing.
//
// Pages of the firmware-configuration service fill the same members from that service's reply,
// so the upgrade views read one model whatever its source.
//
// Threads: filled on the main thread, read-only afterwards (upgrade views may read it from a
// worker).
struct VXUpgradeModel {
    QString type;
    QString bt_version, bt_url, bt_md5;
    QString kernel_version, kernel_url, kernel_md5;
    QString root_version, root_url, root_md5;
    QString audio_version, audio_url, audio_md5;
    QString kernelAdd_version, kernelAdd_url, kernelAdd_md5;
    // The device's current versions, set by the page from what the device reported.
    QString cur_bt_Ver, cur_audio_Ver, cur_kern_Ver, cur_root_Ver;
    QString master_version, master_url, master_md5;
    QString flashboot_version, flashboot_url, flashboot_md5;
    QString respak_version, respak_url, respak_md5;
    QString vendor_version, vendor_url, vendor_md5;
    QString mcu_md5, mcu_url, mcu_version;
    QString DTB_md5, DTB_url, DTB_version;
    QStringList macOS_app_version_not_allow_upgrade;
    QStringList kernel_version_not_allow_upgrade;
    QStringList bt_version_not_allow_upgrade;
    bool isAllowAllVersionUpgradeOnly = false;

    // The model of a manifest object.
    static VXUpgradeModel fromJSONObject(const QJsonObject& manifest);
    // The model of manifest bytes; nullopt (with a log line) when they are not a JSON object.
    static std::optional<VXUpgradeModel> fromManifestData(const QByteArray& data);
};
