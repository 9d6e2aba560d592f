// The Q17 page against a simulated speakerphone: its burst, what each reply shows, what each
// control sends, the rename rules and the firmware check behind its update button.
#include "SpeakerphonePageFixture.h"

#include "../../widgets/Screenshot.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/speakerphone/VXQ17DetailView.h"
#include "support/EventLoop.h"
#include "widgets/account/VXInputTextField.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/slider/VXSlider.h"
#include "widgets/toast/VXSheetLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

namespace {

using spktest::bytes;
using spktest::report;
using spktest::spkManifest;
using spktest::textReport;

constexpr std::uint16_t kQ17 = 0x0041;
constexpr std::uint64_t kQ17Type = 71;
const QString kManifestPath = QStringLiteral("Q17/device_upgrade_Q17_new.json");

class Q17Page : public spktest::SpeakerphonePage<VXQ17DetailView> {
protected:
    // The page with its burst answered; writes are cleared after it.
    void openAnswered()
    {
        plug(kQ17);
        // Served before open(), because the version reply starts a check without a click. The
        // versions equal those of the simulated device, "0.2.1/0.3.0", so this check neither
        // lights the red point nor leads to an offer.
        serve(kManifestPath, spkManifest(QStringLiteral("0.2.1"), QStringLiteral("0.3.0")));
        open(kQ17Type);
        // The version reply's check has answered (its progress overlay is gone).
        EXPECT_TRUE(waitFor([this] { return page->upgradeInfo() != nullptr; }));
        settle();
        // The burst and its follow-ups are dropped, so a test that starts here can take each write
        // it finds as the result of its own action.
        speaker->clearWrites();
    }
    QString shownName() const { return page->nameValueField()->text(); }
    void type(const QString& text) { QTest::keyClicks(page->nameValueField(), text); }
};

TEST_F(Q17Page, TheBurstReadsTwelveSettingsAtOnceThenTheMacAfterTheVersion)
{
    plug(kQ17);
    const std::int64_t start = world.clock->nowMs();
    open(kQ17Type);
    // The order counts, since the lists are compared item by item. The last entry reads the UUID,
    // which the Q14 Max burst leaves out.
    const std::vector<QByteArray> expected = {
        bytes({7, 2, 3, 0, 0, 0, 0, 0}),  bytes({7, 2, 12, 0, 0, 1, 1, 0}), bytes({7, 2, 7, 0, 0, 0, 0, 0}),
        bytes({7, 2, 10, 0, 0, 1, 1, 2}), bytes({7, 2, 5, 0, 0, 0, 0, 0}),  bytes({7, 2, 16, 0, 0, 0, 0, 0}),
        bytes({7, 4, 12, 0, 0, 0, 0, 0}), bytes({7, 2, 21, 0, 0, 0, 0, 0}), bytes({7, 2, 18, 0, 0, 0, 0, 0}),
        bytes({7, 2, 25, 0, 0, 0, 0, 0}), bytes({7, 2, 9, 0, 0, 0, 0, 0}),  bytes({7, 1, 8, 0, 0, 0, 0, 0}),
    };
    const std::vector<QByteArray> writes = written();
    // There has to be at least one follow-up after the twelve reads. The assertion also guards the
    // next line, where begin() + 12 would run past the end of a shorter list.
    ASSERT_GE(writes.size(), expected.size() + 1);
    EXPECT_EQ(std::vector<QByteArray>(writes.begin(), writes.begin() + 12), expected);
    // The follow-ups are included: replies are handled without any simulated time passing, so they
    // carry the start time too.
    for (const auto& write : speaker->writes()) EXPECT_EQ(write.timeMs, start) << "no pause between the reads";
    // The Bluetooth switch reply (off in a fresh device) turns reconnection off; the version
    // reply asks for the MAC address.
    EXPECT_NE(std::find(writes.begin(), writes.end(), bytes({7, 2, 24, 0, 0, 1, 1, 0})), writes.end());
    EXPECT_NE(std::find(writes.begin(), writes.end(), bytes({7, 2, 1, 0, 0, 0, 0, 0})), writes.end());
    for (const auto& write : speaker->writes()) EXPECT_EQ(write.kind, platform::HidReportKind::Output);

    auto spk = std::dynamic_pointer_cast<VXSPKDevice>(record);
    EXPECT_EQ(record->version(), QStringLiteral("0.2.1/0.3.0"));
    EXPECT_EQ(page->sVersionValueField()->text(), QStringLiteral("%1: V 0.2.1/0.3.0").arg(VXLocalized("Version")));
    EXPECT_EQ(spk->mac(), QStringLiteral("a0:1b:2c:3d:4e:5"));
    // The UUID is the whole 32-byte report as it arrived, header included, which is why it begins
    // with the three bytes of its own read command.
    EXPECT_EQ(spk->uuid().size(), 32);
    EXPECT_EQ(spk->uuid().left(3), bytes({7, 1, 8}));
    EXPECT_EQ(shownName(), QStringLiteral("Room 4"));
    EXPECT_EQ(spk->displayUpgradeTime(), 6);
}

TEST_F(Q17Page, RepliesSetTheControlsAndSendNothingBack)
{
    openAnswered();
    struct Case {
        const char* what;
        QByteArray reply;
        std::function<void(VXQ17DetailView&)> expect;
    };
    // Byte 2 of a reply names the setting, bytes 5 and 6 give the payload length, and the payload
    // starts at byte 7. A claimed length of 40 is cut to the 25 bytes that a 32-byte report has
    // left after its header. Such a name may be longer than the 20 characters the field accepts
    // from typing. For standby, 30, 60 and 120 select items 0, 1 and 2, and the other values
    // tested, 0 and 45, select item 3.
    const Case cases[] = {
        {"name", textReport(3, "Desk 7"),
         [](VXQ17DetailView& p) {
             EXPECT_EQ(p.nameValueField()->text(), QStringLiteral("Desk 7"));
             EXPECT_EQ(p.btName(), QStringLiteral("Desk 7"));
         }},
        {"a name that is not UTF-8", textReport(3, bytes({'R', 0xC3, 0x28})),
         [](VXQ17DetailView& p) {
             // 0xC3 opens a two-byte UTF-8 sequence, and 0x28 cannot continue it. The name is then
             // dropped as a whole: the field falls back to a fixed text, while btName() stays
             // empty instead of holding half a name.
             EXPECT_EQ(p.nameValueField()->text(), QStringLiteral("Talkdeck Q17"));
             EXPECT_TRUE(p.btName().isEmpty());
         }},
        {"a length past the report reads to its end", textReport(3, QByteArray(25, 'a'), 0, 40, 40),
         [](VXQ17DetailView& p) { EXPECT_EQ(p.btName(), QString(25, QLatin1Char('a'))); }},
        {"a short report is ignored", bytes({7, 2, 3, 0}),
         [](VXQ17DetailView& p) { EXPECT_EQ(p.btName(), QString(25, QLatin1Char('a'))); }},
        {"gain 0x00 counts as 128", report({7, 2, 16, 0, 0, 1, 1, 0x00}),
         [](VXQ17DetailView& p) {
             // The gain is the byte minus 128. A plain 0 would give -128, so it is read as 128 and
             // shows 0.
             EXPECT_EQ(p.gainSlider()->value(), 0);
             EXPECT_EQ(p.gainValueField()->text(), QStringLiteral("0"));
         }},
        {"gain 0x7D", report({7, 2, 16, 0, 0, 1, 1, 0x7D}),
         [](VXQ17DetailView& p) {
             // 0x7D is 125, and 125 - 128 = -3, the lower end of the range the tests use.
             EXPECT_EQ(p.gainSlider()->value(), -3);
             EXPECT_EQ(p.gainValueField()->text(), QStringLiteral("-3"));
         }},
        {"gain 0x83", report({7, 2, 16, 0, 0, 1, 1, 0x83}),
         [](VXQ17DetailView& p) { EXPECT_EQ(p.gainSlider()->value(), 3); }},
        {"gain 0x80", report({7, 2, 16, 0, 0, 1, 1, 0x80}), [](VXQ17DetailView& p) { EXPECT_EQ(p.gain(), 0); }},
        {"gain 0xFF is shown as reported, the slider at its end", report({7, 2, 16, 0, 0, 1, 1, 0xFF}),
         [](VXQ17DetailView& p) {
             // 255 - 128 = 127. The text shows the reported number, while the slider stops at its
             // upper end, so the two can differ after a reply.
             EXPECT_EQ(p.gainValueField()->text(), QStringLiteral("127"));
             EXPECT_EQ(p.gainSlider()->value(), 3);
         }},
        {"standby 30", report({7, 2, 7, 0, 0, 1, 1, 30}),
         [](VXQ17DetailView& p) { EXPECT_EQ(p.timePopUpButton()->itemIndex(), 0); }},
        {"standby 120", report({7, 2, 7, 0, 0, 1, 1, 120}),
         [](VXQ17DetailView& p) { EXPECT_EQ(p.timePopUpButton()->itemIndex(), 2); }},
        {"standby 45 means never", report({7, 2, 7, 0, 0, 1, 1, 45}),
         [](VXQ17DetailView& p) { EXPECT_EQ(p.timePopUpButton()->itemIndex(), 3); }},
        {"standby 60", report({7, 2, 7, 0, 0, 1, 1, 60}),
         [](VXQ17DetailView& p) { EXPECT_EQ(p.timePopUpButton()->itemIndex(), 1); }},
        {"standby 0 means never", report({7, 2, 7, 0, 0, 1, 1, 0}),
         [](VXQ17DetailView& p) { EXPECT_EQ(p.timePopUpButton()->itemIndex(), 3); }},
        {"button tone on", report({7, 2, 10, 0, 0, 2, 2, 2, 1}),
         [](VXQ17DetailView& p) { EXPECT_TRUE(p.soundButton()->selected()); }},
        {"sound type 0 changes nothing", report({7, 2, 10, 0, 0, 2, 2, 0, 0}),
         [](VXQ17DetailView& p) { EXPECT_TRUE(p.soundButton()->selected()); }},
        {"sound type 1 changes nothing", report({7, 2, 10, 0, 0, 2, 2, 1, 0}),
         [](VXQ17DetailView& p) { EXPECT_TRUE(p.soundButton()->selected()); }},
        {"light on", report({7, 2, 12, 0, 0, 2, 2, 0, 1}),
         [](VXQ17DetailView& p) { EXPECT_TRUE(p.lightButton()->selected()); }},
        {"noise reduction on", report({7, 2, 5, 0, 0, 1, 1, 1}),
         [](VXQ17DetailView& p) { EXPECT_TRUE(p.noiseButton()->selected()); }},
        {"noise reduction 2 is off", report({7, 2, 5, 0, 0, 1, 1, 2}),
         [](VXQ17DetailView& p) { EXPECT_FALSE(p.noiseButton()->selected()); }},
        {"reconnect on", report({7, 2, 23, 0, 0, 1, 1, 1}),
         [](VXQ17DetailView& p) { EXPECT_TRUE(p.btConnectedButton()->selected()); }},
        {"an unknown reply", report({7, 2, 99, 0, 0, 1, 1, 1}), [](VXQ17DetailView&) {}},
        {"pickup pattern and serial number show nothing", report({7, 2, 21, 0, 0, 1, 1, 1}), [](VXQ17DetailView&) {}},
    };
    // The cases share one page and build on each other, so their order matters. The short report
    // has to leave the 25 letters of the case before it, and sound types 0 and 1 have to leave the
    // button tone switched on by the case before them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inject(c.reply);
        c.expect(*page);
        // Setting a control from a reply must not run the code that sends a user's change, or the
        // page would echo each report to the device. Writes are not cleared between cases, so one
        // stray write also fails the cases after it.
        EXPECT_TRUE(speaker->writes().empty()) << "a reply sends nothing back";
    }
}

TEST_F(Q17Page, TheBluetoothSwitchReplyTakesTheReconnectSwitchWithIt)
{
    openAnswered();
    // This reply does send something, which is why it is not in the table of the test above. When
    // Bluetooth is on, the page enables the reconnect switch and asks for its state with command
    // 23, since the reply itself does not carry it.
    inject(report({7, 2, 25, 0, 0, 1, 1, 1}));
    EXPECT_TRUE(page->btSwitchButton()->selected());
    EXPECT_TRUE(page->btConnectedButton()->isEnabled());
    EXPECT_EQ(written(), (std::vector<QByteArray>{bytes({7, 2, 23, 0, 0, 0, 0, 0})}));
    inject(report({7, 2, 23, 0, 0, 1, 1, 1}));
    ASSERT_TRUE(page->btConnectedButton()->selected());

    speaker->clearWrites();
    // When Bluetooth is off, the page does not ask. It clears and disables the reconnect switch
    // and sends 24 with 0, so the device drops the setting as well. The reconnect switch was
    // turned on above so that this change can be seen.
    inject(report({7, 2, 25, 0, 0, 1, 1, 0}));
    EXPECT_FALSE(page->btSwitchButton()->selected());
    EXPECT_FALSE(page->btConnectedButton()->isEnabled());
    EXPECT_FALSE(page->btConnectedButton()->selected());
    EXPECT_EQ(written(), (std::vector<QByteArray>{bytes({7, 2, 24, 0, 0, 1, 1, 0})}));
}

TEST_F(Q17Page, EachControlSendsItsReport)
{
    openAnswered();
    struct Case {
        const char* what;
        std::function<void(VXQ17DetailView&)> act;
        std::vector<QByteArray> sent;
    };
    // The set command is the read command plus one: 12 and 13 for the light, 16 and 17 for the
    // gain. The order matters, because the reconnect switch is disabled until Bluetooth is on, and
    // the repeated gain needs the -3 before it. Menu items count from one here, so item 4 is
    // "never" and sends 0, and item 2 sends 60. Gain is sent as 128 plus the value: -3 becomes
    // 0x7D and 3 becomes 0x83.
    const Case cases[] = {
        {"light on", [](VXQ17DetailView& p) { p.lightButton()->click(); }, {bytes({7, 2, 13, 0, 0, 2, 2, 1, 1})}},
        {"noise reduction on", [](VXQ17DetailView& p) { p.noiseButton()->click(); }, {bytes({7, 2, 6, 0, 0, 1, 1, 1})}},
        {"button tone on", [](VXQ17DetailView& p) { p.soundButton()->click(); }, {bytes({7, 2, 11, 0, 0, 2, 2, 2, 1})}},
        {"Bluetooth on", [](VXQ17DetailView& p) { p.btSwitchButton()->click(); }, {bytes({7, 2, 26, 0, 0, 1, 1, 1})}},
        {"reconnect on",
         [](VXQ17DetailView& p) { p.btConnectedButton()->click(); },
         {bytes({7, 2, 24, 0, 0, 1, 1, 1})}},
        {"Bluetooth off turns reconnection off",
         [](VXQ17DetailView& p) { p.btSwitchButton()->click(); },
         {bytes({7, 2, 26, 0, 0, 1, 1, 0}), bytes({7, 2, 24, 0, 0, 1, 1, 0})}},
        {"standby never",
         [](VXQ17DetailView& p) { p.timePopUpButton()->itemSelected(4); },
         {bytes({7, 2, 8, 0, 0, 1, 1, 0})}},
        {"standby 60",
         [](VXQ17DetailView& p) { p.timePopUpButton()->itemSelected(2); },
         {bytes({7, 2, 8, 0, 0, 1, 1, 60})}},
        {"gain -3", [](VXQ17DetailView& p) { p.slider(-3); }, {bytes({7, 2, 17, 0, 0, 1, 1, 0x7D})}},
        {"gain -3 again sends nothing", [](VXQ17DetailView& p) { p.slider(-3); }, {}},
        {"gain 3", [](VXQ17DetailView& p) { p.slider(3); }, {bytes({7, 2, 17, 0, 0, 1, 1, 0x83})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, because the page keeps its state from case to case but the writes
        // have to belong to this action alone.
        speaker->clearWrites();
        c.act(*page);
        settleDevice();
        // The writes are cut to the length of the expected report, since some carry one payload
        // byte and others two. An empty expectation has no report to measure, so 8 is used and the
        // list itself has to be empty.
        EXPECT_EQ(written(c.sent.empty() ? 8 : static_cast<int>(c.sent.front().size())), c.sent);
    }
    // The table ends with Bluetooth off, so the reconnect switch has to be disabled again, this
    // time by a click and not by a reply.
    EXPECT_FALSE(page->btConnectedButton()->isEnabled());
    EXPECT_EQ(page->gainValueField()->text(), QStringLiteral("3"));
}

// After the device reports another gain, moving the slider back to the value last sent sends it
// again (page and device agree afterwards); landing on the reported value sends nothing.
TEST_F(Q17Page, TheGainFollowsTheDevicesReport)
{
    openAnswered();
    // Makes 2 the last value sent. If the page compared only with what it sent, the final
    // slider(2) would be swallowed and the device would stay at 1.
    page->slider(2);
    inject(report({7, 2, 16, 0, 0, 1, 1, 0x81})); // the device now says 1 (the acknowledgement is 2/17)
    speaker->clearWrites();
    // 0x81 is 129, a gain of 1, so this position already matches the device.
    page->slider(1);
    settleDevice();
    EXPECT_TRUE(speaker->writes().empty());
    page->slider(2);
    settleDevice();
    EXPECT_EQ(written(), (std::vector<QByteArray>{bytes({7, 2, 17, 0, 0, 1, 1, 0x82})}));
}

TEST_F(Q17Page, TheResetAsksFirst)
{
    openAnswered();
    page->resetButton()->click();
    settle();
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->content(), VXLocalized("RestoreFactorySettingsTips"));
    EXPECT_EQ(alerts().first()->buttonTitles(), (QStringList{VXLocalized("Cancel"), VXLocalized("Continue")}));
    photograph(QStringLiteral("speakerphone/q17-reset-alert"));
    // Button 0 is Cancel and button 1 is Continue, in the order of the titles checked above.
    pressAlertButton(0);
    settleDevice();
    EXPECT_TRUE(speaker->writes().empty());

    const bool lightBefore = page->lightButton()->selected();
    page->resetButton()->click();
    settle();
    pressAlertButton(1);
    settleDevice();
    EXPECT_EQ(written(), (std::vector<QByteArray>{bytes({7, 2, 20, 0, 0, 0, 0, 0})}));
    // The page does not reset its own controls when it sends the command. They keep their state
    // until the device reports new values.
    EXPECT_EQ(page->lightButton()->selected(), lightBefore);
}

TEST_F(Q17Page, TheNameFieldKeepsAtMostTwentyCharacters)
{
    openAnswered();
    VXNameEditor* editor = page->nameEditor();
    editor->editButton()->click();
    ASSERT_TRUE(editor->isEditing());
    page->nameValueField()->clear();
    type(QStringLiteral("abcdefghijklmnopqrst"));
    EXPECT_EQ(shownName(), QStringLiteral("abcdefghijklmnopqrst"));
    type(QStringLiteral("u"));
    EXPECT_EQ(shownName(), QStringLiteral("abcdefghijklmnopqrst")) << "a 21st character is taken back";

    // Typing it again from the start keeps the last full-length text.
    page->nameValueField()->setCursorPosition(0);
    type(QStringLiteral("x"));
    EXPECT_EQ(shownName(), QStringLiteral("abcdefghijklmnopqrst"));
    EXPECT_EQ(editor->maxString(), QStringLiteral("abcdefghijklmnopqrst"));
}

TEST_F(Q17Page, ALongPasteEndsAtTwentyCharacters)
{
    openAnswered();
    VXNameEditor* editor = page->nameEditor();
    editor->editButton()->click();
    page->nameValueField()->selectAll();
    // The text has 34 characters and arrives in one change, so the field never held a full-length
    // text of this edit to go back to. In that case the first 20 characters are kept.
    QApplication::clipboard()->setText(QStringLiteral("Conference room on the third floor"));
    page->nameValueField()->paste();
    EXPECT_LE(shownName().size(), 20);
    EXPECT_EQ(shownName(), QStringLiteral("Conference room on t"));
}

TEST_F(Q17Page, RenamingChecksConfirmsAndSends)
{
    openAnswered();
    VXNameEditor* editor = page->nameEditor();
    struct Refusal {
        const char* text;
        const char* tip;
        bool titled;
    };
    // Spaces alone count as an empty name on this page, while the Q14 Max sends them. Only this
    // refusal has a title; the one for the hyphen leaves it empty.
    for (const Refusal& refusal :
         {Refusal{"   ", "PleaseEnterName", true}, Refusal{"Room-4", "LetterNumberSpacerOnly", false}}) {
        SCOPED_TRACE(refusal.text);
        // A refusal leaves the editor open, and a click on the button would then save instead of
        // starting to edit. Only the first round needs the click.
        if (!editor->isEditing()) editor->editButton()->click();
        page->nameValueField()->clear();
        type(QString::fromLatin1(refusal.text));
        editor->editButton()->click();
        settle();
        ASSERT_EQ(tips().size(), 1);
        EXPECT_EQ(tips().first()->tipTextField()->text(), VXLocalized(refusal.tip));
        EXPECT_EQ(tips().first()->title(), refusal.titled ? VXLocalized("FailedChangeSetting") : QString());
        EXPECT_TRUE(editor->isEditing()) << "editing goes on";
        EXPECT_EQ(shownName(), QStringLiteral("Room 4")) << "the old name is back";
        closeTips();
    }
    EXPECT_TRUE(speaker->writes().empty());

    // Cancel puts the old name back and sends nothing.
    page->nameValueField()->clear();
    type(QStringLiteral("Desk 12"));
    editor->editButton()->click();
    settle();
    ASSERT_NE(popUp(), nullptr);
    EXPECT_EQ(popUp()->tipTextField()->text(), VXLocalized("DeviceRestartAfterChangingName"));
    // Editing ends when the question appears, not when it is answered, so the name cannot change
    // while the dialog is open.
    EXPECT_FALSE(editor->isEditing());
    EXPECT_FALSE(page->nameValueField()->isEditable());
    photograph(QStringLiteral("speakerphone/q17-rename-confirm"));
    popUp()->cancelButton()->click();
    settle();
    EXPECT_EQ(shownName(), QStringLiteral("Room 4"));
    EXPECT_TRUE(speaker->writes().empty());

    // Confirm sends the text as typed.
    editor->editButton()->click();
    page->nameValueField()->clear();
    // The trailing space is deliberate: the length has to be 8 and the space has to reach the
    // device, which shows that the text is not trimmed.
    type(QStringLiteral("Desk 12 "));
    photograph(QStringLiteral("speakerphone/q17-rename-editing"));
    editor->editButton()->click();
    settle();
    ASSERT_NE(popUp(), nullptr);
    popUp()->confirmButton()->click();
    settleDevice();
    ASSERT_FALSE(speaker->writes().empty());
    // Fifteen bytes are the seven of the header and the eight of the name, whose length stands
    // twice before it.
    EXPECT_EQ(speaker->writes().front().bytes.left(15),
              bytes({7, 2, 4, 0, 0, 8, 8, 'D', 'e', 's', 'k', ' ', '1', '2', ' '}));
    EXPECT_EQ(speaker->name(), QByteArray("Desk 12 "));
}

TEST_F(Q17Page, TheManifestDecidesTheRedPoint)
{
    plug(kQ17);
    serve(kManifestPath, spkManifest(QStringLiteral("0.2.1"), QStringLiteral("0.3.0")));
    open(kQ17Type);
    ASSERT_TRUE(waitFor([this] { return requestsFor(kManifestPath) >= 1; })) << "the version reply runs the check";
    // The page's own check is answered before the cases begin: each case judges the reply of its own check.
    ASSERT_TRUE(waitForReplies());
    struct Case {
        const char* what;
        QByteArray reply;
        bool unlimited;
        bool redPoint;
    };
    // The device runs 0.2.1/0.3.0. A newer part on either side lights the point, as 0.2.10 does
    // with an equal main part. The unlimited switch lights it for equal versions and even for a
    // reply that cannot be read.
    const Case cases[] = {
        {"newer main part", spkManifest(QStringLiteral("0.2.1"), QStringLiteral("0.3.1")), false, true},
        {"equal", spkManifest(QStringLiteral("0.2.1"), QStringLiteral("0.3.0")), false, false},
        {"older main part", spkManifest(QStringLiteral("0.2.1"), QStringLiteral("0.2.9")), false, false},
        {"numeric order", spkManifest(QStringLiteral("0.2.10"), QStringLiteral("0.3.0")), false, true},
        {"equal with the unlimited switch", spkManifest(QStringLiteral("0.2.1"), QStringLiteral("0.3.0")), true, true},
        {"not JSON with the unlimited switch", QByteArray("not json"), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The switch and the reply are both set before checkNow(), since the check judges them
        // together.
        setUnlimited(c.unlimited);
        serve(kManifestPath, c.reply);
        checkNow();
        EXPECT_EQ(page->checkButton()->isShowRedPoint(), c.redPoint);
    }
    setUnlimited(false);
    // A reply that is not JSON leaves the point and the model; so does a failed request.
    const std::shared_ptr<VXUpgradeModel> kept = page->upgradeInfo();
    ASSERT_NE(kept, nullptr);
    // Lit by hand, because a point that was already off could not show whether a failed check
    // leaves it alone or clears it.
    page->checkButton()->setIsShowRedPoint(true);
    serve(kManifestPath, "<html>", 200, "text/html");
    checkNow();
    EXPECT_TRUE(page->checkButton()->isShowRedPoint());
    serve(kManifestPath, "", 500);
    checkNow();
    EXPECT_TRUE(page->checkButton()->isShowRedPoint());
    EXPECT_EQ(page->upgradeInfo(), kept);
}

TEST_F(Q17Page, TheClickOffersTheUpgradeOrSaysItIsCurrent)
{
    plug(kQ17);
    serve(kManifestPath, spkManifest(QStringLiteral("0.2.1"), QStringLiteral("0.3.0")));
    open(kQ17Type);
    ASSERT_TRUE(clickUpdate());
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->content(), VXLocalized("LatestVersion"));
    pressAlertButton(0);
    EXPECT_TRUE(handedOn.empty());

    // The newer manifest is only served here; the click itself fetches and judges it, with no
    // separate check before it.
    serve(kManifestPath, spkManifest(QStringLiteral("0.2.1"), QStringLiteral("0.3.1")));
    ASSERT_TRUE(clickUpdate());
    ASSERT_NE(popUp(), nullptr);
    EXPECT_EQ(popUp()->tipTextField()->text(), VXLocalized("FoundNewVersionTips"));
    popUp()->confirmButton()->click();
    settle();
    ASSERT_EQ(handedOn.size(), 1u);
    EXPECT_EQ(handedOn[0].first, record);
    ASSERT_NE(handedOn[0].second, nullptr);
    EXPECT_EQ(handedOn[0].second->kernel_version, QStringLiteral("0.3.1"));

    // A failed request with no red point says the network failed, not that the firmware is current.
    serve(kManifestPath, spkManifest(QStringLiteral("0.2.1"), QStringLiteral("0.3.0")));
    // The offer above left the red point on. This check against an equal manifest clears it, so
    // that the failed request that follows meets a page with nothing to offer.
    checkNow();
    serve(kManifestPath, "", 503);
    ASSERT_TRUE(clickUpdate());
    EXPECT_TRUE(alerts().isEmpty());
    ASSERT_FALSE(toasts().isEmpty());
    EXPECT_EQ(toasts().last()->textField()->text(), VXLocalized("NetworkAbnormalTips"));
}

TEST_F(Q17Page, TheUnlimitedSwitchWithoutAManifestHandsOnNoModel)
{
    plug(kQ17);
    serve(kManifestPath, "nothing here", 200, "text/plain");
    // Set before the page opens, so the check started by the version reply already runs with the
    // switch on.
    setUnlimited(true);
    open(kQ17Type);
    ASSERT_TRUE(clickUpdate());
    ASSERT_NE(popUp(), nullptr);
    popUp()->confirmButton()->click();
    settle();
    ASSERT_EQ(handedOn.size(), 1u);
    // The offer comes from the switch alone, so code that takes the hand-on has to expect a null
    // model.
    EXPECT_EQ(handedOn[0].second, nullptr);
}

TEST_F(Q17Page, TheEnvironmentChoosesTheAddress)
{
    plug(kQ17);
    open(kQ17Type, false);
    setTestEnvironment(true);
    // The address is worked out when it is asked for, so the same page follows the environment
    // without being built again. Test and production differ in the folder as well as in the base.
    EXPECT_EQ(page->firmwareCheck()->manifestAddress(), server.baseUrl() + kTestPrefix + kManifestPath);
    setTestEnvironment(false);
    EXPECT_EQ(page->firmwareCheck()->manifestAddress(),
              kProductionBase + QStringLiteral("Speaker/device_upgrade_Q17_new.json"));
    // Leaves the test environment on, in which the manifests come from the local server.
    setTestEnvironment(true);
}

TEST_F(Q17Page, TheDevelopmentModeLightsThePointAndOffersTheLocalCopy)
{
    plug(kQ17);
    serve(kManifestPath, spkManifest(QStringLiteral("0.2.1"), QStringLiteral("0.3.0")));
    ModeManager& mode = ModeManager::manager();
    mode.setModeState(1);
    mode.mkModeDir();
    open(kQ17Type, false);
    const QString address = page->firmwareCheck()->manifestAddress();
    // A copy from an earlier run would hide the fetch that the test waits for below.
    QFile::remove(QDir(mode.modeDir()).filePath(QStringLiteral("device_upgrade_Q17_new.json")));
    checkNow();
    // The point lights although no device is set and no copy is there yet, so it does not depend
    // on comparing versions in this mode.
    EXPECT_TRUE(page->checkButton()->isShowRedPoint());
    // The missing local copy is fetched; a click offers it once it is there.
    ASSERT_TRUE(waitFor([&] { return mode.isExistJsonWithURL(address); }));
    ASSERT_TRUE(clickUpdate());
    ASSERT_NE(popUp(), nullptr);
    popUp()->confirmButton()->click();
    settle();
    ASSERT_EQ(handedOn.size(), 0u) << "no device: nothing is handed on";
    // Confirming has no device to hand on, but the model read from the local copy is still kept by
    // the page.
    EXPECT_NE(page->upgradeInfo(), nullptr);
}

TEST_F(Q17Page, WithoutADeviceNothingIsSentAndNothingFails)
{
    plug(kQ17);
    open(kQ17Type, false);
    // Each handler below has to check for a missing device before it sends. The reset still asks
    // its question, and confirming it sends nothing.
    page->setDevice(nullptr);
    page->lightButton()->click();
    page->btSwitchButton()->click();
    page->slider(2);
    page->timePopUpButton()->itemSelected(1);
    page->resetButton()->click();
    settle();
    pressAlertButton(1);
    settleDevice();
    EXPECT_TRUE(speaker->writes().empty());
    // Without a device the version text falls back to 0.0.0, and the name field is empty.
    EXPECT_EQ(page->sVersionValueField()->text(), QStringLiteral("%1: V 0.0.0").arg(VXLocalized("Version")));
    EXPECT_TRUE(page->nameValueField()->text().isEmpty());
}

TEST_F(Q17Page, RepliesAfterThePageIsGoneTouchNothing)
{
    openAnswered();
    delete page;
    // The fixture holds this pointer, so it is cleared to keep later code from using the deleted
    // page.
    page = nullptr;
    ASSERT_TRUE(speaker->sendInputReport(textReport(3, "Late")));
    // A version reply would normally ask for the MAC and start a firmware check, so it would reach
    // the most code if the page were still subscribed.
    ASSERT_TRUE(speaker->sendInputReport(report({7, 2, 9, 0, 0, 6, 6, 0, 2, 2, 0, 3, 0})));
    settleDevice();
    // Destroying the page has to remove its subscription, because the device record outlives it
    // and would otherwise call into freed memory.
    EXPECT_EQ(std::dynamic_pointer_cast<VXHIDDevice>(record)->events().subscriberCount(), 0u);
}

TEST_F(Q17Page, Screenshot)
{
    openAnswered();
    // Bluetooth comes first, since the reconnect switch is disabled and cleared while it is off.
    // The gain byte 0x82 further down puts the slider at 2.
    inject(report({7, 2, 25, 0, 0, 1, 1, 1}));
    inject(report({7, 2, 23, 0, 0, 1, 1, 1}));
    inject(report({7, 2, 7, 0, 0, 1, 1, 60}));
    inject(report({7, 2, 16, 0, 0, 1, 1, 0x82}));
    page->checkButton()->setIsShowRedPoint(true);
    // Tall enough for the whole column.
    window.resize(1138, 900);
    page->resize(1138, 900);
    settle();
    widgettest::saveScreenshot(widgettest::grabWithPopovers(&window), QStringLiteral("speakerphone/q17-page"));
    // The version line has to end about 40 pixels above the lower edge of the settings view, so
    // the whole column fits in the picture.
    EXPECT_LE(page->sVersionValueField()->geometry().bottom() + 40, page->settingView()->height() + 1);
}

} // namespace
