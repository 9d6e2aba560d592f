// Whole upgrades against the simulated DOZ760o camera: what ends up in its flash, the requests of
// each pass, the progress, the boot code, and every way a run can fail.
#include "Doz760oRig.h"

#include "camera/chips/doz760o/Doz760oCommand.h"
#include "camera/chips/doz760o/Doz760oImage.h"
#include "camera/chips/doz760o/Doz760oLibraryLock.h"
#include "camera/chips/doz760o/Doz760oUpgrade.h"

#include <gmock/gmock.h>

#include <future>
#include <thread>

namespace doz760otest {
namespace {

using sim::SimDoz760oCamera;
using ::testing::ElementsAre;
namespace d = doz760o;

constexpr std::uint8_t kSetCur = 0x01;
constexpr std::uint8_t kGetCur = 0x81;

class Doz760oUpgradeTest : public Doz760oRig {
protected:
    std::int32_t upgrade(const QByteArray& image, bool verify = true, bool restart = true)
    {
        return d::FicUpdateCode("0", qPrintable(file(image)), &progress, verify, restart);
    }

    // The flash holds every section of the image.
    void expectFlashHolds(SimDoz760oCamera& camera, const std::vector<ImageSection>& sections)
    {
        for (const ImageSection& section : sections) {
            EXPECT_EQ(camera.flash().read(section.address, static_cast<std::uint32_t>(section.bytes.size())),
                      section.bytes)
                << "section at 0x" << std::hex << section.address;
        }
    }

    std::atomic<float> progress{0.0f};
};

int countOf(const std::vector<std::string>& trace, const std::string& prefix)
{
    return static_cast<int>(
        std::count_if(trace.begin(), trace.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
}

std::string recordLine(std::uint8_t kind, std::uint32_t address, std::uint32_t length)
{
    const auto record = d::flashTransferRecord(kind, address, length);
    return "SET data_addr_info " +
           QByteArray(reinterpret_cast<const char*>(record.data()), 10).toHex().toUpper().toStdString();
}

TEST_F(Doz760oUpgradeTest, AnUpgradeWritesTheImageReadsItBackAndRestarts)
{
    auto& camera = plug(SimDoz760oCamera::running(0x760));
    camera.flash().load(0, pattern(0x60000, 77)); // the old firmware
    const std::vector<ImageSection> sections = {{0, pattern(200 * 1024, 1)}, {0x40000, pattern(3000, 2)}};
    ASSERT_EQ(upgrade(imagePlus(0x7600, 0x0200, sections)), d::result::kSuccess);
    expectFlashHolds(camera, sections);
    // 64 KiB of 0xFF at 0 first, the image's own first 64 KiB last.
    EXPECT_THAT(camera.flashWrites(), ElementsAre(std::pair(0x0u, 0x10000u), std::pair(0x40000u, 3008u),
                                                  std::pair(0x10000u, 0x22000u), std::pair(0x0u, 0x10000u)));
    const auto trace = camera.trace();
    EXPECT_EQ(countOf(trace, "SET data_start 33"), 7); // four written, three read back (the blank is not)
    EXPECT_EQ(countOf(trace, "SET dat_stop 44"), 7);
    EXPECT_EQ(countOf(trace, "SET data_addr_info 82"), 3);
    EXPECT_EQ(trace.back(), "SET start 76");
    EXPECT_EQ(camera.restarts(), 1);
    EXPECT_FLOAT_EQ(progress.load(), 1.0f);
}

TEST_F(Doz760oUpgradeTest, ASectionGoesOutInWholePacketsTheLastOnePaddedWithZeros)
{
    auto options = SimDoz760oCamera::running(0x760);
    options.alreadyOpen = true;
    auto& camera = plug(options);
    const QByteArray bytes = pattern(1000, 5);
    d::ficUpgradeInfo_t list;
    d::appendSection(&list, {0x20000, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), d::section::kFlash, true});
    ASSERT_TRUE(d::setUpgradeInfoAndLoadFirmware(&list, "0", &progress));

    std::vector<std::string> expected = {
        "LEN dat_data 4000", "SET data_start 33", "SET ver 0000", "GET ver 0501", recordLine(0x02, 0x20000, 1024),
        "SET ver 0000",      "GET ver 0501"};
    expected.insert(expected.end(), 16, "SET dat_data [64]");
    expected.push_back("SET dat_stop 44");
    EXPECT_EQ(camera.trace(), expected);
    const auto commands = camera.commands();
    const QByteArray last = commands[commands.size() - 2].data;
    EXPECT_EQ(last, bytes.mid(960) + QByteArray(24, '\0'));
    EXPECT_EQ(camera.flash().read(0x20000, 1000), bytes);
    EXPECT_EQ(camera.restarts(), 0);
}

TEST_F(Doz760oUpgradeTest, BootModeLoadsTheSyntheticBootCodeBeforeTheFlash)
{
    auto& camera = plug(SimDoz760oCamera::bootRom(0x763));
    const std::vector<ImageSection> sections = {{0, pattern(0x12000, 3)}};
    ASSERT_EQ(upgrade(imagePlus(0x7630, 0x0301, sections)), d::result::kSuccess);
    ASSERT_EQ(camera.bootCodeLoads().size(), 1u);
    EXPECT_EQ(camera.bootCodeLoads()[0], syntheticBootCode(0x763) + QByteArray(14336 - 13878, '\0'));
    expectFlashHolds(camera, sections);
    const auto trace = camera.trace();
    // The boot code runs with mode 0x12: every flash section asks the flash chip first.
    EXPECT_EQ(countOf(trace, recordLine(0x01, 0, 14336)), 1);
    EXPECT_EQ(countOf(trace, recordLine(0x40, 0, 0)), 3);
    EXPECT_EQ(camera.restarts(), 1);
}

TEST_F(Doz760oUpgradeTest, RunsThatStopBeforeTheFirstWrite)
{
    const QByteArray image = imagePlus(0x7600, 1, {{0x20000, pattern(200, 1)}});
    struct Case {
        const char* what;
        SimDoz760oCamera::Options options;
        std::function<void(SimDoz760oCamera&)> arrange;
        QByteArray image;
        bool withPath;
        std::int32_t code;
    };
    auto alreadyOpen = SimDoz760oCamera::running(0x760);
    alreadyOpen.alreadyOpen = true;
    const Case cases[] = {
        {"opening fails", alreadyOpen, [](SimDoz760oCamera& c) { c.failCommand(1); }, image, true,
         d::result::kOpeningFailed},
        {"identification fails", alreadyOpen, [](SimDoz760oCamera& c) { c.failCommand(5); }, image, true,
         d::result::kChipIdentificationFailed},
        {"no image path", alreadyOpen, [](SimDoz760oCamera&) {}, image, false, d::result::kNoImagePath},
        {"not an image", alreadyOpen, [](SimDoz760oCamera&) {}, pattern(1024, 9), true, d::result::kNotAnImage},
        {"image for another chip", alreadyOpen, [](SimDoz760oCamera&) {},
         imagePlus(0x7630, 1, {{0x20000, pattern(200, 1)}}), true, d::result::kChipMismatch},
        {"raw image for a 760x", alreadyOpen, [](SimDoz760oCamera&) {}, rawImage(0x14400, 1), true,
         d::result::kChipMismatch},
        {"mode query fails", alreadyOpen, [](SimDoz760oCamera& c) { c.failCommand(8); }, image, true,
         d::result::kModeQueryFailed},
        {"boot code missing", SimDoz760oCamera::bootRom(0x763),
         [this](SimDoz760oCamera&) { bootCodeFolderWithout(0x763); },
         imagePlus(0x7630, 1, {{0x20000, pattern(200, 1)}}), true, d::result::kSectionListFailed},
        {"section past the end of the file", alreadyOpen, [](SimDoz760oCamera&) {}, image.left(image.size() - 1), true,
         d::result::kSectionListFailed},
    };
    for (const Case& c : cases) {
        unplugAll();
        auto& camera = plug(c.options);
        c.arrange(camera);
        const std::int32_t code =
            d::FicUpdateCode("0", c.withPath ? qPrintable(file(c.image)) : nullptr, &progress, true, true);
        EXPECT_EQ(code, c.code) << c.what;
        const auto trace = camera.trace();
        EXPECT_EQ(countOf(trace, "SET data_start"), 0) << c.what;
        EXPECT_EQ(camera.restarts(), 0) << c.what;
    }
    EXPECT_EQ(logged("missing file"), 1);
    EXPECT_EQ(logged("the image is for chip 0x763, the camera is chip 0x760"), 1);
}

TEST_F(Doz760oUpgradeTest, TheModeQueryAsksForWordZeroWhatEverItsTextSays)
{
    auto options = SimDoz760oCamera::running(0x760);
    options.alreadyOpen = true;
    auto& camera = plug(options);
    ASSERT_EQ(upgrade(imagePlus(0x7600, 1, {{0x20000, pattern(200, 1)}})), d::result::kSuccess);
    const auto commands = camera.commands();
    ASSERT_GT(commands.size(), 9u);
    // Opening (4), identification (word 0, then word 1), then the mode query.
    EXPECT_EQ(commands[6].data, QByteArray("\x01\x00", 2));
    EXPECT_EQ(commands[8].data, QByteArray("\x00\x00", 2));
}

TEST_F(Doz760oUpgradeTest, AReadBackDifferenceFailsWithoutDatStop)
{
    auto& camera = plug(SimDoz760oCamera::running(0x760));
    const std::vector<ImageSection> sections = {{0x20000, pattern(1000, 4)}};
    // As the read-back begins, one byte of the second packet changes in the flash.
    camera.setCommandObserver([&camera](const SimDoz760oCamera::Command& command) {
        if (command.request == kSetCur && command.selector == 5 && static_cast<std::uint8_t>(command.data[0]) == 0x82) {
            const char stored = camera.flash().read(0x20045, 1)[0];
            camera.flash().load(0x20045, QByteArray(1, static_cast<char>(stored ^ 0x7F)));
        }
    });
    EXPECT_EQ(upgrade(imagePlus(0x7600, 1, sections)), d::result::kTransferFailed);
    const auto trace = camera.trace();
    ASSERT_GE(trace.size(), 3u);
    EXPECT_EQ(trace[trace.size() - 3], recordLine(0x82, 0x20000, 1024));
    EXPECT_EQ(trace[trace.size() - 2], "GET dat_data [64]");
    EXPECT_EQ(trace.back(), "GET dat_data [64]");
    EXPECT_EQ(camera.restarts(), 0);
    EXPECT_EQ(logged("flash at 0x20045 reads"), 1);
}

TEST_F(Doz760oUpgradeTest, AReadBackComparesOnlyTheSectionsOwnBytes)
{
    auto& camera = plug(SimDoz760oCamera::running(0x760));
    // The padding of the last packet lands in flash as zeros; what follows the section there is
    // not the image's business.
    camera.setCommandObserver([&camera](const SimDoz760oCamera::Command& command) {
        if (command.request == kSetCur && command.selector == 5 && static_cast<std::uint8_t>(command.data[0]) == 0x82) {
            camera.flash().load(0x20000 + 1000, QByteArray(24, '\x5A'));
        }
    });
    EXPECT_EQ(upgrade(imagePlus(0x7600, 1, {{0x20000, pattern(1000, 4)}})), d::result::kSuccess);
}

TEST_F(Doz760oUpgradeTest, AFailedOrStalledRequestAtAnyStepEndsTheRunWithItsCode)
{
    auto options = SimDoz760oCamera::running(0x760);
    options.alreadyOpen = true;
    const QByteArray image = imagePlus(0x7600, 1, {{0x20000, pattern(200, 1)}});
    // Opening 4, identification 4, mode 2, write 12, read-back 8, restart 1.
    auto codeAt = [](int command) {
        if (command < 4) return d::result::kOpeningFailed;
        if (command < 8) return d::result::kChipIdentificationFailed;
        if (command < 10) return d::result::kModeQueryFailed;
        if (command < 30) return d::result::kTransferFailed;
        return d::result::kSuccess; // the restart's answer tells nothing
    };
    {
        auto& clean = plug(options);
        ASSERT_EQ(upgrade(image), d::result::kSuccess);
        ASSERT_EQ(clean.commandCount(), 31);
    }
    for (int stall = 0; stall < 2; ++stall) {
        for (int failing = 0; failing < 31; ++failing) {
            unplugAll();
            auto& camera = plug(options);
            if (stall != 0) {
                camera.stallFrom(failing);
            } else {
                camera.failCommand(failing);
            }
            EXPECT_EQ(upgrade(image), codeAt(failing)) << (stall ? "stall at " : "failure at ") << failing;
            // Nothing is retried but the erase wait, which has one poll for a section this small.
            EXPECT_EQ(camera.commandCount(), failing + 1) << failing;
        }
    }
}

TEST_F(Doz760oUpgradeTest, ACameraUnpluggedMidWriteEndsTheRun)
{
    auto& camera = plug(SimDoz760oCamera::running(0x760));
    auto& other = plug(SimDoz760oCamera::running(0x760, 0x01200000));
    // Well into the data packets of the blank first 64 KiB.
    camera.unplugAt(40);
    EXPECT_EQ(upgrade(imagePlus(0x7600, 1, {{0, pattern(0x14000, 1)}})), d::result::kTransferFailed);
    EXPECT_EQ(camera.commandCount(), 41);
    EXPECT_EQ(other.commandCount(), 0);
    std::vector<std::string> names;
    std::uint32_t count = 0;
    ASSERT_TRUE(d::FicFoundDevice(&names, &count));
    EXPECT_EQ(count, 1u);
}

TEST_F(Doz760oUpgradeTest, TheEraseWaitHoldsToTheCameraItStartedWith)
{
    auto options = SimDoz760oCamera::running(0x760);
    options.eraseBusyPolls = 2;
    auto& camera = plug(options);
    auto& other = plug(SimDoz760oCamera::running(0x760, 0x01200000));
    // The camera leaves while it erases; the one behind it takes index 0.
    camera.setCommandObserver([&camera](const SimDoz760oCamera::Command& command) {
        if (command.request == kSetCur && command.selector == 5 && static_cast<std::uint8_t>(command.data[0]) == 0x02) {
            camera.unplugAt(camera.commandCount());
        }
    });
    EXPECT_EQ(upgrade(imagePlus(0x7600, 1, {{0x20000, pattern(0x50000, 1)}})), d::result::kTransferFailed);
    EXPECT_EQ(other.commandCount(), 0);
    EXPECT_EQ(logged("is no longer the one being written"), 1);
}

TEST_F(Doz760oUpgradeTest, TheEraseWaitPollsOncePerStarted128KiBThreeHundredMillisecondsApart)
{
    struct Case {
        int busyPolls;
        bool written;
        std::int64_t sleptMs;
    };
    // 300 KiB: three polls at most.
    const Case cases[] = {{0, true, 0}, {1, true, 300}, {2, true, 600}, {3, false, 900}, {10, false, 900}};
    const QByteArray bytes = pattern(300 * 1024, 8);
    for (const Case& c : cases) {
        unplugAll();
        auto options = SimDoz760oCamera::running(0x760);
        options.alreadyOpen = true;
        options.eraseBusyPolls = c.busyPolls;
        auto& camera = plug(options);
        d::ficUpgradeInfo_t list;
        d::appendSection(&list,
                         {0x100000, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), d::section::kFlash, true});
        const std::int64_t before = clock->sleptMs();
        EXPECT_EQ(d::setUpgradeInfoAndLoadFirmware(&list, "0", &progress), c.written) << c.busyPolls;
        EXPECT_EQ(clock->sleptMs() - before, c.sleptMs) << c.busyPolls;
        if (c.written) {
            EXPECT_EQ(camera.flash().read(0x100000, 300 * 1024), bytes) << c.busyPolls;
        } else {
            EXPECT_EQ(countOf(camera.trace(), "SET dat_data"), 0) << c.busyPolls;
        }
    }
    EXPECT_EQ(logged("did not answer after erasing (3 polls)"), 2);
}

TEST_F(Doz760oUpgradeTest, TheFlashChipMustAnswerWhileTheBootCodeRuns)
{
    struct Case {
        std::uint16_t mode;
        std::uint8_t manufacturer;
        std::uint8_t memoryType;
        std::uint8_t capacity;
        std::int32_t code;
        int identificationQueries;
    };
    const Case cases[] = {
        {0x12, 0xC8, 0x40, 0x13, d::result::kSuccess, 2},
        {0x13, 0xEF, 0x40, 0x16, d::result::kSuccess, 2},
        {0x12, 0x00, 0x00, 0x00, d::result::kTransferFailed, 1},
        {0x13, 0xFF, 0xFF, 0xFF, d::result::kTransferFailed, 1},
        {0x12, 0x00, 0xFF, 0x00, d::result::kSuccess, 2},
        {0x0105, 0x00, 0x00, 0x00, d::result::kSuccess, 0},
    };
    for (const Case& c : cases) {
        unplugAll();
        auto options = SimDoz760oCamera::running(0x760);
        options.mode = c.mode;
        options.flashIdentity = {c.manufacturer, c.memoryType, c.capacity, 0x12};
        auto& camera = plug(options);
        EXPECT_EQ(upgrade(imagePlus(0x7600, 1, {{0x20000, pattern(200, 1)}, {0x30000, pattern(100, 2)}})), c.code)
            << std::hex << c.mode << " " << int{c.manufacturer};
        EXPECT_EQ(countOf(camera.trace(), recordLine(0x40, 0, 0)), c.identificationQueries);
    }
    EXPECT_EQ(logged("no flash chip answers (id 00 00 00)"), 1);
    EXPECT_EQ(logged("no flash chip answers (id FF FF FF)"), 1);
}

TEST_F(Doz760oUpgradeTest, TheProgressFallsWhenTheReadBackBeginsAndOnlyThen)
{
    for (bool verify : {true, false}) {
        unplugAll();
        auto& camera = plug(SimDoz760oCamera::running(0x760));
        std::vector<float> samples;
        camera.setCommandObserver([&](const SimDoz760oCamera::Command& command) {
            if (command.selector == 6 && command.request != 0x85) samples.push_back(progress.load());
        });
        progress.store(0.0f);
        ASSERT_EQ(upgrade(imagePlus(0x7600, 1, {{0, pattern(0x12000, 1)}, {0x40000, pattern(5000, 2)}}), verify),
                  d::result::kSuccess);
        samples.push_back(progress.load());
        int falls = 0;
        for (std::size_t index = 1; index < samples.size(); ++index) {
            if (samples[index] < samples[index - 1]) ++falls;
        }
        EXPECT_EQ(falls, verify ? 1 : 0);
        EXPECT_FLOAT_EQ(samples.back(), 1.0f);
        EXPECT_EQ(countOf(camera.trace(), "SET data_addr_info 82"), verify ? 3 : 0);
    }
}

TEST_F(Doz760oUpgradeTest, ProgressOfSectionIOfNIsItsShareOnTopOfIOverN)
{
    auto options = SimDoz760oCamera::running(0x760);
    options.alreadyOpen = true;
    auto& camera = plug(options);
    d::ficUpgradeInfo_t list;
    list.verify = true;
    for (std::uint32_t index = 0; index < 4; ++index) {
        d::appendSection(&list,
                         {0x20000 * (index + 1), std::vector<std::uint8_t>(640, 0x11), d::section::kFlash, index != 0});
    }
    std::vector<float> afterPackets;
    camera.setCommandObserver([&](const SimDoz760oCamera::Command& command) {
        if (command.selector == 6 && command.request == kGetCur) afterPackets.push_back(progress.load());
    });
    ASSERT_TRUE(d::setUpgradeInfoAndLoadFirmware(&list, "0", &progress));
    // Each read-back packet is seen before its own share is added: section 1 starts from 1/4.
    ASSERT_EQ(afterPackets.size(), 30u);
    EXPECT_FLOAT_EQ(afterPackets[0], 1.0f);
    EXPECT_FLOAT_EQ(afterPackets[1], 0.1f * 0.25f + 0.25f);
    EXPECT_FLOAT_EQ(afterPackets[10], 0.5f);
    EXPECT_FLOAT_EQ(progress.load(), 1.0f);
}

TEST_F(Doz760oUpgradeTest, ListingLoadsBootCodeOnlyIntoACameraInItsBootRom)
{
    struct Case {
        const char* what;
        SimDoz760oCamera::Options options;
        bool loaded;
    };
    const Case cases[] = {
        {"760x in its boot ROM", SimDoz760oCamera::bootRom(0x760), true},
        {"760M in its boot ROM", SimDoz760oCamera::bootRom(0x176), true},
        {"763x in its boot ROM", SimDoz760oCamera::bootRom(0x763), false},
        {"761x in its boot ROM", SimDoz760oCamera::bootRom(0x761), false},
        {"760x running a firmware", SimDoz760oCamera::running(0x760), false},
    };
    for (const Case& c : cases) {
        unplugAll();
        auto& camera = plug(c.options);
        EXPECT_EQ(d::FIC760_Device_Check("0"), c.loaded) << c.what;
        ASSERT_EQ(camera.bootCodeLoads().size(), c.loaded ? 1u : 0u) << c.what;
        EXPECT_EQ(countOf(camera.trace(), "SET data_start"), c.loaded ? 1 : 0) << c.what;
        if (c.loaded) {
            EXPECT_EQ(camera.bootCodeLoads()[0].left(syntheticBootCode(c.options.chip).size()),
                      syntheticBootCode(c.options.chip));
            EXPECT_EQ(camera.restarts(), 0);
            // Listed again, the camera runs its boot code and takes none.
            EXPECT_FALSE(d::FIC760_Device_Check("0")) << c.what;
            EXPECT_EQ(camera.bootCodeLoads().size(), 1u) << c.what;
        }
    }
}

TEST_F(Doz760oUpgradeTest, TheLibraryLockIsReentrantAndKeepsOtherThreadsOut)
{
    d::Doz760oLibraryLock outer;
    {
        d::Doz760oLibraryLock inner(std::try_to_lock);
        EXPECT_TRUE(inner.ownsLock());
    }
    auto elsewhere = std::async(std::launch::async, [] {
        d::Doz760oLibraryLock attempt(std::try_to_lock);
        return attempt.ownsLock();
    });
    EXPECT_FALSE(elsewhere.get());
}

} // namespace
} // namespace doz760otest
