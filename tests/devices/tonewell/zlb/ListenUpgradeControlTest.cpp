#include "ZlbRig.h"

#include "devices/tonewell/zlb/ListenUpgradeControl.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using zlbtest::Bytes;
using zlbtest::ControlRig;
using zlbtest::Fault;
using zlbtest::word;

constexpr std::uint8_t kErase = 0xD1;
constexpr std::uint8_t kBegin = 0x02;
constexpr std::uint8_t kBlock = 0x03;
constexpr std::uint8_t kFinish = 0x04;
constexpr std::uint8_t kMd5 = 0x13;

bool allErased(const Bytes& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t value) { return value == 0xFF; });
}

TEST(ListenUpgradeControl, StartsEmpty)
{
    ControlRig rig(Bytes(10, 1), false);
    EXPECT_EQ(rig.control->filePath(), rig.imagePath);
    EXPECT_EQ(rig.control->currentProgress(), -1);
    EXPECT_FALSE(rig.control->selfIsActive());
    EXPECT_FALSE(rig.control->hasHandle());
    EXPECT_FALSE(rig.control->isStopPollRunning());
    rig.control->initZLBHandle(nullptr);
    EXPECT_FALSE(rig.control->hasHandle());
    rig.control->initZLBHandle(rig.handle);
    EXPECT_TRUE(rig.control->hasHandle());
}

TEST(ListenUpgradeControl, BurnsWholeImagesAndProvesThemByMd5)
{
    struct Case {
        std::size_t size;
        std::vector<std::uint32_t> blockLengths;
        std::vector<int> progress;
    };
    const Case cases[] = {
        {1, {1}, {100}},
        {4096, {4096}, {100}},
        {4097, {4096, 1}, {99, 100}},
        {12288, {4096, 4096, 4096}, {33, 66, 100}},
        {5 * 4096 + 100, {4096, 4096, 4096, 4096, 4096, 100}, {19, 39, 59, 79, 99, 100}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.size);
        const Bytes image = zlbtest::imageBytes(entry.size, static_cast<std::uint32_t>(entry.size));
        ControlRig rig(image);
        rig.control->updateAiIcProcess();

        EXPECT_EQ(rig.delegate->results(), std::vector<int>{1});
        EXPECT_EQ(rig.delegate->progress(), entry.progress);
        EXPECT_EQ(rig.control->currentProgress(), 100);
        EXPECT_FALSE(rig.control->selfIsActive());
        EXPECT_EQ(rig.engine->flash(0, static_cast<std::uint32_t>(entry.size)), image);
        EXPECT_TRUE(allErased(rig.engine->flash(static_cast<std::uint32_t>(entry.size), 4096)));
        EXPECT_TRUE(rig.engine->protocolErrors().empty());

        // Erase 7 MiB, begin, the blocks, finish, the MD5 of exactly the image.
        const auto requests = rig.engine->requests();
        ASSERT_EQ(requests.size(), entry.blockLengths.size() + 4);
        EXPECT_EQ(requests.front().code, kErase);
        EXPECT_EQ(word(requests.front().payload, 0), 0U);
        EXPECT_EQ(word(requests.front().payload, 1), 0x700000U);
        const auto& begin = requests[1];
        EXPECT_EQ(begin.code, kBegin);
        EXPECT_EQ(word(begin.payload, 0), entry.size);
        EXPECT_EQ(word(begin.payload, 1), entry.blockLengths.size());
        EXPECT_EQ(word(begin.payload, 2), 4096U);
        EXPECT_EQ(word(begin.payload, 3), 0U);
        const auto blocks = rig.requestsOf(kBlock);
        ASSERT_EQ(blocks.size(), entry.blockLengths.size());
        for (std::size_t index = 0; index < blocks.size(); ++index) {
            EXPECT_EQ(word(blocks[index].payload, 0), entry.blockLengths[index]); // the last one short, not padded
            EXPECT_EQ(word(blocks[index].payload, 1), index);
            EXPECT_EQ(blocks[index].payload.size(), 16 + entry.blockLengths[index]);
        }
        EXPECT_EQ(requests[requests.size() - 2].code, kFinish);
        EXPECT_EQ(requests.back().code, kMd5);
        EXPECT_EQ(word(requests.back().payload, 1), entry.size);

        const zlb_firmware_info_s info = rig.control->firmwareInfo();
        EXPECT_EQ(info.bin_path, rig.imagePath);
        EXPECT_EQ(info.file_len, entry.size);
        EXPECT_EQ(info.total_blocks, entry.blockLengths.size());
        EXPECT_EQ(info.flash_addr, 0U);
        EXPECT_EQ(info.md5_value.size(), 32U);
        EXPECT_TRUE(rig.services->logged("md5:" + info.md5_value + " genarate md5:" + info.md5_value));
        EXPECT_TRUE(rig.services->logged("cur_block : " + std::to_string(entry.blockLengths.size())));
        EXPECT_NE(rig.services->printed().find("ap addr: 0x0, block size: 0x1000\nap blocks: " +
                                               std::to_string(entry.blockLengths.size()) + "\n"),
                  std::string::npos);
    }
}

TEST(ListenUpgradeControl, AFailureAtAnyStepErasesTheFirstBlockAndReportsFalseOnce)
{
    struct Case {
        const char* name;
        std::uint8_t code;
        Fault fault;
        int count;
        const char* logged;
    };
    const Case cases[] = {
        {"erase", kErase, Fault::StatusOneErrorFive, 10, "zlb erase flash chip failed"},
        {"flash begin", kBegin, Fault::StatusOneErrorFive, -1, "ERROR: E_ZLB_AP_FIRMWARE zlbburn_burn_start err"},
        {"first block", kBlock, Fault::StatusOneErrorFive, -1, "E_ZLB_AP_FIRMWARE write flash 4K block: 1 failed"},
        {"flash finish", kFinish, Fault::Silence, -1, "E_ZLB_AP_FIRMWARE flash finish failed"},
        {"MD5", kMd5, Fault::StatusOneErrorFive, -1, "ERROR: E_ZLB_AP_FIRMWARE verify get md5 failed"},
        {"short MD5", kMd5, Fault::ShortDigest, -1, "ERROR: E_ZLB_AP_FIRMWARE verify get md5 failed"},
        {"wrong digest", kMd5, Fault::WrongDigest, -1, "ERROR: E_ZLB_AP_FIRMWARE md5 verify failed"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        ControlRig rig(zlbtest::imageBytes(3 * 4096));
        rig.engine->setFault(entry.code, entry.fault, entry.count);
        rig.control->updateAiIcProcess();

        EXPECT_EQ(rig.delegate->results(), std::vector<int>{0});
        EXPECT_TRUE(rig.services->logged(entry.logged));
        EXPECT_FALSE(rig.services->logged("zlb eraseall flash chip failed"));
        const auto erases = rig.requestsOf(kErase);
        ASSERT_FALSE(erases.empty());
        EXPECT_EQ(word(erases.back().payload, 0), 0U);
        EXPECT_EQ(word(erases.back().payload, 1), 4096U);
        EXPECT_EQ(std::count_if(erases.begin(), erases.end(),
                                [](const auto& request) { return word(request.payload, 1) == 4096; }),
                  1);
        EXPECT_EQ(rig.engine->requests().back().code, kErase);
        EXPECT_TRUE(allErased(rig.engine->flash(0, 4096)));
        EXPECT_FALSE(rig.control->selfIsActive());
    }
}

TEST(ListenUpgradeControl, AFailingEraseOfTheFirstBlockIsLoggedToo)
{
    ControlRig rig(zlbtest::imageBytes(100));
    rig.engine->setFault(kErase, Fault::StatusOneErrorFive);
    rig.control->updateAiIcProcess();
    EXPECT_EQ(rig.delegate->results(), std::vector<int>{0});
    EXPECT_EQ(rig.requestsOf(kErase).size(), 20U); // ten attempts each
    EXPECT_TRUE(rig.services->logged("zlb erase flash chip failed"));
    EXPECT_TRUE(rig.services->logged("zlb eraseall flash chip failed"));
}

TEST(ListenUpgradeControl, ImagesThatCannotBeBurnedAreRefusedBeforeAnyTraffic)
{
    struct Case {
        const char* name;
        std::function<std::string(const zlbtest::TempFolder&)> path;
        const char* logged;
    };
    const Case cases[] = {
        {"missing", [](const zlbtest::TempFolder& folder) { return folder.path("none.bin"); },
         "Error E_ZLB_AP_FIRMWARE opening file"},
        {"a folder", [](const zlbtest::TempFolder& folder) { return folder.path(""); },
         "Error E_ZLB_AP_FIRMWARE opening file"},
        {"empty", [](const zlbtest::TempFolder& folder) { return folder.write("empty.bin", {}); }, nullptr},
        {"larger than the 7 MiB region",
         [](const zlbtest::TempFolder& folder) { return folder.write("huge.bin", Bytes(0x700001, 0x11)); },
         "E_ZLB_AP_FIRMWARE image of 7340033 bytes does not fit the 0x700000 bytes of flash: nothing burned"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        zlbtest::ZlbRig rig;
        zlbtest::TempFolder folder;
        auto delegate = std::make_shared<zlbtest::RecordingDelegate>();
        const std::string path = entry.path(folder);
        auto control = ListenUpgradeControl::initFile(path, rig.services);
        control->setDelegate(delegate);
        control->initZLBHandle(rig.handle);
        control->updateAiIcProcess();

        EXPECT_EQ(delegate->results(), std::vector<int>{0});
        EXPECT_TRUE(rig.handle->written().empty());
        if (entry.logged != nullptr) {
            EXPECT_TRUE(rig.services->logged(entry.logged));
        } else {
            EXPECT_TRUE(rig.services->logged("E_ZLB_AP_FIRMWARE image " + path + " is empty: nothing burned"));
        }
        EXPECT_FALSE(control->selfIsActive());
    }
}

TEST(ListenUpgradeControl, WithoutAHandleEveryStepFails)
{
    ControlRig rig(zlbtest::imageBytes(100), false);
    rig.control->updateAiIcProcess();
    EXPECT_EQ(rig.delegate->results(), std::vector<int>{0});
    EXPECT_TRUE(rig.services->logged("zlb erase flash chip failed"));
    EXPECT_TRUE(rig.services->logged("zlb eraseall flash chip failed"));
    EXPECT_TRUE(rig.engine->requests().empty());
}

TEST(ListenUpgradeControl, AfterABurnThatEndedByItselfThePollChangesNothing)
{
    ControlRig rig(zlbtest::imageBytes(100));
    rig.control->updateAiIcProcess();
    ASSERT_EQ(rig.delegate->results(), std::vector<int>{1});
    EXPECT_TRUE(rig.control->isStopPollRunning());
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_EQ(rig.services->runPending(), 1);
    }
    EXPECT_EQ(rig.delegate->timeouts(), 0);
    EXPECT_TRUE(rig.control->hasHandle());
    EXPECT_TRUE(rig.control->isStopPollRunning());
    EXPECT_EQ(rig.services->nowMs() >= 3000, true);
}

TEST(ListenUpgradeControl, AHandleThatEndedABurnCannotBurnAgainUntilANewOneIsGiven)
{
    const Bytes image = zlbtest::imageBytes(5000);
    ControlRig rig(image);
    rig.control->updateAiIcProcess();
    ASSERT_EQ(rig.delegate->results(), std::vector<int>{1});
    const std::size_t requestsAfterFirst = rig.engine->requests().size();

    rig.control->updateAiIcProcess(); // the end of the first burn asked its handle to stop
    EXPECT_EQ(rig.delegate->results(), (std::vector<int>{1, 0}));
    EXPECT_EQ(rig.engine->requests().size(), requestsAfterFirst);
    EXPECT_TRUE(rig.services->logged("zlb eraseall flash chip failed"));

    // This time a transfer gave up on the request: the poll closes the handle and says so.
    rig.services->runPending();
    EXPECT_EQ(rig.delegate->timeouts(), 1);
    EXPECT_FALSE(rig.control->hasHandle());
    EXPECT_FALSE(rig.control->isStopPollRunning());
    EXPECT_EQ(rig.services->runPending(), 0);
    EXPECT_EQ(rig.delegate->events().back().handleOpenAtTheTime, false);

    rig.control->initZLBHandle(rig.handle);
    rig.control->updateAiIcProcess();
    EXPECT_EQ(rig.delegate->results(), (std::vector<int>{1, 0, 1}));
}

TEST(ListenUpgradeControl, ADelegateThatIsGoneHearsNothing)
{
    ControlRig rig(zlbtest::imageBytes(100));
    rig.delegate.reset();
    rig.control->updateAiIcProcess();
    EXPECT_EQ(rig.engine->flash(0, 100), zlbtest::imageBytes(100));
}

TEST(ListenUpgradeControl, Int2StringWritesLowerCaseHexadecimal)
{
    const std::uint8_t digest[16] = {0x00, 0x01, 0x0A, 0xAB, 0xCD, 0xEF, 0x10, 0xFF,
                                     0x7F, 0x80, 0x9C, 0xC0, 0xDB, 0x33, 0x44, 0x5E};
    EXPECT_EQ(int2String(digest), "00010aabcdef10ff7f809cc0db33445e");
}

} // namespace
