#include "devices/update/FlasherWorld.h"

#include "devices/report/Report9.h"
#include "devices/tonewell/TonewellAdapterFlasher.h"
#include "devices/tonewell/VXTonewellDevice.h"
#include "support/sim/report/FirmwareFiles.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/tonewell/SimTonewell.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

using firmwaretest::RunLog;
using Adapter = firmwaretest::FlasherWorld<sim::SimTonewell>;

constexpr std::uint64_t kTonewellAdapter = 99;

TEST(TonewellAdapterFlasherTest, TheImageGoesBetweenTheUpgradeCommandsWithTheBreathTheAdapterAsksFor)
{
    struct Case {
        std::uint8_t status;
        const char* message; // empty: success
    };
    const Case cases[] = {
        {0x20, ""},
        {0x21, "prepare (machine upgrade): machine upgrade begin: refused (status 0x21)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        Adapter adapter(kTonewellAdapter);
        adapter.autoAdvance();
        adapter.device->setUpgradeStatus(c.status);
        auto record = std::dynamic_pointer_cast<VXTonewellDevice>(adapter.record);
        ASSERT_TRUE(record);
        // After the last packet the adapter says "too fast" ([10, 0x1F, 0, 1, 0x40]); on a real bus
        // that report beats the writer's next step, so the writer goes on only once the flasher
        // has heard it.
        sim::SimTonewell* device = adapter.device.get();
        adapter.device->requestPauseAfter({4}, [record, device] {
            QByteArray tooFast(report::kReport10Size, '\0');
            tooFast[0] = static_cast<char>(report::kReport10Id);
            tooFast[1] = 0x1F;
            tooFast[3] = 1;
            tooFast[4] = 0x40;
            (void)device->sendInputReport(tooFast);
            QElapsedTimer realTime;
            realTime.start();
            while (!record->sleepingForWait() && realTime.elapsed() < 5000) std::this_thread::yield();
        });
        sim::FirmwareFiles files;
        const QByteArray image = sim::patternBytes(300);
        RunLog log;
        firmware::UpdateRun run =
            adapter.engine->start(firmware::tonewellAdapterFlasher(files.write(image)), record, log.listener());
        ASSERT_TRUE(adapter.runUntil([&] { return !log.results.empty(); }));
        EXPECT_EQ(log.results[0].message, QString::fromLatin1(c.message));
        using Command = std::pair<std::uint8_t, std::uint8_t>;
        if (c.status == 0x20) {
            EXPECT_EQ(adapter.device->streamed(0), image);
            EXPECT_EQ(adapter.device->streamErrors(), QStringList());
            EXPECT_EQ(adapter.device->upgradeCommands(), (std::vector<Command>{{0, 0}, {0, 1}, {0, 4}, {0, 5}}));
            // 3 s before the stream, one breath of 0.5 s, 50 ms before the end of the image.
            EXPECT_EQ(adapter.world.clock->sleptMs(), 3000 + 500 + 50);
            EXPECT_EQ(log.progress, (std::vector<int>{20, 40, 60, 80, 100}));
        } else {
            EXPECT_EQ(adapter.device->upgradeCommands(), (std::vector<Command>{{0, 0}}));
            EXPECT_TRUE(adapter.device->streamed(0).isEmpty());
        }
    }
}

// An adapter that takes its whole image and never answers the close: the run fails on the
// close's own wait and names it, not on the stream's 5 s of silence.
TEST(TonewellAdapterFlasherTest, ACloseThatIsNeverAnsweredNamesTheCommandAwaited)
{
    Adapter adapter(kTonewellAdapter);
    adapter.autoAdvance();
    adapter.device->setUpgradeStatus(0x20);
    adapter.device->silenceUpgradeCommand(0, 4);
    sim::FirmwareFiles files;
    const QByteArray image = sim::patternBytes(300);
    RunLog log;
    firmware::UpdateRun run =
        adapter.engine->start(firmware::tonewellAdapterFlasher(files.write(image)), adapter.record, log.listener());
    using Command = std::pair<std::uint8_t, std::uint8_t>;
    const Command close{0, 4};
    ASSERT_TRUE(adapter.runUntil(
        [&] { return !log.results.empty() || std::ranges::count(adapter.device->upgradeCommands(), close) > 0; }));
    // Only the close's answer is awaited now: the clock moves while the run waits, until it gives up on it.
    ASSERT_TRUE(adapter.runTo([&] { return !log.results.empty(); }, 1000));
    EXPECT_EQ(log.results[0].message, QStringLiteral("write (control end): control end: no reply within 10000 ms"));
    EXPECT_EQ(adapter.device->streamed(0), image);
    EXPECT_EQ(adapter.device->upgradeCommands(), (std::vector<Command>{{0, 0}, {0, 1}, {0, 4}}));
}

// The adapter leaves its upgrade mode by restarting the moment it has answered the machine's end, and
// the main thread hears the answer and the removal before the step looks at the answer: the answer
// counts all the same.
TEST(TonewellAdapterFlasherTest, TheMachineEndsAnswerCountsWhenTheRestartAfterItIsHeardFirst)
{
    Adapter adapter(kTonewellAdapter);
    adapter.autoAdvance();
    adapter.device->setUpgradeStatus(0x20);
    adapter.device->leaveAfterReply([](const QByteArray& reply) {
        return reply.startsWith(sim::bytesOf({9, 9, 0, 5}));
    });
    auto record = std::dynamic_pointer_cast<VXTonewellDevice>(adapter.record);
    ASSERT_TRUE(record);
    sim::FirmwareFiles files;
    RunLog log;
    firmware::UpdateRun run = adapter.engine->start(
        firmware::tonewellAdapterFlasher(files.write(sim::patternBytes(300))), record, log.listener());
    ASSERT_TRUE(adapter.runUntil([&] { return !log.results.empty(); }));
    EXPECT_TRUE(log.results[0].succeeded()) << log.results[0].message.toStdString();
    EXPECT_FALSE(adapter.device->isPlugged());
}

} // namespace
