// The Q14 and Q13 pages against a simulated compact speakerphone (21-byte feature reports): their
// bursts, what each reply shows, what each control sends, and the name editing of both pages.
#include "SpeakerphonePageFixture.h"

#include "../../widgets/Screenshot.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/common/VXNameEditor.h"
#include "pages/speakerphone/VXQ13DetailView.h"
#include "pages/speakerphone/VXQ14DetailView.h"
#include "widgets/account/VXInputTextField.h"
#include "widgets/button/VXButton.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/slider/VXSlider.h"

#include <QLabel>
#include <QTest>

namespace {

using spktest::bytes;

// The product id builds the simulated USB identity and the type number picks the page. openCompact
// takes them as separate arguments, so the two constants of one model must be passed together.
constexpr std::uint16_t kQ14 = 0x1800;
constexpr std::uint64_t kQ14Type = 66;
constexpr std::uint16_t kQ13 = 0x1700;
constexpr std::uint64_t kQ13Type = 68;

// A 21-byte report 7 with the given leading bytes.
QByteArray report21(std::initializer_list<int> values)
{
    // Takes at most 21 values: the padding fills up to that size and nothing here shortens a
    // longer list. Nine leading bytes, for example, are followed by twelve zeros.
    QByteArray out = bytes(values);
    return out + QByteArray(21 - out.size(), '\0');
}
// A name reply with its length in byte 6 and its text from byte 7, where 14 bytes remain. A
// negative `length` means the real size, so "Desk 7" gives 6 in byte 6, six letters and eight
// zeros. Passing a length lets a test claim more text than the report can hold.
QByteArray nameReport(const QByteArray& name, int length = -1)
{
    QByteArray out = bytes({7, 2, 3, 0, 0, 0, length < 0 ? int(name.size()) : length}) + name.left(14);
    return out + QByteArray(21 - out.size(), '\0');
}

// Setup and typing helpers shared by the tests of both pages. The base class depends on `Page`, so
// its members need the `Base::` prefix in here, while the tests use the two concrete aliases below
// and can name them directly.
template <class Page>
class QSeriesPage : public spktest::SpeakerphonePage<Page> {
protected:
    using Base = spktest::SpeakerphonePage<Page>;
    // A compact speakerphone of `productId` (version 1.0.a/2.3.4, name "Room 4") with a page of `type`.
    void openCompact(std::uint16_t productId, std::uint64_t type, bool clearAfter = true)
    {
        sim::SimIdentity identity = devicetab::hidIdentity(productId, 0x01200000);
        Base::speaker = std::make_unique<sim::SimSpeakerphone>(Base::world.hid, Base::world.usb,
                                                               sim::SimSpeakerphone::Model::Compact, identity);
        // Version and name are set before plugging in, so that the first reads of the page already
        // find them.
        Base::speaker->setVersion(bytes({1, 0, 10, 2, 3, 4}));
        Base::speaker->setName("Room 4");
        Base::speaker->plug();
        Base::world.startManager();
        Base::world.settle();
        // The record is looked up after the announcement delay has run on the simulated clock.
        Base::world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
        Base::record = Base::world.recordFor(*Base::speaker);
        ASSERT_NE(Base::record, nullptr);
        // Taken right before the page gets its device, so the burst tests can compare write times
        // with the moment of opening.
        openedAt = Base::world.clock->nowMs();
        Base::open(type);
        // Q13 sends its second request 50 ms after its first. Without this step on the simulated
        // clock the version would not have been asked for or shown yet.
        Base::world.advanceMs(devices::kReadBurstPauseMs);
        Base::settleDevice();
        // Most tests count writes from zero, so the opening burst is dropped. The burst tests pass
        // false to keep it.
        if (clearAfter) Base::speaker->clearWrites();
    }
    // The text in the field, which can differ from `btName()`, the name last read from the device,
    // once something was typed or sent.
    QString shownName() const { return Base::page->nameValueField()->text(); }
    std::int64_t openedAt = 0;
    // Sends one key event per character, so the editor reacts to each of them. The text goes in at
    // the cursor or replaces the selection.
    void type(const QString& text) { QTest::keyClicks(Base::page->nameValueField(), text); }
    // Opens the editor, replaces the field's text by `text` as typed, and presses Save.
    void saveTyped(const QString& text)
    {
        VXNameEditor* editor = Base::page->nameEditor();
        // One button both starts editing and saves. After a refusal the editor is still open, and
        // a click here would save the old text instead of opening it.
        if (!editor->isEditing()) editor->editButton()->click();
        Base::page->nameValueField()->selectAll();
        bool ascii = true;
        for (QChar character : text) ascii = ascii && character.unicode() < 0x80;
        // Typing an empty text would send no key and leave the selected name in place, so Delete
        // removes it.
        if (text.isEmpty())
            QTest::keyClick(Base::page->nameValueField(), Qt::Key_Delete);
        else if (ascii)
            type(text);
        else
            Base::page->nameValueField()->insert(text); // typed through an input method

        // This second press is Save. What follows depends on the text: a tip for a refused name or
        // a pop-up asking for confirmation.
        editor->editButton()->click();
        Base::settle();
    }
};

using Q14Page = QSeriesPage<VXQ14DetailView>;
using Q13Page = QSeriesPage<VXQ13DetailView>;

TEST_F(Q14Page, TheBurstReadsSevenSettingsAtOnce)
{
    openCompact(kQ14, kQ14Type, false);
    const std::int64_t start = openedAt;
    // The comparison includes the order. Byte 2 selects what is read; the reply cases further down
    // show 3 for the name, 12 light, 10 button tone, 5 noise reduction, 7 standby and 9 version.
    const std::vector<QByteArray> expected = {
        bytes({7, 2, 3, 0, 0, 0, 0, 0}), bytes({7, 2, 12, 0, 0, 1, 1, 0}), bytes({7, 2, 10, 0, 0, 1, 1, 2}),
        bytes({7, 2, 5, 0, 0, 0, 0, 0}), bytes({7, 2, 14, 0, 0, 0, 0, 0}), bytes({7, 2, 7, 0, 0, 0, 0, 0}),
        bytes({7, 2, 9, 0, 0, 0, 0, 0}),
    };
    EXPECT_EQ(written(), expected);
    // `written()` cuts each report to 8 bytes, so the full size is checked here, together with the
    // time: all requests leave in the same simulated millisecond.
    for (const auto& write : speaker->writes()) {
        EXPECT_EQ(write.timeMs, start);
        EXPECT_EQ(write.kind, platform::HidReportKind::Feature);
        EXPECT_EQ(write.bytes.size(), 21);
    }
    EXPECT_EQ(shownName(), QStringLiteral("Room 4"));
    EXPECT_EQ(page->btName(), QStringLiteral("Room 4"));
    // Each version byte is shown as a hexadecimal digit: 1, 0, 10, 2, 3, 4 becomes 1.0.a/2.3.4.
    EXPECT_EQ(page->sVersionValueField()->text(), QStringLiteral("%1: V 1.0.a/2.3.4").arg(VXLocalized("Version")));
    EXPECT_EQ(page->gainSlider(), nullptr);
    EXPECT_FALSE(page->btSwitchButton()->isVisible());
    EXPECT_EQ(page->checkButton(), nullptr) << "no firmware check";
}

TEST_F(Q13Page, TheBurstReadsNameThenVersion)
{
    openCompact(kQ13, kQ13Type, false);
    const std::int64_t start = openedAt;
    // Has to stop the test on a wrong count, because the writes are indexed below.
    ASSERT_EQ(speaker->writes().size(), 2u);
    EXPECT_EQ(written(), (std::vector<QByteArray>{bytes({7, 2, 3, 0, 0, 0, 0, 0}), bytes({7, 2, 9, 0, 0, 0, 0, 0})}));
    EXPECT_EQ(speaker->writes()[0].timeMs, start);
    EXPECT_EQ(speaker->writes()[1].timeMs, start + 50);
    EXPECT_EQ(page->sVersionValueField()->text(), QStringLiteral("%1:1.0.a/2.3.4").arg(VXLocalized("SoftwareVersion")));
    EXPECT_EQ(shownName(), QStringLiteral("Room 4"));
    ASSERT_NE(page->pictureView(), nullptr);
    EXPECT_EQ(page->pictureView()->size(), QSize(360, 360));
}

// The cases run in order on one page, and some rely on the state left by the one before. "Another
// sound type" and "another group" prove that nothing changed only because the button was switched
// on just before.
TEST_F(Q14Page, RepliesSetTheControlsAndSendNothingBack)
{
    openCompact(kQ14, kQ14Type);
    struct Case {
        const char* what;
        QByteArray reply;
        std::function<void(VXQ14DetailView&)> expect;
    };
    // `itemIndex()` counts from 0: 30, 60 and 120 minutes' entries are 0, 1 and 2, and a value
    // that matches none of them falls to entry 3.
    const auto standby = [](int item) {
        return [item](VXQ14DetailView& p) { EXPECT_EQ(p.timePopUpButton()->itemIndex(), item); };
    };
    const Case cases[] = {
        {"standby 30", report21({7, 2, 7, 0, 0, 1, 1, 30}), standby(0)},
        {"standby 60", report21({7, 2, 7, 0, 0, 1, 1, 60}), standby(1)},
        {"standby 120", report21({7, 2, 7, 0, 0, 1, 1, 120}), standby(2)},
        {"standby 45 is always on", report21({7, 2, 7, 0, 0, 1, 1, 45}), standby(3)},
        {"standby 60 again", report21({7, 2, 7, 0, 0, 1, 1, 60}), standby(1)},
        {"standby 0 is always on", report21({7, 2, 7, 0, 0, 1, 1, 0}), standby(3)},
        {"light on", report21({7, 2, 12, 0, 0, 2, 2, 0, 1}),
         [](VXQ14DetailView& p) { EXPECT_TRUE(p.lightButton()->selected()); }},
        {"light: byte 8 decides over byte 7", report21({7, 2, 12, 0, 0, 2, 2, 1, 0}),
         [](VXQ14DetailView& p) { EXPECT_FALSE(p.lightButton()->selected()); }},
        {"button tone on", report21({7, 2, 10, 0, 0, 2, 2, 2, 1}),
         [](VXQ14DetailView& p) { EXPECT_TRUE(p.soundButton()->selected()); }},
        {"another sound type changes nothing", report21({7, 2, 10, 0, 0, 2, 2, 1, 0}),
         [](VXQ14DetailView& p) { EXPECT_TRUE(p.soundButton()->selected()); }},
        {"noise reduction on", report21({7, 2, 5, 0, 0, 1, 1, 1}),
         [](VXQ14DetailView& p) { EXPECT_TRUE(p.noiseButton()->selected()); }},
        {"another group is ignored", report21({7, 3, 5, 0, 0, 1, 1, 0}),
         [](VXQ14DetailView& p) { EXPECT_TRUE(p.noiseButton()->selected()); }},
        {"version with letters, two groups", report21({7, 2, 9, 0, 0, 9, 9, 1, 0, 10, 2, 3, 4, 5, 6, 7}),
         [](VXQ14DetailView& p) {
             // Bytes 7 to 12 give the two groups. Bytes 13 to 15 hold 5, 6, 7 and must not appear
             // on this page, unlike on the Q13 page.
             EXPECT_EQ(p.sVersionValueField()->text(), QStringLiteral("%1: V 1.0.a/2.3.4").arg(VXLocalized("Version")));
         }},
        {"a name", nameReport("Desk 7"),
         [](VXQ14DetailView& p) {
             // One name reply updates three places: the field, the name last read, and the text
             // held by the editor.
             EXPECT_EQ(p.nameValueField()->text(), QStringLiteral("Desk 7"));
             EXPECT_EQ(p.btName(), QStringLiteral("Desk 7"));
             EXPECT_EQ(p.nameEditor()->maxString(), QStringLiteral("Desk 7"));
         }},
        {"a name length past the report is cut at its end", nameReport("ABCDEFGHIJKLMN", 40),
         [](VXQ14DetailView& p) { EXPECT_EQ(p.btName(), QStringLiteral("ABCDEFGHIJKLMN")); }},
        {"a name that is not UTF-8 is empty", nameReport(bytes({'R', 0xC3, 0x28})),
         [](VXQ14DetailView& p) {
             // 0xC3 opens a two-byte UTF-8 sequence and 0x28 cannot continue it. The whole name is
             // dropped, including the valid "R" before it.
             EXPECT_TRUE(p.btName().isEmpty());
             EXPECT_TRUE(p.nameValueField()->text().isEmpty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inject(c.reply);
        c.expect(*page);
    }
    // Setting a control from a reply must not trigger the handler that sends it. The writes were
    // cleared after opening, so a single echo from any case would show here.
    EXPECT_TRUE(speaker->writes().empty());
}

TEST_F(Q13Page, TheVersionHasAThirdGroupWhenItsFirstByteIsNotZero)
{
    openCompact(kQ13, kQ13Type);
    const QString key = VXLocalized("SoftwareVersion");
    // Byte 13 alone decides about the third group: it is 0 here, so the 6 and 7 after it are not
    // shown. With 5 in the next report the text gains "/5.6.7".
    inject(report21({7, 2, 9, 0, 0, 9, 9, 1, 0, 10, 2, 3, 4, 0, 6, 7}));
    EXPECT_EQ(page->sVersionValueField()->text(), QStringLiteral("%1:1.0.a/2.3.4").arg(key));
    inject(report21({7, 2, 9, 0, 0, 9, 9, 1, 0, 10, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(page->sVersionValueField()->text(), QStringLiteral("%1:1.0.a/2.3.4/5.6.7").arg(key));
    // Settings this page has no control for change nothing.
    inject(report21({7, 2, 12, 0, 0, 2, 2, 0, 1}));
    // The same report switches the light button on in the Q14 cases.
    EXPECT_FALSE(page->lightButton()->selected());
    EXPECT_TRUE(speaker->writes().empty());
}

// The command that sets a value is one above the command that reads it: 12 and 13 for the light, 5
// and 6 for noise reduction, 10 and 11 for the button tone, 7 and 8 for standby. The clicks
// toggle, so the "on" cases need buttons that start off.
TEST_F(Q14Page, EachControlSendsItsFeatureReport)
{
    openCompact(kQ14, kQ14Type);
    struct Case {
        const char* what;
        std::function<void(VXQ14DetailView&)> act;
        QByteArray sent;
    };
    // `itemSelected()` counts from 1, unlike `itemIndex()`: 3 sends 120 and 4 sends 0 for always
    // on.
    const Case cases[] = {
        {"light on", [](VXQ14DetailView& p) { p.lightButton()->click(); }, report21({7, 2, 13, 0, 0, 2, 2, 1, 1})},
        {"noise reduction on", [](VXQ14DetailView& p) { p.noiseButton()->click(); },
         report21({7, 2, 6, 0, 0, 1, 1, 1})},
        {"button tone on", [](VXQ14DetailView& p) { p.soundButton()->click(); },
         report21({7, 2, 11, 0, 0, 1, 1, 2, 1})},
        {"standby 120", [](VXQ14DetailView& p) { p.timePopUpButton()->itemSelected(3); },
         report21({7, 2, 8, 0, 0, 1, 1, 120})},
        {"always on sends 0", [](VXQ14DetailView& p) { p.timePopUpButton()->itemSelected(4); },
         report21({7, 2, 8, 0, 0, 1, 1, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        speaker->clearWrites();
        c.act(*page);
        settleDevice();
        // Exactly one write also means that no read follows the setting.
        ASSERT_EQ(speaker->writes().size(), 1u);
        EXPECT_EQ(speaker->writes().front().bytes, c.sent);
        EXPECT_EQ(speaker->writes().front().kind, platform::HidReportKind::Feature);
    }
    // Depends on the "always on" case being the last in the table.
    EXPECT_EQ(page->timePopUpButton()->titleOfCurrentItem(), VXLocalized("AlwaysOn"));
}

TEST_F(Q14Page, NameEditing)
{
    openCompact(kQ14, kQ14Type);
    VXNameEditor* editor = page->nameEditor();
    // A tenth character is taken back.
    editor->editButton()->click();
    // The field still holds "Room 4"; without the selection the limit of nine would be reached
    // after three letters.
    page->nameValueField()->selectAll();
    type(QStringLiteral("abcdefghi"));
    type(QStringLiteral("j"));
    EXPECT_EQ(shownName(), QStringLiteral("abcdefghi"));

    // Refusals put the name last read back and keep editing.
    struct Refusal {
        const char* what;
        QString text;
        const char* tip;
    };
    const Refusal refusals[] = {
        {"spaces only", QStringLiteral("   "), "PleaseEnterName"},
        {"a hyphen", QStringLiteral("Room-4"), "LetterNumberSpacerOnly"},
        {"an accented letter", QStringLiteral("Salé"), "LetterNumberSpacerOnly"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        // Editing is still open from the step above and after each refusal, so the helper types
        // straight into the field.
        saveTyped(refusal.text);
        ASSERT_EQ(tips().size(), 1);
        EXPECT_EQ(tips().first()->tipTextField()->text(), VXLocalized(refusal.tip));
        EXPECT_EQ(shownName(), QStringLiteral("Room 4"));
        EXPECT_TRUE(editor->isEditing());
        // An open tip would be counted again in the next round, which expects exactly one.
        closeTips();
    }

    // Leading and trailing spaces are sent as typed; the confirmation has no close button.
    saveTyped(QStringLiteral(" Desk 7 "));
    ASSERT_NE(popUp(), nullptr);
    EXPECT_FALSE(editor->isEditing()) << "the button shows Change at once";
    EXPECT_TRUE(popUp()->closeButtonHidden());
    photograph(QStringLiteral("speakerphone/q14-name-confirmation"));
    popUp()->confirmButton()->click();
    settleDevice();
    // The writes were last cleared on opening, so this also shows that the refused names sent
    // nothing.
    ASSERT_EQ(speaker->writes().size(), 1u);
    EXPECT_EQ(speaker->writes().front().bytes, report21({7, 2, 4, 0, 0, 8, 8, ' ', 'D', 'e', 's', 'k', ' ', '7', ' '}));
    EXPECT_EQ(shownName(), QStringLiteral(" Desk 7 "));
    // This difference between the field and the name last read is what the cancel step below
    // builds on.
    EXPECT_EQ(page->btName(), QStringLiteral("Room 4")) << "nothing is read back";

    // Cancel after a sent name brings back the name last read, not the one sent.
    saveTyped(QStringLiteral("Other"));
    ASSERT_NE(popUp(), nullptr);
    popUp()->cancelButton()->click();
    settle();
    EXPECT_EQ(shownName(), QStringLiteral("Room 4"));

    // An over-long name from the device: deleting one character puts it back whole.
    inject(nameReport("ABCDEFGHIJKL"));
    editor->editButton()->click();
    // Moves the cursor to the end without selecting, so that Backspace removes one character. The
    // remaining eleven are still above the limit of nine, and the change is undone.
    page->nameValueField()->end(false);
    QTest::keyClick(page->nameValueField(), Qt::Key_Backspace);
    EXPECT_EQ(shownName(), QStringLiteral("ABCDEFGHIJKL"));
}

// Does its own setup instead of using openCompact, which sets a name and lets the page read it.
TEST_F(Q14Page, BeforeAnyNameARefusalLeavesAnEmptyField)
{
    sim::SimIdentity identity = devicetab::hidIdentity(kQ14, 0x01200000);
    speaker =
        std::make_unique<sim::SimSpeakerphone>(world.hid, world.usb, sim::SimSpeakerphone::Model::Compact, identity);
    speaker->plug();
    world.startManager();
    world.settle();
    world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
    record = world.recordFor(*speaker);
    ASSERT_NE(record, nullptr);
    // The page gets no device, so no read burst runs and there is no last name for the refusal to
    // put back.
    open(kQ14Type, false);
    saveTyped(QStringLiteral("Room-4"));
    ASSERT_EQ(tips().size(), 1);
    EXPECT_TRUE(shownName().isEmpty());
    closeTips();
}

// Unlike on the Q14 page, the typed text survives both a refusal and a cancel, and the
// confirmation shows its close button.
TEST_F(Q13Page, RefusedAndCancelledNamesStayInTheField)
{
    openCompact(kQ13, kQ13Type);
    VXNameEditor* editor = page->nameEditor();
    saveTyped(QStringLiteral("Room-4"));
    ASSERT_EQ(tips().size(), 1);
    EXPECT_EQ(shownName(), QStringLiteral("Room-4"));
    EXPECT_TRUE(editor->isEditing());
    closeTips();

    saveTyped(QStringLiteral("Desk"));
    ASSERT_NE(popUp(), nullptr);
    EXPECT_FALSE(popUp()->closeButtonHidden());
    popUp()->confirmButton()->click();
    settleDevice();
    ASSERT_EQ(speaker->writes().size(), 1u);
    EXPECT_EQ(speaker->writes().front().bytes.left(11), bytes({7, 2, 4, 0, 0, 4, 4, 'D', 'e', 's', 'k'}));

    saveTyped(QStringLiteral("Hall"));
    ASSERT_NE(popUp(), nullptr);
    popUp()->cancelButton()->click();
    settle();
    // Neither "Room 4", the name read on opening, nor "Desk", the name sent, comes back.
    EXPECT_EQ(shownName(), QStringLiteral("Hall"));
    // Holds as soon as one of the two is false: the field is disabled or editing has ended.
    EXPECT_FALSE(page->nameValueField()->isEnabled() && editor->isEditing());
}

TEST_F(Q14Page, Screenshots)
{
    openCompact(kQ14, kQ14Type);
    // Standby 60 and the light are set through replies, so the picture shows controls in a chosen
    // state without a write to the device.
    inject(report21({7, 2, 7, 0, 0, 1, 1, 60}));
    inject(report21({7, 2, 12, 0, 0, 2, 2, 0, 1}));
    settle();
    widgettest::saveScreenshot(widgettest::grabWithPopovers(&window), QStringLiteral("speakerphone/q14-page"));
    // Save is not pressed, so the second picture shows the editor while it is open.
    page->nameEditor()->editButton()->click();
    page->nameValueField()->selectAll();
    type(QStringLiteral("Desk 7"));
    settle();
    widgettest::saveScreenshot(widgettest::grabWithPopovers(&window), QStringLiteral("speakerphone/q14-name-editing"));
}

TEST_F(Q13Page, Screenshot)
{
    openCompact(kQ13, kQ13Type);
    settle();
    widgettest::saveScreenshot(widgettest::grabWithPopovers(&window), QStringLiteral("speakerphone/q13-page"));
}

} // namespace
