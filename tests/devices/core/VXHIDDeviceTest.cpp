/*
 * Exercises VXHIDDevice and VXUSBDevice against a simulated HID backend, mostly through one path:
 * a handle is plugged into the backend, setupDeviceRef opens it and copies its identity, and
 * writes go from the record to the handle. Results are then checked on both sides, as the record's
 * return code and as the handle's log of writes. Incoming reports are fed straight to receiveData
 * and collected by a delegate. The fixture's virtual clock stamps the logged writes, so it has to
 * be installed before a test writes and removed afterwards.
 */
#include "devices/core/VXHIDDevice.h"
#include "platform/core/Clock.h"
#include "platform/hid/SimHidManager.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using platform::HidDeviceInfo;
using platform::HidReportKind;
using platform::SimHidManager;

namespace {

// One identity shared by the tests below. Several assertions repeat its values, among them release
// 0x0226 and location 0x01230000, so a change here has to be carried into them.
HidDeviceInfo speakerphoneInfo()
{
    HidDeviceInfo info;
    info.path = QStringLiteral("sim-q10");
    info.vendorId = 0x328F;
    info.productId = 0x2005;
    info.releaseNumber = 0x0226;
    info.serialNumber = QStringLiteral("VX0001");
    info.productName = QStringLiteral("Talkdeck Q10");
    info.maxInputReportSize = 32;
    info.locationId = 0x01230000;
    return info;
}

// GoogleTest builds a new fixture for each test, so each starts with an empty backend and a clock
// at 0. The clock instance is global, which is why TearDown clears it: otherwise it would stay
// installed for whatever test runs next.
struct RecordFixture : ::testing::Test {
    void SetUp() override { platform::Clock::setInstance(clock); }
    void TearDown() override { platform::Clock::setInstance(nullptr); }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    std::shared_ptr<SimHidManager> backend = SimHidManager::create();
};

// Keeps reports in arrival order and remembers which record delivered the last one. The device
// pointer is only compared, never owned.
class RecordingDelegate : public VXHIDDeviceDelegate {
public:
    void hidReadData(const QByteArray& data, VXHIDDevice* device) override
    {
        reports.push_back(data);
        lastDevice = device;
    }
    void upgradeProgress(int) override {}
    void gotNewVersion() override {}

    std::vector<QByteArray> reports;
    VXHIDDevice* lastDevice = nullptr;
};

} // namespace

TEST(VXHIDDevicePrintData, GroupsFourBytesWithoutTrailingBlank)
{
    // Five bytes give one full group, a blank and the odd byte. Exactly four bytes must end
    // without a blank, and empty data gives empty text.
    const struct {
        QByteArray data;
        QString text;
    } cases[] = {
        {QByteArray::fromHex("0102a0ff10"), QStringLiteral("0102a0ff 10")},
        {QByteArray::fromHex("01020304"), QStringLiteral("01020304")},
        {QByteArray::fromHex("000102030405060708"), QStringLiteral("00010203 04050607 08")},
        {QByteArray(), QString()},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(VXHIDDevice::printData(testCase.data), testCase.text) << testCase.data.toHex().constData();
    }
}

TEST(VXHIDDevicePrintData, WithholdsTheWifiCredentialPayload)
{
    const QByteArray secret = QByteArrayLiteral("MyNetwork:hunter2");
    for (const QByteArray& header : {QByteArray::fromHex("070b06"), QByteArray::fromHex("070c01")}) {
        const QByteArray report = header + secret;
        const QString text = VXHIDDevice::printData(report);
        EXPECT_TRUE(text.startsWith(QString::fromLatin1(header.toHex()))) << text.toStdString();
        // The payload is withheld but the size stays visible: 3 header bytes plus 17 payload
        // bytes, so the text must contain 20.
        EXPECT_TRUE(text.contains(QString::number(report.size()))) << text.toStdString();
        EXPECT_FALSE(text.contains(QString::fromLatin1(secret.toHex()).left(8))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("hunter2")));
    }
    // Another command of the same group is dumped in full.
    EXPECT_EQ(VXHIDDevice::printData(QByteArray::fromHex("070b0541")), QStringLiteral("070b0541"));
}

// The id is "0x", the location in lowercase hex without leading zeros, then vendor and product
// padded to four digits each. Location 0x00120000 with 0x0C45 and 0x6362 gives 120000, 0c45, 6362.
// A zero location still contributes one 0, hence "0x0" before 12345678.
TEST(VXUSBDeviceUniqueId, LocationWithoutLeadingZerosIdsWithFourDigits)
{
    const struct {
        std::uint32_t location;
        std::uint16_t vendor;
        std::uint16_t product;
        const char* uniqueId;
    } cases[] = {
        {0x01200000, 0x328F, 0x0049, "0x1200000328f0049"},
        {0x00120000, 0x0C45, 0x6362, "0x1200000c456362"},
        {0x00000000, 0x1234, 0x5678, "0x012345678"},
        {0xFFFFFFFF, 0x0001, 0x0002, "0xffffffff00010002"},
    };
    for (const auto& testCase : cases) {
        VXUSBDevice device;
        device.setLocationID(testCase.location);
        device.setVendor_id(testCase.vendor);
        device.setProduct_id(testCase.product);
        EXPECT_EQ(device.uniqueID(), QString::fromLatin1(testCase.uniqueId));
    }
}

TEST_F(RecordFixture, SetupOpensTheHandleAndCopiesTheIdentity)
{
    auto handle = backend->plug(speakerphoneInfo());
    VXHIDDevice record;
    record.setDeviceType(62);
    // The list is keyed by the location as decimal text. 0x01230000 is 19070976, which matches the
    // plugged device, so its true flag is taken and the unrelated entry "1" is passed over.
    const VXUSBProtocolList speeds = {{QStringLiteral("1"), false}, {QString::number(0x01230000), true}};
    record.setupDeviceRef(handle, 32, &speeds);

    EXPECT_TRUE(record.isOpen());
    EXPECT_TRUE(handle->isOpen());
    EXPECT_EQ(handle->receiveLength(), 32);
    EXPECT_EQ(record.vendor_id(), 0x328F);
    EXPECT_EQ(record.product_id(), 0x2005);
    EXPECT_EQ(record.release_number(), 0x0226);
    EXPECT_EQ(record.maxInputReportSize(), 32);
    EXPECT_EQ(record.locationID(), 0x01230000u);
    EXPECT_EQ(record.serial_number(), QStringLiteral("VX0001"));
    EXPECT_EQ(record.productName(), QStringLiteral("Talkdeck Q10"));
    EXPECT_TRUE(record.usb_3_0_state());
    EXPECT_TRUE(record.version().isEmpty()); // only type 14 takes its version here
    EXPECT_TRUE(record.isEqualDeviceRef(handle));
    // Equality is about the handle, not the identity: a second plug of the same info yields a
    // different handle and must not match.
    EXPECT_FALSE(record.isEqualDeviceRef(backend->plug(speakerphoneInfo())));
}

TEST_F(RecordFixture, TypeFourteenTakesItsVersionAndMissingTextsStayEmpty)
{
    HidDeviceInfo info = speakerphoneInfo();
    info.productId = 0x008D;
    info.releaseNumber = 0x0226;
    info.serialNumber = QString();
    info.productName = QString();
    VXHIDDevice record;
    record.setDeviceType(14);
    record.setupDeviceRef(backend->plug(info), 32);
    // The version is the release number in hex digits without the leading zero: 0x0226 becomes
    // "226", not the decimal 550.
    EXPECT_EQ(record.version(), QStringLiteral("226"));
    EXPECT_TRUE(record.serial_number().isEmpty());
    EXPECT_TRUE(record.productName().isEmpty());
    // No speed list was passed to the setup, so the flag stays false.
    EXPECT_FALSE(record.usb_3_0_state());
}

TEST_F(RecordFixture, WritesReachTheWireWithKindBytesAndTime)
{
    auto handle = backend->plug(speakerphoneInfo());
    VXHIDDevice record;
    record.setupDeviceRef(handle, 32);

    // Time moves only when advanced, so the stamps are exact: 250 for the first write, then 250 +
    // 50 = 300 for the second.
    clock->advanceMs(250);
    EXPECT_EQ(record.sendOutputData(QByteArray::fromHex("0701020003")), 0);
    clock->advanceMs(50);
    EXPECT_EQ(record.sendFeatureData(QByteArray::fromHex("07090a")), 0);

    const auto writes = handle->writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].kind, HidReportKind::Output);
    EXPECT_EQ(writes[0].bytes, QByteArray::fromHex("0701020003"));
    EXPECT_EQ(writes[0].timeMs, 250);
    EXPECT_EQ(writes[1].kind, HidReportKind::Feature);
    EXPECT_EQ(writes[1].bytes, QByteArray::fromHex("07090a"));
    EXPECT_EQ(writes[1].timeMs, 300);
}

TEST_F(RecordFixture, RefusedWritesReturnMinusOneWithoutReachingTheWire)
{
    auto handle = backend->plug(speakerphoneInfo());
    VXHIDDevice record;
    record.setupDeviceRef(handle, 32);

    EXPECT_EQ(record.sendOutputData({}), -1);
    EXPECT_EQ(record.sendFeatureData({}), -1);
    EXPECT_TRUE(handle->writes().empty());

    // The report is not empty here, so the refusal can come only from the absent handle and not
    // from the empty-data case above.
    VXHIDDevice withoutHandle;
    EXPECT_EQ(withoutHandle.sendOutputData(QByteArray("\x07", 1)), -1);
    EXPECT_EQ(withoutHandle.sendFeatureData(QByteArray("\x07", 1)), -1);

    // Removal as the device manager does it: closed, handle cleared.
    record.setIsOpen(false);
    record.setDeviceRef(nullptr);
    EXPECT_EQ(record.sendOutputData(QByteArray::fromHex("0701")), -1);
    EXPECT_EQ(record.sendFeatureData(QByteArray::fromHex("0701")), -1);
    EXPECT_TRUE(handle->writes().empty());
}

TEST_F(RecordFixture, FailedOpenKeepsTheIdentityAndRefusesOutputReports)
{
    auto handle = backend->plug(speakerphoneInfo());
    // Has to be set before setupDeviceRef, because that call is what opens the handle. The
    // identity is copied even when the open fails.
    handle->setOpenFails(true);
    VXHIDDevice record;
    record.setupDeviceRef(handle, 32);

    EXPECT_FALSE(record.isOpen());
    EXPECT_EQ(record.product_id(), 0x2005);
    EXPECT_EQ(record.serial_number(), QStringLiteral("VX0001"));
    EXPECT_EQ(record.sendOutputData(QByteArray::fromHex("0701")), -1);
    // The feature writer does not look at isOpen; the platform has no open handle to take it.
    EXPECT_EQ(record.sendFeatureData(QByteArray::fromHex("0701")), -1);
    EXPECT_TRUE(handle->writes().empty());
}

TEST_F(RecordFixture, PlatformWriteErrorsAreReportedPerWrite)
{
    auto handle = backend->plug(speakerphoneInfo());
    VXHIDDevice record;
    record.setupDeviceRef(handle, 32);
    // The number counts writes from this call, starting at 1: the first passes, the second fails
    // and the third passes again. A failed write is still logged, with accepted false, so the log
    // holds three entries, whereas a refused write leaves none.
    handle->failWrite(2);
    EXPECT_EQ(record.sendOutputData(QByteArray::fromHex("0701")), 0);
    EXPECT_EQ(record.sendOutputData(QByteArray::fromHex("0702")), -1);
    EXPECT_EQ(record.sendOutputData(QByteArray::fromHex("0703")), 0);
    const auto writes = handle->writes();
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_FALSE(writes[1].accepted);
    EXPECT_TRUE(writes[2].accepted);
}

// One thread keeps writing while the test thread removes the device. A write that overlaps the
// removal may end either way; the rule checked is that no write begun after the removal has
// finished is accepted.
TEST_F(RecordFixture, WritesRacingARemovalNeverReachAGoneHandle)
{
    auto handle = backend->plug(speakerphoneInfo());
    auto record = std::make_shared<VXHIDDevice>();
    record->setupDeviceRef(handle, 32);

    std::atomic_bool removed = false;
    std::atomic_int acceptedAfterRemoval = 0;
    std::thread writer([&] {
        for (int index = 0; index < 2000; ++index) {
            // Read before the send. Read afterwards, it could be true for a write that was
            // accepted just before the removal, and that write would be counted wrongly.
            const bool wasRemoved = removed.load();
            const int result = record->sendOutputData(QByteArray::fromHex("0701020304"));
            if (wasRemoved && result == 0) {
                ++acceptedAfterRemoval;
            }
        }
    });
    // Gives the writer a chance to run first but does not guarantee it; the assertions hold for
    // any interleaving.
    std::this_thread::yield();
    backend->unplug(handle);
    record->setIsOpen(false);
    record->setDeviceRef(nullptr);
    // Set only after the unplug, the close and the clearing of the handle, so a writer that sees
    // true knows all three are done.
    removed = true;
    // The thread uses locals by reference, so it must end before they go out of scope. Joining
    // also makes the counter final and the write log stable for the checks below.
    writer.join();

    EXPECT_EQ(acceptedAfterRemoval.load(), 0);
    const auto countBefore = handle->writes().size();
    EXPECT_EQ(record->sendOutputData(QByteArray::fromHex("0701")), -1);
    EXPECT_EQ(handle->writes().size(), countBefore);
}

TEST_F(RecordFixture, ReportsReachTheCurrentDelegateOnly)
{
    auto handle = backend->plug(speakerphoneInfo());
    VXHIDDevice record;
    record.setupDeviceRef(handle, 32);

    record.receiveData(QByteArray::fromHex("0700")); // no delegate: dropped
    RecordingDelegate first;
    record.setHidDeviceDelegate(&first);
    record.receiveData(QByteArray::fromHex("0701"));
    {
        // Lives only in this block. Its destruction must leave the record without a delegate,
        // since a kept pointer would dangle at the next report.
        RecordingDelegate second;
        record.setHidDeviceDelegate(&second);
        record.receiveData(QByteArray::fromHex("0702"));
        ASSERT_EQ(second.reports.size(), 1u);
        EXPECT_EQ(second.reports[0], QByteArray::fromHex("0702"));
        EXPECT_EQ(second.lastDevice, &record);
    }
    // The second delegate is gone: reports are dropped, the first is not called again.
    EXPECT_EQ(record.hidDeviceDelegate(), nullptr);
    record.receiveData(QByteArray::fromHex("0703"));
    // Of the four reports only 0701 belongs here: 0700 came before any delegate, 0702 went to the
    // second, and 0703 was dropped.
    ASSERT_EQ(first.reports.size(), 1u);
    EXPECT_EQ(first.reports[0], QByteArray::fromHex("0701"));
}
