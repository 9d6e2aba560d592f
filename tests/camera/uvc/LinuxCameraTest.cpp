/*
 * Checks that the UVC controller classes work on a Linux bus built from fakes. The fixture writes
 * one USB camera into a temporary sysfs tree, gives a fake V4L2 layer a set of control values and
 * installs a LinuxUvcBus over both as the global bus. The tests then find the camera by location
 * and go through UVCController, so a typed value travels through the bus into the fake's control
 * table, where it is checked. One test covers controls V4L2 has, the other a control that the
 * descriptor offers but the fake V4L2 layer lacks.
 */
#include "camera/uvc/UVCController.h"
#include "platform/core/PlatformLog.h"
#include "platform/uvc/FakeSysfs.h"
#include "platform/uvc/FakeV4l2.h"
#include "platform/uvc/LinuxUvcBus.h"
#include "platform/uvc/UvcDescriptorBuilder.h"

#include <gtest/gtest.h>

#include <linux/videodev2.h>

#include <algorithm>

namespace {

// A real-shaped camera on the Linux bus: sysfs in a temporary folder, V4L2 controls in memory.
struct LinuxCameraFixture : ::testing::Test {
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
        // missing folder.
        ASSERT_TRUE(sysfs.isValid());
        const QByteArray block = platform::UvcDescriptorBuilder(0x0110)
                                     .cameraTerminal(1, {0x0B, 0x08, 0x02}) // bits 0, 1, 3, 11, 17
                                     .processingUnit(2, {0x01, 0x04}, 1)    // bits 0, 10
                                     .outputTerminal(3, 2)
                                     .build();
        // The device name carries the location that the tests look up: bus 1, then ports 2 and 3,
        // gives 0x01230000. Change one and the other has to follow.
        const QString camera =
            sysfs.addUsbDevice(QStringLiteral("1-2.3"), 0x0BAD, 0x0760, QStringLiteral("Conference Cam"), 1, 9,
                               uvctest::FakeSysfs::cameraDescriptors(block));
        sysfs.addVideoNode(QStringLiteral("video4"), camera, 0, 0);

        io = std::make_shared<uvctest::FakeV4l2Io>();
        // The fields are minimum, maximum, step, default, current value and menu entries.
        // Brightness runs from -64 to 64 with default 0 and now stands at -10.
        io->controls[V4L2_CID_BRIGHTNESS] = {-64, 64, 1, 0, -10, {}};
        // The number range is 0 to 3, but the menu holds just 1 (manual) and 3 (aperture
        // priority), so the range alone does not tell which modes exist.
        io->controls[V4L2_CID_EXPOSURE_AUTO] = {0, 3, 1, 3, 1, {1, 3}};
        io->controls[V4L2_CID_EXPOSURE_ABSOLUTE] = {3, 2047, 1, 250, 156, {}};
        io->controls[V4L2_CID_PAN_ABSOLUTE] = {-648000, 648000, 3600, 0, 0, {}};
        io->controls[V4L2_CID_TILT_ABSOLUTE] = {-324000, 324000, 3600, 0, 0, {}};
        io->controls[V4L2_CID_FOCUS_AUTO] = {0, 1, 1, 1, 0, {}};
        io->controls[V4L2_CID_POWER_LINE_FREQUENCY] = {0, 2, 1, 1, 1, {0, 1, 2}};
        platform::UvcBus::setInstance(
            std::make_shared<platform::LinuxUvcBus>(sysfs.root(), QStringLiteral("/dev"), io,
                                                    [this] { return std::make_unique<uvctest::FakeRawAccess>(&raw); }));
        // The sink and the raw-access factory above both capture this fixture, while the places
        // they are stored in outlive it. TearDown therefore has to unhook both.
        platform::setPlatformLogSink([this](platform::PlatformLogLevel, const char*, int, const QString& message) {
            logLines.push_back(message);
        });
    }
    void TearDown() override
    {
        platform::setPlatformLogSink({});
        platform::UvcBus::setInstance(nullptr);
    }

    uvctest::FakeSysfs sysfs;
    std::shared_ptr<uvctest::FakeV4l2Io> io;
    uvctest::FakeRawAccess::Log raw;
    std::vector<QString> logLines;
};

} // namespace

TEST_F(LinuxCameraFixture, PagesReadAndWriteControlsThroughTheV4l2Node)
{
    auto controller = UVCController::uvcControllerWithLocationId(0x01230000);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->deviceName(), QStringLiteral("Conference Cam"));
    EXPECT_EQ(controller->productId(), 0x0760);
    EXPECT_TRUE(UVCController::uvcControllers().empty()) << "no firmware-command unit on this camera";

    UVCControl* brightness = controller->controlWithName(UVCProcessingUnitControlBrightness);
    ASSERT_NE(brightness, nullptr);
    EXPECT_EQ(brightness->minimum()->stringValue(), "-64");
    EXPECT_EQ(brightness->maximum()->stringValue(), "64");
    EXPECT_EQ(brightness->defaultValue()->stringValue(), "0");
    ASSERT_NE(brightness->currentValue(), nullptr);
    EXPECT_EQ(brightness->currentValue()->stringValue(), "-10");
    ASSERT_TRUE(brightness->setCurrentValueFromCString("100", kUVCTypeScanFlagShowWarnings));
    ASSERT_TRUE(brightness->writeFromCurrentValue());
    EXPECT_EQ(io->controls[V4L2_CID_BRIGHTNESS].value, 64) << "clamped to the camera's maximum";

    UVCControl* panTilt = controller->controlWithName(UVCTerminalControlPanTiltAbsolute);
    ASSERT_NE(panTilt, nullptr);
    // The parts are matched by name, so tilt may come first in the text although pan comes first
    // in the value.
    ASSERT_TRUE(panTilt->setCurrentValueFromCString("{tilt=36000, pan=-3700}", kUVCTypeScanFlagShowWarnings));
    ASSERT_TRUE(panTilt->writeFromCurrentValue());
    // -3700 lies between the steps -3600 and -7200 and goes to the nearer one, 100 away.
    EXPECT_EQ(io->controls[V4L2_CID_PAN_ABSOLUTE].value, -3600) << "rounded to the 3600 step";
    EXPECT_EQ(io->controls[V4L2_CID_TILT_ABSOLUTE].value, 36000);
    EXPECT_EQ(panTilt->currentValue()->stringValue(), "{pan=-3600,tilt=36000}");

    UVCControl* mode = controller->controlWithName(UVCTerminalControlAutoExposureMode);
    ASSERT_NE(mode, nullptr);
    // UVC gives each mode a bit, and the step value serves as the mask of supported ones: manual
    // is 1 and aperture priority is 8, so the menu {1, 3} becomes 9.
    EXPECT_EQ(mode->stepSize()->stringValue(), "9") << "the modes the menu offers: manual and aperture priority";
    ASSERT_TRUE(mode->setCurrentValueFromCString("8", kUVCTypeScanFlagShowWarnings));
    ASSERT_TRUE(mode->writeFromCurrentValue());
    // The UVC bit 8 has to be translated to the V4L2 menu number 3; the two numberings differ.
    EXPECT_EQ(io->controls[V4L2_CID_EXPOSURE_AUTO].value, 3);
    ASSERT_TRUE(mode->setCurrentValueFromCString("4", kUVCTypeScanFlagShowWarnings));
    // 4 has no bit in common with the mask 9. Parsing the text still succeeds, and the refusal
    // comes at the write.
    EXPECT_FALSE(mode->writeFromCurrentValue()) << "shutter priority is masked out by the camera's modes";

    UVCControl* autoFocus = controller->controlWithName(UVCTerminalControlAutoFocus);
    ASSERT_NE(autoFocus, nullptr);
    ASSERT_TRUE(autoFocus->setCurrentValueFromCString("yes", kUVCTypeScanFlagShowWarnings));
    ASSERT_TRUE(autoFocus->writeFromCurrentValue());
    EXPECT_EQ(io->controls[V4L2_CID_FOCUS_AUTO].value, 1);

    UVCControl* powerLine = controller->controlWithName(UVCProcessingUnitControlPowerLineFrequency);
    ASSERT_NE(powerLine, nullptr);
    ASSERT_TRUE(powerLine->setCurrentValueFromCString("2", kUVCTypeScanFlagShowWarnings));
    ASSERT_TRUE(powerLine->writeFromCurrentValue());
    EXPECT_EQ(io->controls[V4L2_CID_POWER_LINE_FREQUENCY].value, 2);

    EXPECT_EQ(controller->controlWithName(UVCProcessingUnitControlContrast), nullptr) << "not in the bitmap";
    EXPECT_EQ(io->openFds, 0) << "each request opened and closed the node";
    // The path check below would pass on an empty list, so this makes sure the node was opened at
    // all.
    EXPECT_FALSE(io->openedPaths.empty());
    EXPECT_TRUE(std::all_of(io->openedPaths.begin(), io->openedPaths.end(),
                            [](const QString& path) { return path == QStringLiteral("/dev/video4"); }));
}

TEST_F(LinuxCameraFixture, ControlsTheDriverCannotCarryFailWithoutTakingTheCamera)
{
    auto controller = UVCController::uvcControllerWithLocationId(0x01230000);
    ASSERT_NE(controller, nullptr);
    UVCControl* scanning = controller->controlWithName(UVCTerminalControlScanningMode);
    // Bit 0 of the terminal's bitmap offers scanning mode, so the control object exists even
    // though the fake V4L2 layer has no entry for it. The gap shows up as a missing range and a
    // null value.
    ASSERT_NE(scanning, nullptr);
    EXPECT_FALSE(scanning->hasRange());
    EXPECT_EQ(scanning->currentValue(), nullptr);
    EXPECT_EQ(raw.opens, 0) << "a camera page never takes the interface from the kernel driver";
    EXPECT_FALSE(logLines.empty());
}
