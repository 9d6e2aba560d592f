// The Tonewell adapter page against a simulated adapter: its reads and lines, the search list, the
// link-state poll after a pairing, and the firmware check against the configuration service.
#include "../DeviceTabFixture.h"
#include "../common/FirmwareCheckFixture.h"

#include "../../widgets/Screenshot.h"
#include "cloud/http/VXNetworkConfiguration.h"
#include "devices/core/HidQueue.h"
#include "firmware/config/VXFWConfigService.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/dongle/VXBTPairingItem.h"
#include "pages/tonewell/VXDongleTonewellView.h"
#include "platform/core/ServiceSettings.h"
#include "support/EventLoop.h"
#include "support/server/LoopbackFirmwareConfigService.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/tonewell/SimTonewellAdapter.h"
#include "widgets/alert/VXAlertController.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/toast/VXSheetLabel.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using sim::bytesOf;
using sim::SimTonewellAdapter;
using testsupport::LoopbackFirmwareConfigService;

constexpr std::uint64_t kType = 99;
const QByteArray kMacA = bytesOf({0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6});
const QByteArray kMacB = bytesOf({0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6});
// Heads for count(), which compares the start of a write only. The three differ in the fourth
// byte: 10 asks for the link state, 11 starts a search and 12 pairs with an entry.
const QByteArray kStatusQuery = bytesOf({9, 6, 3, 10});
const QByteArray kSearch = bytesOf({9, 6, 3, 11});
const QByteArray kPairing = bytesOf({9, 6, 3, 12});
const QString kModelName = QStringLiteral("X30 Tonewell");

// The data of a model's answer. display_version stays at 1.0.30 whatever the groups carry, and it
// does not decide the red point: with a ble group at 1.0.23 an adapter at 1.0.23 is expected to be
// current.
QJsonObject detail(const QJsonArray& firmwares)
{
    return {{QStringLiteral("platforms"), QJsonArray{QJsonObject{{QStringLiteral("platform"), QStringLiteral("macOS")},
                                                                 {QStringLiteral("rules"), QJsonObject{}}}}},
            {QStringLiteral("firmwares"), firmwares},
            {QStringLiteral("display_version"), QStringLiteral("1.0.30")}};
}

// One firmware group. With `withFile` false its "list" is an empty array, the shape the page has
// to skip when it picks a group; without `url` the file's address is made from the group's name.
QJsonObject group(const QString& name, const QString& version, bool withFile = true, const QString& url = {})
{
    QJsonArray files;
    if (withFile) {
        files.append(
            QJsonObject{{QStringLiteral("name"), QStringLiteral("fw")},
                        {QStringLiteral("url"), url.isEmpty() ? QStringLiteral("https://files.invalid/") + name : url},
                        {QStringLiteral("md5"), QStringLiteral("md5-") + name}});
    }
    return {
        {QStringLiteral("group_name"), name}, {QStringLiteral("version"), version}, {QStringLiteral("list"), files}};
}

// Drives the page by hand on simulated time: plug() makes the adapter and its record, open() puts
// the page on them, advance() moves the clock. The configuration service is a real loopback
// server, so its answers are awaited with waitFor() instead of advancing the clock.
class DongleTonewellView : public checktest::FirmwareCheckFixture, public ::testing::Test {
protected:
    DongleTonewellView()
    {
        // Started before the settings are written, because its base URL goes into them. The
        // production address of the service is under .invalid, a name that never resolves, so a
        // request sent there by mistake cannot pass for a good answer.
        EXPECT_TRUE(config.start());
        platform::ServiceSettings::instance().setValuesForTesting(QJsonObject{
            {QLatin1String(VXNetworkConfiguration::kTestBaseUrlSetting), server.baseUrl() + kTestPrefix},
            {QLatin1String(VXNetworkConfiguration::kProductionBaseUrlSetting), kProductionBase},
            {QLatin1String(VXFWConfigServiceSettings::kTestBaseUrlSetting), config.baseUrl() + QStringLiteral("/")},
            {QLatin1String(VXFWConfigServiceSettings::kProductionBaseUrlSetting),
             QStringLiteral("https://config.invalid/")},
            {QLatin1String(VXFWConfigServiceSettings::kTestSigningKeySetting),
             QString::fromLatin1(LoopbackFirmwareConfigService::kSigningKey)},
            {QLatin1String(VXFWConfigServiceSettings::kProductionSigningKeySetting), QStringLiteral("unused")}});
        // The default offer, newer than the 1.0.23 that plug() gives the adapter. Tests that need
        // another answer replace it before the fetch concerned.
        serveConfig(detail({group(QStringLiteral("ble"), QStringLiteral("1.0.30"))}));
    }
    // Runs before the members are destroyed, so the page is gone while the service, the adapter
    // and the record it uses still exist.
    ~DongleTonewellView() override { closePage(); }
    // Lets the page's fetches end, then drops it.
    void closePage()
    {
        // Null when a test has already closed its page or never opened one; the call from the
        // destructor then does nothing.
        if (page != nullptr) {
            EXPECT_TRUE(waitFor([this] { return page->firmwareCheck()->pending() == 0; }));
        }
        delete page;
        page = nullptr;
    }

    // A check takes two steps: the device id is answered with the model's name, and the model's
    // name with the firmware data. One complete check therefore adds two to configCalls().
    void serveConfig(const QJsonObject& data)
    {
        config.answerDevice(
            QStringLiteral("0x010f"),
            LoopbackFirmwareConfigService::json(LoopbackFirmwareConfigService::success(
                {{QStringLiteral("models"), QJsonArray{QJsonObject{{QStringLiteral("name"), kModelName}}}}})));
        config.answerModel(kModelName,
                           LoopbackFirmwareConfigService::json(LoopbackFirmwareConfigService::success(data)));
    }
    // Fails the first of the two steps, so no model name is learnt from this answer. Tests that
    // use it wait for one call where the others wait for two.
    void failConfig()
    {
        config.answerDevice(QStringLiteral("0x010f"),
                            testsupport::TestHttpServer::Response::with(500, "down", "text/plain"));
    }
    // Counts since the fixture was made and is not reset by closePage(); a test that opens several
    // pages compares with a count taken earlier.
    int configCalls() const { return static_cast<int>(config.calls().size()); }

    // The version goes low byte first: 0x23, 0x10 is read as 1.0.23.
    void plug(const QByteArray& version = bytesOf({0x23, 0x10, 0}))
    {
        adapter = std::make_unique<SimTonewellAdapter>(world.hid, world.usb);
        // The values and the link state are set before plug(), so they are there for the page's
        // first reads.
        adapter->report9Store().setValue(0, 1, 0, 4, version);
        adapter->report9Store().setValue(0, 1, 0, 3, QByteArray("TW-ADAPTER-7"));
        adapter->setLinkStates({0});
        adapter->plug();
        // The manager is started for the first adapter and kept for later ones, since a test may
        // plug several in turn.
        if (world.manager() == nullptr) world.startManager();
        world.settle();
        // The manager announces a device after this delay; the record is looked up once it has
        // passed.
        world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
        record = world.recordFor(*adapter);
        ASSERT_NE(record, nullptr);
    }
    void open(bool withDevice = true)
    {
        page = VXDeviceDetailView::create<VXDongleTonewellView>(&window, kType);
        page->setGeometry(0, 0, 1138, 720);
        // Stands in for the start of an upgrade: what the page hands on is only collected, so a
        // test can look at the device and the model.
        page->setUpgradeHandler([this](const VXUSBDevicePtr& device, const std::shared_ptr<VXUpgradeModel>& model) {
            handedOn.emplace_back(device, model);
        });
        page->show();
        QApplication::setActiveWindow(&window);
        if (withDevice) page->setDevice(record);
        settleDevice();
    }
    // The page with its burst answered and its check done; toasts and writes cleared.
    void openAnswered()
    {
        plug();
        open();
        // The burst has three reads. The first goes out as the page opens and the other two each
        // follow after one pause, hence two steps.
        advance(devices::kSlowReadBurstPauseMs);
        advance(devices::kSlowReadBurstPauseMs);
        // Two calls are one complete check. Waiting for the count as well as for pending() keeps
        // the wait from ending before the check has begun.
        EXPECT_TRUE(waitFor([this] { return configCalls() >= 2 && page->firmwareCheck()->pending() == 0; }));
        settle();
        takeToasts();
        adapter->clearWrites();
    }
    void settleDevice()
    {
        // Work passes back and forth between the HID queue and the event loop: a write brings a
        // reply, and the reply may make the page write again. Each round drains the queue and then
        // the events; several rounds let such a chain run out.
        for (int round = 0; round < 4; ++round) {
            devices::hidQueue()->sync([] {});
            settle();
        }
    }
    void advance(std::int64_t ms)
    {
        QApplication::setActiveWindow(&window);
        world.advanceMs(ms);
        settleDevice();
    }
    void inject(const QByteArray& report)
    {
        ASSERT_TRUE(adapter->sendInputReport(report));
        settleDevice();
    }
    void injectList(const QByteArray& list)
    {
        for (const QByteArray& fragment : SimTonewellAdapter::listFragments(list)) inject(fragment);
    }
    void search()
    {
        QApplication::setActiveWindow(&window);
        page->search();
        settleDevice();
    }
    // Clicks an entry and lets the adapter acknowledge.
    void pair(int row)
    {
        page->selectEntry(row);
        settleDevice();
    }
    int count(const QByteArray& head) const
    {
        // Counts the writes since the last clearWrites(), so tests clear them just before the part
        // they measure.
        int n = 0;
        for (const auto& write : adapter->writes())
            if (write.bytes.startsWith(head)) ++n;
        return n;
    }
    QStringList takeToasts()
    {
        QStringList texts;
        // Each sheet is deleted once read, so the next call returns only the toasts shown since
        // this one.
        for (VXSheetLabel* sheet : toasts()) {
            texts << sheet->textField()->text();
            delete sheet;
        }
        return texts;
    }
    QStringList titles() const
    {
        QStringList out;
        for (const VXBTModel& entry : page->btList()) out << entry.name();
        return out;
    }
    void pressAlertButton(int index)
    {
        ASSERT_FALSE(alerts().isEmpty());
        VXAlertController* alert = alerts().first();
        alert->buttonPressed(alert->buttons().at(static_cast<std::size_t>(index)));
        settle();
    }
    bool clickUpdate()
    {
        QApplication::setActiveWindow(&window);
        page->firmwareUpgrade();
        // Update ends in the confirmation or in an alert, and either one ends the wait. An alert
        // or pop-up still open from before would end it at once, so a test closes those first.
        const bool shown = waitFor([this] { return popUp() != nullptr || !alerts().isEmpty(); });
        settle();
        return shown;
    }

    LoopbackFirmwareConfigService config;
    std::unique_ptr<SimTonewellAdapter> adapter;
    VXUSBDevicePtr record;
    VXDongleTonewellView* page = nullptr;
    std::vector<std::pair<VXUSBDevicePtr, std::shared_ptr<VXUpgradeModel>>> handedOn;
};

TEST_F(DongleTonewellView, TheBurstReadsSerialVersionAndLinkAndTheLinesFollow)
{
    plug();
    // Taken after plug(), which has already moved the clock by the announcement delay; the times
    // below are counted from the opening of the page.
    const std::int64_t start = world.clock->nowMs();
    open();
    // Before any reply: the placeholder version on the record, the product id at once.
    EXPECT_EQ(record->version(), QStringLiteral("0.0.0"));
    EXPECT_EQ(page->pidTextField()->text(), QStringLiteral("%1: 0X010F").arg(VXLocalized("PID")));
    advance(100);
    advance(100);
    const auto writes = adapter->writes();
    ASSERT_EQ(writes.size(), 3u);
    // Items 3 and 4 are the ones plug() filled with the serial number and the version. The third
    // write is the link-state query that the poll repeats later.
    EXPECT_EQ(writes[0].bytes.left(8), bytesOf({9, 1, 0, 3, 0, 0, 0, 1}));
    EXPECT_EQ(writes[1].bytes.left(8), bytesOf({9, 1, 0, 4, 0, 0, 0, 0}));
    EXPECT_EQ(writes[2].bytes.left(8), bytesOf({9, 6, 3, 10, 0, 0, 0, 0}));
    EXPECT_EQ(writes[0].timeMs, start);
    EXPECT_EQ(writes[1].timeMs, start + 100);
    EXPECT_EQ(writes[2].timeMs, start + 200);

    EXPECT_EQ(page->snTextField()->text(), QStringLiteral("%1: TW-ADAPTER-7").arg(VXLocalized("SN")));
    EXPECT_EQ(page->verTextField()->text(), QStringLiteral("%1: 1.0.23").arg(VXLocalized("Version")));
    EXPECT_EQ(record->version(), QStringLiteral("1.0.23"));
    // State 0 of the burst's read: an adapter that never had a link has not lost one.
    EXPECT_EQ(takeToasts(), QStringList{});
}

TEST_F(DongleTonewellView, TheVersionWordReadsAsItsNibbles)
{
    const struct {
        std::uint8_t low, high;
        const char* text;
    } cases[] = {{0x23, 0x10, "1.0.23"}, {0x00, 0x00, "0.0.0"}, {0xFF, 0xFF, "15.15.165"}, {0x05, 0x21, "2.1.5"}};
    for (const auto& c : cases)
        EXPECT_EQ(VXDongleTonewellView::versionText(c.low, c.high), QString::fromLatin1(c.text));
}

TEST_F(DongleTonewellView, AListInThreeFragmentsAndOtherListShapes)
{
    openAnswered();
    search();
    EXPECT_EQ(count(kSearch), 1);
    EXPECT_TRUE(page->searchButton()->selected());
    EXPECT_FALSE(page->searchButton()->isEnabled());
    EXPECT_EQ(takeToasts(), QStringList{VXLocalized("Searching")});
    EXPECT_EQ(page->timerUse(), VXDongleTonewellView::TimerUse::SearchTimeout);

    // The long name stretches the list over three fragments; the empty name must come out as the
    // text for an unknown device.
    const QByteArray list = SimTonewellAdapter::list({{kMacA, "Conference Room 12AB Speaker Left 01"}, {kMacB, ""}});
    const auto fragments = SimTonewellAdapter::listFragments(list);
    ASSERT_EQ(fragments.size(), 3u);
    inject(fragments[0]);
    inject(fragments[1]);
    // Entries appear when the list is complete, not fragment by fragment.
    EXPECT_TRUE(page->btList().empty());
    inject(fragments[2]);
    EXPECT_EQ(titles(),
              (QStringList{QStringLiteral("Conference Room 12AB Speaker Left 01"), VXLocalized("UnknownDevice")}));
    EXPECT_EQ(page->btList()[1].mac(), kMacB);
    EXPECT_TRUE(page->searchButton()->isEnabled());
    EXPECT_FALSE(page->searchButton()->selected());
    EXPECT_EQ(page->timerUse(), VXDongleTonewellView::TimerUse::None);

    // A second list after the same Search adds its entries.
    injectList(SimTonewellAdapter::list({{kMacA, "Q17"}}));
    EXPECT_EQ(titles().size(), 3);
    EXPECT_EQ(titles().last(), QStringLiteral("Q17"));

    // A list that never completed does not spoil the next one.
    inject(SimTonewellAdapter::listFragment(0, 40, QByteArray(24, 'x')));
    injectList(SimTonewellAdapter::list({{kMacB, "ES25"}}));
    EXPECT_EQ(titles().last(), QStringLiteral("ES25"));
    EXPECT_EQ(page->btList().back().mac(), kMacB);
    // Two entries from the first list, one from the second and one from the last: the unfinished
    // list has added none.
    EXPECT_EQ(page->collectionView()->count(), 4);
}

TEST_F(DongleTonewellView, AnEmptyListBringsSearchBackWithoutTheAlert)
{
    openAnswered();
    search();
    // A complete list that holds a count of zero and no entries. It ends the search just as a
    // filled one does.
    injectList(bytesOf({0}));
    EXPECT_TRUE(page->btList().empty());
    EXPECT_TRUE(page->searchButton()->isEnabled());
    // Well past the 20 s limit of a search: an alert here would mean that the empty list had left
    // the time-out running.
    advance(30000);
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(DongleTonewellView, ASearchTimesOutAfterTwentySeconds)
{
    openAnswered();
    search();
    // One millisecond short of the limit, then the last one, so both a shorter and a longer
    // time-out would be caught.
    advance(19999);
    EXPECT_TRUE(alerts().isEmpty());
    advance(1);
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->content(), VXLocalized("DeviceNotFound"));
    EXPECT_TRUE(page->searchButton()->isEnabled());
    EXPECT_FALSE(page->searchButton()->selected());
}

TEST_F(DongleTonewellView, ThePollGivesUpAtItsEleventhTick)
{
    openAnswered();
    search();
    // Pairing works on a row of the list, so the entries have to be there first. Row 1 is kMacB,
    // the address the adapter must receive.
    injectList(SimTonewellAdapter::list({{kMacA, "ES25"}, {kMacB, "Q17"}}));
    adapter->clearWrites();
    pair(1);
    EXPECT_EQ(adapter->pairedAddress(), kMacB);
    EXPECT_EQ(count(kPairing), 1);
    EXPECT_EQ(page->timerUse(), VXDongleTonewellView::TimerUse::Poll) << "the acknowledgement starts the poll";
    EXPECT_EQ(page->item(1)->statusImage(), QStringLiteral("dongle_bt_connect"));

    // State 2 is a link still being made: it neither ends the poll as connected nor stops it
    // early, so only the number of ticks can end it.
    adapter->setLinkStates({2});
    // One second at a time, so each query is answered and handled before the next tick.
    for (int tick = 1; tick <= 10; ++tick) advance(1000);
    EXPECT_EQ(count(kStatusQuery), 10);
    EXPECT_TRUE(alerts().isEmpty());
    // A new acknowledgement restarts the count.
    inject(bytesOf({9, 6, 3, 12, 0, 1, 0, 1, 0x20}, 32));
    EXPECT_EQ(page->connectTimes(), 0);
    for (int tick = 1; tick <= 10; ++tick) advance(1000);
    EXPECT_TRUE(alerts().isEmpty());
    advance(1000);
    // 10 before the restart, 10 after it and the eleventh tick's own: 21. The query goes out on
    // the tick that also gives up.
    EXPECT_EQ(count(kStatusQuery), 21) << "the eleventh tick still asks";
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->content(), VXLocalized("OperationFailed"));
    EXPECT_EQ(page->timerUse(), VXDongleTonewellView::TimerUse::None);
    EXPECT_TRUE(page->item(1)->statusImage().isEmpty()) << "the list is reloaded";
    // Three more seconds without a query show that the poll has stopped and is not merely silent.
    advance(3000);
    EXPECT_EQ(count(kStatusQuery), 21);
}

TEST_F(DongleTonewellView, StateThreeOnTheFifthPollConnects)
{
    openAnswered();
    search();
    injectList(SimTonewellAdapter::list({{kMacA, "ES25"}, {kMacB, "Q17"}}));
    pair(0);
    // Drops the toasts of the search and the pairing, so that the loop below sees those of the
    // poll alone.
    takeToasts();
    adapter->clearWrites();
    // One state for each poll. 1 and 0 bring no toast because no link has been up yet, each 2 says
    // "Connecting" again, and 3 connects and ends the poll.
    adapter->setLinkStates({1, 0, 2, 2, 3});
    for (const char* toast : {"", "", "Connecting", "Connecting", "Connected"}) {
        advance(1000);
        EXPECT_EQ(takeToasts(), *toast == '\0' ? QStringList{} : QStringList{VXLocalized(toast)});
    }
    EXPECT_TRUE(page->isConnected());
    EXPECT_EQ(page->timerUse(), VXDongleTonewellView::TimerUse::None);
    EXPECT_EQ(page->item(0)->statusImage(), QStringLiteral("dongle_bt_succeed"));
    // Twenty seconds without a sixth query, and without the alert of a poll that gave up: state 3
    // stopped the timer.
    advance(20000);
    EXPECT_EQ(count(kStatusQuery), 5);
    EXPECT_TRUE(alerts().isEmpty());

    // Only a link that was there can be lost: the next state 1 says so.
    pair(1);
    takeToasts();
    // The same state 1 was silent on the first poll above. It speaks now because the page has been
    // connected in between.
    adapter->setLinkStates({1});
    advance(1000);
    EXPECT_EQ(takeToasts(), QStringList{VXLocalized("WaitForConnection")});
}

TEST_F(DongleTonewellView, SearchWhilePollingLeavesOnlyTheTimeOut)
{
    openAnswered();
    search();
    injectList(SimTonewellAdapter::list({{kMacA, "ES25"}}));
    pair(0);
    ASSERT_EQ(page->timerUse(), VXDongleTonewellView::TimerUse::Poll);
    // The adapter gives no reports for the next Search, so the list stays empty and the page is
    // left waiting for its time-out.
    adapter->setSearchReports({});
    search();
    EXPECT_TRUE(page->btList().empty());
    // Searching and polling take turns on one timer, so the new search must replace the poll and
    // not run beside it.
    EXPECT_EQ(page->timerUse(), VXDongleTonewellView::TimerUse::SearchTimeout);
    adapter->clearWrites();
    // Long enough for five ticks of a poll, and still short of the search's 20 s.
    advance(5000);
    EXPECT_EQ(count(kStatusQuery), 0);
}

// ---- Firmware ----

TEST_F(DongleTonewellView, TheRedPointFollowsTheCheckerAndTheUnlimitedSwitch)
{
    // The adapter's versions read 1.0.23, 1.0.30, 1.0.30 and 0.0.0. The third row is the second
    // with the switch on, so the switch alone makes the difference.
    const struct {
        const char* what;
        QByteArray version;
        const char* offered;
        bool unlimited;
        bool redPoint;
    } cases[] = {
        {"newer offered", bytesOf({0x23, 0x10, 0}), "1.0.30", false, true},
        {"the same version", bytesOf({0x30, 0x10, 0}), "1.0.30", false, false},
        {"the unlimited switch over the checker's no", bytesOf({0x30, 0x10, 0}), "1.0.30", true, true},
        {"an all-zero version", bytesOf({0, 0, 0}), "0.0.1", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setUnlimited(c.unlimited);
        serveConfig(detail({group(QStringLiteral("ble"), QString::fromLatin1(c.offered))}));
        plug(c.version);
        // The service's call list goes on growing over the cases; this is the index of the first
        // call the new page makes.
        const int before = configCalls();
        open();
        advance(100);
        advance(100);
        ASSERT_TRUE(waitFor([&] { return configCalls() >= before + 2 && page->firmwareCheck()->pending() == 0; }));
        settle();
        EXPECT_EQ(page->checkButton()->isShowRedPoint(), c.redPoint);
        const auto calls = config.calls();
        EXPECT_EQ(calls[before].path, QStringLiteral("/v3/firmware/devices/0x010f"));
        // The signature checks out against the signing key the constructor put in the settings, so
        // the page signs with the test key.
        EXPECT_TRUE(calls[before].signatureValid);
        // The page goes before its adapter, so that the next case starts with a new page, adapter
        // and record.
        closePage();
        adapter->unplug();
        settleDevice();
    }
    setUnlimited(false);
}

TEST_F(DongleTonewellView, AFailedCheckLeavesThePointOff)
{
    failConfig();
    plug();
    open();
    advance(200);
    // Waits until the failed check is over, so that the expectation below is about its result and
    // not about a check still on its way.
    ASSERT_TRUE(waitFor([this] { return configCalls() >= 1 && page->firmwareCheck()->pending() == 0; }));
    settle();
    EXPECT_FALSE(page->checkButton()->isShowRedPoint());
}

TEST_F(DongleTonewellView, UpdateWithoutTheRedPointSaysItIsCurrentAndFetchesNothing)
{
    // The very version plug() gives the adapter, so the check made at opening finds nothing newer.
    serveConfig(detail({group(QStringLiteral("ble"), QStringLiteral("1.0.23"))}));
    openAnswered();
    ASSERT_FALSE(page->checkButton()->isShowRedPoint());
    const int before = configCalls();
    ASSERT_TRUE(clickUpdate());
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->content(), VXLocalized("LatestVersion"));
    // The button is locked while the alert is up and comes back when the alert is answered.
    EXPECT_FALSE(page->checkButton()->isEnabled());
    pressAlertButton(0);
    EXPECT_TRUE(page->checkButton()->isEnabled());
    // Update answers from the check made at opening; without the red point it asks the service
    // nothing.
    EXPECT_EQ(configCalls(), before);
}

TEST_F(DongleTonewellView, WithoutTheConfigurationServiceUpdateSaysChecksAreNotAvailable)
{
    // These values take the place of the constructor's, and the addresses and keys of the
    // configuration service are left out.
    platform::ServiceSettings::instance().setValuesForTesting(
        QJsonObject{{QLatin1String(VXNetworkConfiguration::kTestBaseUrlSetting), server.baseUrl() + kTestPrefix}});
    // The adapter as it opens, with no configuration service to ask.
    plug();
    // The steps of openAnswered() without its wait for two calls to the service, which would never
    // come here.
    open();
    advance(devices::kSlowReadBurstPauseMs);
    advance(devices::kSlowReadBurstPauseMs);
    settle();
    takeToasts();
    EXPECT_FALSE(page->checkButton()->isShowRedPoint());
    ASSERT_TRUE(clickUpdate());
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->content(), VXLocalized("UpdateFeedNotConfigured"))
        << "not \"LatestVersion\": nothing was checked";
    pressAlertButton(0);
    EXPECT_TRUE(page->checkButton()->isEnabled());
    EXPECT_EQ(configCalls(), 0);
}

TEST_F(DongleTonewellView, UpdateFetchesAgainConfirmsAndHandsOnTheBleGroup)
{
    const struct {
        const char* what;
        QJsonArray firmwares;
        const char* btVersion;
        const char* btUrl;
    } cases[] = {
        {"the last non-empty ble group",
         {group(QStringLiteral("ble"), QStringLiteral("1.0.30"), true, QStringLiteral("https://files.invalid/a")),
          group(QStringLiteral("dsp"), QStringLiteral("9.9.9")),
          group(QStringLiteral("ble"), QStringLiteral("1.0.31"), true, QStringLiteral("https://files.invalid/b")),
          group(QStringLiteral("ble"), QStringLiteral("1.0.32"), false)},
         "1.0.31",
         "https://files.invalid/b"},
        {"no ble group", {group(QStringLiteral("dsp"), QStringLiteral("9.9.9"))}, "", ""},
        {"a ble group without files", {group(QStringLiteral("ble"), QStringLiteral("1.0.40"), false)}, "", ""},
    };
    // Keeps the red point on whatever the service offers, so the cases without a usable ble group
    // still get as far as the confirmation.
    setUnlimited(true);
    openAnswered();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        handedOn.clear();
        // Replaced after the page has made its opening check. That check was offered 1.0.30, so
        // the values handed on below show that Update has fetched again.
        serveConfig(detail(c.firmwares));
        search(); // a running timer is stopped by the confirmation
        takeToasts();
        ASSERT_TRUE(page->checkButton()->isShowRedPoint());
        ASSERT_TRUE(clickUpdate());
        ASSERT_NE(popUp(), nullptr);
        EXPECT_EQ(popUp()->tipTextField()->text(), VXLocalized("FoundNewVersionTips"));
        EXPECT_TRUE(page->checkButton()->isEnabled());
        popUp()->confirmButton()->click();
        settle();
        ASSERT_EQ(handedOn.size(), 1u);
        EXPECT_EQ(handedOn[0].first, record);
        // Without a usable ble group a model is still handed on, with its Bluetooth fields empty;
        // a null model is not how the page says "nothing found".
        ASSERT_NE(handedOn[0].second, nullptr);
        // Qt compares a null and an empty QString as equal, so the rows with "" hold whether or
        // not the field was ever set.
        EXPECT_EQ(handedOn[0].second->bt_version, QString::fromLatin1(c.btVersion));
        EXPECT_EQ(handedOn[0].second->bt_url, QString::fromLatin1(c.btUrl));
        EXPECT_EQ(page->timerUse(), VXDongleTonewellView::TimerUse::None);
    }
    setUnlimited(false);
}

TEST_F(DongleTonewellView, AFailedFetchAfterUpdateSaysTheCheckFailed)
{
    setUnlimited(true);
    openAnswered();
    ASSERT_TRUE(page->checkButton()->isShowRedPoint());
    // Set after the opening check has succeeded: the red point is on, and the failure meets the
    // fetch that Update itself makes.
    failConfig();
    ASSERT_TRUE(clickUpdate());
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->content(), VXLocalized("CheckedFailed"));
    EXPECT_TRUE(page->checkButton()->isEnabled());
    EXPECT_TRUE(handedOn.empty());
    setUnlimited(false);
}

TEST_F(DongleTonewellView, TheSearchButtonIsRoundAtEveryCorner)
{
    openAnswered();
    VXButton* button = page->searchButton();
    const QImage shot = button->grab().toImage();
    const QColor fill = VXColor::colorWithHex(0x2D9DFF);
    const auto isFill = [&](QPoint point) {
        // The image is in device pixels and the points are in widget coordinates, so they are
        // scaled; on a display with ratio 2 the point 8 is pixel 16.
        const QColor pixel = shot.pixelColor(point * shot.devicePixelRatio());
        // A small tolerance per channel, so that a slight shift of the colour in drawing does not
        // fail the test.
        return std::abs(pixel.red() - fill.red()) < 8 && std::abs(pixel.green() - fill.green()) < 8 &&
               std::abs(pixel.blue() - fill.blue()) < 8;
    };
    // The fill left of the title, and none in the corners.
    EXPECT_TRUE(isFill(QPoint(8, button->height() / 2)));
    const QRect edge = button->rect();
    for (QPoint corner : {edge.topLeft(), edge.topRight(), edge.bottomLeft(), edge.bottomRight()}) {
        EXPECT_FALSE(isFill(corner)) << corner.x() << "," << corner.y();
    }
}

TEST_F(DongleTonewellView, Screenshot)
{
    openAnswered();
    search();
    injectList(SimTonewellAdapter::list({{kMacA, "Conference Room 12AB"}, {kMacB, "Talkdeck Q17"}}));
    pair(1);
    // Clears the toasts of the search and the pairing, so they do not cover the page in the
    // picture.
    takeToasts();
    waitForReplies();
    settleDevice();
    QImage shot = widgettest::grabWithPopovers(&window);
    widgettest::saveScreenshot(shot, QStringLiteral("tonewell/dongle-tonewell-connecting"));
    EXPECT_EQ(page->item(1)->statusImage(), QStringLiteral("dongle_bt_connect"));
}

} // namespace
