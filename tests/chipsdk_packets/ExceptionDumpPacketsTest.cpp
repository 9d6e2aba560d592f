#include "PacketTestSupport.h"

#include "chipsdk/base/EnumUtility.h"
#include "chipsdk/command/exception_dump/GetDumpAddressInfoResult.h"
#include "chipsdk/command/exception_dump/GetDumpRegionInfoResult.h"
#include "chipsdk/command/exception_dump/RcpGetDumpAddress.h"
#include "chipsdk/command/exception_dump/RcpGetDumpRegion.h"
#include "chipsdk/command/exception_dump/RcpReadPage.h"
#include "chipsdk/command/exception_dump/RcpTriggerLogDump.h"

using namespace chipsdk;
using namespace packettest;

namespace {

constexpr std::uint16_t kHandle = 0x0000;

std::function<void(RcpReadPage&)> page(std::uint32_t address)
{
    return [address](RcpReadPage& p) {
        p.mPageCount = 1;
        p.mPageAddress = address;
    };
}

Bytes pageAnswer(std::uint32_t address, std::size_t pageBytes)
{
    Bytes data(pageBytes);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
    return answer(0x5B, 0x0403, concat({{0x00, 0x00, 0x01, 0x00}, le32(address), data}));
}

} // namespace

TEST(ExceptionDumpPackets, RequestFrames)
{
    const auto miniDump = [](RcpGetDumpRegion& p) { p.mDumpType = 1; };
    const auto region2 = [](RcpGetDumpAddress& p) { p.mRegion = 2; };
    runBuildCases({
        {"mini-dump regions",
         makerWith<RcpGetDumpRegion>(miniDump, kHandle),
         {0x00, 0x05, 0x5A, 0x03, 0x00, 0x04, 0x1E, 0x01}},
        {"address of region 2",
         makerWith<RcpGetDumpAddress>(region2, kHandle),
         {0x00, 0x05, 0x5A, 0x07, 0x00, 0x05, 0x1E, 0x00, 0x02, 0x00, 0x00, 0x00}},
        {"one page",
         makerWith<RcpReadPage>(page(0x00123400), kHandle),
         {0x00, 0x05, 0x5A, 0x08, 0x00, 0x03, 0x04, 0x00, 0x01, 0x00, 0x34, 0x12, 0x00}},
        {"trigger", maker<RcpTriggerLogDump>(kHandle), {0x00, 0x05, 0x5A, 0x02, 0x00, 0x07, 0x1E}},
    });
    EXPECT_EQ(RcpReadPage(1).mTag, "RcpReadPage(0x0001)");
}

TEST(ExceptionDumpPackets, RegionAndAddressAnswers)
{
    RcpGetDumpRegion regions(kHandle);
    regions.mDumpType = 1;
    regions.genRcpPacket();
    Bytes regionAnswer = answer(0x5B, 0x1E04, concat({{0x00, 0x01}, le32(2), le32(5)}));
    ASSERT_TRUE(regions.respParser(regionAnswer));
    ASSERT_EQ(regions.getResult().size(), 1u);
    const auto region = std::dynamic_pointer_cast<GetDumpRegionInfoResult>(regions.getResult()[0]);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->mMinRegion, 2u);
    EXPECT_EQ(region->mMaxRegion, 5u);
    EXPECT_EQ(region->mDumpType, 1);
    EXPECT_TRUE(region->mResultBytes.empty());

    RcpGetDumpAddress addresses(kHandle);
    addresses.mRegion = 2;
    addresses.genRcpPacket();
    Bytes addressAnswer = answer(0x5B, 0x1E05, concat({{0x00, 0x00}, le32(0x1000), le32(0x00200000)}));
    ASSERT_TRUE(addresses.respParser(addressAnswer));
    const auto address = std::dynamic_pointer_cast<GetDumpAddressInfoResult>(addresses.getResult().at(0));
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->mLength, 0x1000u);
    EXPECT_EQ(address->mAddress, 0x00200000u);
    EXPECT_EQ(address->mDumpType, 0);
    EXPECT_EQ(address->mRegion, 2);

    // Answers cut before their last field are not taken.
    runParseCases({
        {"regions without the last index",
         maker<RcpGetDumpRegion>(kHandle),
         answer(0x5B, 0x1E04, concat({{0x00, 0x01}, le32(2), {0x05, 0x00, 0x00}})),
         false,
         kShort,
         true,
         {}},
        {"address without the address",
         maker<RcpGetDumpAddress>(kHandle),
         answer(0x5B, 0x1E05, concat({{0x00, 0x00}, le32(0x1000)})),
         false,
         kShort,
         true,
         {}},
        {"regions refused",
         maker<RcpGetDumpRegion>(kHandle),
         answer(0x5B, 0x1E04, concat({{0x01, 0x01}, le32(2), le32(5)})),
         false,
         ErrorDef::ERROR_STATUS,
         false,
         {}},
    });
}

TEST(ExceptionDumpPackets, PageAndTriggerAnswers)
{
    Bytes pageBytes(256);
    for (std::size_t i = 0; i < pageBytes.size(); ++i) pageBytes[i] = static_cast<std::uint8_t>(i);
    runParseCases({
        {"page",
         makerWith<RcpReadPage>(page(0x00123400), kHandle),
         pageAnswer(0x00123400, 256),
         true,
         kFresh,
         true,
         {pageBytes}},
        {"page of another address",
         makerWith<RcpReadPage>(page(0x00123400), kHandle),
         pageAnswer(0x00123500, 256),
         false,
         BaseRcpPacket::kEchoMismatchError,
         false,
         {}},
        {"page cut short",
         makerWith<RcpReadPage>(page(0x00123400), kHandle),
         pageAnswer(0x00123400, 255),
         false,
         kShort,
         true,
         {}},
        {"trigger answered with the log-dump type",
         maker<RcpTriggerLogDump>(kHandle),
         answer(0x5C, 0x1E07, {0x00}),
         true,
         kFresh,
         true,
         {}},
        {"trigger answered as a plain response",
         maker<RcpTriggerLogDump>(kHandle),
         answer(0x5B, 0x1E07, {0x00}),
         false,
         ErrorDef::ERROR_STATUS,
         false,
         {}},
        {"trigger answered by another recipient",
         maker<RcpTriggerLogDump>(kHandle),
         answer(0x5C, 0x1E07, {0x00}, 0x80),
         false,
         ErrorDef::ERROR_STATUS,
         false,
         {}},
    });
    EXPECT_EQ(EnumUtility::enum_to_string(BaseRcpPacket::kEchoMismatchError), "ERROR_STATUS");
}
