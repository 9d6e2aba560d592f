// The camera session against a simulated UVC camera (every request it answers is recorded) and a
// fake chip-register access, on the virtual clock.
#include "support/EventLoop.h"
#include "support/sim/uvc/SimulatedCameras.h"

#include "camera/session/CameraSession.h"
#include "camera/uvc/UVCController.h"
#include "devices/core/HidQueue.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>

using camera::Burst;
using camera::CameraSession;
using camera::Control;
using camera::ControlValue;
using camera::Step;

namespace {

// The place on the simulated bus: the camera is plugged in here, and the controller is found again
// by the same number.
constexpr std::uint32_t kLocation = 0x01230000;
constexpr std::uint8_t kGetCur = 0x81;
constexpr std::uint8_t kSetCur = 0x01;

// The simulated image camera's controls by (unit, selector).
const std::map<std::pair<int, int>, QString> kControlNames = {
    {{1, 6}, "focus-abs"},
    {{1, 8}, "auto-focus"},
    {{1, 13}, "pan-tilt-abs"},
    {{3, 2}, "brightness"},
    {{3, 3}, "contrast"},
    {{3, 5}, "power-line-frequency"},
    {{3, 6}, "hue"},
    {{3, 7}, "saturation"},
    {{3, 8}, "sharpness"},
    {{3, 10}, "white-balance-temp"},
    {{3, 11}, "auto-white-balance-temp"},
};

// One log of what reached the camera and the chip, in the order it happened, across threads.
struct Wire {
    // Entries come from the queues' threads while the test reads on the main thread, so both
    // methods below take this lock.
    std::mutex mutex;
    QStringList entries;
    void add(const QString& entry)
    {
        std::lock_guard lock(mutex);
        entries << entry;
    }
    // Returns the entries and empties the log in one step under the lock. Each comparison
    // therefore covers only what arrived since the last take().
    QStringList take()
    {
        std::lock_guard lock(mutex);
        return std::exchange(entries, {});
    }
};

// Chip registers in memory; a register in `failing` fails its reads and writes. Records on which
// queue it was called.
class FakeRegisters : public camera::RegisterAccess {
public:
    // Keeps a reference only, so the Wire has to outlive it. In these tests it belongs to the
    // fixture.
    explicit FakeRegisters(Wire& wire) : wire_(wire) {}
    std::optional<std::uint8_t> readRegister(std::uint32_t address) override
    {
        noteQueue();
        // Logged before the failure check, so a failed attempt still appears in the order of
        // events. Addresses are written in hex without a prefix.
        wire_.add(QStringLiteral("reg read %1").arg(address, 0, 16));
        if (failing.count(address) != 0) return std::nullopt;
        // A register that was never set is created here and reads as 0.
        return values[address];
    }
    bool writeRegister(std::uint32_t address, std::uint8_t value) override
    {
        noteQueue();
        wire_.add(QStringLiteral("reg write %1=%2").arg(address, 0, 16).arg(value));
        if (failing.count(address) != 0) return false;
        values[address] = value;
        return true;
    }
    void noteQueue()
    {
        // The flag is only ever raised, so one call from a wrong thread during a test is still
        // visible at its end.
        if (!devices::hidQueue()->isCurrent()) offHidQueue = true;
    }

    std::map<std::uint32_t, std::uint8_t> values;
    std::set<std::uint32_t> failing;
    std::atomic_bool offHidQueue{false};

private:
    Wire& wire_;
};

// Puts one simulated camera on the bus and watches it from three sides: `wire` holds what reached
// the camera and the chip, `heard` holds what the handlers were told, and recorded() adds which
// transfers failed.
struct CameraSessionTest : uvctest::SimulatedBusFixture {
    void SetUp() override
    {
        // The base goes first, because plug() needs the bus to be there.
        SimulatedBusFixture::SetUp();
        plug();
    }
    // Puts in a fresh camera, with the named controls left out, and finds its controller. Calling
    // it again replaces the camera, so sessions made earlier still belong to the old controller
    // and a new one is needed.
    void plug(const std::set<std::string>& without = {})
    {
        // The new camera uses the same location, so the old one has to leave the bus first.
        if (uvc != nullptr) bus->removeDevice(kLocation);
        uvc = uvctest::makeImageCamera(without);
        // The handler only watches. It returns no verdict, and the simulated camera then answers
        // the request itself.
        uvc->setRequestHandler([this](platform::UvcRequest& request) -> std::optional<bool> {
            // Only the session's queue (or the hid queue) may reach the camera, never the main thread.
            if (!queue->isCurrent() && !devices::hidQueue()->isCurrent()) offQueue = true;
            // UVC carries the selector in the high byte of the value and the unit in the high byte
            // of the index. Value 0x0200 with index 0x0300 is therefore {3, 2}, brightness.
            const int selector = request.value >> 8;
            const int unit = request.index >> 8;
            const auto found = kControlNames.find({unit, selector});
            // Controls outside the table are logged as "?" instead of being skipped, so tests that
            // count requests still see them.
            const QString name = found != kControlNames.end() ? found->second : QStringLiteral("?");
            // Only requests for the current value are logged. The range requests that a session
            // also makes do not show up in the expected lists.
            if (request.request == kGetCur) wire.add(QStringLiteral("read ") + name);
            if (request.request == kSetCur) {
                const QByteArray sent(reinterpret_cast<const char*>(request.data), request.length);
                wire.add(QStringLiteral("write %1=%2").arg(name, QString::fromLatin1(sent.toHex())));
            }
            return std::nullopt;
        });
        bus->addDevice(uvctest::deviceInfo("Image Cam", kLocation, 0x328F, 0x0042), uvc);
        // The lookup goes by location and finds only what is on the bus, so the device has to be
        // added first.
        controller = UVCController::uvcControllerWithLocationId(kLocation);
        // A failed ASSERT only leaves this function, which therefore has to return void. The test
        // that called plug() would carry on.
        ASSERT_NE(controller, nullptr);
    }
    // Without arguments the session runs on the fixture's own queue and has no register access.
    // The clock is virtual in either case, so pauses pass only through advance().
    std::unique_ptr<CameraSession> makeSession(std::shared_ptr<platform::DispatchQueue> on = nullptr,
                                               std::shared_ptr<camera::RegisterAccess> access = nullptr)
    {
        return std::make_unique<CameraSession>(controller, on ? on : queue, clock, std::move(access));
    }
    // Handlers recording each value as "name current [min..max def]" with the thread it ran on.
    void record(CameraSession& session, std::initializer_list<Control> controls)
    {
        for (Control control : controls) {
            session.on(control, [this, control](const ControlValue& value) {
                if (QThread::currentThread() != QCoreApplication::instance()->thread()) offMainThread = true;
                QString entry =
                    QStringLiteral("%1 %2").arg(QLatin1String(camera::controlName(control))).arg(value.current);
                // The range is added only when all three parts are there. A plain read gives
                // "contrast 50", a read with range gives "saturation 64 [0..128 60]".
                if (value.minimum && value.maximum && value.defaultValue) {
                    entry +=
                        QStringLiteral(" [%1..%2 %3]").arg(*value.minimum).arg(*value.maximum).arg(*value.defaultValue);
                }
                heard << entry;
            });
        }
        session.onBurstFinished([this] { heard << QStringLiteral("finished"); });
    }
    // Reads and writes of a current value as the camera recorded them, failed ones marked.
    QStringList recorded() const
    {
        QStringList out;
        for (const auto& request : uvc->requests()) {
            if (request.request != kGetCur && request.request != kSetCur) continue;
            const auto found = kControlNames.find({request.index >> 8, request.value >> 8});
            const QString name = found != kControlNames.end() ? found->second : QStringLiteral("?");
            QString entry = request.request == kGetCur
                                ? QStringLiteral("read ") + name
                                : QStringLiteral("write %1=%2").arg(name, QString::fromLatin1(request.data.toHex()));
            if (!request.succeeded) entry += QStringLiteral(" failed");
            out << entry;
        }
        return out;
    }
    // Lets everything that is due run, without moving the clock. Work passes from a queue to the
    // main thread and may start more work there, so one round would not be enough; each round
    // empties both queues and then the event loop.
    void settle()
    {
        for (int round = 0; round < 4; ++round) {
            queue->sync([] {});
            devices::hidQueue()->sync([] {});
            testsupport::processPendingEvents();
        }
    }
    // Moving the clock makes timers due, and settle() then carries out what they started. Tests
    // step up to a deadline and then over it, such as 49 and 1.
    void advance(std::int64_t ms)
    {
        clock->advanceMs(ms);
        settle();
    }

    std::shared_ptr<platform::DispatchQueue> queue =
        platform::DispatchQueue::createSerial(QStringLiteral("camera_test"));
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    std::shared_ptr<platform::SimulatedUvcCamera> uvc;
    std::shared_ptr<UVCController> controller;
    Wire wire;
    // Written on the main thread, which is why it needs no lock. Unlike `wire` it is not emptied
    // by reading, so tests clear it themselves.
    QStringList heard;
    // Raised on whichever thread handles the request and read by the test on the main thread,
    // hence atomic.
    std::atomic_bool offQueue{false};
    bool offMainThread = false;
};

} // namespace

// Controls are typed: a session takes no control by its name.
template <class Session>
concept TakesControlNames = requires(Session& session)
{
    session.set("brightness", 1);
    session.on("brightness", CameraSession::ValueHandler{});
};
static_assert(!TakesControlNames<CameraSession>);
// The counterpart of the check above: the same call does compile with the typed control, so the
// refusal is down to the name.
static_assert(requires(CameraSession & session) { session.set(Control::Brightness, 1); });

TEST(CameraControlNames, EveryControlIsOneTheUvcLayerKnows)
{
    std::set<std::string> names;
    // Walks the enumeration by number, so Control::PanTilt has to stay its last member and the
    // values have to run without gaps for the loop to reach all of them.
    for (int index = 0; index <= static_cast<int>(Control::PanTilt); ++index) {
        const std::string name = camera::controlName(static_cast<Control>(index));
        SCOPED_TRACE(name);
        // All bits set stands for a name that the UVC layer does not know.
        EXPECT_NE(UVCController::controlIndexForString(name), ~std::uint64_t{0});
        // The insert fails on a duplicate, which would mean that two controls share one name.
        EXPECT_TRUE(names.insert(name).second);
    }
}

TEST(CameraControlNames, ValueTextsReadAsNumbers)
{
    const std::pair<const char*, std::int64_t> cases[] = {
        {"12", 12},
        {"-64", -64},
        {"+3", 3},
        {"true", 1},
        {"YES", 1},
        {"false", 0},
        {"no", 0},
        {"", 0},
        {"7 fps", 7},
        {"abc", 0},
        {"99999999999999999999999", 999999999999999999},
    };
    for (const auto& [text, number] : cases) {
        SCOPED_TRACE(text);
        // Text never raises an error: digits count up to the first other character, yes and no
        // words give 1 and 0, and anything else gives 0. A number that is too long stops at
        // 999999999999999999 instead of wrapping round.
        EXPECT_EQ(camera::integerOfControlText(text), number);
    }
    ControlValue value;
    value.current = 10;
    value.minimum = -64;
    value.maximum = 64;
    // The share of the way from minimum to maximum: (10 + 64) / 128 = 0.578125.
    EXPECT_DOUBLE_EQ(value.percent(), 57.8125);
    value.maximum = -64;
    EXPECT_EQ(value.percent(), 0); // an empty range
    value.maximum.reset();
    EXPECT_EQ(value.percent(), 0); // no range asked for
}

TEST_F(CameraSessionTest, ReadsWritesAndPausesGoOutInOrderAndAWriteWaitsForAPacedBurst)
{
    auto session = makeSession();
    record(*session, {Control::Brightness, Control::AutoWhiteBalance, Control::WhiteBalanceTemperature});
    // The steps fall at 0, 50 and 150 ms. The pause of 100 stands in place of the usual gap of 50
    // and is not added to it.
    session->read(Burst::paced(50, {Step::readWithRange(Control::Brightness), Step::write(Control::Contrast, 40),
                                    Step::pause(100), Step::read(Control::AutoWhiteBalance)}));
    // Asked for during the burst: goes out after its last step, not in its pauses.
    std::vector<bool> written;
    session->set(Control::Hue, 5, [&](bool ok) { written.push_back(ok); });
    session->read(Burst{{Step::read(Control::WhiteBalanceTemperature)}});
    settle();
    EXPECT_EQ(wire.take(), QStringList{"read brightness"});
    EXPECT_EQ(heard, QStringList{"brightness 10 [-64..64 0]"});
    // Still waiting are the contrast write, the auto white balance read, the hue write and the
    // white balance read. The pause is not counted.
    EXPECT_EQ(session->pending(), 4);
    advance(49);
    EXPECT_TRUE(wire.take().isEmpty());
    advance(1);
    // 40 is 0x28, and UVC sends the low byte first, so two bytes read as 2800.
    EXPECT_EQ(wire.take(), QStringList{"write contrast=2800"});
    advance(99);
    EXPECT_TRUE(wire.take().isEmpty());
    EXPECT_TRUE(written.empty());
    advance(1);
    // The two requests that had to wait follow at once, since only the first burst is paced.
    EXPECT_EQ(wire.take(), (QStringList{"read auto-white-balance-temp", "write hue=0500", "read white-balance-temp"}));
    // Each burst finishes after the handlers of its values; a read without its range has none.
    EXPECT_EQ(heard, (QStringList{"brightness 10 [-64..64 0]", "auto-white-balance-temp 1", "finished",
                                  "white-balance-temp 4600", "finished"}));
    // A write reports through its own callback and not as a finished burst, so `heard` holds two
    // "finished" entries for three requests.
    EXPECT_EQ(written, std::vector<bool>{true});
    EXPECT_EQ(session->pending(), 0);
    EXPECT_EQ(uvc->currentValue(3, 3), QByteArray::fromHex("2800"));
    EXPECT_FALSE(offQueue);
    EXPECT_FALSE(offMainThread);
}

TEST_F(CameraSessionTest, AMissingControlOrAFailedTransferIsReportedNeverHandled)
{
    struct Case {
        const char* name;
        std::set<std::string> without;
        std::optional<std::uint8_t> failingCode; // on saturation (unit 3, selector 7)
        bool readsBeforeWrite;
        Control control;
        QStringList wire;
    };
    const Case cases[] = {
        {"control the camera lacks", {"hue"}, std::nullopt, false, Control::Hue, {}},
        {"failed read", {}, kGetCur, false, Control::Saturation, {"read saturation failed", "write saturation=1400"}},
        {"failed read before a write",
         {},
         kGetCur,
         true,
         Control::Saturation,
         {"read saturation failed", "read saturation failed"}},
        {"failed write", {}, kSetCur, false, Control::Saturation, {"read saturation", "write saturation=1400 failed"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A fresh camera for each case, so that neither the failures nor the recorded requests
        // carry over.
        plug(test.without);
        if (test.failingCode) uvc->failRequest(3, 7, *test.failingCode);
        auto session = makeSession();
        // When set, a write reads the control first and is given up if that read fails. The case
        // for it shows two failed reads and no write.
        session->setReadsBeforeWrite(test.readsBeforeWrite);
        record(*session, {test.control});
        std::vector<bool> written;
        session->read(Burst{{Step::readWithRange(test.control)}});
        session->set(test.control, 20, [&](bool ok) { written.push_back(ok); });
        settle();
        // For a control the camera lacks the list is empty: neither the read nor the write goes
        // out as a request for its current value.
        EXPECT_EQ(recorded(), test.wire);
        const bool readFails = test.failingCode == kGetCur || !test.without.empty();
        // A failing read spoils the write only when the write reads first, or when the control is
        // missing altogether. In the plain "failed read" case the write still succeeds.
        const bool writeFails = readFails && (test.readsBeforeWrite || !test.without.empty());
        const QStringList expected =
            readFails ? QStringList{"finished"} : QStringList{"saturation 64 [0..128 60]", "finished"};
        EXPECT_EQ(heard, expected);
        EXPECT_EQ(written, std::vector<bool>{!writeFails && test.failingCode != kSetCur});
        heard.clear();
    }

    // A camera whose UVC side was not found: every step fails, nothing crashes.
    CameraSession lost(nullptr, queue, clock);
    EXPECT_FALSE(lost.hasController());
    std::vector<bool> written;
    lost.onBurstFinished([&] { heard << QStringLiteral("finished"); });
    // The end of the burst and the result of the write have to arrive even with no controller, or
    // a caller waiting for them would wait for ever.
    lost.read(Burst{{Step::read(Control::Brightness)}});
    lost.set(Control::Brightness, 1, [&](bool ok) { written.push_back(ok); });
    settle();
    EXPECT_EQ(heard, QStringList{"finished"});
    EXPECT_EQ(written, std::vector<bool>{false});
}

TEST_F(CameraSessionTest, RegisterStepsRunOnTheHidQueueInTurnWithTheControls)
{
    auto registers = std::make_shared<FakeRegisters>(wire);
    registers->values[0x233] = 2;
    // One failing address is written and the other read, so both kinds of failure meet the steps
    // that follow them.
    registers->failing = {0x16A4, 0x300};
    // The whole session runs on the hid queue here. Control and register steps then share one
    // serial order, and the registers are only touched where they may be.
    auto session = makeSession(devices::hidQueue(), registers);
    record(*session, {Control::PowerLineFrequency});
    std::map<std::uint32_t, int> registerValues;
    for (std::uint32_t address : {0x233u, 0x300u}) {
        session->onRegister(address, [&, address](std::uint8_t value) { registerValues[address] = value; });
    }
    std::vector<bool> written;
    session->read(Burst::paced(
        10, {Step::readRegister(0x233), Step::write(Control::PowerLineFrequency, 2), Step::writeRegister(0x16A3, 1),
             Step::readRegister(0x300), Step::read(Control::PowerLineFrequency)}));
    session->writeRegister(0x16A4, 1, [&](bool ok) { written.push_back(ok); });
    session->writeRegister(0x16A3, 0, [&](bool ok) { written.push_back(ok); });
    session->readRegister(0x233);
    // Five steps at 10 ms have four gaps, so the fifth advance is a spare. The requests made
    // afterwards go out once the burst is done.
    for (int step = 0; step < 5; ++step) advance(10);
    EXPECT_EQ(wire.take(),
              (QStringList{"reg read 233", "write power-line-frequency=02", "reg write 16a3=1", "reg read 300",
                           "read power-line-frequency", "reg write 16a4=1", "reg write 16a3=0", "reg read 233"}));
    EXPECT_FALSE(registers->offHidQueue);
    EXPECT_FALSE(offQueue);
    // The failed read of 0x300 reaches no handler; 0x233 was answered twice.
    EXPECT_EQ(registerValues, (std::map<std::uint32_t, int>{{0x233, 2}}));
    // The failing write to 0x16A4 reports false and does not hold up the write behind it.
    EXPECT_EQ(written, (std::vector<bool>{false, true}));
    EXPECT_EQ(heard, (QStringList{"power-line-frequency 2", "finished"}));

    // Without register access the steps fail and the rest still goes out.
    auto plain = makeSession();
    written.clear();
    plain->writeRegister(0x16A3, 1, [&](bool ok) { written.push_back(ok); });
    plain->set(Control::Brightness, 1, [&](bool ok) { written.push_back(ok); });
    settle();
    EXPECT_EQ(written, (std::vector<bool>{false, true}));
}

TEST_F(CameraSessionTest, NothingRunsAfterTheSessionEnds)
{
    // Ended during a pause: what was not sent stays unsent; no handler, result or end is heard.
    auto session = makeSession();
    record(*session, {Control::Brightness, Control::Contrast});
    std::vector<bool> results;
    session->read(Burst::paced(50, {Step::read(Control::Brightness), Step::read(Control::Contrast)}));
    session->set(Control::Hue, 3, [&](bool ok) { results.push_back(ok); });
    // The bound of 1000 lies inside the 2000 that pass below, so the time-out too would have to
    // call back if it outlived the session.
    session->whenSent([&](bool sent) { results.push_back(sent); }, 1000);
    settle();
    EXPECT_EQ(heard, QStringList{"brightness 10"});
    // Ends in the gap before the contrast read, with the hue write still waiting behind it.
    session.reset();
    advance(2000);
    EXPECT_EQ(wire.take(), QStringList{"read brightness"});
    EXPECT_EQ(heard, QStringList{"brightness 10"});
    EXPECT_TRUE(results.empty());

    // Ended after the camera answered but before the answer reached the main thread.
    session = makeSession();
    record(*session, {Control::Brightness});
    heard.clear();
    session->read(Burst{{Step::read(Control::Brightness)}});
    session->set(Control::Brightness, 4, [&](bool ok) { results.push_back(ok); });
    // Waits for the queue but does not run the event loop. The camera has answered by now, while
    // the answers still wait for the main thread when the session goes.
    queue->sync([] {});
    session.reset();
    testsupport::processPendingEvents();
    EXPECT_EQ(wire.take(), (QStringList{"read brightness", "write brightness=0400"}));
    EXPECT_TRUE(heard.isEmpty());
    EXPECT_TRUE(results.empty());

    // cancelPending drops the steps not yet done; the handlers stay for what comes next.
    session = makeSession();
    record(*session, {Control::Brightness, Control::Contrast});
    session->read(Burst::paced(50, {Step::read(Control::Brightness), Step::read(Control::Contrast)}));
    session->set(Control::Hue, 3, [&](bool ok) { results.push_back(ok); });
    settle();
    // Drops the contrast read, the hue write and also the end of the interrupted burst: the single
    // "finished" below belongs to the later read.
    session->cancelPending();
    EXPECT_EQ(session->pending(), 0);
    // Goes past the moment at which the dropped contrast read would have been due.
    advance(100);
    session->read(Burst{{Step::read(Control::Contrast)}});
    settle();
    EXPECT_EQ(wire.take(), (QStringList{"read brightness", "read contrast"}));
    // Brightness is 4 because the write made before the second session ended did reach the camera.
    EXPECT_EQ(heard, (QStringList{"brightness 4", "contrast 50", "finished"}));
    EXPECT_TRUE(results.empty());
}

TEST_F(CameraSessionTest, WhenSentIsBoundedByItsTimeOut)
{
    auto session = makeSession();
    std::vector<bool> sent;
    // The pause holds the read back until 500 ms, well past the bound of 100, so the wait has to
    // end with false.
    session->read(Burst{{Step::pause(500), Step::read(Control::Brightness)}});
    session->whenSent([&](bool done) { sent.push_back(done); }, 100);
    settle();
    advance(99);
    EXPECT_TRUE(sent.empty());
    advance(1);
    EXPECT_EQ(sent, std::vector<bool>{false});
    // Brings the clock to 500 ms, where the read does go out. A wait that timed out cancels
    // nothing; it only stops waiting.
    advance(400);
    EXPECT_EQ(wire.take(), QStringList{"read brightness"});
    EXPECT_EQ(sent, std::vector<bool>{false}); // once only
    // Everything out before the bound: true, and the time-out does not call again.
    session->set(Control::Brightness, 2);
    session->whenSent([&](bool done) { sent.push_back(done); }, 100);
    settle();
    // Passes the bound after the answer has been given, to show that the time-out no longer
    // counts.
    advance(200);
    EXPECT_EQ(sent, (std::vector<bool>{false, true}));
    EXPECT_EQ(wire.take(), QStringList{"write brightness=0200"});
}

TEST(CameraControlNames, PanTiltTextsReadAsTwoFields)
{
    const std::pair<const char*, std::optional<camera::PanTiltValue>> cases[] = {
        {"{pan=3600,tilt=-129600}", camera::PanTiltValue{3600, -129600}},
        {"{pan=-1,tilt=0}", camera::PanTiltValue{-1, 0}},
        {"{pan=5}", std::nullopt},
        {"pan=5,tilt=6", std::nullopt},
        {"{pan=5,tit=6}", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        // The form is strict: braces, both names and both numbers are needed, otherwise there is
        // no value at all. This differs from the number texts, where bad input gives 0.
        EXPECT_EQ(camera::panTiltOfControlText(text), value);
    }
    // Written in the same form that the parser accepts, with pan first and no spaces, so a value
    // can go out as text and come back.
    EXPECT_EQ(camera::controlTextOfPanTilt({-129600, 93600}), "{pan=-129600,tilt=93600}");
}

TEST_F(CameraSessionTest, PanTiltMovesBothFieldsFromTheValueReadInTheSameTurn)
{
    auto control = *uvc->control(1, 13);
    // Two signed fields of four bytes each, low byte first: 100e0000 is 0x0E10 = 3600.
    control.current = QByteArray::fromHex("100e000000000000"); // pan 3600, tilt 0
    uvc->setControl(1, 13, control);
    auto session = makeSession();
    std::vector<bool> written;
    session->movePanTilt(0, -129600, [&](bool ok) { written.push_back(ok); });
    // Asked for before the first move has run. Its read has to come after the first write; with an
    // older value it would send tilt 0 and undo the first move. As it is, pan becomes 3600 - 3600
    // = 0 and tilt keeps -129600, or c005feff.
    session->movePanTilt(-3600, 0, [&](bool ok) { written.push_back(ok); });
    settle();
    // Each move reads the value the one before it wrote.
    EXPECT_EQ(wire.take(), (QStringList{"read pan-tilt-abs", "write pan-tilt-abs=100e0000c005feff", "read pan-tilt-abs",
                                        "write pan-tilt-abs=00000000c005feff"}));
    EXPECT_EQ(written, (std::vector<bool>{true, true}));
    EXPECT_FALSE(offQueue);

    // A camera without the control moves nothing.
    plug({"pan-tilt-abs"});
    // The camera was replaced, so a new session is needed to use the new controller.
    auto without = makeSession();
    without->movePanTilt(1, 1, [&](bool ok) { written.push_back(ok); });
    settle();
    EXPECT_TRUE(wire.take().isEmpty());
    EXPECT_EQ(written, (std::vector<bool>{true, true, false}));
}

TEST_F(CameraSessionTest, ARangeReadHandsTheRangeOverEvenWhenTheCurrentValueFails)
{
    uvc->failRequest(3, 2, kGetCur); // brightness
    auto session = makeSession();
    std::vector<ControlValue> values;
    session->on(Control::Brightness, [&](const ControlValue& value) { values.push_back(value); });
    // Both steps meet the same failure. The first hands over nothing, the second still gives the
    // range, so one value arrives in all.
    session->read(Burst{{Step::readWithRange(Control::Brightness), Step::readRange(Control::Brightness)}});
    settle();
    // Only the read that asked for it hands over a value without its current part.
    ASSERT_EQ(values.size(), 1u);
    // A handler has to look at this flag, because `current` is 0 after a failed read and 0 is also
    // a valid brightness.
    EXPECT_FALSE(values[0].currentRead);
    EXPECT_TRUE(values[0].text.isNull());
    EXPECT_EQ(values[0].current, 0);
    EXPECT_EQ(values[0].minimum, -64);
    EXPECT_EQ(values[0].maximum, 64);
    EXPECT_EQ(values[0].defaultValue, 0);

    // The last argument lifts the failure again, so the same kind of read now brings the current
    // value along with the range.
    uvc->failRequest(3, 2, kGetCur, false);
    session->read(Burst{{Step::readRange(Control::Brightness)}});
    settle();
    ASSERT_EQ(values.size(), 2u);
    EXPECT_TRUE(values[1].currentRead);
    EXPECT_EQ(values[1].text, QStringLiteral("10"));
    EXPECT_EQ(values[1].current, 10);
}

// The value is read first, its first byte replaced and the whole written back. Saturation 64 is
// 4000 in bytes, so writing 2 sends 0200 with the second byte kept.
TEST_F(CameraSessionTest, AFirstByteWriteReadsTheValueAndKeepsTheRest)
{
    struct Case {
        const char* name;
        Control control;
        std::optional<std::uint8_t> failingCode; // on the control's own unit and selector
        QStringList wire;
        bool written;
    };
    const Case cases[] = {
        {"one-byte control",
         Control::PowerLineFrequency,
         std::nullopt,
         {"read power-line-frequency", "write power-line-frequency=02"},
         true},
        {"two-byte control", Control::Saturation, std::nullopt, {"read saturation", "write saturation=0200"}, true},
        {"failed read", Control::Saturation, kGetCur, {"read saturation failed"}, false},
        {"failed write", Control::Saturation, kSetCur, {"read saturation", "write saturation=0200 failed"}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        plug();
        // The selectors of saturation and of the power line frequency, both on unit 3, as in the
        // table of control names.
        const int selector = test.control == Control::Saturation ? 7 : 5;
        if (test.failingCode) uvc->failRequest(3, selector, *test.failingCode);
        auto session = makeSession();
        // The first write makes the control (its range reads); only what follows is compared.
        std::vector<bool> written;
        session->writeFirstByte(test.control, 2, [&](bool ok) { written.push_back(ok); });
        settle();
        // After a failed read there is no write at all, as the remaining bytes would be unknown.
        EXPECT_EQ(recorded(), test.wire);
        EXPECT_EQ(written, std::vector<bool>{test.written});
        EXPECT_FALSE(offQueue);
    }
}

TEST_F(CameraSessionTest, ResetAllReadsEveryControlThenWritesEachDefault)
{
    auto session = makeSession();
    // Moves two controls off their defaults, so that the reset has something to put back.
    session->set(Control::Brightness, 30);
    session->set(Control::WhiteBalanceTemperature, 3000);
    settle();
    // Both logs are emptied, so the counts below cover the reset alone.
    uvc->clearRequests();
    wire.take();
    std::vector<bool> done;
    session->resetAll([&](bool ok) { done.push_back(ok); });
    settle();
    EXPECT_EQ(done, std::vector<bool>{true});
    // Brightness, contrast and white balance hold their defaults.
    EXPECT_EQ(uvc->currentValue(3, 2), QByteArray::fromHex("0000"));
    // Contrast was not touched above: it starts at 50 and goes to its default of 32, or 2000 in
    // bytes. White balance f811 is 0x11F8 = 4600.
    EXPECT_EQ(uvc->currentValue(3, 3), QByteArray::fromHex("2000"));
    EXPECT_EQ(uvc->currentValue(3, 10), QByteArray::fromHex("f811"));
    // Every control the camera has (sixteen and pan-tilt) is read, then written back.
    const QStringList sent = wire.take();
    const auto reads = sent.filter(QRegularExpression(QStringLiteral("^read ")));
    const auto writes = sent.filter(QRegularExpression(QStringLiteral("^write ")));
    EXPECT_EQ(reads.size(), 17);
    EXPECT_EQ(writes.size(), 17);
    // The first 17 entries are the 17 reads, in order, so no write goes out until the last read is
    // done.
    EXPECT_TRUE(sent.mid(0, 17) == reads) << sent.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(writes.contains(QStringLiteral("write brightness=0000")));
    EXPECT_TRUE(writes.contains(QStringLiteral("write pan-tilt-abs=0000000000000000")));
    EXPECT_FALSE(offQueue);

    // Without a controller nothing is written, and done says so.
    CameraSession lost(nullptr, queue, clock);
    lost.resetAll([&](bool ok) { done.push_back(ok); });
    settle();
    EXPECT_EQ(done, (std::vector<bool>{true, false}));
}

TEST_F(CameraSessionTest, StepsOfTheCallersOwnTakeTheirTurnOnTheQueueAndOnTheMainThread)
{
    auto session = makeSession();
    record(*session, {Control::Brightness, Control::Contrast});
    // Set on the queue's thread and read here, so it is atomic. The flag for the main-thread step
    // needs no such care.
    std::atomic_bool ownStepOffQueue{false};
    bool mainStepOffMainThread = false;
    // One burst mixes camera reads with two steps of the caller's own. Each waits for its turn, so
    // they can be used to act between two transfers.
    session->read(Burst{{Step::read(Control::Brightness), Step::onQueue([&] {
                             if (!queue->isCurrent()) ownStepOffQueue = true;
                             wire.add(QStringLiteral("own step"));
                         }),
                         Step::onMain([&] {
                             if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
                                 mainStepOffMainThread = true;
                             }
                             heard << QStringLiteral("main step");
                         }),
                         Step::read(Control::Contrast)}});
    settle();
    EXPECT_EQ(wire.take(), (QStringList{"read brightness", "own step", "read contrast"}));
    // The main-thread step comes after the values read before it, and before those after it.
    EXPECT_EQ(heard, (QStringList{"brightness 10", "main step", "contrast 50", "finished"}));
    EXPECT_FALSE(ownStepOffQueue);
    EXPECT_FALSE(mainStepOffMainThread);

    // Ended before its turn: neither runs.
    heard.clear();
    auto gone = makeSession();
    // The pause comes first so that neither step has had its turn when the session goes.
    gone->read(Burst{{Step::pause(10), Step::onQueue([&] { wire.add(QStringLiteral("own step")); }),
                      Step::onMain([&] { heard << QStringLiteral("main step"); })}});
    gone.reset();
    // Reaches the moment at which the pause would have ended.
    advance(10);
    EXPECT_TRUE(wire.take().isEmpty());
    EXPECT_TRUE(heard.isEmpty());
}
