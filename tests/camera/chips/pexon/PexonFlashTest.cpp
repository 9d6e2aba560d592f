#include "PexonRig.h"

#include "camera/chips/pexon/PexonCam.h"
#include "support/sim/report/TestBytes.h"

namespace pexontest {
namespace {

using sim::SimPexonCamera;
using sim::SpiNorFlash;

QByteArray bytesOf(const std::uint8_t* data, std::size_t length)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
}

// The selector-6 set-up packets (start, total, chunk) a camera received, in order.
struct BlockSetup {
    std::uint32_t start;
    std::uint32_t total;
    std::uint32_t chunk;
    bool read;
    bool operator==(const BlockSetup&) const = default;
};

std::vector<BlockSetup> setupsOf(const sim::SimPexonCamera& camera)
{
    std::vector<BlockSetup> setups;
    for (const auto& request : requestsTo(camera, 6)) {
        if (request.requestType != 0x21 || request.length != 64) continue;
        const auto* d = reinterpret_cast<const std::uint8_t*>(request.data.constData());
        const std::uint32_t start = d[0] | (d[1] << 8) | (d[2] << 16) | (std::uint32_t{d[3]} << 24);
        const std::uint32_t end = d[6] | (d[7] << 8) | (d[8] << 16) | (std::uint32_t{d[9]} << 24);
        if (d[10] != 0x0B || d[11] != 0x01) continue; // a data chunk
        setups.push_back({start, end - start, d[5] | (std::uint32_t{d[12]} << 8), (d[4] & 0x80) != 0});
    }
    return setups;
}

SimPexonCamera::Options withFlash(SimPexonCamera::Options options, SpiNorFlash::Identity identity)
{
    options.flashIdentity = identity;
    return options;
}

// --- identification --------------------------------------------------------------------------

struct FlashCase {
    const char* name;
    // Answers given to the identification commands (an empty one: the part stays silent).
    std::vector<std::pair<std::uint8_t, std::pair<QByteArray, int>>> answers;
    std::uint16_t row;
    std::uint32_t type;
    std::uint8_t commandSet;
};

class FlashIdentification : public PexonRig, public ::testing::WithParamInterface<FlashCase> {};

TEST_P(FlashIdentification, FirstMatchingRowOfTheTable)
{
    const FlashCase& expected = GetParam();
    for (const auto& options : {SimPexonCamera::arch0Camera(), SimPexonCamera::indirectSpiCamera()}) {
        SimPexonCamera& simulated = plug(options);
        for (const auto& [command, answer] : expected.answers)
            simulated.flash().setAnswer(command, answer.first, answer.second);
        pexon::Camera& camera = onlyCamera();
        EXPECT_EQ(camera.sfTableRow, expected.row) << options.chipId;
        EXPECT_EQ(camera.sfType, expected.type) << options.chipId;
        EXPECT_EQ(camera.sfCmdSet, expected.commandSet) << options.chipId;
        unplug(simulated);
        (void)enumerate();
    }
}

const QByteArray kSilent;

INSTANTIATE_TEST_SUITE_P(
    Pexon, FlashIdentification,
    ::testing::Values(
        FlashCase{"JedecGigaDevice", {}, 31, 13, 1},
        FlashCase{"JedecWinbondTwoStatusBytes", {{0x9F, {QByteArray("\xEF\x60\x15", 3), 0}}}, 52, 7, 1},
        FlashCase{"RepeatedRowsNeverWin", {{0x9F, {QByteArray("\x85\x20\x13", 3), 0}}}, 1, 22, 3},
        FlashCase{"ContinuationCodeSkipped", {{0x9F, {QByteArray("\x7F\x9D\x20\x13", 4), 0}}}, 57, 8, 3},
        FlashCase{"LegacyIdOnly", {{0x9F, {kSilent, 0}}, {0x90, {QByteArray("\xBF\x48", 2), 3}}}, 59, 3, 4},
        FlashCase{"ResumeIdOnly",
                  {{0x9F, {kSilent, 0}}, {0x90, {kSilent, 0}}, {0xAB, {QByteArray("\x9D\x7B", 2), 3}}},
                  58,
                  8,
                  3},
        FlashCase{"Unlisted", {{0x9F, {kSilent, 0}}, {0x90, {kSilent, 0}}, {0xAB, {kSilent, 0}}}, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PexonRig, GetSfidReadsWithTheCommandGivenOrRunsTheWholeIdentification)
{
    plug(withFlash(SimPexonCamera::arch0Camera(), {0xEF, 0x30, 0x13, 0x12}));
    pexon::Camera& camera = onlyCamera();
    std::uint8_t manufacturer = 0, type = 0, capacity = 0;
    ASSERT_TRUE(camera.getSFID(manufacturer, type, capacity, 3, 1, 0x90));
    EXPECT_EQ(manufacturer, 0xEF);
    EXPECT_EQ(type, 0x12);
    EXPECT_EQ(capacity, 0xFF) << "the one-byte form leaves the capacity open";
    ASSERT_TRUE(camera.getSFID(manufacturer, type, capacity, 0, 0, 0));
    EXPECT_EQ(capacity, 0x13);
}

TEST_F(PexonRig, IdentificationOnTheIndirectControllerTakesAndGivesBackTheLock)
{
    SimPexonCamera& simulated = plug(SimPexonCamera::indirectSpiCamera());
    pexon::Camera& camera = onlyCamera();
    simulated.clearLog();
    ASSERT_TRUE(camera.readSFID(0x9F, 0, 2));
    EXPECT_EQ(simulated.lockRequests(), 1);
    EXPECT_EQ(simulated.lockReleases(), 1);
    EXPECT_EQ(simulated.reg(0x08E2) & 1, 1) << "the firmware gets direct access back";
    EXPECT_FALSE(camera.readSFID(0x9F, 5, 2)) << "at most four dummy bytes";
    EXPECT_EQ(simulated.lockReleases(), 2) << "released after a refusal too";
}

TEST_F(PexonRig, AFlashLockTheFirmwareNeverFreesDoesNotStopTheOperation)
{
    SimPexonCamera& simulated = plug(SimPexonCamera::indirectSpiCamera());
    pexon::Camera& camera = onlyCamera();
    simulated.flash().load(0x3000, QByteArray(16, '\x00'));
    simulated.setFlashLockHeldByFirmware(true);
    simulated.clearLog();
    EXPECT_TRUE(camera.sectorEraseSF(0x3000, 0x20));
    EXPECT_EQ(simulated.flash().read(0x3000, 16), QByteArray(16, '\xFF'));
    EXPECT_EQ(simulated.lockRequests(), 0) << "the lock was never free: no request was made";
    EXPECT_EQ(simulated.reg(0x9434), 0) << "the lock request is withdrawn at the end";
}

TEST_F(PexonRig, AnIndirectControllerThatNeverFinishesFailsInsteadOfHanging)
{
    SimPexonCamera& simulated = plug(SimPexonCamera::indirectSpiCamera());
    pexon::Camera& camera = onlyCamera();
    simulated.setIndirectStalled(true);
    EXPECT_FALSE(camera.sectorEraseSF(0x3000, 0x20));
    EXPECT_EQ(simulated.reg(0x08E2) & 1, 1) << "direct access is handed back";
}

// --- bulk transfers --------------------------------------------------------------------------

TEST_F(PexonRig, SelectorSixReadsSendASetUpPerWholeRunAndPerRemainder)
{
    SimPexonCamera& simulated = plug(SimPexonCamera::arch1Camera());
    const QByteArray pattern = sim::patternBytes(256, 3);
    simulated.flash().load(0x1000, pattern);
    pexon::Camera& camera = onlyCamera();
    simulated.clearLog();

    std::uint8_t out[130] = {};
    ASSERT_TRUE(camera.sfReads(0x1000, out, 5));
    EXPECT_EQ(bytesOf(out, 5), pattern.left(5));
    EXPECT_EQ(setupsOf(simulated), (std::vector<BlockSetup>{{0x1000, 5, 5, true}}));

    simulated.clearLog();
    ASSERT_TRUE(camera.sfReads(0x1000, out, 130));
    EXPECT_EQ(bytesOf(out, 130), pattern.left(130));
    EXPECT_EQ(setupsOf(simulated), (std::vector<BlockSetup>{{0x1000, 128, 64, true}, {0x1080, 2, 2, true}}));
    std::vector<std::uint16_t> chunkLengths;
    for (const auto& request : requestsTo(simulated, 6))
        if (request.requestType == 0xA1) chunkLengths.push_back(request.length);
    EXPECT_EQ(chunkLengths, (std::vector<std::uint16_t>{64, 64, 64})) << "without exact lengths every chunk is 64";
    EXPECT_EQ(simulated.writesTo(0x0335).size(), 2u) << "each set-up clears the chip's block registers first";
}

TEST_F(PexonRig, ExactLengthChipsMoveTheRemainderWithItsOwnLength)
{
    SimPexonCamera& simulated = plug(SimPexonCamera::exactLengthCamera());
    pexon::Camera& camera = onlyCamera();
    const QByteArray data = sim::patternBytes(70, 9);
    simulated.clearLog();
    ASSERT_TRUE(camera.sfWrites(0x2000, reinterpret_cast<const std::uint8_t*>(data.constData()), 70));
    EXPECT_EQ(simulated.flash().read(0x2000, 70), data);
    EXPECT_EQ(setupsOf(simulated), (std::vector<BlockSetup>{{0x2000, 64, 64, false}, {0x2040, 6, 6, false}}));
    const auto requests = requestsTo(simulated, 6);
    EXPECT_EQ(requests.back().length, 6);
    EXPECT_TRUE(simulated.writesTo(0x0335).empty());
}

TEST_F(PexonRig, SelectorThreeMovesEightBytesAndSkipsErasedOnes)
{
    SimPexonCamera& simulated = plug(SimPexonCamera::arch0Camera());
    pexon::Camera& camera = onlyCamera();
    const std::uint8_t erased[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_TRUE(camera.xu3Write(0x100, erased, 8));
    EXPECT_TRUE(camera.sfWrites(0x100, erased, 8));
    EXPECT_TRUE(requestsTo(simulated, 3).empty()) << "an erased flash already holds 0xFF";

    const std::uint8_t data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_TRUE(camera.sfWrites(0x1FFF8, data, 10));
    EXPECT_EQ(simulated.flash().read(0x1FFF8, 10), bytesOf(data, 10));
    const auto requests = requestsTo(simulated, 3);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].data, QByteArray("\xF8\xFF\x18\x01\x02\x03\x04\x05\x06\x07\x08", 11)) << "bank 1";
    EXPECT_EQ(requests[1].data, QByteArray("\x00\x00\x22\x09\x0A", 5) + QByteArray(6, '\0')) << "bank 2";

    std::uint8_t out[8] = {};
    const int transfers = simulated.transfers();
    EXPECT_FALSE(camera.sfReads(0x3FFFC, out, 8)) << "beyond what selector 3 can address";
    EXPECT_FALSE(camera.sfReads(0x100, nullptr, 8));
    EXPECT_FALSE(camera.sfWrites(0x100, nullptr, 8));
    EXPECT_EQ(simulated.transfers(), transfers);
}

TEST_F(PexonRig, ReadWithChunkCheckVisitsOneChunkPerStrideAndTheRemainder)
{
    SimPexonCamera& simulated = plug(SimPexonCamera::arch0Camera());
    pexon::Camera& camera = onlyCamera();
    simulated.flash().load(0, sim::patternBytes(8192, 1));
    std::vector<std::uint32_t> offsets;
    const auto check = [&](std::uint32_t offset, const std::uint8_t* chunk, std::uint32_t count) {
        offsets.push_back(offset);
        return bytesOf(chunk, count) == simulated.flash().read(offset, count);
    };
    ASSERT_TRUE(camera.sfReads(0, nullptr, 6150, check, 2048));
    EXPECT_EQ(offsets, (std::vector<std::uint32_t>{0, 2048, 4096, 6144}));

    offsets.clear();
    ASSERT_TRUE(camera.sfReads(0, nullptr, 20, check, 8));
    EXPECT_EQ(offsets, (std::vector<std::uint32_t>{0, 8, 16}));

    const auto refuse = [](std::uint32_t offset, const std::uint8_t*, std::uint32_t) { return offset != 2048; };
    EXPECT_FALSE(camera.sfReads(0, nullptr, 4096, refuse, 2048));
}

TEST_F(PexonRig, AWriteThatFailsHalfWayLeavesTheEarlierChunksWritten)
{
    SimPexonCamera& simulated = plug(SimPexonCamera::arch1Camera());
    pexon::Camera& camera = onlyCamera();
    const QByteArray data = sim::patternBytes(256, 5);
    simulated.failTransfer(4, 6); // the set-up and two chunks get through
    EXPECT_FALSE(camera.sfWrites(0, reinterpret_cast<const std::uint8_t*>(data.constData()), 256));
    EXPECT_EQ(simulated.flash().read(0, 128), data.left(128));
    EXPECT_EQ(simulated.flash().read(128, 128), QByteArray(128, '\xFF'));
}

// --- single transactions ---------------------------------------------------------------------

TEST_F(PexonRig, AControllerThatNeverGetsReadyGivesUpAfterFiftyPolls)
{
    SimPexonCamera& simulated = plug();
    pexon::Camera& camera = onlyCamera();
    simulated.setFlashReadyAfter(-1);
    simulated.clearLog();
    const std::int64_t before = clock->sleptMs();
    EXPECT_FALSE(camera.regWriteToSF(0x05));
    int polls = 0;
    for (const auto& request : requestsTo(simulated, 1))
        if (request.data == QByteArray("\x84\x10\x00\xFF", 4)) ++polls;
    EXPECT_EQ(polls, pexon::Camera::kReadyPolls);
    EXPECT_EQ(clock->sleptMs() - before, pexon::Camera::kReadyPolls * pexon::Camera::kPollPauseMs);

    simulated.setFlashReadyAfter(3);
    EXPECT_TRUE(camera.regWriteToSF(0x05)) << "a controller that gets ready within the limit";
}

TEST_F(PexonRig, AFlashThatStaysBusyFailsTheEraseAfterFiveHundredPolls)
{
    SimPexonCamera& simulated = plug();
    pexon::Camera& camera = onlyCamera();
    simulated.flash().setBusyReads(100000);
    const std::int64_t before = clock->sleptMs();
    EXPECT_FALSE(camera.sectorEraseSF(0, 0x20));
    EXPECT_EQ(clock->sleptMs() - before, pexon::Camera::kWriteFinishPolls * pexon::Camera::kPollPauseMs);
}

TEST_F(PexonRig, ErasesCoverEverySectorOfTheRange)
{
    struct Case {
        std::uint32_t address;
        std::uint32_t length;
        std::vector<std::uint32_t> sectors;
    };
    const Case cases[] = {{0, 4097, {0, 4096}}, {100, 10, {0}}, {8191, 2, {4096, 8192}}, {0x5000, 0, {}}};
    SimPexonCamera& simulated = plug();
    pexon::Camera& camera = onlyCamera();
    for (const Case& testCase : cases) {
        simulated.clearLog();
        ASSERT_TRUE(camera.addrEraseSF(testCase.address, std::uint32_t{testCase.length}));
        std::vector<std::uint32_t> erased;
        for (const auto& erase : simulated.flash().erases()) erased.push_back(erase.address);
        EXPECT_EQ(erased, testCase.sectors) << testCase.address << "+" << testCase.length;
    }
    const int transfers = simulated.transfers();
    EXPECT_FALSE(camera.addrEraseSF(0xFFFFF000u, 0x2000u)) << "a range past 4 GiB";
    EXPECT_EQ(simulated.transfers(), transfers);

    // A failure half-way through the second sector stops the erase there.
    simulated.clearLog();
    ASSERT_TRUE(camera.sectorEraseSF(0, 0x20));
    const int perSector = static_cast<int>(requestsTo(simulated, 1).size());
    simulated.clearLog();
    simulated.failTransfer(perSector + perSector / 2, 1);
    EXPECT_FALSE(camera.addrEraseSF(0u, 3u * 4096u));
    ASSERT_EQ(simulated.flash().erases().size(), 1u);
    EXPECT_EQ(simulated.flash().erases()[0].address, 0u);
}

TEST_F(PexonRig, EraseCommandsGoOutWithTheirAddressMostSignificantFirst)
{
    SimPexonCamera& simulated = plug();
    pexon::Camera& camera = onlyCamera();
    simulated.flash().load(0x12000, QByteArray(16, '\0'));
    simulated.clearLog();
    ASSERT_TRUE(camera.blockEraseSF(0x12345, 0xD8));
    ASSERT_EQ(simulated.flash().erases().size(), 1u);
    EXPECT_EQ(simulated.flash().erases()[0].command, 0xD8);
    EXPECT_EQ(simulated.flash().erases()[0].address, 0x12345u);
    EXPECT_EQ(simulated.flash().read(0x12000, 16), QByteArray(16, '\xFF'));
    EXPECT_EQ(simulated.flash().commands(), (std::vector<std::uint8_t>{0x06, 0xD8, 0x05}))
        << "write enable, the erase, and status reads (the flash stays selected between polls)";
    EXPECT_EQ(simulated.reg(0x1080), 0) << "the controller leaves manual mode";

    ASSERT_TRUE(camera.chipEraseSF(0xC7));
    EXPECT_EQ(simulated.flash().erases().back().command, 0xC7);
}

TEST_F(PexonRig, SectorAndBlockSizesMustBeWholeSectors)
{
    plug();
    pexon::Camera& camera = onlyCamera();
    EXPECT_FALSE(camera.setSectorSize(6000, 0x20));
    EXPECT_EQ(camera.sectorSize, 4096u);
    EXPECT_TRUE(camera.setSectorSize(8192, 0xD7));
    EXPECT_EQ(camera.sectorSize, 8192u);
    EXPECT_EQ(camera.sectorEraseCmd, 0xD7);
    EXPECT_FALSE(camera.setBlockSize(0, 0xD8));
    EXPECT_TRUE(camera.setBlockSize(32768, 0x52));
    EXPECT_EQ(camera.blockEraseCmd, 0x52);
}

TEST_F(PexonRig, ByteWiseWritesProgramPageByPage)
{
    SimPexonCamera& simulated = plug();
    pexon::Camera& camera = onlyCamera();
    const QByteArray data = sim::patternBytes(16, 2);
    // Pages are not waited on: the flash has finished by the time the next USB transfer arrives.
    simulated.flash().setBusyReads(0);
    simulated.clearLog();
    ASSERT_TRUE(camera.customWriteSF(0xF8, reinterpret_cast<const std::uint8_t*>(data.constData()), 16));
    EXPECT_EQ(simulated.flash().pagePrograms(), 2);
    EXPECT_EQ(simulated.flash().read(0xF8, 16), data);

    std::uint8_t out[16] = {};
    ASSERT_TRUE(camera.customReadSF(0xF8, out, 16));
    EXPECT_EQ(bytesOf(out, 16), data);
    EXPECT_EQ(simulated.reg(0x1088), 0x03) << "the command shadow";
    EXPECT_EQ(simulated.reg(0x108B), 0xF8) << "the last address shadow byte";
}

TEST_F(PexonRig, StatusRegistersAreReadAndWrittenOneTransactionEach)
{
    SimPexonCamera& simulated = plug();
    pexon::Camera& camera = onlyCamera();
    simulated.flash().setStatus(1, 0x42);
    std::uint8_t status[3] = {};
    ASSERT_TRUE(camera.readStatusRegsSF(status, 3));
    EXPECT_EQ(status[1], 0x42);
    EXPECT_TRUE(camera.readStatusRegsSF(nullptr, 0));
    ASSERT_TRUE(camera.writeStatusRegsSF(false, 2));
    EXPECT_EQ(simulated.flash().status(0), 0x8C);
    EXPECT_EQ(simulated.flash().status(1), 0x8C);
}

struct ProtectionCase {
    const char* name;
    SimPexonCamera::Options (*options)();
    bool writable;
    std::uint8_t stuckBits;
    bool succeeds;
    std::uint8_t statusAfter;
};

class WriteProtection : public PexonRig, public ::testing::WithParamInterface<ProtectionCase> {};

TEST_P(WriteProtection, TheStatusTellsWhetherTheChangeTook)
{
    const ProtectionCase& expected = GetParam();
    SimPexonCamera& simulated = plug(expected.options());
    pexon::Camera& camera = onlyCamera();
    simulated.flash().setStatus(0, expected.writable ? 0x9C : 0x00);
    simulated.flash().setStuckStatusBits(expected.stuckBits);
    EXPECT_EQ(camera.setWriteProtectedSF(expected.writable, 1), expected.succeeds);
    EXPECT_EQ(simulated.flash().status(0) & 0xFC, expected.statusAfter);
    if (expected.succeeds) {
        const std::uint8_t expectedKey = expected.writable ? 0x12 : 0x34;
        EXPECT_EQ(simulated.reg(0x05F8), expectedKey);
        EXPECT_EQ(simulated.reg(0x05F9), expectedKey);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pexon, WriteProtection,
    ::testing::Values(ProtectionCase{"Unprotect", &SimPexonCamera::arch0Camera, true, 0, true, 0x00},
                      ProtectionCase{"UnprotectStuck", &SimPexonCamera::arch0Camera, true, 0x1C, false, 0x1C},
                      ProtectionCase{"Protect", &SimPexonCamera::arch0Camera, false, 0, true, 0x8C},
                      ProtectionCase{"IndirectUnprotect", &SimPexonCamera::indirectSpiCamera, true, 0, true, 0x00},
                      ProtectionCase{"IndirectProtect", &SimPexonCamera::indirectSpiCamera, false, 0, true, 0xFC}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PexonRig, ProtectingClearsTheWriteProtectPinAndUnprotectingDrivesIt)
{
    SimPexonCamera& simulated = plug();
    pexon::Camera& camera = onlyCamera();
    ASSERT_TRUE(camera.setStatusRegBitWP(0x04, 0x05, 0x01, 0x06, 0x02, 0x03));
    ASSERT_TRUE(camera.setWriteProtectedSF(true, 1));
    EXPECT_EQ(simulated.reg(0x1006) & 0x04, 0x04);
    EXPECT_EQ(simulated.reg(0x1007) & 0x04, 0x04);
    ASSERT_TRUE(camera.setWriteProtectedSF(false, 1));
    EXPECT_EQ(simulated.reg(0x1006) & 0x04, 0x00);
}

TEST_F(PexonRig, TheIndirectChipSavesItsRegistersOnceBeforeTheFirstErase)
{
    SimPexonCamera& simulated = plug(SimPexonCamera::indirectSpiCamera());
    pexon::Camera& camera = onlyCamera();
    ASSERT_TRUE(camera.addrEraseSF(0u, 2u * 4096u));
    EXPECT_EQ(simulated.flash().erases().size(), 2u);
    EXPECT_EQ(simulated.writesTo(0x1200), std::vector<std::uint8_t>{0x00});
    EXPECT_EQ(camera.saved1200, 0x5A);
    EXPECT_EQ(camera.saved8001, 0xC3);
    ASSERT_TRUE(camera.chipEraseSF(0x60));
    EXPECT_EQ(simulated.flash().erases().back().command, 0x60);
    camera.release();
    EXPECT_EQ(simulated.reg(0x1200), 0x5A);
    EXPECT_EQ(simulated.reg(0x8001), 0xC3);
}

TEST_F(PexonRig, TheAccessFunctionDispatchesByKind)
{
    SimPexonCamera& simulated = plug();
    pexon::Camera& camera = onlyCamera();
    std::uint8_t bytes[2] = {0x11, 0x22};
    ASSERT_TRUE(camera.regSFAccess(pexon::REG_WRITE, 0x3000, bytes, 2));
    EXPECT_EQ(simulated.reg(0x3001), 0x22);
    ASSERT_TRUE(camera.regSFAccess(pexon::SF_WRITE, 0x40, bytes, 2));
    std::uint8_t out[2] = {};
    ASSERT_TRUE(camera.regSFAccess(pexon::SF_READ, 0x40, out, 2));
    EXPECT_EQ(out[1], 0x22);
    ASSERT_TRUE(camera.regSFAccess(pexon::REG_READ, 0x3000, out, 2));
    EXPECT_EQ(out[0], 0x11);
    EXPECT_FALSE(camera.regSFAccess(pexon::REG_READ, 0x3000, nullptr, 2));
    EXPECT_FALSE(camera.regSFAccess(pexon::REG_READ, 0x10000, out, 1));
    EXPECT_FALSE(camera.regSFAccess(static_cast<pexon::OperationType>(7), 0, out, 1));
}

} // namespace
} // namespace pexontest
