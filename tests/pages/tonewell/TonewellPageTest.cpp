// The Tonewell-edition speakerphone page against a simulated Tonewell speakerphone (both parts),
// the loopback manifest server and the loopback configuration service.
#include "../DeviceTabFixture.h"
#include "../common/FirmwareCheckFixture.h"

#include "../../widgets/Screenshot.h"
#include "cloud/http/VXManifestFetch.h"
#include "cloud/http/VXNetworkConfiguration.h"
#include "devices/core/HidQueue.h"
#include "devices/core/VXDeviceManager.h"
#include "firmware/config/VXFWConfigService.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/mode/ModeManager.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/tonewell/VXTonewellDetailView.h"
#include "platform/core/ServiceSettings.h"
#include "support/EventLoop.h"
#include "support/server/LoopbackFirmwareConfigService.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/tonewell/SimTonewell.h"
#include "widgets/account/VXInputTextField.h"
#include "widgets/alert/VXAlertController.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/modal/VXTipPopUpView.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/slider/VXSlider.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using checktest::FirmwareCheckFixture;
using sim::bytesOf;
using testsupport::LoopbackFirmwareConfigService;

// Every simulated speakerphone is plugged at this one location, so the tests that loop over types
// unplug the old device and settle before they plug the next.
constexpr std::uint32_t kLocation = 0x01400000;
// Relative to the server's test prefix. Types 64 and 65 both read this manifest, and the
// development mode test removes a local copy with the same file name.
const QString kManifestPath = QStringLiteral("Kestrova_device_json_3_0/device_upgrade_Q10_Plus_TN.json");

// The product id of each page type the tests plug, and whether it sits on the 64-byte interface.
struct Product {
    std::uint64_t type;
    std::uint16_t productId;
    bool wide;
};
// A type that a test plugs needs a row here. The flag decides whether plug() replaces the
// interface list with a single 64-byte interface.
constexpr Product kProducts[] = {
    {64, 0x0109, true}, {65, 0x011C, false}, {70, 0x010A, true},  {74, 0x0106, true},
    {78, 0x0107, true}, {80, 0x010B, true},  {81, 0x011D, false}, {85, 0x011F, false},
};
// An unknown type is not reported: the result is a zeroed row with product id 0 and the narrow
// interface, so a new type has to be added to the table first.
Product product(std::uint64_t type)
{
    for (const Product& row : kProducts)
        if (row.type == type) return row;
    return {};
}

// A report-9 reply: [9, unit << 5 | function, module, command, index, n, 0, n, data…].
QByteArray reply(int unit, int function, int module, int command, const QByteArray& data, int index = 0, int total = -1,
                 int length = -1)
{
    // A negative total or length stands for the size of the data, which suits a reply that fits in
    // one report. A fragment passes both itself: 24 bytes of a 30-byte name from unit 2, function
    // 6 give the header 9, 0x46, 3, 6, 0, 30, 0, 24.
    const int n = int(data.size());
    QByteArray bytes =
        bytesOf({9, (unit << 5) | function, module, command, index, total < 0 ? n : total, 0, length < 0 ? n : length});
    bytes += data;
    // Pads the report with zeros to 32 bytes. The eight header bytes leave room for 24 data bytes,
    // and the lower bound keeps the padding count from going negative when there are more.
    return bytes + QByteArray(std::max<qsizetype>(0, 32 - bytes.size()), '\0');
}

// A written report as "unit/function/module/command:data bytes" (hex).
QString head(const QByteArray& report, int data)
{
    // The byte is made unsigned before the shift, because a signed char would turn units 4 to 7
    // into negative numbers. 0x46 splits into unit 2 and function 6.
    const int unit = static_cast<std::uint8_t>(report.at(1)) >> 5;
    const int function = static_cast<std::uint8_t>(report.at(1)) & 0x1F;
    // Data starts at offset 8, and mid() returns what is there if the report is shorter. With no
    // data bytes asked for the text still ends in a colon, which callers take off with chopped(1).
    return QStringLiteral("%1/%2/%3/%4:%5")
        .arg(unit)
        .arg(function)
        .arg(int(report.at(2)))
        .arg(int(report.at(3)))
        .arg(QString::fromLatin1(report.mid(8, data).toHex()));
}

// One firmware of a configuration. The page puts "usb" into the kernel fields of the upgrade model
// and "ble" into its bt fields, so the name decides where version and url end up.
QJsonObject group(const QString& name, const QString& version, const QString& url)
{
    return {
        {QStringLiteral("group_name"), name},
        {QStringLiteral("version"), version},
        {QStringLiteral("list"), QJsonArray{QJsonObject{{QStringLiteral("url"), url}, {QStringLiteral("md5"), "M"}}}}};
}

// The display version is the same for every configuration, so a test steers whether an update is
// offered through the versions of the groups it passes.
QJsonObject detail(const QJsonArray& groups)
{
    return {
        {QStringLiteral("platforms"), QJsonArray{QJsonObject{{QStringLiteral("platform"), QStringLiteral("macOS")}}}},
        {QStringLiteral("firmwares"), groups},
        {QStringLiteral("display_version"), QStringLiteral("2.0.0")}};
}

// The deny list is left out altogether when no rules are given, so the plain manifests have no
// such key rather than an empty array.
QByteArray tonewellManifest(const QString& kernel, const QString& bt, const QStringList& appRules = {})
{
    QJsonObject object{{QStringLiteral("kernel_version"), kernel},
                       {QStringLiteral("bt_version"), bt},
                       {QStringLiteral("kernel_url"), QStringLiteral("https://files.invalid/usb.bin")}};
    if (!appRules.isEmpty())
        object.insert(QStringLiteral("macOS_app_version_not_allow_upgrade"), QJsonArray::fromStringList(appRules));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Holds one speakerphone and one page at a time. A test calls plug() before open(), because open()
// hands the page the record that plug() found. A test that loops deletes the page, clears the
// pointer, unplugs and settles before the next round, and resets the counters it waits on.
class TonewellPage : public FirmwareCheckFixture, public ::testing::Test {
protected:
    TonewellPage()
    {
        // The service has to be running before its base URL is read for the settings below.
        EXPECT_TRUE(config.start());
        // The settings are in place before any page is created, so the first check a page makes
        // already goes to the loopback servers.
        platform::ServiceSettings::instance().setValuesForTesting(QJsonObject{
            {QLatin1String(VXNetworkConfiguration::kTestBaseUrlSetting), server.baseUrl() + kTestPrefix},
            {QLatin1String(VXNetworkConfiguration::kProductionBaseUrlSetting), kProductionBase},
            {QLatin1String(VXFWConfigServiceSettings::kTestBaseUrlSetting), config.baseUrl() + QStringLiteral("/")},
            {QLatin1String(VXFWConfigServiceSettings::kProductionBaseUrlSetting),
             QStringLiteral("https://config.invalid/")},
            {QLatin1String(VXFWConfigServiceSettings::kTestSigningKeySetting),
             QString::fromLatin1(LoopbackFirmwareConfigService::kSigningKey)},
        });
    }
    ~TonewellPage() override
    {
        // Outstanding replies are let in while the page still exists. The page then goes before
        // the speaker and the servers, which are members and base parts destroyed after this body.
        waitForReplies();
        delete page;
        settle();
        // The mode manager is shared by the whole process, so a mode set by one test would
        // otherwise carry over into the next.
        ModeManager::manager().setModeState(0);
    }

    // Plugs the speakerphone of `type`, both parts scripted: USB 1.3.25, Bluetooth 2.0.9.
    void plug(std::uint64_t type)
    {
        const Product row = product(type);
        sim::SimIdentity identity = devicetab::hidIdentity(row.productId, kLocation);
        // Replaces whatever interfaces the identity came with. The narrow products keep the list
        // from hidIdentity().
        if (row.wide) identity.interfaces = {sim::SimInterface{0, 64}};
        // The new simulator is constructed before the assignment releases the previous one, which
        // is why a looping test has unplugged the old device by now.
        speaker = std::make_unique<sim::SimTonewell>(world.hid, world.usb, identity);
        sim::Report9Store& store = speaker->report9Store();
        // The arguments are unit, function, module and command, then the stored bytes. A version
        // is packed in decimal nibbles with the low byte first: 0x25, 0x13 reads 1.3.25 and 0x09,
        // 0x20 reads 2.0.9. Unit 1 is the USB part and unit 2 the Bluetooth part.
        store.setValue(1, 1, 0, 4, bytesOf({0x25, 0x13}));
        store.setValue(2, 1, 0, 4, bytesOf({0x09, 0x20}));
        store.setValue(1, 1, 0, 3, QByteArray("TW0042"));
        speaker->plug();
        // The manager is started once, after the first device is plugged. Later devices in the
        // same test reach the running manager as newly plugged ones.
        if (world.manager() == nullptr) world.startManager();
        world.settle();
        // The record is looked up after the manager's announcement delay has passed on the
        // simulated clock.
        world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
        record = world.recordFor(*speaker);
        ASSERT_NE(record, nullptr);
    }
    void open(std::uint64_t type, bool runBurst = true)
    {
        page = VXDeviceDetailView::create<VXTonewellDetailView>(&window, type);
        page->setGeometry(0, 0, 1138, 720);
        // Both signals are connected before setDevice(), so a check that starts with the device is
        // counted too. The counters are not cleared here.
        QObject::connect(page->firmwareCheck(), &VXFirmwareCheck::configurationFetched, [this] { ++fetches; });
        QObject::connect(page->firmwareCheck(), &VXFirmwareCheck::checked, [this] { ++checks; });
        page->setUpgradeHandler([this](const VXUSBDevicePtr& device, const std::shared_ptr<VXUpgradeModel>& model) {
            handedOn.emplace_back(device, model);
        });
        page->show();
        page->setDevice(record);
        // The longest burst ends 550 ms after its first step, so 1500 ms covers it. Without the
        // burst the clock stays still and a test can inject replies before the page has read the
        // device's own values.
        if (runBurst) advance(1500);
    }
    void settleAll()
    {
        // The empty sync waits until the HID queue has worked off what is in it, and settle() then
        // delivers the results to the page. Handling a result can queue further HID work, so one
        // round is not enough.
        for (int round = 0; round < 4; ++round) {
            devices::hidQueue()->sync([] {});
            settle();
        }
    }
    void advance(std::int64_t ms)
    {
        // What is queued now (the page's first reads) runs before the clock moves, at the time it
        // was queued: on a busy machine the HID queue may not have reached it yet.
        settleAll();
        // Small steps let work run at the simulated time it falls due, which the tests on pauses
        // rely on. One big jump would stamp a whole burst with the same time. The duration is
        // rounded up to a multiple of 5.
        for (std::int64_t step = 0; step < ms; step += 5) {
            world.advanceMs(5);
            settleAll();
        }
    }
    void inject(const QByteArray& report)
    {
        // A refused report fails the test here instead of showing up later as a control that did
        // not change.
        ASSERT_TRUE(speaker->sendInputReport(report));
        advance(20);
    }
    QStringList sent(int data = 3) const
    {
        // Lists refused writes as well as accepted ones, in the order they were made. The data
        // includes the padding, so a one-byte command shows as "2/6/3/1:010000" by default.
        QStringList out;
        for (const auto& write : speaker->writes()) out << head(write.bytes, data);
        return out;
    }
    void serveConfiguration(const QString& pid, const QJsonObject& configuration)
    {
        // The configuration is found in two steps: the product id gives a list of models, and the
        // model's name gives the configuration. For "0x010b" the name in between is "Model
        // 0x010b", so both answers must use the same text.
        const QString model = QStringLiteral("Model %1").arg(pid);
        config.answerDevice(
            pid, LoopbackFirmwareConfigService::json(LoopbackFirmwareConfigService::success(
                     {{QStringLiteral("models"), QJsonArray{QJsonObject{{QStringLiteral("name"), model}}}}})));
        config.answerModel(model,
                           LoopbackFirmwareConfigService::json(LoopbackFirmwareConfigService::success(configuration)));
    }
    void waitForFetches(int count)
    {
        // The count is the total since the test last reset it: 1 after opening a page, 2 after a
        // click on the check button. The final settleAll() lets the page finish its own work on
        // the result.
        EXPECT_TRUE(waitFor([&] { return fetches >= count; }));
        settleAll();
    }
    // The service answers every product id with an HTTP error.
    void failService()
    {
        config.server().clearRoutes();
        for (const char* pid : {"0x010b", "0x0109", "0x010d"})
            config.answerDevice(QString::fromLatin1(pid),
                                testsupport::TestHttpServer::Response::with(500, "{}", "application/json"));
    }
    bool redPoint() const { return page->checkButton()->isShowRedPoint(); }
    void photograph(const QString& name)
    {
        // Time, network replies and HID work are all brought to rest first, so the picture does
        // not depend on how fast the machine is.
        world.advanceMs(1000);
        waitForReplies();
        settleAll();
        QImage shot = widgettest::grabWithPopovers(&window);
        {
            // The block ends the painter before the image is saved. Visible children of the window
            // other than the page are painted on top at their own positions.
            QPainter painter(&shot);
            for (QWidget* child : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (child != page && child->isVisible()) painter.drawPixmap(child->pos(), child->grab());
            }
        }
        widgettest::saveScreenshot(shot, name);
    }

    LoopbackFirmwareConfigService config;
    std::unique_ptr<sim::SimTonewell> speaker;
    VXUSBDevicePtr record;
    // Deleted by the test or by the destructor. A test that deletes it must set it to null, or the
    // destructor would delete it a second time.
    VXTonewellDetailView* page = nullptr;
    // What the page passes to its upgrade handler, so a test can see that confirming the pop-up
    // handed on the device and which model came with it.
    std::vector<std::pair<VXUSBDevicePtr, std::shared_ptr<VXUpgradeModel>>> handedOn;
    // Configuration fetches that have ended, whatever their outcome: the count also rises when the
    // service fails or when none is set up.
    int fetches = 0;
    int checks = 0; // manifest checks the page has ended
};

// ---- Rows and bursts by type group ----

TEST_F(TonewellPage, EachTypeGroupBuildsItsSectionsAndSendsItsBurstWithItsPauses)
{
    struct Case {
        std::uint64_t type;
        bool standbyAndBluetooth;
        bool light;
        bool settings;
        // unit/function/module/command and the time after the first step, in ms.
        std::vector<std::pair<QString, std::int64_t>> burst;
    };
    // The steps follow each other by 50 ms, except that the third comes 100 ms after the second.
    // Unit 1 steps go to the USB part and unit 2 steps to the Bluetooth part.
    const std::vector<std::pair<QString, std::int64_t>> full = {
        {"1/1/0/3", 0},   {"2/0/0/3", 50},  {"2/2/5/1", 150}, {"1/5/0/11", 200}, {"2/6/3/0", 250},
        {"2/6/3/2", 300}, {"2/6/3/4", 350}, {"1/1/0/4", 400}, {"2/1/0/4", 450},  {"2/6/3/6", 500},
    };
    auto withLight = full;
    withLight.push_back({"2/2/2/10", 550});
    // Type 70 reads only from unit 1, even for the sound setting that types 64 and 80 read from
    // unit 2. Type 81 sends nothing at all.
    const Case cases[] = {
        {80, true, true, true, withLight},
        {64, true, false, true, full},
        {70, false, false, true, {{"1/1/0/3", 0}, {"1/2/5/1", 50}, {"1/5/0/11", 100}, {"1/1/0/4", 150}}},
        {81, false, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        plug(c.type);
        open(c.type);
        EXPECT_EQ(page->timePopUpButton() != nullptr, c.standbyAndBluetooth);
        EXPECT_EQ(page->btSwitchButton() != nullptr, c.standbyAndBluetooth);
        EXPECT_EQ(page->nameEditor() != nullptr, c.standbyAndBluetooth);
        EXPECT_EQ(page->lightButton() != nullptr, c.light);
        EXPECT_EQ(page->gainSlider() != nullptr, c.settings);
        EXPECT_EQ(page->resetButton() != nullptr, c.settings);
        ASSERT_NE(page->sVersionValueField(), nullptr);
        // The product id is shown as four upper-case hex digits, so 0x0109 has to appear as 0X0109
        // with its leading zero.
        EXPECT_EQ(page->pidValueField()->text(),
                  QStringLiteral("%1: 0X%2")
                      .arg(FirmwareCheckFixture::text("PID"))
                      .arg(QString::number(product(c.type).productId, 16).rightJustified(4, '0').toUpper()));
        const auto writes = speaker->writes();
        std::vector<std::pair<QString, std::int64_t>> burst;
        for (const auto& write : writes) {
            // Writes of function 6, command 7 carry the device name and are not among the reads
            // compared here.
            if (write.bytes.at(3) == 7 && (write.bytes.at(1) & 0x1F) == 6) continue;
            // Times are taken relative to the first write, so the moment the page was opened does
            // not matter. front() is reached only when there is at least one write.
            burst.push_back({head(write.bytes, 0).chopped(1), write.timeMs - writes.front().timeMs});
        }
        EXPECT_EQ(burst, c.burst);
        // Type 70 shows the USB version alone, the larger pages show USB and Bluetooth separated
        // by a slash. Type 81 reads no versions, so its text is not compared.
        if (c.type == 70) {
            EXPECT_EQ(page->sVersionValueField()->text(),
                      QStringLiteral("%1: 1.3.25").arg(FirmwareCheckFixture::text("Version")));
        } else if (c.settings) {
            EXPECT_EQ(page->sVersionValueField()->text(),
                      QStringLiteral("%1: 1.3.25/2.0.9").arg(FirmwareCheckFixture::text("Version")));
        }
        photograph(QStringLiteral("speakerphone/tonewell-%1").arg(c.type));
        // The page goes before the device is unplugged, and the pointer is cleared so that the
        // destructor does not delete it again.
        delete page;
        page = nullptr;
        speaker->unplug();
        world.settle();
    }
}

// ---- Replies ----

TEST_F(TonewellPage, RepliesSetTheControlsByFunctionModuleAndCommandTogether)
{
    plug(80);
    open(80);
    // Drops the opening burst, so the check at the end sees only writes that the replies
    // themselves caused.
    speaker->clearWrites();
    struct Case {
        const char* what;
        QByteArray report;
        std::function<QString()> shown;
        QString expected;
    };
    auto standby = [this] { return QString::number(page->timePopUpButton()->itemIndex()); };
    // The gain byte is the value plus 128: 0x83 is 131 and gives 3, 0x7D is 125 and gives -3.
    // Slider and text are read together because they can differ: byte 0 puts -128 in the text
    // while the slider stands at -3.
    auto gain = [this] {
        return QStringLiteral("%1 %2").arg(page->gainSlider()->value()).arg(page->gainValueField()->text());
    };
    auto light = [this] {
        return QStringLiteral("%1 %2").arg(page->lightButton()->selected()).arg(page->lightImage());
    };
    // The cases share one page and run in order, so a reply that must be ignored is expected to
    // leave the value of an earlier case. The short standby reply carries 120 minutes, which would
    // select index 2, and must leave index 3. Reordering the rows changes what they prove.
    const Case cases[] = {
        {"standby on, 60", reply(2, 0, 0, 3, bytesOf({1, 60, 0})), standby, "1"},
        {"standby on, 120", reply(2, 0, 0, 3, bytesOf({1, 120, 0})), standby, "2"},
        {"standby off", reply(2, 0, 0, 3, bytesOf({0, 30, 0})), standby, "3"},
        {"standby on, 45", reply(2, 0, 0, 3, bytesOf({1, 45, 0})), standby, "3"},
        {"gain 3", reply(1, 5, 0, 11, bytesOf({0x83})), gain, "3 3"},
        {"gain -3", reply(1, 5, 0, 11, bytesOf({0x7D})), gain, "-3 -3"},
        {"gain 0", reply(1, 5, 0, 11, bytesOf({0x80})), gain, "0 0"},
        {"gain byte 0", reply(1, 5, 0, 11, bytesOf({0x00})), [this] { return page->gainValueField()->text(); }, "-128"},
        {"light on", reply(2, 2, 2, 10, bytesOf({1})), light, "1 Q14_TNP_Light_on"},
        // The link status (6/3/10) shares its command number with the light reply.
        {"link status is not the light", reply(2, 6, 3, 10, bytesOf({0})), light, "1 Q14_TNP_Light_on"},
        {"light off", reply(2, 2, 2, 10, bytesOf({0})), light, "0 Q14_TNP_Light_off"},
        {"sound on", reply(2, 2, 5, 1, bytesOf({2, 1, 0})),
         [this] { return QString::number(page->soundButton()->selected()); }, "1"},
        {"mode double", reply(2, 6, 3, 2, bytesOf({1})),
         [this] { return QString::number(page->modePopUpButton()->itemIndex()); }, "1"},
        {"mode unknown", reply(2, 6, 3, 2, bytesOf({7})),
         [this] { return QString::number(page->modePopUpButton()->itemIndex()); }, "1"},
        {"reconnect on", reply(2, 6, 3, 4, bytesOf({1, 0x2C, 1})),
         [this] { return QString::number(page->btConnectedButton()->selected()); }, "1"},
        {"serial", reply(1, 1, 0, 3, QByteArray("ABC123")), [this] { return page->snValueField()->text(); },
         QStringLiteral("%1: ABC123").arg(FirmwareCheckFixture::text("SN"))},
        // Cut inside the minutes: ignored.
        {"short standby", reply(2, 0, 0, 3, bytesOf({1, 120, 0})).left(10), standby, "3"},
        {"Bluetooth off", reply(2, 6, 3, 0, bytesOf({0})),
         [this] {
             // The reply has to reach the switch and also disable the two controls that depend on
             // it.
             return QStringLiteral("%1 %2 %3")
                 .arg(page->btSwitchButton()->selected())
                 .arg(page->modePopUpButton()->isEnabled())
                 .arg(page->btConnectedButton()->isEnabled());
         },
         "0 0 0"},
        // An acknowledgement changes nothing.
        {"gain acknowledgement", reply(1, 5, 0, 10, bytesOf({0x00})), gain, "-3 -128"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inject(c.report);
        EXPECT_EQ(c.shown(), c.expected);
    }
    // Setting a control from a reply must not send a command back to the device.
    EXPECT_TRUE(speaker->writes().empty());
}

TEST_F(TonewellPage, VersionsOfBothPartsAreNeededAndStoredByPart)
{
    plug(78);
    // The burst is held back so that the versions scripted in plug() do not arrive. The two
    // injected reports move the clock 40 ms, well short of the version reads.
    open(78, false);
    // These bytes are the ones the USB part would report, but they come from unit 2. They must be
    // stored as the Bluetooth version, because the unit decides and not the value.
    inject(reply(2, 1, 0, 4, bytesOf({0x25, 0x13})));
    EXPECT_EQ(page->btVersion(), QStringLiteral("1.3.25"));
    EXPECT_TRUE(page->usbVersion().isEmpty());
    // Unit 3 is neither part, so its version 1.1.11 must change neither field.
    inject(reply(3, 1, 0, 4, bytesOf({0x11, 0x11})));
    EXPECT_TRUE(page->usbVersion().isEmpty());
    EXPECT_EQ(page->btVersion(), QStringLiteral("1.3.25"));
}

// ---- Controls ----

TEST_F(TonewellPage, EachControlSendsItsCommandToItsPart)
{
    struct Case {
        std::uint64_t type;
        const char* what;
        std::function<void(VXTonewellDetailView&)> act;
        QStringList expected;
    };
    // itemSelected() counts from 1 while itemIndex() in the reply test counts from 0: item 2 sends
    // 60 minutes, and a reply of 60 selects index 1. Numbers wider than a byte go low byte first,
    // so 2c01 is 0x012C, or 300. Gain is sent as the value plus 128, so 3 becomes 83.
    const Case cases[] = {
        {80, "standby 60", [](VXTonewellDetailView& p) { p.timePopUpButton()->itemSelected(2); }, {"2/0/0/2:013c00"}},
        {80,
         "standby never",
         [](VXTonewellDetailView& p) { p.timePopUpButton()->itemSelected(4); },
         {"2/0/0/2:000000"}},
        {80, "sound on", [](VXTonewellDetailView& p) { p.soundChecked(); }, {"2/2/5/0:020100"}},
        {70, "sound on, USB part", [](VXTonewellDetailView& p) { p.soundChecked(); }, {"1/2/5/0:020100"}},
        {80, "gain 3", [](VXTonewellDetailView& p) { p.slider(3); }, {"1/5/0/10:83"}},
        {70, "gain -3", [](VXTonewellDetailView& p) { p.slider(-3); }, {"1/5/0/10:7d"}},
        {80, "light on", [](VXTonewellDetailView& p) { p.lightChecked(); }, {"2/2/2/9:01"}},
        {80, "mode double", [](VXTonewellDetailView& p) { p.modePopUpButton()->itemSelected(2); }, {"2/6/3/3:01"}},
        {80, "reconnect on", [](VXTonewellDetailView& p) { p.btReconnectChecked(); }, {"2/6/3/5:012c01"}},
        {80, "Bluetooth on", [](VXTonewellDetailView& p) { p.btSwitchChecked(); }, {"2/6/3/1:01"}},
        {80,
         "Bluetooth on, then off",
         [](VXTonewellDetailView& p) {
             // The handler toggles, so two calls switch on and then off. Switching off also sends
             // the reconnect command with its first byte 0 and the 300 left in place.
             p.btSwitchChecked();
             p.btSwitchChecked();
         },
         {"2/6/3/1:01", "2/6/3/1:00", "2/6/3/5:002c01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plug(c.type);
        open(c.type);
        speaker->clearWrites();
        c.act(*page);
        advance(100);
        // sent() gives three data bytes per write, so "2/6/3/1:010000" is cut to the length of
        // "2/6/3/1:01". The lists keep their own lengths, so a missing or extra write still fails
        // the comparison.
        QStringList got = sent();
        // Only as many data bytes as each expected command carries.
        for (qsizetype index = 0; index < std::min(got.size(), c.expected.size()); ++index)
            got[index] = got[index].left(c.expected[index].size());
        EXPECT_EQ(got, c.expected);
        delete page;
        page = nullptr;
        speaker->unplug();
        world.settle();
    }
}

TEST_F(TonewellPage, BluetoothOffDisablesTheDependentControlsAndOnEnablesThem)
{
    plug(74);
    open(74);
    page->btSwitchChecked(); // on
    // Selected by hand so that the later check can show that switching Bluetooth off clears it.
    // Without this line the button might simply never have been on.
    page->btConnectedButton()->setSelected(true);
    page->btSwitchChecked(); // off
    EXPECT_FALSE(page->btConnectedButton()->isEnabled());
    EXPECT_FALSE(page->btConnectedButton()->selected());
    EXPECT_FALSE(page->modePopUpButton()->isEnabled());
    page->btSwitchChecked(); // on
    EXPECT_TRUE(page->btConnectedButton()->isEnabled());
    EXPECT_TRUE(page->modePopUpButton()->isEnabled());
}

TEST_F(TonewellPage, TheSliderComparesAgainstTheGainTheDeviceReported)
{
    plug(80);
    open(80);
    // 0x82 is 130, which is 2 after taking off 128.
    inject(reply(1, 5, 0, 11, bytesOf({0x82}))); // the device says 2
    speaker->clearWrites();
    page->slider(0);
    advance(50);
    // The device shows 2: moving back to 0 must reach it.
    EXPECT_EQ(sent(1), QStringList{"1/5/0/10:80"});
    speaker->clearWrites();
    page->slider(0);
    advance(50);
    // The first move made 0 the current gain, so a second move to the same value sends nothing.
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(TonewellPage, FactoryResetAsksFirstAndGoesToTheUsbPart)
{
    plug(80);
    open(80);
    speaker->clearWrites();
    // Both buttons of the question are pressed, one after the other. The single command expected
    // at the end shows that one answer resets the device and the other sends nothing.
    for (int answer : {0, 1}) {
        page->reset();
        settle();
        ASSERT_FALSE(alerts().isEmpty());
        VXAlertController* alert = alerts().first();
        alert->buttonPressed(alert->buttons().at(static_cast<std::size_t>(answer)));
        advance(50);
    }
    // Unit 1 is the USB part, although most of this page's other settings belong to unit 2.
    EXPECT_EQ(sent(1), QStringList{"1/1/0/5:01"});
}

// ---- Name ----

TEST_F(TonewellPage, NameFragmentsAreCollectedByIndexAndLength)
{
    plug(80);
    // The device's own name would be read 500 ms into the burst. The six injected reports move the
    // clock only 120 ms, so that reply cannot mix with the fragments.
    open(80, false);
    const QByteArray name = "VOCTA Conference Room B 12345"; // 29 bytes + the length byte: 30
    // The length byte does not count itself: it holds 29, while the total in each fragment's
    // header is 30.
    QByteArray message = QByteArray(1, char(name.size())) + name;
    struct Case {
        const char* what;
        std::vector<QByteArray> reports;
        QString shown;
    };
    // The name carries over from case to case. The stray fragment has index 1 with nothing
    // collected before it, so the name of the case above must stay. The prefix is removed only
    // together with its blank: "VOCTA Conference" loses it, "VOCTAX" does not.
    const Case cases[] = {
        {"two packets",
         {reply(2, 6, 3, 6, message.left(24), 0, 30, 24), reply(2, 6, 3, 6, message.mid(24), 1, 30, 6)},
         QStringLiteral("Conference Room B 12345")},
        {"prefix without its blank", {reply(2, 6, 3, 6, QByteArray("\x06VOCTAX", 7))}, QStringLiteral("VOCTAX")},
        {"a later fragment with no collection running",
         {reply(2, 6, 3, 6, QByteArray("stray"), 1, 30, 5)},
         QStringLiteral("VOCTAX")},
        {"length 0", {reply(2, 6, 3, 6, QByteArray(1, '\0'), 0, 1, 1)}, QString()},
        {"not UTF-8", {reply(2, 6, 3, 6, QByteArray("\x02\xff\xfe", 3))}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QByteArray& report : c.reports) inject(report);
        EXPECT_EQ(page->nameEditor()->nameValueField()->text(), c.shown);
        EXPECT_EQ(page->originalName(), c.shown);
    }
}

TEST_F(TonewellPage, SavingSendsThePrefixedNameInPacketsAndStopsAtAFailedOne)
{
    plug(80);
    open(80);
    struct Case {
        const char* what;
        QString name;
        int failing;
        QStringList packets;
    };
    // Each packet reads as address, index, total, length and data. "VOCTA Room 2" is 12 bytes, so
    // with its length byte 0x0c the total is 13 and one packet will do. "VOCTA Conference Room B
    // 12" is 26 bytes, total 27, and is split into 24 and 3.
    const Case cases[] = {
        {"one packet", QStringLiteral("Room 2"), 0, {"2/6/3/7 0 13 13:0c564f43544120526f6f6d2032"}},
        {"two packets",
         QStringLiteral("Conference Room B 12"),
         0,
         {"2/6/3/7 0 27 24:1a564f43544120436f6e666572656e636520526f6f6d2042", "2/6/3/7 1 27 3:203132"}},
        {"second packet fails",
         QStringLiteral("Conference Room B 12"),
         2,
         {"2/6/3/7 0 27 24:1a564f43544120436f6e666572656e636520526f6f6d2042"}},
        // 255 bytes with the prefix, one more than the device takes: refused, not cut.
        {"longer than the device takes", QString(249, QLatin1Char('x')), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        speaker->clearWrites();
        // Zero means that no write fails. The number counts writes from here on, so 2 refuses the
        // second packet.
        if (c.failing > 0) speaker->failWrite(c.failing);
        // Called directly with the prefix already on the name, which goes around the editor and
        // its length limit and lets the test reach the limit of the device.
        page->saveName(QStringLiteral("VOCTA ") + c.name);
        advance(400);
        QStringList got;
        std::vector<std::int64_t> times;
        for (const auto& write : speaker->writes()) {
            // The simulator also records the writes it refused. They are left out, so the failing
            // case shows only the packet that got through.
            if (!write.accepted) continue;
            const QByteArray& b = write.bytes;
            got << QStringLiteral("%1 %2 %3 %4:%5")
                       .arg(head(b, 0).chopped(1))
                       .arg(int(b.at(4)))
                       .arg(int(b.at(5)))
                       .arg(int(b.at(7)))
                       .arg(QString::fromLatin1(b.mid(8, b.at(7)).toHex()));
            times.push_back(write.timeMs);
        }
        EXPECT_EQ(got, c.packets);
        // The pause can be measured only when two packets were accepted. It is a lower bound,
        // since the clock moves in steps.
        if (times.size() == 2) {
            EXPECT_GE(times[1] - times[0], VXTonewellDetailView::kNamePacketPauseMs);
        }
    }
}

TEST_F(TonewellPage, TheNameEditorChecksAndCancelRestoresTheNameRead)
{
    plug(80);
    open(80);
    inject(reply(2, 6, 3, 6, QByteArray("\x0cVOCTA Room 2", 13)));
    VXNameEditor* editor = page->nameEditor();
    VXInputTextField* field = editor->nameValueField();
    EXPECT_EQ(field->text(), QStringLiteral("Room 2"));
    // save() has two uses: the first call opens the field for editing, and the next one tries to
    // save what it holds.
    editor->save();
    field->setText(QStringLiteral("Room-3"));
    editor->save();
    // The hyphen is refused, so the editor stays open with the rejected text instead of closing.
    EXPECT_TRUE(editor->isEditing());
    // The refusal's tip, answered.
    int tips = 0;
    for (VXTipPopUpView* tip : window.findChildren<VXTipPopUpView*>()) {
        if (!tip->isVisible()) continue;
        ++tips;
        tip->buttonAction();
    }
    EXPECT_EQ(tips, 1);
    settle();
    field->setText(QStringLiteral("A name far longer than twenty"));
    editor->textDidChange();
    // The text set above has 29 characters and is cut to the limit as soon as the change is
    // handled, not at saving.
    EXPECT_EQ(field->text().size(), VXTonewellDetailView::kNameLimit);
    // A name wider than the field takes a second line.
    field->setText(QStringLiteral("WWWWWWWWWW WWWWWWWWW"));
    editor->textDidChange();
    settle();
    EXPECT_EQ(editor->newTextFieldHeight(), 38);
    photograph(QStringLiteral("speakerphone/tonewell-name-two-lines"));
    field->setText(QStringLiteral("Room 9"));
    editor->save();
    ASSERT_NE(editor->confirmation(), nullptr);
    photograph(QStringLiteral("speakerphone/tonewell-name-confirm"));
    // Only the write caused by the confirmation should be counted below.
    speaker->clearWrites();
    editor->confirmation()->confirmButtonAction();
    advance(200);
    // The name with its length byte is 13 bytes and fits one packet. The assertion also keeps
    // front() from being called on an empty list.
    ASSERT_EQ(speaker->writes().size(), 1u);
    EXPECT_EQ(speaker->writes().front().bytes.mid(8, 13), QByteArray("\x0cVOCTA Room 9", 13));
    // A later cancelled edit shows the name last read again.
    editor->save();
    field->setText(QStringLiteral("Other"));
    editor->save();
    ASSERT_NE(editor->confirmation(), nullptr);
    editor->confirmation()->cancelButtonAction();
    settle();
    // The restored name is "Room 2" and not the "Room 9" just sent: it comes from the last name
    // reply, and none has arrived since the save.
    EXPECT_EQ(field->text(), QStringLiteral("Room 2"));
}

// ---- Firmware ----

TEST_F(TonewellPage, ConfigurationCheckAsksWithTheRightProductIdAndVersions)
{
    struct Case {
        std::uint64_t type;
        QString pid;
        QString offeredUsb;
        bool unlimited;
        bool lit;
    };
    // Type 80 asks with its own product id. Types 81 and 85 ask with a sibling's, and since they
    // count as version zero even 0.0.1 is newer. In unlimited mode an equal version is offered as
    // well.
    const Case cases[] = {
        {80, "0x010b", "1.3.26", false, true},
        {80, "0x010b", "1.3.25", false, false},
        {80, "0x010b", "1.3.25", true, true},
        // Information only: zero versions, the sibling's product id, at once.
        {81, "0x010b", "0.0.1", false, true},
        {85, "0x010d", "0.0.1", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.type).arg(c.offeredUsb).arg(c.unlimited).toStdString());
        config.server().clearRoutes();
        serveConfiguration(c.pid, detail({group("usb", c.offeredUsb, "https://fw.invalid/u.bin"),
                                          group("ble", "2.0.9", "https://fw.invalid/b.bin")}));
        setUnlimited(c.unlimited);
        // The list of calls grows over all cases, so its size now is the index of the first
        // request this case makes.
        const std::size_t before = config.calls().size();
        fetches = 0;
        plug(c.type);
        open(c.type);
        waitForFetches(1);
        // Guards the index below: without a new call there would be nothing at that position.
        ASSERT_GT(config.calls().size(), before);
        EXPECT_EQ(config.calls()[before].target, QStringLiteral("/v3/firmware/devices/") + c.pid);
        EXPECT_EQ(redPoint(), c.lit);
        delete page;
        page = nullptr;
        speaker->unplug();
        world.settle();
    }
}

TEST_F(TonewellPage, ConfigurationClickOffersTheConfigurationAsTheModel)
{
    serveConfiguration("0x010b", detail({group("usb", "1.4.0", "https://fw.invalid/u.bin"),
                                         group("ble", "2.1.0", "https://fw.invalid/b.bin"),
                                         group("other", "9.9.9", "https://fw.invalid/o.bin")}));
    plug(80);
    open(80);
    // The first fetch is the page's own check on opening. The click starts a second one and does
    // not reuse the first answer.
    waitForFetches(1);
    ASSERT_TRUE(redPoint());
    page->firmwareUpgrade();
    // The button is locked while the fetch runs and is free again once the pop-up shows.
    EXPECT_FALSE(page->checkButton()->isEnabled());
    waitForFetches(2);
    ASSERT_NE(popUp(), nullptr);
    EXPECT_TRUE(page->checkButton()->isEnabled());
    popUp()->confirmButtonAction();
    settle();
    ASSERT_EQ(handedOn.size(), 1u);
    const auto& model = handedOn.front().second;
    ASSERT_NE(model, nullptr);
    // Fields are filled by group name, and the "other" group with its higher version must not end
    // up in any of them.
    EXPECT_EQ(model->kernel_url, QStringLiteral("https://fw.invalid/u.bin"));
    EXPECT_EQ(model->kernel_version, QStringLiteral("1.4.0"));
    EXPECT_EQ(model->bt_url, QStringLiteral("https://fw.invalid/b.bin"));
    EXPECT_EQ(model->bt_version, QStringLiteral("2.1.0"));
    // The page keeps the very same model object that it handed on, not an equal one.
    EXPECT_EQ(page->upgradeInfo(), model);
}

TEST_F(TonewellPage, ManifestCheckJudgesBothPartsAndTheDenyRules)
{
    struct Case {
        std::uint64_t type;
        QByteArray manifest;
        int status;
        bool unlimited;
        bool lit;
    };
    // The version of the running application. Placed in the deny list, it must suppress the offer
    // even though both parts have newer firmware.
    const QString app = FirmwareCheckPolicy::applicationVersion();
    // The device reports 1.3.25 and 2.0.9, so one newer part is enough to light the button, and
    // equal versions light it only in unlimited mode. A status of 500 never does, even when the
    // body names newer versions.
    const Case cases[] = {
        {64, tonewellManifest("1.3.26", "2.0.9"), 200, false, true},
        {64, tonewellManifest("1.3.25", "2.1.0"), 200, false, true},
        {64, tonewellManifest("1.3.25", "2.0.9"), 200, false, false},
        {64, tonewellManifest("1.3.26", "2.1.0", {app}), 200, false, false},
        {64, tonewellManifest("1.3.25", "2.0.9"), 200, true, true},
        {64, tonewellManifest("1.3.26", "2.1.0"), 500, false, false},
        // Type 65 is offered whatever the manifest holds, but not after a failed request.
        {65, tonewellManifest("0.0.1", "0.0.1"), 200, false, true},
        {65, QByteArray("not json"), 200, false, true},
        {65, tonewellManifest("9.9.9", "9.9.9"), 500, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 %2 %3").arg(c.type).arg(QString::fromLatin1(c.manifest)).arg(c.status).toStdString());
        server.clearRoutes();
        serve(kManifestPath, c.manifest, c.status);
        setUnlimited(c.unlimited);
        // The request count runs on over all cases, so it is compared with its value before this
        // page opened.
        const int before = requestsFor(kManifestPath);
        checks = 0;
        plug(c.type);
        open(c.type);
        // The page has handled the reply, not only the server seen the request.
        EXPECT_TRUE(waitFor([&] { return checks > 0; }));
        EXPECT_GT(requestsFor(kManifestPath), before);
        EXPECT_EQ(redPoint(), c.lit);
        // These types are judged by the manifest alone and must not ask the configuration service.
        EXPECT_TRUE(config.calls().empty());
        delete page;
        page = nullptr;
        speaker->unplug();
        world.settle();
    }
}

TEST_F(TonewellPage, ManifestClickFetchesAgainAndAlwaysOffersTheModelHeld)
{
    serve(kManifestPath, tonewellManifest("1.3.26", "2.0.9"));
    plug(64);
    open(64);
    EXPECT_TRUE(waitFor([&] { return redPoint(); }));
    // From here on the manifest request fails, so a pop-up can only be built from the model that
    // the first check left behind.
    server.clearRoutes();
    serve(kManifestPath, "{}", 500);
    const int before = requestsFor(kManifestPath);
    page->firmwareUpgrade();
    EXPECT_FALSE(page->checkButton()->isEnabled());
    EXPECT_TRUE(waitFor([&] { return popUp() != nullptr; }));
    EXPECT_EQ(requestsFor(kManifestPath), before + 1);
    EXPECT_TRUE(page->checkButton()->isEnabled());
    popUp()->confirmButtonAction();
    settle();
    ASSERT_EQ(handedOn.size(), 1u);
    ASSERT_NE(handedOn.front().second, nullptr);
    // This version appeared only in the first manifest, since the failed reply was an empty
    // object.
    EXPECT_EQ(handedOn.front().second->kernel_version, QStringLiteral("1.3.26"));
}

TEST_F(TonewellPage, DevelopmentModeLightsTheManifestModelsOnlyAndKeepsTheLocalCopy)
{
    ModeManager::setFetcher(VXManifestFetch::fetcher(session));
    ModeManager& mode = ModeManager::manager();
    mode.setModeState(1);
    mode.mkModeDir();
    // A copy left from an earlier run would satisfy the wait at the end without any download.
    QFile::remove(QDir(mode.modeDir()).filePath(QStringLiteral("device_upgrade_Q10_Plus_TN.json")));
    // These versions are older than the device's, so comparing them could not light the button.
    // The failing service likewise rules out a configuration as the reason for type 80.
    serve(kManifestPath, tonewellManifest("0.0.1", "0.0.1"));
    failService();
    struct Case {
        std::uint64_t type;
        bool lit;
    };
    for (const Case c : {Case{64, true}, Case{80, false}}) {
        SCOPED_TRACE(c.type);
        fetches = 0;
        plug(c.type);
        open(c.type);
        // Type 80 has to finish its failed fetch first, or an unlit button would prove nothing.
        if (c.type == 80) waitForFetches(1);
        EXPECT_EQ(redPoint(), c.lit);
        delete page;
        page = nullptr;
        speaker->unplug();
        world.settle();
    }
    // The manifest model's check fetched the local copy instead of judging the manifest.
    EXPECT_TRUE(waitFor([&] { return mode.isExistJsonWithURL(server.baseUrl() + kTestPrefix + kManifestPath); }));
    ModeManager::manager().setModeState(0);
}

TEST_F(TonewellPage, WithoutAConfigurationServiceNothingIsAsked)
{
    // Replaces the settings from the constructor with a set that has no configuration service
    // keys. It has to happen before the page opens and starts its check.
    platform::ServiceSettings::instance().setValuesForTesting(QJsonObject{
        {QLatin1String(VXNetworkConfiguration::kTestBaseUrlSetting), server.baseUrl() + kTestPrefix},
        {QLatin1String(VXNetworkConfiguration::kProductionBaseUrlSetting), kProductionBase},
    });
    // Unlimited mode would light the button for any configuration received, so an unlit one shows
    // that there was none.
    setUnlimited(true);
    plug(81);
    open(81);
    // The fetch still ends and is reported even though no request goes out, so the page is not
    // left waiting.
    waitForFetches(1);
    EXPECT_FALSE(redPoint());
    EXPECT_TRUE(config.calls().empty());
}

TEST_F(TonewellPage, TheQ13aIsNeverOfferedFirmware)
{
    // Even unlimited mode, which lights other types without a newer version, must not light type
    // 70.
    setUnlimited(true);
    plug(70);
    open(70);
    EXPECT_FALSE(redPoint());
    page->firmwareUpgrade();
    settle();
    // The click answers with an alert straight away, and the checks below show that neither server
    // was asked for it.
    ASSERT_FALSE(alerts().isEmpty());
    EXPECT_EQ(requests(), 0);
    EXPECT_TRUE(config.calls().empty());
}

} // namespace
