#include "devices/tonewell/VXTonewellDevice.h"

#include "devices/core/DeviceSession.h"
#include "devices/core/HidQueue.h"
#include "devices/tonewell/TonewellCommands.h"
#include "devices/tonewell/TonewellPayloads.h"
#include "support/sim/report/CommandTable.h"
#include "support/sim/report/FamilyRig.h"
#include "support/sim/report/RecordingDelegate.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/tonewell/SimTonewell.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using sim::bytesOf;
using sim::frame;

namespace {

using Rig = sim::FamilyRig<sim::SimTonewell, VXTonewellDevice>;

// The address command with the data its text encodes; a text that encodes none sends nothing.
int sendBtAddress(VXTonewellDevice& device, const QString& address, std::uint8_t type, std::uint8_t unit)
{
    const std::optional<QByteArray> data = tonewell::btAddressPayload(type, address);
    return data ? device.sendSetData(tonewell::BtAddress, *data, unit) : -1;
}

// The name message's packets, one after the other (the page paces them and stops at a failed
// one); -1 for a name refused or a packet not written.
int sendBtName(VXTonewellDevice& device, const QString& name, std::uint8_t unit)
{
    const std::optional<std::vector<tonewell::NamePacket>> packets = tonewell::namePackets(name);
    if (!packets) return -1;
    for (const tonewell::NamePacket& packet : *packets) {
        if (device.sendPacket(tonewell::BtName, true, packet.data, packet.header, unit) != 0) return -1;
    }
    return 0;
}

// A page's session tells the units' answers apart by the unit each came from.
TEST(TonewellCommands, ASessionHandlerHearsTheUnitThatReplied)
{
    Rig rig;
    rig.device->report9Store().setValue(1, 1, 0, 4, bytesOf({1, 0, 7}));
    rig.device->report9Store().setValue(2, 1, 0, 4, bytesOf({2, 3, 4}));
    devices::FamilySession<tonewell::Setting> session(rig.record, devices::hidQueue());
    std::vector<std::pair<std::uint8_t, QString>> heard;
    session.on(tonewell::Version, [&](const devices::DeviceValue& value, std::uint8_t unit) {
        heard.emplace_back(
            unit, devices::valueAs<devices::FirmwareVersion>(value).value_or(devices::FirmwareVersion{}).text());
    });
    int finished = 0;
    session.onBurstFinished([&] { ++finished; });
    session.read({{{tonewell::Version, {}, 1}, {tonewell::Version, {}, 2}}});
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return finished == 1; }));
    EXPECT_EQ(heard, (std::vector<std::pair<std::uint8_t, QString>>{{1, QStringLiteral("1.0.7")},
                                                                    {2, QStringLiteral("2.3.4")}}));
}

} // namespace

TEST(TonewellCommands, EveryCommandGoesToItsUnitWithExactBytes)
{
    using Case = sim::CommandCase<VXTonewellDevice>;
    const Case cases[] = {
        {"get standby", [](auto& d) { return d.sendGet(tonewell::StandbyTime, {}, 2); }, frame({9, 0x40, 0, 3})},
        {"set standby 0",
         [](auto& d) { return d.sendSetData(tonewell::StandbyTime, tonewell::standbyTimePayload(0), 2); },
         frame({9, 0x40, 0, 2, 0, 3, 0, 3, 0, 0, 0})},
        {"set standby 300",
         [](auto& d) { return d.sendSetData(tonewell::StandbyTime, tonewell::standbyTimePayload(300), 2); },
         frame({9, 0x40, 0, 2, 0, 3, 0, 3, 1, 0x2C, 0x01})},
        {"get PCBA", [](auto& d) { return d.sendGet(tonewell::Pcba, {}, 1); }, frame({9, 0x21, 0, 1})},
        {"set PCBA", [](auto& d) { return d.sendSetText(tonewell::Pcba, QStringLiteral("PCB1"), 1); },
         frame({9, 0x21, 0, 0, 0, 4, 0, 4, 'P', 'C', 'B', '1'})},
        {"set PCBA 25", [](auto& d) { return d.sendSetText(tonewell::Pcba, QString(25, QLatin1Char('p')), 1); }, {}},
        {"get SN", [](auto& d) { return d.sendGet(tonewell::SerialNumber, {}, 1); },
         frame({9, 0x21, 0, 3, 0, 0, 0, 1})},
        {"set SN", [](auto& d) { return d.sendSetText(tonewell::SerialNumber, QStringLiteral("S9"), 1); },
         frame({9, 0x21, 0, 2, 0, 2, 0, 2, 'S', '9'})},
        {"set SN 24", [](auto& d) { return d.sendSetText(tonewell::SerialNumber, QString(24, QLatin1Char('s')), 1); },
         bytesOf({9, 0x21, 0, 2, 0, 24, 0, 24}) + QByteArray(24, 's')},
        {"set SN 25",
         [](auto& d) { return d.sendSetText(tonewell::SerialNumber, QString(25, QLatin1Char('s')), 1); },
         {}},
        {"version of unit 9 = 1", [](auto& d) { return d.sendGet(tonewell::Version, {}, 9); }, frame({9, 0x21, 0, 4})},
        {"reset", [](auto& d) { return d.sendSet(tonewell::Reset, 1, 1); }, frame({9, 0x21, 0, 5, 0, 1, 0, 1, 1})},
        {"set prompt",
         [](auto& d) {
             return d.sendSetData(tonewell::NotificationSound, tonewell::notificationSoundPayload(2, true, 1), 2);
         },
         frame({9, 0x42, 5, 0, 0, 3, 0, 3, 2, 1, 1})},
        {"get prompt", [](auto& d) { return d.sendGet(tonewell::NotificationSound, bytesOf({2}), 2); },
         frame({9, 0x42, 5, 1, 0, 1, 0, 1, 2})},
        {"set DOA", [](auto& d) { return d.sendSet(tonewell::DoaLight, 1, 2); }, frame({9, 0x42, 2, 9, 0, 1, 0, 1, 1})},
        {"get DOA", [](auto& d) { return d.sendGet(tonewell::DoaLight, {}, 2); }, frame({9, 0x42, 2, 10})},
        {"set gain", [](auto& d) { return d.sendSet(tonewell::AudioGain, -3, 1); },
         frame({9, 0x25, 0, 10, 0, 1, 0, 1, 0xFD})},
        {"get gain", [](auto& d) { return d.sendGet(tonewell::AudioGain, {}, 1); }, frame({9, 0x25, 0, 11})},
        {"get bt", [](auto& d) { return d.sendGet(tonewell::Bluetooth, {}, 2); }, frame({9, 0x46, 3, 0})},
        {"set bt", [](auto& d) { return d.sendSet(tonewell::Bluetooth, 1, 2); }, frame({9, 0x46, 3, 1, 0, 1, 0, 1, 1})},
        {"get bt mode", [](auto& d) { return d.sendGet(tonewell::BtMode, {}, 2); }, frame({9, 0x46, 3, 2})},
        {"set bt mode", [](auto& d) { return d.sendSet(tonewell::BtMode, 3, 2); },
         frame({9, 0x46, 3, 3, 0, 1, 0, 1, 3})},
        {"get reconnect", [](auto& d) { return d.sendGet(tonewell::BtReconnect, {}, 2); }, frame({9, 0x46, 3, 4})},
        {"set reconnect",
         [](auto& d) { return d.sendSetData(tonewell::BtReconnect, tonewell::reconnectionPayload(true, 0x0102), 2); },
         frame({9, 0x46, 3, 5, 0, 3, 0, 3, 1, 2, 1})},
        {"get bt name", [](auto& d) { return d.sendGet(tonewell::BtName, {}, 2); }, frame({9, 0x46, 3, 6})},
        {"get bt address", [](auto& d) { return d.sendGet(tonewell::BtAddress, bytesOf({1}), 2); },
         frame({9, 0x46, 3, 8, 0, 1, 0, 1, 1})},
        {"set bt address", [](auto& d) { return sendBtAddress(d, QStringLiteral("00:11:22:AA:BB:CC"), 1, 2); },
         frame({9, 0x46, 3, 9, 0, 7, 0, 7, 1, 0x00, 0x11, 0x22, 0xAA, 0xBB, 0xCC})},
        {"set bt address bad", [](auto& d) { return sendBtAddress(d, QStringLiteral("00:11:22"), 1, 2); }, {}},
        {"get bt status", [](auto& d) { return d.hidGetBtStatus(0); }, frame({9, 0x06, 3, 10})},
        {"search", [](auto& d) { return d.hidBtSearch(0); }, frame({9, 0x06, 3, 11})},
        {"pair", [](auto& d) { return d.hidPairBtAddress(bytesOf({1, 2, 3, 4, 5, 6}), 0); },
         frame({9, 0x06, 3, 12, 0, 6, 0, 6, 1, 2, 3, 4, 5, 6})},
        {"pair 25", [](auto& d) { return d.hidPairBtAddress(QByteArray(25, 'x'), 0); }, {}},
        {"baud", [](auto& d) { return d.hidSetBaudRate(1000000, 2); },
         frame({9, 0x46, 4, 0, 0, 5, 0, 5, 0x40, 0x42, 0x0F, 0, 0})},
        {"start machine", [](auto& d) { return d.hidStartUpgradeMachine(1); }, frame({9, 0x29, 0, 0})},
        {"start control", [](auto& d) { return d.hidStartUpgradeControl(2); }, frame({9, 0x49, 0, 1})},
        {"end control", [](auto& d) { return d.hidEndUpgradeControl(2); }, frame({9, 0x49, 0, 4})},
        {"end machine", [](auto& d) { return d.hidEndUpgradeMachine(1); }, frame({9, 0x29, 0, 5})},
        {"custom", [](auto& d) { return d.sendCustomCmd(bytesOf({9, 1, 2, 3})); }, bytesOf({9, 1, 2, 3})},
    };
    sim::expectCommandTable<Rig>(cases, platform::HidReportKind::Output);
}

TEST(TonewellCommands, BluetoothNamesGoIn24BytePackets)
{
    {
        Rig rig;
        ASSERT_EQ(sendBtName(*rig.record, QString(23, QLatin1Char('n')), 2), 0);
        const auto written = rig.written();
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0], bytesOf({9, 0x46, 3, 7, 0, 24, 0, 24, 23}) + QByteArray(23, 'n'));
        EXPECT_EQ(rig.device->btName(2), QByteArray(23, 'n'));
    }
    {
        Rig rig;
        ASSERT_EQ(sendBtName(*rig.record, QString(24, QLatin1Char('m')), 2), 0);
        const auto written = rig.written();
        ASSERT_EQ(written.size(), 2u);
        EXPECT_EQ(written[0], bytesOf({9, 0x46, 3, 7, 0, 25, 0, 24, 24}) + QByteArray(23, 'm'));
        EXPECT_EQ(written[1], frame({9, 0x46, 3, 7, 1, 25, 0, 1, 'm'}));
        EXPECT_EQ(rig.device->btName(2), QByteArray(24, 'm'));
    }
    {
        Rig rig;
        EXPECT_EQ(sendBtName(*rig.record, QString(254, QLatin1Char('x')), 2), 0);
        EXPECT_EQ(rig.device->writes().size(), 11u);
        EXPECT_EQ(rig.device->btName(2), QByteArray(254, 'x'));
        rig.device->clearWrites();
        EXPECT_EQ(sendBtName(*rig.record, QString(255, QLatin1Char('x')), 2), -1);
        EXPECT_TRUE(rig.device->writes().empty());
    }
}

TEST(TonewellCommands, EachUnitAnswersForItself)
{
    Rig rig;
    sim::RecordingDelegate page;
    rig.record->setHidDeviceDelegate(&page);
    rig.device->report9Store().setValue(1, 1, 0, 4, bytesOf({1, 0, 7}));
    rig.device->report9Store().setValue(2, 1, 0, 4, bytesOf({2, 3, 4}));
    ASSERT_EQ(rig.record->sendGet(tonewell::Version, {}, 1), 0);
    ASSERT_EQ(rig.record->sendGet(tonewell::Version, {}, 2), 0);
    ASSERT_EQ(rig.record->sendSet(tonewell::AudioGain, 6, 1), 0);
    ASSERT_EQ(rig.record->sendGet(tonewell::AudioGain, {}, 1), 0);
    ASSERT_EQ(rig.record->sendGet(tonewell::AudioGain, {}, 2), 0);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return page.reports().size() == 5; }));
    const auto reports = page.reports();
    EXPECT_EQ(reports[0], frame({9, 0x21, 0, 4, 0, 3, 0, 3, 1, 0, 7}));
    EXPECT_EQ(reports[1], frame({9, 0x41, 0, 4, 0, 3, 0, 3, 2, 3, 4}));
    EXPECT_EQ(reports[3], frame({9, 0x25, 0, 11, 0, 1, 0, 1, 6}));
    EXPECT_EQ(reports[4], frame({9, 0x45, 0, 11})); // unit 2 was never set
}
