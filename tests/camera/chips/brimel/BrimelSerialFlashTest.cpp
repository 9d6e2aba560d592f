/*
 * Checks how the library identifies a serial flash, loads its command table, changes its write
 * protection and gives up on a busy one. The tests reach the flash through the different engines
 * of the simulated chips, then compare the library's result with the state and command log of the
 * simulated part. Some calls take the handle from open, others work on the global core_def, which
 * stands for the camera opened before. Cameras stay plugged until the test ends, so a test that
 * opens several by their ids gives them different product ids.
 */
#include "BrimelImages.h"
#include "BrimelRig.h"

#include "camera/chips/brimel/BrimelSerialFlash.h"

namespace brimeltest {
namespace {

using namespace brimel;
using platform::uvcrequest::kGetLen;
using platform::uvcrequest::kSetCur;

class BrimelSerialFlashTest : public BrimelRig {};

TEST_F(BrimelSerialFlashTest, IdentifiesTheFlashOnEveryEngine)
{
    using Factory = sim::SimBrimelCamera::Options (*)();
    struct Engine {
        const char* name;
        Factory options;
    };
    const Engine engines[] = {{"selector", &sim::SimBrimelCamera::chip107},
                              {"register engine", &sim::SimBrimelCamera::chip105},
                              {"056 engine", &sim::SimBrimelCamera::chip110}};
    struct Part {
        const char* name;
        // The first three bytes are the 0x9F answer; the fourth is the device byte of the 0x90
        // answer, which the first byte surrounds. EF 40 14 13 therefore answers 0x90 with EF 13
        // EF.
        sim::SpiNorFlash::Identity identity;
        QByteArray answerAB; // replaces the part's 0xAB answer when set
        std::uint8_t type;
        bool viaAB; // the 056 engine never asks 0xAB
    };
    const Part parts[] = {
        {"0x90 answers EF 13 EF, 0x9F EF 40 14", {0xEF, 0x40, 0x14, 0x13}, {}, 22, false},
        {"0x90 answers C2 10 C2", {0xC2, 0x20, 0x11, 0x10}, {}, 7, false},
        {"0xAB answers 9D 7B 7F", {0x9D, 0x12, 0x34, 0x7B}, bytesOf({0x9D, 0x7B, 0x7F}), 65, true},
        {"30 64 78 is a part the library cannot use", {0x30, 0x64, 0x78, 0x22}, {}, 73, false},
        {"unknown part", {0x12, 0x34, 0x56, 0x22}, {}, 0, false},
        {"no part answers", {0xFF, 0xFF, 0xFF, 0xFF}, {}, 0, false},
    };
    std::uint16_t productId = 0x0100;
    for (const Engine& engine : engines) {
        for (const Part& part : parts) {
            SCOPED_TRACE(testing::Message() << engine.name << ": " << part.name);
            sim::SimBrimelCamera::Options options = engine.options();
            options.flashIdentity = part.identity;
            // The 18 cameras share one bus and are opened by ids, so a repeated product id could
            // open an earlier camera with another part.
            options.info.productId = ++productId;
            auto& camera = plug(options);
            if (!part.answerAB.isEmpty()) camera.flash().setAnswer(0xAB, part.answerAB, 3);
            const BrimelCameraHandle handle = open(camera);
            // Starts at a value no row expects, so a type of 0 shows that the call wrote it.
            std::uint8_t type = 0xEE;
            EXPECT_EQ(Get_FlashType(handle, &type), 0);
            const bool reachable = !(part.viaAB && std::string(engine.name) == "056 engine");
            // An unknown or silent flash is not an error: the call still returns 0 and reports
            // type 0. The 9D part ends up there too on the 056 engine, as its identity is known
            // through 0xAB alone.
            EXPECT_EQ(type, reachable ? part.type : 0);
        }
    }
}

TEST_F(BrimelSerialFlashTest, IdCommandsReachTheFlashTheChipsOwnWay)
{
    // The selector method asks the chip to run the command from its table (index 13).
    auto& selectorCamera = plug(sim::SimBrimelCamera::chip107());
    std::uint8_t id[3] = {0, 0, 0};
    // Get_FlashID returns 1 when it has an ID and 0 when it has none, unlike the calls here that
    // return 0 for success.
    EXPECT_EQ(Get_FlashID(open(selectorCamera), 0x9F, id), 1);
    EXPECT_EQ(bytesOf({id[0], id[1], id[2]}), bytesOf({0xEF, 0x40, 0x14}));
    const auto commandBytes = selectorCamera.requestsTo(selector::kCommandByte);
    ASSERT_FALSE(commandBytes.empty());
    EXPECT_EQ(commandBytes.back().data, bytesOf({0x9F}));
    const auto answers = selectorCamera.requestsTo(selector::kFlashCommand);
    // One read of three bytes fetches the whole ID, rather than one read per byte.
    ASSERT_EQ(ofKind(answers, platform::uvcrequest::kGetCur).size(), 1u);
    EXPECT_EQ(ofKind(answers, platform::uvcrequest::kGetCur).front().length, 3);

    // The 056 engine answers every ID command with the first non-blank of 0x9F, 0x90, 0xAB.
    sim::SimBrimelCamera::Options options = sim::SimBrimelCamera::chip110();
    options.info.productId = 0x0110;
    auto& engineCamera = plug(options);
    EXPECT_EQ(Get_FlashID(open(engineCamera), 0x90, id), 1);
    EXPECT_EQ(bytesOf({id[0], id[1], id[2]}), bytesOf({0xEF, 0x40, 0x14}));
    // The caller asked for 0x90, yet the last command on the flash is 0x9F: its answer was not
    // blank, so the engine went no further.
    EXPECT_EQ(engineCamera.flash().commands().back(), 0x9F);
}

TEST_F(BrimelSerialFlashTest, LoadsTheCommandTableOfTheFlashFamily)
{
    struct Case {
        std::uint8_t flashType;
        // Command n is stored at entries[n - 1], so command 1 is entries[0] and the mode byte is
        // entries[12].
        std::array<std::uint8_t, 13> entries; // command bytes 1-12, then the mode byte
    };
    const Case cases[] = {
        {6, {0x03, 0x0B, 0x05, 0x06, 0x04, 0x20, 0xD8, 0xC7, 0x02, 0xFF, 0xFF, 0x01, 0x00}},  // MX
        {58, {0x03, 0x0B, 0x05, 0x06, 0x04, 0x20, 0xD8, 0xC7, 0x02, 0xFF, 0xFF, 0x01, 0x02}}, // MX32
        {62, {0x03, 0xFF, 0x05, 0x06, 0x04, 0x20, 0x52, 0x60, 0x02, 0xAF, 0x50, 0x01, 0x01}}, // SST
        {64, {0x03, 0x0B, 0x05, 0x06, 0x04, 0xD7, 0xD8, 0xC7, 0x02, 0xFF, 0xFF, 0x01, 0x00}}, // PMC
        {66, {0x03, 0x0B, 0x05, 0x06, 0x04, 0x20, 0xD8, 0xC7, 0x02, 0xFF, 0xFF, 0x01, 0x00}}, // ATM
    };
    auto& camera = plug(sim::SimBrimelCamera::chip107());
    (void)open(camera);
    for (const Case& test : cases) {
        SCOPED_TRACE(int{test.flashType});
        // Drops the requests of the open and of the previous family, so that the positions checked
        // below start at 0.
        camera.clearLog();
        EXPECT_EQ(SetFlashType(&core_def, test.flashType), 0);
        const auto table = camera.commandTable();
        for (int entry = 1; entry <= 12; ++entry) EXPECT_EQ(table[entry], test.entries[entry - 1]) << entry;
        EXPECT_EQ(camera.modeByte(), test.entries[12]);
        // Twelve index and byte pairs, the mode byte, and the length question that closes the update.
        const auto requests = camera.requests();
        // 12 pairs make 24 requests, plus the two at the end. Command n has its index at 2n - 2
        // and its byte at 2n - 1, so requests[23] carries command 12, which is entries[11].
        ASSERT_EQ(requests.size(), 26u);
        // The control selector is the high byte of wValue, so 0x0700 addresses selector 7.
        EXPECT_EQ(requests[0].value, 0x0700);
        EXPECT_EQ(requests[0].data, bytesOf({1}));
        EXPECT_EQ(requests[23].data, bytesOf({test.entries[11]}));
        EXPECT_EQ(requests[24].value, 0x1000);
        EXPECT_EQ(requests[25].request, kGetLen);
        EXPECT_EQ(requests[25].value, 0x0F00);
    }
    camera.failRequests(selector::kCommandByte, kSetCur, 3, 1);
    EXPECT_LT(SetFlashType(&core_def, 6), 0) << "a byte that did not reach the chip is reported";
}

TEST_F(BrimelSerialFlashTest, FlashFamiliesAndSizes)
{
    const std::pair<std::uint8_t, std::uint8_t> commandTypes[] = {{57, 0}, {58, 6}, {61, 6}, {62, 1}, {63, 2},  {65, 2},
                                                                  {66, 5}, {67, 3}, {71, 3}, {72, 4}, {73, 10}, {6, 0}};
    for (const auto& [flashType, commandType] : commandTypes)
        EXPECT_EQ(GetSfType(flashType), commandType) << int{flashType};
    // Type 0, the result for an unidentified flash, still has a size of 128 KiB, the same as type
    // 73.
    const std::pair<std::uint8_t, std::uint32_t> sizes[] = {
        {0, 128 * 1024},   {28, 16 * 1024 * 1024}, {64, 32 * 1024},       {31, 2 * 1024 * 1024}, {73, 128 * 1024},
        {22, 1024 * 1024}, {1, 64 * 1024},         {53, 8 * 1024 * 1024}, {70, 256 * 1024}};
    for (const auto& [flashType, size] : sizes) {
        std::uint32_t found = 0;
        EXPECT_EQ(Get_FlashSize(0, flashType, &found), 0);
        EXPECT_EQ(found, size) << int{flashType};
    }
    // Type 73 can be identified but not used as input; the write protection calls refuse it with
    // 160.
    EXPECT_TRUE(CHKInputFlashType(72));
    EXPECT_FALSE(CHKInputFlashType(73));
}

TEST_F(BrimelSerialFlashTest, WriteProtectionThroughTheRegisterEngine)
{
    auto& camera = plug(sim::SimBrimelCamera::chip105());
    const BrimelCameraHandle handle = open(camera);
    // 0x1C sets bits 2 to 4, the block protection bits. Switching protection off must clear all
    // three, while switching it on sets bits 2 and 3, which gives 0x0C.
    camera.flash().setStatus(0, 0x1C);

    EXPECT_EQ(SetSF_WProtect_OFF(handle, 22), 0);
    EXPECT_EQ(camera.flash().status(0) & 0x1C, 0);
    EXPECT_EQ(SetSF_WProtect_ON(handle, 22), 0);
    EXPECT_EQ(camera.flash().status(0), 0x0C);
    // Types 62 and 1 enable the status write with 0x50 instead of a write enable.
    camera.flash().clearLog();
    // The status is still 0x0C here, so a write is needed and its enabling command shows up in the
    // log.
    EXPECT_EQ(SetSF_WProtect_OFF(handle, 62), 0);
    EXPECT_EQ(camera.flash().status(0), 0x00);
    const auto commands = camera.flash().commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), 0x50), commands.end());
    EXPECT_EQ(std::find(commands.begin(), commands.end(), 0x06), commands.end());

    // A status that already holds the value is only read.
    camera.flash().clearLog();
    EXPECT_EQ(SetSF_WProtect_OFF(handle, 22), 0);
    // 0x05 is the status read; a 0x01 or a write enable here would mean a needless status write.
    for (const std::uint8_t command : camera.flash().commands()) EXPECT_EQ(command, 0x05);

    // The two refusals differ: 160 for a flash type or chip that cannot do it, -1 for a handle
    // that is not open.
    EXPECT_EQ(SetSF_WProtect_OFF(handle, 73), 160);
    EXPECT_EQ(SetSF_WProtect_ON(kNoHandle, 22), -1);
}

TEST_F(BrimelSerialFlashTest, WriteProtectionOnWindowChipsAndOnChipType110)
{
    auto& window = plug(sim::SimBrimelCamera::chip106());
    window.flash().setStatus(0, 0x1C);
    const BrimelCameraHandle windowHandle = open(window);
    // Window chips refuse both directions, through the handle and through core_def, and the status
    // must keep its 0x1C.
    EXPECT_EQ(SetSF_WProtect_OFF(windowHandle, 22), 160);
    EXPECT_EQ(SetSF_WProtect_ON(windowHandle, 22), 160);
    EXPECT_EQ(c_SetSF_WProtect_OFF(&core_def, 22), 160);
    EXPECT_EQ(window.flash().status(0), 0x1C);

    sim::SimBrimelCamera::Options options = sim::SimBrimelCamera::chip110();
    options.info.productId = 0x0110;
    auto& engine = plug(options);
    engine.flash().setStatus(0, 0x1C);
    const BrimelCameraHandle engineHandle = open(engine);
    EXPECT_EQ(SetSF_WProtect_OFF(engineHandle, 22), 0);
    EXPECT_EQ(engine.flash().status(0), 0x00);
    // Type 110 can remove the protection but not set it, so the same chip returns 0 above and 160
    // here.
    EXPECT_EQ(SetSF_WProtect_ON(engineHandle, 22), 160);
    // Two status bytes for the parts that take them.
    engine.flash().setStatus(1, 0x40);
    // The first status byte is already 0, so the 0x40 in the second is what forces a write. A
    // check of the first byte alone would leave it set.
    EXPECT_EQ(SetSF_WProtect_OFF(engineHandle, 2), 0);
    EXPECT_EQ(engine.flash().status(1), 0x00);
}

TEST_F(BrimelSerialFlashTest, BusyEnginesAndFlashesEndTheWaitAtTheirLimit)
{
    auto& camera = plug(sim::SimBrimelCamera::chip105());
    const BrimelCameraHandle handle = open(camera);
    std::uint8_t id[3] = {0, 0, 0};

    camera.setSpiEngineStuck(true);
    camera.clearLog();
    EXPECT_EQ(Get_FlashID(handle, 0x9F, id), 0);
    EXPECT_EQ(logged("SPI engine stays busy"), 1);
    // The margin of 10 leaves room for the register traffic around the wait; the bound fails if
    // polling runs past its limit.
    EXPECT_LE(camera.requestsTo(selector::kAsicData).size(), static_cast<std::size_t>(kBusyPollLimit + 10));
    camera.setSpiEngineStuck(false);

    // A flash whose write never finishes.
    camera.flash().setBusyReads(1 << 30);
    // Drives the flash directly, past the library. The write enable needs its own select and
    // deselect to take effect, and the deselect after the status write is what starts it, leaving
    // the flash busy for the next call.
    camera.flash().select();
    camera.flash().exchange(0x06);
    camera.flash().deselect();
    camera.flash().select();
    camera.flash().exchange(0x01);
    camera.flash().exchange(0x00);
    camera.flash().deselect();
    // 0xFF is the result when the wait runs out, not a status the flash holds.
    EXPECT_EQ(sfRDSR(&core_def), 0xFF);
    EXPECT_EQ(logged("flash stays busy"), 1);

    sim::SimBrimelCamera::Options options = sim::SimBrimelCamera::chip110();
    options.info.productId = 0x0110;
    auto& engine = plug(options);
    const BrimelCameraHandle engineHandle = open(engine);
    engine.set056EngineStuck(true);
    EXPECT_EQ(Get_FlashID(engineHandle, 0x9F, id), 0);
    // A stuck engine gives 1, which sets it apart from 160 for an unsupported request and -1 for a
    // bad handle.
    EXPECT_EQ(SetSF_WProtect_OFF(engineHandle, 22), 1);
    EXPECT_GE(logged("056 engine stays busy"), 1);
}

} // namespace
} // namespace brimeltest
