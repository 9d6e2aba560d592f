// The Q10 and Q13A pages against a simulated speakerphone: their bursts and pauses, what each reply
// shows, what each control sends, and the firmware check behind the update button, with the Q13A's
// offer to a device that has not told its version.
#include "SpeakerphonePageFixture.h"

#include "../../widgets/Screenshot.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/speakerphone/VXQ10DetailView.h"
#include "pages/speakerphone/VXQ15DetailView.h"
#include "support/EventLoop.h"
#include "widgets/account/VXInputTextField.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/slider/VXSlider.h"
#include "widgets/toast/VXSheetLabel.h"

#include <QDir>
#include <QFile>
#include <QLabel>

namespace {

using spktest::bytes;
using spktest::report;
using spktest::textReport;

// The product id is what a test plugs in on the simulated USB side, and the type number below it
// is what the page is opened with. The tests pass the two as a pair, so a new model needs both.
constexpr std::uint16_t kQ10 = 0x2005;
constexpr std::uint64_t kQ10Type = 62;
constexpr std::uint16_t kQ13a = 0x004C;
constexpr std::uint64_t kQ13aType = 69;
// These are the paths in the test environment, with a folder per model. The production addresses,
// checked further down, end in "Speaker/" and the same file name.
const QString kQ10Path = QStringLiteral("Q10/device_upgrade_Q10.json");
const QString kQ13aPath = QStringLiteral("Q13A/device_upgrade_Q13A.json");

// A Q10 manifest with its two parts; a Q13A manifest with its main version.
QByteArray q10Manifest(const QString& bt, const QString& kernel)
{
    return spktest::spkManifest(bt, kernel);
}
QByteArray q13aManifest(const QString& master)
{
    // There is no "bt_version" or "kernel_version" here, just as the Q10 manifest lacks
    // "master_version". The Q13A check relies on that difference in its case of a manifest without
    // a main version.
    return QJsonDocument(QJsonObject{{QStringLiteral("master_version"), master},
                                     {QStringLiteral("master_url"), QStringLiteral("https://files.invalid/m.bin")}})
        .toJson(QJsonDocument::Compact);
}
// A version reply carrying the four triplets of bytes 7-18.
QByteArray versionReply(std::initializer_list<int> triplets)
{
    // The header is cut to seven bytes so that the first triplet starts at byte 7, and zeros fill
    // the report up to 32 bytes. Twelve version bytes leave 13 zeros and six leave 19. The length
    // bytes say 12 either way, so with six values given the last two triplets read as 0.0.0.
    return report({7, 2, 9, 0, 0, 12, 12}).left(7) + bytes(triplets) + QByteArray(32 - 7 - int(triplets.size()), '\0');
}

// The base class depends on the template parameter, so its members need the "Base::" prefix inside
// this class. The test bodies derive from a concrete page and can use the names bare.
template <class Page>
class CompactPage : public spktest::SpeakerphonePage<Page> {
protected:
    using Base = spktest::SpeakerphonePage<Page>;
    // The page with its burst answered (version 0.2.1/0.3.0 in bytes 7-12); writes cleared after it.
    void openAnswered(std::uint16_t productId, std::uint64_t type)
    {
        // Both manifests are served before the page opens, because the version reply in the burst
        // starts a firmware check by itself. Serving the two together lets either page use this
        // helper. Both match the simulated device's version, so a test starts with nothing newer
        // on offer.
        Base::plug(productId);
        Base::serve(kQ10Path, q10Manifest(QStringLiteral("0.2.1"), QStringLiteral("0.3.0")));
        Base::serve(kQ13aPath, q13aManifest(QStringLiteral("0.3.0")));
        Base::open(type);
        // Three slow pauses make 300 ms. That covers the Q10's two pauses of 50 ms and the Q13A's
        // single one of 100 ms, and stays below the 540 ms after which a Q13A without a version is
        // offered its firmware.
        for (int step = 0; step < 3; ++step) {
            Base::world.advanceMs(devices::kSlowReadBurstPauseMs);
            Base::settleDevice();
        }
        // A manifest held by the page shows that the check started by the burst got its answer.
        // Without this wait, that late answer could change the button in the middle of a test.
        EXPECT_TRUE(Base::waitFor([this] { return Base::page->upgradeInfo() != nullptr; }));
        Base::settle();
        // The burst's own reads are dropped here, so whatever a test finds in the write list was
        // sent after the page had settled.
        Base::speaker->clearWrites();
    }
};

using Q10Page = CompactPage<VXQ10DetailView>;
using Q13aPage = CompactPage<VXQ15DetailView>;

TEST_F(Q10Page, TheBurstReadsGainLightAndVersionApartThenAsksForTheMac)
{
    plug(kQ10);
    serve(kQ10Path, q10Manifest(QStringLiteral("0.2.1"), QStringLiteral("0.3.0")));
    // The start is taken before the page opens, because the first read goes out at that very
    // moment with no pause ahead of it.
    const std::int64_t start = world.clock->nowMs();
    open(kQ10Type);
    for (int step = 0; step < 2; ++step) {
        world.advanceMs(devices::kReadBurstPauseMs);
        settleDevice();
    }
    const auto writes = speaker->writes();
    // The list may hold more than four writes, but fewer would make the indexing below run past
    // its end, so the test stops here in that case.
    ASSERT_GE(writes.size(), 4u);
    // The third byte is the command: 16 reads the gain, 12 the light, 9 the version and 1 the MAC.
    // The last two share a time because the MAC request follows the version reply without a pause
    // of its own.
    const std::vector<std::pair<QByteArray, std::int64_t>> expected = {
        {bytes({7, 2, 16, 0, 0, 0, 0, 0}), start},
        {bytes({7, 2, 12, 0, 0, 1, 1, 0}), start + 50},
        {bytes({7, 2, 9, 0, 0, 0, 0, 0}), start + 100},
        {bytes({7, 2, 1, 0, 0, 0, 0, 0}), start + 100},
    };
    for (std::size_t index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(index);
        // Eight bytes are compared, which takes in the seven header bytes and the first byte of
        // the payload.
        EXPECT_EQ(writes[index].bytes.left(8), expected[index].first);
        EXPECT_EQ(writes[index].timeMs, expected[index].second);
    }
    // The device's version is the first part; the line says so under "SoftwareVersion".
    EXPECT_EQ(record->version(), QStringLiteral("0.2.1"));
    EXPECT_EQ(page->sVersionValueField()->text(), QStringLiteral("%1:0.2.1").arg(VXLocalized("SoftwareVersion")));
    EXPECT_EQ(std::dynamic_pointer_cast<VXSPKDevice>(record)->displayUpgradeTime(), 2);
}

TEST_F(Q13aPage, TheBurstWaitsThenReadsAtOnceAndTheVersionIsTheSecondPart)
{
    plug(kQ13a);
    serve(kQ13aPath, q13aManifest(QStringLiteral("0.3.0")));
    const std::int64_t start = world.clock->nowMs();
    open(kQ13aType);
    // Unlike the Q10 page, this one sends nothing on opening. The check has to come before the
    // clock moves, while the first pause is still running.
    EXPECT_TRUE(speaker->writes().empty()) << "the first read waits 0.1 s";
    // Until a version reply arrives the record holds 0.0.0, and the line shows that value instead
    // of staying blank.
    EXPECT_EQ(record->version(), QStringLiteral("0.0.0"));
    EXPECT_EQ(page->sVersionValueField()->text(), QStringLiteral("%1: V 0.0.0").arg(VXLocalized("Version")));
    world.advanceMs(devices::kSlowReadBurstPauseMs);
    settleDevice();
    const std::vector<QByteArray> expected = {bytes({7, 2, 16, 0, 0, 0, 0, 0}), bytes({7, 2, 12, 0, 0, 1, 1, 0}),
                                              bytes({7, 2, 9, 0, 0, 0, 0, 0})};
    // The whole list is compared, not its beginning as in the Q10 test, so an extra request after
    // the version would fail here.
    EXPECT_EQ(written(), expected) << "no MAC request after the version";
    for (const auto& write : speaker->writes()) EXPECT_EQ(write.timeMs, start + 100);
    // The simulated device reports 0.2.1 and then 0.3.0. The Q10 page takes the first triplet as
    // the device's version, this page the second.
    EXPECT_EQ(record->version(), QStringLiteral("0.3.0"));
    EXPECT_EQ(page->sVersionValueField()->text(), QStringLiteral("%1: V 0.3.0").arg(VXLocalized("Version")));
    // The caption's own colon (English "Firmware version: ") is not doubled.
    EXPECT_FALSE(page->sVersionValueField()->text().contains(QStringLiteral(": :")));
}

// The Q10 check compares "bt_version" with the reply's first part and "kernel_version" with its
// second; the device's version and line keep the first part only.
TEST_F(Q10Page, TheCheckComparesTheFirstTwoPartsOfTheVersionReply)
{
    // These indices choose the triplets of the version reply that are compared with the manifest.
    // A changed index would quietly compare a different part, so both are pinned here.
    EXPECT_EQ(VXQ10DetailView::kCheckedParts[0], 0);
    EXPECT_EQ(VXQ10DetailView::kCheckedParts[1], 1);
    struct Case {
        const char* what;
        QByteArray manifest;
        bool unlimited;
        bool redPoint;
    };
    // The device reports 1.0.5 and 2.3.4 in its first two parts, and one newer part is enough for
    // the red point. The parts compare as numbers: 1.0.10 is newer than 1.0.5, although it would
    // sort before it as text. With the unlimited switch the point lights for older parts and even
    // for a manifest that cannot be read.
    const Case cases[] = {
        {"same parts", q10Manifest("1.0.5", "2.3.4"), false, false},
        {"newer Bluetooth part", q10Manifest("1.0.10", "2.3.4"), false, true},
        {"newer main part", q10Manifest("1.0.5", "2.3.5"), false, true},
        {"the third part plays no part", q10Manifest("1.0.5", "5.6.7"), false, true},
        {"older parts", q10Manifest("1.0.4", "2.3.3"), false, false},
        {"older parts with the unlimited switch", q10Manifest("1.0.4", "2.3.3"), true, true},
        {"a reply that does not parse with the unlimited switch", "not json", true, true},
    };
    openAnswered(kQ10, kQ10Type);
    // The counter is shared with the connected lambda, so it stays alive for as long as the
    // connection does, even if that is longer than this test body.
    auto checks = std::make_shared<int>(0);
    QObject::connect(page->firmwareCheck(), &VXFirmwareCheck::checked, [checks] { ++*checks; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setUnlimited(c.unlimited);
        serve(kQ10Path, c.manifest);
        // Both counts are taken before the reply is injected. Taken afterwards, they could already
        // include the check it starts, and the waits below would then run out.
        const int before = requests();
        const int checksBefore = *checks;
        // The twelve bytes make the parts 1.0.5, 2.3.4, 5.6.6 and 0.0.1.
        inject(versionReply({1, 0, 5, 2, 3, 4, 5, 6, 6, 0, 0, 1}));
        ASSERT_TRUE(waitFor([&] { return requests() > before; })) << "the version reply runs the check";
        // That check has ended: its reply can no longer land after the one asked for below.
        ASSERT_TRUE(waitFor([&] { return *checks > checksBefore; }));
        // A second check is asked for explicitly, so the red point is read after a check that is
        // known to have run against this case's manifest.
        checkNow();
        EXPECT_EQ(page->checkButton()->isShowRedPoint(), c.redPoint);
        EXPECT_EQ(record->version(), QStringLiteral("1.0.5"));
    }
    // The last case ran with the switch on, so it is turned off again before the test ends.
    setUnlimited(false);
}

TEST_F(Q10Page, RepliesSetTheControlsAndSendNothingBack)
{
    openAnswered(kQ10, kQ10Type);
    struct Case {
        const char* what;
        QByteArray reply;
        int gain;
        QString gainText;
        bool light;
        QString version;
    };
    const QString v = QStringLiteral("0.2.1");
    // The cases run on one page and build on each other, so their order matters: a reply changes
    // its own setting and the rest keeps the value left by earlier rows. The gain is the byte
    // minus 128: 0x7D is 125 and gives -3, 0x83 is 131 and gives 3. For 0x01 the text shows -127
    // while the slider stops at -3. The light follows byte 8 and is on for the value 1 alone. A
    // version digit of 10 is shown as "a".
    const Case cases[] = {
        {"gain 0x80", report({7, 2, 16, 0, 0, 1, 1, 0x80}), 0, "0", false, v},
        {"gain 0x7D", report({7, 2, 16, 0, 0, 1, 1, 0x7D}), -3, "-3", false, v},
        {"gain 0x83", report({7, 2, 16, 0, 0, 1, 1, 0x83}), 3, "3", false, v},
        {"gain 0x01 is outside: the slider at its end", report({7, 2, 16, 0, 0, 1, 1, 0x01}), -3, "-127", false, v},
        {"gain 0x00 counts as 128", report({7, 2, 16, 0, 0, 1, 1, 0x00}), 0, "0", false, v},
        {"light on", report({7, 2, 12, 0, 0, 2, 2, 0, 1}), 0, "0", true, v},
        {"light byte 8 = 2 is off", report({7, 2, 12, 0, 0, 2, 2, 0, 2}), 0, "0", false, v},
        {"light on again", report({7, 2, 12, 0, 0, 2, 2, 0, 1}), 0, "0", true, v},
        {"byte 7 = 1, byte 8 = 0 is off", report({7, 2, 12, 0, 0, 2, 2, 1, 0}), 0, "0", false, v},
        {"another group is ignored", report({7, 7, 12, 0, 0, 2, 2, 0, 1}), 0, "0", false, v},
        {"command 20 is ignored", report({7, 2, 20, 0, 0, 2, 2, 0, 1}), 0, "0", false, v},
        {"a serial number longer than the report", textReport(18, QByteArray(25, 'S'), 0, 60, 60), 0, "0", false, v},
        {"version with letters", versionReply({1, 2, 10, 0, 0, 11}), 0, "0", false, "1.2.a"},
        {"a short report", bytes({7, 2, 16}), 0, "0", false, "1.2.a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The ignored replies carry a payload that would switch the light on, and the row before
        // them leaves it off. A page that wrongly accepted one would therefore show it in the
        // checks below.
        inject(c.reply);
        EXPECT_EQ(page->gainSlider()->value(), c.gain);
        EXPECT_EQ(page->gainValueField()->text(), c.gainText);
        EXPECT_EQ(page->lightButton()->selected(), c.light);
        EXPECT_EQ(page->lightImage(), c.light ? QStringLiteral("light_q10_on") : QStringLiteral("light_q10_off"));
        EXPECT_EQ(record->version(), c.version);
    }
    // Nothing but the MAC request after the version reply went out.
    for (const QByteArray& write : written()) EXPECT_EQ(write, bytes({7, 2, 1, 0, 0, 0, 0, 0}));
}

TEST_F(Q10Page, EachControlSendsItsReport)
{
    openAnswered(kQ10, kQ10Type);
    struct Case {
        const char* what;
        std::function<void(VXQ10DetailView&)> act;
        std::vector<QByteArray> sent;
    };
    // These rows also depend on their order. The second click undoes the first, and the repeated
    // gain sends nothing because 2 was the value last sent. A gain travels as 128 plus its value,
    // so 2 becomes 0x82. In the light report byte 7 is 1 and byte 8 holds the new state.
    const Case cases[] = {
        {"light on: light 1",
         [](VXQ10DetailView& p) { p.lightButton()->click(); },
         {bytes({7, 2, 13, 0, 0, 2, 2, 1, 1})}},
        {"light off", [](VXQ10DetailView& p) { p.lightButton()->click(); }, {bytes({7, 2, 13, 0, 0, 2, 2, 1, 0})}},
        {"gain 2", [](VXQ10DetailView& p) { p.slider(2); }, {bytes({7, 2, 17, 0, 0, 1, 1, 0x82, 0})}},
        {"gain 2 again sends nothing", [](VXQ10DetailView& p) { p.slider(2); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing before the action leaves exactly this row's reports in the list, so the row
        // that expects none can be checked with the same comparison.
        speaker->clearWrites();
        c.act(*page);
        settleDevice();
        // Nine bytes are compared instead of eight, because the light's on or off state sits in
        // byte 8.
        EXPECT_EQ(written(9), c.sent);
    }
    EXPECT_EQ(page->lightImage(), QStringLiteral("light_q10_off"));
    // After the device reports another gain, the value last sent is sent again.
    inject(report({7, 2, 16, 0, 0, 1, 1, 0x81}));
    // The list is cleared after the injected reply, so that the comparison below sees the slider's
    // write and nothing from before it.
    speaker->clearWrites();
    page->slider(2);
    settleDevice();
    EXPECT_EQ(written(), (std::vector<QByteArray>{bytes({7, 2, 17, 0, 0, 1, 1, 0x82})}));

    // The reset asks; "Cancel" sends nothing, "Continue" one reset and nothing else.
    speaker->clearWrites();
    page->resetButton()->click();
    settle();
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->buttonTitles(), (QStringList{VXLocalized("Cancel"), VXLocalized("Continue")}));
    // Button 0 is "Cancel" and button 1 "Continue", in the order of the titles checked above.
    pressAlertButton(0);
    settleDevice();
    EXPECT_TRUE(speaker->writes().empty());
    page->resetButton()->click();
    settle();
    // The alert closed by "Cancel" is gone, so the reset button was pressed again to get a fresh
    // one to confirm.
    pressAlertButton(1);
    settleDevice();
    EXPECT_EQ(written(), (std::vector<QByteArray>{bytes({7, 2, 20, 0, 0, 0, 0, 0})}));
}

TEST_F(Q13aPage, TheLightWritesAllLightsWithItsPictures)
{
    openAnswered(kQ13a, kQ13aType);
    page->lightButton()->click();
    settleDevice();
    // Byte 7 is 0 here where the Q10 page sends 1 for its light. Byte 8 carries the state on both
    // pages.
    EXPECT_EQ(written(9), (std::vector<QByteArray>{bytes({7, 2, 13, 0, 0, 2, 2, 0, 1})}));
    // The pictures carry "q15" in their names because the Q13A is shown by the page class
    // VXQ15DetailView.
    EXPECT_EQ(page->lightImage(), QStringLiteral("light_q15_on"));
    // The device's own reply switches the light off here, which shows that the picture follows
    // replies as well as clicks.
    inject(report({7, 2, 12, 0, 0, 2, 2, 0, 0}));
    EXPECT_FALSE(page->lightButton()->selected());
    EXPECT_EQ(page->lightImage(), QStringLiteral("light_q15_off"));
}

TEST_F(Q10Page, ClicksOfferWithThePopUp)
{
    openAnswered(kQ10, kQ10Type);
    // Current firmware: the notice.
    ASSERT_TRUE(clickUpdate());
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->content(), VXLocalized("LatestVersion"));
    pressAlertButton(0);
    // Newer firmware: the pop-up; cancelling does nothing, confirming hands the manifest on.
    serve(kQ10Path, q10Manifest("0.2.2", "0.3.0"));
    ASSERT_TRUE(clickUpdate());
    ASSERT_NE(popUp(), nullptr);
    // The button stays usable while the pop-up is open. The Q13A page differs: it disables its
    // button until the alert is answered.
    EXPECT_TRUE(page->checkButton()->isEnabled());
    popUp()->confirmButton()->click();
    settle();
    // The fixture collects the hand-offs as pairs, and the second member is the manifest. The size
    // is asserted first because the next line indexes the list.
    ASSERT_EQ(handedOn.size(), 1u);
    EXPECT_EQ(handedOn[0].second->bt_version, QStringLiteral("0.2.2"));

    // A failed request says so, not that the firmware is current (the point stays as it was).
    serve(kQ10Path, "down", 500);
    page->checkButton()->setIsShowRedPoint(false);
    ASSERT_TRUE(clickUpdate());
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_FALSE(toasts().isEmpty());
    EXPECT_TRUE(page->checkButton()->isEnabled());

    // The production address.
    setTestEnvironment(false);
    EXPECT_TRUE(page->firmwareCheck()->manifestAddress().endsWith(QStringLiteral("Speaker/device_upgrade_Q10.json")));
    setTestEnvironment(true);
}

TEST_F(Q10Page, TheDevelopmentModeLightsThePointAndOffersTheLocalCopy)
{
    plug(kQ10);
    ModeManager& mode = ModeManager::manager();
    // The mode is set before the page opens, so the check that follows the burst already runs in
    // the development mode.
    mode.setModeState(1);
    mode.mkModeDir();
    const QString copyPath = QDir(mode.modeDir()).filePath(QStringLiteral("device_upgrade_Q10.json"));
    // A copy left behind by an interrupted run would make the first half of the test start from
    // the wrong state.
    QFile::remove(copyPath);
    open(kQ10Type);
    world.advanceMs(100);
    settleDevice();
    // No manifest is served and no local copy exists at this point, yet the red point must light.
    checkNow();
    EXPECT_TRUE(page->checkButton()->isShowRedPoint());
    QFile copy(copyPath);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(q10Manifest("9.9.9", "9.9.9"));
    // Closing writes the buffered text to disk. The click below reads the file, so it must be
    // complete by then.
    copy.close();
    ASSERT_TRUE(clickUpdate());
    ASSERT_NE(popUp(), nullptr);
    popUp()->confirmButton()->click();
    settle();
    ASSERT_EQ(handedOn.size(), 1u);
    // The version 9.9.9 occurs in the local file alone, so finding it in the hand-off proves where
    // the manifest came from.
    EXPECT_EQ(handedOn[0].second->bt_version, QStringLiteral("9.9.9"));
    QFile::remove(copyPath);
}

TEST_F(Q13aPage, TheCheckComparesTheMasterVersion)
{
    struct Case {
        const char* what;
        QByteArray manifest;
        bool unlimited;
        bool redPoint;
    };
    // The device reports 1.0.5 at bytes 10-12.
    const Case cases[] = {
        {"1.0.10 is newer than 1.0.5", q13aManifest("1.0.10"), false, true},
        {"an equal version turns the point off", q13aManifest("1.0.5"), false, false},
        {"a manifest without a main version", q10Manifest("9.9.9", "9.9.9"), false, false},
        {"the unlimited switch", q13aManifest("1.0.5"), true, true},
    };
    openAnswered(kQ13a, kQ13aType);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setUnlimited(c.unlimited);
        serve(kQ13aPath, c.manifest);
        const int before = requests();
        // The first triplet is 9.9.9 on purpose. If the page compared it instead of the second,
        // 1.0.10 would look older and the first row would fail.
        inject(versionReply({9, 9, 9, 1, 0, 5}));
        ASSERT_TRUE(waitFor([&] { return requests() > before; }));
        checkNow();
        EXPECT_EQ(page->checkButton()->isShowRedPoint(), c.redPoint);
    }
    setUnlimited(false);
    setTestEnvironment(false);
    // As on the Q10 page, the production address differs from the served test path in its folder,
    // and the end of the address is enough to tell them apart.
    EXPECT_TRUE(page->firmwareCheck()->manifestAddress().endsWith(QStringLiteral("Speaker/device_upgrade_Q13A.json")));
    setTestEnvironment(true);
}

// The button is held from the click until the answer; the alert has "Cancel" and "Continue".
TEST_F(Q13aPage, ClicksHoldTheButtonUntilTheAnswer)
{
    openAnswered(kQ13a, kQ13aType);
    // The device and the manifest both say 0.3.0, so this click leads to the notice. Even the
    // notice holds the button until it is closed.
    ASSERT_TRUE(clickUpdate());
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->content(), VXLocalized("LatestVersion"));
    EXPECT_FALSE(page->checkButton()->isEnabled());
    pressAlertButton(0);
    EXPECT_TRUE(page->checkButton()->isEnabled());

    // 0.3.1 is newer than the device's 0.3.0, so the same click now leads to an offer.
    serve(kQ13aPath, q13aManifest("0.3.1"));
    ASSERT_TRUE(clickUpdate());
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->content(), VXLocalized("FoundNewVersionTips"));
    EXPECT_EQ(alerts().first()->buttonTitles(), (QStringList{VXLocalized("Cancel"), VXLocalized("Continue")}));
    EXPECT_FALSE(page->checkButton()->isEnabled());
    pressAlertButton(0);
    EXPECT_TRUE(page->checkButton()->isEnabled());
    EXPECT_TRUE(handedOn.empty());

    // The refused offer left the manifest and the device as they were, so another click brings the
    // same alert back, this time to be confirmed.
    ASSERT_TRUE(clickUpdate());
    pressAlertButton(1);
    EXPECT_TRUE(page->checkButton()->isEnabled());
    ASSERT_EQ(handedOn.size(), 1u);
    EXPECT_EQ(handedOn[0].second->master_version, QStringLiteral("0.3.1"));

    page->checkButton()->setIsShowRedPoint(false);
    // No alert appears after a failed request, so there is no answer that could release the
    // button. The failure itself has to do it.
    serve(kQ13aPath, "down", 500);
    ASSERT_TRUE(clickUpdate());
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_FALSE(toasts().isEmpty());
    EXPECT_TRUE(page->checkButton()->isEnabled()) << "a failed request gives the button back";
}

// In the development mode a click without the local copy gives the button back and offers nothing;
// with the copy it offers it with the alert.
TEST_F(Q13aPage, TheDevelopmentModeOffersTheLocalCopy)
{
    plug(kQ13a);
    ModeManager& mode = ModeManager::manager();
    mode.setModeState(1);
    mode.mkModeDir();
    const QString copyPath = QDir(mode.modeDir()).filePath(QStringLiteral("device_upgrade_Q13A.json"));
    // The first half depends on the copy being absent, so a leftover from an earlier run is
    // removed first.
    QFile::remove(copyPath);
    open(kQ13aType);
    world.advanceMs(devices::kSlowReadBurstPauseMs);
    settleDevice();
    checkNow();
    EXPECT_TRUE(page->checkButton()->isShowRedPoint());
    // The upgrade is started directly here, and the two waits after it give an alert the time to
    // appear before its absence is checked.
    page->firmwareUpgrade();
    EXPECT_TRUE(waitForReplies());
    settleDevice();
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_TRUE(page->checkButton()->isEnabled());

    // From here on the copy exists, and the same page must offer it without being opened again.
    QFile copy(copyPath);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(q13aManifest("9.9.9"));
    copy.close();
    ASSERT_TRUE(clickUpdate());
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->buttonTitles(), (QStringList{VXLocalized("Cancel"), VXLocalized("Continue")}));
    pressAlertButton(1);
    ASSERT_EQ(handedOn.size(), 1u);
    EXPECT_EQ(handedOn[0].second->master_version, QStringLiteral("9.9.9"));
    QFile::remove(copyPath);
}

// A Q13A that has not told its version 0.54 s after the page got it is offered its firmware with
// "Continue" alone; not while its upgrade window shows, not once the page is gone, not once it told.
TEST_F(Q13aPage, ADeviceWithoutAVersionIsOfferedItsFirmware)
{
    enum class Situation { NoReply, ZeroVersion, Upgrading, PageDropped, VersionTold };
    struct Case {
        const char* what;
        Situation situation;
        bool offered;
    };
    // The simulated device normally tells a version, which is the last row. NoReply and
    // ZeroVersion both leave the page at 0.0.0, one for lack of an answer and one because of the
    // answer itself.
    const Case cases[] = {
        {"no version reply", Situation::NoReply, true},
        {"version 0.0.0", Situation::ZeroVersion, true},
        {"while its upgrade window shows", Situation::Upgrading, false},
        {"the page dropped first", Situation::PageDropped, false},
        {"a version told", Situation::VersionTold, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handedOn.clear();
        plug(kQ13a);
        // 0.0.1 is the smallest step above 0.0.0, so it is newer for a device without a version
        // and older than the 0.3.0 of a device that tells one.
        serve(kQ13aPath, q13aManifest("0.0.1"));
        // Only the told version keeps the device from being offered; the others never answer.
        if (c.situation != Situation::ZeroVersion && c.situation != Situation::VersionTold)
            speaker->setAllWritesFail(true);
        // The version has to be set before the page opens and its burst reads it.
        if (c.situation == Situation::ZeroVersion) speaker->setVersion(bytes({0, 0, 0, 0, 0, 0}));
        open(kQ13aType);
        if (c.situation == Situation::Upgrading) page->setUpgradeShowing([](const VXUSBDevicePtr&) { return true; });
        world.advanceMs(devices::kSlowReadBurstPauseMs);
        settleDevice();
        // The burst is over at this point, so a request counted after it comes from the delayed
        // check.
        const int before = requests();
        if (c.situation == Situation::PageDropped) {
            // The pointer is cleared after the deletion, so the cleanup at the end of the loop
            // deletes a null pointer, which does nothing.
            page->closeSession();
            delete page;
            page = nullptr;
        }
        // The burst has used 100 ms of the 540 ms. This step of 439 ms stops at 539 ms, one short
        // of the limit, and the single millisecond below reaches it.
        world.advanceMs(VXQ15DetailView::kUnusedCheckDelayMs - devices::kSlowReadBurstPauseMs - 1);
        settle();
        if (c.offered) {
            EXPECT_TRUE(alerts().isEmpty()) << "not before 0.54 s";
        }
        world.advanceMs(1);
        settle();
        if (c.offered) {
            ASSERT_TRUE(waitFor([this] { return !alerts().isEmpty(); }));
            settle();
            // With "Continue" as the sole button, index 0 confirms here, while it cancels in the
            // two-button alerts above.
            EXPECT_EQ(alerts().first()->buttonTitles(), QStringList{VXLocalized("Continue")});
            if (c.situation == Situation::NoReply) photograph(QStringLiteral("speakerphone/q13a-continue-alert"));
            pressAlertButton(0);
            ASSERT_EQ(handedOn.size(), 1u);
        } else {
            // A check started by mistake would need time to fetch its manifest and raise the
            // alert, so the replies are awaited before the absence is asserted.
            EXPECT_TRUE(waitForReplies());
            settleDevice();
            EXPECT_TRUE(alerts().isEmpty());
            // A told version starts a check of its own, and its request may still arrive after the
            // count was taken. That row is therefore left out of this comparison.
            if (c.situation != Situation::VersionTold) {
                EXPECT_EQ(requests(), before) << "no check ran";
            }
            EXPECT_TRUE(handedOn.empty());
        }
        // The rows share one fixture, so the page and the simulated device are taken down before
        // the next row plugs in a new one.
        delete page;
        page = nullptr;
        speaker->unplug();
        settle();
    }
}

TEST_F(Q10Page, Screenshots)
{
    openAnswered(kQ10, kQ10Type);
    // 0x82 is a gain of 2, which moves the slider off its middle position for the picture.
    inject(report({7, 2, 16, 0, 0, 1, 1, 0x82}));
    inject(report({7, 2, 12, 0, 0, 2, 2, 0, 1}));
    settle();
    widgettest::saveScreenshot(widgettest::grabWithPopovers(&window), QStringLiteral("speakerphone/q10-light-on"));
    inject(report({7, 2, 12, 0, 0, 2, 2, 0, 0}));
    settle();
    widgettest::saveScreenshot(widgettest::grabWithPopovers(&window), QStringLiteral("speakerphone/q10-light-off"));
    EXPECT_TRUE(page->lightButton()->isVisible());
    // The Q10 page shows no name, so the name field inherited with the shared page must stay
    // hidden.
    EXPECT_FALSE(page->nameValueField()->isVisible());
}

} // namespace
