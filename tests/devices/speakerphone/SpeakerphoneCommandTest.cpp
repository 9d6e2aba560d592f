/*
 * Drives two speakerphone record classes against a simulated device and compares the reports they
 * write, byte for byte, with hand-written frames. A rig joins one record to one simulator: a
 * command goes from the record's method into the device's list of writes, and a reply comes back
 * through the event loop to the delegates set on the record. Tables of cases hold the commands
 * that fit one report. Separate tests cover names split over two reports, refused input, a failing
 * write, the identity texts and a record with no device behind it.
 */
#include "devices/speakerphone/SpeakerphoneCommands.h"
#include "devices/speakerphone/VXQSeriesDevice.h"
#include "devices/speakerphone/VXSPKDevice.h"

#include "support/sim/report/CommandTable.h"
#include "support/sim/report/FamilyRig.h"
#include "support/sim/report/FirmwareFiles.h"
#include "support/sim/report/RecordingDelegate.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/speakerphone/SimSpeakerphone.h"

#include <gtest/gtest.h>

#include <functional>

using platform::HidReportKind;
using sim::bytesOf;
using sim::frame;

namespace {

using Rig = sim::FamilyRig<sim::SimSpeakerphone, VXSPKDevice>;

// Fixes the model argument, so that the type can be built from the HID manager and the USB watcher
// alone and serve as the simulator type of a rig.
struct CompactSpeakerphone : sim::SimSpeakerphone {
    CompactSpeakerphone(std::shared_ptr<platform::SimHidManager> hid, std::shared_ptr<platform::SimUsbWatcher> usb)
        : SimSpeakerphone(std::move(hid), std::move(usb), Model::Compact)
    {
    }
};
using CompactRig = sim::FamilyRig<CompactSpeakerphone, VXQSeriesDevice>;

} // namespace

// The first three bytes of a frame select the command. In a plain setting, byte 5 is the payload's
// whole length and byte 6 the length carried in this report: the serial number AB12 gives 4, 4 and
// then its four characters. Bytes 3 and 4 stay zero as long as one report is enough; the name test
// below shows byte 3 counting the reports.
TEST(SpeakerphoneCommands, EveryCommandGoesOutAsItsReportKindWithExactBytes)
{
    sim::FirmwareFiles files;
    // 70000 is 0x00011170, which the upgrade and finish cases expect as the big-endian bytes 00 01
    // 11 70. The size is above 65535 on purpose: a length cut to 16 bits would lose the 01 and
    // fail the comparison.
    const QString path = files.write(QByteArray(70000, 'x'));
    struct Case {
        const char* name;
        std::function<int(VXSPKDevice&)> send;
        HidReportKind kind;
        QByteArray expected;
    };
    const auto out = HidReportKind::Output;
    const auto feature = HidReportKind::Feature;
    // Some arguments are chosen for their edge. A gain of 258 goes out as 2, because just the low
    // byte fits the payload. The two upgrade cases show that 0 and 5 select different commands, 7
    // and 8. The firmware information has a 16-byte payload from byte 9 on: its four arguments in
    // call order, each as a big-endian 32-bit number, so that 4096 becomes 00 00 10 00.
    const Case cases[] = {
        {"version", [](auto& d) { return d.writeToGetVersion(); }, out, frame({7, 2, 9})},
        {"get name", [](auto& d) { return d.writeToGetName(); }, out, frame({7, 2, 3})},
        {"get mac", [](auto& d) { return d.writeToGetMac(); }, out, frame({7, 2, 1})},
        {"get uuid", [](auto& d) { return d.writeToGetUUID(); }, out, frame({7, 1, 8})},
        {"get sn", [](auto& d) { return d.writeToGetSN(); }, out, frame({7, 2, 18})},
        {"set sn", [](auto& d) { return d.writeToSetSN(QStringLiteral("AB12")); }, out,
         frame({7, 2, 19, 0, 0, 4, 4, 'A', 'B', '1', '2'})},
        {"get all light", [](auto& d) { return d.writeToGetAllLight(); }, out, frame({7, 2, 12, 0, 0, 1, 1, 0})},
        {"set all light", [](auto& d) { return d.writeToSetAllLight(true); }, out, frame({7, 2, 13, 0, 0, 2, 2, 0, 1})},
        {"get light", [](auto& d) { return d.writeToGetLight(); }, out, frame({7, 2, 12, 0, 0, 1, 1, 0})},
        {"set light", [](auto& d) { return d.writeToSetLight(true); }, out, frame({7, 2, 13, 0, 0, 2, 2, 1, 1})},
        {"get standby", [](auto& d) { return d.writeToGetStandByTime(); }, out, frame({7, 2, 7})},
        {"set standby", [](auto& d) { return d.writeToSetStandByTime(30); }, out, frame({7, 2, 8, 0, 0, 1, 1, 30})},
        {"get sound", [](auto& d) { return d.writeToGetSound(3); }, out, frame({7, 2, 10, 0, 0, 1, 1, 3})},
        {"set sound", [](auto& d) { return d.writeToSetSound(3, true); }, out, frame({7, 2, 11, 0, 0, 2, 2, 3, 1})},
        {"get NR", [](auto& d) { return d.writeToGetNoiseReduction(); }, out, frame({7, 2, 5})},
        {"set NR", [](auto& d) { return d.writeToSetNoiseReduction(true); }, out, frame({7, 2, 6, 0, 0, 1, 1, 1})},
        {"get HD", [](auto& d) { return d.writeToGetHDCall(); }, out, frame({7, 2, 14})},
        {"set HD", [](auto& d) { return d.writeToSetHDCall(false); }, out, frame({7, 2, 15, 0, 0, 1, 1, 0})},
        {"get gain", [](auto& d) { return d.writeToGetGainLevel(); }, out, frame({7, 2, 16})},
        {"set gain", [](auto& d) { return d.writeToSetGainLevel(258); }, out, frame({7, 2, 17, 0, 0, 1, 1, 2})},
        {"get pickup", [](auto& d) { return d.writeToGetPickupPattern(); }, out, frame({7, 2, 21})},
        {"set pickup", [](auto& d) { return d.writeToSetPickupPattern(2); }, out, frame({7, 2, 22, 0, 0, 1, 1, 2})},
        {"get connect back", [](auto& d) { return d.writeToGetConnectBack(); }, out, frame({7, 2, 23})},
        {"set connect back", [](auto& d) { return d.writeToSetConnectBack(true); }, out,
         frame({7, 2, 24, 0, 0, 1, 1, 1})},
        {"get bt", [](auto& d) { return d.writeToGetBluetoothSwitch(); }, out, frame({7, 2, 25})},
        {"set bt", [](auto& d) { return d.writeToSetBluetoothSwitch(true); }, out, frame({7, 2, 26, 0, 0, 1, 1, 1})},
        {"get play NR", [](auto& d) { return d.writeToGetPlayNoiseReduction(); }, out, frame({7, 2, 27})},
        {"set play NR", [](auto& d) { return d.writeToSetPlayNoiseReduction(true); }, out,
         frame({7, 2, 28, 0, 0, 1, 1, 1})},
        {"reset", [](auto& d) { return d.writeToReset(); }, out, frame({7, 2, 20})},
        {"mic nums", [](auto& d) { return d.writeToGetMicNums(); }, out, frame({7, 4, 11})},
        {"battery", [](auto& d) { return d.writeToGetBatteryAndMicStatus(); }, out, frame({7, 4, 12})},
        {"upgrade 0", [](auto& d) { return d.writeUpgrade(0); }, out, frame({7, 4, 7})},
        {"upgrade 5", [](auto& d) { return d.writeUpgrade(5); }, out, frame({7, 4, 8})},
        {"start upgrade", [](auto& d) { return d.writeToStartUpgrade(2); }, feature, frame({7, 3, 1, 0, 0, 1, 1, 2})},
        {"upgrade by type", [&](auto& d) { return d.writeToUpgradeByType(1, path); }, feature,
         frame({7, 3, 1, 0, 0, 1, 1, 1, 0x00, 0x01, 0x11, 0x70})},
        {"finish", [&](auto& d) { return d.writeFinish(path); }, out,
         frame({7, 3, 5, 0, 0, 4, 4, 0x00, 0x01, 0x11, 0x70})},
        {"firmware info", [](auto& d) { return d.writeToSendFirewareMsg(0x010203, 2, 4096, 1); }, feature,
         bytesOf({8, 3, 0, 0, 0, 0, 0, 0, 16, 0, 0x01, 0x02, 0x03, 0, 0, 0, 2, 0, 0, 0x10, 0, 0, 0, 0, 1}, 64)},
    };
    for (const Case& c : cases) {
        // A new rig for each case keeps the device's list of writes empty before the command,
        // which the check for a single report depends on.
        Rig rig;
        const int result = c.send(*rig.record);
        sim::expectSingleReport(*rig.device, result, c.kind, c.expected, c.name);
        // Looks at the report kind from the device's side: no write may have come in as a kind the
        // simulator does not expect for it.
        EXPECT_TRUE(rig.device->wrongKindWrites().empty()) << c.name;
    }
}

// A report holds 25 bytes of a name and a name may take two reports, so 50 characters is the
// longest one accepted. The blocks below test both sides of each limit.
TEST(SpeakerphoneCommands, NamesTakeOneOrTwoReportsAndLongerOnesAreRefused)
{
    {
        Rig rig;
        ASSERT_EQ(rig.record->writeToSetName(QString(25, QLatin1Char('a'))), 0);
        const auto written = rig.written();
        ASSERT_EQ(written.size(), 1u);
        // Both length bytes are 25: the whole name fits the first report, and no second one may
        // follow.
        EXPECT_EQ(written[0].left(7), bytesOf({7, 2, 4, 0, 0, 25, 25}));
        EXPECT_EQ(rig.device->name(), QByteArray(25, 'a'));
    }
    {
        Rig rig;
        // One character more than a report holds. The different last letter shows which part of
        // the name went into the second report.
        const QString name = QString(25, QLatin1Char('a')) + QLatin1Char('b');
        ASSERT_EQ(rig.record->writeToSetName(name), 0);
        const auto written = rig.written();
        ASSERT_EQ(written.size(), 2u);
        // The whole length, 26, differs here from the 25 bytes this report carries.
        EXPECT_EQ(written[0].left(7), bytesOf({7, 2, 4, 0, 0, 26, 25}));
        // The second report repeats the command and the whole length, has 1 in byte 3 as its
        // index, and carries the one byte that was left.
        EXPECT_EQ(written[1], frame({7, 2, 4, 1, 0, 26, 1, 'b'}));
        EXPECT_EQ(rig.device->name(), name.toUtf8());
    }
    {
        Rig rig;
        // Exactly two full reports, the upper limit. One character more is refused, and a serial
        // number is refused from 26 characters on, since it gets no second report.
        EXPECT_EQ(rig.record->writeToSetName(QString(50, QLatin1Char('c'))), 0);
        EXPECT_EQ(rig.record->writeToSetName(QString(51, QLatin1Char('c'))), -1);
        EXPECT_EQ(rig.record->writeToSetSN(QString(26, QLatin1Char('s'))), -1);
        // Both writes belong to the accepted name. The refused texts are turned down before
        // anything is sent, so the device never sees part of them.
        EXPECT_EQ(rig.device->writes().size(), 2u);
    }
    {
        Rig rig;
        rig.device->failWrite(1);
        // Thirty characters need two reports, so a record that ignored the failed write would show
        // up as a second entry in the list.
        EXPECT_EQ(rig.record->writeToSetName(QString(30, QLatin1Char('d'))), -1);
        EXPECT_EQ(rig.device->writes().size(), 1u); // no second packet after a failed first
    }
}

// The two setters are answered as well as the query, so three commands bring three replies, and
// both delegates must receive the same ones in the same order.
TEST(SpeakerphoneCommands, SettingsRoundTripAndRepliesReachBothReceivers)
{
    Rig rig;
    sim::RecordingDelegate page;
    sim::RecordingDelegate view;
    rig.record->setHidDeviceDelegate(&page);
    rig.record->setHidDeviceUpgradeDelegate(&view);
    ASSERT_EQ(rig.record->writeToSetLight(true), 0);
    ASSERT_EQ(rig.record->writeToSetGainLevel(5), 0);
    ASSERT_EQ(rig.record->writeToGetGainLevel(), 0);
    // Replies are delivered while events are processed, not within the write calls, so the test
    // has to wait before it compares them.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return view.reports().size() == 3; }));
    EXPECT_EQ(page.reports(), view.reports());
    // The reply to the query has the query's command number, 16, and the gain set just before as
    // its one payload byte.
    EXPECT_EQ(page.reports()[2], frame({7, 2, 16, 0, 0, 1, 1, 5}));
    // The device keeps the payload of command 13 as it came. Its first byte is 1 for this light,
    // where the command for all lights sends 0.
    EXPECT_EQ(rig.device->stored(13), bytesOf({1, 1}));
}

TEST(SpeakerphoneCommands, WithoutAHandleEveryCommandFails)
{
    // Built without a rig, so no device was ever opened for it. The two commands cover both report
    // kinds: the version query is an output report, the start of an upgrade a feature report.
    VXSPKDevice record;
    EXPECT_EQ(record.writeToGetVersion(), -1);
    EXPECT_EQ(record.writeToStartUpgrade(1), -1);
}

// The texts a speakerphone is known by come from one place: what its record stores is what the
// firmware update compares a returning device by.
TEST(SpeakerphoneCommands, IdentityTextsAreMadeOnceAndStoredAsMade)
{
    // Each of the first six bytes becomes lowercase hex without a leading zero, joined by colons:
    // 0x0a gives "a", and a zero byte still gives "0". Fewer than six bytes give an empty text
    // instead of a partial address.
    const struct {
        const char* what;
        QByteArray mac;
        QString text;
    } macs[] = {
        {"no leading zeros", bytesOf({0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x05}), QStringLiteral("a:1b:2c:3d:4e:5")},
        {"zero bytes", bytesOf({0, 0, 0, 0, 0, 0xff}), QStringLiteral("0:0:0:0:0:ff")},
        {"only the first six bytes", bytesOf({1, 2, 3, 4, 5, 6, 7}), QStringLiteral("1:2:3:4:5:6")},
        {"too short", bytesOf({1, 2, 3, 4, 5}), QString()},
    };
    for (const auto& c : macs) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(speakerphone::macText(c.mac), c.text);
        VXSPKDevice record;
        record.storeMac(c.mac);
        // True asks for the MAC text and false, further down, for the UUID text. What was stored
        // must equal what macText makes, or a comparison of the two would miss the device.
        EXPECT_EQ(record.identityText(true), c.text);
    }
    // The UUID text is made from the whole reply, header included, with two hex digits for each
    // byte. Unlike in the MAC text, leading zeros stay: 7, 1, 8 become "070108".
    const QByteArray uuidReply = bytesOf({7, 1, 8, 0, 0, 2, 2, 0xAB, 0xCD});
    EXPECT_EQ(speakerphone::uuidText(uuidReply), QStringLiteral("07010800000202abcd"));
    EXPECT_TRUE(speakerphone::uuidText(QByteArray()).isNull());
    VXSPKDevice record;
    EXPECT_TRUE(record.identityText(false).isNull()); // nothing stored yet
    record.setUuid(uuidReply);
    EXPECT_EQ(record.identityText(false), speakerphone::uuidText(uuidReply));
}

// This record class sends its commands as feature reports of 21 bytes: 7 bytes of header and up to
// 14 of payload. A name therefore has no second report to go on in.
TEST(CompactSpeakerphoneCommands, EveryCommandIsA21ByteFeatureReport)
{
    struct Case {
        const char* name;
        std::function<void(VXQSeriesDevice&)> send;
        QByteArray expected;
    };
    // The 14-character name fills the report to its last byte and needs no padding.
    // writeToSetSound takes the switch first and the sound's number second here, the reverse of
    // the other record class, while on the wire the number still comes first.
    const Case cases[] = {
        {"version", [](auto& d) { d.writeToGetVersion(); }, frame({7, 2, 9}, 21)},
        {"get name", [](auto& d) { d.writeToGetName(); }, frame({7, 2, 3}, 21)},
        {"set name", [](auto& d) { d.writeToSetName(QStringLiteral("Q14")); },
         frame({7, 2, 4, 0, 0, 3, 3, 'Q', '1', '4'}, 21)},
        {"set name 14", [](auto& d) { d.writeToSetName(QString(14, QLatin1Char('n'))); },
         bytesOf({7, 2, 4, 0, 0, 14, 14}) + QByteArray(14, 'n')},
        {"get light", [](auto& d) { d.writeToGetLight(); }, frame({7, 2, 12, 0, 0, 1, 1, 0}, 21)},
        {"set light", [](auto& d) { d.writeToSetLight(true); }, frame({7, 2, 13, 0, 0, 2, 2, 1, 1}, 21)},
        {"get sound", [](auto& d) { d.writeToGetSound(2); }, frame({7, 2, 10, 0, 0, 1, 1, 2}, 21)},
        {"set sound", [](auto& d) { d.writeToSetSound(false, 3); }, frame({7, 2, 11, 0, 0, 1, 1, 3, 0}, 21)},
        {"get NR", [](auto& d) { d.writeToGetNoiseReduction(); }, frame({7, 2, 5}, 21)},
        {"set NR", [](auto& d) { d.writeToSetNoiseReduction(true); }, frame({7, 2, 6, 0, 0, 1, 1, 1}, 21)},
        {"get HD", [](auto& d) { d.writeToGetHDCall(); }, frame({7, 2, 14}, 21)},
        {"set HD", [](auto& d) { d.writeToSetHDCall(true); }, frame({7, 2, 15, 0, 0, 1, 1, 1}, 21)},
        {"get gain", [](auto& d) { d.writeToGetGainLevel(); }, frame({7, 2, 16}, 21)},
        {"set gain", [](auto& d) { d.writeToSetGainLevel(4); }, frame({7, 2, 17, 0, 0, 1, 1, 4}, 21)},
        {"get standby", [](auto& d) { d.writeToGetStandbyTime(); }, frame({7, 2, 7}, 21)},
        {"set standby", [](auto& d) { d.writeToSetStandbyTime(9); }, frame({7, 2, 8, 0, 0, 1, 1, 9}, 21)},
    };
    for (const Case& c : cases) {
        CompactRig rig(68, 21);
        c.send(*rig.record); // these calls answer nothing: the wire is all there is to check
        // std::nullopt stands for the missing return value, so just the report's kind and bytes
        // are compared.
        sim::expectSingleReport(*rig.device, std::nullopt, HidReportKind::Feature, c.expected, c.name);
    }
    CompactRig rig(68, 21);
    // One character too many for the 14 bytes of payload. With no return value, the empty list of
    // writes is the one sign of the refusal.
    rig.record->writeToSetName(QString(15, QLatin1Char('n')));
    EXPECT_TRUE(rig.device->writes().empty());
    rig.record->writeToSetSound(true, 2);
    rig.record->writeToGetSound(2);
    // The delegate can be set after both commands because their replies are still waiting for the
    // event loop. It must be in place before events are processed.
    sim::RecordingDelegate page;
    rig.record->setHidDeviceDelegate(&page);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return page.reports().size() == 2; }));
    // The last reply answers the query: sound number 2, then 1 for the state set just before.
    EXPECT_EQ(page.reports().back(), frame({7, 2, 10, 0, 0, 2, 2, 2, 1}, 21));
}
