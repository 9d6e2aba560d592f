// The headset pages against a simulated headset: rows and bursts per type, what each reply shows,
// what each control sends, the name rules, the copied device information and the firmware check.
#include "../DeviceTabFixture.h"
#include "../common/FirmwareCheckFixture.h"

#include "../../widgets/Screenshot.h"
#include "cloud/http/VXManifestFetch.h"
#include "devices/core/HidQueue.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/mode/ModeManager.h"
#include "foundation/sleep/VXOSSleepController.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/common/VXNameEditor.h"
#include "pages/headset/VXES18DetailView.h"
#include "pages/headset/VXES25DetailView.h"
#include "support/EventLoop.h"
#include "support/power/CountingInhibitor.h"
#include "support/sim/headset/SimHeadset.h"
#include "support/sim/report/TestBytes.h"
#include "widgets/account/VXInputTextField.h"
#include "widgets/alert/VXAlertController.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/modal/VXTipPopUpView.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/toast/VXSheetLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using sim::bytesOf;
using sim::frame;

// Page type, product id and the manifest path in the test environment.
struct Model {
    std::uint64_t type;
    std::uint16_t productId;
    const char* manifest;
};
constexpr Model kES20{86, 0x2021, "Es20/device_upgrade_Es20.json"};
constexpr Model kES25{87, 0x0025, "Es21/device_upgrade_Es21.json"};
constexpr Model kES25V2{88, 0x006C, "Es252/device_upgrade_Es252.json"};
constexpr Model kES18{89, 0x006F, "Es18/device_upgrade_Es18.json"};
constexpr Model kES15{90, 0x00A2, "Es18/device_upgrade_Es18.json"};

// A manifest with two versions. Which of them a page compares, and with what, depends on the type;
// TheFirmwareDecisionsPerType goes through the cases.
QByteArray headsetManifest(const QString& kernel, const QString& bt)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("kernel_version"), kernel},
                                     {QStringLiteral("bt_version"), bt},
                                     {QStringLiteral("kernel_url"), QStringLiteral("https://files.invalid/k.bin")}})
        .toJson(QJsonDocument::Compact);
}
// A reply of the headset: [7, group, command, 0, 0, n, n, payload].
QByteArray reply(int group, int command, std::initializer_list<int> payload)
{
    QByteArray out = bytesOf({7, group, command, 0, 0, int(payload.size()), int(payload.size())});
    for (int value : payload) out.append(static_cast<char>(value));
    // Padded with zeros to the 32-byte report. Seven header bytes leave room for 25 of payload.
    return out + QByteArray(32 - out.size(), '\0');
}
// A group 2 reply carrying text, such as the name (3) or the serial number (18). The text is cut
// to the 25 bytes that fit after the header, while the two length bytes hold its full size.
QByteArray textReply(int command, const QByteArray& text)
{
    QByteArray out = bytesOf({7, 2, command, 0, 0, int(text.size()), int(text.size())}) + text.left(25);
    return out + QByteArray(32 - out.size(), '\0');
}

class HeadsetPages : public checktest::FirmwareCheckFixture, public ::testing::Test {
protected:
    HeadsetPages()
    {
        ModeManager::setFetcher(VXManifestFetch::fetcher(session));
        // Done before the counting inhibitor goes in, so that ending an older hold does not
        // disturb its count.
        VXOSSleepController::manager().enableSleep();
        platform::PowerInhibitor::setInstance(inhibitor);
    }
    ~HeadsetPages() override
    {
        // The page goes while the headset, the record and the window still exist.
        closePage();
        ModeManager::manager().setModeState(0);
        // The instance is shared by the process, so the test's own inhibitor has to be taken out
        // again.
        platform::PowerInhibitor::setInstance(nullptr);
    }

    // Plugs a headset of `model` that reports `version` (six bytes) and `name`.
    void plug(const Model& model, const QByteArray& version = bytesOf({1, 2, 3, 4, 5, 6}),
              const QByteArray& name = "Earline")
    {
        headset = std::make_unique<sim::SimHeadset>(world.hid, world.usb,
                                                    devicetab::hidIdentity(model.productId, 0x01300000));
        // Scripted replies answer the read with the same three leading bytes. They are set before
        // the page opens, because its burst reads at once.
        headset->scriptReplies(7, 2, 9,
                               {reply(2, 9, {version[0], version[1], version[2], version[3], version[4], version[5]})});
        headset->scriptReplies(7, 2, 3, {textReply(3, name)});
        // A fixed serial number; the copy test replaces this script to leave it unanswered.
        headset->scriptReplies(7, 2, 18, {textReply(18, "SN-4711")});
        headset->plug();
        // The manager starts with the first headset; later ones in the same test are plugged into
        // the running world.
        if (world.manager() == nullptr) world.startManager();
        world.settle();
        // The record is looked up once the announcement delay has passed on the virtual clock.
        world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
        record = world.recordFor(*headset);
        ASSERT_NE(record, nullptr);
    }
    // Returns the page in its own type for the test, while the member keeps it as the base type
    // for cleaning up and pictures.
    template <class Page>
    Page* open(const Model& model, bool withDevice = true)
    {
        auto* made = VXDeviceDetailView::create<Page>(&window, model.type);
        page = made;
        page->setGeometry(0, 0, 1138, 720);
        page->setUpgradeHandler([this](const VXUSBDevicePtr& device, const std::shared_ptr<VXUpgradeModel>& model) {
            // Read inside the handler, because the hold is expected to be gone again by the time
            // the test can look.
            heldAtHandOff = inhibitor->held();
            handedOn.emplace_back(device, model);
        });
        page->show();
        QApplication::setActiveWindow(&window);
        // Handing over the record starts the page's burst of reads; without it the page stays
        // silent.
        if (withDevice) page->setDevice(record);
        settleDevice();
        return made;
    }
    // The page with its burst and its check answered; writes cleared.
    template <class Page>
    Page* openAnswered(const Model& model, const QByteArray& version = bytesOf({1, 2, 3, 4, 5, 6}))
    {
        plug(model, version);
        // The manifest is older than the versions reported by default, so opening a page this way
        // lights no red point and offers nothing.
        serve(QString::fromLatin1(model.manifest), headsetManifest(QStringLiteral("0.0.1"), QStringLiteral("0.0.1")));
        Page* made = open<Page>(model);
        // The ES15 page makes no firmware check, so waiting for its manifest would run into the
        // time-out.
        if (model.type != kES15.type) {
            EXPECT_TRUE(waitFor([made] { return made->upgradeInfo() != nullptr; }));
        }
        settle();
        // Drops the burst, so a test counts just the reports it causes itself.
        headset->clearWrites();
        return made;
    }
    // Clearing the pointer makes a second call harmless, as happens when a test closes the page
    // and the destructor does so again.
    void closePage()
    {
        delete page;
        page = nullptr;
    }
    void settleDevice()
    {
        // One round runs the queued device work and then the event loop, which may queue more in
        // response to a reply. Four rounds cover such a chain.
        for (int round = 0; round < 4; ++round) {
            devices::hidQueue()->sync([] {});
            settle();
        }
    }
    void inject(const QByteArray& report)
    {
        ASSERT_TRUE(headset->sendInputReport(report));
        settleDevice();
    }
    std::vector<QByteArray> written(int length = 10) const
    {
        std::vector<QByteArray> out;
        for (const auto& write : headset->writes()) out.push_back(write.bytes.left(length));
        return out;
    }
    QList<VXTipPopUpView*> tips() const
    {
        QList<VXTipPopUpView*> shown;
        for (VXTipPopUpView* tip : window.findChildren<VXTipPopUpView*>())
            if (tip->isVisible()) shown.append(tip);
        return shown;
    }
    void closeTips()
    {
        // tips() hands out its own list, so closing a tip does not disturb the loop.
        for (VXTipPopUpView* tip : tips()) tip->buttonAction();
        settle();
    }
    // Works on the first alert and counts its buttons from 0. On the reset question 0 is Cancel
    // and 1 Continue.
    void pressAlertButton(int index)
    {
        ASSERT_FALSE(alerts().isEmpty());
        VXAlertController* alert = alerts().first();
        alert->buttonPressed(alert->buttons().at(static_cast<std::size_t>(index)));
        settle();
    }
    bool clickUpdate(VXHeadsetPageBase* headsetPage)
    {
        QApplication::setActiveWindow(&window);
        headsetPage->firmwareUpgrade();
        // An update press ends in a confirmation, an alert or a toast. The wait takes whichever
        // comes first and returns false if none does.
        const bool shown = waitFor([this] { return popUp() != nullptr || !alerts().isEmpty() || !toasts().isEmpty(); });
        settle();
        return shown;
    }
    void photograph(const QString& name)
    {
        waitForReplies();
        settleDevice();
        QImage shot = widgettest::grabWithPopovers(&window);
        {
            QPainter painter(&shot);
            // The page is already in the shot, so the other visible children of the window are
            // drawn over it, each at its own position.
            for (QWidget* child : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (child != page && child->isVisible()) painter.drawPixmap(child->pos(), child->grab());
            }
        }
        widgettest::saveScreenshot(shot, name);
    }

    // Initialised with the members, so it exists when the constructor body installs it.
    std::shared_ptr<testsupport::CountingInhibitor> inhibitor = std::make_shared<testsupport::CountingInhibitor>();
    std::unique_ptr<sim::SimHeadset> headset;
    VXUSBDevicePtr record;
    VXDeviceDetailView* page = nullptr;
    // -1 means that no hand-off has happened, which neither 0 nor 1 could tell.
    int heldAtHandOff = -1;
    std::vector<std::pair<VXUSBDevicePtr, std::shared_ptr<VXUpgradeModel>>> handedOn;
};

// ---- Rows and bursts ----

TEST_F(HeadsetPages, EachTypeHasItsRowsAndItsBurst)
{
    // The reads an ES25-style page sends on opening, in this order. Replies to them fill the
    // controls, so a read left out would leave a control at its default.
    const std::vector<QByteArray> es25Burst = {bytesOf({7, 7, 3}),  bytesOf({7, 2, 18}), bytesOf({7, 2, 3}),
                                               bytesOf({7, 2, 30}), bytesOf({7, 2, 10}), bytesOf({7, 7, 1}),
                                               bytesOf({7, 2, 9}),  bytesOf({7, 7, 7})};
    std::vector<QByteArray> es18Burst = es25Burst;
    // The ES18 page asks for its standby time with command 7, where the ES25 page reads the
    // shut-down time with command 30. The other seven reads are the same.
    es18Burst[3] = bytesOf({7, 2, 7});
    // `es25` picks the page class, `extraSwitches` stands for talk-back and wear detection, and
    // `settings` for the controls that the ES15 lacks altogether.
    const struct {
        Model model;
        bool es25;
        bool extraSwitches;
        bool settings;
        std::vector<QByteArray> burst;
    } cases[] = {
        {kES20, true, true, true, es25Burst},
        {kES25, true, false, true, es25Burst},
        {kES25V2, true, false, true, es25Burst},
        {kES18, false, false, true, es18Burst},
        {kES15, false, false, false, {bytesOf({7, 2, 18}), bytesOf({7, 2, 9})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model.type);
        plug(c.model);
        const std::int64_t start = world.clock->nowMs();
        // Both branches are cast to the shared base, as a conditional expression needs one type.
        VXHeadsetPageBase* headsetPage = c.es25 ? static_cast<VXHeadsetPageBase*>(open<VXES25DetailView>(c.model))
                                                : static_cast<VXHeadsetPageBase*>(open<VXES18DetailView>(c.model));
        std::vector<QByteArray> reads;
        for (const auto& write : headset->writes()) {
            // The clock does not move during the opening, so equal times mean that the reads go
            // out without a pause between them. The adapter page, by contrast, leaves 50 ms.
            EXPECT_EQ(write.timeMs, start) << "back to back";
            EXPECT_EQ(write.kind, platform::HidReportKind::Feature);
            reads.push_back(write.bytes.left(3));
        }
        // Compares as many reads as the burst has and lets later ones pass. std::min keeps the
        // range inside the list when fewer were sent, and the shorter list then fails the
        // comparison.
        EXPECT_EQ(std::vector<QByteArray>(reads.begin(), reads.begin() + std::min(reads.size(), c.burst.size())),
                  c.burst);
        // A control that a type does not have is a null pointer, not a hidden widget, so code
        // shared by the pages has to test for it.
        EXPECT_EQ(headsetPage->talkBackButton() != nullptr, c.extraSwitches);
        EXPECT_EQ(headsetPage->wearTestingButton() != nullptr, c.extraSwitches);
        EXPECT_EQ(headsetPage->nameEditor() != nullptr, c.settings);
        EXPECT_EQ(headsetPage->timePopUpButton() != nullptr, c.settings);
        EXPECT_EQ(headsetPage->languagePopUpButton() != nullptr, c.settings);
        EXPECT_EQ(headsetPage->checkButton() != nullptr, c.settings);
        EXPECT_EQ(headsetPage->resetButton() != nullptr, c.settings);
        if (c.settings) {
            // The update button waits for the version; on the ES25 page the reset button stands 24
            // below the last switch.
            EXPECT_TRUE(headsetPage->checkButton()->isEnabled());
            // Wear detection is the lowest switch where it exists; on the other types it is the
            // voice prompt switch.
            VXButton* lastSwitch =
                c.extraSwitches ? headsetPage->wearTestingButton() : headsetPage->broadcastSwitchButton();
            if (c.es25) {
                // QRect::bottom() is the last row inside, so + 1 gives the lower edge and 24 is
                // the gap.
                EXPECT_EQ(headsetPage->resetButton()->y(), lastSwitch->geometry().bottom() + 1 + 24);
            }
        }
        if (c.es25) {
            // The column is as tall as the page while its rows fit, and nothing of it is cut off.
            EXPECT_LE(headsetPage->settingView()->height(), headsetPage->height());
            for (QWidget* row :
                 headsetPage->settingView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                // Hidden rows take no room and may have any geometry, so they are left out.
                if (!row->isHidden()) EXPECT_LE(row->geometry().bottom(), headsetPage->settingView()->height() - 1);
            }
        }
        if (!c.es25) {
            auto* es18 = static_cast<VXES18DetailView*>(headsetPage);
            // The product id shows as four upper-case hex digits with leading zeros: 0x006F
            // becomes "0X006F".
            EXPECT_EQ(es18->PIDValueField()->text(),
                      QStringLiteral("%1: 0X%2")
                          .arg(VXLocalized("PID"),
                               QStringLiteral("%1").arg(c.model.productId, 4, 16, QLatin1Char('0')).toUpper()));
            EXPECT_NE(es18->btnCopy(), nullptr);
            if (!c.settings) {
                // Without the settings the version line moves up to 16 below the serial number.
                EXPECT_EQ(es18->sVersionValueField()->y(), es18->SNValueField()->geometry().bottom() + 1 + 16);
                // The shorter column still has to fill the visible part of the scroll area.
                EXPECT_GE(es18->settingView()->height(), es18->scrollView()->viewport()->height());
            }
        }
        // Closed before the unplug, so the page is gone when its device leaves.
        closePage();
        headset->unplug();
        settleDevice();
    }
}

TEST_F(HeadsetPages, AnES15NeverSendsASettingAndIsNotChecked)
{
    plug(kES15);
    auto* es15 = open<VXES18DetailView>(kES15);
    // Taken after opening, so the comparison is about the presses below.
    const int requestsBefore = requests();
    // The ES15 page has no such buttons, so the actions are called directly. Each must come back
    // without sending, although the controls it would read are null.
    es15->broadcastSwitchAction();
    es15->talkBackAction();
    es15->wearTestingAction();
    es15->handletimePop();
    es15->firmwareUpgrade();
    settleDevice();
    // Its burst, the serial number and the version, is the whole traffic.
    EXPECT_EQ(headset->writes().size(), 2u) << "the two reads only";
    EXPECT_EQ(requests(), requestsBefore);
    // Of the six version bytes {1, 2, 3, 4, 5, 6} the ES15 uses the last three.
    EXPECT_EQ(record->version(), QStringLiteral("4.5.6"));
}

// ---- Replies ----

TEST_F(HeadsetPages, TheES25RepliesSetTheControlsAndSendNothing)
{
    auto* es25 = openAnswered<VXES25DetailView>(kES25);
    // The ES25 shows both halves of the six bytes, separated by a slash.
    EXPECT_EQ(record->version(), QStringLiteral("1.2.3/4.5.6"));
    EXPECT_EQ(es25->sVersionValueField()->text(), QStringLiteral("%1: V 1.2.3/4.5.6").arg(VXLocalized("Version")));
    EXPECT_EQ(es25->snValueField()->text(), QStringLiteral("%1:SN-4711").arg(VXLocalized("SnCode")));
    EXPECT_EQ(es25->nameValueField()->text(), QStringLiteral("Earline"));

    const QString hour = VXLocalized("Hour"), hours = VXLocalized("Hours");
    const QString minute = VXLocalized("Minute"), minutes = VXLocalized("Minutes");
    // The cases run in order on one page, and some rely on what an earlier one left. The short
    // version reply, for example, must leave the "a.0.ff/0.b.c" of the first case, and language
    // index 7 must leave the 2 set just before. Times are two bytes, high byte first: 0x005A is 90
    // minutes, so 1 hour 30. 0xFFFF is 65535 = 1092 * 60 + 15. The singular word goes with exactly
    // 1, so 0 takes the plural.
    const struct {
        const char* what;
        QByteArray report;
        std::function<void()> expect;
    } cases[] = {
        {"version with letters", reply(2, 9, {10, 0, 255, 0, 11, 12}),
         [&] { EXPECT_EQ(record->version(), QStringLiteral("a.0.ff/0.b.c")); }},
        {"90 minutes", reply(7, 3, {0x00, 0x5A}),
         [&] { EXPECT_EQ(es25->timeValueTextField()->text(), QStringLiteral("1 %1 30 %2").arg(hour, minutes)); }},
        {"125 minutes", reply(7, 3, {0x00, 0x7D}),
         [&] { EXPECT_EQ(es25->timeValueTextField()->text(), QStringLiteral("2 %1 5 %2").arg(hours, minutes)); }},
        {"0 minutes", reply(7, 3, {0x00, 0x00}),
         [&] { EXPECT_EQ(es25->timeValueTextField()->text(), QStringLiteral("0 %1 0 %2").arg(hours, minutes)); }},
        {"1 hour 1 minute", reply(7, 3, {0x00, 0x3D}),
         [&] { EXPECT_EQ(es25->timeValueTextField()->text(), QStringLiteral("1 %1 1 %2").arg(hour, minute)); }},
        {"0xFFFF minutes", reply(7, 3, {0xFF, 0xFF}),
         [&] { EXPECT_EQ(es25->timeValueTextField()->text(), QStringLiteral("1092 %1 15 %2").arg(hours, minutes)); }},
        {"shut-down 0 is always on", reply(2, 30, {0, 0}), [&] { EXPECT_EQ(es25->timePopUpButton()->itemIndex(), 4); }},
        {"shut-down 300", reply(2, 30, {0x01, 0x2C}), [&] { EXPECT_EQ(es25->timePopUpButton()->itemIndex(), 2); }},
        {"shut-down 90 is outside the table", reply(2, 30, {0, 90}),
         [&] { EXPECT_EQ(es25->timePopUpButton()->itemIndex(), 0); }},
        {"prompts on in German", reply(2, 10, {0, 1, 2}),
         [&] {
             // The second payload byte is the prompt switch and the third the language index.
             EXPECT_TRUE(es25->broadcastSwitchButton()->selected());
             EXPECT_EQ(es25->languagePopUpButton()->itemIndex(), 2);
         }},
        {"a language index of 7 leaves the pop-up", reply(2, 10, {0, 0, 7}),
         [&] {
             EXPECT_FALSE(es25->broadcastSwitchButton()->selected());
             // An index without an entry is ignored, but the switch in the same reply still takes
             // effect.
             EXPECT_EQ(es25->languagePopUpButton()->itemIndex(), 2);
         }},
        {"a standby reply is not this page's", reply(2, 7, {0, 30}),
         [&] { EXPECT_EQ(es25->timePopUpButton()->itemIndex(), 0); }},
        {"a short version reply is ignored", bytesOf({7, 2, 9, 0, 0, 6, 6, 9, 9}),
         [&] { EXPECT_EQ(record->version(), QStringLiteral("a.0.ff/0.b.c")); }},
        {"a name reply", textReply(3, "Desk 9"),
         [&] {
             EXPECT_EQ(es25->nameValueField()->text(), QStringLiteral("Desk 9"));
             // The known name changes together with the field. It is what the editor compares with
             // and goes back to.
             EXPECT_EQ(es25->btName(), QStringLiteral("Desk 9"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        inject(c.report);
        // inject() has already settled the page, so the outcome can be read directly.
        c.expect();
    }
    // Replies set switches and pop-ups from code. If that set off their send actions, each reply
    // would write a setting back to the headset.
    EXPECT_TRUE(headset->writes().empty()) << "a reply sends nothing back";
}

TEST_F(HeadsetPages, TheES18AndES15RepliesReadTheirParts)
{
    auto* es18 = openAnswered<VXES18DetailView>(kES18);
    // The ES18 uses the first three version bytes, the ES15 further down the last three.
    EXPECT_EQ(record->version(), QStringLiteral("1.2.3"));
    EXPECT_EQ(es18->SNValueField()->text(), QStringLiteral("%1: SN-4711").arg(VXLocalized("SN")));
    inject(reply(7, 3, {0x00, 0x5A}));
    // This page shows whole hours, rounded down: 90 minutes are 1 hour and 125 are 2.
    EXPECT_EQ(es18->timeValueTextField()->text(), QStringLiteral("1 %1").arg(VXLocalized("Hour")));
    inject(reply(7, 3, {0x00, 0x7D}));
    EXPECT_EQ(es18->timeValueTextField()->text(), QStringLiteral("2 %1").arg(VXLocalized("Hours")));
    // Minutes, high byte first, against the option they select: 0x01E0 is 480 and gives option 4.
    // 0 means always on and is the last option, 5. A value outside the table, such as 90, falls
    // back to option 0.
    const struct {
        std::initializer_list<int> minutes;
        int option;
    } standby[] = {{{0, 0}, 5}, {{0, 30}, 0}, {{0, 240}, 3}, {{0x01, 0xE0}, 4}, {{0, 90}, 0}};
    for (const auto& c : standby) {
        inject(reply(2, 7, c.minutes));
        EXPECT_EQ(es18->timePopUpButton()->itemIndex(), c.option);
    }
    // 60 minutes would be option 1 in this page's list, so a page that took this reply for its own
    // would show it.
    inject(reply(2, 30, {0, 60}));
    EXPECT_EQ(es18->timePopUpButton()->itemIndex(), 0) << "a shut-down reply is not this page's";
    closePage();
    headset->unplug();
    settleDevice();

    // A new headset and page in the same test, after the old page has been closed and its headset
    // unplugged.
    auto* es15 = openAnswered<VXES18DetailView>(kES15);
    EXPECT_EQ(record->version(), QStringLiteral("4.5.6"));
    EXPECT_EQ(es15->sVersionValueField()->text(), QStringLiteral("%1: V 4.5.6").arg(VXLocalized("Version")));
}

TEST_F(HeadsetPages, TheTalkTimeMovesUnderItsTitleWhenItDoesNotFit)
{
    auto* es25 = openAnswered<VXES25DetailView>(kES25);
    // Beside its title when both fit in the column with 56 points to spare.
    es25->timerestTitleTextField()->setText(QStringLiteral("Talk: "));
    inject(reply(7, 3, {0x00, 0x5A}));
    EXPECT_FALSE(es25->isTalkTimeUnderTitle());
    // right() + 1 is the first column after the title, so the time follows without a gap.
    EXPECT_EQ(es25->timeValueTextField()->x(), es25->timerestTitleTextField()->geometry().right() + 1);
    // A text that does not fit beside the title goes under it, and back beside it once it fits.
    es25->timerestTitleTextField()->setText(QStringLiteral("%1: ").arg(VXLocalized("RemainingTalkTime")));
    inject(reply(7, 3, {0x00, 0x7D}));
    EXPECT_TRUE(es25->isTalkTimeUnderTitle());
    // Under the title the time starts at the same left edge, 12 below the lower edge.
    EXPECT_EQ(es25->timeValueTextField()->x(), es25->timerestTitleTextField()->x());
    EXPECT_EQ(es25->timeValueTextField()->y(), es25->timerestTitleTextField()->geometry().bottom() + 1 + 12);
    photograph(QStringLiteral("headset/es25-talk-time-under-title"));
    // The move has to work in both directions, so the short title comes back and the next reply
    // must undo it.
    es25->timerestTitleTextField()->setText(QStringLiteral("Talk: "));
    inject(reply(7, 3, {0x00, 0x5A}));
    EXPECT_FALSE(es25->isTalkTimeUnderTitle());
}

// ---- Controls ----

TEST_F(HeadsetPages, ControlsSendTheirReports)
{
    auto* es20 = openAnswered<VXES25DetailView>(kES20);
    // Gives the page a known start, prompts on with language index 3, since the language report
    // carries both values.
    inject(reply(2, 10, {0, 1, 3}));
    headset->clearWrites();
    // The cases build on each other. itemSelected() counts from 1, so 6 is language index 5, and
    // the report also repeats the prompt switch, 1. Turning the prompts off next sends 0 with that
    // same 5. Shut-down item 3 sends 0x012C, which is 300 minutes. The wear detection report has a
    // second value for touch mute, here 0.
    const struct {
        const char* what;
        std::function<void()> act;
        QByteArray sent;
    } cases[] = {
        {"shut-down 5 hours", [&] { es20->timePopUpButton()->itemSelected(3); },
         bytesOf({7, 2, 31, 0, 0, 1, 1, 0x01, 0x2C})},
        {"language Spanish", [&] { es20->languagePopUpButton()->itemSelected(6); },
         bytesOf({7, 2, 11, 0, 0, 3, 3, 3, 1, 5})},
        {"prompts off keep the language", [&] { es20->broadcastSwitchButton()->click(); },
         bytesOf({7, 2, 11, 0, 0, 3, 3, 3, 0, 5})},
        {"talk-back on", [&] { es20->talkBackButton()->click(); }, bytesOf({7, 7, 2, 0, 0, 1, 1, 1})},
        {"wear detection on, touch mute off", [&] { es20->wearTestingButton()->click(); },
         bytesOf({7, 7, 8, 0, 0, 2, 2, 1, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        headset->clearWrites();
        c.act();
        settleDevice();
        // Exactly one report per action; setting one control must not set off another.
        ASSERT_EQ(headset->writes().size(), 1u);
        // The report is longer than the listed bytes, so just its beginning is compared.
        EXPECT_EQ(headset->writes()[0].bytes.left(c.sent.size()), c.sent);
    }
    // Reset asks first; Cancel sends nothing, Continue the reset.
    headset->clearWrites();
    // The press opens the question; nothing is sent before it is answered.
    es20->resetButton()->click();
    settle();
    // Cancel first: a reset sent here could not be told from the one sent by Continue later.
    pressAlertButton(0);
    settleDevice();
    EXPECT_TRUE(headset->writes().empty());
    es20->resetButton()->click();
    settle();
    pressAlertButton(1);
    settleDevice();
    ASSERT_EQ(headset->writes().size(), 1u);
    EXPECT_EQ(headset->writes()[0].bytes.left(3), bytesOf({7, 2, 20}));
}

TEST_F(HeadsetPages, TheES18StandbyOptionsSendTheirMinutes)
{
    auto* es18 = openAnswered<VXES18DetailView>(kES18);
    // In the order of the pop-up, with always on, sent as 0, at the end. The reply test expects
    // the same order in the other direction.
    const int minutes[] = {30, 60, 120, 240, 480, 0};
    for (int option = 0; option < 6; ++option) {
        headset->clearWrites();
        // The pop-up reports items from 1, so option 0 is item 1.
        es18->timePopUpButton()->itemSelected(option + 1);
        settleDevice();
        ASSERT_EQ(headset->writes().size(), 1u);
        // The minutes go out high byte first: 480 is 0x01E0 and is sent as 1, 224.
        EXPECT_EQ(headset->writes()[0].bytes.left(9),
                  bytesOf({7, 2, 8, 0, 0, 2, 2, minutes[option] >> 8, minutes[option] & 0xFF}));
    }
}

// ---- Names ----

TEST_F(HeadsetPages, TheNameLimitsAndTheirRevert)
{
    // The two pages have different limits: 24 characters for the ES25 and 19 for the ES18.
    const struct {
        Model model;
        int limit;
    } cases[] = {{kES25, 24}, {kES18, 19}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        auto* headsetPage = c.model.type == kES25.type
                                ? static_cast<VXHeadsetPageBase*>(openAnswered<VXES25DetailView>(c.model))
                                : static_cast<VXHeadsetPageBase*>(openAnswered<VXES18DetailView>(c.model));
        VXNameEditor* editor = headsetPage->nameEditor();
        // Opens the name for editing; the same button later saves it.
        editor->editButton()->click();
        // A paste past the limit before any text reached it goes back to the headset's name.
        headsetPage->nameValueField()->selectAll();
        QApplication::clipboard()->setText(QString(40, QLatin1Char('p')));
        headsetPage->nameValueField()->paste();
        // The editor goes back to the last full-length text it has kept. None exists yet, since no
        // text has reached the limit, so the name of the headset takes its place.
        EXPECT_EQ(headsetPage->nameValueField()->text(), QStringLiteral("Earline"));
        // Typing the character after the limit puts back the full-length text.
        headsetPage->nameValueField()->selectAll();
        QTest::keyClicks(headsetPage->nameValueField(), QString(c.limit, QLatin1Char('a')));
        // Reaching the limit exactly is what stores this text for the way back.
        EXPECT_EQ(editor->maxString(), QString(c.limit, QLatin1Char('a')));
        QTest::keyClicks(headsetPage->nameValueField(), QStringLiteral("b"));
        // The extra "b" makes the text one too long, and the stored text returns, not the name of
        // the headset as after the paste above.
        EXPECT_EQ(headsetPage->nameValueField()->text(), QString(c.limit, QLatin1Char('a')));
        // Save is usable only while the text differs from the headset's name.
        EXPECT_TRUE(headsetPage->nameButton()->isEnabled());
        headsetPage->nameValueField()->selectAll();
        // Typed over the selection, the text ends up equal to the known name, and there is nothing
        // to save.
        QTest::keyClicks(headsetPage->nameValueField(), QStringLiteral("Earline"));
        EXPECT_FALSE(headsetPage->nameButton()->isEnabled());
        QTest::keyClicks(headsetPage->nameValueField(), QStringLiteral("2"));
        EXPECT_TRUE(headsetPage->nameButton()->isEnabled());
        closePage();
        headset->unplug();
        settleDevice();
    }
}

TEST_F(HeadsetPages, RenamingChecksConfirmsAndSends)
{
    auto* es25 = openAnswered<VXES25DetailView>(kES25);
    VXNameEditor* editor = es25->nameEditor();
    // Spaces alone count as no name. A hyphen and an accented letter both fall outside letters,
    // digits and spaces.
    const struct {
        const char* text;
        const char* tip;
    } refusals[] = {
        {"   ", "PleaseEnterName"}, {"Desk-4", "LetterNumberSpacerOnly"}, {"Caf\u00e9", "LetterNumberSpacerOnly"}};
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.text);
        // A refusal leaves the editor open, where another press would mean Save. So the button is
        // pressed here only when editing has not begun.
        if (!editor->isEditing()) editor->editButton()->click();
        es25->nameValueField()->setText(QString::fromUtf8(refusal.text));
        // The text is set from code, so the change handler is called by hand to make the editor
        // take note of it.
        editor->textDidChange();
        editor->editButton()->click();
        settle();
        ASSERT_EQ(tips().size(), 1);
        EXPECT_EQ(tips().first()->tipTextField()->text(), VXLocalized(refusal.tip));
        EXPECT_TRUE(editor->isEditing());
        // The refused text is replaced by the name of the headset while editing goes on.
        EXPECT_EQ(es25->nameValueField()->text(), QStringLiteral("Earline"));
        // Closed, so the count of one tip holds for the next refusal too.
        closeTips();
    }
    EXPECT_TRUE(headset->writes().empty());
    es25->nameValueField()->selectAll();
    // The space at the end is part of the name: the report below has length 8 and ends in a space.
    QTest::keyClicks(es25->nameValueField(), QStringLiteral("Desk 12 "));
    editor->editButton()->click();
    settle();
    ASSERT_NE(popUp(), nullptr);
    EXPECT_EQ(popUp()->tipTextField()->text(), VXLocalized("DeviceRestartAfterChangingName"));
    // The question about the restart comes before anything is sent; confirming it sends the name.
    popUp()->confirmButton()->click();
    settleDevice();
    ASSERT_EQ(headset->writes().size(), 1u);
    EXPECT_EQ(headset->writes()[0].bytes.left(15),
              bytesOf({7, 2, 4, 0, 0, 8, 8, 'D', 'e', 's', 'k', ' ', '1', '2', ' '}));
}

TEST_F(HeadsetPages, ANameLongerThanTheReportIsRefusedNotCut)
{
    auto* es25 = openAnswered<VXES25DetailView>(kES25);
    VXNameEditor* editor = es25->nameEditor();
    editor->editButton()->click();
    // A name the field holds without the limit (a longer name the headset reported): 26 bytes.
    es25->nameValueField()->setText(QString(26, QLatin1Char('N')));
    editor->editButton()->click();
    settle();
    // The question still appears, so the length is judged when the report is made, after the
    // confirmation.
    ASSERT_NE(popUp(), nullptr);
    popUp()->confirmButton()->click();
    settleDevice();
    EXPECT_TRUE(headset->writes().empty()) << "26 bytes do not fit the set-name report and are not cut";
    ASSERT_EQ(tips().size(), 1);
    // The refused name is taken back, and the field again shows the one the headset has.
    EXPECT_EQ(es25->nameValueField()->text(), QStringLiteral("Earline"));
}

// ---- Copy ----

TEST_F(HeadsetPages, TheCopiedDeviceInformation)
{
    auto* es18 = openAnswered<VXES18DetailView>(kES18);
    QApplication::setActiveWindow(&window);
    // The ES18 copies the product id and the serial number in one line and confirms it with a
    // toast.
    es18->btnCopy()->click();
    settle();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("%1: 0X006F %2: SN-4711").arg(VXLocalized("PID"), VXLocalized("SN")));
    ASSERT_FALSE(toasts().isEmpty());
    EXPECT_EQ(toasts().last()->textField()->text(), VXLocalized("copyBtnTip"));
    closePage();
    headset->unplug();
    settleDevice();

    auto* es15 = openAnswered<VXES18DetailView>(kES15);
    // The ES15 copies four lines, with its type first and its version last.
    es15->btnCopyAction();
    EXPECT_EQ(
        QApplication::clipboard()->text(),
        QStringLiteral("Type:ES15\n%1: 0X00A2\n%2: SN-4711\nVersion:4.5.6").arg(VXLocalized("PID"), VXLocalized("SN")));
    closePage();
    headset->unplug();
    settleDevice();

    // Before the serial number arrives the label goes alone.
    plug(kES15);
    // Takes away the reply that plug() scripted. This has to happen before the page opens and
    // reads the serial number.
    headset->scriptReplies(7, 2, 18, {});
    auto* silent = open<VXES18DetailView>(kES15);
    silent->btnCopyAction();
    // The label stays with an empty value, so the copied text keeps its line structure.
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("%1: \n").arg(VXLocalized("SN"))));
}

// ---- Firmware ----

TEST_F(HeadsetPages, TheFirmwareDecisionsPerType)
{
    // Which parts count depends on the type. The ES25 compares both halves, so 4.5.7 against 4.5.6
    // is enough. The ES20 sets its first half, 1.2.3, against both manifest versions: 1.2.4 is
    // newer, although it is older than the 9.9.9 in the second half. The ES18 looks at the kernel
    // version and ignores a Bluetooth version of 9.9.9. A null `tipVersions` means that no update
    // is offered.
    const struct {
        const char* what;
        Model model;
        QByteArray version;
        const char* kernel;
        const char* bt;
        bool unlimited;
        bool redPoint;
        const char* tipVersions; // the versions the confirmation names, "" for the tip alone
    } cases[] = {
        {"ES25 with a newer Bluetooth part", kES25, bytesOf({1, 2, 3, 4, 5, 6}), "1.2.3", "4.5.7", false, true,
         "1.2.3/4.5.7"},
        {"ES25 current", kES25V2, bytesOf({1, 2, 3, 4, 5, 6}), "1.2.3", "4.5.6", false, false, nullptr},
        {"ES20: one part against both", kES20, bytesOf({1, 2, 3, 9, 9, 9}), "1.2.3", "1.2.4", false, true, ""},
        {"ES18 current", kES18, bytesOf({1, 2, 3, 0, 0, 0}), "1.2.3", "9.9.9", false, false, nullptr},
        {"ES18 current with the unlimited switch", kES18, bytesOf({1, 2, 3, 0, 0, 0}), "1.2.3", "", true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the page opens, because the red point is decided when the manifest arrives.
        setUnlimited(c.unlimited);
        handedOn.clear();
        plug(c.model, c.version);
        serve(QString::fromLatin1(c.model.manifest),
              headsetManifest(QString::fromLatin1(c.kernel), QString::fromLatin1(c.bt)));
        // Types 86 to 88 use the ES25 page; the remaining type in this table, 89, uses the ES18
        // page.
        VXHeadsetPageBase* headsetPage = c.model.type <= 88
                                             ? static_cast<VXHeadsetPageBase*>(open<VXES25DetailView>(c.model))
                                             : static_cast<VXHeadsetPageBase*>(open<VXES18DetailView>(c.model));
        // The red point and the click both depend on the manifest that was read, so neither is
        // checked before it is there.
        ASSERT_TRUE(waitFor([&] { return headsetPage->upgradeInfo() != nullptr; }));
        settle();
        EXPECT_EQ(headsetPage->checkButton()->isShowRedPoint(), c.redPoint);
        ASSERT_TRUE(clickUpdate(headsetPage));
        if (c.tipVersions == nullptr) {
            ASSERT_EQ(alerts().size(), 1);
            EXPECT_EQ(alerts().first()->content(), VXLocalized("LatestVersion"));
            pressAlertButton(0);
        } else {
            ASSERT_NE(popUp(), nullptr);
            // An empty string is not the same as null here: the update is offered, but the
            // confirmation names no versions.
            const QString tip = QString::fromLatin1(c.tipVersions).isEmpty()
                                    ? VXLocalized("FoundNewVersionTips")
                                    : QStringLiteral("%1\n%2").arg(VXLocalized("FoundNewVersionTips"),
                                                                   QString::fromLatin1(c.tipVersions));
            EXPECT_EQ(popUp()->tipTextField()->text(), tip);
            popUp()->confirmButton()->click();
            settle();
            ASSERT_EQ(handedOn.size(), 1u);
            EXPECT_EQ(handedOn[0].first, record);
            // The ES18 keeps the Mac awake while it hands the model on, and not after.
            EXPECT_EQ(heldAtHandOff, c.model.type == kES18.type ? 1 : 0);
            EXPECT_EQ(inhibitor->held(), 0);
        }
        closePage();
        headset->unplug();
        settleDevice();
    }
    setUnlimited(false);
}

TEST_F(HeadsetPages, AFailedClickSaysTheNetworkFailedAndProductionIsHttps)
{
    auto* es25 = openAnswered<VXES25DetailView>(kES25);
    // The opening check has already succeeded with another reply. The failure must still show, so
    // a click asks the server again and does not use the earlier answer.
    serve(QString::fromLatin1(kES25.manifest), "", 503);
    ASSERT_TRUE(clickUpdate(es25));
    // A failed request is told with a toast; the alert is kept for the news that the version is
    // current.
    EXPECT_TRUE(alerts().isEmpty());
    ASSERT_FALSE(toasts().isEmpty());
    EXPECT_EQ(toasts().last()->textField()->text(), VXLocalized("NetworkAbnormalTips"));
    setTestEnvironment(false);
    // The page is the same, so the address follows the environment at the moment it is asked for.
    EXPECT_EQ(es25->firmwareCheck()->manifestAddress(),
              kProductionBase + QStringLiteral("Speaker/device_upgrade_Es21.json"));
    setTestEnvironment(true);
}

TEST_F(HeadsetPages, TheDevelopmentModeLightsThePointAndOffersTheLocalCopy)
{
    ModeManager& mode = ModeManager::manager();
    // Has to be on before the page opens; the fixture's destructor turns it off again.
    mode.setModeState(1);
    mode.mkModeDir();
    // A copy from an earlier run would end the wait below before this test's download is there.
    QFile::remove(QDir(mode.modeDir()).filePath(QStringLiteral("device_upgrade_Es21.json")));
    plug(kES25);
    serve(QString::fromLatin1(kES25.manifest), headsetManifest(QStringLiteral("1.0.0"), QStringLiteral("1.0.0")));
    auto* es25 = open<VXES25DetailView>(kES25);
    // Lit without waiting for the manifest, as the mode decides it and not the versions.
    EXPECT_TRUE(es25->checkButton()->isShowRedPoint());
    const QString address = es25->firmwareCheck()->manifestAddress();
    // The click offers the local copy, so the file has to exist first.
    ASSERT_TRUE(waitFor([&] { return mode.isExistJsonWithURL(address); }));
    ASSERT_TRUE(clickUpdate(es25));
    ASSERT_NE(popUp(), nullptr);
    // Both offered versions are older than the 1.2.3/4.5.6 the headset reports, and they are named
    // all the same.
    EXPECT_EQ(popUp()->tipTextField()->text(),
              QStringLiteral("%1\n1.0.0/1.0.0").arg(VXLocalized("FoundNewVersionTips")));
}

// ---- Look ----

TEST_F(HeadsetPages, Screenshots)
{
    auto* es20 = openAnswered<VXES25DetailView>(kES20);
    // 24 characters, the longest name this page accepts, and long enough to need two lines.
    inject(textReply(3, "Conference Headset Nr 12"));
    inject(reply(7, 3, {0x00, 0x5A}));
    inject(reply(2, 10, {0, 1, 2}));
    es20->checkButton()->setIsShowRedPoint(true);
    es20->nameEditor()->editButton()->click();
    // A typed character and then the text set from code leave the field in its editing look with
    // the full name. The handler call below lets the editor work out the height again.
    QTest::keyClicks(es20->nameValueField(), QStringLiteral("x"));
    es20->nameValueField()->setText(QStringLiteral("Conference Headset Nr 12"));
    es20->nameEditor()->textDidChange();
    settle();
    // 22 is taken as the height of one line, so anything above it means that the name has wrapped.
    EXPECT_GT(es20->nameValueField()->height(), 22) << "a two-line name";
    photograph(QStringLiteral("headset/es20-two-line-name"));
    closePage();
    headset->unplug();
    settleDevice();
    openAnswered<VXES18DetailView>(kES18);
    photograph(QStringLiteral("headset/es18-page"));
}

} // namespace
