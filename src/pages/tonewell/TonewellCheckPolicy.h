#pragma once

#include "pages/common/FirmwareCheckPolicy.h"
#include "pages/common/ManifestPaths.h"

#include <QString>

#include <cstdint>
#include <functional>

// The Tonewell-edition speakerphone page's check, one of three ways by model:
// - Configuration: the firmware-configuration service judges the USB and Bluetooth versions
//   (groups "usb" and "ble"); a model that is never asked for its versions is judged with "0.0.0"
//   for both and asks the service by its sibling's product id. The confirmed configuration becomes
//   the model handed on ("usb" the main image, "ble" the Bluetooth image).
// - Manifest: the model's manifest; the red point goes off before each request and, once both
//   versions are known, is lit when no deny rule ("macOS_app_version_not_allow_upgrade" for the
//   application, "bt_version_not_allow_upgrade" for the Bluetooth part,
//   "kernel_version_not_allow_upgrade" for the USB part) refuses and either part is older than the
//   manifest's image. A model may be offered after every reply whatever it held. The progress
//   overlay shows while it asks; in the development mode the local copy is kept and the point lit.
//   A click with the point lit checks again and then always offers the model held.
// - None: the red point never lights.
//
// Threads: main thread.
class TonewellCheckPolicy : public FirmwareCheckPolicy {
public:
    enum class Source { None, Manifest, Configuration };
    struct Model {
        Source source = Source::None;
        pages::ManifestPaths manifest{};
        // The product id the configuration is asked for; 0: the device's own.
        std::uint16_t configurationProductId = 0;
        // Judged with "0.0.0" for both parts (the page never asks the versions).
        bool zeroVersions = false;
        // Offered after every manifest reply, whatever it held.
        bool alwaysOffered = false;
    };
    // What the page knows of its device when asked.
    struct Facts {
        QString usbVersion;
        QString btVersion;
        QString serialNumber;
    };
    using FactsSource = std::function<Facts()>;

    static inline constexpr char kUsbGroup[] = "usb";
    static inline constexpr char kBleGroup[] = "ble";
    static inline constexpr char kZeroVersion[] = "0.0.0";

    TonewellCheckPolicy(Model model, FactsSource facts) : model_(model), facts_(std::move(facts)) {}

    Source source() const { return model_.source; }
    // Whether a manifest of these versions offers firmware (the deny rules, then either part older).
    static bool decideManifest(const VXUpgradeModel& manifest, const QString& usbVersion, const QString& btVersion,
                               const QString& appVersion);

    QString manifestPath(const Subject& subject, bool testEnvironment) const override;
    bool refuses(const Subject& subject) const override;
    bool clearsRedPointBeforeRequest() const override { return true; }
    bool showsProgress() const override { return true; }
    DevelopmentClick developmentClick() const override { return DevelopmentClick::LocalCopyAfterCheck; }
    bool judgesReply(const Subject& subject) const override;
    bool decide(const VXUpgradeModel& manifest, const Subject& subject) const override;
    bool forcesRedPointAfterReply(const Subject& subject) const override;
    bool holdsButtonDuringClick() const override { return true; }
    bool clickOffersAfterAnyCheck() const override { return true; }

    bool usesConfigurationService() const override { return model_.source == Source::Configuration; }
    QHash<QString, QString> versionMapper(const Subject& subject) const override;
    std::uint16_t configurationProductId(const Subject& subject) const override;
    QString serialNumber(const Subject& subject) const override;
    std::shared_ptr<VXUpgradeModel> modelFromDetail(const VXFWConfigDetailResponse& detail,
                                                    const Subject& subject) const override;
    void logFetched(const QString& displayVersion) const override;

private:
    Facts facts() const { return facts_ ? facts_() : Facts{}; }

    Model model_;
    FactsSource facts_;
};
