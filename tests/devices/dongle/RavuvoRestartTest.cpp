// The RAVUVO adapter's upgrade on the engine, as the adapter restarts: it may leave the bus the moment it
// has acknowledged the last piece, before the run has looked at that acknowledgement.
#include "devices/update/FlasherWorld.h"

#include "devices/core/VXDeviceManager.h"
#include "devices/dongle/RavuvoFlasher.h"
#include "support/sim/dongle/SimAudioAdapter.h"
#include "support/sim/report/FirmwareFiles.h"
#include "support/sim/report/TestBytes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using firmwaretest::RunLog;
using Adapter = firmwaretest::FlasherWorld<sim::SimAudioAdapter>;

constexpr std::uint64_t kRavuvo = 94;

// The main thread hears the acknowledgement of the last piece and the adapter's removal before the step
// takes the acknowledgement: the piece counts as taken, and the adapter is awaited back.
TEST(RavuvoRestartTest, TheLastPiecesAcknowledgementCountsWhenTheRemovalIsHeardFirst)
{
    struct Case {
        int dataBytes;
        std::uint8_t lastCommand; // the data command the last piece goes under: 2 and 3 take turns
    };
    for (const Case& c : {Case{20, 2}, Case{50, 3}}) {
        SCOPED_TRACE(c.dataBytes);
        Adapter adapter(kRavuvo);
        adapter.device->setRavuvoChip(true);
        const std::uint8_t last = c.lastCommand;
        adapter.device->leaveAfterReply([last](const QByteArray& reply) {
            return reply.startsWith(sim::bytesOf({7, 6, last}));
        });
        sim::FirmwareFiles files;
        const QByteArray image = sim::patternBytes(firmware::kRavuvoHeaderBytes, 7) + sim::patternBytes(c.dataBytes, 9);
        RunLog log;
        firmware::UpdateRun run =
            adapter.engine->start(firmware::ravuvoFlasher(files.write(image)), adapter.record, log.listener());
        // The run waits for the adapter's return once the data is in.
        ASSERT_TRUE(adapter.runUntil(
            [&] { return std::ranges::count(log.phases, firmware::Phase::Attach) == 1 || !log.results.empty(); }));
        ASSERT_TRUE(log.results.empty()) << log.results[0].message.toStdString();
        EXPECT_FALSE(adapter.device->isPlugged());
        adapter.replug(adapter.device->identity());
        adapter.advance(VXDeviceManager::kAnnouncementDelayMs);
        ASSERT_TRUE(adapter.runUntil([&] { return !log.results.empty(); }));
        EXPECT_TRUE(log.results[0].succeeded()) << log.results[0].message.toStdString();
        EXPECT_EQ(adapter.device->ravuvoData(), image.mid(firmware::kRavuvoHeaderBytes));
    }
}

// The acknowledgement of the last piece is still waiting to be delivered when the device manager handles
// the adapter's removal (the two reach the main thread by separate ways): it reaches the run all the same,
// as what the adapter said before it left, and the upgrade goes on to the adapter's return.
TEST(RavuvoRestartTest, TheLastPiecesAcknowledgementCountsWhenItsDeliveryWaitsBehindTheRemoval)
{
    Adapter adapter(kRavuvo);
    adapter.device->setRavuvoChip(true);
    adapter.device->leaveAfterReply(
        [](const QByteArray& reply) {
            return reply.startsWith(sim::bytesOf({7, 6, 2}));
        },
        sim::SimDevice::ReplyDelivery::HeldBehindTheRemoval);
    sim::FirmwareFiles files;
    const QByteArray image = sim::patternBytes(firmware::kRavuvoHeaderBytes, 7) + sim::patternBytes(20, 9);
    RunLog log;
    firmware::UpdateRun run =
        adapter.engine->start(firmware::ravuvoFlasher(files.write(image)), adapter.record, log.listener());
    ASSERT_TRUE(adapter.runUntil([&] { return adapter.world.manager()->devices().isEmpty() || !log.results.empty(); }));
    adapter.world.hid->releaseInputReports();
    // The clock stands still: a lost acknowledgement leaves the step waiting, and the run never gets here.
    ASSERT_TRUE(adapter.runUntil(
        [&] { return std::ranges::count(log.phases, firmware::Phase::Attach) == 1 || !log.results.empty(); }));
    ASSERT_TRUE(log.results.empty()) << log.results[0].message.toStdString();

    adapter.replug(adapter.device->identity());
    adapter.advance(VXDeviceManager::kAnnouncementDelayMs);
    ASSERT_TRUE(adapter.runUntil([&] { return !log.results.empty(); }));
    EXPECT_TRUE(log.results[0].succeeded()) << log.results[0].message.toStdString();
    EXPECT_EQ(adapter.device->ravuvoData(), image.mid(firmware::kRavuvoHeaderBytes));
}

} // namespace
