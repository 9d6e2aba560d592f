// Device events: decoded replies, progress and removal reach every subscriber on the main thread,
// in order, and never a subscriber that is gone.
#include "devices/conference/ConferenceCommands.h"
#include "devices/conference/VXKJ1Device.h"
#include "devices/speakerphone/SpeakerphoneCommands.h"
#include "devices/speakerphone/VXSPKDevice.h"
#include "devices/webcam/VXWSeriesDevice.h"
#include "devices/webcam/WebcamCommands.h"
#include "support/EventLoop.h"
#include "support/sim/SimEnvironment.h"
#include "support/sim/conference/SimConferenceCamera.h"
#include "support/sim/report/FamilyRig.h"
#include "support/sim/report/FirmwareFileTest.h"
#include "support/sim/report/RecordingDelegate.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/speakerphone/SimSpeakerphone.h"
#include "support/sim/webcam/SimWebcam.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using sim::frame;

namespace {

using WebcamRig = sim::FamilyRig<sim::SimWebcam, VXWSeriesDevice>;

bool onMainThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// A subscriber that records what it hears and on which thread it heard it.
struct Recorder {
    explicit Recorder(devices::DeviceEvents& events)
    {
        subscription = events.subscribe({
            .reply = [this](const devices::DecodedReply& reply) { note(replies, reply); },
            .report = [this](const QByteArray& report) { note(reports, report); },
            .progress = [this](int percent) { note(progress, percent); },
            .newVersion = [this] { note(versions, 1); },
            .closed = [this] { note(closings, 1); },
        });
    }
    template <class List, class Value>
    void note(List& list, const Value& value)
    {
        offMainThread += onMainThread() ? 0 : 1;
        list.push_back(value);
    }

    std::vector<devices::DecodedReply> replies;
    std::vector<QByteArray> reports;
    std::vector<int> progress;
    std::vector<int> versions;
    std::vector<int> closings;
    int offMainThread = 0;
    devices::DeviceSubscription subscription;
};

QByteArray zoomReply(int value)
{
    return frame({7, 6, 47, 0, 0, 8, 8, 0, value, 0, 100, 0, 100, 0, 250});
}

} // namespace

TEST(DeviceEvents, RepliesFromTheReaderThreadArriveDecodedOnTheMainThreadInOrder)
{
    WebcamRig rig(1);
    Recorder first(rig.record->events());
    Recorder second(rig.record->events());
    constexpr int kReplies = 50;
    std::thread reader([&] {
        for (int index = 0; index < kReplies; ++index) rig.device->hid(0)->injectInputReport(zoomReply(index + 100));
    });
    reader.join();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return second.replies.size() == kReplies; }));

    for (const Recorder* recorder : {&first, &second}) {
        EXPECT_EQ(recorder->offMainThread, 0);
        ASSERT_EQ(recorder->reports.size(), std::size_t(kReplies));
        ASSERT_EQ(recorder->replies.size(), std::size_t(kReplies));
        for (int index = 0; index < kReplies; ++index) {
            const devices::DecodedReply& reply = recorder->replies[index];
            EXPECT_EQ(reply.setting, webcam::ZoomValue);
            EXPECT_EQ(reply.kind, devices::ReplyKind::Value);
            EXPECT_EQ(reply.value, devices::DeviceValue(devices::RangedValue{index + 100, 100, 100, 250}));
            EXPECT_EQ(recorder->reports[index], zoomReply(index + 100));
        }
    }
}

TEST(DeviceEvents, AReportNoRowAnswersReachesTheSubscribersRawOnly)
{
    WebcamRig rig(1);
    Recorder recorder(rig.record->events());
    rig.record->receiveData(frame({7, 6, 200, 0, 0, 1, 1, 1}));
    rig.record->receiveData(sim::bytesOf({7, 6, 1, 0, 0, 8, 8, 0})); // too short for its range: raw only
    EXPECT_EQ(recorder.reports.size(), 2u);
    EXPECT_TRUE(recorder.replies.empty());
}

// A subscriber that goes while its replies are still on their way to the main thread is never
// called again (the sanitizer would catch a call into the freed object).
TEST(DeviceEvents, ASubscriberDestroyedWithRepliesInFlightIsNeverCalled)
{
    WebcamRig rig(1);
    Recorder survivor(rig.record->events());
    std::size_t expected = 0;
    for (int round = 0; round < 200; ++round) {
        auto doomed = std::make_unique<Recorder>(rig.record->events());
        std::thread reader([&] {
            for (int index = 0; index < 5; ++index) rig.device->hid(0)->injectInputReport(zoomReply(index));
        });
        if (round % 2 == 0) testsupport::processPendingEvents(); // some reports delivered first
        reader.join();
        const std::size_t heardBefore = doomed->reports.size();
        doomed.reset();
        expected += 5;
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return survivor.reports.size() == expected; }));
        EXPECT_LE(heardBefore, 5u);
    }
    EXPECT_EQ(rig.record->events().subscriberCount(), 1u);
}

class DeviceProgress : public sim::FirmwareFileTest {};

// A firmware transfer on a worker thread tells its progress on the main thread, in order; a
// delegate that is gone by the time a queued notice runs is not called.
TEST_F(DeviceProgress, ProgressFromATransferThreadArrivesOnTheMainThread)
{
    WebcamRig rig(1);
    sim::RecordingDelegate page;
    rig.record->setHidDeviceDelegate(&page);
    Recorder recorder(rig.record->events());
    auto leaving = std::make_unique<sim::RecordingDelegate>();
    const QString path = writeFile(sim::patternBytes(351));
    int result = -2;
    std::thread transfer([&] { result = rig.record->writeToOTAFile(path); });
    transfer.join();
    ASSERT_EQ(result, 0);
    EXPECT_TRUE(page.progress().empty()) << "nothing is called on the transfer's thread";
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return recorder.progress.size() == 3; }));
    EXPECT_EQ(recorder.progress, (std::vector<int>{33, 66, 100}));
    EXPECT_EQ(page.progress(), (std::vector<int>{33, 66, 100}));
    EXPECT_EQ(recorder.offMainThread, 0);

    // Queued notices for a delegate destroyed before they run.
    rig.record->setHidDeviceDelegate(leaving.get());
    std::thread again([&] { result = rig.record->writeToOTAFile(path); });
    again.join();
    leaving.reset();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return recorder.progress.size() == 6; }));
    EXPECT_EQ(page.progress().size(), 3u) << "replaced as the page's delegate";
}

// The design's two delegate slots keep their order beside plain subscribers: the page first, the
// upgrade view second, then the others; progress and version notices go to the slot they are
// meant for and to every plain subscriber.
TEST(DeviceEvents, DelegateSlotsComeFirstAndHearOnlyTheirNotices)
{
    sim::FamilyRig<sim::SimConferenceCamera, VXKJ1Device> rig(28);
    std::vector<std::string> order;
    struct Named : sim::RecordingDelegate {
        Named(std::vector<std::string>& order, std::string name) : order(order), name(std::move(name)) {}
        void hidReadData(const QByteArray& data, VXHIDDevice* device) override
        {
            order.push_back(name);
            RecordingDelegate::hidReadData(data, device);
        }
        std::vector<std::string>& order;
        std::string name;
    };
    devices::DeviceListener plainListener;
    plainListener.report = [&](const QByteArray&) { order.push_back("plain"); };
    auto plain = rig.record->events().subscribe(plainListener);
    Named upgradeView(order, "upgrade view");
    Named page(order, "page");
    rig.record->setHidDeviceUpgradeDelegate(&upgradeView);
    rig.record->setHidDeviceDelegate(&page);
    Recorder recorder(rig.record->events());

    rig.record->receiveData(frame({7, 6, 83, 0, 0, 1, 1, 0}));
    EXPECT_EQ(order, (std::vector<std::string>{"page", "upgrade view", "plain"}));
    ASSERT_EQ(recorder.replies.size(), 1u);
    EXPECT_EQ(recorder.replies[0].setting, conference::PanoramicFrame);
    EXPECT_EQ(recorder.replies[0].value, devices::DeviceValue(true));

    rig.record->setVersion(QStringLiteral("1.2.3"));
    EXPECT_EQ(upgradeView.versionNotices(), 1);
    EXPECT_EQ(page.versionNotices(), 0);
    EXPECT_EQ(recorder.versions.size(), 1u);

    rig.record->reportUpgradeProgress(40, devices::DeviceAudience::PageDelegate);
    EXPECT_EQ(page.progress(), (std::vector<int>{40}));
    EXPECT_TRUE(upgradeView.progress().empty());
    EXPECT_EQ(recorder.progress, (std::vector<int>{40}));

    // One object in both slots hears each report twice, as the design has it.
    rig.record->setHidDeviceUpgradeDelegate(&page);
    order.clear();
    rig.record->receiveData(frame({7, 2, 9, 0, 0, 6, 6, 1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(order, (std::vector<std::string>{"page", "page", "plain"}));
}

// The device leaving tells every subscriber, after its record was closed.
TEST(DeviceEvents, RemovalClosesTheRecordThenTellsTheSubscribers)
{
    sim::SimEnvironment world;
    sim::SimIdentity identity = sim::SimSpeakerphone::defaultIdentity();
    identity.productId = 0x2005; // a Q10
    sim::SimSpeakerphone speakerphone(world.hid, world.usb, sim::SimSpeakerphone::Model::Full, identity);
    speakerphone.plug();
    world.startManager();
    world.settle();
    auto record = std::dynamic_pointer_cast<VXSPKDevice>(world.recordFor(speakerphone));
    ASSERT_NE(record, nullptr);
    bool wasOpenWhenTold = true;
    int writeWhenTold = 0;
    devices::DeviceListener listener;
    listener.closed = [&] {
        wasOpenWhenTold = record->isOpen();
        writeWhenTold = record->writeToGetVersion();
    };
    auto subscription = record->events().subscribe(listener);
    Recorder recorder(record->events());
    speakerphone.unplug();
    world.settle();
    EXPECT_EQ(recorder.closings.size(), 1u);
    EXPECT_FALSE(wasOpenWhenTold);
    EXPECT_EQ(writeWhenTold, -1);
    EXPECT_EQ(world.recordFor(speakerphone), nullptr);
}

TEST(DeviceEvents, SubscriptionsMoveAndCancel)
{
    devices::DeviceEvents events;
    int heard = 0;
    devices::DeviceSubscription outer;
    {
        devices::DeviceListener counting;
        counting.report = [&](const QByteArray&) { ++heard; };
        devices::DeviceSubscription inner = events.subscribe(counting);
        outer = std::move(inner);
        EXPECT_FALSE(inner.active()); // NOLINT(bugprone-use-after-move): moved-from handles are inert
    }
    events.deliverReport(QByteArray("\7"), std::nullopt);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(outer.active());
    outer.cancel();
    events.deliverReport(QByteArray("\7"), std::nullopt);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(events.subscriberCount(), 0u);
    // A handle that outlives its record is inert.
    devices::DeviceSubscription orphan;
    {
        devices::DeviceEvents gone;
        orphan = gone.subscribe({});
    }
    EXPECT_FALSE(orphan.active());
    orphan.cancel();
}
