/*
 * Calls the dongle records' write methods against a simulated audio adapter and compares the
 * reports that reach it byte for byte. A rig joins the simulated device to the record under test.
 * Commands go from the record to the device and are read back with writes(). Replies come back
 * through the delegate set on the record, and they need the event loop to turn before a test can
 * look at them. The return value tells whether a call was sent: 0 for sent, -1 for refused.
 */
#include "devices/dongle/VXBTModel.h"
#include "devices/dongle/VXDongleDevice.h"
#include "devices/dongle/VXNDongleDevice.h"

#include "support/sim/dongle/SimAudioAdapter.h"
#include "support/sim/report/FamilyRig.h"
#include "support/sim/report/FirmwareFiles.h"
#include "support/sim/report/RecordingDelegate.h"
#include "support/sim/report/TestBytes.h"

#include <gtest/gtest.h>

using platform::HidReportKind;
using sim::bytesOf;

namespace {

// Fixes the model in a two-argument constructor, so that the type can serve as the device of a
// FamilyRig.
struct X20 : sim::SimAudioAdapter {
    X20(std::shared_ptr<platform::SimHidManager> hid, std::shared_ptr<platform::SimUsbWatcher> usb)
        : SimAudioAdapter(std::move(hid), std::move(usb), Model::X20)
    {
    }
};
using X20Rig = sim::FamilyRig<X20, VXDongleDevice>;
using X30Rig = sim::FamilyRig<sim::SimAudioAdapter, VXNDongleDevice>;

} // namespace

TEST(X20Adapter, SearchPairAndStateIn21ByteFeatureReports)
{
    // The 21 is the report length of this rig; the expected reports below are built to the same
    // length.
    X20Rig rig(91, 21);
    sim::RecordingDelegate page;
    rig.record->setHidDeviceDelegate(&page);
    rig.device->setSearchResults({bytesOf({1, 2, 3, 4, 5, 6, 'S', 'p'})});
    rig.device->setLinkState(bytesOf({2}));
    EXPECT_EQ(rig.record->writeToGetBTDeviceList(), 0);
    rig.record->writeToPairing(bytesOf({1, 2, 3, 4, 5, 6}));
    rig.record->writeToGetStates();
    rig.record->writeToPairing(bytesOf({9, 9, 9}));  // short: the length bytes still say 6
    rig.record->writeToPairing(QByteArray(15, 'x')); // does not fit: not sent

    // Five calls leave four writes: seven bytes stand before the address, so 15 more would make 22
    // and overrun the 21.
    const auto writes = rig.device->writes();
    ASSERT_EQ(writes.size(), 4u);
    for (const auto& write : writes) EXPECT_EQ(write.kind, HidReportKind::Feature);
    EXPECT_EQ(writes[0].bytes, bytesOf({7, 5, 17}, 21));
    EXPECT_EQ(writes[1].bytes, bytesOf({7, 5, 18, 0, 0, 6, 6, 1, 2, 3, 4, 5, 6}, 21));
    EXPECT_EQ(writes[2].bytes, bytesOf({7, 5, 19}, 21));
    // The three missing address bytes go out as zeros under an unchanged length of 6, so the
    // adapter ends up paired with 9, 9, 9, 0, 0, 0.
    EXPECT_EQ(writes[3].bytes, bytesOf({7, 5, 18, 0, 0, 6, 6, 9, 9, 9}, 21));

    // One reply is awaited for each report sent. In the first, the length 8 covers six address
    // bytes and the two letters of the name.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return page.reports().size() == 4; }));
    EXPECT_EQ(page.reports()[0], bytesOf({7, 5, 17, 0, 0, 8, 8, 1, 2, 3, 4, 5, 6, 'S', 'p'}, 21));
    EXPECT_EQ(page.reports()[2], bytesOf({7, 5, 19, 0, 0, 1, 1, 2}, 21));
    EXPECT_EQ(rig.device->pairedAddress(), bytesOf({9, 9, 9, 0, 0, 0}));

    VXBTModel model;
    model.setMac(bytesOf({1, 2, 3, 4, 5, 6}));
    model.setName(QStringLiteral("Sp"));
    model.setIsSelected(true);
    EXPECT_TRUE(model.isSelected());
    EXPECT_EQ(model.mac().size(), 6);
}

TEST(X30Adapter, CommandsAndRelayGoOutExactly)
{
    X30Rig rig(92);
    EXPECT_EQ(rig.record->writeToGetVersion(), 0);
    EXPECT_EQ(rig.record->writeToGetBTDeviceList(), 0);
    EXPECT_EQ(rig.record->writeToPairing(bytesOf({1, 2, 3, 4, 5, 6})), 0);
    EXPECT_EQ(rig.record->writeToGetStates(), 0);
    // Seven leading bytes and 26 of address make 33, one more than the 32-byte report holds.
    EXPECT_EQ(rig.record->writeToPairing(QByteArray(26, 'x')), -1);
    EXPECT_EQ(rig.record->ravuvoDeviceSendInfoWithBuf(bytesOf({0x21, 0x01, 0, 0, 2, 2, 0xAA, 0xBB})), 0);
    // The relay puts a 7 in front of the buffer, so 32 bytes would need 33 and are refused.
    EXPECT_EQ(rig.record->ravuvoDeviceSendInfoWithBuf(QByteArray(32, 'x')), -1);

    const auto writes = rig.device->writes();
    ASSERT_EQ(writes.size(), 5u);
    EXPECT_EQ(writes[0].bytes, bytesOf({7, 2, 9}, 32));
    EXPECT_EQ(writes[1].bytes, bytesOf({7, 5, 17}, 32));
    EXPECT_EQ(writes[2].bytes, bytesOf({7, 5, 18, 0, 0, 6, 6, 1, 2, 3, 4, 5, 6}, 32));
    EXPECT_EQ(writes[3].bytes, bytesOf({7, 5, 19}, 32));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(writes[i].kind, HidReportKind::Feature);
    // The relayed buffer is the one write that goes out as an output report; the four commands
    // before it are feature reports.
    EXPECT_EQ(writes[4].kind, HidReportKind::Output);
    EXPECT_EQ(writes[4].bytes, bytesOf({7, 0x21, 0x01, 0, 0, 2, 2, 0xAA, 0xBB}, 32));
    EXPECT_EQ(rig.device->relayed().size(), 1u);
    EXPECT_EQ(rig.device->pairedAddress(), bytesOf({1, 2, 3, 4, 5, 6}));
}

TEST(X30Adapter, FirmwareStreamRunsToTheEndOfTheFile)
{
    sim::FirmwareFiles files;
    X30Rig rig(92);
    sim::RecordingDelegate page;
    rig.record->setHidDeviceDelegate(&page);
    const QByteArray contents = sim::patternBytes(100, 8);
    const QString path = files.write(contents);
    ASSERT_EQ(rig.record->writeToUpgradeBegin(), 0);
    ASSERT_EQ(rig.record->writeToUpgradeFile(path), 0);
    ASSERT_EQ(rig.record->writeToUpgradeEnd(path), 0);
    EXPECT_TRUE(rig.device->upgradeBegun());
    EXPECT_EQ(rig.device->firmware().bytes(), contents);
    EXPECT_EQ(rig.device->firmware().errors(), QStringList());
    EXPECT_EQ(rig.device->announcedLength(), 100u);
    // Progress counts the bytes sent so far: three steps of 32, then the last 4 of the 100.
    EXPECT_EQ(page.progress(), (std::vector<int>{32, 64, 96, 100}));

    // Forgets the upgrade's own writes, so the emptiness check at the end speaks for the three
    // refused calls alone.
    rig.device->clearWrites();
    EXPECT_EQ(rig.record->writeToUpgradeFile(files.write({})), -1);
    EXPECT_EQ(rig.record->writeToUpgradeFile(files.missing()), -1);
    EXPECT_EQ(rig.record->writeToUpgradeEnd(files.missing()), -1);
    EXPECT_TRUE(rig.device->writes().empty());
}
