// The command layer against the simulated DOZ760o camera: the bytes of every exchange, opening,
// chip identification, chip parameters, flash reads, the customer-memory block, versions, listing.
#include "Doz760oRig.h"

#include "camera/chips/doz760o/Doz760oCommand.h"

#include <gmock/gmock.h>

#include <array>
#include <cstring>

namespace doz760otest {
namespace {

using sim::SimDoz760oCamera;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
namespace d = doz760o;

class Doz760oCommandTest : public Doz760oRig {};

// Makes the header check word match the header again after a test changed it.
void resealHeader(d::_Customer_Memory_t& block)
{
    const std::uint16_t header = d::Fic_CheckSum16_Calc_BigEnding(block.bytes.data() + 2, 3);
    block.bytes[0] = static_cast<std::uint8_t>(header >> 8);
    block.bytes[1] = static_cast<std::uint8_t>(header);
}

TEST_F(Doz760oCommandTest, TransportRefusesWhatItCannotSendWithoutTouchingTheCamera)
{
    auto& camera = plug(SimDoz760oCamera::running(0x760));
    std::uint8_t byte = 0xAA;
    std::uint16_t length = 0;
    struct Case {
        const char* what;
        bool sent;
    };
    const Case cases[] = {
        {"set of length 0", d::FicExtenCmdSet("0", "start=170", 0, &byte)},
        {"set of negative length", d::FicExtenCmdSet("0", "start=170", -1, &byte)},
        {"set without data", d::FicExtenCmdSet("0", "start=170", 1, nullptr)},
        {"set without a value", d::FicExtenCmdSet("0", "start", 1, &byte)},
        {"get of length 0", d::FicExtenCmdGet("0", "check", 0, &byte)},
        {"get without a buffer", d::FicExtenCmdGet("0", "check", 1, nullptr)},
        {"length query without a variable", d::FicExtenCmdGetLen("0", "dat_data", nullptr)},
        {"no designator", d::FicExtenCmdSet(nullptr, "start=170", 1, &byte)},
        {"empty designator", d::FicExtenCmdGet("", "check", 1, &byte)},
        {"negative designator", d::FicExtenCmdGetLen("-1", "dat_data", &length)},
        {"designator with trailing text", d::FicExtenCmdGet("0a", "check", 1, &byte)},
        {"designator past any list", d::FicExtenCmdGet("12345678901", "check", 1, &byte)},
        {"no opening without designator", d::Fic_XuFunStart(nullptr)},
        {"no check without designator", d::Fic_XuDeviceCheck(nullptr)},
        {"no version without designator", d::Fic_XuVerGet(nullptr, &length)},
        {"no packet unit without designator", d::Fic_Xu_Fw_GetPacketUnit(nullptr) != 0},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.sent) << c.what;
    }
    EXPECT_EQ(camera.commandCount(), 0);
}

TEST_F(Doz760oCommandTest, TransportSendsTheChannelBytesAndReadsLengthsIntoTwoBytes)
{
    auto& camera = plug(SimDoz760oCamera::running(0x760));
    const std::uint8_t start = 0xAA;
    EXPECT_TRUE(d::FicExtenCmdSet("0", "start=170", 1, &start));
    // The value text says word 1; the camera reads the bytes, which ask for word 0.
    const std::uint8_t wordZero[2] = {0x00, 0x00};
    EXPECT_TRUE(d::FicExtenCmdSet("0", "ver=0001", 2, wordZero));
    std::uint8_t answer[2] = {0xEE, 0xEE};
    EXPECT_TRUE(d::FicExtenCmdGet("0", "ver", 2, answer));
    EXPECT_THAT(answer, ElementsAre(0x05, 0x01));
    std::uint16_t length = 0xBEEF;
    EXPECT_TRUE(d::FicExtenCmdGetLen("0", "dat_data", &length));
    EXPECT_EQ(length, 64);
    EXPECT_EQ(d::Fic_Xu_Fw_GetPacketUnit("0"), 64);
    EXPECT_THAT(camera.trace(),
                ElementsAre("SET start AA", "SET ver 0000", "GET ver 0501", "LEN dat_data 4000", "LEN dat_data 4000"));

    // A failed command leaves the variable as it was and reports failure.
    camera.failCommand(camera.commandCount());
    length = 7;
    EXPECT_FALSE(d::FicExtenCmdGetLen("0", "dat_data", &length));
    EXPECT_EQ(length, 7);
}

TEST_F(Doz760oCommandTest, OpeningTakesTheCheckExchangeThatTheCameraAsksFor)
{
    struct Case {
        const char* what;
        bool alreadyOpen;
        std::uint8_t probeAnswer;
        int failingCommand; // -1: none
        bool opened;
        std::vector<std::string> trace;
    };
    const Case cases[] = {
        {"already open", true, 0x78, -1, true, {"SET start AA", "GET check 99", "SET ver 0000", "GET ver 0501"}},
        {"three-step opening",
         false,
         0x78,
         -1,
         true,
         {"SET start AA", "GET check 00", "SET check 87", "GET check 78", "SET check C3", "SET ver 0000",
          "GET ver 0501"}},
        {"wrong answer to the probe: no confirmation",
         false,
         0x55,
         -1,
         false,
         {"SET start AA", "GET check 00", "SET check 87", "GET check 55"}},
        {"start refused", false, 0x78, 0, false, {"SET start AA FAILED"}},
        {"first check read fails", false, 0x78, 1, false, {"SET start AA", "GET check FAILED"}},
        {"confirmation fails",
         false,
         0x78,
         4,
         false,
         {"SET start AA", "GET check 00", "SET check 87", "GET check 78", "SET check C3 FAILED"}},
        {"version read fails",
         true,
         0x78,
         3,
         false,
         {"SET start AA", "GET check 99", "SET ver 0000", "GET ver FAILED"}},
    };
    for (const Case& c : cases) {
        unplugAll();
        auto options = SimDoz760oCamera::running(0x760);
        options.alreadyOpen = c.alreadyOpen;
        options.probeAnswer = c.probeAnswer;
        auto& camera = plug(options);
        if (c.failingCommand >= 0) camera.failCommand(c.failingCommand);
        EXPECT_EQ(d::Fic_XuInit("0"), c.opened) << c.what;
        EXPECT_EQ(camera.trace(), c.trace) << c.what;
        EXPECT_EQ(camera.interfaceOpen(), c.opened || c.alreadyOpen) << c.what;
    }
}

TEST_F(Doz760oCommandTest, VersionWordZeroIsTheMode)
{
    auto options = SimDoz760oCamera::bootRom(0x763);
    auto& camera = plug(options);
    std::uint16_t word = 0;
    EXPECT_TRUE(d::Fic_XuVerGet("0", &word));
    EXPECT_EQ(word, 1);
    EXPECT_THAT(camera.trace(), ElementsAre("SET ver 0000", "GET ver 0100"));
}

TEST_F(Doz760oCommandTest, ChipIdentificationByModeIdentityAndChipWord)
{
    struct Case {
        const char* what;
        SimDoz760oCamera::Options options;
        bool identified;
        std::uint32_t chip;
        bool readsWordOne;
        bool readsChipWord;
    };
    auto bootRom = [](std::uint32_t chip) { return SimDoz760oCamera::bootRom(chip); };
    auto unknownBootIdentity = SimDoz760oCamera::bootRom(0x763);
    unknownBootIdentity.info.productId = 0x2222;
    unknownBootIdentity.word1 = 0x7632;
    auto differentWords = SimDoz760oCamera::running(0x763);
    differentWords.word1 = 0x7635;
    auto sameWords761 = SimDoz760oCamera::running(0x760);
    sameWords761.word1 = sameWords761.mode;
    sameWords761.chipWord = 0xCFE;
    auto sameWords760 = sameWords761;
    sameWords760.chipWord = 0x7604;
    auto shortParameters = sameWords761;
    shortParameters.parameterUnit = 1;
    const Case cases[] = {
        {"boot ROM 760M", bootRom(0x176), true, 0x176, false, false},
        {"boot ROM 760x", bootRom(0x760), true, 0x760, false, false},
        {"boot ROM 761x", bootRom(0x761), true, 0x761, false, false},
        {"boot ROM 763x", bootRom(0x763), true, 0x763, false, false},
        {"unknown boot identity falls back to word 1", unknownBootIdentity, true, 0x763, true, false},
        {"firmware with its own word 1", differentWords, true, 0x763, true, false},
        {"words alike, chip word 0xCFE", sameWords761, true, 0x761, true, true},
        {"words alike, another chip word", sameWords760, true, 0x760, true, true},
        {"words alike, parameter packets too short", shortParameters, false, 0, true, false},
    };
    for (const Case& c : cases) {
        unplugAll();
        auto& camera = plug(c.options);
        std::uint32_t chip = 0xDEAD;
        EXPECT_EQ(d::CheckChipId("0", &chip), c.identified) << c.what;
        EXPECT_EQ(chip, c.chip) << c.what;
        const auto trace = camera.trace();
        const bool wordOne = std::find(trace.begin(), trace.end(), "SET ver 0100") != trace.end();
        const bool chipWord = std::find(trace.begin(), trace.end(), "SET packet_unit [64]") != trace.end();
        EXPECT_EQ(wordOne, c.readsWordOne) << c.what;
        EXPECT_EQ(chipWord, c.readsChipWord) << c.what;
    }
    for (std::uint32_t chip : {0x176u, 0x760u, 0x761u, 0x763u}) EXPECT_TRUE(d::Fic_ChipId_Check(chip));
    for (std::uint32_t chip : {0u, 0x762u, 0x7600u, 0x177u}) EXPECT_FALSE(d::Fic_ChipId_Check(chip));
}

TEST_F(Doz760oCommandTest, ChipIdentificationFailsWithAnyFailedCommand)
{
    auto options = SimDoz760oCamera::running(0x760);
    options.word1 = options.mode;
    // Word 0 (2 commands), word 1 (2), the length query, the parameter's length query, set and get.
    for (int failing = 0; failing < 8; ++failing) {
        unplugAll();
        auto& camera = plug(options);
        camera.failCommand(failing);
        std::uint32_t chip = 0xDEAD;
        EXPECT_FALSE(d::CheckChipId("0", &chip)) << failing;
        EXPECT_EQ(chip, 0u) << failing;
    }
}

TEST_F(Doz760oCommandTest, ChipParametersNeedPacketsLongEnoughForTheirWidth)
{
    struct Case {
        std::uint16_t unit;
        bool sixteen;
        bool thirtyTwo;
    };
    const Case cases[] = {{0, false, false}, {1, false, false}, {2, true, false},
                          {3, true, false},  {4, true, true},   {64, true, true}};
    for (const Case& c : cases) {
        unplugAll();
        auto options = SimDoz760oCamera::running(0x760);
        options.parameterUnit = c.unit;
        options.firmwareVersion = 0x0A0B0C0D;
        options.chipWord = 0x7604;
        auto& camera = plug(options);
        std::uint16_t chipWord = 0;
        std::uint32_t version = 0;
        EXPECT_EQ(d::Fic_ChipParams_GetU16("0", 12, &chipWord), c.sixteen) << c.unit;
        EXPECT_EQ(d::Fic_ChipParams_GetU32("0", 7, &version), c.thirtyTwo) << c.unit;
        if (c.sixteen) {
            EXPECT_EQ(chipWord, 0x7604) << c.unit;
        }
        if (c.thirtyTwo) {
            EXPECT_EQ(version, 0x0A0B0C0Du) << c.unit;
        }
        for (const auto& command : camera.commands()) {
            if (command.request == 0x01 && command.selector == 9) {
                ASSERT_EQ(command.data.size(), c.unit);
                EXPECT_EQ(static_cast<std::uint8_t>(command.data[0]), 0xFE);
                EXPECT_TRUE(command.data.mid(2).count('\0') == command.data.size() - 2);
            }
        }
    }
}

TEST_F(Doz760oCommandTest, TransferRecordIsBigEndianWithItsCheckByte)
{
    EXPECT_THAT(d::flashTransferRecord(0x82, 0x00055000, 0x1000),
                ElementsAre(0x82, 0x00, 0x05, 0x50, 0x00, 0x00, 0x00, 0x10, 0x00, 0x18));
    EXPECT_THAT(d::flashTransferRecord(0x40, 0, 0), ElementsAre(0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0xBF));
    const std::uint8_t bytes[] = {0xFF, 0xFF, 0x02};
    EXPECT_EQ(d::Fic_Xu_Fw_CrcCalc(bytes, 3), 0xFF); // 0x200 modulo 256, complemented
    EXPECT_EQ(d::Fic_Xu_Fw_CrcCalc(nullptr, 0), 0xFF);
}

TEST_F(Doz760oCommandTest, FlashReadsAskForWholePacketsAndCopyOnlyWhatWasAsked)
{
    struct Case {
        std::uint16_t unit;
        const char* record;
        int gets;
    };
    const Case cases[] = {
        {64, "SET data_addr_info 8200010000000010006C", 64},
        {600, "SET data_addr_info 82000100000000106804", 7},
        {4096, "SET data_addr_info 8200010000000010006C", 1},
    };
    const QByteArray contents = pattern(8192, 3);
    for (const Case& c : cases) {
        unplugAll();
        auto options = SimDoz760oCamera::running(0x760);
        options.alreadyOpen = true;
        options.packetUnit = c.unit;
        auto& camera = plug(options);
        camera.flash().load(0x10000, contents);
        std::vector<std::uint8_t> destination(4096 + 16, 0xEE);
        ASSERT_TRUE(d::FIC_FlashCtrl_Read("0", destination.data(), 0x10000, 4096)) << c.unit;
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(destination.data()), 4096), contents.left(4096)) << c.unit;
        EXPECT_TRUE(std::all_of(destination.end() - 16, destination.end(), [](std::uint8_t b) { return b == 0xEE; }));
        const auto trace = camera.trace();
        EXPECT_NE(std::find(trace.begin(), trace.end(), std::string(c.record)), trace.end()) << c.unit;
        const auto gets = std::count_if(trace.begin(), trace.end(),
                                        [](const std::string& line) { return line.rfind("GET dat_data", 0) == 0; });
        EXPECT_EQ(gets, c.gets) << c.unit;
        EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                                [](const std::string& line) { return line.rfind("SET dat_stop", 0) == 0; }),
                  0);
    }
}

TEST_F(Doz760oCommandTest, FlashReadFailsOnAFailedPacketOrNoPacketUnit)
{
    auto options = SimDoz760oCamera::running(0x760);
    options.alreadyOpen = true;
    std::vector<std::uint8_t> destination(256);
    {
        auto& camera = plug(options);
        camera.failCommands(6, 0x81, 2, 1); // the third data packet
        EXPECT_FALSE(d::FIC_FlashCtrl_Read("0", destination.data(), 0, 256));
    }
    unplugAll();
    options.packetUnit = 0;
    plug(options);
    EXPECT_FALSE(d::FIC_FlashCtrl_Read("0", destination.data(), 0, 256));
    EXPECT_FALSE(d::FIC_FlashCtrl_Read(nullptr, destination.data(), 0, 256));
    EXPECT_FALSE(d::FIC_FlashCtrl_Read("0", nullptr, 0, 256));
}

TEST_F(Doz760oCommandTest, CustomerMemoryIsCheckedAndKeptAsRead)
{
    const QByteArray text("328F00F3 DOZ760o product", 25);
    struct Case {
        const char* what;
        std::function<void(d::_Customer_Memory_t&)> damage;
        bool accepted;
        const char* logLine;
    };
    const Case cases[] = {
        {"sound block", [](d::_Customer_Memory_t&) {}, true, nullptr},
        {"header check word wrong", [](d::_Customer_Memory_t& b) { b.bytes[0] ^= 0x01; }, false, "header check word"},
        {"data check word wrong",
         [](d::_Customer_Memory_t& b) {
             b.bytes[5] ^= 0x01;
             resealHeader(b);
         },
         false, "data check word"},
        {"data changed under its check word", [](d::_Customer_Memory_t& b) { b.bytes[9] ^= 0x10; }, false,
         "data check word"},
        {"data length past the block",
         [](d::_Customer_Memory_t& b) {
             // 4090 bytes, with the header check word made to match: only the length gives it away.
             b.bytes[6] = 0x0F;
             b.bytes[7] = 0xFA;
             resealHeader(b);
         },
         false, "exceeds the 4088-byte data area"},
    };
    for (const Case& c : cases) {
        unplugAll();
        auto options = SimDoz760oCamera::running(0x760);
        options.alreadyOpen = true;
        auto& camera = plug(options);
        d::_Customer_Memory_t stored = customerMemory(1, text);
        c.damage(stored);
        camera.flash().load(0x55000, QByteArray(reinterpret_cast<const char*>(stored.bytes.data()), 4096));
        d::_Customer_Memory_t block;
        const int before = c.logLine != nullptr ? logged(c.logLine) : 0;
        EXPECT_EQ(d::Doz760o_CustomerMemory_Get("0", &block, 0x55000), c.accepted) << c.what;
        EXPECT_EQ(block.bytes, stored.bytes) << c.what;
        if (c.logLine != nullptr) {
            EXPECT_EQ(logged(c.logLine), before + 1) << c.what;
        }
    }
    EXPECT_FALSE(d::Doz760o_CustomerMemory_Get("0", nullptr, 0x55000));
}

TEST_F(Doz760oCommandTest, DeviceVersionIsParameterSevenWhileAFirmwareRuns)
{
    auto running = SimDoz760oCamera::running(0x760);
    running.firmwareVersion = 0x00020107;
    plug(running);
    auto bootRom = SimDoz760oCamera::bootRom(0x760, 0x01200000);
    auto& boot = plug(bootRom);
    std::uint32_t version = 0xDEAD;
    EXPECT_TRUE(d::DOZ760o_Device_Version_Get("0", &version));
    EXPECT_EQ(version, 0x00020107u);
    version = 0xDEAD;
    EXPECT_TRUE(d::DOZ760o_Device_Version_Get("1", &version));
    EXPECT_EQ(version, 0u);
    EXPECT_THAT(boot.trace(), ElementsAre("SET ver 0000", "GET ver 0100"));
    EXPECT_FALSE(d::DOZ760o_Device_Version_Get(nullptr, &version));
    EXPECT_FALSE(d::DOZ760o_Device_Version_Get("0", nullptr));
    EXPECT_EQ(d::DOZ760o_UpgradeDll_Version_Get(), 289u);
}

TEST_F(Doz760oCommandTest, ListingNamesTheCamerasInBusOrder)
{
    std::vector<std::string> list{"stale"};
    std::uint32_t count = 9;
    EXPECT_FALSE(d::FicFoundDevice(&list, &count));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(count, 0u);

    plug(SimDoz760oCamera::running(0x760, 0x01100000));
    plug(SimDoz760oCamera::bootRom(0x763, 0x01200000));
    ASSERT_TRUE(d::FicFoundDevice(&list, &count));
    EXPECT_EQ(count, 2u);
    EXPECT_THAT(list, ElementsAre("DOZ760o Camera", "USB Boot"));
    const auto identity = d::identityOf("1");
    ASSERT_TRUE(identity.has_value());
    EXPECT_EQ(identity->locationId, 0x01200000u);
    EXPECT_EQ(identity->productId, 0x1001);
    EXPECT_FALSE(d::identityOf("2").has_value());
    d::FicFreeDevice(&list, &count);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(count, 0u);
}

TEST_F(Doz760oCommandTest, ChecksumsOfBigEndianAndLittleEndianWords)
{
    const std::uint8_t words[] = {0x00, 0x01, 0x00, 0x02, 0xFF, 0xFF, 0x12, 0x34};
    EXPECT_EQ(d::Fic_CheckSum16_Calc_BigEnding(words, 0), 0xFFFF);
    EXPECT_EQ(d::Fic_CheckSum16_Calc_BigEnding(words, 2), 0xFFFC);
    EXPECT_EQ(d::Fic_CheckSum16_Calc_BigEnding(words, 3), 0xFFFD); // wraps round modulo 65536
    EXPECT_EQ(d::Fic_CheckSum32_Calc(words, 0), 0xFFFFFFFFu);
    EXPECT_EQ(d::Fic_CheckSum32_Calc(words, 2), ~(0x02000100u + 0x3412FFFFu));
}

} // namespace
} // namespace doz760otest
