#pragma once

#include "pages/common/FirmwareCheckPolicy.h"

#include <QString>

#include <functional>

// The Tonewell adapter page's check: the firmware-configuration service judges the adapter's
// Bluetooth version (group "ble") with its USB serial number; the confirmed configuration becomes a
// model of the last "ble" group that has files (a detail without one still opens the upgrade, with
// an empty model).
//
// Threads: main thread.
class TonewellAdapterCheckPolicy : public FirmwareCheckPolicy {
public:
    // What the page knows of its adapter when asked.
    struct Facts {
        QString bleVersion;
        QString serialNumber;
    };
    using FactsSource = std::function<Facts()>;

    static inline constexpr char kBleGroup[] = "ble";

    explicit TonewellAdapterCheckPolicy(FactsSource facts);

    QString manifestPath(const Subject& subject, bool testEnvironment) const override;
    bool decide(const VXUpgradeModel& manifest, const Subject& subject) const override;
    bool usesConfigurationService() const override { return true; }
    QHash<QString, QString> versionMapper(const Subject& subject) const override;
    QString serialNumber(const Subject& subject) const override;
    std::shared_ptr<VXUpgradeModel> modelFromDetail(const VXFWConfigDetailResponse& detail,
                                                    const Subject& subject) const override;
    void logFetched(const QString& displayVersion) const override;

private:
    FactsSource facts_;
};
