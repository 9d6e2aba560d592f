/*
 * Checks the device record that wraps the camera manager: it finds its own camera among several,
 * talks to that one only, and closes its handle when it is destroyed. A test builds a record from
 * a simulated camera's identity, calls findHandler, and then uses the record or looks at the
 * handle it holds. The last test goes through the factory instead and needs the families
 * registered first.
 */
#include "HHWRig.h"

#include "devices/DeviceServices.h"
#include "devices/Families.h"
#include "devices/core/DeviceFamilies.h"
#include "devices/core/VXDeviceTypes.h"
#include "devices/core/VXUSBFactoy.h"
#include "devices/webcam/VXHHWDevice.h"

namespace hhwtest {
namespace {

class VXHHWDeviceTest : public HHWRig {
protected:
    void SetUp() override
    {
        HHWRig::SetUp();
        // The deleter does nothing because the rig's unique_ptr owns the manager. Records close
        // their handles through it, so they must be gone before TearDown resets it; the tests keep
        // them as locals.
        shared = std::shared_ptr<hhw::HHWCameraXUManager>(manager.get(), [](hhw::HHWCameraXUManager*) {});
    }

    std::shared_ptr<VXHHWDevice> recordOf(const sim::SimHHWCamera& camera)
    {
        auto record = std::make_shared<VXHHWDevice>(shared);
        record->setVendor_id(camera.info().vendorId);
        record->setProduct_id(camera.info().productId);
        record->setSerial_number(camera.info().serialNumber);
        record->setLocationID(camera.info().locationId);
        return record;
    }

    std::shared_ptr<hhw::HHWCameraXUManager> shared;
};

TEST_F(VXHHWDeviceTest, KeepsTheHandleOfItsOwnCameraWhenOthersAreOpen)
{
    auto& other = plug(QStringLiteral("SN-A"));
    auto& own = plug(QStringLiteral("SN-B"));
    // The module's own text differs from the USB serial number, so the result of readSN shows
    // which of the two was read.
    own.setSerialNumberBytes("W110SN000777");
    ASSERT_TRUE(open(other)); // another page opened the other camera first
    auto record = recordOf(own);

    ASSERT_TRUE(record->findHandler());
    EXPECT_EQ(record->handler()->locationId(), own.info().locationId);
    other.uvc()->clearRequests();
    EXPECT_EQ(record->readSN(), QStringLiteral("W110SN000777"));
    EXPECT_TRUE(other.uvc()->requests().empty());

    // Finding it again replaces the handle; a camera that is not there gives none.
    const auto first = record->handler();
    ASSERT_TRUE(record->findHandler());
    EXPECT_FALSE(first->isOpen());
    auto absent = recordOf(own);
    // The location still matches the plugged camera, so this shows that a matching location alone
    // is not enough.
    absent->setSerial_number(QStringLiteral("SN-Z"));
    EXPECT_FALSE(absent->findHandler());
    EXPECT_EQ(absent->handler(), nullptr);
}

TEST_F(VXHHWDeviceTest, OpensTheRegisterWindowAndReadsTheModuleTexts)
{
    auto& camera = plug(QStringLiteral("SN-1"));
    // The bytes 0xFF and 0xFE never occur in valid UTF-8, which makes the whole text unreadable.
    camera.setPcbaBytes(QByteArray("PCBA\xff\xfe-HHW-000042", 16));
    auto record = recordOf(camera);
    EXPECT_FALSE(record->openReg()); // no handle yet
    ASSERT_TRUE(record->findHandler());

    EXPECT_TRUE(record->openReg());
    using Write = sim::SimHHWCamera::RegisterWrite;
    EXPECT_EQ(camera.registerWrites(), (std::vector<Write>{{0xD1, 0x0B48, 1}, {0xD1, 0x0B49, 1}, {0xD1, 0x0B4A, 1}}));
    EXPECT_TRUE(record->readPCBA().isNull()) << "bytes that are not UTF-8 give no text";
    EXPECT_EQ(record->readFlash(0, 4), QByteArray(4, '\xFF'));
}

TEST_F(VXHHWDeviceTest, ItsHandleIsClosedWhenTheRecordGoes)
{
    auto& camera = plug(QStringLiteral("SN-1"));
    auto record = recordOf(camera);
    ASSERT_TRUE(record->findHandler());
    // This copy keeps the handle object alive after the record is gone, so its closed state can be
    // checked.
    const auto handle = record->handler();
    record.reset();
    EXPECT_FALSE(handle->isOpen());
    EXPECT_EQ(manager->deviceCount(), 0);
}

TEST_F(VXHHWDeviceTest, TheFactoryMakesItForItsProductRows)
{
    devices::registerFamilies(devices::DeviceServices::fromCurrentContext());
    int rows = 0;
    for (std::uint64_t type = 1; type < 100; ++type) {
        // Types without a record class give null and are skipped.
        const char* className = recordClassForType(type);
        if (className == nullptr || QLatin1String(className) != QLatin1String("VXHHWDevice")) continue;
        ++rows;
        EXPECT_NE(std::dynamic_pointer_cast<VXHHWDevice>(VXUSBFactoy::createDevice(type)), nullptr);
    }
    // Without this the test would pass even if no type matched.
    EXPECT_GT(rows, 0);
}

} // namespace
} // namespace hhwtest
