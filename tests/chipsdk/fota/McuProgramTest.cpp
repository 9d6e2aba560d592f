#include "FotaControlRig.h"
#include "FotaTaskSupport.h"
#include "chipsdk/control/custom/MarloCustomProgramControl.h"
#include "chipsdk/crypto/Sha256.h"
#include "chipsdk/task/mcu/CheckMcuIntegrityTask.h"
#include "chipsdk/task/mcu/CustomProgramTask.h"

using namespace chipsdk;
using namespace fotatest;
using chipsim::SimulatedFotaDevice;
using packettest::concat;
using packettest::le32;
using packettest::request;

namespace {

constexpr std::size_t kBlock = 4096;
constexpr uint32_t kAddress = 0x00100000;
using Rig = FotaControlRig<MarloCustomProgramControl>;

class McuTaskTest : public FotaHandleTest {};

// The records of an MCU run that are not the engine's notices or the progress. A run that reaches the commit
// starts with the integrity check's own record (code all ones), which says only that the check passed.
std::vector<std::string> mcuEvents(Rig& rig)
{
    std::vector<std::string> lines;
    for (const std::string& line : rig.events())
        if (line.rfind("10001 ", 0) != 0) lines.push_back(line);
    return lines;
}

std::vector<std::string> polls(int from, int to)
{
    std::vector<std::string> lines;
    for (int count = from; count <= to; ++count)
        lines.push_back("10007 9 Check MCU state " + std::to_string(count) + "...");
    return lines;
}

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

SimulatedFotaDevice::Settings mcu(const Bytes& image, std::vector<uint8_t> states)
{
    SimulatedFotaDevice::Settings settings;
    settings.image = image;
    settings.partitionAddress = kAddress;
    settings.mcuStates = std::move(states);
    return settings;
}

} // namespace

// The image as the partition takes it: every 4 KB partition erased, then the pages that are not blank, two a
// command, the last command shorter; the digest covers the image rounded up to whole partitions, 0xFF after it.
TEST_F(McuTaskTest, CutsTheImageIntoErasesAndPageGroups)
{
    struct Case {
        const char* what;
        Bytes image;
        std::size_t erases;
        std::vector<std::size_t> pagesPerCommand;
        uint32_t digestLength;
    };
    Bytes threePages(3 * 256, 0x5A);
    Bytes sparse(2 * kBlock, 0xFF);
    std::fill_n(sparse.begin(), 256, 0x11);
    std::fill_n(sparse.begin() + kBlock + 512, 256, 0x22);
    const Case cases[] = {
        {"5000 bytes", firmwareImage(5000), 2, std::vector<std::size_t>(10, 2), 2 * kBlock},
        {"three pages", threePages, 1, {2, 1}, kBlock},
        {"two whole partitions, two pages that are not blank", sparse, 2, {2}, 2 * kBlock},
        {"an empty file", {}, 1, {}, 0},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const std::string path = writeFirmwareFile("mcu.bin", each.image);
        CustomProgramTask program(kHandle);
        program.mBinFilePath = path;
        program.mPartitionAddress = kAddress;
        program.mStorageType = 0x03;
        program.genTaskCmdList();
        const auto frames = framesOf(program);
        ASSERT_EQ(frames.size(), each.erases + each.pagesPerCommand.size());
        for (std::size_t i = 0; i < each.erases; ++i)
            EXPECT_EQ(frames[i],
                      request(0x10, 0x5A, 0x0404,
                              concat({{0x03}, le32(0x1000), le32(kAddress + static_cast<uint32_t>(i * kBlock))})));
        for (std::size_t i = 0; i < each.pagesPerCommand.size(); ++i) {
            const Bytes& frame = frames[each.erases + i];
            EXPECT_EQ(frame[7], 0x03) << "storage type";
            EXPECT_EQ(frame[8], each.pagesPerCommand[i]) << "page count of command " << i;
        }
        EXPECT_EQ(tagsOf(program).front(), "PARTITION_ERASE_STORAGE_0x00001000(0x0100) ");
        if (!each.pagesPerCommand.empty()) {
            EXPECT_EQ(tagsOf(program)[each.erases], "STORAGE_PAGE_PROGRAM_0x00001000(0x0100) ");
        }

        CheckMcuIntegrityTask integrity(kHandle);
        integrity.mBinFilePath = path;
        integrity.mPartitionAddress = kAddress;
        integrity.mStorageType = 0x03;
        integrity.genTaskCmdList();
        EXPECT_EQ(framesOf(integrity),
                  std::vector<Bytes>{
                      request(0, 0x5A, 0x0431, concat({{0x03, 0x00}, le32(kAddress), le32(each.digestLength)}))});
        Bytes padded = each.image;
        padded.resize(each.digestLength, 0xFF);
        EXPECT_EQ(integrity.mSHA256, Sha256::digest(padded));
    }
}

// A whole run: program, check, commit, then the polls 5 s after the commit's answer and 8 s after each answer
// until the MCU reports its update done. The polls run on a timer, so "Commit Ok" comes before the first poll.
TEST(McuProgram, ProgramsChecksCommitsAndPollsUntilTheUpdateIsDone)
{
    const Bytes image = firmwareImage(5000);
    Rig rig(mcu(image, {1, 1, 0}));
    const std::string path = writeFirmwareFile("mcu-run.bin", image);
    rig.call([&] { rig.control->programCustomPartition(path.c_str(), kAddress, 0x01, 0); });
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("20000 0 Commit Ok")));
    const long long committedAt = rig.elapsedMs();
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("20003 0 MCU Update OK")));
    EXPECT_EQ(rig.elapsedMs() - committedAt, 5000 + 3 * 8000);
    EXPECT_EQ(mcuEvents(rig), joined({{"-1 0 ", "20000 0 Commit Ok"}, polls(1, 3), {"20003 0 MCU Update OK"}}));

    const Bytes flash = rig.device->flash();
    EXPECT_TRUE(std::equal(image.begin(), image.end(), flash.begin()));
    EXPECT_TRUE(std::all_of(flash.begin() + 5000, flash.begin() + 2 * kBlock, [](uint8_t b) { return b == 0xFF; }));
    const auto commands = rig.device->commands();
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(), [](const auto& c) { return c.first == 0x1102; }), 1);
    EXPECT_NE(std::find(commands.begin(), commands.end(), std::make_pair(uint16_t{0x1102}, Bytes{0x55, 0x55})),
              commands.end());
    EXPECT_EQ(rig.device->count(0x1103), 3);
    EXPECT_EQ(commands.back(), std::make_pair(uint16_t{0x1103}, Bytes{0x00, 0x00}));
    // Progress over the erase and program commands only, as a figure with six decimals that stops short of 100.
    std::vector<std::string> progress;
    for (const auto& record : rig.records())
        if (record.code == MarloCustomProgramControl::kCodeProgress) progress.push_back(record.textString());
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), "99.000000");
}

// The poll limit: twenty polls, then REBOOT_FAIL; an MCU that reports done on the twentieth poll is done.
TEST(McuProgram, TwentyPollsAtMostAndDoneBeforeTheLimit)
{
    struct Case {
        std::vector<uint8_t> states;
        std::string end;
    };
    std::vector<uint8_t> doneLast(19, 1);
    doneLast.push_back(0);
    const Case cases[] = {{{1}, "20002 4 REBOOT_FAIL"}, {doneLast, "20003 0 MCU Update OK"}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.end);
        const Bytes image = firmwareImage(kBlock);
        Rig rig(mcu(image, each.states));
        const std::string path = writeFirmwareFile("mcu-limit.bin", image);
        rig.call([&] { rig.control->programCustomPartition(path.c_str(), kAddress, 0x01, 0); });
        ASSERT_TRUE(rig.runUntil(rig.eventSeen(each.end)));
        rig.advance(60s);
        EXPECT_EQ(mcuEvents(rig), joined({{"-1 0 ", "20000 0 Commit Ok"}, polls(1, 20), {each.end}}));
        EXPECT_EQ(rig.device->count(0x1103), 20);
    }
}

// Every run starts afresh on the same control: its own poll count and no done flag from the run before.
TEST(McuProgram, ASecondRunPollsAgainFromOne)
{
    const Bytes image = firmwareImage(kBlock);
    Rig rig(mcu(image, {0}));
    const std::string path = writeFirmwareFile("mcu-again.bin", image);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        rig.clearRecords();
        rig.call([&] { rig.control->programCustomPartition(path.c_str(), kAddress, 0x01, 0); });
        ASSERT_TRUE(rig.runUntil(rig.eventSeen("20003 0 MCU Update OK")));
        EXPECT_EQ(mcuEvents(rig), joined({{"-1 0 ", "20000 0 Commit Ok"}, polls(1, 1), {"20003 0 MCU Update OK"}}));
    }
}

// A run that cannot program the partition ends at once with a failure record and sends nothing, so nothing is
// committed; a partition that does not match its image after programming is not committed either.
TEST(McuProgram, NothingIsCommittedWithoutAFileAnAddressOrAMatchingPartition)
{
    const Bytes image = firmwareImage(2 * kBlock);
    const std::string path = writeFirmwareFile("mcu-faults.bin", image);
    struct Case {
        std::string path;
        uint32_t address;
        std::string event;
    };
    const Case cases[] = {
        {"", kAddress, "20004 4 binFilepath is empty"},
        {path, 0, "20004 4 partitionAddr is 0"},
        {::testing::TempDir() + "/no-mcu-image.bin", kAddress, "20004 4 FOTA_BIN_FILE_NOT_FOUND"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.event);
        Rig rig(mcu(image, {0}));
        rig.call([&] { rig.control->programCustomPartition(each.path.c_str(), each.address, 0x01, 0); });
        rig.advance(60s);
        EXPECT_EQ(mcuEvents(rig), std::vector<std::string>{each.event});
        EXPECT_TRUE(rig.device->commands().empty());
    }

    Rig rig(mcu(image, {0}));
    // The first partition is erased again behind the first page-program command's back.
    rig.device->onCommand(0x0402, 1, [&] {
        rig.device->handle(request(0x10, 0x5A, 0x0404, concat({{0x01}, le32(0x1000), le32(kAddress)})));
        return std::vector<SimulatedFotaDevice::Frame>{};
    });
    rig.call([&] { rig.control->programCustomPartition(path.c_str(), kAddress, 0x01, 0); });
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("20001 4 Check Integrity fail")));
    rig.advance(60s);
    EXPECT_EQ(mcuEvents(rig), std::vector<std::string>{"20001 4 Check Integrity fail"});
    EXPECT_EQ(rig.device->count(0x1102), 0);
}
