// The RAVUVO adapter's upgrade window end to end over the simulated X30 with its RAVUVO chip: the
// packets on the adapter's side, the resends, the adapter's return, and the ends that matter.
#include "ViewRig.h"

#include "devices/dongle/RavuvoFlasher.h"
#include "pages/dongle/VXRAVUVOUpgradeView.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "support/sim/dongle/SimAudioAdapter.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/webcam/SimWebcam.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using upgradetest::UpgradeFixture;
using Adapter = upgradetest::ViewRig<sim::SimAudioAdapter>;

constexpr std::uint64_t kRavuvo = 94;

QString text(const char* key)
{
    return UpgradeFixture::text(key);
}

QByteArray firmwareOf(int dataBytes)
{
    return sim::patternBytes(firmware::kRavuvoHeaderBytes, 7) + sim::patternBytes(dataBytes, 9);
}

// "command:length" of every relayed packet.
QStringList packets(const sim::SimAudioAdapter& adapter)
{
    QStringList out;
    for (const QByteArray& frame : adapter.relayed())
        out << QStringLiteral("%1:%2")
                   .arg(static_cast<std::uint8_t>(frame[2]))
                   .arg(static_cast<std::uint8_t>(frame[5]));
    return out;
}

// Holds the worker at one point of its run for a number of the rig's turns, as a loaded machine holds
// a worker thread. The turns are counted on the platform clock: a callback due at once, which the rig
// runs on each of its turns (runDue() and advanceMs() alike), books the next one through the main
// queue, so that it counts once a turn and not for ever within one.
class WorkerHold {
public:
    WorkerHold(const std::shared_ptr<platform::VirtualClock>& clock, int turns) : clock_(clock), turns_(turns) {}

    // Worker thread: returns once the rig has taken the turns since the call.
    void hold() const
    {
        {
            std::lock_guard lock(shared_->mutex);
            shared_->taken = 0;
            shared_->counting = true;
        }
        platform::DispatchQueue::main().async([shared = shared_, clock = clock_] { book(shared, clock); });
        std::unique_lock lock(shared_->mutex);
        // The bound only ends a hold whose rig has stopped turning.
        shared_->changed.wait_for(lock, std::chrono::seconds(30), [&] { return shared_->taken >= turns_; });
        shared_->counting = false;
    }

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        int taken = 0;
        bool counting = false;
    };
    static void book(const std::shared_ptr<Shared>& shared, const std::weak_ptr<platform::VirtualClock>& weak)
    {
        const std::shared_ptr<platform::VirtualClock> clock = weak.lock();
        if (!clock) return;
        clock->schedule(0, [shared, weak] {
            {
                std::lock_guard lock(shared->mutex);
                if (!shared->counting) return;
                ++shared->taken;
            }
            shared->changed.notify_all();
            platform::DispatchQueue::main().async([shared, weak] { book(shared, weak); });
        });
    }

    std::weak_ptr<platform::VirtualClock> clock_;
    int turns_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

// An adapter of type 94 with its chip answering; the chip restarts at the closing packet.
struct Ravuvo : Adapter {
    Ravuvo() : Adapter(kRavuvo)
    {
        world.device->setRavuvoChip(true);
        world.device->setRestartOnClosing(true);
    }
    VXUpgradeView* open(const QByteArray& image)
    {
        return Adapter::open(upgradetest::modelWith(&VXUpgradeModel::bt_url, &VXUpgradeModel::bt_md5,
                                                    serve(QStringLiteral("x30_ravuvo.bin"), image)));
    }
    // Lets the transfer run until the chip has restarted (left the bus), then plugs it back.
    bool restartAndReturn()
    {
        if (!world.runUntil([&] { return !world.device->isPlugged() || dismissals > 0; })) return false;
        if (dismissals > 0) return true;
        world.replug(world.device->identity());
        world.advance(VXDeviceManager::kAnnouncementDelayMs);
        return runToEnd();
    }
};

TEST(RAVUVOUpgradeView, RelaysTheFileInPiecesAndSucceedsWhenTheAdapterReturns)
{
    struct Case {
        int dataBytes;
        QStringList packets;       // command:length of each packet the adapter received
        std::vector<int> progress; // shown on the bar
        bool noise;                // reports outside the exchange between the answers
    };
    const Case cases[] = {
        {1, {"1:1", "2:1", "4:25"}, {}, false},
        {50, {"1:1", "2:25", "3:25", "4:25"}, {50}, false},
        // With noise, and the third piece's first answer lost: it goes again.
        {25 * 4 + 7, {"1:1", "2:25", "3:25", "2:25", "2:25", "3:25", "2:7", "4:25"}, {23, 46, 70, 93}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataBytes);
        Ravuvo rig;
        auto frames = std::make_shared<std::atomic_int>(0);
        if (c.noise)
            rig.world.device->setRavuvoScript([frames](const QByteArray&, const sim::Replies& own) {
                if (++*frames == 4) return sim::Replies{};
                sim::Replies replies = {sim::bytesOf({7, 5, 19, 0, 0, 1, 1, 0}, 32), sim::bytesOf({8, 6, 2}, 32),
                                        sim::bytesOf({7, 6}, 2)};
                replies.insert(replies.end(), own.begin(), own.end());
                return replies;
            });
        const QByteArray image = firmwareOf(c.dataBytes);
        VXUpgradeView* view = rig.open(image);
        ASSERT_TRUE(view);
        EXPECT_STREQ(view->metaObject()->className(), "VXRAVUVOUpgradeView");
        EXPECT_EQ(view->titleTextField()->text(), pages::upgradeTitle(*view->device()));
        EXPECT_TRUE(view->bottomTips().isNull());
        if (c.noise) {
            // The third piece waits for its resend (the clock stands still meanwhile).
            ASSERT_TRUE(rig.world.runUntil([&] { return frames->load() == 4 && view->progress() == 70; }));
            rig.shoot(QStringLiteral("dongle/VXRAVUVOUpgradeView-writing"));
            ASSERT_TRUE(rig.world.runUntil([&] {
                if (frames->load() == 4 && rig.world.pausing()) rig.world.world.clock->advanceMs(10);
                return frames->load() > 4;
            }));
        }
        ASSERT_TRUE(rig.restartAndReturn());
        EXPECT_EQ(packets(*rig.world.device), c.packets);
        const QByteArray start = rig.world.device->relayed().front();
        EXPECT_EQ(start, sim::bytesOf({7, 6, 1, 0, 0, 1, 1, 0}, 32));
        EXPECT_EQ(rig.world.device->ravuvoData(), image.mid(firmware::kRavuvoHeaderBytes));
        QByteArray closing = image.mid(6, 25);
        closing[17] = 0;
        EXPECT_EQ(rig.world.device->ravuvoClosing(), closing);
        EXPECT_EQ(rig.progressShown, c.progress);
        ASSERT_EQ(rig.alerts().size(), 1);
        EXPECT_EQ(rig.alertHeadline(), text(VXUpgradeView::kSucceededKey));
        EXPECT_EQ(rig.dismissals, 1);
        EXPECT_EQ(rig.world.inhibitor->held(), 0);
        // The window goes naming the adapter that came back, whose page the devices tab shows.
        ASSERT_NE(rig.dismissedWith, nullptr);
        EXPECT_EQ(rig.dismissedWith, rig.world.world.recordFor(*rig.world.device));
        EXPECT_NE(rig.dismissedWith, std::static_pointer_cast<VXUSBDevice>(rig.world.record));
    }
}

// The adapter takes every piece and the closing packet, restarts and arrives again, but says
// nothing more: it has not come back working, and the window says it did not answer, never that
// the upgrade succeeded.
TEST(RAVUVOUpgradeView, AnAdapterThatReturnsButNeverAnswersHasNotComeBack)
{
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "it answers its version" : "it says nothing");
        Ravuvo rig;
        const QByteArray image = firmwareOf(60);
        VXUpgradeView* view = rig.open(image);
        ASSERT_TRUE(view);
        ASSERT_TRUE(rig.world.runUntil([&] { return !rig.world.device->isPlugged() || rig.dismissals > 0; }));
        ASSERT_EQ(rig.dismissals, 0);
        EXPECT_EQ(rig.world.device->ravuvoData(), image.mid(firmware::kRavuvoHeaderBytes));
        rig.world.device->setVersion(sim::bytesOf({1, 0, 1}));
        rig.world.replug(rig.world.device->identity());
        // Silent from its return on (before the manager announces it, and so before the window
        // hears of it).
        if (!answers) rig.world.device->setAnswers(sim::SimDevice::Answers::Silent);
        rig.world.advance(VXDeviceManager::kAnnouncementDelayMs);
        ASSERT_TRUE(rig.runToEndSilent());
        ASSERT_EQ(rig.alerts().size(), 1);
        ASSERT_TRUE(rig.view);
        if (answers) {
            EXPECT_EQ(rig.alertHeadline(), text(VXUpgradeView::kSucceededKey));
            EXPECT_TRUE(rig.view->failureReason().isEmpty());
        } else {
            EXPECT_EQ(rig.alertHeadline(), text(VXUpgradeView::kFailedKey));
            EXPECT_EQ(rig.alertSentence(), text("UpgradeFailedNoAnswer"));
            EXPECT_TRUE(rig.view->failureReason().startsWith(
                QLatin1String("reload (version): the adapter came back but did not tell its version")))
                << rig.view->failureReason().toStdString();
        }
        EXPECT_EQ(rig.dismissals, 1);
    }
}

// A file that is no more than its 32-byte header has nothing to send: refused before the start.
TEST(RAVUVOUpgradeView, AFileWithoutDataIsRefusedBeforeAnyPacket)
{
    for (const int bytes : {0, 31, 32}) {
        SCOPED_TRACE(bytes);
        Ravuvo rig;
        rig.open(sim::patternBytes(bytes));
        ASSERT_TRUE(rig.runToEnd());
        ASSERT_EQ(rig.alerts().size(), 1);
        EXPECT_EQ(rig.alertHeadline(), text(VXUpgradeView::kFailedKey));
        EXPECT_TRUE(rig.alertReason().startsWith(QLatin1String("check (file): "))) << rig.alertReason().toStdString();
        EXPECT_TRUE(rig.world.device->relayed().empty());
    }
}

// A download that comes to an error is told a second later on the platform clock, not before; a
// file that arrives whole with another MD5 fails at once. Nothing reaches the adapter either way.
TEST(RAVUVOUpgradeView, ADownloadErrorIsToldASecondLaterAWrongFileAtOnce)
{
    const std::int64_t pause = VXRAVUVOUpgradeView::kDownloadErrorPauseMs;
    {
        SCOPED_TRACE("a download that cannot be made (no URL)");
        Ravuvo rig;
        platform::VirtualClock& clock = *rig.world.world.clock;
        const std::size_t timersBefore = clock.pendingCallbacks();
        rig.Adapter::open(upgradetest::modelWith(&VXUpgradeModel::bt_url, &VXUpgradeModel::bt_md5, VXFirmwareFile{}));
        ASSERT_TRUE(rig.world.runUntil([&] { return clock.pendingCallbacks() > timersBefore || rig.dismissals > 0; }));
        clock.advanceMs(pause - 1);
        testsupport::processPendingEvents();
        EXPECT_EQ(rig.dismissals, 0);
        EXPECT_TRUE(rig.alerts().isEmpty());
        clock.advanceMs(1);
        ASSERT_TRUE(rig.world.runUntil([&] { return rig.dismissals > 0; }));
        ASSERT_EQ(rig.alerts().size(), 1);
        EXPECT_EQ(rig.alertHeadline(), text(VXUpgradeView::kFailedKey));
        EXPECT_TRUE(rig.world.device->relayed().empty());
    }
    {
        SCOPED_TRACE("not found");
        Ravuvo rig;
        platform::VirtualClock& clock = *rig.world.world.clock;
        const std::int64_t opened = clock.nowMs();
        rig.Adapter::open(upgradetest::modelWith(&VXUpgradeModel::bt_url, &VXUpgradeModel::bt_md5,
                                                 rig.missing(QStringLiteral("x30_ravuvo.bin"), firmwareOf(60))));
        ASSERT_TRUE(rig.world.runUntil([&] {
            if (rig.dismissals == 0) clock.advanceMs(1);
            return rig.dismissals > 0;
        }));
        EXPECT_GE(clock.nowMs() - opened, pause);
        ASSERT_EQ(rig.alerts().size(), 1);
        EXPECT_EQ(rig.alertHeadline(), text(VXUpgradeView::kFailedKey));
        EXPECT_TRUE(rig.alertReason().contains(QLatin1String("404"))) << rig.alertReason().toStdString();
        EXPECT_TRUE(rig.world.device->relayed().empty());
    }
    {
        SCOPED_TRACE("another MD5");
        Ravuvo rig;
        VXFirmwareFile file = rig.serve(QStringLiteral("x30_ravuvo.bin"), firmwareOf(60));
        file.md5 = Adapter::md5Of("another image");
        rig.Adapter::open(upgradetest::modelWith(&VXUpgradeModel::bt_url, &VXUpgradeModel::bt_md5, file));
        // The clock stands still: the failure needs no time of it.
        ASSERT_TRUE(rig.world.runUntil([&] { return rig.dismissals > 0; }));
        ASSERT_EQ(rig.alerts().size(), 1);
        EXPECT_EQ(rig.alertHeadline(), text(VXUpgradeView::kFailedKey));
        EXPECT_TRUE(rig.alertReason().contains(QLatin1String("MD5"))) << rig.alertReason().toStdString();
        EXPECT_TRUE(rig.world.device->relayed().empty());
    }
}

// The chip's silences and refusals: a piece is sent once and again four times, 0.15 s apart, with the
// same command; then the upgrade fails.
TEST(RAVUVOUpgradeView, AChipThatDoesNotAcceptEndsTheUpgrade)
{
    struct Case {
        const char* name;
        sim::RavuvoScript script;
        QStringList packets;
        const char* reason;
        bool lateAtFirstResend = false; // the worker is held at the first resend for many of the rig's turns
    };
    const auto dropAll = [](std::uint8_t command) {
        return [command](const QByteArray& frame, const sim::Replies& own) {
            return static_cast<std::uint8_t>(frame[1]) == command ? sim::Replies{} : own;
        };
    };
    const sim::RavuvoScript refusedWithStatus2 = [](const QByteArray& frame, const sim::Replies& own) {
        if (static_cast<std::uint8_t>(frame[1]) != 2) return own;
        QByteArray refused = own.front();
        refused[7] = 2;
        return sim::Replies{refused};
    };
    const Case cases[] = {
        {"no answer to the start", dropAll(1), {"1:1"}, "prepare (start): no reply within 3000 ms"},
        {"no answer to the second piece",
         dropAll(3),
         {"1:1", "2:25", "3:25", "3:25", "3:25", "3:25", "3:25"},
         "write (data): piece 2 of 3: no reply within 750 ms"},
        {"status 2",
         refusedWithStatus2,
         {"1:1", "2:25", "2:25", "2:25", "2:25", "2:25"},
         "write (data): piece 1 of 3: no reply within 750 ms"},
        // However late the worker comes to its resend, the period counts from when it goes out: the clock
        // stands still until the worker waits again, and the piece is still resent four times.
        {"status 2, the worker late at its first resend",
         {},
         {"1:1", "2:25", "2:25", "2:25", "2:25", "2:25"},
         "write (data): piece 1 of 3: no reply within 750 ms",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ravuvo rig;
        sim::RavuvoScript script = c.script;
        if (c.lateAtFirstResend) {
            // Two hundred and fifty turns of the rig: a quarter of a second of the clock for a rig that
            // moves it by a millisecond on every turn, more than one resend's period.
            const WorkerHold late(rig.world.world.clock, 250);
            auto dataFrames = std::make_shared<std::atomic_int>(0);
            script = [late, dataFrames, refusedWithStatus2](const QByteArray& frame, const sim::Replies& own) {
                if (static_cast<std::uint8_t>(frame[1]) == 2 && ++*dataFrames == 2) late.hold();
                return refusedWithStatus2(frame, own);
            };
        }
        rig.world.device->setRavuvoScript(script);
        rig.open(firmwareOf(60));
        ASSERT_TRUE(rig.world.runUntil([&] { return !rig.world.device->relayed().empty(); }));
        // In steps of 1 ms: the worker, however slow, never misses a resend of the 0.15 s period.
        ASSERT_TRUE(rig.runToEndSilent(1));
        EXPECT_EQ(packets(*rig.world.device), c.packets);
        ASSERT_EQ(rig.alerts().size(), 1);
        EXPECT_EQ(rig.alertHeadline(), text(VXUpgradeView::kFailedKey));
        EXPECT_EQ(rig.alertReason(), QString::fromLatin1(c.reason));
    }
}

// The chip's late answer to a piece comes twice (to the piece and to one of its resends): the
// transfer moves on once, and every piece arrives.
TEST(RAVUVOUpgradeView, ALateAnswerAndAResendOfOnePieceMoveTheTransferOnOnce)
{
    Ravuvo rig;
    auto seen = std::make_shared<std::atomic_int>(0);
    rig.world.device->setRavuvoScript([seen](const QByteArray& frame, const sim::Replies& own) -> sim::Replies {
        if (static_cast<std::uint8_t>(frame[1]) != 3) return own;
        const int time = ++*seen;
        if (time <= 2) return {};                         // the piece and its first resend go unanswered
        if (time == 3) return {own.front(), own.front()}; // then the late answer and the resend's
        return own;
    });
    const QByteArray image = firmwareOf(25 * 4);
    rig.open(image);
    // The clock moves only until the second resend has been answered, and only while the worker waits.
    ASSERT_TRUE(rig.world.runUntil([&] {
        if (seen->load() >= 1 && seen->load() < 3 && rig.world.pausing()) rig.world.world.clock->advanceMs(10);
        return seen->load() >= 3;
    }));
    ASSERT_TRUE(rig.restartAndReturn());
    EXPECT_EQ(packets(*rig.world.device), (QStringList{"1:1", "2:25", "3:25", "3:25", "3:25", "2:25", "3:25", "4:25"}));
    EXPECT_EQ(rig.world.device->ravuvoData(), image.mid(firmware::kRavuvoHeaderBytes));
    EXPECT_EQ(rig.alertHeadline(), text(VXUpgradeView::kSucceededKey));
}

// Only the flashed adapter counts: its removal during the data fails the upgrade, after the last
// piece it is expected; another adapter's removal, another adapter's or a webcam's arrival change
// nothing; without its return in 30 s the upgrade fails.
TEST(RAVUVOUpgradeView, OnlyTheFlashedAdaptersComingsAndGoingsCount)
{
    struct Case {
        const char* name;
        bool unplugMidTransfer;
        bool otherLeaves;  // a second adapter, present from the start, is unplugged mid-transfer
        bool othersArrive; // another adapter and a webcam arrive while the flashed one is away
        bool returns;
        const char* reason; // empty: success
    };
    const Case cases[] = {
        {"unplugged mid-transfer", true, false, false, false, "write (data): the device was removed"},
        {"another adapter unplugged", false, true, false, true, ""},
        {"others arrive while it is away", false, false, true, true, ""},
        {"no return", false, false, true, false, "attach (back): the device did not come back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ravuvo rig;
        sim::SimIdentity elsewhere = rig.world.device->identity();
        elsewhere.locationId = 0x01400000;
        elsewhere.serialNumber = QStringLiteral("SIMAD00002");
        sim::SimAudioAdapter other(rig.world.world.hid, rig.world.world.usb, sim::SimAudioAdapter::Model::X30,
                                   elsewhere);
        sim::SimIdentity cameraIdentity = sim::SimWebcam::defaultIdentity();
        cameraIdentity.productId = devices::productRow(5).hid.begin()->id;
        cameraIdentity.locationId = 0x01500000;
        sim::SimWebcam camera(rig.world.world.hid, rig.world.world.usb, cameraIdentity);
        if (c.otherLeaves) {
            other.plug();
            rig.world.world.settle();
            rig.world.advance(VXDeviceManager::kAnnouncementDelayMs);
        }
        auto pieces = std::make_shared<std::atomic_int>(0);
        sim::SimAudioAdapter& device = *rig.world.device;
        rig.world.device->setRavuvoScript([pieces, &device, &c](const QByteArray& frame, const sim::Replies& own) {
            const auto command = static_cast<std::uint8_t>(frame[1]);
            if ((command == 2 || command == 3) && ++*pieces == 3 && c.unplugMidTransfer) {
                device.unplug();
                return sim::Replies{};
            }
            return own;
        });
        rig.open(firmwareOf(25 * 6));
        ASSERT_TRUE(rig.world.runUntil([&] { return pieces->load() >= 3 || rig.dismissals > 0; }));
        if (c.otherLeaves) {
            other.unplug();
            rig.world.world.settle();
        }
        ASSERT_TRUE(rig.world.runUntil([&] { return !device.isPlugged() || rig.dismissals > 0; }));
        if (c.othersArrive) {
            other.plug();
            camera.plug();
            rig.world.world.settle();
            rig.world.advance(VXDeviceManager::kAnnouncementDelayMs);
            EXPECT_EQ(rig.dismissals, 0);
        }
        if (c.returns) {
            rig.world.replug(device.identity());
            rig.world.advance(VXDeviceManager::kAnnouncementDelayMs);
            ASSERT_TRUE(rig.runToEnd());
        } else if (!c.unplugMidTransfer) {
            ASSERT_TRUE(rig.runToEndSilent(500));
        } else {
            ASSERT_TRUE(rig.runToEnd());
        }
        ASSERT_EQ(rig.alerts().size(), 1);
        if (std::string(c.reason).empty()) {
            EXPECT_EQ(rig.alertHeadline(), text(VXUpgradeView::kSucceededKey));
        } else {
            EXPECT_EQ(rig.alertHeadline(), text(VXUpgradeView::kFailedKey));
            EXPECT_TRUE(rig.alertReason().startsWith(QLatin1String(c.reason))) << rig.alertReason().toStdString();
        }
        EXPECT_EQ(rig.world.inhibitor->held(), 0);
    }
}

} // namespace
