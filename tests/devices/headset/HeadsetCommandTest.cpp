/*
 * Checks the headset record's commands in three ways: the bytes of each command against a table, a
 * setting written and read back through the simulated headset, and the checksum that goes into the
 * upgrade's begin command. The table runs each call on the record and compares what was sent with
 * the expected frame.
 */
#include "devices/headset/HeadsetCrc32.h"
#include "devices/headset/VXESHeadsDevice.h"

#include "foundation/crc/CRCTools.h"
#include "support/sim/headset/SimHeadset.h"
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

using Rig = sim::FamilyRig<sim::SimHeadset, VXESHeadsDevice>;

} // namespace

TEST(HeadsetCommands, SettingsGoOutAsFeatureReportsWithExactBytes)
{
    sim::FirmwareFiles files;
    // These nine digits are the customary CRC-32 check input, so the checksum in the type 2 begin
    // row is the well-known 0xCBF43926.
    const QString digits = files.write("123456789");
    using Case = sim::CommandCase<VXESHeadsDevice>;
    // Numbers go out high byte first: a standby time of 300 is 0x012C, sent as 0x01, 0x2C. The
    // begin of type 2 carries nine bytes: the type, the file's length 9 in four bytes, and its
    // CRC-32 in four. An empty expectation stands for a call that has no frame to send, such as a
    // begin whose file is missing.
    const Case cases[] = {
        {"version", [](auto& d) { return d.writeToGetVersion(); }, frame({7, 2, 9})},
        {"sn", [](auto& d) { return d.writeToGetSN(); }, frame({7, 2, 18})},
        {"get name", [](auto& d) { return d.writeToGetName(); }, frame({7, 2, 3})},
        {"set name", [](auto& d) { return d.writeToSetName(QStringLiteral("ES25")); },
         frame({7, 2, 4, 0, 0, 4, 4, 'E', 'S', '2', '5'})},
        {"set name 26", [](auto& d) { return d.writeToSetName(QString(26, QLatin1Char('e'))); }, {}},
        {"get standby", [](auto& d) { return d.writeToGetStandByTime(); }, frame({7, 2, 7})},
        {"set standby", [](auto& d) { return d.writeToSetStandByTime(300); }, frame({7, 2, 8, 0, 0, 2, 2, 0x01, 0x2C})},
        {"get shutdown", [](auto& d) { return d.writeToGetShutDownTime(); }, frame({7, 2, 30})},
        {"set shutdown", [](auto& d) { return d.writeToSetShutDownTime(300); },
         frame({7, 2, 31, 0, 0, 1, 1, 0x01, 0x2C})},
        {"get beep", [](auto& d) { return d.writeToGetBeep(); }, frame({7, 2, 10})},
        {"set beep", [](auto& d) { return d.writeToSetBeep(true, 2); }, frame({7, 2, 11, 0, 0, 3, 3, 3, 1, 2})},
        {"reset", [](auto& d) { return d.writeToReset(); }, frame({7, 2, 20})},
        {"get monitor", [](auto& d) { return d.writeToGetMonitor(); }, frame({7, 7, 1})},
        {"set monitor", [](auto& d) { return d.writeToSetMonitor(true); }, frame({7, 7, 2, 0, 0, 1, 1, 1})},
        {"remaining", [](auto& d) { return d.writeToGetRemainingTime(); }, frame({7, 7, 3})},
        {"get touch", [](auto& d) { return d.writeToGetTouchStatus(); }, frame({7, 7, 7})},
        {"set touch", [](auto& d) { return d.writeToSetTouchStatusWithWear(true, false); },
         frame({7, 7, 8, 0, 0, 2, 2, 1, 0})},
        {"begin type 1", [&](auto& d) { return d.writeToUpgradeBegin(1, digits); }, frame({7, 3, 1, 0, 0, 1, 1, 1})},
        {"begin type 2", [&](auto& d) { return d.writeToUpgradeBegin(2, digits); },
         frame({7, 3, 1, 0, 0, 9, 9, 2, 0, 0, 0, 9, 0xCB, 0xF4, 0x39, 0x26})},
        {"begin type 2 missing", [&](auto& d) { return d.writeToUpgradeBegin(2, files.missing()); }, {}},
    };
    sim::expectCommandTable<Rig>(cases, platform::HidReportKind::Feature, 87);
}

TEST(HeadsetCommands, SettingsReachTheHeadset)
{
    Rig rig(87);
    sim::RecordingDelegate page;
    rig.record->setHidDeviceDelegate(&page);
    ASSERT_EQ(rig.record->writeToSetStandByTime(600), 0);
    ASSERT_EQ(rig.record->writeToGetStandByTime(), 0);
    // Both the set and the get are answered, so the value read back is in the second report: 600
    // is 0x0258.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return page.reports().size() == 2; }));
    EXPECT_EQ(page.reports()[1], frame({7, 2, 7, 0, 0, 2, 2, 0x02, 0x58}));
}

TEST(HeadsetCrc, FourBitTableGivesTheCatalogueCrc32AndChains)
{
    EXPECT_EQ(utils_crc32(0, QByteArray("123456789")), 0xCBF43926u);
    EXPECT_EQ(utils_crc32(0, QByteArray()), 0u);
    const QByteArray data = sim::patternBytes(10000, 11);
    const std::uint32_t whole = utils_crc32(0, data);
    // The checksum of the first 3333 bytes is the start value for the other 6667, and the result
    // must equal one pass over all 10000.
    EXPECT_EQ(utils_crc32(utils_crc32(0, data.left(3333)), data.mid(3333)), whole);
    // Compares with the separate CRC routine of the foundation code, so an error in the four-bit
    // table would show on more than the short check input.
    EXPECT_EQ(whole, get_crc32(0, reinterpret_cast<const std::uint8_t*>(data.constData()), data.size()));
}
