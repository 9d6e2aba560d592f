#include "chipsdk/crypto/Sha256.h"
#include "chipsdk/records/fota/FotaDataMap.h"
#include "chipsdk/records/fota/FotaSettings.h"
#include "chipsdk/records/fota/MapKey.h"
#include "chipsdk/records/fota/MapKeyDual.h"
#include "chipsdk/records/fota/PartitionData.h"
#include "chipsdk/records/fota/StoragePageData.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

using namespace chipsdk;

namespace {

std::array<std::uint8_t, 4096> patternBlock()
{
    std::array<std::uint8_t, 4096> block{};
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return block;
}

// A handle that no earlier test in this process has looked up: the map is process-wide, so a
// test that counts its records must not meet handles of an earlier run (--gtest_repeat).
short unusedHandle()
{
    static short next = 0x0501;
    return next++;
}

} // namespace

TEST(FotaDataMap, HandsOutOneRecordPerHandle)
{
    auto* map = FotaDataMap::getInstance();
    EXPECT_EQ(map, FotaDataMap::getInstance());
    const short handle = unusedHandle();
    const short missing = unusedHandle();

    const std::size_t before = map->size();
    EXPECT_EQ(map->GetFotaData(-1), nullptr);
    EXPECT_EQ(map->size(), before);

    const auto first = map->GetFotaData(handle);
    ASSERT_NE(first, nullptr);
    first->mReconnectCount = 9;
    EXPECT_EQ(map->GetFotaData(handle), first);
    EXPECT_EQ(map->GetFotaData(handle)->mReconnectCount, 9u);

    // Replacing works only for a handle that has a record.
    map->SetFotaData(missing, std::make_shared<FotaData>());
    EXPECT_EQ(map->size(), before + 1);
    const auto replacement = std::make_shared<FotaData>();
    map->SetFotaData(handle, replacement);
    EXPECT_EQ(map->GetFotaData(handle), replacement);
}

TEST(FotaDataMap, FirstLookupsFromManyThreadsAgreeOnOneRecord)
{
    constexpr short kHandle = 0x0A00;
    std::vector<std::shared_ptr<FotaData>> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = FotaDataMap::getInstance()->GetFotaData(kHandle); });
    for (auto& thread : threads) thread.join();
    for (const auto& record : seen) EXPECT_EQ(record, seen.front());
}

TEST(FotaData, NewRecordHoldsTheDefaults)
{
    const FotaData data;
    EXPECT_EQ(data.mFotaMode, FotaMode::Active);
    EXPECT_EQ(data.mBatteryThreshold, 50);
    EXPECT_EQ(data.mBlockSize, 4096u);
    EXPECT_EQ(data.mLargeSizeCopy, 0x40000u);
    EXPECT_EQ(data.mPagesPerCommand, 2u);
    EXPECT_EQ(data.mAgentStorageType, 0xFF);
    EXPECT_EQ(data.mPartnerStorageType, 0xFF);
    EXPECT_EQ(data.mAgentPartitionAddress, 0xFFFFu);
    EXPECT_EQ(data.mPartnerPartitionAddress, 0xFFFFu);
    EXPECT_EQ(data.mEraseStatusQuerySize, 0x80000u);
    EXPECT_EQ(data.mSingleFotaState, 0xFFFFu);
    EXPECT_EQ(data.mSkipType, SkipType::SkipNone);
    EXPECT_EQ(data.mFotaStatus, FotaStatus::STATUS_UNKNOWN);
    EXPECT_EQ(data.mActingSingleAction, SingleActionEnum::UNKNOWN);
    EXPECT_EQ(data.mIsActive, 1u);
    EXPECT_EQ(data.mCmdRecipient, RECIPIENT_LOCAL);
    EXPECT_TRUE(data.mAgentPartitionList.empty());
}

TEST(FotaData, TargetRoleMapsToTheRoute)
{
    const struct {
        MarloCmdRecipient target;
        MarloCmdRecipient route;
    } cases[] = {
        {RECIPIENT_FOTA_AGENT, RECIPIENT_LOCAL},
        {RECIPIENT_FOTA_PARTNER, RECIPIENT_REMOTE},
        {RECIPIENT_FOTA_REMOTE_PARTNER, RECIPIENT_REMOTE},
        {RECIPIENT_BT_HID, RECIPIENT_BT_HID},
        {RECIPIENT_LOCAL_PARTNER, RECIPIENT_LOCAL_PARTNER},
    };
    for (const auto& c : cases) {
        FotaData data;
        storeTargetDeviceRole(data, c.target);
        EXPECT_EQ(data.mTargetDeviceRole, c.target);
        EXPECT_EQ(data.mCmdRecipient, c.route) << "target " << c.target;
    }
}

TEST(FotaData, ProgramCommandCountRoundsUp)
{
    const struct {
        std::uint32_t blocks;
        std::uint32_t pagesPerCommand;
        std::uint32_t commands;
    } cases[] = {{3, 3, 16}, {3, 2, 24}, {1, 3, 6}, {0, 3, 0}, {5, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(programCommandCount(c.blocks, c.pagesPerCommand), c.commands)
            << c.blocks << " blocks, " << c.pagesPerCommand << " pages a command";
}

TEST(FotaSettings, DefaultsAndCopies)
{
    FotaSettings settings;
    EXPECT_EQ(settings.mBatteryThreshold, 50);
    EXPECT_EQ(settings.mSetting512, 512);
    EXPECT_EQ(settings.mSetting1, 1);
    EXPECT_TRUE(settings.mAgentBinPath.empty());
    settings.mAgentBinPath = "/tmp/agent.bin";
    settings.mPartnerBinPath = "/tmp/partner.bin";
    settings.mBatteryThreshold = 30;
    const FotaSettings copy = settings;
    EXPECT_EQ(copy.mAgentBinPath, "/tmp/agent.bin");
    EXPECT_EQ(copy.mPartnerBinPath, "/tmp/partner.bin");
    EXPECT_EQ(copy.mBatteryThreshold, 30);
}

TEST(PartitionData, DigestCoversTheGivenLength)
{
    const auto block = patternBlock();
    const PartitionData whole(0x12000, block, 4096);
    EXPECT_EQ(whole.mAddress, 0x12000u);
    EXPECT_EQ(whole.mLength, 4096);
    EXPECT_EQ(whole.mSha256, Sha256::digest(block.data(), 4096));
    EXPECT_TRUE(whole.mIsDiff);
    EXPECT_FALSE(whole.mSkipCompare);

    const PartitionData part(0x13000, block, 100);
    EXPECT_EQ(part.mSha256, Sha256::digest(block.data(), 100));
    EXPECT_NE(part.mSha256, whole.mSha256);
}

TEST(PartitionData, LengthOutsideTheBlockLeavesTheDefaultRecord)
{
    const PartitionData empty;
    for (const int length : {4097, -1}) {
        const PartitionData record(0x12000, patternBlock(), length);
        EXPECT_EQ(record.mAddress, 0u) << length;
        EXPECT_EQ(record.mLength, 0) << length;
        EXPECT_EQ(record.mData, empty.mData) << length;
        EXPECT_EQ(record.mSha256, empty.mSha256) << length;
        EXPECT_TRUE(record.mIsDiff) << length;
    }
}

TEST(StoragePageData, RawFormIsCheckByteAddressAndPage)
{
    std::array<std::uint8_t, 256> page{};
    for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(0xFF - i);
    const auto raw = StoragePageData(0x5C, 0x12000, page).toRaw();
    ASSERT_EQ(raw.size(), 261u);
    EXPECT_EQ(std::vector<std::uint8_t>(raw.begin(), raw.begin() + 5),
              (std::vector<std::uint8_t>{0x5C, 0x00, 0x20, 0x01, 0x00}));
    EXPECT_TRUE(std::equal(page.begin(), page.end(), raw.begin() + 5));
}

TEST(MapKeys, OrderAsTheCompareTablesNeed)
{
    std::map<MapKey, int> single;
    single[MapKey{0x1000, 1}] = 1;
    single[MapKey{0x1000, 0}] = 2; // same address: the same entry
    single[MapKey{0x0800, 0}] = 3;
    ASSERT_EQ(single.size(), 2u);
    EXPECT_EQ(single.begin()->second, 3);
    EXPECT_EQ(single.at(MapKey{0x1000, 7}), 2);

    EXPECT_TRUE((MapKeyDual{0x2000, 0} < MapKeyDual{0x1000, 1}));
    EXPECT_FALSE((MapKeyDual{0x1000, 1} < MapKeyDual{0x2000, 0}));
    EXPECT_TRUE((MapKeyDual{0x1000, 1} < MapKeyDual{0x2000, 1}));
}
