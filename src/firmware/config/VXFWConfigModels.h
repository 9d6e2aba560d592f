#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The firmware configuration of one device model, as the firmware-configuration service's model
// request returns it under "data". Member names follow the service's keys (renamed where the
// service writes snake case); a missing key leaves the member empty, unknown keys are ignored.
// A text member also takes a JSON number (its decimal text); a number member takes a number or a
// text holding one; anything else leaves the member empty.
//
// Threads: plain values; any thread.

// A version range; an empty bound leaves that side open.
struct VXFWConfigRange {
    QString min;
    QString max;
};

struct VXFWConfigRule {
    std::vector<VXFWConfigRange> allowRanges;
    std::vector<VXFWConfigRange> denyRanges;
    std::vector<VXFWConfigRange> forceRanges;
};

struct VXFWConfigDevice {
    QString pid;
    QString model;
    QString hardware_version;
};

// The rules of one host platform ("macOS": the service's data is keyed on that name).
struct VXFWConfigPlatform {
    QString platform;
    VXFWConfigRule rules;
};

// Staged release: when enabled, only the listed serial numbers are offered the upgrade.
struct VXFWConfigGrayRelease {
    bool enabled = false;
    // nullopt when the reply has no list (then no device is listed).
    std::optional<QStringList> sns;
    std::optional<double> percentage;
};

struct VXFWConfigFirmware {
    QString name;
    QString url;
    QString md5;
    std::optional<qint64> size;
    VXFWConfigRule rules;
    QString remark;
    QString originalFilename;
};

struct VXFWConfigFirmwareGroup {
    std::optional<qint64> group;
    VXFWConfigRule groupRules;
    // The key under which the device's current version of this group is looked up.
    QString groupName;
    QString version;
    std::vector<VXFWConfigFirmware> list;
};

struct VXFWConfigDetailResponse {
    std::optional<VXFWConfigDevice> device;
    std::vector<VXFWConfigPlatform> platforms;
    QString releaseDate;
    QString configVersion;
    std::optional<qint64> totalSize;
    std::optional<VXFWConfigGrayRelease> grayRelease;
    std::vector<VXFWConfigFirmwareGroup> firmwares;
    std::optional<qint64> forceUpgrade;
    QString displayVersion;
    QString releaseNotes;

    // The detail of a reply's "data" object.
    static VXFWConfigDetailResponse fromJSONObject(const QJsonObject& data);
};

// The envelope of both requests' replies.
struct VXFWConfigResponse {
    std::optional<qint64> code;
    QString msg;
    std::optional<QJsonObject> data;

    // nullopt when the reply is not a JSON object.
    static std::optional<VXFWConfigResponse> fromJSON(const QJsonDocument& reply);
};
