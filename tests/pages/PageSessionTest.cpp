// The page base's device session: a page declares its read burst and its reply handlers; the base
// sends the burst on the serial queue with its pauses, routes the decoded replies and drops what
// is pending when the page closes or the device leaves.
#include "DeviceTabFixture.h"

#include "devices/core/DeviceSession.h"
#include "devices/core/HidQueue.h"
#include "devices/report/ByteOrder.h"
#include "devices/speakerphone/SpeakerphoneCommands.h"
#include "devices/speakerphone/VXSPKDevice.h"
#include "devices/webcam/WebcamCommands.h"
#include "pages/VXDeviceDetailController.h"
#include "platform/core/DispatchQueue.h"
#include "support/sim/speakerphone/SimSpeakerphone.h"

#include <QPointer>

namespace devicetab {
namespace {

using devices::DeviceValue;

// A speakerphone page as the family pages will be written: its burst and its handlers.
class BurstPage : public VXFamilyDetailView<speakerphone::Setting> {
public:
    // Light and Sound carry one selector byte, 0 and 2, which comes back in the decoded value, so
    // their replies are SelectorFlag{0, true} and SelectorFlag{2, true}. The other three reads
    // carry no payload.
    Burst readBurst() const override
    {
        return Burst::paced(devices::kReadBurstPauseMs, {
                                                            {speakerphone::Name},
                                                            {speakerphone::Light, report::byte(0)},
                                                            {speakerphone::StandbyTime},
                                                            {speakerphone::Sound, report::byte(2)},
                                                            {speakerphone::Version},
                                                        });
    }
    // Replies arrive long after this returns, so each handler captures `setting` by value; the
    // loop variable is gone by then. StandbyTime is bound twice: read replies land in `heard`, the
    // answer to a write in `acknowledged`.
    void bindSession(Session& session) override
    {
        for (speakerphone::Setting setting : {speakerphone::Name, speakerphone::Light, speakerphone::StandbyTime,
                                              speakerphone::Sound, speakerphone::Version}) {
            session.on(setting, [this, setting](const DeviceValue& value) { heard.emplace_back(setting, value); });
        }
        session.onAcknowledgement(speakerphone::StandbyTime,
                                  [this](const devices::Acknowledgement& answer) { acknowledged.push_back(answer); });
        session.onClosed([this] { ++closings; });
    }

    // Kept in arrival order, which the tests rely on when they index it against the order of the
    // burst.
    std::vector<std::pair<speakerphone::Setting, DeviceValue>> heard;
    std::vector<devices::Acknowledgement> acknowledged;
    int closings = 0;
};

// A plugged speakerphone with known stored values, its record, and an empty write log, so that
// every test counts writes from zero.
struct PageSession : DeviceTabFixture {
    PageSession()
    {
        sim::SimIdentity identity = sim::SimSpeakerphone::defaultIdentity();
        identity.productId = kSpeakerphone;
        speaker =
            std::make_unique<sim::SimSpeakerphone>(world.hid, world.usb, sim::SimSpeakerphone::Model::Full, identity);
        // A value is stored under the number of its write command, one above the read command:
        // standby is read with 7 and kept at 8, Light 12 and 13, Sound 10 and 11. The two-byte
        // entries are selector then flag, so 0201 is selector 2, on.
        speaker->setStored(8, QByteArray(1, char(60)));
        speaker->setStored(13, QByteArray::fromHex("0001"));
        speaker->setStored(11, QByteArray::fromHex("0201"));
        speaker->setVersion(QByteArray::fromHex("000201000300"));
        speaker->plug();
        world.startManager();
        world.settle();
        // The record exists only once the manager has started and its events have settled, so the
        // lookup comes after both. Tests use it through shared ownership, and it outlives the
        // pages they close.
        record = world.recordFor(*speaker);
        // The name the speakerphone reports: set through its record, as the page would.
        if (auto spk = std::dynamic_pointer_cast<VXSPKDevice>(record))
            (void)spk->writeToSetName(QStringLiteral("Room"));
        // The name written above must have left the queue before the log is cleared, or it would
        // be counted as the first write of a test.
        world.settle();
        speaker->clearWrites();
    }
    // Lets the serial queue send what is due and the replies reach the page.
    void settle()
    {
        // Syncing an empty block on a serial queue returns once everything queued before it has
        // run; settling then delivers the replies. A delivered reply can queue more work, hence
        // more than one round.
        for (int round = 0; round < 3; ++round) {
            devices::hidQueue()->sync([] {});
            world.settle();
        }
    }
    // Lets every pause fall due, one read at a time.
    void finishBursts()
    {
        // Five reads need four pauses, leaving at 0, 50, 100, 150 and 200 ms, so six run past the
        // end of a burst. Settling after each pause lets a read go out before the clock moves on.
        for (int pause = 0; pause < 6; ++pause) {
            world.advanceMs(devices::kReadBurstPauseMs);
            settle();
        }
    }
    // Eight bytes cover the seven-byte header and the first payload byte, enough to tell the
    // commands apart. In 7, 2, 8, 0, 0, 1, 1, 120 the command is 8, the payload length 1 stands
    // twice, and 120 is the value.
    std::vector<QByteArray> written() const
    {
        std::vector<QByteArray> out;
        for (const auto& write : speaker->writes()) out.push_back(write.bytes.left(8));
        return out;
    }

    std::unique_ptr<sim::SimSpeakerphone> speaker;
    VXUSBDevicePtr record;
};

// Pads with zeros to eight bytes to match what written() and timeline() cut off: {7, 2, 3} gains
// five zeros. Pass at most eight values; with exactly eight nothing is added.
QByteArray head(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int value : bytes) out.append(static_cast<char>(value));
    return out + QByteArray(8 - out.size(), '\0');
}

TEST_F(PageSession, TheBurstGoesOutPacedAndTheHandlersGetDecodedValues)
{
    ASSERT_NE(record, nullptr);
    std::unique_ptr<BurstPage> page(VXDeviceDetailView::create<BurstPage>(nullptr, 63));
    // Taken before the device is set, because setting it starts the burst and the first read
    // leaves at this very time.
    const std::int64_t start = world.clock->nowMs();
    page->setDevice(record);
    settle();
    // The first read needs no pause, so one write is out before the clock moves. Each turn checks
    // the count and then releases the next read; after the fourth turn all five are out.
    for (int read = 1; read < 5; ++read) {
        ASSERT_EQ(speaker->writes().size(), std::size_t(read)) << "one read per pause";
        world.advanceMs(devices::kReadBurstPauseMs);
        settle();
    }
    EXPECT_EQ(written(), (std::vector<QByteArray>{head({7, 2, 3}), head({7, 2, 12, 0, 0, 1, 1, 0}), head({7, 2, 7}),
                                                  head({7, 2, 10, 0, 0, 1, 1, 2}), head({7, 2, 9})}));
    const auto writes = speaker->writes();
    for (std::size_t index = 0; index < writes.size(); ++index) {
        // Write times must be exact multiples of the pause, 0 to 200 ms, so a read that is late or
        // doubled up shows here even if the count is right.
        EXPECT_EQ(writes[index].timeMs - start, std::int64_t(index) * devices::kReadBurstPauseMs) << index;
    }
    ASSERT_EQ(page->heard.size(), 5u);
    EXPECT_EQ(page->heard[0].first, speakerphone::Name);
    EXPECT_EQ(devices::valueAs<QString>(page->heard[0].second), QStringLiteral("Room"));
    EXPECT_EQ(page->heard[1].second, DeviceValue(devices::SelectorFlag{0, true}));
    EXPECT_EQ(page->heard[2].second, DeviceValue(std::int64_t{60}));
    EXPECT_EQ(page->heard[3].second, DeviceValue(devices::SelectorFlag{2, true}));
    EXPECT_EQ(page->heard[4].second, DeviceValue(devices::FirmwareVersion{QByteArray::fromHex("000201000300")}));
    EXPECT_EQ(page->session()->pending(), 0);

    // A setting the page sends goes through the same queue; its acknowledgement reaches the page.
    int result = -2;
    // `result` starts at -2, so the 0 expected below can only have come from the callback, which
    // runs after the queue has done the write.
    page->session()->set(speakerphone::StandbyTime, 120, 0, [&](int written) { result = written; });
    settle();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(speaker->writes().back().bytes.left(8), head({7, 2, 8, 0, 0, 1, 1, 120}));
    ASSERT_EQ(page->acknowledged.size(), 1u);
    EXPECT_TRUE(page->acknowledged[0].accepted());
}

TEST_F(PageSession, AClosedPageSendsNothingMoreAndHearsNothingMore)
{
    // A raw pointer, because the page has to be destroyed by hand halfway, with two reads sent and
    // three still pending.
    auto* page = VXDeviceDetailView::create<BurstPage>(nullptr, 63);
    page->setDevice(record);
    settle();
    world.advanceMs(devices::kReadBurstPauseMs);
    settle();
    ASSERT_EQ(speaker->writes().size(), 2u);
    delete page; // the page closes in the middle of its burst
    // Enough time for the three remaining reads; any that survived the page would raise the count
    // above two.
    finishBursts();
    EXPECT_EQ(speaker->writes().size(), 2u);
    // A reply that arrives now reaches no handler of the closed page (the sanitizer would see it).
    ASSERT_TRUE(speaker->hid(0)->injectInputReport(QByteArray::fromHex("0702070000010178")));
    // The injected report is a standby reply with one payload byte, 0x78, so a handler still bound
    // to StandbyTime would be called with 120.
    settle();
    // The record lives on after the page, so a subscription left behind would keep calling into
    // freed memory. The session has to take its own away when it ends.
    EXPECT_EQ(std::dynamic_pointer_cast<VXHIDDevice>(record)->events().subscriberCount(), 0u);
}

TEST_F(PageSession, TheHostEndsTheSessionOfAPageItDrops)
{
    pages.registerPage(QStringLiteral("VXQ10PlusDetailView"), [](const auto& context) {
        return VXDeviceDetailView::create<BurstPage>(context.controller, context.deviceType);
    });
    VXDeviceDetailController host{pages};
    host.setDevice(record);
    // A QPointer turns null when the page is destroyed, which lets the check below tell a page
    // that is still waiting for deletion from one already gone.
    QPointer<VXDeviceDetailView> first = host.detailView();
    ASSERT_NE(first->session(), nullptr);
    settle();
    // Selecting the device again builds a fresh page; the old one is only deleted later, but its
    // conversation ends at once.
    host.setDevice(record);
    // No events have run since the second setDevice, so the first page must still exist. That
    // makes the next call valid and shows that its session ended before its destructor ran.
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->session(), nullptr);
    finishBursts();
    // Had the first page's session kept going, its four remaining reads would have gone out too,
    // making ten writes instead of six.
    EXPECT_EQ(speaker->writes().size(), 1u + 5u) << "one read of the first page, the whole burst of the second";
}

TEST_F(PageSession, TheDeviceLeavingDropsThePendingReadsAndTellsThePage)
{
    std::unique_ptr<BurstPage> page(VXDeviceDetailView::create<BurstPage>(nullptr, 63));
    page->setDevice(record);
    settle();
    ASSERT_EQ(speaker->writes().size(), 1u);
    speaker->unplug();
    settle();
    // Here the page stays open and keeps its session object; the session only reports the closing,
    // once, and empties its queue. A page dropped by the host loses the session itself.
    EXPECT_EQ(page->closings, 1);
    EXPECT_EQ(page->session()->pending(), 0);
    finishBursts();
    EXPECT_EQ(speaker->writes().size(), 1u);
}

// Two pages of one device (a page and its cached twin, a sub-window) each hold their own
// conversation: one does not replace the other's.
TEST_F(PageSession, TwoPagesOfOneDeviceBothHearItsReplies)
{
    std::unique_ptr<BurstPage> first(VXDeviceDetailView::create<BurstPage>(nullptr, 63));
    std::unique_ptr<BurstPage> second(VXDeviceDetailView::create<BurstPage>(nullptr, 63));
    first->setDevice(record);
    second->setDevice(record);
    settle();
    finishBursts();
    // Replies are routed by setting and not by who asked, so each page hears its own five and the
    // five its twin asked for.
    EXPECT_EQ(first->heard.size(), 10u) << "each burst's five replies";
    EXPECT_EQ(second->heard.size(), 10u);
    second.reset();
    ASSERT_TRUE(speaker->hid(0)->injectInputReport(QByteArray::fromHex("0702070000010178")));
    settle();
    // Closing the second page removes only its own subscription; the first still gets the injected
    // reply, its eleventh.
    EXPECT_EQ(first->heard.size(), 11u);
}

// The page asks, through what its registry handed it, whether the upgrade overlay is its device's.
TEST_F(PageSession, APageAsksWhetherTheUpgradeOverlayShowsForItsDevice)
{
    VXUSBDevicePtr overlayFor;
    // The callback holds `overlayFor` by reference, so reassigning it below changes the next
    // answer without registering again. It starts null and matches no device.
    pages.setUpgradeShowing([&](const VXUSBDevicePtr& device) { return device == overlayFor; });
    pages.registerPage(QStringLiteral("VXQ10PlusDetailView"), [](const auto& context) {
        return VXDeviceDetailView::create<BurstPage>(context.controller, context.deviceType);
    });
    VXDeviceDetailController host{pages};
    host.setDevice(record);
    VXDeviceDetailView* page = host.detailView();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isUpgradeShowing());
    overlayFor = record;
    EXPECT_TRUE(page->isUpgradeShowing());
    // Records are compared by pointer identity, so a fresh record never equals the page's own.
    overlayFor = std::make_shared<VXHIDDevice>(); // another device's overlay
    EXPECT_FALSE(page->isUpgradeShowing());
}

// A page of one family cannot speak another family's settings: the typed session refuses them at
// compile time, and the untyped machinery offers no setting-taking member at all.
template <class Session, class Setting>
concept SessionTakes = requires(Session& session, Setting setting, devices::DeviceSession::ValueHandler handler,
                                devices::DeviceSession::ReplyResult result)
{
    // The concept holds only if all seven expressions compile for the pair. Nothing here runs; the
    // asserts below are settled by the compiler.
    session.on(setting, handler);
    session.onAcknowledgement(setting, devices::DeviceSession::AcknowledgementHandler{});
    session.set(setting, 1);
    session.setText(setting, QString());
    session.action(setting);
    session.waitForReply(setting, 100, result);
    session.read(devices::Burst<typename Session::Setting>{{{setting}}});
};
using SpeakerphoneSession = devices::FamilySession<speakerphone::Setting>;
static_assert(SessionTakes<SpeakerphoneSession, speakerphone::Setting>);
static_assert(!SessionTakes<SpeakerphoneSession, webcam::Setting>);
static_assert(!SessionTakes<SpeakerphoneSession, devices::SettingId>);
template <class Session>
concept UntypedSessionSets = requires(Session& session)
{
    session.set(speakerphone::StandbyTime, 1);
};
static_assert(!UntypedSessionSets<devices::DeviceSession>);
// A page gets the typed session straight from session(), with no cast, so the restriction applies
// to page code as it is written.
static_assert(std::is_same_v<decltype(std::declval<BurstPage&>().session()), SpeakerphoneSession*>);

// A burst of reads, writes and pauses; the page records the order of what it hears.
class StepPage : public VXFamilyDetailView<speakerphone::Setting> {
public:
    // Must be filled before setDevice, which asks for the burst; open() sees to that order, and
    // sets `clock` too because the finish handler reads it.
    Burst burst;
    Burst readBurst() const override { return burst; }
    void bindSession(Session& session) override
    {
        session.on(speakerphone::StandbyTime, [this](const DeviceValue& value) {
            // A value that does not decode to an integer is recorded as -1 and not dropped, so it
            // would show up in the comparison.
            standby.push_back(devices::valueAs<std::int64_t>(value).value_or(-1));
        });
        session.onBurstFinished([this] { finishedAtMs.push_back(clock->nowMs()); });
    }
    std::shared_ptr<platform::Clock> clock;
    std::vector<std::int64_t> standby;
    std::vector<std::int64_t> finishedAtMs;
};

struct PageSteps : PageSession {
    // Burst, clock and start time are all in place before setDevice starts the session. The settle
    // afterwards sends whatever is due at time 0, so callers see the first step already done.
    std::unique_ptr<StepPage> open(StepPage::Burst burst)
    {
        std::unique_ptr<StepPage> page(VXDeviceDetailView::create<StepPage>(nullptr, 63));
        page->burst = std::move(burst);
        page->clock = world.clock;
        start = world.clock->nowMs();
        page->setDevice(record);
        settle();
        return page;
    }
    // (time since the page opened, the first eight bytes) of every write.
    std::vector<std::pair<std::int64_t, QByteArray>> timeline() const
    {
        std::vector<std::pair<std::int64_t, QByteArray>> out;
        for (const auto& write : speaker->writes()) out.emplace_back(write.timeMs - start, write.bytes.left(8));
        return out;
    }
    // Moves in 10 ms steps and settles after each, so work that falls due is stamped with its own
    // time and can schedule what follows. Amounts are rounded up to a multiple of ten: 15 advances
    // 20.
    void advance(std::int64_t ms)
    {
        for (std::int64_t step = 0; step < ms; step += 10) {
            world.advanceMs(10);
            settle();
        }
    }
    std::int64_t start = 0;
};

TEST_F(PageSteps, ABurstMayStartWithAPauseAndWriteBetweenItsReads)
{
    using Step = StepPage::Step;
    auto page = open(StepPage::Burst::paced(devices::kReadBurstPauseMs, {
                                                                            Step::pause(200),
                                                                            {speakerphone::Name},
                                                                            Step::write(speakerphone::StandbyTime, 30),
                                                                            {speakerphone::StandbyTime},
                                                                        }));
    EXPECT_TRUE(speaker->writes().empty()) << "nothing before the first pause is over";
    advance(400);
    using Timeline = std::vector<std::pair<std::int64_t, QByteArray>>;
    // The opening pause stands in for the regular one: the name read leaves at 200, not 250.
    // Writes are paced like reads, so the standby write follows at 250 and its read at 300.
    EXPECT_EQ(timeline(),
              (Timeline{{200, head({7, 2, 3})}, {250, head({7, 2, 8, 0, 0, 1, 1, 30})}, {300, head({7, 2, 7})}}));
    // The burst keeps its order, so the read returns the 30 written just before it and not the 60
    // stored by the fixture.
    EXPECT_EQ(page->standby, (std::vector<std::int64_t>{30}));
    EXPECT_EQ(page->finishedAtMs, (std::vector<std::int64_t>{start + 300})) << "after the last read's reply";
}

TEST_F(PageSteps, AControlWriteDuringAPacedBurstWaitsForTheBurst)
{
    auto page = open(StepPage::Burst::paced(devices::kReadBurstPauseMs, {
                                                                            {speakerphone::Name},
                                                                            {speakerphone::StandbyTime},
                                                                            {speakerphone::Version},
                                                                        }));
    ASSERT_EQ(speaker->writes().size(), 1u);
    std::vector<bool> sent;
    // Queued at time 0, while two reads are still waiting for their pauses. It leaves at 100,
    // together with the last read and without a further pause.
    page->session()->set(speakerphone::StandbyTime, 90);
    page->session()->whenSent([&](bool done) { sent.push_back(done); }, 1000);
    settle();
    EXPECT_EQ(speaker->writes().size(), 1u) << "the write does not slip into the burst's pause";
    EXPECT_TRUE(sent.empty());
    advance(200);
    using Timeline = std::vector<std::pair<std::int64_t, QByteArray>>;
    EXPECT_EQ(timeline(), (Timeline{{0, head({7, 2, 3})},
                                    {50, head({7, 2, 7})},
                                    {100, head({7, 2, 9})},
                                    {100, head({7, 2, 8, 0, 0, 1, 1, 90})}}));
    EXPECT_EQ(sent, (std::vector<bool>{true}));
    // Runs past the 1000 ms bound given to whenSent: a callback that has already been told true
    // must not be called again by its time-out.
    advance(1000);
    EXPECT_EQ(sent, (std::vector<bool>{true})) << "called once";
}

TEST_F(PageSteps, WhenSentIsBoundedAndABurstOfASilentDeviceFinishesByItsTimeOut)
{
    // Failed writes bring no replies, so this burst can finish only by the time-out that follows
    // its last read.
    speaker->setAllWritesFail(true);
    auto page = open(StepPage::Burst::paced(devices::kReadBurstPauseMs, {
                                                                            {speakerphone::Name},
                                                                            {speakerphone::StandbyTime},
                                                                        }));
    std::vector<std::pair<std::int64_t, bool>> sent;
    page->session()->whenSent([&](bool done) { sent.emplace_back(world.clock->nowMs() - start, done); }, 20);
    // Stops at 40, after the 20 ms bound but before the second read at 50, so the callback has to
    // report false while a read is still pending.
    advance(40);
    EXPECT_EQ(sent, (std::vector<std::pair<std::int64_t, bool>>{{20, false}}))
        << "the burst's pause outlasts the bound";
    EXPECT_TRUE(page->finishedAtMs.empty());
    // The clock now stands at the time-out plus 40, ten short of the end, because the time-out
    // counts from the last read at 50 and not from the opening.
    advance(devices::kBurstReplyTimeoutMs);
    EXPECT_TRUE(page->finishedAtMs.empty()) << "the last read went out at 50";
    advance(20);
    EXPECT_EQ(page->finishedAtMs, (std::vector<std::int64_t>{start + 50 + devices::kBurstReplyTimeoutMs}));
    EXPECT_EQ(sent.size(), 1u);

    // Nothing pending: at once.
    page->session()->whenSent([&](bool done) { sent.emplace_back(world.clock->nowMs() - start, done); }, 20);
    settle();
    ASSERT_EQ(sent.size(), 2u);
    // True although every write failed: it says that nothing is left waiting, not that the device
    // took anything.
    EXPECT_TRUE(sent[1].second);
}

TEST_F(PageSteps, TextsActionsAndAnAwaitedReplyGoThroughTheTypedSession)
{
    // An empty burst sends nothing, so the writes counted below are only those made here.
    auto page = open({});
    auto* session = page->session();
    ASSERT_NE(session, nullptr);
    std::vector<std::optional<devices::DecodedReply>> awaited;
    // Registered before the read is queued, so the reply cannot arrive unheard. Waiting writes
    // nothing itself, which is why three writes are expected from four calls.
    session->waitForReply(speakerphone::StandbyTime, 500, [&](const auto& reply) { awaited.push_back(reply); });
    session->setText(speakerphone::Name, QStringLiteral("Desk"));
    session->action(speakerphone::Reset);
    session->read(StepPage::Burst{{{speakerphone::StandbyTime}}});
    settle();
    ASSERT_EQ(speaker->writes().size(), 3u);
    // Seven header bytes and the four letters make eleven. The length bytes are 4, 4, and head()
    // supplies the first eight bytes up to the D.
    EXPECT_EQ(speaker->writes()[0].bytes.left(11), head({7, 2, 4, 0, 0, 4, 4, 'D'}) + QByteArray("esk"));
    EXPECT_EQ(speaker->writes()[1].bytes.left(3), QByteArray::fromHex("070214"));
    ASSERT_EQ(awaited.size(), 1u);
    ASSERT_TRUE(awaited[0].has_value());
    EXPECT_EQ(awaited[0]->value, DeviceValue(std::int64_t{60}));
    EXPECT_EQ(page->standby, (std::vector<std::int64_t>{60})) << "the handler hears it too";

    session->waitForReply(speakerphone::Version, 500, [&](const auto& reply) { awaited.push_back(reply); });
    // Stops just short of the 500 ms limit to show that the wait is still open; the last 10 ms
    // reach it exactly, and the callback gets an empty optional.
    advance(490);
    EXPECT_EQ(awaited.size(), 1u);
    advance(10);
    ASSERT_EQ(awaited.size(), 2u);
    EXPECT_FALSE(awaited[1].has_value()) << "nothing asked, nothing heard: the time-out";
}

} // namespace
} // namespace devicetab
