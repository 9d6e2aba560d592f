// The Bluetooth-chip part of an upgrade on the engine's worker while the bridge talks from its
// receive thread, as the real one does: words told back to back, each waking the step, which
// looks at what was heard under the run's lock while the next word is being recorded. In the
// thread-checker tree a lock taken in the wrong order on either side is reported at once; in the
// others the thread that would wait for ever ends the test within its bound.

#include "devices/update/EngineFixture.h"

#include "devices/update/BluetoothChipPhase.h"
#include "platform/core/NotificationCenter.h"
#include "support/EventLoop.h"
#include "support/sim/chip/BoundedCall.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace {

using firmwaretest::RunLog;

// A word of the bridge: a notification with its progress, if it has one.
struct Word {
    const char* name;
    int progress = -1;
};

// Tells `words` one after another on one thread of its own, as the bridge's receive thread does.
void tell(const std::vector<Word>& words)
{
    chipsim::callWithin(
        [words] {
            for (const Word& word : words) {
                QVariantMap userInfo;
                if (word.progress >= 0) userInfo.insert(QStringLiteral("progress"), word.progress);
                platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(word.name), userInfo);
            }
        },
        "the bridge's thread telling its words");
}

class BluetoothChipPhaseTest : public firmwaretest::EngineFixture {
protected:
    // The chip part alone, its bridge counted as started and stopped.
    firmware::Flasher chipFlasher(bool successOnReturn)
    {
        firmware::BluetoothChipPhase phase;
        phase.imagePath = QStringLiteral("/tmp/chip.bin");
        phase.successOnReturn = successOnReturn;
        phase.start = [this](std::uint16_t, std::uint16_t, const QString&, const QString&) { ++starts; };
        phase.stop = [this] { ++stops; };
        firmware::Flasher flasher;
        flasher.name = QStringLiteral("Bluetooth chip");
        flasher.steps = firmware::bluetoothChipSteps(phase);
        return flasher;
    }

    std::atomic_int starts{0};
    std::atomic_int stops{0};
};

// The transfer's last progress and the restart come right after each other, and the success
// with them or once the unit has left; for a unit that comes back, its return ends the part.
// Every way round the part ends well, the unit's going counted as the restart, the bar at 99
// until the end, the bridge left to finish by itself.
TEST_F(BluetoothChipPhaseTest, WordsToldBackToBackWhileTheStepLooksEndThePartWell)
{
    struct Case {
        const char* name;
        bool successOnReturn;
        std::vector<Word> beforeTheRestart; // told before the unit leaves
        std::vector<Word> afterTheRestart;  // told after it has left
        bool comesBack;
    };
    const Case cases[] = {
        {"the success after the unit left",
         false,
         {{"updateBTProgress", 40}, {"updateBTProgress", 100}, {"deviceReboot"}},
         {{"deviceUpdateSuccess"}},
         false},
        {"the success before the unit left",
         false,
         {{"updateBTProgress", 100}, {"deviceReboot"}, {"deviceUpdateSuccess"}},
         {},
         false},
        {"the unit's return", true, {{"updateBTProgress", 100}, {"deviceReboot"}}, {}, true},
    };
    // The race is a matter of a few instructions: each case is played a number of times.
    constexpr int kRounds = 20;
    for (const Case& c : cases) {
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
            starts = 0;
            stops = 0;
            auto device = makeDevice(0x01100000, QStringLiteral("SN1"));
            RunLog log;
            firmware::UpdateRun run = engine->start(chipFlasher(c.successOnReturn), device, log.listener());
            ASSERT_TRUE(testsupport::processEventsUntil([&] { return starts > 0 || !log.results.empty(); }));
            ASSERT_TRUE(log.results.empty()) << log.results.front().message.toStdString();

            tell(c.beforeTheRestart);
            watch.remove(device);
            tell(c.afterTheRestart);
            if (c.comesBack) watch.arrive(makeDevice(0x01100000, QStringLiteral("SN1")));
            ASSERT_TRUE(waitForEnd(log));
            testsupport::processPendingEvents();

            ASSERT_EQ(log.results.size(), 1u);
            EXPECT_TRUE(log.results[0].succeeded()) << log.results[0].message.toStdString();
            ASSERT_FALSE(log.progress.empty());
            EXPECT_EQ(log.progress.back(), 99);
            EXPECT_TRUE(std::is_sorted(log.progress.begin(), log.progress.end()));
            EXPECT_EQ(stops, 0);
        }
    }
}

} // namespace
