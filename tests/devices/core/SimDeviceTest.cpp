#include "devices/core/VXHIDDevice.h"
#include "platform/core/Clock.h"
#include "support/EventLoop.h"
#include "support/sim/SimDevice.h"

#include <gtest/gtest.h>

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
