#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>

struct VXFWConfigDetailResponse;
struct VXUpgradeModel;

// What one holder of the page-side firmware check (the version strip, a page with its own version
// fields) does its own way. VXFirmwareCheck runs the check and the click; the policy answers the
// questions that differ per holder: which manifest, whether to ask at all, how a manifest is judged,
// what a click does in the development mode.
//
// A policy reads its device facts (type, ids, current version) through the holder when asked, so
// that a version the device reports later is the one judged.
//
// Threads: main thread.
class FirmwareCheckPolicy {
public:
    // The device facts a policy judges.
    struct Subject {
        std::uint64_t type = 0;
        std::uint16_t vendorId = 0;
        std::uint16_t productId = 0;
        // The current version as this holder compares it.
        QString version;
    };

    // What a click does while the development mode is on.
    enum class DevelopmentClick {
        // The mode is not consulted.
        NotConsulted,
        // No check: the local copy of the manifest, when it parses, goes to the confirmation.
        LocalCopyWithoutCheck,
        // Check first; with the red point lit, the local copy, when it parses, goes to the confirmation.
        LocalCopyAfterCheck,
    };

    virtual ~FirmwareCheckPolicy() = default;

    // The manifest's path for the environment; empty: the holder has no address.
    virtual QString manifestPath(const Subject& subject, bool testEnvironment) const = 0;
    // The current version the check compares.
    virtual QString currentVersion(const Subject& subject) const { return subject.version; }
    // The device is never offered firmware here: nothing is sent and the red point goes off.
    virtual bool refuses(const Subject& subject) const
    {
        (void)subject;
        return false;
    }
    // The red point goes off before every request.
    virtual bool clearsRedPointBeforeRequest() const { return false; }
    // The progress overlay shows on the holder while the check runs (and goes on failure too).
    virtual bool showsProgress() const { return false; }
    // The progress overlay shows while a click's own request runs (a click that judges by itself).
    virtual bool showsProgressOnClick() const { return showsProgress(); }
    // The development mode: the check sends nothing, keeps the manifest's local copy and lights the
    // red point; a click goes as `developmentClick()` says.
    virtual DevelopmentClick developmentClick() const { return DevelopmentClick::NotConsulted; }
    // In the development mode the check fetches the manifest's local copy when it is missing (else
    // the copy must be put in the development folder by other means).
    virtual bool fetchesLocalCopyInDevelopment() const { return true; }
    // A click shows the newest-version notice without checking.
    virtual bool clickShowsNoticeOnly(const Subject& subject) const
    {
        (void)subject;
        return false;
    }
    // The click judges the manifest itself, without the red point: each press fetches the manifest
    // (or, in the development mode, offers the local copy as it is), offers a newer firmware at once
    // or says the firmware is current, and keeps nothing; a failed fetch shows the network toast, a
    // reply that does not parse (or a version that cannot be judged yet) "CheckedFailed". The unlimited switch is not
    // consulted.
    virtual bool judgesOnClickOnly() const { return false; }
    // Whether the device's facts can be judged at all (a click that cannot says the check failed).
    virtual bool canJudge(const Subject& subject) const
    {
        (void)subject;
        return true;
    }
    // The red point for a manifest that parsed (or, judging on the click, whether to offer it).
    virtual bool decide(const VXUpgradeModel& manifest, const Subject& subject) const = 0;
    // Whether a parsed manifest is judged for this device now; false leaves the red point as it is
    // (a device whose version cannot be read yet).
    virtual bool judgesReply(const Subject& subject) const
    {
        (void)subject;
        return true;
    }
    // Completes the model of a parsed manifest with what the holder knows of the device.
    virtual void prepareModel(VXUpgradeModel& model, const Subject& subject) const
    {
        (void)model;
        (void)subject;
    }
    // Whether the unlimited switch ("KestrovaSupportUnlimitedUpgrade") lights the red point.
    virtual bool honoursUnlimitedSwitch() const { return true; }
    // The red point is lit after every reply, parsed or not (the unlimited switch does the same).
    virtual bool forcesRedPointAfterReply(const Subject& subject) const
    {
        (void)subject;
        return false;
    }
    // The confirmation's tip for the model offered (may be none); the localised
    // "FoundNewVersionTips" unless the holder shows more.
    virtual QString confirmationTip(const VXUpgradeModel* model) const;
    // The Mac is kept awake while the confirmed model is handed on.
    virtual bool keepsAwakeForHandoff() const { return false; }
    // How a click offers a newer firmware: the confirmation pop-up, or a "Notice" alert with
    // "Cancel" and "Continue" (index 1 hands on).
    enum class Offer { PopUp, Alert };
    virtual Offer offer() const { return Offer::PopUp; }
    // The alert offers "Continue" alone for this device (it cannot be declined).
    virtual bool offersContinueOnly(const Subject& subject) const
    {
        (void)subject;
        return false;
    }
    // The update button is disabled from the click until the user has answered what it showed.
    virtual bool holdsButtonDuringClick() const { return false; }
    // The click goes on only with the red point lit (else the newest-version notice), checks again
    // and then offers the model held whatever that check found (a failed one included).
    virtual bool clickOffersAfterAnyCheck() const { return false; }
    // The log lines of a refused device and of a failed request.
    virtual void logRefused(const Subject& subject) const { (void)subject; }
    virtual void logFailure(const Subject& subject, const QString& error) const;

    // ---- Holders that ask the firmware-configuration service instead of a manifest ----
    // The automatic check (VXFirmwareCheck::requestNewUpgrade) asks the service by product id and
    // judges its configuration with the upgrade rules; the click fetches the configuration again
    // and offers it. manifestPath() and decide() are not used then.
    virtual bool usesConfigurationService() const { return false; }
    // Firmware group name → the device's current version in it, for the upgrade rules.
    virtual QHash<QString, QString> versionMapper(const Subject& subject) const
    {
        (void)subject;
        return {};
    }
    // The product id the configuration is asked for (a model may share its sibling's).
    virtual std::uint16_t configurationProductId(const Subject& subject) const { return subject.productId; }
    // The device's serial number, for the staged-release list of the configuration.
    virtual QString serialNumber(const Subject& subject) const
    {
        (void)subject;
        return {};
    }
    // The model a confirmed configuration hands on (nullptr: none).
    virtual std::shared_ptr<VXUpgradeModel> modelFromDetail(const VXFWConfigDetailResponse& detail,
                                                            const Subject& subject) const;
    // Why a click is refused before anything is fetched: the notice's text; empty to go on.
    virtual QString clickRefusal(const Subject& subject) const
    {
        (void)subject;
        return {};
    }
    // The log line of a configuration fetched on a click.
    virtual void logFetched(const QString& displayVersion) const { (void)displayVersion; }

    // The application's own version, as the deny rules of a manifest read it.
    static QString applicationVersion();
    // The decision by rules: the application version against "macOS_app_version_not_allow_upgrade",
    // the current version against "kernel_version_not_allow_upgrade", then whether "kernel_version"
    // is newer by the dotted comparison.
    static bool allowedAndNewer(const VXUpgradeModel& manifest, const QString& current, const QString& appVersion);
};
