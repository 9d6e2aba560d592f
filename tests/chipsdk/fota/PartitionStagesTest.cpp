#include "FotaTaskSupport.h"
#include "chipsdk/base/CrcUtility.h"
#include "chipsdk/command/fota/RcpStoragePageProgram.h"
#include "chipsdk/task/fota/ComparePartitionStorageTask.h"
#include "chipsdk/task/fota/DiffFlashPartitionEraseStorageTask.h"
#include "chipsdk/task/fota/GetPartitionErasedStatusTask.h"
#include "chipsdk/task/fota/ProgramDiffFotaStorageTask.h"

using namespace chipsdk;
using namespace fotatest;
using chipsim::SimulatedFotaDevice;
using packettest::concat;
using packettest::le32;
using packettest::request;

namespace {

constexpr std::size_t kBlock = 4096;
constexpr uint32_t kBase = 0x00100000;

// The stages of one update against a simulated device whose partition starts at kBase.
class PartitionStagesTest : public FotaHandleTest {
protected:
    void SetUp() override
    {
        FotaHandleTest::SetUp();
        data->mAgentPartitionAddress = kBase;
        data->mAgentStorageType = 0x01;
        data->mPagesPerCommand = 2;
    }

    // A device whose partition holds `flash` at its start, and `image` as the firmware file.
    void prepare(const Bytes& image, const Bytes& flash, uint32_t base = kBase)
    {
        SimulatedFotaDevice::Settings settings;
        settings.partitionAddress = base;
        settings.initialFlash = flash;
        settings.image = image;
        simulated = std::make_unique<SimulatedFotaDevice>(settings);
        data->mAgentPartitionAddress = base;
        data->mAgentBinPath = writeFirmwareFile("image.bin", image);
    }

    std::vector<bool> marks(bool PartitionData::*mark)
    {
        std::vector<bool> values;
        for (const auto& [key, partition] : data->mAgentPartitionList) values.push_back(partition.*mark);
        return values;
    }
};

} // namespace

TEST_F(PartitionStagesTest, ReadsTheFileIntoPartitionsAndAsksOnceForEach512KB)
{
    struct Case {
        std::size_t fileSize;
        std::size_t partitions;
        std::vector<uint32_t> queryLengths;
        uint32_t programCommands;
    };
    const Case cases[] = {
        {10000, 3, {12288}, 24},
        {4096, 1, {4096}, 8},
        {0x80000, 128, {0x80000}, 1024},
        {0x80000 + 4096, 129, {0x80000, 4096}, 1032},
        {0, 1, {4096}, 8}, // an empty file is one erased block
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.fileSize);
        const Bytes image = firmwareImage(each.fileSize);
        prepare(image, {});
        auto task = run<GetPartitionErasedStatusTask>();
        ASSERT_EQ(data->mAgentPartitionList.size(), each.partitions);
        EXPECT_EQ(data->mAgentBlockCount, each.partitions);
        EXPECT_EQ(data->mAgentProgramCmdCount, each.programCommands);
        std::vector<uint32_t> lengths;
        for (const Bytes& frame : framesOf(*task))
            lengths.push_back(static_cast<uint32_t>(frame[13] | frame[14] << 8 | frame[15] << 16 | frame[16] << 24));
        EXPECT_EQ(lengths, each.queryLengths);
        // Every partition at its address, keyed by it, the last one padded with 0xFF.
        for (std::size_t i = 0; i < each.partitions; ++i) {
            const auto& [key, partition] = data->mAgentPartitionList[i];
            EXPECT_EQ(partition.mAddress, kBase + i * kBlock);
            EXPECT_EQ(key, PartitionImage::addressText(partition.mAddress));
            for (std::size_t at = 0; at < kBlock; at += 997) {
                const std::size_t offset = i * kBlock + at;
                EXPECT_EQ(partition.mData[at], offset < image.size() ? image[offset] : 0xFF);
            }
        }
    }
    EXPECT_EQ(PartitionImage::addressText(0x3000), "0x00300000");

    // The first query in bytes: storage type, role, address, length; tagged with its address.
    const Bytes image = firmwareImage(10000);
    prepare(image, {});
    auto task = run<GetPartitionErasedStatusTask>();
    EXPECT_EQ(tagsOf(*task), std::vector<std::string>{"GET_PARTITION_ERASE_STATUS_0x00001000(0x0100)"});
    EXPECT_EQ(framesOf(*task)[0], request(0x10, 0x5A, 0x0433, concat({{0x01, 0x00}, le32(kBase), le32(12288)})));
}

TEST_F(PartitionStagesTest, AFileThatCannotBeReadSendsNothingAndLeavesNoPartitions)
{
    prepare(firmwareImage(8192), {});
    data->mAgentBinPath = ::testing::TempDir() + "/no-such-image.bin";
    auto task = run<GetPartitionErasedStatusTask>();
    EXPECT_TRUE(task->getTaskCmdList().empty());
    EXPECT_TRUE(data->mAgentPartitionList.empty());
    auto compare = run<ComparePartitionStorageTask>();
    EXPECT_TRUE(compare->getTaskCmdList().empty());
}

TEST_F(PartitionStagesTest, MarksErasedPartitionsAndChoosesWhatAResumedRunSkips)
{
    const Bytes image = firmwareImage(8 * kBlock);
    struct Case {
        const char* what;
        std::initializer_list<std::size_t> erased;
        std::vector<bool> marks;
        SkipType skip;
    };
    const Case cases[] = {
        {"bitmap A0", {0, 2}, {true, false, true, false, false, false, false, false}, SkipType::Compare_stages},
        {"all erased", {0, 1, 2, 3, 4, 5, 6, 7}, std::vector<bool>(8, true), SkipType::CompareErase_stages},
        {"none erased", {}, std::vector<bool>(8, false), SkipType::SkipNone},
        {"last erased", {7}, {false, false, false, false, false, false, false, true}, SkipType::SkipNone},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        prepare(image, flashWith(image, 8, each.erased));
        auto task = run<GetPartitionErasedStatusTask>();
        EXPECT_EQ(marks(&PartitionData::mSkipCompare), each.marks);
        EXPECT_EQ(task->mSkipType, each.skip);
    }
}

TEST_F(PartitionStagesTest, JoinsErasedStatusByAddressAcrossA16MBBoundary)
{
    // Two queries, at 0x00F80000 and 0x01000000: as tag texts ("0x0000F800", "0x00000001") the second sorts first.
    const uint32_t base = 0x00F80000;
    const Bytes image = firmwareImage(0x80000 + 8 * kBlock);
    prepare(image, flashWith(image, 136, {1, 128 + 6}), base);
    auto task = run<GetPartitionErasedStatusTask>();
    ASSERT_EQ(task->getCmdCount(), 2);
    std::vector<bool> expected(136, false);
    expected[1] = expected[134] = true;
    EXPECT_EQ(marks(&PartitionData::mSkipCompare), expected);
}

TEST_F(PartitionStagesTest, ComparesDigestsInGroupsOf64AndAloneForTheLastPartitionNotErased)
{
    constexpr std::size_t kNone = SIZE_MAX;
    struct Case {
        const char* what;
        std::size_t blocks;
        // Blocks erased on the device: [first, last).
        std::pair<std::size_t, std::size_t> erasedOnDevice;
        // A block whose device copy differs from the file.
        std::size_t changedOnDevice;
        std::vector<std::string> tags;
        SkipType skip;
        // Every partition from here on is written (kNone: none of them), besides the erased ones at the end.
        std::size_t rewrittenFrom;
    };
    const Case cases[] = {
        {"one partition the device holds",
         1,
         {0, 0},
         kNone,
         {"RcpGetStoragePartitionSHA256_2_0x00001000(0x0100)"},
         SkipType::Erase_stages,
         kNone},
        {"65 partitions",
         65,
         {0, 0},
         kNone,
         {"RcpGetStoragePartitionSHA256_2_0x00001400(0x0100)", "RcpGetStoragePartitionSHA256_1_0x00001000(0x0100)"},
         SkipType::All_stages,
         kNone},
        {"130 partitions",
         130,
         {0, 0},
         kNone,
         {"RcpGetStoragePartitionSHA256_2_0x00101800(0x0100)", "RcpGetStoragePartitionSHA256_1_0x00001000(0x0100)",
          "RcpGetStoragePartitionSHA256_1_0x00001400(0x0100)", "RcpGetStoragePartitionSHA256_1_0x00001800(0x0100)"},
         SkipType::All_stages,
         kNone},
        {"last two erased",
         10,
         {8, 10},
         kNone,
         {"RcpGetStoragePartitionSHA256_2_0x00701000(0x0100)", "RcpGetStoragePartitionSHA256_1_0x00001000(0x0100)"},
         SkipType::Erase_stages,
         kNone},
        // A differing group: everything after its first partition is written again, whatever its own digest.
        {"first group differs",
         130,
         {0, 0},
         3,
         {"RcpGetStoragePartitionSHA256_2_0x00101800(0x0100)", "RcpGetStoragePartitionSHA256_1_0x00001000(0x0100)",
          "RcpGetStoragePartitionSHA256_1_0x00001400(0x0100)", "RcpGetStoragePartitionSHA256_1_0x00001800(0x0100)"},
         SkipType::SkipNone,
         0},
        // A group whose partitions are all erased sends no query and counts as different.
        {"a group all erased",
         130,
         {64, 128},
         kNone,
         {"RcpGetStoragePartitionSHA256_2_0x00101800(0x0100)", "RcpGetStoragePartitionSHA256_1_0x00001000(0x0100)",
          "RcpGetStoragePartitionSHA256_1_0x00001800(0x0100)"},
         SkipType::SkipNone,
         64},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const Bytes image = firmwareImage(each.blocks * kBlock);
        Bytes flash = flashWith(image, each.blocks, {});
        std::fill(flash.begin() + static_cast<std::ptrdiff_t>(each.erasedOnDevice.first * kBlock),
                  flash.begin() + static_cast<std::ptrdiff_t>(each.erasedOnDevice.second * kBlock), 0xFF);
        if (each.changedOnDevice != kNone) flash[each.changedOnDevice * kBlock + 5] ^= 0x5A;
        prepare(image, flash);
        run<GetPartitionErasedStatusTask>();
        auto compare = run<ComparePartitionStorageTask>();
        EXPECT_EQ(tagsOf(*compare), each.tags);
        EXPECT_EQ(compare->mSkipType, each.skip);
        std::vector<bool> differing(each.blocks, false);
        // Erased partitions nobody compared keep their differing mark (they are programmed, not erased).
        for (std::size_t block = each.erasedOnDevice.first; block < each.erasedOnDevice.second; ++block)
            differing[block] = true;
        if (each.rewrittenFrom != kNone)
            std::fill(differing.begin() + static_cast<std::ptrdiff_t>(each.rewrittenFrom), differing.end(), true);
        EXPECT_EQ(marks(&PartitionData::mIsDiff), differing);
    }
}

TEST_F(PartitionStagesTest, AFirstPartitionErasedSendsNoDigestQuery)
{
    const Bytes image = firmwareImage(4 * kBlock);
    prepare(image, flashWith(image, 4, {0}));
    run<GetPartitionErasedStatusTask>();
    EXPECT_TRUE(run<ComparePartitionStorageTask>()->getTaskCmdList().empty());
}

TEST_F(PartitionStagesTest, ErasesTheDifferingPartitionsNotErasedYetAndProgramsTheirPagesThatAreNotBlank)
{
    // Partition 0 differs and is not erased, 1 matches, 2 differs but is erased already, 3 differs and its last
    // page is blank in the file.
    Bytes image = firmwareImage(4 * kBlock);
    std::fill_n(image.begin() + 3 * kBlock + 15 * 256, 256, 0xFF);
    Bytes flash = flashWith(image, 4, {2});
    flash[5] ^= 1;
    flash[3 * kBlock + 5] ^= 1;
    prepare(image, flash);
    run<GetPartitionErasedStatusTask>();
    auto& list = data->mAgentPartitionList;
    list[1].second.mIsDiff = false; // as the comparison leaves it

    auto erase = run<DiffFlashPartitionEraseStorageTask>();
    EXPECT_EQ(tagsOf(*erase), (std::vector<std::string>{"PARTITION_ERASE_STORAGE_0x00001000(0x0100)",
                                                        "PARTITION_ERASE_STORAGE_0x00301000(0x0100)"}));
    EXPECT_EQ(framesOf(*erase)[0], request(0x10, 0x5A, 0x0404, concat({{0x01}, le32(0x1000), le32(kBase)})));
    EXPECT_EQ(erase->mName, "DiffFlashPartitionEraseStorageTask(0x0100)");

    auto program = run<ProgramDiffFotaStorageTask>();
    // 16 + 16 + 15 pages, two a command.
    EXPECT_EQ(program->getCmdCount(), 8 + 8 + 8);
    const auto first = std::dynamic_pointer_cast<RcpStoragePageProgram>(program->getTaskCmdList().front());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->mTag, "STORAGE_PAGE_PROGRAM_0x00001000(0x0100)");
    ASSERT_EQ(first->mPages.size(), 2u);
    EXPECT_EQ(first->mPages[1].mAddress, kBase + 256);
    EXPECT_EQ(first->mPages[0].mCrc, CrcUtility::CRC8(image.data(), 256, 0x98));
    const auto last = std::dynamic_pointer_cast<RcpStoragePageProgram>(program->getTaskCmdList().back());
    EXPECT_EQ(last->mPages.size(), 1u) << "15 pages: the last command carries one";
    EXPECT_EQ(simulated->crcRejections(), 0);

    // After erase and program the device holds the image.
    const Bytes held = simulated->flash();
    EXPECT_TRUE(std::equal(image.begin(), image.end(), held.begin()));
}

TEST_F(PartitionStagesTest, PagesOfZerosCarryCrcZeroAndOddPageCountsEndWithAShortCommand)
{
    Bytes image(5 * 256, 0x00);
    prepare(image, {});
    data->mAgentPartitionList.clear();
    run<GetPartitionErasedStatusTask>();
    auto program = run<ProgramDiffFotaStorageTask>();
    std::vector<std::size_t> perCommand;
    for (const auto& packet : program->getTaskCmdList()) {
        const auto pages = std::dynamic_pointer_cast<RcpStoragePageProgram>(packet);
        perCommand.push_back(pages->mPages.size());
        for (const auto& page : pages->mPages) EXPECT_EQ(page.mCrc, 0x00);
    }
    EXPECT_EQ(perCommand, (std::vector<std::size_t>{2, 2, 1}));
}
