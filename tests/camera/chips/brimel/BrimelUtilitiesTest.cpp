#include "BrimelImages.h"
#include "BrimelRig.h"

#include "camera/chips/brimel/BrimelReserveFunction.h"
#include "camera/chips/brimel/BrimelUtilities.h"

namespace brimeltest {
namespace {

using namespace brimel;
using platform::uvcrequest::kGetCur;
using platform::uvcrequest::kSetCur;

class BrimelUtilitiesTest : public BrimelRig {};

bool containsRun(const std::vector<std::uint8_t>& sent, const std::vector<std::uint8_t>& run)
{
    return std::search(sent.begin(), sent.end(), run.begin(), run.end()) != sent.end();
}

TEST_F(BrimelUtilitiesTest, UploadReadsAtLeast64KilobytesInEveryWay)
{
    struct Case {
        const char* name;
        sim::SimBrimelCamera::Options options;
        bool tagged;
        bool bootIdentity;
    };
    const Case cases[] = {
        {"107", sim::SimBrimelCamera::chip107(), false, false},
        {"110 with its tag", sim::SimBrimelCamera::chip110(), true, false},
        {"110 without it", sim::SimBrimelCamera::chip110(), false, true},
    };
    std::uint16_t productId = 0x0800;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        sim::SimBrimelCamera::Options options = test.options;
        options.info.productId = ++productId;
        options.info.locationId = 0x01800000u + productId;
        auto& camera = plug(options);
        Bytes flash = filler(0x20000, productId);
        if (test.tagged) put(flash, 0x100, "CY");
        camera.flash().load(0, toQt(flash));
        const BrimelCameraHandle handle = open(camera);
        camera.clearLog();

        Bytes buffer(0x8000, 0);
        std::vector<std::uint32_t> progress;
        EXPECT_EQ(
            Upload_FW(handle, buffer.data(), 22, 0x8000, [&](std::uint32_t percent) { progress.push_back(percent); }),
            0);
        EXPECT_EQ(buffer, Bytes(flash.begin(), flash.begin() + 0x8000));
        std::uint32_t bytesRead = 0;
        for (const auto& request : ofKind(camera.requestsTo(selector::kFlashData), kGetCur))
            bytesRead += request.length;
        // Chip type 110 looks at its first sector before.
        EXPECT_EQ(bytesRead, test.tagged || test.bootIdentity ? 0x11000u : 0x10000u);
        EXPECT_EQ(progress.front(), 5u);
        const std::vector<std::uint8_t> switches =
            test.bootIdentity ? std::vector<std::uint8_t>{0x5A, 0xA5} : std::vector<std::uint8_t>{};
        EXPECT_EQ(camera.writesTo(reg::kBootSwitch), switches);
        EXPECT_FALSE(camera.inBootIdentity());
        std::uint8_t value = 0;
        EXPECT_EQ(GetASICRegister(handle, reg::kRevision, &value), test.bootIdentity ? -1 : 0)
            << "the boot identity takes the caller's handle with it";
    }
}

TEST_F(BrimelUtilitiesTest, SectorReadsAndWrites)
{
    auto& camera = plug(sim::SimBrimelCamera::chip107());
    const Bytes flash = filler(0x8000, 3);
    camera.flash().load(0, toQt(flash));
    const BrimelCameraHandle handle = open(camera);
    Bytes sector(4096, 0);
    EXPECT_EQ(Upload_Sector(handle, sector.data(), 3, 22), 0);
    EXPECT_EQ(sector, Bytes(flash.begin() + 0x3000, flash.begin() + 0x4000));
    EXPECT_EQ(Upload_Sector(handle, sector.data(), 3, 73), 160);
    EXPECT_EQ(Upload_Sector(handle, nullptr, 3, 22), 1);
    EXPECT_EQ(Upload_Sector(kNoHandle, sector.data(), 3, 22), -1);

    const Bytes data = filler(4096, 9);
    EXPECT_EQ(Write_Sector(handle, data.data(), 5, 22), 0);
    EXPECT_EQ(camera.flash().read(0x5000, 4096), toQt(data));
    EXPECT_EQ(camera.flash().read(0x4000, 4096), toQt(Bytes(flash.begin() + 0x4000, flash.begin() + 0x5000)));
    EXPECT_EQ(Write_Sector(handle, data.data(), 5, 73), 160);
    EXPECT_EQ(Write_Sector(handle, nullptr, 5, 22), 1);
}

TEST_F(BrimelUtilitiesTest, SectorAccessOfChip110InItsBootIdentity)
{
    auto& camera = plug(sim::SimBrimelCamera::chip110());
    const Bytes flash = filler(0x8000, 4);
    camera.flash().load(0, toQt(flash));
    Bytes sector(4096, 0);
    EXPECT_EQ(Upload_Sector(open(camera), sector.data(), 6, 22), 0);
    EXPECT_EQ(sector, Bytes(flash.begin() + 0x6000, flash.begin() + 0x7000));
    EXPECT_EQ(camera.writesTo(reg::kBootSwitch), (std::vector<std::uint8_t>{0x5A, 0xA5}));

    // The old interface went with the old identity: the camera is found again at its place.
    const Bytes data = filler(4096, 11);
    EXPECT_EQ(Write_Sector(open(camera), data.data(), 2, 22), 0);
    EXPECT_EQ(camera.flash().read(0x2000, 4096), toQt(data));
    EXPECT_EQ(camera.restarts(), 4);
    EXPECT_FALSE(camera.inBootIdentity());

    // A sector that will not erase fails the write, and the camera still returns.
    camera.failSectorErase(0x2000);
    EXPECT_EQ(Write_Sector(open(camera), data.data(), 2, 22), 1);
    EXPECT_FALSE(camera.inBootIdentity());
}

TEST_F(BrimelUtilitiesTest, ReworkKeepsTheDevicesCalibrationOnChip110Only)
{
    auto& other = plug(sim::SimBrimelCamera::chip107());
    Bytes image = filler(0x9000);
    put(image, 0x2000, "QVRL");
    EXPECT_EQ(ReworkFW(open(other), image.data(), 0x9000, 22), 0x9000);
    EXPECT_EQ(g_FuncAry.entries[0].id, 0u);
    EXPECT_EQ(image, [] {
        Bytes unchanged = filler(0x9000);
        put(unchanged, 0x2000, "QVRL");
        return unchanged;
    }());

    sim::SimBrimelCamera::Options options = sim::SimBrimelCamera::chip110();
    options.info.productId = 0x0110;
    auto& camera = plug(options);
    Bytes flash = filler(0x3000, 5);
    put(flash, 0x2000, "QVRL");
    flash[0x208E] = 2; // record 1
    flash[0x2090] = 1; // and record 0
    put(flash, 0x2040, {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5});
    put(flash, 0x2046, {0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5});
    put(flash, 0x20C0, {3, 0xC1, 0xC2});
    put(flash, 0x2100, {4, 0xD1, 0xD2, 0xD3});
    camera.flash().load(0, toQt(flash));
    const BrimelCameraHandle handle = open(camera);

    EXPECT_EQ(ReworkFW(handle, image.data(), 0x9000, 22), 0x9000);
    ASSERT_EQ(g_FuncAry.entries[0].id, 0x20u);
    EXPECT_EQ(g_FuncAry.entries[0].size, 4101u);
    EXPECT_EQ(Bytes(g_FuncAry.entries[0].data.begin(), g_FuncAry.entries[0].data.begin() + 9),
              (Bytes{0, 0x00, 0x00, 0x20, 0x00, 'Q', 'V', 'R', 'L'}));
    EXPECT_EQ(g_FuncAry.entries[1].id, 0x40u);
    // Record 1 and its data block, pointing at the block's place in this image; then record 0.
    EXPECT_EQ(Bytes(image.begin() + 0x2046, image.begin() + 0x204C), (Bytes{0xB0, 0xB1, 0xB2, 0xB3, 0x21, 0x00}));
    EXPECT_EQ(Bytes(image.begin() + 0x2100, image.begin() + 0x2104), (Bytes{4, 0xD1, 0xD2, 0xD3}));
    EXPECT_EQ(Bytes(image.begin() + 0x2040, image.begin() + 0x2046), (Bytes{0xA0, 0xA1, 0xA2, 0xA3, 0x20, 0xC0}));
    EXPECT_EQ(Bytes(image.begin() + 0x20C0, image.begin() + 0x20C3), (Bytes{3, 0xC1, 0xC2}));

    // A device whose code offset lies beyond what the image's buffer holds changes nothing.
    FreeReserveFunctionArray(&g_FuncAry);
    camera.setReg(reg::kBankState, 0x80);
    Bytes prefix(4096, 0xFF);
    put(prefix, 0, "CY");
    prefix[0x41] = 1;
    putBe32(prefix, 0x64, 0x80000);
    camera.flash().load(0x7000, toQt(prefix));
    camera.flash().load(0x100, QByteArray("CY"));
    Bytes other2 = filler(0x9000);
    EXPECT_EQ(ReworkFW(handle, other2.data(), 0x9000, 22), 0x9000);
    EXPECT_EQ(other2, filler(0x9000));
}

TEST_F(BrimelUtilitiesTest, InSystemProgrammingStreamsPaddedBlocksAndChecksTheChecksum)
{
    auto& camera = plug(sim::SimBrimelCamera::chip107());
    (void)open(camera);
    Bytes image = filler(100);
    image[0] = 0x89;
    std::uint8_t checksum = 0;
    std::uint8_t chipChecksum = 0;
    std::uint8_t stage = 0;
    std::vector<std::uint32_t> progress;
    const ProgressCallback callback = [&](std::uint32_t percent) { progress.push_back(percent); };

    EXPECT_EQ(c_Download_FW(&core_def, image.data(), 100, 22, &checksum, &chipChecksum, &stage, callback, false), 0);
    const auto blocks = ofKind(camera.requestsTo(selector::kIspStream), kSetCur);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].data, toQt(Bytes(image.begin() + 64, image.end())) + QByteArray(28, '\xFF'));
    std::uint8_t xorOfImage = 0;
    for (const std::uint8_t byte : image) xorOfImage ^= byte;
    EXPECT_EQ(checksum, xorOfImage);
    EXPECT_EQ(chipChecksum, xorOfImage) << "28 padding bytes complement it an even number of times";
    EXPECT_EQ(camera.ispCommits(), 1);
    EXPECT_EQ(stage, 24);
    EXPECT_EQ(progress.back(), 95u);

    // Any retry fails the run, and nothing is committed.
    camera.failRequests(selector::kIspStream, kSetCur, 1, 1);
    EXPECT_EQ(c_Download_FW(&core_def, image.data(), 100, 22, nullptr, nullptr, nullptr, {}, false), 1);
    camera.failRequests(selector::kIspChecksum, kGetCur, 0, 2);
    EXPECT_EQ(c_Download_FW(&core_def, image.data(), 100, 22, nullptr, nullptr, nullptr, {}, false), 1);
    EXPECT_EQ(camera.ispCommits(), 1);

    EXPECT_EQ(c_Download_FW(&core_def, image.data(), 0, 22, nullptr, nullptr, nullptr, {}, false), 160);
    EXPECT_EQ(c_Download_FW(&core_def, image.data(), 100, 73, nullptr, nullptr, nullptr, {}, false), 160);
}

TEST_F(BrimelUtilitiesTest, InSystemProgrammingMarksAndCommitsThroughTheRegisterEngine)
{
    auto& camera = plug(sim::SimBrimelCamera::chip105());
    (void)open(camera);
    Bytes image = firmwareFor(105, 0x7000);
    put(image, 0x678A, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
    ASSERT_EQ(c_Download_FW(&core_def, image.data(), 0x7000, 22, nullptr, nullptr, nullptr, {}, false), 0);
    // Page programs on the register engine: the invalid marker at 0, the header copy, the commit.
    const std::vector<std::uint8_t> sent = camera.writesTo(0x2022);
    EXPECT_TRUE(containsRun(sent, {0x02, 0x00, 0x00, 0x00, 0xF9}));
    EXPECT_TRUE(containsRun(sent, {0x02, 0x00, 0x67, 0x8A, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
    EXPECT_TRUE(containsRun(sent, {0x02, 0x00, 0x00, 0x00, 0x89, 0x16}));
    EXPECT_EQ(camera.requestsTo(selector::kIspPrepare105).size(), 1u);
    EXPECT_EQ(camera.ispCommits(), 0);
}

TEST_F(BrimelUtilitiesTest, InSystemProgrammingOfAnMx32FlashTakesTheMx32Route)
{
    auto& camera = plug(sim::SimBrimelCamera::chip104());
    (void)open(camera);
    Bytes image = firmwareFor(104, 0xC000);
    image[0] = 0x55;
    EXPECT_EQ(c_Download_FW(&core_def, image.data(), 0xC000, 59, nullptr, nullptr, nullptr, {}, false), 0);
    EXPECT_TRUE(camera.requestsTo(selector::kIspStream).empty());
    EXPECT_EQ(camera.flash().read(0, 0xC000), toQt(image));
}

} // namespace
} // namespace brimeltest
