#include "devices/DeviceServices.h"
#include "devices/Families.h"
#include "devices/control/VXUSBControllerDevice.h"
#include "devices/core/DeviceFamilies.h"
#include "devices/core/VXUSBFactoy.h"
#include "devices/dongle/VXDongleDevice.h"
#include "devices/dongle/VXNDongleDevice.h"
#include "devices/headset/VXESHeadsDevice.h"
#include "devices/kj3/VXKJ3Device.h"
#include "devices/speakerphone/VXQSeriesDevice.h"
#include "devices/speakerphone/VXSPKDevice.h"
#include "devices/tonewell/VXTonewellDevice.h"

#include <gtest/gtest.h>

#include <functional>

// The factory builds each family's own command set for its device types.
TEST(FamilyRecordClasses, FactoryCreatesTheCommandSetOfEachFamily)
{
    devices::registerFamilies(devices::DeviceServices::fromCurrentContext());
    struct Case {
        std::uint64_t type;
        std::function<bool(VXUSBDevice*)> isFamily;
    };
    const Case cases[] = {
        {62, [](VXUSBDevice* r) { return dynamic_cast<VXSPKDevice*>(r) != nullptr; }},
        {68, [](VXUSBDevice* r) { return dynamic_cast<VXQSeriesDevice*>(r) != nullptr; }},
        {65, [](VXUSBDevice* r) { return dynamic_cast<VXTonewellDevice*>(r) != nullptr; }},
        {99, [](VXUSBDevice* r) { return dynamic_cast<VXTonewellDevice*>(r) != nullptr; }},
        {30, [](VXUSBDevice* r) { return dynamic_cast<VXKJ3Device*>(r) != nullptr; }},
        {87, [](VXUSBDevice* r) { return dynamic_cast<VXESHeadsDevice*>(r) != nullptr; }},
        {91, [](VXUSBDevice* r) { return dynamic_cast<VXDongleDevice*>(r) != nullptr; }},
        {93, [](VXUSBDevice* r) { return dynamic_cast<VXNDongleDevice*>(r) != nullptr; }},
        {98, [](VXUSBDevice* r) { return dynamic_cast<VXUSBControllerDevice*>(r) != nullptr; }},
    };
    // The factory makes the record classes the families registered in the context.
    devices::registerFamilies(devices::DeviceServices::fromCurrentContext());
    for (const Case& c : cases) {
        const auto record = VXUSBFactoy::createDevice(c.type);
        ASSERT_NE(record, nullptr) << c.type;
        EXPECT_TRUE(c.isFamily(record.get())) << c.type << " " << record->recordClassName().toStdString();
        EXPECT_EQ(record->deviceType(), c.type);
    }
}
