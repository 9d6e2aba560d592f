// The Q14 Max page against a simulated speakerphone: its paced burst, the pickup pattern, the name
// limit and confirmation that follow the firmware, the update button that waits for the MAC reply,
// and the check that only a press runs.
#include "SpeakerphonePageFixture.h"

#include "../../widgets/Screenshot.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/speakerphone/VXQ14MaxDetailView.h"
#include "support/EventLoop.h"
#include "widgets/account/VXInputTextField.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/slider/VXSlider.h"
#include "widgets/toast/VXSheetLabel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QTest>

namespace {

using spktest::bytes;
using spktest::report;
using spktest::spkManifest;
using spktest::textReport;

constexpr std::uint16_t kQ14Max = 0x2002;
constexpr std::uint64_t kQ14MaxType = 67;
const QString kManifestPath = QStringLiteral("Q14MAX/device_upgrade_Q14Max.json");

// Seven header bytes, the six version bytes and 19 zeros make up a 32-byte report. The header
// gives the payload length 6 twice, so a list of another size would contradict both length bytes
// and change the size of the report.
QByteArray versionReply(std::initializer_list<int> sixBytes)
{
    return bytes({7, 2, 9, 0, 0, 6, 6}) + bytes(sixBytes) + QByteArray(32 - 13, '\0');
}

class Q14MaxPage : public spktest::SpeakerphonePage<VXQ14MaxDetailView> {
protected:
    // The page with its whole burst answered and its writes cleared.
    void openAnswered()
    {
        plug(kQ14Max);
        // The version has to be in the simulated speaker before open(), because opening starts the
        // reads that fetch it. These six bytes become the text "0.3.1/0.4.2", which sorts after
        // "0.2.9/0.3.0", so tests that start here have the long name limit.
        speaker->setVersion(bytes({0, 3, 1, 0, 4, 2}));
        open(kQ14MaxType);
        // The reads wait on the simulated clock, so time is moved on by hand, and settleDevice()
        // handles each reply before the next step. Twelve steps go past the last read, expected at
        // 550 ms, and leave room for what its reply sets off.
        for (int step = 0; step < 12; ++step) {
            world.advanceMs(devices::kReadBurstPauseMs);
            settleDevice();
        }
        speaker->clearWrites();
    }
    QString shownName() const { return page->nameValueField()->text(); }
    void type(const QString& text) { QTest::keyClicks(page->nameValueField(), text); }
    // Presses the update button of a device at `version`; true when anything was shown.
    bool press(const QByteArray& manifest, int status = 200)
    {
        // The reply is replaced before the click, so each press is judged by its own manifest and
        // not by an earlier one.
        serve(kManifestPath, manifest, status);
        return clickUpdate();
    }
};

TEST_F(Q14MaxPage, TheBurstPausesAfterEachRead)
{
    plug(kQ14Max);
    // Taken before the page opens, because the first read is expected at offset 0.
    const std::int64_t start = world.clock->nowMs();
    open(kQ14MaxType);
    for (int step = 0; step < 12; ++step) {
        world.advanceMs(devices::kReadBurstPauseMs);
        settleDevice();
    }
    // The offsets are 50 ms apart except after the standby read at 100, where the next one comes
    // two pauses later. Adding or removing a read shifts every later time in this list.
    const std::vector<std::pair<QByteArray, std::int64_t>> expected = {
        {bytes({7, 2, 3, 0, 0, 0, 0, 0}), 0},    {bytes({7, 2, 12, 0, 0, 1, 1, 0}), 50},
        {bytes({7, 2, 7, 0, 0, 0, 0, 0}), 100},  {bytes({7, 2, 10, 0, 0, 1, 1, 2}), 200},
        {bytes({7, 2, 5, 0, 0, 0, 0, 0}), 250},  {bytes({7, 2, 16, 0, 0, 0, 0, 0}), 300},
        {bytes({7, 4, 12, 0, 0, 0, 0, 0}), 350}, {bytes({7, 2, 21, 0, 0, 0, 0, 0}), 400},
        {bytes({7, 2, 18, 0, 0, 0, 0, 0}), 450}, {bytes({7, 2, 25, 0, 0, 0, 0, 0}), 500},
        {bytes({7, 2, 9, 0, 0, 0, 0, 0}), 550},
    };
    std::vector<std::pair<QByteArray, std::int64_t>> reads;
    for (const auto& write : speaker->writes()) {
        // Eight bytes cover the header and the one parameter that some reads carry, such as the 2
        // in the sound read.
        const QByteArray head = write.bytes.left(8);
        // The follow-ups of the replies (reconnect off, the MAC read) are not part of the burst.
        if (head == bytes({7, 2, 24, 0, 0, 1, 1, 0}) || head == bytes({7, 2, 1, 0, 0, 0, 0, 0})) continue;
        reads.emplace_back(head, write.timeMs - start);
    }
    EXPECT_EQ(reads, expected) << "no UUID read";
    EXPECT_EQ(requests(), 0) << "the version reply runs no check";
}

TEST_F(Q14MaxPage, TheNameLimitFollowsTheVersionText)
{
    openAnswered();
    struct Case {
        const char* what;
        QByteArray reply;
        int limit;
    };
    // The version bytes are printed in hex and compared as text with "0.2.9/0.3.0", which itself
    // gets the long limit. Byte 16 becomes "10", and "0.2.10" sorts below "0.2.9" because '1'
    // comes before '9'. Byte 10 becomes "a", which sorts after '9'. The first part decides when it
    // differs, so 0.2.8/9.9.9 stays at 9.
    const Case cases[] = {
        {"0.2.9/0.3.0 itself", versionReply({0, 2, 9, 0, 3, 0}), 20},
        {"0.2.8/9.9.9", versionReply({0, 2, 8, 9, 9, 9}), 9},
        {"0.3.0/0.0.0", versionReply({0, 3, 0, 0, 0, 0}), 20},
        {"0.2.10 orders before 0.2.9 as text", versionReply({0, 2, 16, 0, 3, 0}), 9},
        {"0.2.a orders after 0.2.9 as text", versionReply({0, 2, 10, 0, 3, 0}), 20},
    };
    // The same page takes all the replies in turn, so the limit has to fall as well as rise: 20,
    // 9, 20, 9, 20.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inject(c.reply);
        EXPECT_EQ(page->btNameLen(), c.limit);
    }
}

TEST_F(Q14MaxPage, RenamingBeforeAnyVersionAsksWithTheShortNameTip)
{
    plug(kQ14Max);
    // With false the page has no device yet, so no version reply arrives and the limit stays 0.
    open(kQ14MaxType, false);
    ASSERT_EQ(page->btNameLen(), 0);
    VXNameEditor* editor = page->nameEditor();
    editor->editButton()->click();
    type(QStringLiteral("Desk"));
    // A limit of 0 does not stop the rename. The save still reaches the confirmation, with the
    // same tip as firmware that has the nine-character limit.
    editor->editButton()->click();
    settle();
    ASSERT_NE(popUp(), nullptr);
    EXPECT_EQ(popUp()->tipTextField()->text(), VXLocalized("ChangeLanguageOffDevice"));
    popUp()->cancelButton()->click();
    settle();
}

TEST_F(Q14MaxPage, TheNameRulesOfTheQ14Max)
{
    openAnswered();
    // Replaces the limit of 20 that openAnswered() leaves behind, since "0.2.8" sorts below
    // "0.2.9".
    inject(versionReply({0, 2, 8, 0, 3, 0}));
    ASSERT_EQ(page->btNameLen(), 9);
    VXNameEditor* editor = page->nameEditor();
    editor->editButton()->click();
    page->nameValueField()->clear();
    type(QStringLiteral("abcdefghi"));
    type(QStringLiteral("j"));
    EXPECT_EQ(shownName(), QStringLiteral("abcdefghi")) << "a tenth character is taken back";

    struct Refusal {
        QString text;
        const char* tip;
    };
    // Editing goes on after a refusal, so the second round needs no click to start it again. The
    // empty text fails the first test, the hyphen the second.
    for (const Refusal& refusal :
         {Refusal{QString(), "PleaseEnterName"}, Refusal{"Room-4", "LetterNumberSpacerOnly"}}) {
        SCOPED_TRACE(refusal.tip);
        page->nameValueField()->clear();
        type(refusal.text);
        editor->editButton()->click();
        settle();
        ASSERT_EQ(tips().size(), 1);
        EXPECT_EQ(tips().first()->tipTextField()->text(), VXLocalized(refusal.tip));
        // The Q17 page puts the old name back at this point; here the user goes on from the
        // refused text.
        EXPECT_EQ(shownName(), refusal.text) << "the field keeps the typed text";
        EXPECT_TRUE(editor->isEditing());
        closeTips();
    }

    // Three spaces pass both tests and are sent unchanged, after the short-name confirmation.
    page->nameValueField()->clear();
    type(QStringLiteral("   "));
    editor->editButton()->click();
    settle();
    ASSERT_NE(popUp(), nullptr);
    EXPECT_EQ(popUp()->tipTextField()->text(), VXLocalized("ChangeLanguageOffDevice"));
    // Cleared right before confirming, so the front write below is the rename itself. It carries
    // the length 3 twice and then the three spaces.
    speaker->clearWrites();
    popUp()->confirmButton()->click();
    settleDevice();
    ASSERT_FALSE(speaker->writes().empty());
    EXPECT_EQ(speaker->writes().front().bytes.left(10), bytes({7, 2, 4, 0, 0, 3, 3, ' ', ' ', ' '}));

    // From 0.2.9/0.3.0 on, the confirmation is the usual one.
    inject(versionReply({0, 2, 9, 0, 3, 0}));
    // The confirmed rename has ended editing, so this click starts it again.
    editor->editButton()->click();
    page->nameValueField()->clear();
    type(QStringLiteral("Desk"));
    editor->editButton()->click();
    settle();
    ASSERT_NE(popUp(), nullptr);
    EXPECT_EQ(popUp()->tipTextField()->text(), VXLocalized("DeviceRestartAfterChangingName"));
}

TEST_F(Q14MaxPage, ThePickupPattern)
{
    openAnswered();
    inject(report({7, 2, 21, 0, 0, 1, 1, 1}));
    EXPECT_EQ(page->anglePopUpButton()->itemIndex(), 1);
    EXPECT_EQ(page->anglePopUpButton()->titleOfCurrentItem(), VXLocalized("Unidirectional"));
    // Value 5 has no entry in the menu. The index from the previous reply has to stay, as an
    // unchecked byte would select an item that does not exist.
    inject(report({7, 2, 21, 0, 0, 1, 1, 5}));
    EXPECT_EQ(page->anglePopUpButton()->itemIndex(), 1) << "a pattern without a choice changes nothing";
    EXPECT_TRUE(speaker->writes().empty());
    QImage shot = widgettest::grabWithPopovers(&window);
    page->anglePopUpButton()->showMenu();
    settle();
    ASSERT_TRUE(page->anglePopUpButton()->isMenuShown());
    {
        // The menu is a window of its own, kept inside the (small) offscreen screen: draw it under
        // its button, where a screen of the window's size shows it.
        VXPopUpButton* button = page->anglePopUpButton();
        // The difference of the two global points is the button's place inside the window, and the
        // menu goes 2 pixels below its lower edge. The braces end the painter before the image is
        // saved.
        QPainter painter(&shot);
        painter.drawPixmap(button->mapToGlobal(QPoint(0, button->height() + 2)) - window.mapToGlobal(QPoint(0, 0)),
                           button->menu()->grab());
    }
    widgettest::saveScreenshot(shot, QStringLiteral("speakerphone/q14max-pickup"));
    // itemSelected() counts from one while itemIndex() counts from zero, so item 1 is the first
    // choice and sends the value 0. The set command 22 is the read command 21 plus one.
    page->anglePopUpButton()->itemSelected(1);
    page->anglePopUpButton()->closeMenu();
    settleDevice();
    EXPECT_EQ(written(), (std::vector<QByteArray>{bytes({7, 2, 22, 0, 0, 1, 1, 0})}));
    EXPECT_EQ(page->gainSlider()->numberOfTickMarks(), 0);
}

TEST_F(Q14MaxPage, TheUpdateButtonWaitsForTheMacReply)
{
    plug(kQ14Max);
    open(kQ14MaxType, false);
    EXPECT_FALSE(page->checkButton()->isEnabled());
    page->setDevice(record);
    // Setting the device starts the paced burst, but the test does not advance the clock, so the
    // version read, whose reply asks for the MAC, is not due yet. The reply injected below is what
    // enables the button.
    settleDevice();
    EXPECT_FALSE(page->checkButton()->isEnabled());
    inject(report({7, 2, 1, 0, 0, 6, 6, 0xA0, 0x1B, 0x2C, 0x3D, 0x4E, 0x05}));
    EXPECT_TRUE(page->checkButton()->isEnabled());
    // Each byte is printed in lower-case hex without padding, so 0x05 ends the text as "5".
    EXPECT_EQ(std::dynamic_pointer_cast<VXSPKDevice>(record)->mac(), QStringLiteral("a0:1b:2c:3d:4e:5"));
}

TEST_F(Q14MaxPage, ThePressJudgesBothParts)
{
    openAnswered();
    // The Bluetooth part stands before the slash and the main part after it, the same order as the
    // arguments of spkManifest().
    ASSERT_EQ(record->version(), QStringLiteral("0.3.1/0.4.2"));
    struct Case {
        const char* what;
        QByteArray manifest;
        bool offered;
    };
    // One newer part is enough for an offer, even when the other is older. Parts are compared by
    // number: 0.4.10 beats 0.4.2, though as text it would sort below it. Empty versions count as
    // current, not as a failed check.
    const Case cases[] = {
        {"a newer main part in numeric order", spkManifest("0.3.1", "0.4.10"), true},
        {"equal", spkManifest("0.3.1", "0.4.2"), false},
        {"a newer Bluetooth part with an older main part", spkManifest("0.3.2", "0.4.1"), true},
        {"no versions", spkManifest("", ""), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(press(c.manifest));
        if (c.offered) {
            ASSERT_NE(popUp(), nullptr);
            EXPECT_EQ(popUp()->tipTextField()->text(), VXLocalized("FoundNewVersionTips"));
            popUp()->cancelButton()->click();
        } else {
            ASSERT_EQ(alerts().size(), 1);
            EXPECT_EQ(alerts().first()->content(), VXLocalized("LatestVersion"));
            pressAlertButton(0);
        }
        settle();
        // A press does not light the red point here, even when it has just made an offer.
        EXPECT_FALSE(page->checkButton()->isShowRedPoint());
    }
    // The unlimited switch plays no part.
    setUnlimited(true);
    ASSERT_TRUE(press(spkManifest("0.3.1", "0.4.2")));
    EXPECT_EQ(alerts().size(), 1);
    pressAlertButton(0);
    setUnlimited(false);
    // Confirming hands on that press's model.
    ASSERT_TRUE(press(spkManifest("0.3.1", "0.4.3")));
    ASSERT_NE(popUp(), nullptr);
    popUp()->confirmButton()->click();
    settle();
    ASSERT_EQ(handedOn.size(), 1u);
    ASSERT_NE(handedOn[0].second, nullptr);
    EXPECT_EQ(handedOn[0].second->kernel_version, QStringLiteral("0.4.3"));
    // The model travels only with the hand-on. The Q17 page, in contrast, keeps the model of its
    // last readable manifest.
    EXPECT_EQ(page->upgradeInfo(), nullptr) << "nothing of a press is kept";
}

TEST_F(Q14MaxPage, PressesThatEndWithoutAnOffer)
{
    openAnswered();
    // A failed fetch shows the network toast.
    ASSERT_TRUE(press("", 503));
    ASSERT_FALSE(toasts().isEmpty());
    EXPECT_EQ(toasts().last()->textField()->text(), VXLocalized("NetworkAbnormalTips"));
    EXPECT_TRUE(alerts().isEmpty());

    // A reply that is not JSON, and a device version without "/": the check could not be made, and
    // the press says so.
    for (const auto& [what, body, version] :
         {std::tuple{"not JSON", QByteArray("<html>"), QStringLiteral("0.3.1/0.4.2")},
          std::tuple{"a version without a slash", spkManifest("9.9.9", "9.9.9"), QStringLiteral("1.0.0")}}) {
        SCOPED_TRACE(what);
        // The first round keeps the device's own version, so only the body can spoil the check.
        // The second serves a manifest far newer than the device, so only the missing slash
        // prevents an offer.
        record->setVersion(version);
        serve(kManifestPath, body, 200, "application/json");
        // The failed fetch above already counts as a request, so the wait compares with the count
        // before this press.
        const int before = requestsFor(kManifestPath);
        // A toast left by the failed fetch would break the check below that this press shows none.
        qDeleteAll(toasts());
        page->firmwareUpgrade();
        ASSERT_TRUE(waitFor([&] { return requestsFor(kManifestPath) > before; }));
        ASSERT_TRUE(waitForReplies());
        EXPECT_EQ(popUp(), nullptr);
        ASSERT_EQ(alerts().size(), 1);
        EXPECT_EQ(alerts().first()->content(), VXLocalized("CheckedFailed"));
        EXPECT_TRUE(toasts().isEmpty());
        pressAlertButton(0);
    }
}

TEST_F(Q14MaxPage, TheDevelopmentModeOffersTheLocalCopy)
{
    openAnswered();
    ModeManager& mode = ModeManager::manager();
    mode.setModeState(1);
    mode.mkModeDir();
    const QString copyPath = QDir(mode.modeDir()).filePath(QStringLiteral("device_upgrade_Q14Max.json"));
    // A copy left by an earlier run would be offered by the first press, which has to find none.
    QFile::remove(copyPath);
    serve(kManifestPath, spkManifest("0.0.1", "0.0.1"));
    // The first press starts fetching the missing copy and ends without a result.
    page->firmwareUpgrade();
    ASSERT_TRUE(waitFor([&] { return QFile::exists(copyPath); }));
    EXPECT_EQ(popUp(), nullptr);
    // A later press offers it, older though it is.
    ASSERT_TRUE(clickUpdate());
    ASSERT_NE(popUp(), nullptr);
    popUp()->confirmButton()->click();
    settle();
    ASSERT_EQ(handedOn.size(), 1u);
    EXPECT_EQ(handedOn[0].second->kernel_version, QStringLiteral("0.0.1"));
    QFile::remove(copyPath);
}

TEST_F(Q14MaxPage, Screenshot)
{
    openAnswered();
    inject(report({7, 2, 21, 0, 0, 1, 1, 0}));
    inject(report({7, 2, 25, 0, 0, 1, 1, 1}));
    window.resize(1138, 960);
    page->resize(1138, 960);
    settle();
    widgettest::saveScreenshot(widgettest::grabWithPopovers(&window), QStringLiteral("speakerphone/q14max-page"));
    // The burst in openAnswered() ran as far as the MAC reply, which enables the button.
    EXPECT_TRUE(page->checkButton()->isEnabled());
}

} // namespace
