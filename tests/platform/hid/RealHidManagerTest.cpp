// The real HID manager (hidapi's hidraw path, its reader thread, the libudev watch on "hidraw") against the kernel
// test bed, with simulated devices behind the nodes.
#include "platform/hid/HidManager.h"
#include "support/LogOfRun.h"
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
    identity.interfaces = {sim::SimInterface{3, 32, 0xFF00, 0x01}};
    return identity;
}

// What the manager's handlers were told, in order.
struct Heard {
    std::vector<platform::HidDeviceRef> matched;
    std::vector<platform::HidDeviceRef> removed;
    std::vector<std::pair<platform::HidDeviceRef, QByteArray>> reports;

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
            reply[3] = static_cast<char>(++answered_);
            reply[4] = request.bytes.size() > 3 ? request.bytes[3] : '\0';
            return sim::Replies{reply};
        });
    }
    ~EchoDevice() override { stopAnswering(); }

private:
    std::atomic_int answered_{0};
};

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
    kernel::KernelWorld world;
    std::shared_ptr<platform::HidManager> manager = platform::HidManager::shared();
    Heard heard;

    void open() { ASSERT_TRUE(manager->open({{kVendor, kProduct}}, heard.handlers())); }
    // The HID device of `phone`, plugged before the manager opened.
    platform::HidDeviceRef matchedAtStart(EchoDevice& phone)
    {
        phone.plug();
        open();
        return heard.matched.size() == 1 ? heard.matched[0] : nullptr;
    }
};

TEST_F(RealHidManagerTest, ADevicePresentAtStartIsMatchedWithItsIdentityAndAnswersByteForByte)
{
    EchoDevice phone(world, speakerphoneIdentity(0x01230000, QStringLiteral("SN0042")));
    const platform::HidDeviceRef device = matchedAtStart(phone);
    ASSERT_TRUE(device);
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
    ASSERT_TRUE(world.waitFor([&] { return heard.reports.size() == 3; }));
    // The device got each report as written, and its answers came back whole and in order.
    ASSERT_EQ(phone.writes().size(), 3U);
    for (std::uint8_t tag = 1; tag <= 3; ++tag) {
        EXPECT_EQ(phone.writes()[tag - 1].bytes, query(tag));
        const QByteArray& answer = heard.reports[tag - 1].second;
        EXPECT_EQ(answer.size(), 32);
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
    ASSERT_TRUE(world.waitFor([&] { return heard.matched.size() == 1; }));
    const platform::HidDeviceRef device = heard.matched[0];
    EXPECT_EQ(device->info().locationId, 0x01200000U);
    ASSERT_TRUE(device->open(32));

    phone.unplug();
    ASSERT_TRUE(world.waitFor([&] { return heard.removed.size() == 1; }));
    EXPECT_EQ(heard.removed[0], device);
    EXPECT_TRUE(device->isRemoved());
    EXPECT_EQ(device->writeOutputReport(query(1)), -1);
}

} // namespace

namespace {

QByteArray numbered(std::uint8_t number)
{
    QByteArray report(32, '\0');
    report[0] = 0x07;
    report[1] = 0x09;
    report[2] = static_cast<char>(number);
    return report;
}

bool logged(const testsupport::LogOfRun& log, const QString& part)
{
    for (const auto& entry : log.entries()) {
        if (entry.message.contains(part)) {
            return true;
        }
    }
    return false;
}

// What the device said last before its node went (the answer a device gives before it restarts) is still in the
// kernel's buffer when the node hangs up: the reader takes it all before it ends.
TEST_F(RealHidManagerTest, TheReportsBufferedWhenTheNodeHangsUpAreAllRead)
{
    EchoDevice phone(world, speakerphoneIdentity(0x01230000, QStringLiteral("SN0044")));
    const platform::HidDeviceRef device = matchedAtStart(phone);
    ASSERT_TRUE(device && device->open(32));
    {
        // The kernel is busy elsewhere: the reader takes nothing while the device talks and leaves.
        const auto busy = world.bed.holdCalls();
        for (std::uint8_t number = 1; number <= 4; ++number) {
            ASSERT_TRUE(phone.sendInputReport(numbered(number)));
        }
        phone.unplug();
    }
    ASSERT_TRUE(world.waitFor([&] { return heard.removed.size() == 1; }));
    manager->deliverPendingReports(device);
    const std::vector<QByteArray> reports = heard.reportsOf(device);
    ASSERT_EQ(reports.size(), 4U);
    for (std::uint8_t number = 1; number <= 4; ++number) {
        EXPECT_EQ(reports[number - 1], numbered(number));
    }
}

// At login a device may be plugged while udev is still setting it up (its access not given yet): the start's
// listing leaves it to udev's event, which comes once the device can be opened.
TEST_F(RealHidManagerTest, ANodeUdevHasNotSetUpIsListedOnlyWithUdevsEvent)
{
    world.bed.holdEvents();
    EchoDevice phone(world, speakerphoneIdentity(0x01230000, QStringLiteral("SN0045")));
    phone.plug();
    open();
    EXPECT_TRUE(heard.matched.empty());

    world.bed.sendHeldEvents();
    ASSERT_TRUE(world.waitFor([&] { return heard.matched.size() == 1; }));
    world.settle();
    EXPECT_EQ(heard.matched.size(), 1U);
    EXPECT_TRUE(heard.matched[0]->open(32));
}

// A session that is not the active one has no access to the node (logind took it away): the open fails, says why,
// and is tried again until it succeeds, with no event to tell that the access came back.
TEST_F(RealHidManagerTest, AnOpenTheSessionIsDeniedIsTriedAgainUntilItSucceeds)
{
    EchoDevice phone(world, speakerphoneIdentity(0x01230000, QStringLiteral("SN0046")));
    phone.plug();
    const kernel::KernelDeviceRef node = world.interfaceOf(phone)->hidraw;
    testsupport::LogOfRun log;
    world.bed.setNodeAccess(node, false);
    open();
    ASSERT_EQ(heard.matched.size(), 1U);
    const platform::HidDeviceRef device = heard.matched[0];
    int openedLater = 0;
    device->setOpenedLaterHandler([&openedLater] { ++openedLater; });
    EXPECT_FALSE(device->open(32));
    EXPECT_TRUE(logged(log, QStringLiteral("this login session has no access")));
    EXPECT_FALSE(logged(log, QStringLiteral("70-kestrova.rules")));

    world.advanceMs(platform::HidDevice::kOpenRetryMs);
    EXPECT_FALSE(device->isOpen());
    world.bed.setNodeAccess(node, true);
    world.advanceMs(platform::HidDevice::kOpenRetryMs);
    ASSERT_TRUE(world.waitFor([&] { return openedLater == 1; }));
    EXPECT_TRUE(device->isOpen());
    EXPECT_EQ(device->writeOutputReport(query(7)), 32);
    ASSERT_TRUE(world.waitFor([&] { return heard.reports.size() == 1; }));
    EXPECT_EQ(phone.writes().back().bytes, query(7));
}

// Without the uaccess tag the rule that gives it is missing: that is what the log says then.
TEST_F(RealHidManagerTest, ADeniedOpenOfANodeWithoutTheAccessTagNamesTheMissingRule)
{
    world.bridge.setNodeTags({});
    EchoDevice phone(world, speakerphoneIdentity(0x01230000, QStringLiteral("SN0047")));
    phone.plug();
    testsupport::LogOfRun log;
    world.bed.setNodeAccess(world.interfaceOf(phone)->hidraw, false);
    open();
    ASSERT_EQ(heard.matched.size(), 1U);
    EXPECT_FALSE(heard.matched[0]->open(32));
    EXPECT_TRUE(logged(log, QStringLiteral("70-kestrova.rules")));
    world.bed.setNodeAccess(world.interfaceOf(phone)->hidraw, true);
}

// The node's name was chosen when the device arrived; by the time it is opened that device may have left and
// another taken the same name (the kernel gives the lowest free number): the open checks what it reached.
TEST_F(RealHidManagerTest, AnOpenOfANameAnotherDeviceTookMeanwhileIsRefused)
{
    open();
    EchoDevice first(world, speakerphoneIdentity(0x01230000, QStringLiteral("SN0048")));
    first.plug();
    ASSERT_TRUE(world.waitFor([&] { return heard.matched.size() == 1; }));
    const platform::HidDeviceRef matched = heard.matched[0];

    world.bed.holdEvents(); // the removal and the arrival are not handled yet
    first.unplug();
    EchoDevice second(world, speakerphoneIdentity(0x01240000, QStringLiteral("SN0049")));
    second.plug();
    ASSERT_EQ(world.interfaceOf(second)->hidraw->nodePath(), matched->info().path);

    testsupport::LogOfRun log;
    EXPECT_FALSE(matched->open(32));
    EXPECT_EQ(matched->writeOutputReport(query(1)), -1);
    EXPECT_TRUE(second.writes().empty());
    EXPECT_TRUE(logged(log, QStringLiteral("another device")));
    world.bed.sendHeldEvents();
}

} // namespace
