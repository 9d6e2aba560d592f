#include "PacketTestSupport.h"

#include "chipsdk/command/dongle/GetLeaDongleStreamModeCmd.h"
#include "chipsdk/command/dongle/SetLeaDongleStreamModeCmd.h"
#include "chipsdk/command/lea/LEAConnectResult.h"
#include "chipsdk/command/lea/LEAConnectedListResult.h"
#include "chipsdk/command/lea/RcpLEACheckDeviceStatus.h"
#include "chipsdk/command/lea/RcpLEAConnect.h"
#include "chipsdk/command/lea/RcpLEAGetActiveDev.h"
#include "chipsdk/command/lea/RcpLEAGetDeviceList.h"
#include "chipsdk/command/lea/RcpLEAGetDeviceStatus.h"
#include "chipsdk/command/lea/RcpLEAScan.h"
#include "chipsdk/command/lea/RcpLEASetLinkType.h"
#include "chipsdk/command/lea/RcpLEASwitchActiveDev.h"

using namespace chipsdk;
using namespace packettest;

namespace {

constexpr std::uint16_t kHandle = 0x0000;
const Bytes kAddress = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x01};

template <typename Packet>
std::shared_ptr<Packet> built(std::function<void(Packet&)> set = nullptr)
{
    auto packet = std::make_shared<Packet>(kHandle);
    if (set) set(*packet);
    packet->genRcpPacket();
    return packet;
}

template <typename Packet>
void setAddress(Packet& packet)
{
    packet.mAddress = kAddress;
}

// A device-list answer: status, then `entries` entries of 10 bytes and `extra` stray bytes.
Bytes listAnswer(std::size_t entries, std::size_t extra)
{
    Bytes tail = {0x00};
    for (std::size_t i = 0; i < entries; ++i) {
        for (std::uint8_t b = 0; b < 7; ++b) tail.push_back(static_cast<std::uint8_t>(0x10 * (i + 1) + b));
        tail.push_back(static_cast<std::uint8_t>(0x81 + i)); // remote handle id
        tail.push_back(static_cast<std::uint8_t>(i));        // group id
        tail.push_back(0x40);                                // attribute
    }
    tail.insert(tail.end(), extra, 0xEE);
    return answer(0x5B, 0x2C94, tail);
}

} // namespace

TEST(LeaPackets, RequestFrames)
{
    const auto stop = [](RcpLEAScan& p) {
        p.mScanEnable = 0;
        p.mScanParam = 0x1234;
    };
    const auto disconnect = [](RcpLEAConnect& p) {
        p.mConnect = 0;
        p.mAddress = kAddress;
    };
    const auto linkType = [](RcpLEASetLinkType& p) { p.mLinkType = 2; };
    const auto group3 = [](RcpLEASwitchActiveDev& p) { p.mActiveDevice = 3; };
    runBuildCases({
        {"scan with defaults",
         maker<RcpLEAScan>(kHandle),
         {0x00, 0x05, 0x5A, 0x05, 0x00, 0x90, 0x2C, 0x01, 0x0A, 0x00}},
        {"scan stopped", makerWith<RcpLEAScan>(stop, kHandle), request(0, 0x5A, 0x2C90, {0x00, 0x34, 0x12})},
        {"connect with defaults", maker<RcpLEAConnect>(kHandle),
         request(0, 0x5A, 0x2C92, concat({{0x01}, Bytes(7, 0)}))},
        {"disconnect", makerWith<RcpLEAConnect>(disconnect, kHandle),
         request(0, 0x5A, 0x2C92, concat({{0x00}, kAddress}))},
        {"device list", maker<RcpLEAGetDeviceList>(kHandle), {0x00, 0x05, 0x5A, 0x02, 0x00, 0x94, 0x2C}},
        {"device status", makerWith<RcpLEAGetDeviceStatus>(setAddress<RcpLEAGetDeviceStatus>, kHandle),
         request(0, 0x5A, 0x2C93, kAddress)},
        {"device check", makerWith<RcpLEACheckDeviceStatus>(setAddress<RcpLEACheckDeviceStatus>, kHandle),
         request(0, 0x5A, 0x2C93, kAddress)},
        {"active device", maker<RcpLEAGetActiveDev>(kHandle), {0x00, 0x05, 0x5A, 0x04, 0x00, 0x95, 0x2C, 0x00, 0xFF}},
        {"switch with the default", maker<RcpLEASwitchActiveDev>(kHandle), request(0, 0x5A, 0x2C95, {0x01, 0xFF})},
        {"switch to group 3", makerWith<RcpLEASwitchActiveDev>(group3, kHandle),
         request(0, 0x5A, 0x2C95, {0x01, 0x03})},
        {"link type", makerWith<RcpLEASetLinkType>(linkType, kHandle), request(0, 0x5A, 0x2CB2, {0x02})},
        {"stream mode", maker<GetLeaDongleStreamModeCmd>(kHandle), request(0, 0x5A, 0x2206, {})},
        {"stream mode 1",
         maker<SetLeaDongleStreamModeCmd>(kHandle, 1),
         {0x00, 0x05, 0x5A, 0x03, 0x00, 0x05, 0x22, 0x01}},
    });
    EXPECT_EQ(RcpLEAConnect(kHandle).mTimeoutMs, 9000u);
    EXPECT_EQ(RcpLEAGetDeviceList(kHandle).mTimeoutMs, 5000u);
    EXPECT_EQ(RcpLEAScan(1).mTag, "RcpLEAScan(0x0001)");
}

TEST(LeaPackets, DeviceListCountsWholeEntries)
{
    const struct {
        const char* name;
        Bytes answer;
        std::size_t entries;
    } cases[] = {
        {"7 bytes: no device", listAnswer(0, 0), 0},
        {"16 bytes: a partial entry", listAnswer(0, 9), 0},
        {"26 bytes: one device", listAnswer(1, 9), 1},
        {"27 bytes: two devices", listAnswer(2, 0), 2},
    };
    for (const auto& c : cases) {
        const auto packet = built<RcpLEAGetDeviceList>([](auto& p) { p.mLinkType = 2; });
        Bytes response = c.answer;
        ASSERT_TRUE(packet->respParser(response)) << c.name;
        ASSERT_EQ(packet->getResult().size(), 1u) << c.name;
        const auto list = std::dynamic_pointer_cast<LEAConnectedListResult>(packet->getResult()[0]);
        ASSERT_NE(list, nullptr) << c.name;
        ASSERT_EQ(list->status_list.size(), c.entries) << c.name;
        for (std::size_t i = 0; i < c.entries; ++i) {
            const LEAStatusResult& entry = list->status_list[i];
            EXPECT_EQ(entry.address[0], 0x10 * (i + 1)) << c.name;
            EXPECT_EQ(entry.address.size(), 7u) << c.name;
            EXPECT_EQ(entry.remote_handle_id, 0x81 + i) << c.name;
            EXPECT_EQ(entry.group_id, i) << c.name;
            EXPECT_EQ(entry.attribute, 0x40) << c.name;
            EXPECT_EQ(entry.link_type, 2) << c.name;
            EXPECT_EQ(entry.connection_status, 1) << c.name;
        }
    }
}

TEST(LeaPackets, DeviceStatus)
{
    // Not connected: a result for the address asked, and the command counts as passed.
    auto packet = built<RcpLEAGetDeviceStatus>(setAddress<RcpLEAGetDeviceStatus>);
    Bytes notConnected = answer(0x5B, 0x2C93, {0xFF});
    ASSERT_TRUE(packet->respParser(notConnected));
    EXPECT_TRUE(packet->isStatusPass());
    auto status = std::dynamic_pointer_cast<LEAStatusResult>(packet->getResult().at(0));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->address, kAddress);
    EXPECT_EQ(status->remote_handle_id, 0x00FF);
    EXPECT_EQ(status->group_id, 0xFF);
    EXPECT_EQ(status->attribute, 0xFF);
    EXPECT_EQ(status->connection_status, 0);

    // Connected: the device's own values.
    packet = built<RcpLEAGetDeviceStatus>(setAddress<RcpLEAGetDeviceStatus>);
    Bytes connected = answer(0x5B, 0x2C93, concat({{0x00}, kAddress, {0x83, 0x02, 0x10}}));
    ASSERT_TRUE(packet->respParser(connected));
    status = std::dynamic_pointer_cast<LEAStatusResult>(packet->getResult().at(0));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->address, kAddress);
    EXPECT_EQ(status->remote_handle_id, 0x0083);
    EXPECT_EQ(status->group_id, 0x02);
    EXPECT_EQ(status->attribute, 0x10);
    EXPECT_EQ(status->connection_status, 1);
    EXPECT_EQ(status->link_type, 0);

    const Bytes connectedTail = concat({kAddress, {0x83, 0x02, 0x10}});
    const auto statusPacket = makerWith<RcpLEAGetDeviceStatus>(setAddress<RcpLEAGetDeviceStatus>, kHandle);
    const auto resultCount = [&](const Bytes& response) {
        const auto p = statusPacket();
        Bytes copy = response;
        const bool accepted = p->respParser(copy);
        return std::make_tuple(accepted, p->mErrorCode, p->getResult().size());
    };
    // Decoded only after the recipient, length, type and id checks passed.
    EXPECT_EQ(resultCount(answer(0x5B, 0x2C93, concat({{0xFF}}), 0x80)),
              std::make_tuple(false, ErrorDef::ERROR_STATUS, std::size_t{0}));
    EXPECT_EQ(resultCount(answer(0x5B, 0x2C94, concat({{0xFF}}))),
              std::make_tuple(false, ErrorDef::ERROR_STATUS, std::size_t{0}));
    EXPECT_EQ(resultCount(answer(0x5D, 0x2C93, concat({{0xFF}}))),
              std::make_tuple(false, ErrorDef::ERROR_STATUS, std::size_t{0}));
    EXPECT_EQ(resultCount({0x00, 0x05}), std::make_tuple(false, ErrorDef::ERROR_STATUS, std::size_t{0}));
    // A connected answer cut short is not read past its end.
    EXPECT_EQ(
        resultCount(answer(0x5B, 0x2C93, concat({{0x00}, Bytes(connectedTail.begin(), connectedTail.end() - 1)}))),
        std::make_tuple(false, kShort, std::size_t{0}));
    // Another state is decoded as a connected device, with the failed status kept.
    const auto other = statusPacket();
    Bytes otherState = answer(0x5B, 0x2C93, concat({{0x01}, connectedTail}));
    EXPECT_TRUE(other->respParser(otherState));
    EXPECT_FALSE(other->isStatusPass());
    EXPECT_EQ(other->getResult().size(), 1u);
}

TEST(LeaPackets, Answers)
{
    const auto address = setAddress<RcpLEAConnect>;
    const auto check = makerWith<RcpLEACheckDeviceStatus>(setAddress<RcpLEACheckDeviceStatus>, kHandle);
    runParseCases({
        {"scan", maker<RcpLEAScan>(kHandle), answer(0x5B, 0x2C90, {0x00}), true, kFresh, true, {}},
        {"scan refused: ERROR_STATUS",
         maker<RcpLEAScan>(kHandle),
         answer(0x5B, 0x2C90, {0x02}),
         false,
         ErrorDef::ERROR_STATUS,
         false,
         {}},
        {"scan, another id: ERROR_STATUS",
         maker<RcpLEAScan>(kHandle),
         answer(0x5B, 0x2C91, {0x00}),
         false,
         ErrorDef::ERROR_STATUS,
         true,
         {}},
        {"connect without success status",
         makerWith<RcpLEAConnect>(address, kHandle),
         answer(0x5B, 0x2C92, concat({{0x00, 0x00}, kAddress})),
         true,
         kFresh,
         true,
         {}},
        {"connect for another address",
         makerWith<RcpLEAConnect>(address, kHandle),
         answer(0x5B, 0x2C92, concat({{0x00, 0x01}, Bytes(7, 0x99)})),
         false,
         kFresh,
         true,
         {}},
        {"connect answer cut short",
         makerWith<RcpLEAConnect>(address, kHandle),
         answer(0x5B, 0x2C92, concat({{0x00, 0x01}, Bytes(kAddress.begin(), kAddress.end() - 1)})),
         false,
         kShort,
         true,
         {}},
        {"device check: connected", check, answer(0x5B, 0x2C93, {0x00}), true, kFresh, true, {}},
        {"device check: not connected",
         check,
         answer(0x5B, 0x2C93, {0xFF}),
         false,
         ErrorDef::REMOTE_NOT_CONNECTED,
         false,
         {}},
        {"device check: another state", check, answer(0x5B, 0x2C93, {0x01}), true, ErrorDef::ERROR_STATUS, false, {}},
        {"device check: another recipient",
         check,
         answer(0x5B, 0x2C93, {0xFF}, 0x80),
         false,
         ErrorDef::ERROR_STATUS,
         false,
         {}},
        {"device check: too short", check, {0x00, 0x05, 0x5B}, false, ErrorDef::ERROR_STATUS, false, {}},
        {"active device",
         maker<RcpLEAGetActiveDev>(kHandle),
         answer(0x5B, 0x2C95, {0x00, 0x00, 0x03}),
         true,
         kFresh,
         true,
         {{0x03}}},
        {"active device: a set answer",
         maker<RcpLEAGetActiveDev>(kHandle),
         answer(0x5B, 0x2C95, {0x00, 0x01, 0x03}),
         false,
         BaseRcpPacket::kEchoMismatchError,
         false,
         {}},
        {"active device without the device",
         maker<RcpLEAGetActiveDev>(kHandle),
         answer(0x5B, 0x2C95, {0x00, 0x00}),
         false,
         kShort,
         true,
         {}},
        {"switched", maker<RcpLEASwitchActiveDev>(kHandle), answer(0x5B, 0x2C95, {0x00, 0x01}), true, kFresh, true, {}},
        {"switch: a get answer",
         maker<RcpLEASwitchActiveDev>(kHandle),
         answer(0x5B, 0x2C95, {0x00, 0x00}),
         false,
         BaseRcpPacket::kEchoMismatchError,
         false,
         {}},
        {"link type", maker<RcpLEASetLinkType>(kHandle), answer(0x5B, 0x2CB2, {0x00}), true, kFresh, true, {}},
        {"stream mode",
         maker<GetLeaDongleStreamModeCmd>(kHandle),
         answer(0x5B, 0x2206, {0x00, 0x02}),
         true,
         kFresh,
         true,
         {{0x02}}},
        // The dongle's own commands keep the frame check's code.
        {"stream mode, another id",
         maker<GetLeaDongleStreamModeCmd>(kHandle),
         answer(0x5B, 0x2205, {0x00, 0x02}),
         false,
         ErrorDef::UNEXPECTED_RESPONSE_RCP_ID,
         true,
         {}},
        {"stream mode set",
         maker<SetLeaDongleStreamModeCmd>(kHandle, 1),
         answer(0x5B, 0x2205, {0x00}),
         true,
         kFresh,
         true,
         {}},
        {"stream mode set, as an indication",
         maker<SetLeaDongleStreamModeCmd>(kHandle, 1),
         answer(0x5D, 0x2205, {0x00}),
         false,
         ErrorDef::UNEXPECTED_RESPONSE_RCP_TYPE,
         false,
         {}},
    });

    // An accepted connection.
    auto connect = built<RcpLEAConnect>(address);
    Bytes accepted = answer(0x5B, 0x2C92, concat({{0x00, 0x01}, kAddress}));
    ASSERT_TRUE(connect->respParser(accepted));
    const auto result = std::dynamic_pointer_cast<LEAConnectResult>(connect->getResult().at(0));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->connect_status, 1);
    EXPECT_EQ(result->address, kAddress);
}

TEST(LeaPackets, StatusResultCopiesEveryField)
{
    LEAStatusResult original;
    original.mResultBytes = {1, 2};
    original.address = {9, 9, 9, 9, 9, 9, 9};
    original.remote_handle_id = 0x85;
    original.group_id = 4;
    original.attribute = 5;
    original.connection_status = 0;
    original.link_type = 2;
    LEAStatusResult copy;
    copy = original;
    EXPECT_EQ(copy.mResultBytes, original.mResultBytes);
    EXPECT_EQ(copy.address, original.address);
    EXPECT_EQ(copy.remote_handle_id, 0x85);
    EXPECT_EQ(copy.group_id, 4);
    EXPECT_EQ(copy.attribute, 5);
    EXPECT_EQ(copy.connection_status, 0);
    EXPECT_EQ(copy.link_type, 2);
    const LEAStatusResult fresh;
    EXPECT_EQ(fresh.address, Bytes(7, 0));
    EXPECT_EQ(fresh.remote_handle_id, 0x0081);
    EXPECT_EQ(fresh.attribute, 0xFF);
    EXPECT_EQ(fresh.connection_status, 1);
}
