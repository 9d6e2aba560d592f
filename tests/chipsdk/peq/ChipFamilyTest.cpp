/*
 * Checks how usesNewerChipFamily decides between the older and the newer layout. Families above
 * 100 count as newer, and in connection modes 0 and 2 a headset behind the dongle decides in place
 * of the local device. The function receives only a handle and finds the devices through the
 * registry that is installed at the time, so each test fills a registry and installs it for its
 * scope.
 */
#include "chipsdk/records/registry/ChipFamily.h"
#include "chipsdk/records/registry/DeviceRegistry.h"
#include "chipsdk/records/registry/InMemoryDeviceRegistry.h"

#include <gtest/gtest.h>

#include <optional>

using namespace chipsdk;

namespace {

constexpr unsigned short kHandle = 0x0000;

// One device setup and the expected answer. The cases at 100 and 101 mark the border, and -1
// stands for a family that is not known yet and counts as older.
struct Layout {
    const char* name;
    std::optional<int> deviceFamily; // nothing: no device for the handle
    unsigned char connectionMode;
    std::optional<int> headsetFamily; // the remote device 128 of the local device, if any
    bool newer;
};

} // namespace

TEST(ChipFamilyTest, TheDeviceOrItsDongleHeadsetChoosesTheLayout)
{
    const Layout cases[] = {
        {"no device", std::nullopt, 0, std::nullopt, false},
        {"family not read yet", -1, 1, std::nullopt, false},
        {"family 100", 100, 1, std::nullopt, false},
        {"family 101", 101, 1, std::nullopt, true},
        {"LE Audio device ignores the headset", 50, 1, 120, false},
        {"dongle: the headset decides, newer", 50, 2, 120, true},
        {"dongle: the headset decides, older", 120, 0, 50, false},
        {"dongle without headset: the device decides", 120, 0, std::nullopt, true},
    };
    for (const auto& layout : cases) {
        SCOPED_TRACE(layout.name);
        // A new registry for each case, or a headset added earlier would still be found for the
        // same handle.
        auto registry = std::make_shared<InMemoryDeviceRegistry>();
        if (layout.deviceFamily) {
            auto device = registry->addDevice(kHandle);
            device->SetChipFamily(*layout.deviceFamily);
            device->SetConnectionMode(layout.connectionMode);
        }
        if (layout.headsetFamily)
            registry->addRemoteDevice(kHandle, kDongleHeadsetHandle)->SetChipFamily(*layout.headsetFamily);
        ScopedDeviceRegistry installed(registry);
        EXPECT_EQ(usesNewerChipFamily(kHandle), layout.newer);
    }
}

// Two near misses come first: remote handle 0x0081, which is 129, on the right device, and handle
// 128 on another local device. Both have the newer family 120, so accepting either would turn the
// first answer to true.
TEST(ChipFamilyTest, OnlyTheRemoteDeviceWithHandle128OfTheSameLocalDeviceCounts)
{
    auto registry = std::make_shared<InMemoryDeviceRegistry>();
    registry->addDevice(0x0100)->SetChipFamily(50);
    registry->addRemoteDevice(0x0100, 0x0081)->SetChipFamily(120);
    registry->addRemoteDevice(0x0000, kDongleHeadsetHandle)->SetChipFamily(120);
    ScopedDeviceRegistry installed(registry);
    EXPECT_FALSE(usesNewerChipFamily(0x0100));
    // Added after the registry was installed and asked once, so the second answer also shows that
    // the first was not remembered.
    registry->addRemoteDevice(0x0100, kDongleHeadsetHandle)->SetChipFamily(120);
    EXPECT_TRUE(usesNewerChipFamily(0x0100));
}
