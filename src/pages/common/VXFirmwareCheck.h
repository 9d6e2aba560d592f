#pragma once

#include "pages/common/FirmwareCheckPolicy.h"
#include "widgets/modal/VXConfirmPopUpView.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class VXDeviceUpdateButton;
struct VXUpgradeModel;

// The page-side firmware check, written once for every holder (the version strip, the W320 2K and
// the TOF pages): it fetches the model's manifest, lights the red point of the holder's update
// button when the holder's policy finds a newer firmware, and on a click confirms and hands the
// manifest's model on.
//
// The check (requestUpload):
// - The address is built anew at every check: the base address of the environment the user default
//   "KestrovaDebugOrRelease" chooses, then the policy's path. A production address must be HTTPS
//   (VXNetworkConfiguration::isAllowedAddress); a refused address is logged and counts as a failed
//   request, and nothing is sent.
// - A holder without an address sends nothing; that counts as a reply that did not parse.
// - A reply that parses as a JSON object replaces upgradeInfo() and sets the red point by the
//   policy's decision; a reply that does not parse leaves both. After any reply the unlimited
//   switch ("KestrovaSupportUnlimitedUpgrade", where the policy honours it) and the policy's
//   forced types light the red point.
// - A failed request leaves the red point and upgradeInfo() and is logged by the policy.
// - The completion runs exactly once, after the reply or the failure.
// Checks are neither queued nor cancelled, but the newest request decides: a reply (or failure) of
// a check sent before the newest one is dropped, whenever it arrives, and the completions of the
// checks it answered for run once the newest one has ended, with what that one made of the red
// point and the model (a click's follow-up waiting so gives way to a later click's). Once the check
// (with its holder) is gone, a late reply touches nothing.
//
// The click (firmwareUpgrade): a policy that judges on the click alone fetches, judges and offers
// within the press (FirmwareCheckPolicy::judgesOnClickOnly); the policy's notice-only types show
// the newest-version notice at once; otherwise the check runs again and then the red point decides: lit, the
// confirmation pop-up ("FoundNewVersionTips", "Continue"), whose confirmation hands on the model held at that moment
// (possibly none); dark, the newest-version notice, or the "NetworkAbnormalTips" toast when this click's own request
// failed (it says nothing about the newest version then). A policy may offer with a "Notice" alert instead
// of the pop-up ("Cancel" and "Continue", or "Continue" alone), and may keep the update button disabled
// from the click until the user has answered (or until the click ends without asking anything).
//
// A holder whose policy asks the firmware-configuration service (usesConfigurationService) checks
// with requestNewUpgrade: the red point goes off, the service is asked by the device's product id
// ("0x%04x"), and its configuration, judged by the upgrade rules (VXFWConfigUpgradeChecker, platform
// "macOS", the application version, the device's serial number) with the policy's version mapper,
// sets the red point; the unlimited switch lights it after any answer (the log still tells the
// rules' answer). A failed fetch leaves it off. Here too the newest automatic check decides: the
// answer to an older one that arrives later is dropped. Its click disables the update button; with the red
// point off it shows the newest-version notice (the button comes back with its answer), once an
// automatic check has answered (before that, or after one that failed, the click fetches and judges
// the configuration itself: the notice, "CheckedFailed", or on to the offer below); a refusal of
// the policy shows its notice; otherwise the configuration is fetched again: a failure shows
// "CheckedFailed", a configuration the confirmation pop-up, whose confirmation hands on the policy's
// model of that configuration. The button comes back when the fetch has ended.
// A deployment without the configuration service configured for its environment asks nothing: a
// fetch ends at once as a failure, logged as information, not as an error.
//
// An installation without the servers a holder's check needs (no manifest address for the
// environment, or no configuration service) checks nothing, and a click says so with the notice
// "UpdateFeedNotConfigured" (one button) instead of claiming a network error or the newest version.
//
// A policy may instead offer after any check (clickOffersAfterAnyCheck): with the red point off the
// click shows the newest-version notice, once a check has answered (before that, or after a check
// that failed, the press checks and then answers as a plain click does: the offer, the notice, or
// the network toast); lit, it checks again and then always opens the
// confirmation with the model held by then. The update button is disabled until the notice is
// answered or the check has ended. A configuration-service holder may ask the service for another
// product id than its own (configurationProductId); the log of its check names its own.
//
// Threads: main thread only.
class VXFirmwareCheck : public QObject {
    Q_OBJECT
public:
    using Subject = FirmwareCheckPolicy::Subject;
    using Completion = std::function<void()>;
    using SubjectSource = std::function<Subject()>;
    using Handoff = std::function<void(const std::shared_ptr<VXUpgradeModel>& model)>;

    static inline constexpr char kUnlimitedUpgradeDefault[] = "KestrovaSupportUnlimitedUpgrade";
    static inline constexpr char kNoticeTitleKey[] = "Notice";
    static inline constexpr char kLatestVersionKey[] = "LatestVersion";
    static inline constexpr char kIknowKey[] = "Iknow";
    static inline constexpr char kContinueKey[] = "Continue";
    static inline constexpr char kFoundNewVersionKey[] = "FoundNewVersionTips";
    static inline constexpr char kNetworkAbnormalKey[] = "NetworkAbnormalTips";
    static inline constexpr char kCheckedFailedKey[] = "CheckedFailed";
    static inline constexpr char kNotAvailableKey[] = "UpdateFeedNotConfigured";

    // `holder` carries the progress overlay and owns the check; `button` shows the result.
    VXFirmwareCheck(QWidget* holder, VXDeviceUpdateButton* button, std::unique_ptr<FirmwareCheckPolicy> policy);
    ~VXFirmwareCheck() override;

    FirmwareCheckPolicy& policy() const { return *policy_; }
    // Where the check reads its device facts from (the holder's device and version).
    void setSubjectSource(SubjectSource source) { subjectSource_ = std::move(source); }
    // What a confirmation does with the model (may receive nullptr).
    void setHandoff(Handoff handoff) { handoff_ = std::move(handoff); }

    void requestUpload(Completion completion = {});
    // The automatic check of a configuration-service holder.
    void requestNewUpgrade();
    void firmwareUpgrade();
    void showNewestVersion();
    // The notice that this installation checks for no firmware.
    void showChecksUnavailable();
    // The notice that the check could not be made ("CheckedFailed").
    void showCheckFailed();
    // True when the installation has the servers this holder's check asks (the manifest address of
    // the environment, or the configuration service).
    bool checksAvailable() const;

    // The manifest address a check would fetch now; empty when the holder has none.
    QString manifestAddress() const;
    std::shared_ptr<VXUpgradeModel> upgradeInfo() const { return upgradeInfo_; }
    void setUpgradeInfo(std::shared_ptr<VXUpgradeModel> model) { upgradeInfo_ = std::move(model); }
    bool isShowRedPoint() const;
    void setRedPoint(bool on);
    // The confirmation pop-up shown now, if any.
    VXConfirmPopUpView* confirmation() const { return confirmation_.data(); }
    // Configuration fetches sent and not yet answered.
    int pending() const { return pending_; }

signals:
    // A configuration-service holder's fetch (automatic or on a click) has ended and its outcome
    // is shown.
    void configurationFetched();
    // A manifest check (automatic or on a click) has ended and its outcome is shown: the red point
    // and the model held are what the reply made of them.
    void checked();

private:
    enum class Outcome { Replied, Failed, Unavailable };
    // What runs when a check has ended: a caller's completion, or a click's follow-up.
    struct Waiting {
        std::function<void(Outcome)> then;
        bool click = false;
    };
    using ConfigResult = std::function<void(const VXFWConfigDetailResponse* detail)>;
    // Fetches the configuration for the device; `done` gets it, or nullptr after a failure (logged).
    void fetchConfiguration(ConfigResult done);
    void configurationClick();
    // Sends a check; `then` runs when it (or a newer check that took its place) has ended.
    void check(std::function<void(Outcome)> then, bool click = false);
    // The end of check `number`: the newest one's runs every completion waiting; an older one's
    // is dropped (true then).
    bool dropsEndOf(std::uint64_t number) const { return number != newestCheck_; }
    void endChecks(Outcome outcome);
    void applyReply(const QByteArray* body);
    void fail(const QString& error);
    // True when `address` may not be fetched (the check then counts as failed): logged as an error,
    // except in a deployment that has no manifest servers configured at all.
    bool addressRefused(const QString& address, bool testEnvironment);
    void afterClickCheck(Outcome outcome);
    // The click of a policy that offers after any check (clickOffersAfterAnyCheck).
    void offerAfterCheck();
    void clickInDevelopmentMode();
    bool takeLocalCopy();
    void showConfirmation();
    // The confirmation of one press that judged by itself: it hands on that press's model.
    void showConfirmationFor(std::shared_ptr<VXUpgradeModel> model);
    void openConfirmation(std::function<void()> confirmed, const VXUpgradeModel* model);
    void confirm(const std::shared_ptr<VXUpgradeModel>& model);
    void openAlertOffer(std::function<void()> confirmed);
    // Gives the update button back after a click that held it.
    void releaseButton();
    // A notice of `key` with one button, which gives the update button back.
    void showNotice(const char* key);
    void judgeOnClick();
    void judgeReply(const QByteArray& body);
    Subject subject() const;

    QPointer<QWidget> holder_;
    QPointer<VXDeviceUpdateButton> button_;
    std::unique_ptr<FirmwareCheckPolicy> policy_;
    SubjectSource subjectSource_;
    Handoff handoff_;
    std::shared_ptr<VXUpgradeModel> upgradeInfo_;
    QPointer<VXConfirmPopUpView> confirmation_;
    int pending_ = 0;
    std::uint64_t newestCheck_ = 0;         // the number of the last manifest check sent
    std::vector<Waiting> waiting_;          // the completions of the checks in flight
    std::optional<Outcome> lastOutcome_;    // of the newest manifest check that has ended
    std::uint64_t newestConfiguration_ = 0; // the number of the last automatic configuration check
    bool configurationAnswered_ = false;    // a configuration has been judged since the holder was made
};
