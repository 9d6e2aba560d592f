/*
 * Runs the library's flash transfer calls against a simulated camera and judges them by what the
 * camera saw: the requests it logged, the erases and register writes it recorded, and the bytes
 * left in its flash. The calls reach the camera through the shared core_def, so they act on the
 * camera opened last. Each test opens its camera first, puts flash contents or injected failures
 * in place where it needs them, and then makes the call.
 */
#include "BrimelImages.h"
#include "BrimelRig.h"

#include "camera/chips/brimel/BrimelFlashTransfer.h"
#include "camera/chips/brimel/BrimelSerialFlash.h"

namespace brimeltest {
namespace {

using namespace brimel;
using platform::uvcrequest::kGetCur;
using platform::uvcrequest::kGetLen;
using platform::uvcrequest::kSetCur;

class BrimelFlashTransferTest : public BrimelRig {
protected:
    sim::SimBrimelCamera& openCamera(sim::SimBrimelCamera::Options options = sim::SimBrimelCamera::chip107())
    {
        auto& camera = plug(std::move(options));
        (void)open(camera);
        // Whatever opening the camera sends is dropped here, so the exact request counts in the
        // tests cover just the calls they make themselves.
        camera.clearLog();
        return camera;
    }
};

// The call takes a sector index, the request a byte address: 0x12 times 4096 is 0x12000, sent as
// the little-endian bytes 00 20 01 00.
TEST_F(BrimelFlashTransferTest, SectorEraseSendsTheSectorsByteAddress)
{
    auto& camera = openCamera();
    // Erased flash reads 0xFF, so zeros go in first; otherwise an erase that did nothing could
    // pass the check below.
    camera.flash().load(0x12000, QByteArray(4096, '\0'));
    EXPECT_EQ(SectorErase(&core_def, 0x12), 0);
    const auto erases = camera.requestsTo(selector::kSectorErase);
    ASSERT_EQ(erases.size(), 1u);
    EXPECT_EQ(erases[0].data, bytesOf({0x00, 0x20, 0x01, 0x00}));
    EXPECT_EQ(camera.flash().read(0x12000, 4096), QByteArray(4096, '\xFF'));
    // The chip erases with the table's sector-erase opcode.
    EXPECT_EQ(camera.flash().erases().back().command, 0x20);
}

TEST_F(BrimelFlashTransferTest, DownloadOfARangeErasesAddressesOnceAndReportsProgress)
{
    auto& camera = openCamera();
    const Bytes source = filler(0x4000);
    std::vector<std::uint32_t> reported;
    std::uint8_t stage = 0;
    // The end address is exclusive and source is indexed by flash address: bytes 0x2000 to 0x3FFF
    // of source land at the same addresses in the flash. So source has to be 0x4000 bytes long
    // although half of it is sent.
    EXPECT_TRUE(BasicDownloadSF(&core_def, source.data(), 22, 0x2000, 0x4000, &stage,
                                [&](std::uint32_t percent) { reported.push_back(percent); }));
    EXPECT_EQ(camera.erases(), (std::vector<std::uint32_t>{0x2000, 0x3000}));
    // Both 4096-byte blocks follow a single address request; the second continues where the first
    // ended.
    EXPECT_EQ(ofKind(camera.requestsTo(selector::kFlashAddress), kSetCur).size(), 1u);
    EXPECT_EQ(ofKind(camera.requestsTo(selector::kFlashData), kSetCur).size(), 2u);
    // Two sectors give two reports and no closing 100, so a listener can't wait for 100 as the
    // sign of completion.
    EXPECT_EQ(reported, (std::vector<std::uint32_t>{5, 50}));
    EXPECT_EQ(stage, 23);
    EXPECT_EQ(camera.flash().read(0x2000, 0x2000), toQt(Bytes(source.begin() + 0x2000, source.end())));
}

TEST_F(BrimelFlashTransferTest, TransfersInEveryTransferSize)
{
    struct Case {
        const char* name;
        std::optional<std::uint16_t> transferSize;
        std::size_t uploadRequests; // data requests of an 8 KB upload
        bool downloads;
    };
    // The upload from 0x1000 to 0x3000 is 8192 bytes: 2 requests of 4096, 16 of 512 or 128 of 64.
    const Case cases[] = {
        {"4096: one address, consecutive blocks", 4096, 2, true},
        {"512: an address for every block", 512, 16, true},
        {"no size: 64 bytes through the window", std::nullopt, 128, false},
    };
    std::uint16_t productId = 0x0200;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        sim::SimBrimelCamera::Options options = sim::SimBrimelCamera::chip107();
        options.transferSize = test.transferSize;
        options.info.productId = ++productId;
        auto& camera = openCamera(options);
        const Bytes contents = filler(0x3000, productId);
        camera.flash().load(0, toQt(contents));

        // The upload stores each byte at its flash address, not from index 0, so buffer has to
        // reach up to the end address.
        Bytes buffer(0x3000, 0);
        EXPECT_TRUE(BasicUploadSF(&core_def, buffer.data(), 22, 0x1000, 0x3000, {}));
        EXPECT_EQ(Bytes(buffer.begin() + 0x1000, buffer.end()), Bytes(contents.begin() + 0x1000, contents.end()));
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.begin() + 0x1000, [](std::uint8_t byte) { return byte == 0; }))
            << "nothing written below the range";
        const std::uint8_t dataSelector = test.transferSize ? selector::kFlashData : selector::kFlashWindow;
        EXPECT_EQ(ofKind(camera.requestsTo(dataSelector), kGetCur).size(), test.uploadRequests);

        const Bytes source = filler(0x2000, 99);
        // Without a transfer size the download returns false, although the upload from the same
        // camera works through the window.
        EXPECT_EQ(BasicDownloadSF(&core_def, source.data(), 22, 0, 0x2000, nullptr, {}), test.downloads);
        if (test.downloads) {
            EXPECT_EQ(camera.flash().read(0, 0x2000), toQt(source));
        }
    }
}

TEST_F(BrimelFlashTransferTest, AnUploadReportsItsFirstFailedTransfer)
{
    auto& camera = openCamera();
    Bytes buffer(0x3000, 0);
    // The two numbers let one request pass and fail the next. Of the three 4096-byte blocks in
    // 0x3000 the second fails and the third is not asked for.
    camera.failRequests(selector::kFlashData, kGetCur, 1, 1);
    EXPECT_FALSE(BasicUploadSF(&core_def, buffer.data(), 22, 0, 0x3000, {}));
    // The rest of the range is not read after the failure.
    EXPECT_EQ(ofKind(camera.requestsTo(selector::kFlashData), kGetCur).size(), 2u);
    EXPECT_FALSE(BasicUploadSF(&core_def, nullptr, 22, 0, 0x1000, {}));
    EXPECT_FALSE(BasicUploadSF(nullptr, buffer.data(), 22, 0, 0x1000, {}));

    // A download counts erase and write failures and reports them.
    camera.failRequests(selector::kFlashData, kSetCur, 0, 1);
    const Bytes source = filler(0x2000);
    EXPECT_FALSE(BasicDownloadSF(&core_def, source.data(), 22, 0, 0x2000, nullptr, {}));
    EXPECT_EQ(logged("FAIL count 1"), 1);
}

TEST_F(BrimelFlashTransferTest, Mx32SectorsTravelAsTwoPassesOfHalfSlots)
{
    auto& camera = openCamera(sim::SimBrimelCamera::chip104());
    ASSERT_EQ(SetFlashType(&core_def, 59), 0);
    Bytes sector(4096);
    // Bytes 0 to 63 all differ, which shows below which half of a 64-byte group went into which
    // pass.
    for (std::uint32_t index = 0; index < sector.size(); ++index) sector[index] = static_cast<std::uint8_t>(index);
    camera.clearLog();
    EXPECT_TRUE(WriteMX32Sector(&core_def, sector.data(), 0x11000));

    const auto writes = ofKind(camera.requestsTo(selector::kFlashData), kSetCur);
    ASSERT_EQ(writes.size(), 2u);
    // The first slot of each pass: 32 bytes of 0xFF, then 32 data bytes. The first pass carries
    // the lower half of the 64-byte group, the second the upper half, and its address starts 0x20
    // higher, at 0x11020.
    QByteArray slotA(32, '\xFF');
    QByteArray slotB(32, '\xFF');
    for (int index = 0; index < 32; ++index) {
        slotA.append(static_cast<char>(index));
        slotB.append(static_cast<char>(index + 32));
    }
    EXPECT_EQ(writes[0].data.left(64), slotA);
    EXPECT_EQ(writes[1].data.left(64), slotB);
    const auto addresses = ofKind(camera.requestsTo(selector::kFlashAddress), kSetCur);
    ASSERT_EQ(addresses.size(), 2u);
    EXPECT_EQ(addresses[0].data, bytesOf({0x00, 0x10, 0x01, 0x00}));
    EXPECT_EQ(addresses[1].data, bytesOf({0x20, 0x10, 0x01, 0x00}));
    // A sector past 64 KB lands where it belongs.
    EXPECT_EQ(camera.flash().read(0x11000, 4096), toQt(sector));
    // 0x1000 is 0x11000 cut to 16 bits. It still reads erased, so the upper address bits were not
    // lost on the way.
    EXPECT_EQ(camera.flash().read(0x1000, 4), QByteArray(4, '\xFF'));
}

TEST_F(BrimelFlashTransferTest, ReadBackComparesTheRangeOfItsMode)
{
    auto& camera = openCamera();
    Bytes expected = filler(0x20000);
    Bytes flash = expected;
    flash[0x100] ^= 0xFF;
    flash[0x17000] ^= 0xFF;
    camera.flash().load(0, toQt(flash));
    struct Case {
        std::uint32_t mode;
        bool matches;
    };
    // Modes 1 to 4 stand for ranges of their own: 1 and 4 reach a changed byte, 2 and 3 reach
    // neither. The larger values are byte counts from address 0: 0x80 stops before 0x100, 0x200
    // includes it. Mode 0 reports a match in spite of both differences.
    const Case cases[] = {{1, false},   {2, true},      {3, true},        {4, false},      {0, true},
                          {0x80, true}, {0x200, false}, {0x16000, false}, {0x20000, false}};
    for (const Case& test : cases)
        EXPECT_EQ(check_Download(&core_def, expected.data(), 22, test.mode), test.matches) << test.mode;
    // With 0x100 repaired, 0x17000 is the one difference left. A count of 0x16FFF ends at 0x16FFE
    // and misses it; 0x17001 ends at 0x17000 and finds it.
    flash[0x100] = expected[0x100];
    camera.flash().load(0, toQt(flash));
    EXPECT_TRUE(check_Download(&core_def, expected.data(), 22, 0x16FFF)) << "a difference past the count";
    EXPECT_FALSE(check_Download(&core_def, expected.data(), 22, 0x17001));
}

TEST_F(BrimelFlashTransferTest, SmallWritesThroughTheWindowAndTheRegisterEngine)
{
    auto& counted = openCamera(sim::SimBrimelCamera::chip106());
    const std::uint8_t five[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(WriteSF_wXU(&core_def, 0x0200, 5, five), 0);
    const auto window = ofKind(counted.requestsTo(selector::kFlashWindow), kSetCur);
    ASSERT_EQ(window.size(), 1u);
    // One packet of 64 bytes: the count 5, the five data bytes and 58 bytes of 0xFF as padding.
    EXPECT_EQ(window[0].data, bytesOf({5, 1, 2, 3, 4, 5}) + QByteArray(58, '\xFF'));
    EXPECT_EQ(counted.flash().read(0x200, 6), bytesOf({1, 2, 3, 4, 5, 0xFF}));
    std::uint8_t read[5] = {};
    EXPECT_EQ(ReadSF_wReg(&core_def, 0x0200, 5, read), 0);
    EXPECT_EQ(bytesOf({read[0], read[1], read[2], read[3], read[4]}), bytesOf({1, 2, 3, 4, 5}));
    const Bytes tooLong(64, 0);
    EXPECT_NE(WriteSF_wXU(&core_def, 0, 64, tooLong.data()), 0) << "the count byte leaves 63";

    sim::SimBrimelCamera::Options options = sim::SimBrimelCamera::chip105();
    options.info.productId = 0x0105;
    auto& engine = openCamera(options);
    const std::uint8_t header[6] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
    EXPECT_EQ(WriteSF_wReg(&core_def, 0x678A, 6, header), 0);
    EXPECT_EQ(engine.flash().read(0x678A, 6), bytesOf({0x10, 0x20, 0x30, 0x40, 0x50, 0x60}));
    EXPECT_TRUE(engine.requestsTo(selector::kFlashWindow).empty()) << "the register engine, not the window";
    std::uint8_t back[6] = {};
    EXPECT_EQ(ReadSF_wReg(&core_def, 0x678A, 6, back), 0);
    EXPECT_EQ(back[5], 0x60);
    EXPECT_NE(WriteSF_wReg(&core_def, 0, 34, tooLong.data()), 0) << "a transfer record holds 33 bytes";
}

TEST_F(BrimelFlashTransferTest, ResetsWriteTheirRegisterSequences)
{
    // The comparison includes the order: 0x2034 is written 0 first and 1 last, around the values
    // for 0x2030 to 0x2033.
    const std::vector<std::pair<std::uint16_t, std::uint8_t>> soft = {{0x2034, 0x00}, {0x2030, 0xFF}, {0x2031, 0x00},
                                                                      {0x2032, 0x00}, {0x2033, 0x02}, {0x2034, 0x01}};
    auto& camera = openCamera();
    EXPECT_TRUE(SoftReset(&core_def));
    EXPECT_EQ(camera.registerWrites(), soft);
    // One failed write in the middle of the sequence is enough to make the whole reset fail.
    camera.failRegisterWrite(0x2031);
    EXPECT_FALSE(SoftReset(&core_def));

    struct Case {
        std::uint8_t revision;
        std::vector<std::pair<std::uint16_t, std::uint8_t>> writes;
    };
    // The revision picks the sequence: 0x0E gives seven writes, 0x00 one and 0x1F none. The result
    // is 0 in all three cases, so it does not tell whether anything was written.
    const std::vector<Case> cases = {
        {0x0E,
         {{0x2030, 0xE8},
          {0x2031, 0x03},
          {0x2032, 0x00},
          {0x2033, 0x06},
          {0x2034, 0x01},
          {0x2000, 0x20},
          {0x2000, 0x00}}},
        {0x00, {{0x20D8, 0xA5}}},
        {0x1F, {}},
    };
    std::uint16_t productId = 0x0300;
    for (const Case& test : cases) {
        sim::SimBrimelCamera::Options options = sim::SimBrimelCamera::chip107();
        options.revision = test.revision;
        options.info.productId = ++productId;
        auto& resetCamera = openCamera(options);
        EXPECT_EQ(AAF056_POST_RESET(&core_def), 0);
        EXPECT_EQ(resetCamera.registerWrites(), test.writes) << int{test.revision};
    }
}

TEST_F(BrimelFlashTransferTest, LayoutLookupsFollowThePointersInTheFlash)
{
    auto& camera = openCamera();
    Bytes flash = filler(0x2000);
    // After the start bytes 89 12, the big-endian word at 4 names a table at 0x400, and the word
    // at 0x47A holds 0x1234. The SN address comes out 0x1000 higher, at 0x2234.
    put(flash, 0, {0x89, 0x12});
    putBe16(flash, 4, 0x0400);
    putBe16(flash, 0x0400 + 0x7A, 0x1234);
    camera.flash().load(0, toQt(flash));
    EXPECT_EQ(getS3S4Addr(&core_def), 0x1234);
    EXPECT_EQ(getSNAddr(&core_def), 0x2234);
    // With 0x35 in place of 0x12 both lookups give 0xFFFF, although the pointers are still there.
    put(flash, 1, {0x35});
    camera.flash().load(0, toQt(flash));
    EXPECT_EQ(getS3S4Addr(&core_def), 0xFFFF);
    EXPECT_EQ(getSNAddr(&core_def), 0xFFFF);

    sim::SimBrimelCamera::Options options = sim::SimBrimelCamera::chip105();
    options.info.productId = 0x0105;
    openCamera(options);
    // The two lookups can differ on one camera, so each result has to be tested for 0xFFFF on its
    // own.
    EXPECT_EQ(getS3S4Addr(&core_def), 0xFFFF);
    EXPECT_EQ(getSNAddr(&core_def), 0xE000);
}

} // namespace
} // namespace brimeltest
