#pragma once

#include "pages/common/FirmwareCheckPolicy.h"

#include <QString>

#include <functional>

// The KJ3 camera page's check: the firmware-configuration service judges the camera's audio and
// image versions (groups "audio" and "image"); a click goes on only while the camera reports a
// supply voltage of at least 9 (also refused before any report: 0), and the confirmed
// configuration becomes a model with the camera's current versions.
//
// Threads: main thread.
class KJ3CheckPolicy : public FirmwareCheckPolicy {
public:
    // What the page knows of its camera when asked.
    struct Facts {
        QString audioVersion;
        QString imageVersion;
        int supplyVoltage = 0;
        QString serialNumber;
    };
    using FactsSource = std::function<Facts()>;

    static constexpr int kMinimumSupplyVoltage = 9;
    static inline constexpr char kAudioGroup[] = "audio";
    static inline constexpr char kImageGroup[] = "image";
    static inline constexpr char kSupplyVoltageTipsKey[] = "Supply_Voltage_Tips %d";

    explicit KJ3CheckPolicy(FactsSource facts);

    QString manifestPath(const Subject& subject, bool testEnvironment) const override;
    bool decide(const VXUpgradeModel& manifest, const Subject& subject) const override;
    bool usesConfigurationService() const override { return true; }
    QHash<QString, QString> versionMapper(const Subject& subject) const override;
    QString serialNumber(const Subject& subject) const override;
    std::shared_ptr<VXUpgradeModel> modelFromDetail(const VXFWConfigDetailResponse& detail,
                                                    const Subject& subject) const override;
    QString clickRefusal(const Subject& subject) const override;
    void logFetched(const QString& displayVersion) const override;

    // The supply-voltage notice: the localised text with its one "%d" replaced by the voltage. The
    // text comes from a string table, so it is never used as a format: one without exactly one
    // placeholder is shown as it is, followed by the voltage.
    static QString supplyVoltageNotice(const QString& localized, int voltage);

private:
    FactsSource facts_;
};
