#include "PacketTestSupport.h"

#include "chipsdk/command/fota/FotaBinFileCheck.h"
#include "chipsdk/command/fota/RcpFotaInquiry.h"
#include "chipsdk/command/relay_fota/DualRcpFotaInquiry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

using namespace chipsdk;
using namespace packettest;
namespace fs = std::filesystem;

namespace {

constexpr std::uint16_t kHandle = 0x0800;

// Firmware files of chosen sizes in a folder of their own, removed afterwards.
class FotaBinFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device random;
        mFolder = fs::temp_directory_path() / ("kestrova-fota-" + std::to_string(random()));
        fs::create_directories(mFolder);
        mData = freshFotaData(kHandle);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(mFolder, ignored);
    }

    std::string binFile(const std::string& name, std::uintmax_t size)
    {
        const auto path = mFolder / name;
        std::ofstream(path, std::ios::binary).put('\0');
        fs::resize_file(path, size);
        return path.string();
    }
    std::string missing() const { return (mFolder / "missing.bin").string(); }

    fs::path mFolder;
    std::shared_ptr<FotaData> mData;
};

Bytes inquiryAnswer(std::uint8_t storageType, std::uint32_t address, std::uint32_t length)
{
    return answer(0x5B, 0x1C00, concat({{0x00, 0x00, storageType}, le32(address), le32(length)}));
}

Bytes dualInquiryAnswer(std::uint8_t agentType, std::uint32_t agentAddress, std::uint32_t agentLength,
                        std::uint32_t partnerLength)
{
    return answer(0x5D, 0x1C14,
                  concat({{0x00, 0x00, agentType},
                          le32(agentAddress),
                          le32(agentLength),
                          {0x01},
                          le32(0x300000),
                          le32(partnerLength)}));
}

} // namespace

TEST_F(FotaBinFileTest, InquiryChecksTheFileAgainstThePartition)
{
    const struct {
        const char* name;
        std::uint32_t partitionLength;
        std::optional<std::uintmax_t> fileSize; // nothing: no file
        bool accepted;
        ErrorDef error;
    } cases[] = {
        {"file fills the partition but its last 4 KB", 1048576, 1044480, true, ErrorDef::RESPONSE_TIMEOUT},
        {"one byte more rounds up to a block too many", 1048576, 1044481, false,
         ErrorDef::FOTA_BIN_FILE_SIZE_TOO_LARGE},
        {"small file", 1048576, 10, true, ErrorDef::RESPONSE_TIMEOUT},
        {"partition of one block holds no image", 4096, 1, false, ErrorDef::FOTA_BIN_FILE_SIZE_TOO_LARGE},
        {"partition shorter than a block", 100, 0, false, ErrorDef::FOTA_BIN_FILE_SIZE_TOO_LARGE},
        {"partition length beyond 31 bits", 0xFFFFF000, 1044481, true, ErrorDef::RESPONSE_TIMEOUT},
        {"missing file", 1048576, std::nullopt, false, ErrorDef::FOTA_BIN_FILE_NOT_FOUND},
    };
    int index = 0;
    for (const auto& c : cases) {
        mData->mAgentBinPath =
            c.fileSize ? binFile("agent" + std::to_string(index++) + ".bin", *c.fileSize) : missing();
        RcpFotaInquiry packet(kHandle);
        packet.genRcpPacket();
        Bytes response = inquiryAnswer(0x01, 0x08012000, c.partitionLength);
        EXPECT_EQ(packet.respParser(response), c.accepted) << c.name;
        EXPECT_EQ(packet.mErrorCode, c.error) << c.name;
        EXPECT_EQ(packet.isStatusPass(), c.accepted) << c.name;
        EXPECT_TRUE(packet.getResult().empty()) << c.name;
        // The partition is stored whatever the file.
        EXPECT_EQ(mData->mAgentStorageType, 0x01) << c.name;
        EXPECT_EQ(mData->mAgentPartitionAddress, 0x08012000u) << c.name;
        EXPECT_EQ(mData->mAgentPartitionLength, c.partitionLength) << c.name;
    }
}

TEST_F(FotaBinFileTest, InquiryRefusesAFolderAndAShortAnswer)
{
    mData->mAgentBinPath = mFolder.string();
    RcpFotaInquiry folder(kHandle);
    folder.genRcpPacket();
    Bytes response = inquiryAnswer(0x01, 0x1000, 1048576);
    EXPECT_FALSE(folder.respParser(response));
    EXPECT_EQ(folder.mErrorCode, ErrorDef::FOTA_BIN_FILE_NOT_FOUND);

    mData->mAgentBinPath = binFile("agent.bin", 10);
    mData->mAgentPartitionLength = 0;
    RcpFotaInquiry cut(kHandle);
    cut.genRcpPacket();
    Bytes shortAnswer = answer(0x5B, 0x1C00, concat({{0x00, 0x00, 0x01}, le32(0x1000), {0x00, 0x00, 0x10}}));
    EXPECT_FALSE(cut.respParser(shortAnswer));
    EXPECT_EQ(cut.mErrorCode, ErrorDef::UNEXPECTED_RESPONSE_RCP_LENGTH);
    EXPECT_EQ(mData->mAgentPartitionLength, 0u);
}

TEST_F(FotaBinFileTest, PairedInquiryChecksBothSides)
{
    const std::string small = binFile("small.bin", 4096);
    const std::string large = binFile("large.bin", 0x80000);
    const struct {
        const char* name;
        std::string agentPath;
        std::string partnerPath;
        Bytes response;
        bool accepted;
        ErrorDef error;
    } cases[] = {
        {"both fit", small, small, dualInquiryAnswer(0x00, 0x1000, 0x100000, 0x100000), true,
         ErrorDef::RESPONSE_TIMEOUT},
        {"partner file too large", small, large, dualInquiryAnswer(0x00, 0x1000, 0x100000, 0x40000), false,
         ErrorDef::FOTA_BIN_FILE_SIZE_TOO_LARGE},
        {"agent file too large", large, small, dualInquiryAnswer(0x00, 0x1000, 0x40000, 0x100000), false,
         ErrorDef::FOTA_BIN_FILE_SIZE_TOO_LARGE},
        {"partner file missing", small, missing(), dualInquiryAnswer(0x00, 0x1000, 0x100000, 0x100000), false,
         ErrorDef::FOTA_BIN_FILE_NOT_FOUND},
        {"no usable agent partition", small, small, dualInquiryAnswer(0x00, 0x0000, 0x100000, 0x100000), false,
         ErrorDef::WRONG_PARTITION_ADDR},
        {"storage type 1 at address 0", small, small, dualInquiryAnswer(0x01, 0x0000, 0x100000, 0x100000), true,
         ErrorDef::RESPONSE_TIMEOUT},
        {"partner partition cut short", small, small,
         answer(0x5D, 0x1C14, concat({{0x00, 0x00, 0x01}, le32(0), le32(0x100000), {0x01}, le32(0x300000)})), false,
         ErrorDef::UNEXPECTED_RESPONSE_RCP_LENGTH},
    };
    for (const auto& c : cases) {
        mData->mAgentBinPath = c.agentPath;
        mData->mPartnerBinPath = c.partnerPath;
        DualRcpFotaInquiry packet(kHandle);
        packet.genRcpPacket();
        Bytes response = c.response;
        EXPECT_EQ(packet.respParser(response), c.accepted) << c.name;
        EXPECT_EQ(packet.mErrorCode, c.error) << c.name;
    }
    // The last accepted answer's partitions are in the update state.
    DualRcpFotaInquiry packet(kHandle);
    mData->mAgentBinPath = small;
    mData->mPartnerBinPath = small;
    Bytes response = dualInquiryAnswer(0x01, 0x2000, 0x100000, 0x180000);
    ASSERT_TRUE(packet.respParser(response));
    EXPECT_EQ(mData->mAgentStorageType, 0x01);
    EXPECT_EQ(mData->mAgentPartitionAddress, 0x2000u);
    EXPECT_EQ(mData->mAgentPartitionLength, 0x100000u);
    EXPECT_EQ(mData->mPartnerStorageType, 0x01);
    EXPECT_EQ(mData->mPartnerPartitionAddress, 0x300000u);
    EXPECT_EQ(mData->mPartnerPartitionLength, 0x180000u);
}

TEST(FotaBinFileCheck, RoundsUpToWholeBlocks)
{
    EXPECT_EQ(FotaBinFileCheck::roundUpToBlocks(0, 4096), 0);
    EXPECT_EQ(FotaBinFileCheck::roundUpToBlocks(4096, 4096), 4096);
    EXPECT_EQ(FotaBinFileCheck::roundUpToBlocks(4097, 4096), 8192);
    EXPECT_EQ(FotaBinFileCheck::roundUpToBlocks(1, 0), 4096);
}
