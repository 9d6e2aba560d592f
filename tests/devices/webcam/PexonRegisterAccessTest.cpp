#include "devices/core/services/PexonRegisterAccess.h"

#include "devices/core/VXUSBDevice.h"
#include "platform/core/Clock.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// A stand-in for the camera-chip library: a list of cameras with registers and flash bytes, and
// a record of every register write.
class FakePexonLibrary : public PexonCameralibControl {
public:
    struct Camera {
        scDevice_t record;
        std::map<std::uint32_t, std::uint8_t> registers;
        std::map<std::uint32_t, std::uint8_t> flash;
    };

    bool enumCameras(std::uint32_t& count, scDevice_t* devices, std::uint32_t maxCount) override
    {
        if (enumFails) return false;
        count = static_cast<std::uint32_t>(cameras.size()) + extraCount;
        for (std::uint32_t i = 0; i < maxCount && i < cameras.size(); ++i) devices[i] = cameras[i].record;
        return true;
    }
    bool regRead(const scDevice_t& device, std::uint32_t address, std::uint8_t* buffer, std::uint32_t length) override
    {
        Camera* camera = find(device);
        if (!camera || readFails || length != 1 || !camera->registers.count(address)) return false;
        buffer[0] = camera->registers[address];
        return true;
    }
    bool regWrite(const scDevice_t& device, std::uint32_t address, const std::uint8_t* buffer,
                  std::uint32_t length) override
    {
        Camera* camera = find(device);
        writes.push_back({address, buffer[0]});
        if (!camera || length != 1 || failingWrites > 0) {
            if (failingWrites > 0) --failingWrites;
            return false;
        }
        camera->registers[address] = buffer[0];
        return true;
    }
    bool sfRead(const scDevice_t& device, std::uint32_t address, std::uint8_t* buffer, std::uint32_t length) override
    {
        Camera* camera = find(device);
        if (!camera || readFails) return false;
        for (std::uint32_t i = 0; i < length; ++i) {
            if (!camera->flash.count(address + i)) return false;
            buffer[i] = camera->flash[address + i];
        }
        return true;
    }

    Camera& add(std::uint16_t vid, std::uint16_t pid, std::uint32_t location)
    {
        Camera camera;
        camera.record.vid = vid;
        camera.record.pid = pid;
        camera.record.locationID = location;
        cameras.push_back(camera);
        return cameras.back();
    }

    std::vector<Camera> cameras;
    std::vector<std::pair<std::uint32_t, std::uint8_t>> writes;
    std::uint32_t extraCount = 0; // a library that claims more cameras than it filled in
    int failingWrites = 0;
    bool enumFails = false;
    bool readFails = false;

private:
    Camera* find(const scDevice_t& device)
    {
        for (Camera& camera : cameras) {
            if (camera.record.locationID == device.locationID && camera.record.pid == device.pid) return &camera;
        }
        return nullptr;
    }
};

class PexonAccess : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock->setAutoAdvance(true);
        platform::Clock::setInstance(clock);
        record.setVendor_id(0x328F);
        record.setProduct_id(0x0058);
        record.setLocationID(0x01200000);
    }
    void TearDown() override { platform::Clock::setInstance(nullptr); }

    PexonRegisterAccess access()
    {
        return PexonRegisterAccess(*library, [this] { return deviceTypes; });
    }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    std::shared_ptr<FakePexonLibrary> library = std::make_shared<FakePexonLibrary>();
    std::vector<std::uint64_t> deviceTypes;
    VXUSBDevice record;
};

} // namespace

TEST_F(PexonAccess, StoredProductIdIsReadHighByteFirstFromTheFlash)
{
    auto& first = library->add(0x0C45, 0x6362, 0x01100000);
    first.flash = {{0x20002, 0x01}, {0x20003, 0x7C}};
    auto& second = library->add(0x0C45, 0x6362, 0x01200000);
    second.flash = {{0x20002, 0x00}, {0x20003, 0x7C}};

    EXPECT_EQ(access().getPexonPid(0), 0x007C); // position 0: the last camera
    EXPECT_EQ(access().getPexonPid(1), 0x017C); // (1 mod 2) - 1 = the first
    EXPECT_EQ(access().getPexonPid(3), 0x017C);
    library->readFails = true;
    EXPECT_EQ(access().getPexonPid(1), 0xFFFF);
}

TEST_F(PexonAccess, PositionsThatNameNoCameraGiveNotFound)
{
    // No camera at all: nothing to divide by.
    EXPECT_EQ(access().getPexonPid(0), 0xFFFF);
    EXPECT_EQ(access().getPexonPid(2), 0xFFFF);
    EXPECT_EQ(access().getPexonDefaultPLF(1), 1);

    auto& camera = library->add(0x0C45, 0x6362, 0x01100000);
    camera.flash = {{0x20002, 0x01}, {0x20003, 0x7C}};
    camera.registers = {{0x233, 2}};
    // One camera: position 1 would be (1 mod 1) - 1 = -1.
    EXPECT_EQ(access().getPexonPid(1), 0xFFFF);
    EXPECT_EQ(access().getPexonPid(-3), 0xFFFF);
    // A library that claims more cameras than it filled in is not read past what it filled.
    library->extraCount = 10;
    EXPECT_EQ(access().getPexonPid(0), 0xFFFF);
    library->extraCount = 0;
    // Another chip's camera has no stored product id.
    library->cameras[0].record.pid = 0x1234;
    EXPECT_EQ(access().getPexonPid(0), 0xFFFF);
    library->enumFails = true;
    EXPECT_EQ(access().getPexonPid(0), 0xFFFF);
}

TEST_F(PexonAccess, DefaultPowerLineComesFromTheCameraAtTheTypeCountPosition)
{
    library->add(0x0C45, 0x6366, 0x01100000).registers = {{0x233, 1}};
    library->add(0x0C45, 0x6366, 0x01200000).registers = {{0x233, 2}};
    deviceTypes = {13, 8};
    EXPECT_EQ(access().getPexonDeviceIndex(2), 1);
    EXPECT_EQ(access().getPexonDeviceIndex(1), 1);
    EXPECT_EQ(access().getPexonDeviceIndex(0), 0);
    EXPECT_EQ(access().getPexonDeviceIndex(99), 1);
    EXPECT_EQ(access().getPexonDefaultPLF(1), 2);
    deviceTypes = {};
    EXPECT_EQ(access().getPexonDefaultPLF(1), 1);
    deviceTypes = {13, 13, 13};
    EXPECT_EQ(access().getPexonDefaultPLF(1), 1); // position 3 of 2 cameras: the fallback
}

TEST_F(PexonAccess, W110SwitchesAreWrittenOnTheMatchingCameraOnly)
{
    library->add(0x328F, 0x0058, 0x01100000); // another location
    EXPECT_FALSE(access().openW110Reg(record));
    EXPECT_FALSE(access().openW1102KReg(record));
    EXPECT_TRUE(library->writes.empty());

    auto& camera = library->add(0x328F, 0x0058, 0x01200000);
    EXPECT_TRUE(access().openW110Reg(record));
    EXPECT_EQ(library->writes, (std::vector<std::pair<std::uint32_t, std::uint8_t>>{{0x16A3, 1}, {0x16A4, 1}}));

    library->writes.clear();
    camera.registers[0x163D] = 1;
    EXPECT_TRUE(access().openW1102KReg(record)); // already 1: nothing written
    EXPECT_TRUE(library->writes.empty());
    library->cameras[1].registers[0x163D] = 0;
    EXPECT_TRUE(access().openW1102KReg(record));
    EXPECT_EQ(library->writes, (std::vector<std::pair<std::uint32_t, std::uint8_t>>{{0x163D, 1}}));
}

TEST_F(PexonAccess, AutoExposureReadAndWriteWithRetries)
{
    EXPECT_EQ(access().readW1102KAE(record), 255);
    EXPECT_FALSE(access().writeW1102KAE(record, true));

    library->add(0x328F, 0x0058, 0x01200000).registers = {{0x166C, 8}};
    EXPECT_EQ(access().readW1102KAE(record), 8);

    EXPECT_TRUE(access().writeW1102KAE(record, false));
    EXPECT_EQ(library->cameras[0].registers[0x166C], 1);
    EXPECT_EQ(clock->sleptMs(), 0);

    // Two failures, then success: three writes, two pauses.
    library->writes.clear();
    library->failingWrites = 2;
    EXPECT_TRUE(access().writeW1102KAE(record, true));
    EXPECT_EQ(library->writes.size(), 3u);
    EXPECT_EQ(clock->sleptMs(), 400);

    // A camera that never takes the write: six writes spread over 1.0 s.
    library->writes.clear();
    library->failingWrites = 100;
    EXPECT_FALSE(access().writeW1102KAE(record, true));
    EXPECT_EQ(library->writes.size(), 6u);
    EXPECT_EQ(clock->sleptMs(), 1400);
}
