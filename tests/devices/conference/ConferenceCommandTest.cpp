/*
 * Checks both directions of VXKJ1Device's traffic against a simulated conference camera. Outgoing,
 * a table pairs a setter or getter call with the exact report it must put on the bus, and a second
 * test reads the simulated camera's stored settings to show that the oddly framed sets still take
 * effect. Incoming, reports are pushed in with receiveData() or provoked by a get, and recording
 * delegates show who was told, in what order and how often. The receive tests build up state step
 * by step: the registered receivers and the counts carry over from one step to the next, so their
 * steps cannot be reordered.
 */
#include "devices/conference/VXKJ1Device.h"

#include "support/sim/conference/SimConferenceCamera.h"
#include "support/sim/report/CommandTable.h"
#include "support/sim/report/FamilyRig.h"
#include "support/sim/report/RecordingDelegate.h"
#include "support/sim/report/TestBytes.h"

#include <gtest/gtest.h>

#include <functional>

using sim::bytesOf;
using sim::frame;

namespace {

using Rig = sim::FamilyRig<sim::SimConferenceCamera, VXKJ1Device>;

using CommandCase = sim::CommandCase<VXKJ1Device>;

// Shared entry for command tables of this device: it fixes the rig and the report kind, so a case
// needs just a label, a call and the expected bytes.
void expectCommands(const std::vector<CommandCase>& cases)
{
    // The kind is part of what is expected: the commands have to go out as output reports, so the
    // right bytes sent as another kind do not satisfy the table.
    sim::expectCommandTable<Rig>(cases, platform::HidReportKind::Output);
}

} // namespace

// The usual set follows the group and command with 0, 0 and then the payload's byte count twice,
// as in 0, 0, 2, 2 before a two-byte brightness. The irregular ones must stay as they are:
// sharpness sends 0, 2, 2, 0, zoom sends 0, 2, 2, 2, and anti-flicker, white balance mode and auto
// flip send four zeros although one byte follows. Command numbers have exceptions too. A set is
// normally its get plus one, but speech separation is set with 74 and read with 75, and auto flip
// is set with 91 and read with 92.
TEST(ConferenceCommands, SettingsGoOutExactlyIncludingTheIrregularHeaders)
{
    // Two-byte values go high byte first, negatives in two's complement: -29 is 65536 - 29 =
    // 65507, sent as 0xFF, 0xE3, and 5000 is sent as 0x13, 0x88. Some values change on the way
    // out. Panoramic is inverted, on sending 0 and off sending 1, and exposure mode false likewise
    // sends 1. Auto power-on sends its argument plus one in a single byte, so 1 becomes 2 and 255
    // wraps to 0. Shot mode keeps the low byte only: 258 is 0x0102 and goes out as 2.
    expectCommands({
        {"get brightness", [](auto& d) { return d.writeToGetBrightness(); }, frame({7, 6, 1})},
        {"set brightness", [](auto& d) { return d.writeToSetBrightness(-29); },
         frame({7, 6, 2, 0, 0, 2, 2, 0xFF, 0xE3})},
        {"get contrast", [](auto& d) { return d.writeToGetContrast(); }, frame({7, 6, 3})},
        {"set contrast", [](auto& d) { return d.writeToSetContrastC(300); }, frame({7, 6, 4, 0, 0, 2, 2, 1, 0x2C})},
        {"get saturation", [](auto& d) { return d.writeToGetSaturation(); }, frame({7, 6, 7})},
        {"set saturation", [](auto& d) { return d.writeToSetSaturation(9); }, frame({7, 6, 8, 0, 0, 2, 2, 0, 9})},
        {"get wb", [](auto& d) { return d.writeToGetWhitebalance(); }, frame({7, 6, 11})},
        {"set wb", [](auto& d) { return d.writeToSetWhitebalance(5000); }, frame({7, 6, 12, 0, 0, 2, 2, 0x13, 0x88})},
        {"get anti-flicker", [](auto& d) { return d.writeToGetAntiFlicker(); }, frame({7, 6, 15})},
        {"set anti-flicker", [](auto& d) { return d.writeToSetAntiFlicker(2); }, frame({7, 6, 16, 0, 0, 0, 0, 2})},
        {"get exposure", [](auto& d) { return d.writeToGetExposure(); }, frame({7, 6, 19})},
        {"set exposure", [](auto& d) { return d.writeToSetExposure(-3); }, frame({7, 6, 20, 0, 0, 2, 2, 0xFF, 0xFD})},
        {"get HDR", [](auto& d) { return d.writeToGetHDR(); }, frame({7, 6, 29})},
        {"set HDR", [](auto& d) { return d.writeToSetHDR(true); }, frame({7, 6, 30, 0, 0, 1, 1, 1})},
        {"get exposure mode", [](auto& d) { return d.writeToGetExposureMode(); }, frame({7, 6, 35})},
        {"set exposure mode", [](auto& d) { return d.writeToSetExposureMode(false); },
         frame({7, 6, 36, 0, 0, 1, 1, 1})},
        {"get filter", [](auto& d) { return d.writeToGetVideoFilter(); }, frame({7, 6, 39})},
        {"set filter", [](auto& d) { return d.writeToSetViderFilter(2); }, frame({7, 6, 40, 0, 0, 1, 1, 2})},
        {"get sharpness", [](auto& d) { return d.writeToGetSharpness(); }, frame({7, 6, 41})},
        {"set sharpness", [](auto& d) { return d.writeToSetSharpness(300); },
         frame({7, 6, 42, 0, 2, 2, 0, 0x01, 0x2C})},
        {"get wb mode", [](auto& d) { return d.writeToGetWhitebalanceMode(); }, frame({7, 6, 43})},
        {"set wb mode", [](auto& d) { return d.writeToSetWhitebalanceMode(true); }, frame({7, 6, 44, 0, 0, 0, 0, 1})},
        {"get zoom", [](auto& d) { return d.writeToGetZoomValue(); }, frame({7, 6, 47})},
        {"set zoom", [](auto& d) { return d.writeToSetZoomValue(150); }, frame({7, 6, 48, 0, 2, 2, 2, 0x00, 0x96})},
        {"get hflip", [](auto& d) { return d.writeToGetHorizontalFlip(); }, frame({7, 6, 51})},
        {"set hflip", [](auto& d) { return d.writeToSetHorizontalFlip(true); }, frame({7, 6, 52, 0, 0, 1, 1, 1})},
        {"get vflip", [](auto& d) { return d.writeToGetVerticalFlip(); }, frame({7, 6, 53})},
        {"set vflip", [](auto& d) { return d.writeToSetVerticalFlip(true); }, frame({7, 6, 54, 0, 0, 1, 1, 1})},
        {"get shot mode", [](auto& d) { return d.writeToGetShotModel(); }, frame({7, 6, 67})},
        {"set shot mode", [](auto& d) { return d.writeToSetShotModel(258); }, frame({7, 6, 68, 0, 0, 1, 1, 2})},
        {"get shot direction", [](auto& d) { return d.writeToGetShotDirection(); }, frame({7, 6, 69})},
        {"set shot direction", [](auto& d) { return d.writeToSetShotDirection(1); }, frame({7, 6, 70, 0, 0, 1, 1, 1})},
        {"get auto framing", [](auto& d) { return d.writeToGetAutoFraming(); }, frame({7, 6, 71})},
        {"set auto framing", [](auto& d) { return d.writeToSetAutoFraming(true); }, frame({7, 6, 72, 0, 0, 1, 1, 1})},
        {"get speech separation", [](auto& d) { return d.writeToGetSpeechSeparation(); }, frame({7, 6, 75})},
        {"set speech separation", [](auto& d) { return d.writeToSetSpeechSeparation(true); },
         frame({7, 6, 74, 0, 0, 1, 1, 1})},
        {"get angle", [](auto& d) { return d.writeToGetCameraAngle(); }, frame({7, 6, 76})},
        {"set angle", [](auto& d) { return d.writeToSetCameraAngle(90); }, frame({7, 6, 77, 0, 0, 2, 2, 0, 90})},
        {"get camera disabled", [](auto& d) { return d.writeToGetCameraDisabled(); }, frame({7, 6, 79})},
        {"set camera disabled", [](auto& d) { return d.writeToSetCameraDisabled(true); },
         frame({7, 6, 80, 0, 0, 1, 1, 1})},
        {"get sensitivity", [](auto& d) { return d.writeToGetSensitivity(); }, frame({7, 6, 81})},
        {"set sensitivity", [](auto& d) { return d.writeToSetSensitivity(3); }, frame({7, 6, 82, 0, 0, 1, 1, 3})},
        {"get panoramic", [](auto& d) { return d.writeToGetPanoramicFrame(); }, frame({7, 6, 83})},
        {"set panoramic on", [](auto& d) { return d.writeToSetPanoramicFrame(true); },
         frame({7, 6, 84, 0, 0, 1, 1, 0})},
        {"set panoramic off", [](auto& d) { return d.writeToSetPanoramicFrame(false); },
         frame({7, 6, 84, 0, 0, 1, 1, 1})},
        {"get video NR", [](auto& d) { return d.writeToGetNoiseRedution(); }, frame({7, 6, 85})},
        {"set video NR", [](auto& d) { return d.writeToSetNoiseRedution(true); }, frame({7, 6, 86, 0, 0, 1, 1, 1})},
        {"get auto flip", [](auto& d) { return d.writeToGetAutoFlip(); }, frame({7, 6, 92})},
        {"set auto flip", [](auto& d) { return d.writeToSetAutoFlip(1); }, frame({7, 6, 91, 0, 0, 0, 0, 1})},
        {"get auto power-on", [](auto& d) { return d.writeToGetAutoPowerON(); }, frame({7, 6, 93})},
        {"set auto power-on 1", [](auto& d) { return d.writeToSetAutoPowerON(1); }, frame({7, 6, 94, 0, 0, 1, 1, 2})},
        {"set auto power-on 255", [](auto& d) { return d.writeToSetAutoPowerON(255); },
         frame({7, 6, 94, 0, 0, 1, 1, 0})},
        {"get focus area", [](auto& d) { return d.writeToGetFocusArea(); }, frame({7, 6, 96})},
        {"set focus area", [](auto& d) { return d.writeToSetFocusArea(4); }, frame({7, 6, 97, 0, 0, 1, 1, 4})},
        {"get custom mode", [](auto& d) { return d.writeToGetCustomMode(); }, frame({7, 6, 108})},
        {"set custom mode", [](auto& d) { return d.writeToSetCustomMode(true); }, frame({7, 6, 109, 0, 0, 1, 1, 1})},
        {"get wb lock", [](auto& d) { return d.writeToGetWBLockStatus(); }, frame({7, 6, 110})},
        {"set wb lock", [](auto& d) { return d.writeToSetWBLockStatus(true); }, frame({7, 6, 111, 0, 0, 1, 1, 1})},
        {"get ev lock", [](auto& d) { return d.writeToGetEVLockStatus(); }, frame({7, 6, 112})},
        {"set ev lock", [](auto& d) { return d.writeToSetEVLockStatus(true); }, frame({7, 6, 113, 0, 0, 1, 1, 1})},
        {"get focus lock", [](auto& d) { return d.writeToGetFocusLockStatus(); }, frame({7, 6, 114})},
        {"set focus lock", [](auto& d) { return d.writeToSetFocusLockStatus(false); },
         frame({7, 6, 115, 0, 0, 1, 1, 0})},
        {"get metering", [](auto& d) { return d.writeToGetMetering(); }, frame({7, 11, 15})},
        {"set metering", [](auto& d) { return d.writeToSetMetering(2); }, frame({7, 11, 16, 0, 0, 1, 1, 2})},
        {"get audio NR", [](auto& d) { return d.writeToGetNoiseReduction(); }, frame({7, 2, 5})},
        {"set audio NR", [](auto& d) { return d.writeToSetNoiseReduction(true); }, frame({7, 2, 6, 0, 0, 1, 1, 1})},
        {"get mic mute", [](auto& d) { return d.writeToGetMicrophoneSilence(); }, frame({7, 2, 34})},
        {"set mic mute", [](auto& d) { return d.writeToSetMicrophoneSilence(true); }, frame({7, 2, 35, 0, 0, 1, 1, 1})},
        {"get mac", [](auto& d) { return d.writeToGetMac(); }, frame({7, 2, 1})},
        {"get version", [](auto& d) { return d.writeToGetVersion(); }, frame({7, 2, 9})},
        {"get serial", [](auto& d) { return d.writeToGetSN(); }, frame({7, 2, 18})},
        {"reset", [](auto& d) { return d.writeToReset(); }, frame({7, 2, 20})},
        {"move up", [](auto& d) { return d.writeToMoveUp(); }, frame({7, 6, 57})},
        {"move down", [](auto& d) { return d.writeToMoveDown(); }, frame({7, 6, 58})},
        {"move left", [](auto& d) { return d.writeToMoveLeft(); }, frame({7, 6, 59})},
        {"move right", [](auto& d) { return d.writeToMoveRight(); }, frame({7, 6, 60})},
        {"reset zoom", [](auto& d) { return d.writeToResetZoom(); }, frame({7, 6, 66})},
        {"setup HID", [](auto& d) { return d.writeToSetupHid(); }, frame({7, 6, 78})},
        {"default PLF", [](auto& d) { return d.writeToGetDefaultPLF(); }, frame({7, 6, 98})},
    });
}

// Takes the sets whose header or command number breaks the pattern and looks at their effect in
// the simulated camera, where the table above compares bytes alone.
TEST(ConferenceCommands, IrregularSetsStillReachTheCameraSettings)
{
    Rig rig;
    // Each set must return 0, the success result; ASSERT stops the test here, since the stored
    // values below would mean nothing after a failed write.
    ASSERT_EQ(rig.record->writeToSetSharpness(300), 0);
    ASSERT_EQ(rig.record->writeToSetAutoFlip(1), 0);
    ASSERT_EQ(rig.record->writeToSetSpeechSeparation(true), 0);
    // The simulated camera keeps a value under the group and the get command, not the set command:
    // sharpness is written with 42 and found under 41. Both payload bytes have to arrive, because
    // 300 is 0x012C and losing the high byte would leave 44. No events are processed before these
    // reads, so the writes must have taken effect by the time the calls return.
    EXPECT_EQ(rig.device->settings().value(6, 41), 300u);
    // Written with command 91, kept under 92.
    EXPECT_EQ(rig.device->settings().value(6, 92), 1u);
    // Written with command 74, kept under 75, so here the set number is the lower one as well.
    EXPECT_EQ(rig.device->settings().value(6, 75), 1u);
}

// One rig goes through every combination of receivers in turn: none, the view alone, both, one
// object in both roles, and a receiver that has been destroyed.
TEST(ConferenceReceivePath, PageFirstThenUpgradeViewEachOnce)
{
    // Declared before the delegates, so it is destroyed after them; the receivers still registered
    // at the end of the test go away while the rig exists.
    Rig rig;
    sim::RecordingDelegate page;
    sim::RecordingDelegate view;
    std::vector<const char*> order;

    // Adds a call order across several receivers to what RecordingDelegate keeps, which covers a
    // single receiver's own reports.
    struct OrderedDelegate : sim::RecordingDelegate {
        OrderedDelegate(std::vector<const char*>& order, const char* name) : order(order), name(name) {}
        void hidReadData(const QByteArray& data, VXHIDDevice* device) override
        {
            order.push_back(name);
            // Passing the report on to the base keeps reports() filled; the wait and the byte
            // comparison below depend on it.
            RecordingDelegate::hidReadData(data, device);
        }
        // A reference, so both delegates append to the same vector and their calls can be ordered
        // against each other; that vector has to outlive them.
        std::vector<const char*>& order;
        const char* name;
    };
    OrderedDelegate orderedPage(order, "page");
    OrderedDelegate orderedView(order, "view");

    // No receiver: the report is dropped.
    rig.record->receiveData(frame({7, 2, 9}));

    // Only the upgrade view.
    rig.record->setHidDeviceUpgradeDelegate(&view);
    rig.record->receiveData(frame({7, 3, 1}));
    // A count of 1 also shows that the report sent before any receiver was set was not held back
    // and delivered late, which would make it 2.
    EXPECT_EQ(view.reports().size(), 1u);
    EXPECT_TRUE(page.reports().empty());

    // Both, in order.
    rig.record->setHidDeviceDelegate(&orderedPage);
    // Takes the place of the earlier view, so that one gets nothing from here on.
    rig.record->setHidDeviceUpgradeDelegate(&orderedView);
    // Stored under the get command for brightness, so the camera answers the following get with
    // 77.
    rig.device->settings().setValue(6, 1, 77);
    ASSERT_EQ(rig.record->writeToGetBrightness(), 0);
    // The answer comes in through the event loop, unlike the direct receiveData() calls. Waiting
    // for the view is enough, as it is expected to be told last and the page should have its
    // report by then.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return orderedView.reports().size() == 1; }));
    EXPECT_EQ(order, (std::vector<const char*>{"page", "view"}));
    // The reply has the shape of a regular set: two payload bytes, high byte first, so 77 reads 0,
    // 77.
    EXPECT_EQ(orderedPage.reports().at(0), frame({7, 6, 1, 0, 0, 2, 2, 0, 77}));

    // One object as both receivers gets every report twice.
    rig.record->setHidDeviceDelegate(&page);
    rig.record->setHidDeviceUpgradeDelegate(&page);
    rig.record->receiveData(frame({7, 2, 9}));
    // This page object had not been registered before, so its count starts at 0 and both reports
    // come from the single frame, one for each role.
    EXPECT_EQ(page.reports().size(), 2u);

    // A receiver that went away is not called.
    {
        sim::RecordingDelegate shortLived;
        // Displaces the page as upgrade receiver and is destroyed at the end of the block without
        // being unregistered, so the record has to notice by itself that it is gone.
        rig.record->setHidDeviceUpgradeDelegate(&shortLived);
    }
    rig.record->receiveData(frame({7, 2, 9}));
    // One more than before, 2 + 1: the page is now told in its page role only. A 4 would mean it
    // still held the upgrade role.
    EXPECT_EQ(page.reports().size(), 3u);
}

// Unlike reports, a version change goes to the upgrade receiver alone, and the version itself is
// stored whether or not one is registered.
TEST(ConferenceReceivePath, NewVersionTellsTheUpgradeViewOnly)
{
    Rig rig;
    sim::RecordingDelegate page;
    sim::RecordingDelegate view;
    rig.record->setHidDeviceDelegate(&page);
    // No upgrade view is set yet, so this change has nobody to tell but must still be kept.
    rig.record->setVersion(QStringLiteral("1.0.0"));
    EXPECT_EQ(rig.record->version(), QStringLiteral("1.0.0"));
    rig.record->setHidDeviceUpgradeDelegate(&view);
    rig.record->setVersion(QStringLiteral("1.0.1"));
    EXPECT_EQ(rig.record->version(), QStringLiteral("1.0.1"));
    // Only 1.0.1 is counted; the change made before the view was registered is not announced to it
    // afterwards.
    EXPECT_EQ(view.versionNotices(), 1);
    // Covers both changes so far, including the one made while the page was the only receiver.
    EXPECT_EQ(page.versionNotices(), 0);
    // Pages that hold the record by its base type reach the same notice.
    VXUSBDevice& base = *rig.record;
    // The call is now resolved from the base type, so it must still end in this device's notice
    // and not merely store the string. Each version set here differs from the one before; setting
    // an equal one again is not exercised.
    base.setVersion(QStringLiteral("1.0.2"));
    // Counts 1.0.1 and 1.0.2, one notice for each change since the view was registered.
    EXPECT_EQ(view.versionNotices(), 2);
    EXPECT_EQ(rig.record->version(), QStringLiteral("1.0.2"));
}
