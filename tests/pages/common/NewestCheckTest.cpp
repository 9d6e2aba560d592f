// Two firmware checks in flight, their replies held at the server and let go in the reverse order:
// the newest request decides, on every page's check (each page checks with one of these policies),
// for the automatic checks, the check of a click and the configuration service's answers.
#include "FirmwareCheckFixture.h"

#include "cloud/http/VXNetworkConfiguration.h"
#include "firmware/config/VXFWConfigService.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "pages/camera/TOFCheckPolicy.h"
#include "pages/camera/VersionStripCheckPolicy.h"
#include "pages/camera/W3202KCheckPolicy.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/conference/ConferenceCheckPolicy.h"
#include "pages/conference/QLXCheckPolicy.h"
#include "pages/control/ControlButtonCheckPolicy.h"
#include "pages/dongle/DongleCheckPolicy.h"
#include "pages/headset/HeadsetCheckPolicy.h"
#include "pages/kj3/KJ3CheckPolicy.h"
#include "pages/speakerphone/CompactSpeakerphoneCheckPolicy.h"
#include "pages/speakerphone/Q14MaxCheckPolicy.h"
#include "pages/speakerphone/SpeakerphoneCheckPolicy.h"
#include "pages/tonewell/TonewellAdapterCheckPolicy.h"
#include "pages/tonewell/TonewellCheckPolicy.h"
#include "pages/webcam/WebcamCheckPolicy.h"
#include "platform/core/ServiceSettings.h"
#include "support/server/LoopbackFirmwareConfigService.h"
#include "widgets/alert/VXAlertController.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/toast/VXSheetLabel.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

namespace {

using checktest::FirmwareCheckFixture;
using checktest::TestHttpServer;
using Subject = FirmwareCheckPolicy::Subject;

// Holds every request of one route until the test lets it go, and answers the n-th request with the
// n-th body.
class HeldReplies {
public:
    // Bodies are matched by order of arrival at the server, not by which check sent the request,
    // so a test must wait for one request to arrive before it starts the next.
    explicit HeldReplies(std::vector<QByteArray> bodies) : bodies_(std::move(bodies)) {}
    // The server's threads may still be in the handler: they leave before this goes.
    ~HeldReplies()
    {
        // Setting the flag under the lock opens the gate for waiting handlers; the wait then gives
        // up the lock so that they can finish. Without the count reaching zero here, a server
        // thread could touch the mutex or the bodies after they are destroyed.
        std::unique_lock lock(mutex_);
        all_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return inside_ == 0; });
    }

    TestHttpServer::Handler handler()
    {
        // The handler keeps a plain pointer to this object, so its route must be replaced or
        // cleared before another request can reach it after this object is gone.
        return [this](const TestHttpServer::Request&) {
            std::unique_lock lock(mutex_);
            ++inside_;
            // The index is taken under the lock, so two requests arriving together on different
            // server threads still get different numbers, starting at 0.
            const std::size_t index = arrived_++;
            changed_.notify_all();
            // The condition looks at stored state, so a release made before the request arrives
            // isn't lost: the request finds its index or the flag already set and goes straight
            // through.
            changed_.wait(lock, [&] { return all_ || released_.count(index) > 0; });
            // A request beyond the prepared bodies gets an empty JSON object. With two bodies,
            // indexes 0 and 1 get theirs and index 2 gets "{}".
            const QByteArray body = index < bodies_.size() ? bodies_[index] : QByteArray("{}");
            // The count drops and the waiters are told while the lock is held, which is what lets
            // the destructor see zero and move on.
            --inside_;
            changed_.notify_all();
            return TestHttpServer::Response::with(200, body, "application/json");
        };
    }
    std::size_t arrived() const
    {
        // The test's thread polls this while server threads count up, hence the lock, and hence
        // the mutable mutex in a const method.
        std::lock_guard lock(mutex_);
        return arrived_;
    }
    void release(std::size_t index)
    {
        std::lock_guard lock(mutex_);
        released_.insert({index, true});
        changed_.notify_all();
    }
    void releaseAll()
    {
        std::lock_guard lock(mutex_);
        // The flag stays set, so later requests pass without waiting too. A test may therefore
        // call this before its request has reached the server.
        all_ = true;
        changed_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<QByteArray> bodies_;
    std::size_t arrived_ = 0;
    // Handlers that have entered and not yet left, including those waiting for release.
    int inside_ = 0;
    std::map<std::size_t, bool> released_;
    bool all_ = false;
};

// A page's check as the pages attach it: its policy, the device it judges, where its manifest is.
struct PageCheck {
    const char* page;
    // A factory and not a policy, because each check takes ownership of its policy and a test may
    // build more than one check for the same page.
    std::function<std::unique_ptr<FirmwareCheckPolicy>()> policy;
    Subject subject;
};

// Both entries name the same path, so whichever one a policy uses leads to the one held route.
constexpr pages::ManifestPaths kPaths{"Held/device_upgrade.json", "Held/device_upgrade.json"};

// The order matters: the last test in the file takes an entry by its index. Add new pages at the
// end, or adjust that index.
std::vector<PageCheck> manifestChecks()
{
    // This policy gets its manifest from a setter after construction, so it is built in a named
    // lambda instead of within the table.
    auto versionStrip = [] {
        auto policy = std::make_unique<VersionStripCheckPolicy>();
        policy->setManifest(kPaths);
        return std::unique_ptr<FirmwareCheckPolicy>(std::move(policy));
    };
    const auto at = [](std::uint64_t type, std::uint16_t productId, const char* version) {
        return Subject{.type = type, .vendorId = 0x328F, .productId = productId, .version = QLatin1String(version)};
    };
    // Each installed version lies between the two the tests serve: 0.0.1 is older than 1.0.0 and
    // 3.5.0, and 9.0.0 is newer than both. One body thus has nothing to offer and the other has an
    // upgrade. Some policies take no path here, which is why the tests ask the check itself where
    // its manifest is.
    return {
        {"speakerphone (Q17, Q10 Plus, Q14 Max)",
         [] { return std::make_unique<SpeakerphoneCheckPolicy>(SpeakerphoneCheckPolicy::Facts{.manifest = kPaths}); },
         at(71, 0x0071, "1.0.0")},
        {"compact speakerphone",
         [] {
             return std::make_unique<CompactSpeakerphoneCheckPolicy>(
                 kPaths, CompactSpeakerphoneCheckPolicy::Comparison::EitherPart);
         },
         at(66, 0x0066, "1.0.0")},
        {"compact speakerphone (master part)",
         [] {
             return std::make_unique<CompactSpeakerphoneCheckPolicy>(
                 kPaths, CompactSpeakerphoneCheckPolicy::Comparison::Master);
         },
         at(72, 0x0072, "1.0.0")},
        {"headset", [] { return std::make_unique<HeadsetCheckPolicy>(HeadsetCheckPolicy::Facts{.manifest = kPaths}); },
         at(86, 0x0086, "1.0.0")},
        {"conference camera",
         [] { return std::make_unique<ConferenceCheckPolicy>(ConferenceCheckPolicy::Facts{.manifest = kPaths}); },
         at(28, 0x0028, "1.0.0")},
        {"adapter", [] { return std::make_unique<DongleCheckPolicy>(DongleCheckPolicy::Facts{.manifest = kPaths}); },
         at(92, 0x0092, "1.0.0")},
        {"Tonewell speakerphone (manifest)",
         [] {
             return std::make_unique<TonewellCheckPolicy>(
                 TonewellCheckPolicy::Model{.source = TonewellCheckPolicy::Source::Manifest, .manifest = kPaths}, [] {
                     // The policy gets its installed versions through this callback; they match
                     // the version in the subject below, so both sources agree on 1.0.0.
                     return TonewellCheckPolicy::Facts{QStringLiteral("1.0.0"), QStringLiteral("1.0.0"), {}};
                 });
         },
         at(64, 0x0064, "1.0.0")},
        {"version strip", versionStrip, at(4, 0x0004, "1.0.0")},
        {"QLX", [] { return std::make_unique<QLXCheckPolicy>(); }, at(34, 0x0034, "1.0.0")},
        {"control button", [] { return std::make_unique<ControlButtonCheckPolicy>(); }, at(98, 0x0098, "1.0.0")},
        {"W320 2K", [] { return std::make_unique<W3202KCheckPolicy>(); }, at(14, 0x0014, "1.0.0")},
        {"TOF", [] { return std::make_unique<TOFCheckPolicy>(); }, at(32, 0x006e, "3.5.0")},
    };
}

// The policies that judge the manifest only on a click (the webcam pages, the Q14 Max).
std::vector<PageCheck> clickOnlyChecks()
{
    // These are kept apart from the table above because a test that starts with an automatic check
    // would have no manifest verdict to look at. The second entry's version has two parts, both
    // 1.0.0, so 9.0.0 is newer than either.
    return {
        {"webcam (W310, W350, Borealis)", [] { return std::make_unique<WebcamCheckPolicy>(false); },
         Subject{.type = 5, .vendorId = 0x328F, .productId = 0x0005, .version = QStringLiteral("1.0.0")}},
        {"Q14 Max", [] { return std::make_unique<Q14MaxCheckPolicy>(kPaths); },
         Subject{.type = 67, .vendorId = 0x328F, .productId = 0x0067, .version = QStringLiteral("1.0.0/1.0.0")}},
    };
}

// Adds to the fixture a parent widget for the check, its update button and a record of the models
// handed on. A test makes a check, reads its path, routes a held reply there, and lets the replies
// go in the order it wants to examine.
class NewestCheck : public FirmwareCheckFixture, public ::testing::Test {
protected:
    NewestCheck() { holder.resize(288, 400); }
    // An assertion that fails leaves the test early, with a route still pointing at a HeldReplies
    // that has since been destroyed. Clearing the routes here removes it before the fixture is
    // taken down.
    ~NewestCheck() override { server.clearRoutes(); }

    VXFirmwareCheck* makeCheck(const PageCheck& page)
    {
        // The member is overwritten with each new check. Earlier buttons stay children of the
        // holder and go with it, whereas the tests delete the checks themselves.
        button = VXDeviceUpdateButton::buttonWithText(QStringLiteral("Update"), {}, &holder);
        auto* check = new VXFirmwareCheck(&holder, button, page.policy());
        // The subject is copied into the callback, so the check doesn't depend on the table entry
        // staying alive.
        const Subject subject = page.subject;
        check->setSubjectSource([subject] { return subject; });
        // Takes the place of a page's upgrade step: the model is recorded, so a test can see which
        // reply the confirmed offer came from.
        check->setHandoff([this](const std::shared_ptr<VXUpgradeModel>& model) { handedOn.push_back(model); });
        return check;
    }
    // The path the check asks for, below the test prefix.
    static QString pathOf(VXFirmwareCheck& check)
    {
        // Cuts the address just after the prefix: one ending in "/test/Held/device_upgrade.json"
        // gives "Held/device_upgrade.json". An address without the prefix, such as a production
        // one, gives an empty string, which the first test asserts against.
        const QString address = check.manifestAddress();
        const qsizetype at = address.indexOf(kTestPrefix);
        return at < 0 ? QString() : address.mid(at + kTestPrefix.size());
    }
    bool waitForArrivals(HeldReplies& held, std::size_t count)
    {
        // Waiting for each arrival fixes the numbering: once the first request is counted it holds
        // index 0, so the next one sent must be index 1.
        return waitFor([&] { return held.arrived() >= count; });
    }
    // What the check shows after the replies: the red point and the version of the model it holds.
    struct Shown {
        bool redPoint = false;
        QString model;
        bool operator==(const Shown&) const = default;
        friend void PrintTo(const Shown& shown, std::ostream* out)
        {
            *out << (shown.redPoint ? "red point, " : "no red point, ") << shown.model.toStdString();
        }
    };
    Shown shown(VXFirmwareCheck& check) const
    {
        // A check without a model reads as "none", so it can be compared and printed like any
        // other state and isn't mistaken for a model with an empty version.
        return {check.isShowRedPoint(),
                check.upgradeInfo() ? check.upgradeInfo()->kernel_version : QStringLiteral("none")};
    }
    void closeEverything()
    {
        // The loop runs over a list returned by value, so closing an alert can't disturb it.
        // Settling afterwards lets queued work finish, so that a leftover pop-up isn't taken for
        // the next page's answer.
        for (VXAlertController* alert : alerts()) alert->close();
        if (VXConfirmPopUpView* popUp = this->popUp()) popUp->close();
        settle();
    }

    QWidget holder{&window};
    VXDeviceUpdateButton* button = nullptr;
    std::vector<std::shared_ptr<VXUpgradeModel>> handedOn;
};

QByteArray manifestOf(const char* version)
{
    return FirmwareCheckFixture::manifest(QLatin1String(version));
}

// For each page, first records what the newer reply leads to with no competitor, then sends two
// checks and answers them in reverse. Comparing with that recorded state avoids writing down per
// page what 0.0.1 should show.
TEST_F(NewestCheck, AnOlderAutomaticCheckAnsweredLastChangesNothing)
{
    for (const PageCheck& page : manifestChecks()) {
        SCOPED_TRACE(page.page);
        // What the newest reply makes of the check by itself.
        Shown expected;
        {
            HeldReplies alone({manifestOf("0.0.1")});
            VXFirmwareCheck* check = makeCheck(page);
            const QString path = pathOf(*check);
            ASSERT_FALSE(path.isEmpty()) << "the page's check asks for a manifest";
            server.route("GET", kTestPrefix + path, alone.handler());
            check->requestUpload();
            // May run before the request has reached the server; the gate stays open, so the order
            // of these two doesn't matter.
            alone.releaseAll();
            ASSERT_TRUE(waitForReplies());
            expected = shown(*check);
            // Removed before the held replies go out of scope, so the second part starts with a
            // fresh check and no state from this one.
            delete check;
        }
        // The check keeps the manifest's model even though 0.0.1 is older than the installed
        // version. This also proves that the reply was taken in, so the comparisons below aren't
        // between two empty states.
        ASSERT_EQ(expected.model, QStringLiteral("0.0.1"));

        // The older check offers 9.0.0, the newer one 0.0.1; the newer is answered first.
        HeldReplies held({manifestOf("9.0.0"), manifestOf("0.0.1")});
        VXFirmwareCheck* check = makeCheck(page);
        server.route("GET", kTestPrefix + pathOf(*check), held.handler());
        int completions = 0;
        check->requestUpload([&completions] { ++completions; });
        // Without this wait the two requests could arrive in either order, and the older check
        // might be given the body meant for the newer one.
        ASSERT_TRUE(waitForArrivals(held, 1));
        check->requestUpload([&completions] { ++completions; });
        ASSERT_TRUE(waitForArrivals(held, 2));
        // Index 1 is the second request, so the newer check gets 0.0.1 while the older one is
        // still held at the server.
        held.release(1);
        ASSERT_TRUE(waitFor([&] { return completions > 0; }));
        EXPECT_EQ(shown(*check), expected);
        held.release(0);
        // Something that must not happen gives no event to wait for, so the test waits until the
        // session is idle and the late reply has been handled before it looks again.
        ASSERT_TRUE(waitForReplies());
        EXPECT_EQ(shown(*check), expected) << "the older reply, arriving last, is dropped";
        // A dropped reply still completes its check: a caller waiting on the older request is told
        // it ended, though its content is ignored.
        EXPECT_EQ(completions, 2) << "each check's completion ran once";
        delete check;
        server.clearRoutes();
    }
}

// An automatic check is still unanswered when the button is pressed. The press must send a request
// of its own, and the late answer to the first must neither replace the model nor put up a second
// message.
TEST_F(NewestCheck, TheClickOffersWhatItsOwnCheckFoundWhateverTheOpeningCheckAnswersLater)
{
    for (const PageCheck& page : manifestChecks()) {
        SCOPED_TRACE(page.page);
        // The opening check finds nothing new; the click's check, sent after it, finds 9.0.0.
        HeldReplies held({manifestOf("0.0.1"), manifestOf("9.0.0")});
        VXFirmwareCheck* check = makeCheck(page);
        server.route("GET", kTestPrefix + pathOf(*check), held.handler());
        // The record is shared by all pages in the loop; emptied here, the count of one further
        // down belongs to this page alone.
        handedOn.clear();
        check->requestUpload();
        ASSERT_TRUE(waitForArrivals(held, 1));
        check->firmwareUpgrade();
        // A second arrival shows that the press didn't simply wait for the request already under
        // way.
        ASSERT_TRUE(waitForArrivals(held, 2));
        held.release(1);
        // Accepts either kind of answer, so a wrong one ends the wait at once and fails in the
        // checks below instead of running into the time limit.
        ASSERT_TRUE(waitFor([&] { return popUp() != nullptr || !alerts().isEmpty(); }));
        const Shown afterClick = shown(*check);
        held.release(0);
        ASSERT_TRUE(waitForReplies());
        EXPECT_EQ(shown(*check), afterClick) << "the opening check's late reply is dropped";
        EXPECT_EQ(check->upgradeInfo() ? check->upgradeInfo()->kernel_version : QString(), QStringLiteral("9.0.0"));
        // Alerts and the pop-up are added together: one alert and no pop-up gives 1, an alert
        // beside a pop-up gives 2 and fails.
        EXPECT_LE(alerts().size() + (popUp() != nullptr ? 1 : 0), 1) << "one click, one answer";
        if (VXConfirmPopUpView* offer = popUp()) {
            // Confirming takes place after the late 0.0.1 reply has been handled, so a model
            // overwritten by that reply would show up in what is handed on.
            offer->confirmButton()->click();
            settle();
            ASSERT_EQ(handedOn.size(), 1u);
            ASSERT_NE(handedOn[0], nullptr);
            EXPECT_EQ(handedOn[0]->kernel_version, QStringLiteral("9.0.0")) << "the click's model is handed on";
        }
        closeEverything();
        delete check;
        server.clearRoutes();
    }
}

// Here both requests come from presses. The first one's body has nothing newer than 1.0.0 and the
// second's offers 9.0.0, so an alert would mean that the outdated press had answered too.
TEST_F(NewestCheck, OfTwoClicksOnAPageThatJudgesOnTheClickTheLaterOneAnswers)
{
    for (const PageCheck& page : clickOnlyChecks()) {
        SCOPED_TRACE(page.page);
        HeldReplies held({manifestOf("0.0.1"), manifestOf("9.0.0")});
        VXFirmwareCheck* check = makeCheck(page);
        server.route("GET", kTestPrefix + pathOf(*check), held.handler());
        handedOn.clear();
        check->firmwareUpgrade();
        ASSERT_TRUE(waitForArrivals(held, 1));
        check->firmwareUpgrade();
        ASSERT_TRUE(waitForArrivals(held, 2));
        held.release(1);
        ASSERT_TRUE(waitFor([&] { return popUp() != nullptr || !alerts().isEmpty(); }));
        held.release(0);
        ASSERT_TRUE(waitForReplies());
        EXPECT_TRUE(alerts().isEmpty()) << "the first click's late reply shows nothing";
        // The pop-up is required here, whereas the test before this one looks into it just when
        // there is one.
        ASSERT_NE(popUp(), nullptr) << "the later click offers its 9.0.0";
        popUp()->confirmButton()->click();
        settle();
        ASSERT_EQ(handedOn.size(), 1u);
        ASSERT_NE(handedOn[0], nullptr);
        EXPECT_EQ(handedOn[0]->kernel_version, QStringLiteral("9.0.0"));
        closeEverything();
        delete check;
        server.clearRoutes();
    }
}

// The pages that ask the firmware-configuration service: its answer to an older automatic check,
// coming last, leaves the red point as the newer answer set it.
TEST_F(NewestCheck, AnOlderConfigurationAnsweredLastChangesNothing)
{
    // A second loopback server beside the fixture's manifest server. It must be started before its
    // base URL is read for the settings.
    testsupport::LoopbackFirmwareConfigService config;
    ASSERT_TRUE(config.start());
    // The two manifest settings from the fixture's constructor are repeated, so this object holds
    // the addresses of both services, along with the signing key that the loopback service uses.
    platform::ServiceSettings::instance().setValuesForTesting(QJsonObject{
        {QLatin1String(VXNetworkConfiguration::kTestBaseUrlSetting), server.baseUrl() + kTestPrefix},
        {QLatin1String(VXNetworkConfiguration::kProductionBaseUrlSetting), kProductionBase},
        {QLatin1String(VXFWConfigServiceSettings::kTestBaseUrlSetting), config.baseUrl() + QStringLiteral("/")},
        {QLatin1String(VXFWConfigServiceSettings::kProductionBaseUrlSetting),
         QStringLiteral("https://config.invalid/")},
        {QLatin1String(VXFWConfigServiceSettings::kTestSigningKeySetting),
         QString::fromLatin1(testsupport::LoopbackFirmwareConfigService::kSigningKey)},
    });

    // A configuration offering `version` of one group, for every platform.
    const auto configuration = [](const char* group, const char* version) {
        // The same version goes into the firmware entry and the display version, so the two can't
        // disagree about what is offered. The file's address uses the reserved "invalid" domain,
        // which never resolves.
        const QJsonObject detail{
            {QStringLiteral("platforms"),
             QJsonArray{QJsonObject{{QStringLiteral("platform"), QStringLiteral("macOS")}}}},
            {QStringLiteral("firmwares"),
             QJsonArray{
                 QJsonObject{{QStringLiteral("group_name"), QLatin1String(group)},
                             {QStringLiteral("version"), QLatin1String(version)},
                             {QStringLiteral("list"),
                              QJsonArray{QJsonObject{{QStringLiteral("url"), QStringLiteral("https://f.invalid/a")},
                                                     {QStringLiteral("md5"), QStringLiteral("M")}}}}}}},
            {QStringLiteral("display_version"), QLatin1String(version)}};
        return QJsonDocument(testsupport::LoopbackFirmwareConfigService::success(detail))
            .toJson(QJsonDocument::Compact);
    };
    // The product id decides which model the service names for the device, and the group is the
    // one the served configuration lists its firmware under.
    struct ConfigurationCheck {
        const char* page;
        std::function<std::unique_ptr<FirmwareCheckPolicy>()> policy;
        std::uint16_t productId;
        const char* group;
    };
    const ConfigurationCheck pages[] = {
        {"KJ3",
         [] {
             return std::make_unique<KJ3CheckPolicy>([] {
                 return KJ3CheckPolicy::Facts{QStringLiteral("1.0.0"), QStringLiteral("1.0.0"), 12, {}};
             });
         },
         0x0030, KJ3CheckPolicy::kImageGroup},
        {"Tonewell speakerphone (configuration)",
         [] {
             return std::make_unique<TonewellCheckPolicy>(
                 TonewellCheckPolicy::Model{.source = TonewellCheckPolicy::Source::Configuration}, [] {
                     return TonewellCheckPolicy::Facts{QStringLiteral("1.0.0"), QStringLiteral("1.0.0"), {}};
                 });
         },
         0x010b, TonewellCheckPolicy::kUsbGroup},
        {"Tonewell adapter",
         [] {
             return std::make_unique<TonewellAdapterCheckPolicy>([] {
                 return TonewellAdapterCheckPolicy::Facts{QStringLiteral("1.0.0"), {}};
             });
         },
         0x0099, TonewellAdapterCheckPolicy::kBleGroup},
    };
    for (const ConfigurationCheck& page : pages) {
        SCOPED_TRACE(page.page);
        // Four lowercase hexadecimal digits, padded with zeros: 0x0030 becomes "0x0030" and 0x010b
        // becomes "0x010b".
        const QString pid = QStringLiteral("0x%1").arg(page.productId, 4, 16, QLatin1Char('0'));
        const QString model = QStringLiteral("Model %1").arg(pid);
        // The lookup has two steps: the device answer names a model for the product id, then the
        // configuration is requested under that model's name. This first step is answered at once;
        // the tests hold back just the second.
        config.answerDevice(
            pid, testsupport::LoopbackFirmwareConfigService::json(testsupport::LoopbackFirmwareConfigService::success(
                     {{QStringLiteral("models"), QJsonArray{QJsonObject{{QStringLiteral("name"), model}}}}})));
        // Wrapped as a PageCheck so that the same helper can build the check; the installed
        // version is again 1.0.0.
        const PageCheck asked{
            page.page, page.policy,
            Subject{.type = 0, .vendorId = 0x328F, .productId = page.productId, .version = QStringLiteral("1.0.0")}};

        // What the newest answer (nothing newer than 1.0.0) makes of the red point by itself.
        bool expected = true;
        {
            HeldReplies alone({configuration(page.group, "1.0.0")});
            config.server().route("POST",
                                  QLatin1String(testsupport::LoopbackFirmwareConfigService::kModelsPath) + model,
                                  alone.handler());
            VXFirmwareCheck* check = makeCheck(asked);
            int fetched = 0;
            // The signal marks the end of a fetch in this test, where the manifest tests use
            // completions or an idle session.
            QObject::connect(check, &VXFirmwareCheck::configurationFetched, [&fetched] { ++fetched; });
            check->requestNewUpgrade();
            alone.releaseAll();
            ASSERT_TRUE(waitFor([&] { return fetched == 1; }));
            settle();
            expected = check->isShowRedPoint();
            delete check;
        }
        // 1.0.0 isn't newer than the installed 1.0.0, so the point must be dark. If it were lit,
        // the comparisons below couldn't tell the two answers apart.
        EXPECT_FALSE(expected);

        // The older request gets the 9.0.0 that would light the point, so a late answer wrongly
        // taken in would be visible.
        HeldReplies held({configuration(page.group, "9.0.0"), configuration(page.group, "1.0.0")});
        config.server().route("POST", QLatin1String(testsupport::LoopbackFirmwareConfigService::kModelsPath) + model,
                              held.handler());
        VXFirmwareCheck* check = makeCheck(asked);
        int fetched = 0;
        QObject::connect(check, &VXFirmwareCheck::configurationFetched, [&fetched] { ++fetched; });
        check->requestNewUpgrade();
        ASSERT_TRUE(waitForArrivals(held, 1));
        check->requestNewUpgrade();
        ASSERT_TRUE(waitForArrivals(held, 2));
        held.release(1);
        ASSERT_TRUE(waitFor([&] { return fetched == 1; }));
        settle();
        EXPECT_EQ(check->isShowRedPoint(), expected);
        held.release(0);
        // The signal comes for the outdated answer as well, so a count of two means both have been
        // handled and the point can be read.
        ASSERT_TRUE(waitFor([&] { return fetched == 2; }));
        settle();
        EXPECT_EQ(check->isShowRedPoint(), expected) << "the older answer, arriving last, is dropped";
        // Deleting the check also ends its connection to the counter, which is reset and used
        // again for the next one.
        delete check;

        // An automatic check that failed leaves the point dark without an answer: a press checks
        // itself, and says the check failed, or what it found.
        config.server().route("POST", QLatin1String(testsupport::LoopbackFirmwareConfigService::kModelsPath) + model,
                              TestHttpServer::Response::with(500, "{}", "application/json"));
        check = makeCheck(asked);
        fetched = 0;
        QObject::connect(check, &VXFirmwareCheck::configurationFetched, [&fetched] { ++fetched; });
        check->requestNewUpgrade();
        // A failed fetch gives the signal too, so the press below comes after the automatic check
        // has ended and not while it is running.
        ASSERT_TRUE(waitFor([&] { return fetched == 1; }));
        check->firmwareUpgrade();
        ASSERT_TRUE(waitFor([&] { return !alerts().isEmpty(); }));
        EXPECT_EQ(alerts().first()->content(), text(VXFirmwareCheck::kCheckedFailedKey));
        closeEverything();
        HeldReplies current({configuration(page.group, "1.0.0")});
        // Opened before any request is sent, so this one serves as a plain immediate answer; its
        // single body is meant for the one press that follows.
        current.releaseAll();
        config.server().route("POST", QLatin1String(testsupport::LoopbackFirmwareConfigService::kModelsPath) + model,
                              current.handler());
        // The same check is pressed again after its failure, which shows that an earlier error
        // doesn't stick: it now reports the latest-version text.
        check->firmwareUpgrade();
        ASSERT_TRUE(waitFor([&] { return !alerts().isEmpty(); }));
        EXPECT_EQ(alerts().first()->content(), text(VXFirmwareCheck::kLatestVersionKey));
        closeEverything();
        delete check;
        // Done while the held replies of this round still exist, so no route is left that points
        // at them when the next page begins.
        config.server().clearRoutes();
    }
}

} // namespace

namespace {

// A press after an automatic check that failed never says the firmware is current: it checks again
// and tells what it found, or that the check could not be made.
TEST_F(NewestCheck, APressAfterAFailedCheckSaysWhatItsOwnCheckFound)
{
    // Index 6 is the seventh entry of the table; the name is asserted next, so a reordered table
    // stops the test instead of silently checking another page.
    const PageCheck tonewell = manifestChecks()[6];
    ASSERT_STREQ(tonewell.page, "Tonewell speakerphone (manifest)");
    VXFirmwareCheck* check = makeCheck(tonewell);
    const QString path = pathOf(*check);
    // The body is valid JSON, so it is the 503 status that marks this reply as a failure.
    serve(path, "{}", 503);
    check->requestUpload();
    ASSERT_TRUE(waitForReplies());
    ASSERT_FALSE(check->isShowRedPoint());

    // Still failing: the network toast, not the newest-version notice.
    QApplication::setActiveWindow(&window);
    // Counted before the press, because the lookup returns every toast in the window and the
    // failed automatic check may have left one there.
    const qsizetype toastsBefore = toasts().size();
    check->firmwareUpgrade();
    ASSERT_TRUE(waitFor([&] { return toasts().size() > toastsBefore || !alerts().isEmpty(); }));
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_EQ(toasts().last()->textField()->text(), text(VXFirmwareCheck::kNetworkAbnormalKey));
    EXPECT_TRUE(button->isEnabled()) << "the button is given back";

    // Answering again: the press offers what its own check found.
    serve(path, manifestOf("9.0.0"));
    check->firmwareUpgrade();
    ASSERT_TRUE(waitFor([&] { return popUp() != nullptr || !alerts().isEmpty(); }));
    EXPECT_TRUE(alerts().isEmpty());
    ASSERT_NE(popUp(), nullptr);
    closeEverything();
    delete check;
}

} // namespace
