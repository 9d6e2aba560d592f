// The real HID manager (hidapi's hidraw path, its reader thread, the libudev watch on "hidraw") against the kernel
// test bed, with simulated devices behind the nodes.
#include "platform/hid/HidManager.h"
#include "support/kernel/KernelWorld.h"
#include "support/sim/SimDevice.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr std::uint16_t kVendor = 0x328F;
constexpr std::uint16_t kProduct = 0x2015;

sim::SimIdentity speakerphoneIdentity(std::uint32_t locationId, const QString& serial)
{
    sim::SimIdentity identity;
    identity.vendorId = kVendor;
    identity.productId = kProduct;
    identity.release = 0x0213;
    identity.serialNumber = serial;
    identity.productName = QStringLiteral("Maker Speakerphone");
    identity.locationId = locationId;
    // Interface number 3 with input reports of 32 bytes, then usage page and usage; the first two
    // come back as interfaceNumber and maxInputReportSize in the matched device's info.
    identity.interfaces = {sim::SimInterface{3, 32, 0xFF00, 0x01}};
    return identity;
}

// What the manager's handlers were told, in order.
struct Heard {
    std::vector<platform::HidDeviceRef> matched;
    std::vector<platform::HidDeviceRef> removed;
    std::vector<std::pair<platform::HidDeviceRef, QByteArray>> reports;

    // The three functions keep a pointer to this object, so it has to stay in place and outlive
    // their use by the manager.
    platform::HidManager::Handlers handlers()
    {
        return {[this](const platform::HidDeviceRef& device) { matched.push_back(device); },
                [this](const platform::HidDeviceRef& device) { removed.push_back(device); },
                [this](const platform::HidDeviceRef& device, const QByteArray& report) {
                    reports.emplace_back(device, report);
                }};
    }
    std::vector<QByteArray> reportsOf(const platform::HidDeviceRef& device) const
    {
        std::vector<QByteArray> of;
        for (const auto& [from, report] : reports) {
            if (from == device) {
                of.push_back(report);
            }
        }
        return of;
    }
};

// A device that answers report 7 group 1 command 2 with its serial number's first byte and a running count.
class EchoDevice : public sim::SimDevice {
public:
    EchoDevice(kernel::KernelWorld& world, sim::SimIdentity identity)
        : SimDevice(world.sim.hid, world.sim.usb, std::move(identity))
    {
        respond(0x07, 0x01, 0x02, [this](const sim::SimRequest& request) {
            QByteArray reply(32, '\0');
            reply[0] = 0x07;
            reply[1] = 0x02;
            reply[2] = 0x02;
            // Counts before storing, so the first answer carries 1. Byte 4 repeats byte 3 of the
            // request, or 0 when the request is too short to have one.
            reply[3] = static_cast<char>(++answered_);
            reply[4] = request.bytes.size() > 3 ? request.bytes[3] : '\0';
            return sim::Replies{reply};
        });
    }
    // The responder uses answered_, which is destroyed before the base class destructor runs.
    // Answering therefore has to stop here, while the member still exists.
    ~EchoDevice() override { stopAnswering(); }

private:
    std::atomic_int answered_{0};
};

// Pads to the full 32 bytes of the interface's report. The first three bytes select the responder
// registered by EchoDevice; the tag tells the requests apart.
QByteArray query(std::uint8_t tag)
{
    QByteArray report(32, '\0');
    report[0] = 0x07;
    report[1] = 0x01;
    report[2] = 0x02;
    report[3] = static_cast<char>(tag);
    return report;
}

class RealHidManagerTest : public ::testing::Test {
protected:
    // Comes before the manager, so the test bed is in place when the shared manager is fetched and
    // goes after the fixture has let go of it.
    kernel::KernelWorld world;
    std::shared_ptr<platform::HidManager> manager = platform::HidManager::shared();
    Heard heard;

    // A failed assertion returns from this helper only; the calling test goes on.
    void open() { ASSERT_TRUE(manager->open({{kVendor, kProduct}}, heard.handlers())); }
};

TEST_F(RealHidManagerTest, ADevicePresentAtStartIsMatchedWithItsIdentityAndAnswersByteForByte)
{
    EchoDevice phone(world, speakerphoneIdentity(0x01230000, QStringLiteral("SN0042")));
    phone.plug();
    // The device is already plugged, so its match is reported before open returns and the next
    // check needs no wait.
    open();
    ASSERT_EQ(heard.matched.size(), 1U);
    const platform::HidDeviceRef device = heard.matched[0];
    const platform::HidDeviceInfo& info = device->info();
    EXPECT_EQ(info.path, QStringLiteral("/dev/hidraw0"));
    EXPECT_EQ(info.vendorId, kVendor);
    EXPECT_EQ(info.productId, kProduct);
    EXPECT_EQ(info.releaseNumber, 0x0213);
    EXPECT_EQ(info.serialNumber, QStringLiteral("SN0042"));
    EXPECT_EQ(info.productName, QStringLiteral("Maker Speakerphone"));
    EXPECT_EQ(info.interfaceNumber, 3);
    EXPECT_EQ(info.maxInputReportSize, 32);
    EXPECT_EQ(info.locationId, 0x01230000U);
    EXPECT_NE(info.usbDeviceNumber, 0U);

    ASSERT_TRUE(device->open(32));
    for (std::uint8_t tag = 1; tag <= 3; ++tag) {
        EXPECT_EQ(device->writeOutputReport(query(tag)), 32);
    }
    // Answers arrive later than the writes return, so the test bed has to run until all three are
    // in.
    ASSERT_TRUE(world.waitFor([&] { return heard.reports.size() == 3; }));
    // The device got each report as written, and its answers came back whole and in order.
    ASSERT_EQ(phone.writes().size(), 3U);
    for (std::uint8_t tag = 1; tag <= 3; ++tag) {
        EXPECT_EQ(phone.writes()[tag - 1].bytes, query(tag));
        const QByteArray& answer = heard.reports[tag - 1].second;
        EXPECT_EQ(answer.size(), 32);
        // Count and tag both start at 1 and rise together, so the second answer, for example,
        // begins 07 02 02 02 02.
        EXPECT_EQ(answer.left(5).toHex(), QByteArray::fromHex("070202").toHex() + QByteArray(1, char(tag)).toHex() +
                                              QByteArray(1, char(tag)).toHex());
    }
}

} // namespace

namespace {

TEST_F(RealHidManagerTest, ADevicePluggedLaterIsMatchedAndItsRemovalClosesTheHandle)
{
    open();
    EXPECT_TRUE(heard.matched.empty());
    EchoDevice phone(world, speakerphoneIdentity(0x01200000, QStringLiteral("SN0043")));
    phone.plug();
    // Unlike a device present at the start, this one is noticed by the watch, so the match has to
    // be waited for.
    ASSERT_TRUE(world.waitFor([&] { return heard.matched.size() == 1; }));
    const platform::HidDeviceRef device = heard.matched[0];
    EXPECT_EQ(device->info().locationId, 0x01200000U);
    ASSERT_TRUE(device->open(32));

    phone.unplug();
    ASSERT_TRUE(world.waitFor([&] { return heard.removed.size() == 1; }));
    // The removal names the same record as the match, which lets a handler find its device by
    // comparing references.
    EXPECT_EQ(heard.removed[0], device);
    EXPECT_TRUE(device->isRemoved());
    // The record outlives the device while a reference is held, but writing through it fails.
    EXPECT_EQ(device->writeOutputReport(query(1)), -1);
}

} // namespace
