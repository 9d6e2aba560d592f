#include "devices/kj3/VXKJ3Device.h"

#include "support/sim/kj3/SimKJ3Camera.h"
#include "support/sim/report/CommandTable.h"
#include "support/sim/report/FamilyRig.h"
#include "support/sim/report/RecordingDelegate.h"
#include "support/sim/report/TestBytes.h"

#include <gtest/gtest.h>

#include <functional>

using sim::bytesOf;
using sim::frame;

namespace {

using Rig = sim::FamilyRig<sim::SimKJ3Camera, VXKJ3Device>;

} // namespace

TEST(KJ3Commands, EveryCommandGoesOutExactlyIncludingItsOddLengths)
{
    using Case = sim::CommandCase<VXKJ3Device>;
    const Case cases[] = {
        {"sn", [](auto& d) { return d.hidGetSN(); }, frame({9, 0x01, 0, 3, 0, 0, 0, 1})},
        {"version 1", [](auto& d) { return d.hidGetVersion(1); }, frame({9, 0x21, 0, 4})},
        {"version 2", [](auto& d) { return d.hidGetVersion(2); }, frame({9, 0x41, 0, 4})},
        {"reset 0", [](auto& d) { return d.hidReset(false, 0); }, frame({9, 0x01, 0, 5, 0, 1, 0, 0, 0})},
        {"reset unit 10", [](auto& d) { return d.hidReset(true, 10); }, frame({9, 0x41, 0, 5, 0, 1, 0, 0, 1})},
        {"voltage", [](auto& d) { return d.hidGetSupplyVoltage(); }, frame({9, 0x00, 0, 10})},
        {"get video mode", [](auto& d) { return d.hidGetVideoMode(); }, frame({9, 0x04, 0, 32, 0, 0, 0, 1})},
        {"set video mode", [](auto& d) { return d.hidSetVideoMode(2); }, frame({9, 0x04, 0, 31, 0, 1, 0, 1, 2})},
        {"get angle", [](auto& d) { return d.hidGetAngle(); }, frame({9, 0x04, 0, 36})},
        {"set angle -1", [](auto& d) { return d.hidSetAngle(-1); }, frame({9, 0x04, 0, 35, 0, 1, 0, 1, 0xFF, 0xFF})},
        {"set angle 300", [](auto& d) { return d.hidSetAngle(300); }, frame({9, 0x04, 0, 35, 0, 1, 0, 1, 0x2C, 0x01})},
        {"get flip", [](auto& d) { return d.hidGetFlip(); }, frame({9, 0x04, 0, 7, 0, 1, 0, 1, 0})},
        {"set flip", [](auto& d) { return d.hidSetFlip(3); }, frame({9, 0x04, 0, 8, 0, 2, 0, 0, 3, 1})},
        {"get display", [](auto& d) { return d.hidGetVideoDisplay(); }, frame({9, 0x04, 0, 46})},
        {"set display", [](auto& d) { return d.hidSetVideoDisplay(true); }, frame({9, 0x04, 0, 45, 0, 1, 0, 1, 1})},
        {"get panoramic", [](auto& d) { return d.hidGetPanoramicFrame(); }, frame({9, 0x04, 0, 48})},
        {"set panoramic", [](auto& d) { return d.hidSetPanoramicFrame(true); }, frame({9, 0x04, 0, 47, 0, 1, 0, 1, 1})},
        {"get sensitivity", [](auto& d) { return d.hidGetSensitivity(); }, frame({9, 0x04, 1, 7})},
        {"set sensitivity", [](auto& d) { return d.hidSetsensitivity(5); }, frame({9, 0x04, 1, 6, 0, 1, 0, 1, 5})},
        {"get mute", [](auto& d) { return d.hidGetMuteStatus(); }, frame({9, 0x05, 0, 7, 0, 0, 0, 1})},
        {"set mute", [](auto& d) { return d.hidSetMute(true); }, frame({9, 0x05, 0, 6, 0, 1, 0, 1, 1})},
    };
    sim::expectCommandTable<Rig>(cases, platform::HidReportKind::Output, 30);
}

TEST(KJ3Commands, CameraStoresWhatItReadsAndAnswersFromTheUnitAsked)
{
    Rig rig(30);
    sim::RecordingDelegate page;
    rig.record->setHidDeviceDelegate(&page);
    rig.device->report9Store().setValue(2, 1, 0, 4, bytesOf({1, 2, 3}));
    ASSERT_EQ(rig.record->hidSetAngle(300), 0);
    ASSERT_EQ(rig.record->hidGetAngle(), 0);
    ASSERT_EQ(rig.record->hidGetVersion(2), 0);
    ASSERT_EQ(rig.record->hidReset(false, 0), 0);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return page.reports().size() == 3; }));
    EXPECT_EQ(page.reports()[1], frame({9, 0x04, 0, 36, 0, 2, 0, 2, 0x2C, 0x01}));
    EXPECT_EQ(page.reports()[2], frame({9, 0x41, 0, 4, 0, 3, 0, 3, 1, 2, 3}));
    EXPECT_EQ(rig.device->resets(), 1);

    rig.device->failWrite(1);
    EXPECT_EQ(rig.record->hidSetMute(true), -1);
}
