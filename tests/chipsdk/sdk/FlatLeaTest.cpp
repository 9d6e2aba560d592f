/*
 * Calls the flat C-style functions on a dongle and compares the commands that reach a simulated
 * chip, as id and payload, with expected lists. The fixture builds a fresh rig, opens the dongle
 * as handle 0 and keeps its scheduler. Its helper runs a group of calls, queues one marker read
 * behind them, waits for the marker's record and cuts the new frames into id and payload. Other
 * checks read back raw struct bytes, stored values or the chip's own storage. State in the device
 * outlasts a call, so mode, list entries and link type must be set before the call that depends on
 * them.
 */
#include "SdkRig.h"
#include "chipsdk/sdk/ZozevaVEVApi.h"
#include "chipsdk/task/SettingsTaskFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace chipsdk;
using chipsim::ChipResponder;
using sdkrig::schedulerReleased;
using sdkrig::SdkRig;

namespace {

using Bytes = std::vector<uint8_t>;
using Sent = std::vector<std::pair<uint16_t, Bytes>>;

const Bytes kFirst{0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
const Bytes kSecond{0x00, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6};

// The id sits low byte first at offsets 5 and 6, so bytes 0x95 0x2C give 0x2C95. A frame shorter
// than seven bytes makes at() throw instead of yielding a wrong id.
uint16_t rcpIdOf(const Bytes& frame)
{
    return static_cast<uint16_t>(frame.at(5) | frame.at(6) << 8);
}

// The copy takes its length from the vector, so the address must fit the fixed array in ConnParam;
// the callers here pass seven bytes.
ConnParam connParam(const Bytes& address, uint8_t linkType = 0)
{
    ConnParam param;
    std::copy(address.begin(), address.end(), param.address);
    param.link_type = linkType;
    return param;
}

LEAStatusResult listed(const Bytes& address, uint8_t remoteId, uint8_t groupId, uint8_t linkType,
                       uint8_t statusByte = 0x20)
{
    LEAStatusResult status;
    status.address = address;
    status.remote_handle_id = remoteId;
    status.group_id = groupId;
    status.attribute = statusByte;
    status.link_type = linkType;
    return status;
}

// A dongle on the simulated chip, reached through the flat functions by its handle 0.
class FlatLeaTest : public ::testing::Test {
protected:
    FlatLeaTest() { reset(); }

    // A fresh dongle: its stored link type, connection mode and list start empty.
    void reset()
    {
        // The old rig is destroyed before the new one is built, so two rigs do not exist side by
        // side. Assigning the make_unique result directly would construct the second while the
        // first was still alive.
        rig.reset();
        rig = std::make_unique<SdkRig>();
        EngineTaskFactory::install(std::make_shared<SettingsTaskFactory>());
        device = rig->open(SdkRig::kVendor, SdkRig::kProduct, true);
        scheduler = device->apiScheduler();
    }

    // Runs `calls` and returns the commands (id, payload after the id) the chip received meanwhile, once every
    // call they queued has ended: a marker call (the active-device read) goes last and is left out.
    Sent sentBy(const std::function<void()>& calls)
    {
        // Taken before the calls run, so frames from the setup or from an earlier helper call stay
        // out of the result.
        const std::size_t framesBefore = rig->chip->receivedFrames().size();
        calls();
        // Counted after the calls but before the marker is queued, so the marker's record cannot
        // be missed however soon it arrives. Records of the calls themselves may still land behind
        // this point, which is why the wait looks for code 15005 and not just for one more record.
        const std::size_t before = rig->records.finals().size();
        GetAudioActiveDevice(0);
        for (;;) {
            const auto finals = rig->records.finals();
            // The start is capped at the size of the snapshot, which keeps the iterator inside the
            // range.
            if (std::any_of(finals.begin() + static_cast<std::ptrdiff_t>(std::min(before, finals.size())), finals.end(),
                            [](const BaseMessage& record) { return record.code == 15005; }))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(schedulerReleased(scheduler));
        Sent sent;
        const auto frames = rig->chip->receivedFrames();
        // The payload starts at offset 7, right behind the two id bytes. A frame that ends there
        // gives an empty payload, as the list request does.
        for (std::size_t index = framesBefore; index < frames.size(); ++index)
            sent.emplace_back(rcpIdOf(frames[index]), Bytes(frames[index].begin() + 7, frames[index].end()));
        EXPECT_FALSE(sent.empty());
        // EXPECT_FALSE records a failure but lets the function go on, so this test keeps back()
        // and pop_back() off an empty vector.
        if (!sent.empty()) {
            // The marker has the same id as the command that sets the active device. Removing just
            // the last frame therefore keeps a 0x2C95 command that the calls sent themselves.
            EXPECT_EQ(sent.back().first, 0x2C95);
            sent.pop_back();
        }
        return sent;
    }

    // Members are destroyed in reverse order, so the scheduler and device references are dropped
    // before the rig.
    std::unique_ptr<SdkRig> rig;
    std::shared_ptr<MarloLocalDevice> device;
    std::shared_ptr<ApiScheduler> scheduler;
};

Sent linkTypeThenList(uint8_t linkType)
{
    // The list request itself carries nothing: the link type set before it decides what the dongle lists.
    return {{0x2CB2, {linkType}}, {0x2C94, {}}};
}

} // namespace

// The list, connect and disconnect functions by connection mode: the calls each queues, as the chip receives them.
TEST_F(FlatLeaTest, ConnectionModesDecideWhatTheListAndConnectFunctionsQueue)
{
    // The first byte tells connect (1) from disconnect (0); the seven address bytes follow
    // unchanged.
    const Bytes connectFirst = {1, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    const Bytes disconnectFirst = {0, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    // Mode 1 sends the bare command, while modes 2 and 3 put the link type of the parameter in
    // front of a connect. For the list, mode 2 goes by the first listed entry: type 2 gives one
    // request for type 2, type 0 sends nothing, and an empty list asks for types 1, 2 and 3 in
    // turn. Mode 3 goes by the dongle's own link type and leaves it out when it is 0; mode 0
    // ignores it even when it is 2.
    const struct {
        const char* name;
        unsigned char mode;
        std::vector<LEAStatusResult> table;
        int dongleLinkType;
        std::function<void()> call;
        Sent expected;
    } cases[] = {
        {"connect, mode 1", 1, {}, 0, [] { ConnectRemoteDevice(0, connParam(kFirst, 7)); }, {{0x2C92, connectFirst}}},
        {"connect, mode 2",
         2,
         {},
         0,
         [] { ConnectRemoteDevice(0, connParam(kFirst, 7)); },
         {{0x2CB2, {7}}, {0x2C92, connectFirst}}},
        {"connect, mode 3",
         3,
         {},
         0,
         [] { ConnectRemoteDevice(0, connParam(kFirst, 7)); },
         {{0x2CB2, {7}}, {0x2C92, connectFirst}}},
        {"disconnect, mode 1",
         1,
         {},
         0,
         [] { DisconnectRemoteDevice(0, connParam(kFirst, 7)); },
         {{0x2C92, disconnectFirst}}},
        {"disconnect, mode 2",
         2,
         {},
         0,
         [] { DisconnectRemoteDevice(0, connParam(kFirst, 5)); },
         {{0x2CB2, {5}}, {0x2C92, disconnectFirst}}},
        {"list, mode 1", 1, {}, 0, [] { QueryRemoteDeviceList(0); }, {{0x2C94, {}}}},
        {"list, mode 2, none listed",
         2,
         {},
         0,
         [] { QueryRemoteDeviceList(0); },
         {{0x2CB2, {1}}, {0x2C94, {}}, {0x2CB2, {2}}, {0x2C94, {}}, {0x2CB2, {3}}, {0x2C94, {}}}},
        {"list, mode 2, first listed of link type 0",
         2,
         {listed(kFirst, 0x12, 1, 0), listed(kSecond, 0x13, 1, 2)},
         0,
         [] { QueryRemoteDeviceList(0); },
         {}},
        {"list, mode 2, first listed of link type 2",
         2,
         {listed(kFirst, 0x12, 1, 2), listed(kSecond, 0x13, 1, 3)},
         0,
         [] { QueryRemoteDeviceList(0); },
         linkTypeThenList(2)},
        {"list, mode 3, no category answer", 3, {}, 0, [] { QueryRemoteDeviceList(0); }, {{0x2C94, {}}}},
        {"list, mode 3, dongle link type 2", 3, {}, 2, [] { QueryRemoteDeviceList(0); }, linkTypeThenList(2)},
        {"list, mode 0", 0, {}, 2, [] { QueryRemoteDeviceList(0); }, {{0x2C94, {}}}},
    };
    // A fresh dongle per row keeps the mode, entries and link type of one row from deciding the
    // next.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        reset();
        SetConnectiontMode(0, each.mode);
        for (const LEAStatusResult& entry : each.table) device->UpdateRemoteDeviceStatus(entry);
        device->SetDongleLinkType(each.dongleLinkType);
        EXPECT_EQ(sentBy(each.call), each.expected);
    }
}

// The dongle's link type as the product-category answer sets it, in mode 3.
TEST_F(FlatLeaTest, ModeThreeTakesTheLinkTypeOfTheCategoryAnswer)
{
    rig->responder.edit([](auto& agent, auto&, auto&, auto&) {
        const std::string category = "AB1585_LEA_DONGLE"; // dongle link type 1
        agent.nv[0x1002] = Bytes(category.begin(), category.end());
    });
    SetConnectiontMode(0, 3);
    device->getProductCategory();
    // The link type arrives with the answer, so the list request has to wait for it. Sent earlier,
    // it could still meet link type 0 and go out without the 0x2CB2 command.
    rig->records.waitForFinals(1);
    EXPECT_EQ(sentBy([] { QueryRemoteDeviceList(0); }), linkTypeThenList(1));
}

// The read-outs write their fields at fixed offsets; the status read-out leaves the link type, neither writes the
// padding byte, and positions outside the list or unknown addresses write nothing.
TEST_F(FlatLeaTest, ReadOutsWriteTheirFieldsAtFixedOffsets)
{
    device->UpdateRemoteDeviceStatus(listed(kFirst, 0x12, 3, 2, 0x20));
    device->UpdateRemoteDeviceStatus(listed(kSecond, 0x34, 4, 1, 0x10));
    // Prefilling with 0xEE makes untouched bytes visible: whatever still reads 0xEE afterwards was
    // not written.
    auto fresh = [] {
        std::array<uint8_t, sizeof(RemoteDeviceInfo)> raw;
        raw.fill(0xEE);
        return raw;
    };
    auto asRecord = [](std::array<uint8_t, sizeof(RemoteDeviceInfo)>& raw) {
        return reinterpret_cast<RemoteDeviceInfo*>(raw.data());
    };

    auto raw = fresh();
    GetRemoteDeviceListResult(0, 1, asRecord(raw));
    Bytes expected = kSecond;
    // After the seven address bytes comes the untouched padding at offset 7, then the remote id
    // 0x34 as two bytes, low byte first, group 4 at offset 10, status 0x10 at 11 and link type 1
    // at 13, the last of 14 bytes.
    expected.insert(expected.end(), {0xEE, 0x34, 0x00, 4, 0x10, 1, 1});
    EXPECT_EQ(Bytes(raw.begin(), raw.end()), expected);

    raw = fresh();
    GetRemoteDeviceStatus(0, connParam(kFirst), asRecord(raw));
    expected = kFirst;
    // The final 0xEE is the link type at offset 13: the entry holds 2, yet this read-out leaves
    // the byte alone.
    expected.insert(expected.end(), {0xEE, 0x12, 0x00, 3, 0x20, 1, 0xEE});
    EXPECT_EQ(Bytes(raw.begin(), raw.end()), expected);

    // Two entries are listed, so 0 and 1 are valid; 2 is the first position past the end.
    for (int position : {-1, 2, 1000}) {
        raw = fresh();
        GetRemoteDeviceListResult(0, position, asRecord(raw));
        EXPECT_EQ(raw, fresh()) << position;
    }
    raw = fresh();
    GetRemoteDeviceStatus(0, connParam({9, 9, 9, 9, 9, 9, 9}), asRecord(raw));
    EXPECT_EQ(raw, fresh());

    // A remote device's handle reaches no list function.
    raw = fresh();
    // 0x0012 joins the dongle's handle 0 with the remote id 0x12 of a listed device, so it is
    // refused although that device is known.
    GetRemoteDeviceListResult(0x0012, 0, asRecord(raw));
    GetRemoteDeviceStatus(0x0012, connParam(kFirst), asRecord(raw));
    EXPECT_EQ(raw, fresh());
    EXPECT_TRUE(sentBy([] {
                    QueryRemoteDeviceList(0x0012);
                    SetAudioActiveDevice(0x0012, connParam(kFirst));
                }).empty());

    // On an empty list nothing is written either.
    reset();
    raw = fresh();
    GetRemoteDeviceListResult(0, 0, asRecord(raw));
    EXPECT_EQ(raw, fresh());
}

// The audio-active device is chosen by the group of the listed address; an address not listed gives group 255.
TEST_F(FlatLeaTest, AudioActiveDeviceIsChosenByGroup)
{
    device->UpdateRemoteDeviceStatus(listed(kFirst, 0x12, 3, 2));
    EXPECT_EQ(sentBy([] { SetAudioActiveDevice(0, connParam(kFirst)); }), (Sent{{0x2C95, {0x01, 3}}}));
    // An unlisted address still sends the command, with 0xFF in place of the group.
    EXPECT_EQ(sentBy([] { SetAudioActiveDevice(0, connParam(kSecond)); }), (Sent{{0x2C95, {0x01, 0xFF}}}));
}

// The stored values and the one-call forwarders.
TEST_F(FlatLeaTest, ForwardersReachTheDongle)
{
    SetConnectiontMode(0, 3);
    EXPECT_EQ(GetConnectiontMode(0), 3);
    EXPECT_EQ(GetConnectiontMode(0x4200), 0) << "no device";
    EXPECT_TRUE(sentBy([] {}).empty()) << "the mode is only stored";

    // The entry is given to the simulated chip and not to the device object, so the group 3 read
    // at the end can come only from the status answer.
    rig->responder.edit([&](auto&, auto&, auto& dongle, auto&) { dongle.connected = {{kFirst, 0x12, 3, 0x20}}; });
    const Sent sent = sentBy([] {
        GetLeaDongleStreamModeEx(0);
        SetLeaDongleStreamModeEx(0, 1);
        ScanRemoteDevice(0, ScanParam{10});
        StopScanRemoteDevice(0);
        QueryRemoteDeviceStatus(0, connParam(kFirst));
        SetDevLinkType(0, 2);
        SendCustomCommand(0, nullptr);
    });
    std::vector<uint16_t> ids;
    for (const auto& [id, payload] : sent) ids.push_back(id);
    // Seven calls give six commands: starting and stopping the scan share 0x2C90, and the custom
    // command with a null pointer sends nothing. The comparison also fixes their order.
    EXPECT_EQ(ids, (std::vector<uint16_t>{0x2206, 0x2205, 0x2C90, 0x2C90, 0x2C93, 0x2CB2}));
    EXPECT_EQ(device->GetDevLinkType(), 2);
    EXPECT_EQ(device->QueryRemoteDeviceGroupId(kFirst), 3) << "the status answer entered the device";
}

// Custom records with a length above 512: no byte beyond the data field travels.
TEST_F(FlatLeaTest, CustomRecordsCarryAtMostTheirDataField)
{
    NvSettings write;
    write.nv_key = 0xF123;
    write.length = 600;
    std::fill(std::begin(write.data), std::end(write.data), 0xAB);
    const Sent nvWrite = sentBy([&] { CustomWriteNvEx(0, write); });
    ASSERT_EQ(nvWrite.size(), 1u);
    EXPECT_EQ(nvWrite[0].first, 0x0A0D);
    // Two key bytes plus the 512 bytes of the data field, although the length says 600.
    EXPECT_EQ(nvWrite[0].second.size(), 2u + 512u);
    EXPECT_EQ(rig->responder.agent().nv[0xF123], Bytes(512, 0xAB));

    NvSettings read = write;
    read.length = 700;
    const Sent nvRead = sentBy([&] { CustomReadNvEx(0, read); });
    ASSERT_EQ(nvRead.size(), 1u);
    EXPECT_EQ(nvRead[0].first, 0x0A0C);
    // The key 0xF123 travels low byte first.
    EXPECT_EQ(Bytes(nvRead[0].second.begin(), nvRead[0].second.begin() + 2), (Bytes{0x23, 0xF1}));

    // A raw command of the whole data field (its own header announces 508 bytes after the id).
    CmdSettings command;
    command.length = 900;
    command.resp_type = 0x5B;
    // Bytes 0xFC 0x01 give 0x01FC, which is 508: two id bytes and 506 of payload. With the six
    // header bytes that fills the 512-byte field exactly, and 0x34 0x12 is the id 0x1234.
    const Bytes header{0x05, 0x5A, 0xFC, 0x01, 0x34, 0x12};
    std::copy(header.begin(), header.end(), command.data);
    std::fill(command.data + header.size(), std::end(command.data), 0xCD);
    const Sent raw = sentBy([&] { SendCustomCommandEx(0, command); });
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_EQ(raw[0].first, 0x1234);
    EXPECT_EQ(raw[0].second, Bytes(506, 0xCD));
    CustomCommandReceiverStopEx(0);
}

// A handle that names no device does nothing, whatever the function.
TEST_F(FlatLeaTest, HandlesNamingNoDeviceDoNothing)
{
    EXPECT_TRUE(sentBy([] {
                    // 0x0100 and 0x0177 lie in the range of a second device that is not open here.
                    // 0x0099 shares its high byte with the open dongle, so it shows that the low
                    // byte counts too.
                    for (unsigned short handle : {0x0100, 0x0177, 0x0099}) {
                        GetLeaDongleStreamModeEx(handle);
                        SetLeaDongleStreamModeEx(handle, 1);
                        ScanRemoteDevice(handle, ScanParam{1});
                        StopScanRemoteDevice(handle);
                        QueryRemoteDeviceStatus(handle, connParam(kFirst));
                        GetAudioActiveDevice(handle);
                        SetConnectiontMode(handle, 2);
                        SetDevLinkType(handle, 1);
                        CustomReadNvEx(handle, NvSettings{});
                        CustomWriteNvEx(handle, NvSettings{});
                        SendCustomCommandEx(handle, CmdSettings{});
                        CustomCommandReceiverStopEx(handle);
                        StartLogDumpEx(handle);
                        TriggerLogDumpEx(handle);
                        ConnectRemoteDevice(handle, connParam(kFirst));
                        DisconnectRemoteDevice(handle, connParam(kFirst));
                        QueryRemoteDeviceList(handle);
                        SetAudioActiveDevice(handle, connParam(kFirst));
                    }
                }).empty());
    // Mode 2 was set through the other handles; the 0 here shows that none of those calls reached
    // the open dongle.
    EXPECT_EQ(GetConnectiontMode(0), 0);
}
