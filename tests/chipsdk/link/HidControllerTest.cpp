#include "chipsdk/link/FakeHidBackend.h"
#include "chipsdk/link/HidController.h"
#include "support/sim/chip/SimulatedChip.h"

#include <gtest/gtest.h>

#include <memory>

using namespace chipsdk;
using chipsim::SimulatedChip;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr uint16_t kVendor = 0x0E8D;
constexpr uint16_t kProduct = 0x0608;

HidDeviceInfo interfaceInfo(const std::string& path, const std::wstring& serial, uint16_t usagePage = 0xFF00)
{
    HidDeviceInfo info;
    info.vendorId = kVendor;
    info.productId = kProduct;
    info.usagePage = usagePage;
    info.serialNumber = serial;
    info.path = path;
    return info;
}

class HidControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend->plug(interfaceInfo("/dev/hidraw1", L"SN-A", 0x000C), consumerSide);
        backend->plug(interfaceInfo("/dev/hidraw2", L"SN-A"), chip);
    }

    std::shared_ptr<LinkParam> param(const std::string& serial = "")
    {
        return std::make_shared<LinkParam>(LinkTypeEnum::HID, 59, kVendor, kProduct, serial);
    }

    std::shared_ptr<FakeHidBackend> backend = std::make_shared<FakeHidBackend>();
    std::shared_ptr<SimulatedChip> chip = std::make_shared<SimulatedChip>();
    std::shared_ptr<SimulatedChip> consumerSide = std::make_shared<SimulatedChip>();
    HidController controller{0x0100, backend};
};

} // namespace

TEST_F(HidControllerTest, OpensTheVendorPageInterfaceAndRecordsItsIdentity)
{
    auto link = param();
    EXPECT_FALSE(controller.isOpened());
    EXPECT_EQ(controller.OpenPhysical(link), 0);
    EXPECT_TRUE(controller.isOpened());
    EXPECT_EQ(backend->openedPaths(), (std::vector<std::string>{"/dev/hidraw2"}));
    EXPECT_EQ(link->getSerialNumber(), "SN-A");
    EXPECT_EQ(link->getDevicePath(), "/dev/hidraw2");
    EXPECT_EQ(controller.get_str("serial_number"), "SN-A");
    EXPECT_EQ(controller.get_num("vendor_id"), kVendor);
    EXPECT_EQ(controller.get_num("product_id"), kProduct);
    EXPECT_EQ(controller.get_num("other"), 0);

    // Already open: nothing is enumerated or opened again.
    const int enumerations = backend->enumerateCount();
    EXPECT_EQ(controller.OpenPhysical(link), 0);
    EXPECT_EQ(backend->enumerateCount(), enumerations);
    EXPECT_EQ(backend->openedPaths().size(), 1u);
}

TEST_F(HidControllerTest, SerialNumberChoosesTheDevice)
{
    auto second = std::make_shared<SimulatedChip>();
    backend->plug(interfaceInfo("/dev/hidraw5", L"SN-B"), second);
    EXPECT_EQ(controller.OpenPhysical(param("SN-B")), 0);
    EXPECT_EQ(backend->openedPaths().back(), "/dev/hidraw5");
    controller.ClosePhysical();
    EXPECT_FALSE(controller.isOpened());
    EXPECT_EQ(backend->openConnectionCount(), 0);

    HidController other(0, backend);
    EXPECT_EQ(other.OpenPhysical(param("SN-MISSING")), -1);
    EXPECT_FALSE(other.isOpened());
    // A serial number that is not valid text fails the opening instead of throwing out of it.
    EXPECT_EQ(other.OpenPhysical(param("\xFF")), -1);
}

TEST_F(HidControllerTest, OpeningFailsWithoutDeviceOrWhenRefused)
{
    backend->setOpenRefused(true);
    EXPECT_EQ(controller.OpenPhysical(param()), -1);
    EXPECT_FALSE(controller.isOpened());
    FakeHidBackend empty;
    HidController lonely(0, std::shared_ptr<FakeHidBackend>(&empty, [](FakeHidBackend*) {}));
    EXPECT_EQ(lonely.OpenPhysical(param()), -1);
}

TEST_F(HidControllerTest, WritePadsShortReportsTo62Bytes)
{
    ASSERT_EQ(controller.OpenPhysical(param()), 0);
    Bytes shortReport(20, 0xAB);
    shortReport[0] = 0x06;
    EXPECT_EQ(controller.Write(shortReport), 0);
    EXPECT_EQ(shortReport.size(), 20u); // the caller's report is left as it was
    Bytes full(62, 0x11);
    full[0] = 0x06;
    EXPECT_EQ(controller.Write(full), 0);

    const auto written = chip->outputReports();
    ASSERT_EQ(written.size(), 2u);
    Bytes expected = shortReport;
    expected.resize(62, 0);
    EXPECT_EQ(written[0], expected);
    EXPECT_EQ(written[1], full);
}

TEST_F(HidControllerTest, ReadDeliversValidReportsAndDropsInvalidOnes)
{
    ASSERT_EQ(controller.OpenPhysical(param()), 0);
    Bytes out;
    EXPECT_EQ(controller.Read(out), 0) << "an empty report (length 0) delivers nothing";
    EXPECT_TRUE(out.empty());

    const Bytes fivePayload{0x09, 0x05, 0x00, 0x05, 0x5B, 0x02, 0x00, 0x04};
    chip->queueInputReport(fivePayload);
    EXPECT_EQ(controller.Read(out), 8);
    EXPECT_EQ(out, fivePayload);

    Bytes maximum(64, 0x33);
    maximum[0] = 0x09;
    maximum[1] = 61;
    maximum[2] = 0x81;
    chip->queueInputReport(maximum);
    Bytes second;
    EXPECT_EQ(controller.Read(second), 64);
    EXPECT_EQ(second, maximum);

    // Dropped: length byte 62; a read shorter than the header; a length byte beyond the bytes read (the rest of
    // the buffer must not be taken for payload).
    const Bytes cases[] = {
        [] {
            Bytes b(64, 0x44);
            b[0] = 0x09;
            b[1] = 62;
            return b;
        }(),
        Bytes{0x09, 0x05},
        Bytes{0x09, 0x10, 0x00, 0x05, 0x5B},
    };
    for (const Bytes& report : cases) {
        chip->queueInputReport(report);
        Bytes dropped;
        EXPECT_EQ(controller.Read(dropped), 0);
        EXPECT_TRUE(dropped.empty());
    }
}

TEST_F(HidControllerTest, FailuresAreReportedOncePerDistinctValue)
{
    Bytes out;
    EXPECT_EQ(controller.Read(out), -1) << "not open";
    Bytes report{0x06, 0x01, 0x00, 0x05};
    EXPECT_EQ(controller.Write(report), -1) << "not open";

    ASSERT_EQ(controller.OpenPhysical(param()), 0);
    chip->failReads(-1, 2);
    EXPECT_EQ(controller.Read(out), -3);
    EXPECT_EQ(controller.lastError(), -1);
    EXPECT_EQ(controller.Read(out), 0) << "the same failure again is silent";
    chip->failWrites(-1, 1);
    EXPECT_EQ(controller.Write(report), 0) << "a write failing like the read before is silent too";
    chip->failWrites(-5, 1);
    EXPECT_EQ(controller.Write(report), -3) << "a different value is new";
    EXPECT_EQ(controller.lastError(), -5);

    // A new opening forgets the failure reported before.
    controller.ClosePhysical();
    ASSERT_EQ(controller.OpenPhysical(param()), 0);
    chip->failReads(-5, 1);
    EXPECT_EQ(controller.Read(out), -3);
}

TEST_F(HidControllerTest, VanishedDeviceClosesTheController)
{
    ASSERT_EQ(controller.OpenPhysical(param()), 0);
    backend->unplug("/dev/hidraw2");
    Bytes out;
    EXPECT_EQ(controller.Read(out), -2);
    EXPECT_FALSE(controller.isOpened());
    EXPECT_EQ(controller.Read(out), -1);
    EXPECT_EQ(backend->openConnectionCount(), 0);
}

TEST_F(HidControllerTest, ReconnectTakesTheSameDeviceOrTheOnlyOne)
{
    ASSERT_EQ(controller.OpenPhysical(param()), 0);

    // The device rebooted with another serial number, and it is the only one of its kind: accepted.
    backend->unplug("/dev/hidraw1");
    backend->unplug("/dev/hidraw2");
    auto rebooted = std::make_shared<SimulatedChip>();
    backend->plug(interfaceInfo("/dev/hidraw7", L"SN-NEW"), rebooted);
    controller.startCheckConnectable();
    EXPECT_TRUE(controller.isOpened());
    EXPECT_EQ(backend->openedPaths().back(), "/dev/hidraw7");
    EXPECT_EQ(controller.get_str("serial_number"), "SN-NEW");

    // Two devices, neither with the serial number opened before: none is taken.
    backend->unplug("/dev/hidraw7");
    backend->plug(interfaceInfo("/dev/hidraw8", L"SN-X"), std::make_shared<SimulatedChip>());
    backend->plug(interfaceInfo("/dev/hidraw9", L"SN-Y"), std::make_shared<SimulatedChip>());
    controller.startCheckConnectable();
    EXPECT_FALSE(controller.isOpened());

    // The device opened before comes back among others: that one is taken.
    backend->plug(interfaceInfo("/dev/hidraw10", L"SN-NEW"), rebooted);
    controller.startCheckConnectable();
    EXPECT_TRUE(controller.isOpened());
    EXPECT_EQ(backend->openedPaths().back(), "/dev/hidraw10");
}
