// The X30/X35 adapter page against a simulated adapter: version and state reads, the link-state
// poll, search with its time-out, and the firmware check behind the update button.
#include "DonglePageFixture.h"

#include "devices/dongle/VXNDongleDevice.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/dongle/VXBTPairingItem.h"
#include "pages/dongle/VXNDongleDetailView.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/modal/VXConfirmPopUpView.h"

#include <QDir>
#include <QFile>
#include <QListWidget>

namespace {

using dongletest::btManifest;
using dongletest::bytesOf;
using dongletest::kMacA;
using dongletest::kMacB;
using dongletest::kMacC;
using dongletest::kX30;

// As on the X20 page, these heads are matched against the start of a report by count().
const QByteArray kStateQuery = bytesOf({7, 5, 19});
const QByteArray kSearch = bytesOf({7, 5, 17});
const QByteArray kPairing = bytesOf({7, 5, 18});
const QString kX30Manifest = QStringLiteral("Dongle/X30/device_upgrade_N_Dongle.json");

// Ties a page type to the product id to plug and to the path its manifest has in the test
// environment.
struct Model {
    std::uint64_t type;
    std::uint16_t productId;
    const char* testPath;
};
// The order matters: EachModelHasItsManifestPerEnvironment pairs these rows by index with its list
// of production paths.
const Model kModels[] = {
    {92, 0x2031, "Dongle/X30/device_upgrade_N_Dongle.json"},
    {93, 0x008F, "Kestrova_device_json_3_0/device_upgrade_Dongle_Es18.json"},
    {94, 0x00A0, "Kestrova_device_json_3_0/device_upgrade_X30_RAVUVO.json"},
    {95, 0x007B, "Kestrova_device_json_3_0/device_upgrade_X35.json"},
    {96, 0x008A, "Kestrova_device_json_3_0/device_upgrade_X35_REZ.json"},
    {97, 0x00C5, "Kestrova_device_json_3_0/device_upgrade_X35_ZOOM.json"},
};

class NDonglePage : public dongletest::DonglePage<VXNDongleDetailView> {
protected:
    // The page on a type-92 adapter reporting `version`, its check answered.
    void openAt(const QByteArray& version, std::uint64_t type = 92, std::uint16_t productId = kX30)
    {
        plug(productId);
        // The version reply is scripted before the page opens, because the page reads the version
        // as soon as it has its record.
        adapter->setVersion(version);
        open(type);
        // The page leaves a pause between its two opening reads; without this step the state read
        // would go out later, in the middle of a test.
        advance(devices::kReadBurstPauseMs);
        // A failing manifest never fills upgradeInfo, so a request that has gone out ends the wait
        // too. Tests that judge the answer have to wait for it themselves.
        EXPECT_TRUE(waitFor([this] { return page->firmwareCheck()->upgradeInfo() != nullptr || requests() > 0; }));
        settle();
        // Toasts and writes of the opening are dropped, so a test sees what it causes itself.
        takeToasts();
        adapter->clearWrites();
    }
    void checkNow()
    {
        auto done = std::make_shared<bool>(false);
        page->requestUpload([done] { *done = true; });
        EXPECT_TRUE(waitFor([done] { return *done; }));
        settle();
    }
    // Presses Update and waits for one of the three possible outcomes: the confirmation, an alert
    // or a toast. An older toast still on screen would end the wait at once, so callers take those
    // away first. Returns false when nothing shows in time.
    bool clickUpdate()
    {
        QApplication::setActiveWindow(&window);
        page->firmwareUpgrade();
        const bool shown = waitFor([this] { return popUp() != nullptr || !alerts().isEmpty() || !toasts().isEmpty(); });
        settle();
        return shown;
    }
};

TEST_F(NDonglePage, TheVersionThenTheStateAreReadAndTheVersionShows)
{
    plug(kX30);
    // The bytes show as lower-case hex joined by dots, so {1, 10, 6} becomes "1.a.6".
    adapter->setVersion(bytesOf({1, 10, 6}));
    serve(kX30Manifest, btManifest(QStringLiteral("1.0.0")));
    // Read before the page opens: the version read has to carry this very time, which shows that
    // it goes out without delay.
    const std::int64_t start = world.clock->nowMs();
    open(92);
    // The second read is due 50 ms after the first, so it exists only once the clock has moved.
    advance(50);
    const auto writes = adapter->writes();
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(writes[0].bytes.left(8), bytesOf({7, 2, 9, 0, 0, 0, 0, 0}));
    EXPECT_EQ(writes[1].bytes.left(8), bytesOf({7, 5, 19, 0, 0, 0, 0, 0}));
    EXPECT_EQ(writes[0].bytes.size(), 32);
    // The clock is virtual, so the pause can be compared exactly.
    EXPECT_EQ(writes[1].timeMs - writes[0].timeMs, 50);
    EXPECT_EQ(writes[0].timeMs, start);
    EXPECT_EQ(record->version(), QStringLiteral("1.a.6"));
    EXPECT_EQ(page->versionValueField()->text(), QStringLiteral("%1:1.a.6").arg(VXLocalized("SoftwareVersion")));
    EXPECT_EQ(std::dynamic_pointer_cast<VXNDongleDevice>(record)->displayUpgradeTime(), 7);
    // The poll runs from the start, every 4 s.
    adapter->clearWrites();
    // The poll began at opening, 50 ms ago, so its queries at 4 s and 8 s fall inside these two
    // steps.
    advance(4000);
    advance(4000);
    EXPECT_EQ(count(kStateQuery), 2);
}

TEST_F(NDonglePage, OnlyLinkStateChangesShow)
{
    openAt(bytesOf({1, 5, 6}));
    searchFinding({{kMacA, "ES25"}, {kMacB, "Q17"}});
    takeToasts();
    page->selectEntry(1);
    settleDevice();
    EXPECT_EQ(adapter->pairedAddress(), kMacB);
    EXPECT_TRUE(page->isPolling()) << "the poll runs on";

    // One state is used up by each of the four polls below: a change to 3, twice no change, then
    // the loss of the link.
    adapter->setLinkStates({3, 3, 3, 1});
    advance(4000);
    EXPECT_EQ(takeToasts(), QStringList{VXLocalized("Connected")});
    EXPECT_EQ(page->item(1)->statusImage(), QStringLiteral("dongle_bt_succeed"));
    advance(4000);
    advance(4000);
    EXPECT_TRUE(takeToasts().isEmpty()) << "state 3 again shows nothing";
    // The toast depends on the previous state, which stays 3 while the same answer repeats.
    EXPECT_EQ(page->currentDongleState(), 3);
    // The link is lost: the list goes.
    advance(4000);
    EXPECT_EQ(takeToasts(), QStringList{VXLocalized("WaitForConnection")});
    EXPECT_TRUE(page->btList().empty());
    // The choice goes with the list, as its index would point at no row.
    EXPECT_FALSE(page->selectedIndex().has_value());
}

TEST_F(NDonglePage, ASearchWhileConnectedShowsConnectedAgain)
{
    openAt(bytesOf({1, 5, 6}));
    // The last scripted state goes on being answered, so the poll after the search gets 3 again.
    adapter->setLinkStates({3});
    advance(4000);
    EXPECT_EQ(takeToasts(), QStringList{VXLocalized("Connected")});
    adapter->setSearchReports({});
    search();
    // A search puts the page's own state back to 1. The next answer of 3 is therefore a change and
    // shows the toast a second time.
    EXPECT_EQ(page->currentDongleState(), 1);
    EXPECT_EQ(takeToasts(), QStringList{VXLocalized("Searching")});
    EXPECT_FALSE(page->searchButton()->isEnabled());
    advance(4000);
    EXPECT_EQ(takeToasts(), QStringList{VXLocalized("Connected")});
    // State 3 ends the search: Search is back and no time-out follows.
    EXPECT_TRUE(page->searchButton()->isEnabled());
    // Otherwise the 20 s limit would still raise the not-found alert although the adapter is
    // connected.
    EXPECT_FALSE(page->isSearchTimerActive());
}

TEST_F(NDonglePage, StateThreeWithNoChosenEntryEmptiesTheList)
{
    openAt(bytesOf({1, 5, 6}));
    // No entry is chosen here. In OnlyLinkStateChangesShow a row had been chosen, and state 3
    // marked it and kept the list; without a choice there is no row to mark and the list is
    // emptied.
    searchFinding({{kMacA, "A"}, {kMacB, "B"}, {kMacC, "C"}});
    ASSERT_EQ(page->btList().size(), 3u);
    adapter->setLinkStates({3});
    advance(4000);
    EXPECT_TRUE(page->btList().empty());
    EXPECT_EQ(page->collectionView()->count(), 0);
}

TEST_F(NDonglePage, ASearchTimesOutAfterTwentySeconds)
{
    openAt(bytesOf({1, 5, 6}));
    adapter->setSearchReports({});
    search();
    // One millisecond short of the limit, then exactly on it: 19999 + 1 = 20000.
    advance(19999);
    EXPECT_TRUE(alerts().isEmpty());
    advance(1);
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->content(), VXLocalized("DeviceNotFound"));
    EXPECT_TRUE(page->searchButton()->isEnabled());
    // Closed here, so the empty check at the end speaks about the second search.
    pressAlertButton(0);

    // An entry within 20 s: no alert.
    adapter->setSearchReports({});
    search();
    // 15 s and then 10 s pass the 20 s limit. The entry that arrives in between must have stopped
    // the timer, not just delayed it.
    advance(15000);
    injectEntry(kMacA, "ES25");
    advance(10000);
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_TRUE(page->searchButton()->isEnabled());
}

TEST_F(NDonglePage, AFailedSearchRequestRestoresTheStateAndSaysSo)
{
    openAt(bytesOf({1, 5, 6}));
    adapter->setLinkStates({3});
    advance(4000);
    takeToasts();
    // Hits the next write, which is the search request, since the clock stands still until then.
    adapter->failWrite(1);
    search();
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->content(), VXLocalized("Search failed"));
    // The search had moved the state away from 3, so the failure has to put the old one back. With
    // 1 left in place, the next poll would show the Connected toast for a link that never changed.
    EXPECT_EQ(page->currentDongleState(), 3);
    EXPECT_FALSE(page->isSearchTimerActive());
    EXPECT_TRUE(page->searchButton()->isEnabled());
    pressAlertButton(0);
    advance(4000);
    EXPECT_TRUE(takeToasts().isEmpty()) << "the restored state 3 is no change";
}

// ---- Firmware ----

TEST_F(NDonglePage, TheRedPointAndTheClickFollowTheManifestAndTheModelRules)
{
    // Each row is a fresh adapter and page. The red point and the offer are judged separately:
    // type 96 at 0.2.0 with the unlimited switch shows the point but still says it is current.
    // Type 92 at 1.5.5 lights the point while Update is disabled. A null `click` means that the
    // button is not pressed.
    const struct {
        const char* what;
        std::uint64_t type;
        QByteArray version;
        int status;     // of the manifest reply
        const char* bt; // its bt_version
        bool unlimited;
        bool redPoint;
        const char* click; // "offer", a key of the alert or toast shown
        bool updateEnabled;
    } cases[] = {
        {"newer", 92, bytesOf({1, 5, 6}), 200, "1.6.0", false, true, "offer", true},
        {"equal", 92, bytesOf({1, 5, 6}), 200, "1.5.6", false, false, "LatestVersion", true},
        {"equal with the unlimited switch", 92, bytesOf({1, 5, 6}), 200, "1.5.6", true, true, "offer", true},
        {"type 92 below 1.5.6 disables Update", 92, bytesOf({1, 5, 5}), 200, "1.6.0", false, true, nullptr, false},
        {"type 96 at 0.2.0 is never offered", 96, bytesOf({0, 2, 0}), 200, "0.3.0", false, false, "LatestVersion",
         true},
        {"type 96 at 0.2.0 with the unlimited switch: the point, not the offer", 96, bytesOf({0, 2, 0}), 200, "0.3.0",
         true, true, "LatestVersion", true},
        {"type 96 at another version", 96, bytesOf({0, 2, 1}), 200, "0.3.0", false, true, "offer", true},
        {"a failed request", 95, bytesOf({1, 0, 0}), 503, "2.0.0", false, false, "NetworkAbnormalTips", true},
        {"a failed request with the unlimited switch", 97, bytesOf({1, 0, 0}), 503, "2.0.0", true, false,
         "NetworkAbnormalTips", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The result is used without an end check, so the type of each case must be in kModels.
        const Model& model =
            *std::find_if(std::begin(kModels), std::end(kModels), [&](const Model& m) { return m.type == c.type; });
        // The switch and the reply have to be in place before the page opens, because its check
        // starts by itself.
        setUnlimited(c.unlimited);
        serve(QString::fromLatin1(model.testPath), btManifest(QString::fromLatin1(c.bt)), c.status);
        // Hand-offs pile up across the rows, and the checks below expect exactly one or none.
        handedOn.clear();
        openAt(c.version, c.type, model.productId);
        if (c.status == 200) {
            // The request has gone out; its answer is judged once it is read.
            EXPECT_TRUE(waitFor([this] { return page->firmwareCheck()->upgradeInfo() != nullptr; }));
            settle();
        }
        EXPECT_EQ(page->checkButton()->isShowRedPoint(), c.redPoint);
        EXPECT_EQ(page->checkButton()->isEnabled(), c.updateEnabled);
        if (c.click != nullptr) {
            ASSERT_TRUE(clickUpdate());
            if (QString::fromLatin1(c.click) == QStringLiteral("offer")) {
                ASSERT_NE(popUp(), nullptr);
                EXPECT_EQ(popUp()->tipTextField()->text(), VXLocalized("FoundNewVersionTips"));
                popUp()->confirmButton()->click();
                settle();
                ASSERT_EQ(handedOn.size(), 1u);
                // The record the page was given and the model read from the served manifest must
                // both come through.
                EXPECT_EQ(handedOn[0].first, record);
                ASSERT_NE(handedOn[0].second, nullptr);
                EXPECT_EQ(handedOn[0].second->bt_version, QString::fromLatin1(c.bt));
            } else if (!alerts().isEmpty()) {
                // The row names a text key and not the kind of window, so the key is checked
                // against whichever appeared.
                EXPECT_EQ(alerts().first()->content(), VXLocalized(c.click));
                pressAlertButton(0);
            } else {
                ASSERT_FALSE(toasts().isEmpty());
                EXPECT_EQ(toasts().last()->textField()->text(), VXLocalized(c.click));
            }
            EXPECT_TRUE(c.click == QStringLiteral("offer") || handedOn.empty());
        }
        delete page;
        page = nullptr;
        // A toast left over would satisfy the wait in clickUpdate() of the next row.
        takeToasts();
        adapter->unplug();
        settleDevice();
    }
    setUnlimited(false);
}

TEST_F(NDonglePage, ConfirmingStopsBothTimersBeforeTheHandOff)
{
    serve(kX30Manifest, btManifest(QStringLiteral("2.0.0")));
    openAt(bytesOf({1, 5, 6}));
    adapter->setSearchReports({});
    // Starts the search timer beside the poll, so both are running when the update is confirmed.
    search();
    // Starts as true, so the test also fails when the handler is never called.
    bool timersRunAtHandOff = true;
    // Replaces the handler set in open() and looks at the timers inside the hand-off, not after
    // it.
    page->setUpgradeHandler([&](const VXUSBDevicePtr&, const std::shared_ptr<VXUpgradeModel>&) {
        timersRunAtHandOff = page->isPolling() || page->isSearchTimerActive();
    });
    // The Searching toast would otherwise end the wait in clickUpdate() before the confirmation
    // appears.
    takeToasts();
    ASSERT_TRUE(clickUpdate());
    ASSERT_NE(popUp(), nullptr);
    popUp()->confirmButton()->click();
    settle();
    EXPECT_FALSE(timersRunAtHandOff);
    adapter->clearWrites();
    // Long enough for seven polls and for the 20 s search limit; neither may show.
    advance(30000);
    EXPECT_EQ(count(kStateQuery), 0);
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(NDonglePage, UpdateBeforeTheVersionReplySendsNothing)
{
    plug(kX30);
    serve(kX30Manifest, btManifest(QStringLiteral("2.0.0")));
    // The page has no record and so no version to compare, and a press must then make no request.
    open(92, false);
    page->firmwareUpgrade();
    settle();
    EXPECT_EQ(requests(), 0);
    EXPECT_EQ(popUp(), nullptr);
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(NDonglePage, EachModelHasItsManifestPerEnvironment)
{
    // In the order of kModels; the loop pairs the two lists by index.
    const char* production[] = {
        "Speaker/device_upgrade_N_Dongle.json",
        "device_software/Dongle/device_upgrade_Dongle_Es18.json",
        "device_software/Dongle/device_upgrade_X30_RAVUVO.json",
        "device_software/Dongle/device_upgrade_X35.json",
        "device_software/Dongle/X35_REZ/device_upgrade_X35_REZ.json",
        "device_software/Dongle/X35_ZOOM/device_upgrade_X35_ZOOM.json",
    };
    plug(kX30);
    for (std::size_t i = 0; i < std::size(kModels); ++i) {
        SCOPED_TRACE(kModels[i].type);
        open(kModels[i].type, false);
        setTestEnvironment(true);
        // The environment changes under an open page, and the address follows: it is worked out
        // when asked for and not kept from the opening.
        EXPECT_EQ(page->firmwareCheck()->manifestAddress(),
                  server.baseUrl() + kTestPrefix + QString::fromLatin1(kModels[i].testPath));
        setTestEnvironment(false);
        EXPECT_EQ(page->firmwareCheck()->manifestAddress(), kProductionBase + QString::fromLatin1(production[i]));
        // Leaves the test environment on after the last round as well.
        setTestEnvironment(true);
        delete page;
        page = nullptr;
    }
}

TEST_F(NDonglePage, TheDevelopmentModeLightsThePointAndOffersTheLocalCopyWhateverTheVersions)
{
    // Older than the 1.5.6 the adapter reports, so a plain comparison would offer nothing.
    serve(kX30Manifest, btManifest(QStringLiteral("1.0.0")));
    ModeManager& mode = ModeManager::manager();
    // Set before the page opens, as the page decides about the red point during its opening. The
    // fixture's destructor puts the mode back.
    mode.setModeState(1);
    mode.mkModeDir();
    // Removes a copy from an earlier run, so the wait below ends only with a file this test
    // downloaded.
    QFile::remove(QDir(mode.modeDir()).filePath(QStringLiteral("device_upgrade_N_Dongle.json")));
    openAt(bytesOf({1, 5, 6}));
    EXPECT_TRUE(page->checkButton()->isShowRedPoint());
    const QString address = page->firmwareCheck()->manifestAddress();
    // The offer is made from the local copy, so the click has to wait until the download has
    // written it.
    ASSERT_TRUE(waitFor([&] { return mode.isExistJsonWithURL(address); }));
    ASSERT_TRUE(clickUpdate());
    ASSERT_NE(popUp(), nullptr);
    popUp()->confirmButton()->click();
    settle();
    ASSERT_EQ(handedOn.size(), 1u);
    ASSERT_NE(handedOn[0].second, nullptr);
    // The model handed on carries the served version, although it is the older one.
    EXPECT_EQ(handedOn[0].second->bt_version, QStringLiteral("1.0.0"));
}

TEST_F(NDonglePage, Screenshot)
{
    openAt(bytesOf({1, 5, 6}));
    searchFinding({{kMacA, "Conference Room 12AB"}, {kMacB, "Talkdeck Q17"}, {kMacC, ""}});
    // With row 0 left idle, the picture shows the three looks side by side: idle, connecting and
    // connected.
    page->item(1)->setStatus(1);
    page->item(2)->setStatus(2);
    page->checkButton()->setIsShowRedPoint(true);
    takeToasts();
    settle();
    photograph(QStringLiteral("dongle/x30-list"));
    // The same row width that the tests of the row itself use.
    EXPECT_EQ(page->item(0)->width(), 244);
}

} // namespace
