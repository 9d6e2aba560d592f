#include "devices/control/VXUSBControllerDevice.h"

#include "support/sim/control/SimControlButton.h"
#include "support/sim/report/CommandTable.h"
#include "support/sim/report/FamilyRig.h"
#include "support/sim/report/FirmwareFiles.h"
#include "support/sim/report/RecordingDelegate.h"
#include "support/sim/report/TestBytes.h"

#include <gtest/gtest.h>

#include <functional>

using sim::bytesOf;
using sim::frame;

namespace {

using Rig = sim::FamilyRig<sim::SimControlButton, VXUSBControllerDevice>;

} // namespace

TEST(ControlButtonCommands, EveryCommandGoesOutExactly)
{
    sim::FirmwareFiles files(QStringLiteral("hex"));
    const QString path = files.write(QByteArray(70000, ':'));
    using Case = sim::CommandCase<VXUSBControllerDevice>;
    const Case cases[] = {
        {"version", [](auto& d) { return d.writeToGetVersion(); }, frame({7, 2, 9})},
        {"get light", [](auto& d) { return d.writeToGetLight(); }, frame({7, 2, 12, 0, 0, 1, 1, 1})},
        {"get all light", [](auto& d) { return d.writeToGetAllLight(); }, frame({7, 2, 12, 0, 0, 1, 1, 0})},
        {"set light", [](auto& d) { return d.writeToSetLight(true); }, frame({7, 2, 13, 0, 0, 2, 2, 1, 1})},
        {"set all light", [](auto& d) { return d.writeToSetAllLight(false); }, frame({7, 2, 13, 0, 0, 2, 2, 0, 0})},
        {"restore", [](auto& d) { return d.writeToRestore(); }, frame({7, 2, 20})},
        {"get gain", [](auto& d) { return d.writeToGetGainLevel(); }, frame({7, 2, 21, 0, 0, 0, 0, 1})},
        {"set gain", [](auto& d) { return d.writeToSetGainLevel(9); }, frame({7, 2, 22, 0, 1, 1, 0, 1})},
        {"upgrade begin", [](auto& d) { return d.writeToUpgradeBegin(); }, frame({7, 3, 1})},
        {"upgrade end", [&](auto& d) { return d.writeToUpgradeEnd(path); },
         frame({7, 3, 5, 0, 0, 4, 4, 0x00, 0x01, 0x11, 0x70})},
        {"upgrade end missing", [&](auto& d) { return d.writeToUpgradeEnd(files.missing()); }, {}},
        {"get button", [](auto& d) { return d.writeToGetBtnSetting(); }, frame({7, 9, 1})},
        {"set button", [](auto& d) { return d.writeToSetBtnSetting(1, 2, 3, 4); },
         frame({7, 9, 2, 0, 0, 3, 3, 1, 2, 3, 4})},
        {"get soft-phone", [](auto& d) { return d.writeToGetCurSoftPhone(); }, frame({7, 9, 4})},
        {"set soft-phone", [](auto& d) { return d.writeToSetSoftPhone(3); }, frame({7, 9, 5, 0, 0, 1, 1, 3})},
        {"get func", [](auto& d) { return d.writeToGetBtnFuncEnable(); }, frame({7, 9, 6})},
        {"set func", [](auto& d) { return d.writeToSetBtnFuncEnable(true); }, frame({7, 9, 7, 0, 0, 1, 1, 1})},
        {"sync", [](auto& d) { return d.writeToSync(2, 47); }, frame({7, 9, 8, 0, 0, 2, 2, 2, 47})},
        {"notice soft-phone", [](auto& d) { return d.writeToNoticeCurSoftPhone(4); }, frame({7, 9, 9, 0, 0, 1, 1, 4})},
        {"get room", [](auto& d) { return d.writeToGetVoctaRoomBtn(); }, frame({7, 9, 10})},
        {"set room", [](auto& d) { return d.writeToSetVoctaRoomBtn(5, 6, 7, 8); },
         frame({7, 9, 11, 0, 0, 4, 4, 5, 6, 7, 8})},
        {"get feedback", [](auto& d) { return d.writeToGetUSBFeedback(); }, frame({7, 9, 12})},
        {"set feedback", [](auto& d) { return d.writeToSetUSBFeedback(1, 0x10, 0x20, 0x30); },
         frame({7, 9, 13, 0, 0, 4, 4, 1, 0x10, 0x20, 0x30})},
    };
    sim::expectCommandTable<Rig>(cases, platform::HidReportKind::Output, 98);
}

TEST(ControlButtonCommands, ModeSyncAndEventsReachBothReceivers)
{
    Rig rig(98);
    EXPECT_EQ(rig.record->mode(), -1);
    sim::RecordingDelegate page;
    sim::RecordingDelegate view;
    rig.record->setHidDeviceDelegate(&page);
    rig.record->setHidDeviceUpgradeDelegate(&view);
    rig.device->setButtonSetting(2, 1, 1, 0);
    ASSERT_EQ(rig.record->writeToGetBtnSetting(), 0);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return view.reports().size() == 1; }));
    const QByteArray answer = page.reports().at(0);
    EXPECT_EQ(answer, frame({7, 9, 1, 0, 0, 4, 4, 2, 1, 1, 0}));

    // What the page does with the answer: keep the mode, sync the host mute.
    rig.record->setMode(static_cast<std::uint8_t>(answer[7]));
    ASSERT_EQ(rig.record->writeToSync(rig.record->mode(), VXUSBControllerDevice::kAllMutedCode), 0);
    ASSERT_EQ(rig.record->writeToSync(rig.record->mode(), VXUSBControllerDevice::kNotAllMutedCode), 0);
    EXPECT_EQ(rig.device->syncs(), (std::vector<QByteArray>{bytesOf({2, 47}), bytesOf({2, 48})}));

    // A knob turn the button reports on its own.
    ASSERT_TRUE(rig.device->sendEvent(3, bytesOf({1})));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return view.reports().size() == 2; }));
    EXPECT_EQ(page.reports().back(), frame({7, 9, 3, 0, 0, 1, 1, 1}));

    // One object as both receivers gets every report twice.
    rig.record->setHidDeviceUpgradeDelegate(&page);
    rig.record->receiveData(frame({7, 2, 9}));
    EXPECT_EQ(page.reports().size(), 4u);
}
