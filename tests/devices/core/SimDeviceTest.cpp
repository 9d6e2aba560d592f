#include "devices/core/VXHIDDevice.h"
#include "platform/core/Clock.h"
#include "support/EventLoop.h"
#include "support/sim/SimDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

class ReplyCollector : public VXHIDDeviceDelegate {
public:
    void hidReadData(const QByteArray& data, VXHIDDevice*) override { replies.push_back(data); }
    void upgradeProgress(int) override {}
    void gotNewVersion() override {}
    std::vector<QByteArray> replies;
};

} // namespace

TEST(SimDevice, AnswersByReportIdGroupAndCommandAndRecordsEveryWrite)
{
    auto clock = std::make_shared<platform::VirtualClock>();
    platform::Clock::setInstance(clock);
    auto hid = platform::SimHidManager::create();
    auto usb = platform::SimUsbWatcher::create();
    sim::SimIdentity identity;
    identity.productId = 0x2005;
    identity.interfaces = {{0, 2}, {3, 32}};
    sim::SimDevice device(hid, usb, identity);
    device.respond(0x07, 0x01, 0x02, [](const sim::SimRequest& request) {
        return sim::Replies{QByteArray::fromHex("070102") + request.bytes.mid(3, 1)};
    });
    device.plug();
    ASSERT_EQ(usb->devices().size(), 1u);
    ASSERT_EQ(hid->devices().size(), 2u);
    EXPECT_EQ(device.hid(1)->info().maxInputReportSize, 32);
    EXPECT_EQ(device.hid(1)->info().locationId, 0x01100000u);

    VXHIDDevice record;
    record.setupDeviceRef(device.hid(1), 32);
    ReplyCollector page;
    record.setHidDeviceDelegate(&page);
    hid->open({{0x328F, 0x2005}}, {{}, {}, [&](const platform::HidDeviceRef& handle, const QByteArray& report) {
                                       if (record.isEqualDeviceRef(handle)) {
                                           record.receiveData(report);
                                       }
                                   }});

    clock->advanceMs(40);
    EXPECT_EQ(record.sendOutputData(QByteArray::fromHex("0701022a")), 0);
    EXPECT_EQ(record.sendFeatureData(QByteArray::fromHex("070505")), 0); // no responder: silent
    device.hid(1)->failWrite(1);
    EXPECT_EQ(record.sendOutputData(QByteArray::fromHex("07010207")), -1); // lost on the wire: no reply
    testsupport::processEventsUntil([&] { return !page.replies.empty(); });
    testsupport::processPendingEvents();

    ASSERT_EQ(page.replies.size(), 1u);
    EXPECT_EQ(page.replies[0], QByteArray::fromHex("0701022a"));
    const auto writes = device.writes();
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].kind, platform::HidReportKind::Output);
    EXPECT_EQ(writes[0].timeMs, 40);
    EXPECT_EQ(writes[1].kind, platform::HidReportKind::Feature);
    EXPECT_EQ(writes[1].bytes, QByteArray::fromHex("070505"));
    EXPECT_FALSE(writes[2].accepted);

    device.unplug();
    EXPECT_TRUE(usb->devices().empty());
    EXPECT_TRUE(hid->devices().empty());
    EXPECT_EQ(record.sendOutputData(QByteArray::fromHex("070102")), -1);
    platform::Clock::setInstance(nullptr);
}

namespace {

// Told where a write is being answered and when the device starts going away.
struct Crossing {
    std::mutex lock;
    std::condition_variable changed;
    bool answering = false;
    bool leaving = false;
    bool gone = false;
};

// A device whose answer to a write waits until the device is being destroyed, then a little more for the
// destruction to finish (which it may not, while the write still holds the device).
class LingeringDevice final : public sim::SimDevice {
public:
    LingeringDevice(std::shared_ptr<platform::SimHidManager> hid, std::shared_ptr<platform::SimUsbWatcher> usb,
                    sim::SimIdentity identity, Crossing& crossing)
        : SimDevice(std::move(hid), std::move(usb), std::move(identity)), crossing_(crossing)
    {
    }
    ~LingeringDevice() override
    {
        std::lock_guard guard(crossing_.lock);
        crossing_.leaving = true;
        crossing_.changed.notify_all();
    }

protected:
    void observe(const sim::SimRequest&) override
    {
        // Taken now: the device's own members are gone once its destruction has begun.
        Crossing& crossing = crossing_;
        std::unique_lock guard(crossing.lock);
        crossing.answering = true;
        crossing.changed.notify_all();
        crossing.changed.wait(guard, [&crossing] { return crossing.leaving; });
        crossing.changed.wait_for(guard, std::chrono::milliseconds(200), [&crossing] { return crossing.gone; });
    }

private:
    Crossing& crossing_;
};

} // namespace

// A write answered on another thread while the device is destroyed: the device stays whole until the answer is done
// (under AddressSanitizer, a device freed beneath the write is a use after free).
TEST(SimDevice, ADeviceDestroyedWhileAnsweringAWriteWaitsForTheAnswer)
{
    auto hid = platform::SimHidManager::create();
    auto usb = platform::SimUsbWatcher::create();
    sim::SimIdentity identity;
    identity.productId = 0x2005;
    Crossing crossing;
    auto* device = new LingeringDevice(hid, usb, identity, crossing);
    device->plug();
    const platform::SimHidDeviceRef handle = device->hid(0);
    ASSERT_NE(handle, nullptr);

    std::thread writer([handle] { (void)handle->writeRawOutputReport(QByteArray::fromHex("070102")); });
    {
        std::unique_lock guard(crossing.lock);
        crossing.changed.wait(guard, [&] { return crossing.answering; });
    }
    delete device;
    {
        std::lock_guard guard(crossing.lock);
        crossing.gone = true;
        crossing.changed.notify_all();
    }
    writer.join();
    EXPECT_EQ(handle->writes().size(), 1u);
}
