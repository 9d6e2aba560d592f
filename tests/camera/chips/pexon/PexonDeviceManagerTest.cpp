#include "camera/chips/pexon/PexonCam.h"
#include "camera/chips/pexon/PexonCameralibFlatControl.h"
#include "support/sim/SimEnvironment.h"
#include "support/sim/pexon/SimPexonCamera.h"

#include <gtest/gtest.h>

namespace {

using sim::SimPexonCamera;

constexpr std::uint32_t kLocation = 0x01900000;
constexpr std::uint16_t kChipVendorId = 0x0C45;
constexpr std::uint16_t kChipProductId = 0x6362;

// The device manager with the Pexon library installed as the application installs it, on a
// simulated USB world and UVC bus.
struct PexonDeviceManager : ::testing::Test {
    void SetUp() override
    {
        world.clock->setAutoAdvance(true); // the library's polls wait on the platform clock
        platform::UvcBus::setInstance(bus);
        PexonCameralibControl::setFactory([] { return std::make_unique<PexonCameralibFlatControl>(); });
    }
    void TearDown() override
    {
        PexonCameralibControl::setFactory({});
        platform::UvcBus::setInstance(std::make_shared<platform::SimulatedUvcBus>());
        unsigned count = 0;
        (void)PexonCam_EnumCameras(&count, nullptr, 0);
        platform::UvcBus::setInstance(nullptr);
    }

    sim::SimEnvironment world;
    std::shared_ptr<platform::SimulatedUvcBus> bus = std::make_shared<platform::SimulatedUvcBus>();
};

TEST_F(PexonDeviceManager, ACameraPresentingTheChipsIdIsTypedAndReachedThroughTheLibrary)
{
    SimPexonCamera::Options options = SimPexonCamera::arch0Camera();
    options.info = SimPexonCamera::deviceInfo(kLocation, kChipProductId);
    options.info.vendorId = kChipVendorId;
    SimPexonCamera camera(options);
    camera.flash().load(0x20002, QByteArray("\x00\x7C", 2)); // the product id of a type-13 webcam
    camera.plugInto(*bus);
    sim::SimIdentity identity;
    identity.vendorId = kChipVendorId;
    identity.productId = kChipProductId;
    identity.locationId = kLocation;
    identity.interfaces = {};
    sim::SimDevice usbSide(world.hid, world.usb, identity);
    usbSide.plug();

    VXDeviceManager& manager = world.startManager();
    ASSERT_EQ(manager.devices().size(), 1);
    const VXUSBDevicePtr record = manager.devices()[0];
    EXPECT_EQ(record->deviceType(), 13u);
    EXPECT_EQ(manager.getPexonDeviceIndex(manager.devices().size()), 1u);
    EXPECT_EQ(manager.getPexonPid(0), 0x007C);

    ASSERT_TRUE(manager.registerAccess().openW110Reg(*record));
    EXPECT_EQ(camera.reg(0x16A3), 1);
    EXPECT_EQ(camera.reg(0x16A4), 1);
    ASSERT_TRUE(manager.registerAccess().writeW1102KAE(*record, true));
    EXPECT_EQ(manager.registerAccess().readW1102KAE(*record), 8);

    // The removal refreshes the library's list: a record kept from before names no camera.
    std::uint32_t count = 0;
    scDevice_t kept[8];
    ASSERT_TRUE(manager.camControl().enumCameras(count, kept, 8));
    bus->removeDevice(kLocation);
    usbSide.unplug();
    world.settle();
    manager.chipQueue()->sync([] {}); // the refresh runs on the library's own queue
    EXPECT_TRUE(manager.devices().isEmpty());
    std::uint8_t value = 0;
    const int transfers = camera.transfers();
    EXPECT_FALSE(manager.camControl().regRead(kept[0], 0x16A3, &value, 1));
    EXPECT_EQ(camera.transfers(), transfers);
}

} // namespace
