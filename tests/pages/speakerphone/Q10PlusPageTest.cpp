// The Q10 Plus and Selka Plus page against a simulated speakerphone: its paced burst, the PID and
// serial-number lines, names in one or two reports, the Selka Plus prefix, and the firmware check
// by model (main part, blocked version, development mode, keep-awake around the hand-off).
#include "SpeakerphonePageFixture.h"

#include "../../widgets/Screenshot.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/sleep/VXOSSleepController.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/speakerphone/VXQ10PlusDetailView.h"
#include "platform/power/PowerInhibitor.h"
#include "support/EventLoop.h"
#include "support/power/CountingInhibitor.h"
#include "widgets/account/VXInputTextField.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/popup/VXPopUpButton.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

namespace {

using spktest::bytes;
using spktest::report;
using spktest::spkManifest;
using spktest::textReport;

constexpr std::uint16_t kQ10Plus = 0x007D;
// Two product ids belong to the Selka Plus. The tests open both with type 77, while the Q10 Plus
// uses type 63.
constexpr std::uint16_t kSelkaPlus = 0x0088;
constexpr std::uint16_t kSelkaPlusOther = 0x0079;
const QString kQ10PlusPath = QStringLiteral("Q10PLUS/device_upgrade_Q10PLUS.json");
const QString kSelkaPlusPath = QStringLiteral("SelkaPlus/device_upgrade_SelkaPlus_new.json");

// The fixture puts a counting inhibitor in place of the system's power handling, so a test can
// turn keep-awake on and off without touching the real machine.
class Q10PlusPage : public spktest::SpeakerphonePage<VXQ10PlusDetailView> {
protected:
    Q10PlusPage()
    {
        // Sleep is allowed again before the inhibitor is installed, so a test does not start with
        // a hold left over from an earlier one. The inhibitor member already exists here, since
        // members are initialised before the constructor's body runs.
        VXOSSleepController::manager().enableSleep();
        platform::PowerInhibitor::setInstance(inhibitor);
    }
    // The instance is shared by the whole process, so it is reset here and does not outlast the
    // test.
    ~Q10PlusPage() override { platform::PowerInhibitor::setInstance(nullptr); }

    // A page of `type` on a speakerphone of `productId`, its burst answered and its writes cleared.
    void openAnswered(std::uint16_t productId, std::uint64_t type)
    {
        plug(productId);
        // The manifests are in place before the page opens because the version reply of the burst
        // starts the check. The Selka Plus manifest has a third version, that of the additional
        // image, which is the one compared for this model.
        serve(kQ10PlusPath, spkManifest(QStringLiteral("0.2.1"), QStringLiteral("0.3.0")));
        serve(kSelkaPlusPath, spkManifest(QStringLiteral("0.2.1"), QStringLiteral("0.3.0"), QStringLiteral("0.3.0")));
        open(type);
        // One pause is enough: this page sends the name read at once and the rest of its burst
        // after a single wait.
        world.advanceMs(devices::kReadBurstPauseMs);
        settleDevice();
        // Waiting for the manifest ends the check started by the burst, so its answer cannot
        // arrive in the middle of a test.
        EXPECT_TRUE(waitFor([this] { return page->upgradeInfo() != nullptr; }));
        settle();
        speaker->clearWrites();
    }
    QString shownName() const { return page->nameValueField()->text(); }

    std::shared_ptr<testsupport::CountingInhibitor> inhibitor = std::make_shared<testsupport::CountingInhibitor>();
};

TEST_F(Q10PlusPage, TheBurstPausesOnceAfterTheNameRead)
{
    plug(kQ10Plus);
    const std::int64_t start = world.clock->nowMs();
    open(63);
    // The clock has not moved yet, so the list shows exactly what goes out before the pause.
    ASSERT_EQ(written(), (std::vector<QByteArray>{bytes({7, 2, 3, 0, 0, 0, 0, 0})})) << "the name read, then the pause";
    world.advanceMs(devices::kReadBurstPauseMs);
    settleDevice();
    // The first entry is the name read checked above. The other seven, among them the gain with
    // command 16, the serial number with 18 and the version with 9, follow together after the
    // pause.
    const std::vector<QByteArray> expected = {
        bytes({7, 2, 3, 0, 0, 0, 0, 0}),  bytes({7, 2, 7, 0, 0, 0, 0, 0}),  bytes({7, 2, 10, 0, 0, 1, 1, 2}),
        bytes({7, 2, 16, 0, 0, 0, 0, 0}), bytes({7, 2, 18, 0, 0, 0, 0, 0}), bytes({7, 2, 25, 0, 0, 0, 0, 0}),
        bytes({7, 2, 9, 0, 0, 0, 0, 0}),  bytes({7, 1, 8, 0, 0, 0, 0, 0}),
    };
    const auto writes = speaker->writes();
    // Further writes are allowed behind the burst. Fewer than eight would let the loop read past
    // the end of the list.
    ASSERT_GE(writes.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(writes[index].bytes.left(8), expected[index]) << index;
        // Index 0 is expected at the start and the rest one pause later, so a second pause
        // anywhere in the burst would fail here.
        EXPECT_EQ(writes[index].timeMs - start, index == 0 ? 0 : devices::kReadBurstPauseMs) << index;
    }
    EXPECT_EQ(page->PIDValueField()->text(), QStringLiteral("%1: 0X007D").arg(VXLocalized("PID")));
    EXPECT_EQ(shownName(), QStringLiteral("Room 4"));
}

TEST_F(Q10PlusPage, ThePidAndSerialLines)
{
    plug(kSelkaPlus);
    // The page is created without a device to show its placeholders. The PID placeholder is 0x007D
    // even though this page has the Selka Plus type.
    page = VXDeviceDetailView::create<VXQ10PlusDetailView>(&window, 77);
    EXPECT_EQ(page->PIDValueField()->text(), QStringLiteral("%1: 0x007D").arg(VXLocalized("PID")));
    EXPECT_EQ(page->SNValueField()->text(), QStringLiteral("%1: 0.0.0").arg(VXLocalized("SN")));
    // A null device must leave the placeholder in place and must not crash the page.
    page->setDevice(nullptr);
    EXPECT_EQ(page->PIDValueField()->text(), QStringLiteral("%1: 0x007D").arg(VXLocalized("PID")));
    page->setDevice(record);
    settleDevice();
    // A real id is written with a capital "0X", the placeholder with a small "0x", so the two can
    // be told apart even when the digits are equal.
    EXPECT_EQ(page->PIDValueField()->text(), QStringLiteral("%1: 0X0088").arg(VXLocalized("PID")));
    inject(textReport(18, "A1B2"));
    EXPECT_EQ(page->SNValueField()->text(), QStringLiteral("%1:A1B2").arg(VXLocalized("SN")));
    // 0xC3 opens a two-byte character, but 0x28 cannot continue one, so the text is not valid
    // UTF-8. The line then keeps the last readable serial number.
    inject(textReport(18, bytes({0xC3, 0x28})));
    EXPECT_EQ(page->SNValueField()->text(), QStringLiteral("%1:A1B2").arg(VXLocalized("SN")));
}

TEST_F(Q10PlusPage, NamesInOneOrTwoReports)
{
    struct Case {
        const char* what;
        std::uint16_t productId;
        std::uint64_t type;
        std::vector<QByteArray> replies;
        QString shown;
        QString name;
    };
    // A report of 32 bytes has seven header bytes, which leaves room for 25 bytes of text. This
    // text fills one report exactly, and with the five bytes "ird f" the whole name has 30.
    const QByteArray first25("Conference room on the th", 25);
    // "é" is two bytes: the first report ends with its first byte, the second starts with the other.
    const QByteArray split = QByteArray("Conference room on the t") + bytes({0xC3});
    // The split name has 25 bytes in the first report and 3 in the second, 28 together. The bytes
    // have to be joined before they are decoded, because neither half of the character is valid
    // alone.
    const QByteArray splitRest = bytes({0xA9}) + QByteArray("st");
    const QString splitName = QString::fromUtf8(QByteArray("Conference room on the t\xC3\xA9st"));
    // The arguments of textReport after the text are the report's index, the length of the whole
    // name and, where given, the length of this part. The shown text and btName() can differ:
    // after a first report alone the name is already stored while the field still shows "Room 4",
    // and an empty or unreadable name is stored empty while the field shows the model's default.
    const Case cases[] = {
        {"one report", kQ10Plus, 63, {textReport(3, "Desk")}, "Desk", "Desk"},
        {"a length of 25 shows at once whatever the index",
         kQ10Plus,
         63,
         {textReport(3, first25, 1, 25)},
         first25,
         first25},
        {"a first report shows nothing yet", kQ10Plus, 63, {textReport(3, first25, 0, 30)}, "Room 4", first25},
        {"both reports",
         kQ10Plus,
         63,
         {textReport(3, first25, 0, 30), textReport(3, "ird f", 1, 30)},
         "Conference room on the third f",
         "Conference room on the third f"},
        {"a second report alone waits for its first: the name stays",
         kQ10Plus,
         63,
         {textReport(3, " west", 1, 30)},
         "Room 4",
         "Room 4"},
        {"the second report first, then the first",
         kQ10Plus,
         63,
         {textReport(3, "ird f", 1, 30), textReport(3, first25, 0, 30)},
         "Conference room on the third f",
         "Conference room on the third f"},
        {"a repeated report counts once",
         kQ10Plus,
         63,
         {textReport(3, first25, 0, 30), textReport(3, first25, 0, 30), textReport(3, "ird f", 1, 30),
          textReport(3, "ird f", 1, 30)},
         "Conference room on the third f",
         "Conference room on the third f"},
        {"a character split between the two reports stays whole",
         kQ10Plus,
         63,
         {textReport(3, split, 0, 28), textReport(3, splitRest, 1, 28)},
         splitName,
         splitName},
        {"a zero length shows the default name", kQ10Plus, 63, {textReport(3, "")}, "Talkdeck Q10 Plus", ""},
        {"not UTF-8", kQ10Plus, 63, {textReport(3, bytes({'R', 0xC3, 0x28}))}, "Talkdeck Q10 Plus", ""},
        {"not UTF-8 in a first report: the whole name is empty",
         kQ10Plus,
         63,
         {textReport(3, QByteArray(23, 'a') + bytes({0xC3, 0x28}), 0, 30), textReport(3, "bcdef", 1, 30)},
         "Talkdeck Q10 Plus",
         ""},
        {"not UTF-8 in a second report: the whole name is empty",
         kQ10Plus,
         63,
         {textReport(3, first25, 0, 27), textReport(3, bytes({0xC3, 0x28}), 1, 27)},
         "Talkdeck Q10 Plus",
         ""},
        {"the Selka Plus prefix is cut",
         kSelkaPlus,
         77,
         {textReport(3, "VOCTA Meeting Room")},
         "Meeting Room",
         "Meeting Room"},
        {"a Selka Plus name without the prefix stays", kSelkaPlusOther, 77, {textReport(3, "Desk")}, "Desk", "Desk"},
        {"a Selka Plus without a name", kSelkaPlus, 77, {textReport(3, "")}, "Talkdeck Selka Plus", ""},
        {"a 26-byte Selka Plus name",
         kSelkaPlus,
         77,
         {textReport(3, "VOCTA abcdefghijklmnopqrs", 0, 26, 25), textReport(3, "t", 1, 26)},
         "abcdefghijklmnopqrst",
         "abcdefghijklmnopqrst"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh page for each row keeps a half-received name from one row out of the next, and
        // puts the simulator's "Room 4" back as the starting name.
        openAnswered(c.productId, c.type);
        for (const QByteArray& reply : c.replies) inject(reply);
        EXPECT_EQ(shownName(), c.shown);
        EXPECT_EQ(page->btName(), c.name);
        // Receiving a name must not send it back to the device, not even when the prefix was cut
        // or the default was shown.
        EXPECT_TRUE(speaker->writes().empty());
        delete page;
        page = nullptr;
        speaker->unplug();
        settle();
    }
}

TEST_F(Q10PlusPage, TheSimulatorsLongNameArrivesInTwoReports)
{
    plug(kSelkaPlus);
    // The name has to be set before the page opens, because the name read is the first thing it
    // sends. "VOCTA " and twenty letters make 26 bytes, one more than a single report holds.
    speaker->setName("VOCTA abcdefghijklmnopqrst");
    open(77);
    world.advanceMs(devices::kReadBurstPauseMs);
    settleDevice();
    EXPECT_EQ(shownName(), QStringLiteral("abcdefghijklmnopqrst"));
}

TEST_F(Q10PlusPage, TheSelkaPlusWritesItsPrefix)
{
    openAnswered(kSelkaPlus, 77);
    inject(textReport(3, "VOCTA Meeting Room"));
    VXNameEditor* editor = page->nameEditor();
    // The first click on the button starts the editing. The second one ends it and brings up the
    // pop-up, and the name is written after that is confirmed.
    editor->editButton()->click();
    // The field still holds the current name, so it is emptied before the new one is typed.
    page->nameValueField()->clear();
    QTest::keyClicks(page->nameValueField(), QStringLiteral("Desk 4"));
    photograph(QStringLiteral("speakerphone/selka-plus-rename"));
    editor->editButton()->click();
    settle();
    ASSERT_NE(popUp(), nullptr);
    popUp()->confirmButton()->click();
    settleDevice();
    ASSERT_EQ(speaker->writes().size(), 1u);
    // The prefix of six bytes and "Desk 4" make 12, which stands in both length bytes: the whole
    // name and the part in this report. Seven header bytes and the text give the 19 compared here.
    EXPECT_EQ(speaker->writes()[0].bytes.left(19), bytes({7, 2, 4, 0, 0, 12, 12}) + QByteArray("VOCTA Desk 4"));
    EXPECT_EQ(speaker->name(), QByteArray("VOCTA Desk 4"));

    // Twenty typed characters reach the device as 26 bytes in two reports.
    speaker->clearWrites();
    editor->editButton()->click();
    page->nameValueField()->clear();
    // Twenty-one letters are typed and the field keeps twenty, so the "u" is dropped before
    // anything is sent.
    QTest::keyClicks(page->nameValueField(), QStringLiteral("abcdefghijklmnopqrstu"));
    EXPECT_EQ(page->nameValueField()->text(), QStringLiteral("abcdefghijklmnopqrst"));
    editor->editButton()->click();
    settle();
    ASSERT_NE(popUp(), nullptr);
    popUp()->confirmButton()->click();
    settleDevice();
    ASSERT_EQ(speaker->writes().size(), 2u);
    // The whole name has 26 bytes, of which 25 go into this report. The second one has index 1 in
    // byte 3, repeats the 26 and carries the single letter that is left.
    EXPECT_EQ(speaker->writes()[0].bytes.left(7), bytes({7, 2, 4, 0, 0, 26, 25}));
    EXPECT_EQ(speaker->writes()[1].bytes.left(8), bytes({7, 2, 4, 1, 0, 26, 1, 't'}));
    // The simulator joins the two reports again, which checks the split from the receiving side.
    EXPECT_EQ(speaker->name(), QByteArray("VOCTA abcdefghijklmnopqrst"));
}

TEST_F(Q10PlusPage, RepliesOfSettingsItHasNoControlForChangeNothing)
{
    openAnswered(kQ10Plus, 63);
    EXPECT_FALSE(page->lightButton()->isVisible());
    // These replies carry the value for "on", so a page that applied one to a hidden control would
    // change its selected state. The light's reply has command 12.
    for (const QByteArray& reply : {report({7, 2, 5, 0, 0, 1, 1, 1}), report({7, 2, 12, 0, 0, 2, 2, 0, 1}),
                                    report({7, 2, 21, 0, 0, 1, 1, 1}), report({7, 2, 27, 0, 0, 1, 1, 1})}) {
        inject(reply);
    }
    EXPECT_FALSE(page->noiseButton()->selected());
    EXPECT_FALSE(page->lightButton()->selected());
    // The hidden controls must not answer the device either, so the write list has to stay empty.
    EXPECT_TRUE(speaker->writes().empty());
}

TEST_F(Q10PlusPage, TheCheckByModel)
{
    struct Case {
        const char* what;
        std::uint16_t productId;
        std::uint64_t type;
        QByteArray version; // the device's six version bytes
        QByteArray reply;
        bool unlimited;
        bool redPoint;
    };
    // The six bytes are two triplets, here 0.2.1 and 0.3.0. The blocked version below is 0.1.9 and
    // 0.2.1.
    const QByteArray v021_030 = bytes({0, 2, 1, 0, 3, 0});
    const QByteArray blocked = bytes({0, 1, 9, 0, 2, 1});
    // The Q10 Plus compares the device's second part with the manifest's second version, the Selka
    // Plus with the third. So 0.1.0 and 0.3.1 count as newer for a Selka Plus at 0.3.0, while
    // 0.9.0 and 0.3.0 do not. The blocked version stays without a point although 0.3.0 is newer
    // than its 0.2.1, unless the unlimited switch is on. The Q10 Plus has no such block.
    const Case cases[] = {
        {"Q10 Plus: newer main image", kQ10Plus, 63, v021_030, spkManifest("0.2.1", "0.3.1", "0.1.0"), false, true},
        {"Q10 Plus: the additional image plays no part", kQ10Plus, 63, v021_030, spkManifest("0.2.1", "0.3.0", "0.9.0"),
         false, false},
        {"Selka Plus: the additional image decides", kSelkaPlus, 77, v021_030, spkManifest("0.2.1", "0.1.0", "0.3.1"),
         false, true},
        {"Selka Plus: the main image plays no part", kSelkaPlus, 77, v021_030, spkManifest("0.2.1", "0.9.0", "0.3.0"),
         false, false},
        {"Selka Plus: the blocked version", kSelkaPlus, 77, blocked, spkManifest("0.2.1", "0.3.0", "0.3.0"), false,
         false},
        {"Selka Plus: the blocked version with the unlimited switch", kSelkaPlus, 77, blocked,
         spkManifest("0.2.1", "0.3.0", "0.3.0"), true, true},
        {"Q10 Plus: the same version is offered", kQ10Plus, 63, blocked, spkManifest("0.2.1", "0.3.0"), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setUnlimited(c.unlimited);
        openAnswered(c.productId, c.type);
        // The simulator is given the same version as the injected reply, so a later read by the
        // page would not bring back the old one.
        speaker->setVersion(c.version);
        serve(c.type == 63 ? kQ10PlusPath : kSelkaPlusPath, c.reply);
        // The count is taken after the manifest was replaced and before the reply goes in, so a
        // new request can come from this reply and is answered with this row's manifest.
        const int before = requests();
        // Seven header bytes and six version bytes make 13, and 19 zeros fill the report up to 32.
        inject(bytes({7, 2, 9, 0, 0, 6, 6}) + c.version + QByteArray(32 - 13, '\0'));
        ASSERT_TRUE(waitFor([&] { return requests() > before; })) << "the version reply runs the check";
        // The explicit check makes sure that the red point is read after a check against this
        // row's manifest has finished.
        checkNow();
        EXPECT_EQ(page->checkButton()->isShowRedPoint(), c.redPoint);
        delete page;
        page = nullptr;
        speaker->unplug();
        settle();
    }
    setUnlimited(false);
}

TEST_F(Q10PlusPage, TheDevelopmentModeNeitherAsksNorFetches)
{
    plug(kSelkaPlus);
    ModeManager& mode = ModeManager::manager();
    mode.setModeState(1);
    mode.mkModeDir();
    // The file must be absent for the first half. Otherwise a leftover copy would be offered by
    // the click that is expected to end silently.
    QFile::remove(QDir(mode.modeDir()).filePath(QStringLiteral("device_upgrade_SelkaPlus_new.json")));
    open(77);
    world.advanceMs(devices::kReadBurstPauseMs);
    settleDevice();
    // The device's version is known by now, but in this mode the point lights without comparing it
    // with a manifest.
    checkNow();
    EXPECT_TRUE(page->checkButton()->isShowRedPoint());
    EXPECT_TRUE(waitForReplies()); // a request the check started would have reached the server by then
    // This test serves no manifest and opens its page itself, so the count starts at zero and can
    // be compared directly instead of with an earlier value.
    EXPECT_EQ(requests(), 0) << "no manifest request and no download of the local copy";
    // Without a local copy a click ends silently.
    page->firmwareUpgrade();
    // Waiting here gives a pop-up or an alert the time to appear before its absence is checked.
    EXPECT_TRUE(waitForReplies());
    settleDevice();
    EXPECT_EQ(popUp(), nullptr);
    EXPECT_TRUE(alerts().isEmpty());
    // With one, the click offers it.
    QFile copy(QDir(mode.modeDir()).filePath(QStringLiteral("device_upgrade_SelkaPlus_new.json")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(spkManifest("0.2.1", "0.3.0", "0.3.5"));
    // The copy is closed before the click, so that its text is complete on disk when the page
    // reads it.
    copy.close();
    ASSERT_TRUE(clickUpdate());
    ASSERT_NE(popUp(), nullptr);
    popUp()->confirmButton()->click();
    settle();
    ASSERT_EQ(handedOn.size(), 1u);
    ASSERT_NE(handedOn[0].second, nullptr);
    // The version 0.3.5 stands in the additional image's place of the local file and nowhere else,
    // which shows that the model handed on was read from there.
    EXPECT_EQ(handedOn[0].second->kernelAdd_version, QStringLiteral("0.3.5"));
    QFile::remove(copy.fileName());
}

// The Mac stays awake while a confirmed upgrade is handed on, and not after the hand-off returned
// (the upgrade window holds its own).
TEST_F(Q10PlusPage, TheKeepAwakeEndsWithTheHandoff)
{
    openAnswered(kQ10Plus, 63);
    bool awakeDuringHandoff = false;
    // This replaces the fixture's handler, so nothing is added to its list of hand-offs in this
    // test. The state is sampled inside the handler because the hold has already ended when
    // control comes back to the test.
    page->setUpgradeHandler([&](const VXUSBDevicePtr&, const std::shared_ptr<VXUpgradeModel>&) {
        awakeDuringHandoff = VXOSSleepController::manager().isSleepDisabled();
    });
    // The kernel version stays at the device's 0.3.0 while the Bluetooth version goes from 0.2.1
    // to 0.2.2, which is enough for an offer.
    serve(kQ10PlusPath, spkManifest("0.2.2", "0.3.0"));
    ASSERT_TRUE(clickUpdate());
    ASSERT_NE(popUp(), nullptr);
    popUp()->confirmButton()->click();
    settle();
    EXPECT_TRUE(awakeDuringHandoff);
    // The handler returned without opening an upgrade window, so there is nothing else that could
    // still hold the machine awake.
    EXPECT_FALSE(VXOSSleepController::manager().isSleepDisabled());
}

TEST_F(Q10PlusPage, Screenshot)
{
    openAnswered(kSelkaPlus, 77);
    inject(textReport(3, "VOCTA Meeting Room"));
    inject(textReport(18, "SP2024A1B2"));
    inject(report({7, 2, 25, 0, 0, 1, 1, 1}));
    // The window and the page are resized together, since the page was opened at the window's
    // earlier size, and the layout settles before the picture is taken.
    window.resize(1138, 960);
    page->resize(1138, 960);
    settle();
    widgettest::saveScreenshot(widgettest::grabWithPopovers(&window), QStringLiteral("speakerphone/selka-plus-page"));
    EXPECT_FALSE(page->lightButton()->isVisible());
    EXPECT_FALSE(page->noiseButton()->isVisible());
}

} // namespace
