#include "SdkRig.h"
#include "chipsdk/control/exception_dump/MarloLogDumpControl.h"
#include "chipsdk/sdk/ZozevaVEVApi.h"
#include "chipsdk/task/SettingsTaskFactory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using namespace chipsdk;
using chipsim::ChipResponder;
using sdkrig::schedulerReleased;
using sdkrig::SdkRig;

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

Bytes pages(uint32_t address, std::size_t count)
{
    Bytes bytes;
    for (std::size_t page = 0; page < count; ++page) {
        const Bytes one = ChipResponder::pageAt(address + static_cast<uint32_t>(page * 256));
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

Bytes contentOf(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A chip with crash dumps on the simulated flash, a dump folder of the test's own, the SDK clock virtual.
class LogDumpControlTest : public ::testing::Test {
protected:
    LogDumpControlTest()
    {
        EngineTaskFactory::install(std::make_shared<SettingsTaskFactory>());
        folder = fs::temp_directory_path() / ("log-dump-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        SetLogDumpFolder(folder);
        device = rig.open(SdkRig::kVendor, SdkRig::kProduct, true);
        scheduler = device->apiScheduler();
    }
    ~LogDumpControlTest() override
    {
        rig.sdk->closeSDK();
        SetLogDumpFolder({});
        fs::remove_all(folder);
    }

    // Mini dumps (type 1) at regions 0 and 1, an exception log (type 0) at region 0.
    void threeDumps(uint32_t firstSize = 512, uint32_t secondSize = 256, uint32_t thirdSize = 768)
    {
        rig.responder.edit([&](auto&, auto&, auto&, auto& flash) {
            flash.regions[1] = {0, 1};
            flash.regions[0] = {0, 0};
            flash.spans[{1, 0}] = {firstSize, 0x1000};
            flash.spans[{1, 1}] = {secondSize, 0x2000};
            flash.spans[{0, 0}] = {thirdSize, 0x3000};
        });
    }

    // The files of the folder by name.
    std::map<std::string, Bytes> files()
    {
        std::map<std::string, Bytes> found;
        for (const auto& entry : fs::directory_iterator(folder))
            found[entry.path().filename().string()] = contentOf(entry.path());
        return found;
    }

    std::vector<std::string> progress()
    {
        std::vector<std::string> texts;
        for (const BaseMessage& record : rig.records.all())
            if (record.code == MarloLogDumpControl::kCodeProgress && record.status == STATUS_NOTIFY)
                texts.push_back(record.textString());
        return texts;
    }

    // Moves time window by window (each resend reaching the chip first) until a call ends.
    void advanceUntilACallEnds(std::size_t finalsBefore)
    {
        for (int window = 0; window < 12 && rig.records.finals().size() == finalsBefore; ++window) {
            const std::size_t frames = rig.chip->receivedFrames().size();
            rig.chip->waitUntilAnswersTaken(frames);
            rig.clock->advance(std::chrono::milliseconds(2000));
            // The window closed: a resend is on its way to the chip, or the command ran out of resends and the
            // call ended. Either is waited for before time moves again.
            for (int poll = 0; poll < 10000 && rig.chip->receivedFrames().size() == frames &&
                               rig.records.finals().size() == finalsBefore;
                 ++poll)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    SdkRig rig;
    fs::path folder;
    std::shared_ptr<MarloLocalDevice> device;
    std::shared_ptr<ApiScheduler> scheduler;
};

} // namespace

// Three dumps of 2, 1 and 3 pages: three files with one stamp, progress 1/6 to 6/6, then the completing record.
TEST_F(LogDumpControlTest, ReadsEveryDumpIntoItsFile)
{
    threeDumps();
    StartLogDumpEx(0);
    const auto finals = rig.records.waitForFinals(1);
    EXPECT_EQ(finals.at(0).status, STATUS_SUCCESS);
    EXPECT_EQ(finals.at(0).textString(), "START_LOG_DUMP");
    EXPECT_TRUE(schedulerReleased(scheduler));
    EXPECT_EQ(progress(), (std::vector<std::string>{"1/6", "2/6", "3/6", "4/6", "5/6", "6/6"}));

    const auto written = files();
    ASSERT_EQ(written.size(), 3u);
    const std::regex miniName(R"(MiniDump([01])_(\d{6}_\d{6})\.minidumpraw)");
    const std::regex logName(R"(ExceptionLog_0_(\d{6}_\d{6})\.minilog)");
    std::vector<std::string> stamps;
    for (const auto& [name, content] : written) {
        std::smatch match;
        if (std::regex_match(name, match, miniName)) {
            stamps.push_back(match[2]);
            EXPECT_EQ(content, match[1] == "0" ? pages(0x1000, 2) : pages(0x2000, 1)) << name;
        } else {
            ASSERT_TRUE(std::regex_match(name, match, logName)) << name;
            stamps.push_back(match[1]);
            EXPECT_EQ(content, pages(0x3000, 3)) << name;
        }
    }
    EXPECT_EQ(stamps, std::vector<std::string>(3, stamps.front())) << "one stamp per dump";
    EXPECT_FALSE(device->GetMarloLogDumpControl() == nullptr);
}

// Only whole pages are read; a region of size 0 gets no read and is passed over; with no pages at all the dump ends
// at once without a file or progress.
TEST_F(LogDumpControlTest, PagesAreWholeAndEmptyRegionsArePassedOver)
{
    threeDumps(300, 0, 256);
    StartLogDumpEx(0);
    EXPECT_EQ(rig.records.waitForFinals(1).at(0).status, STATUS_SUCCESS);
    EXPECT_EQ(progress(), (std::vector<std::string>{"1/2", "2/2"}));
    std::vector<std::size_t> sizes;
    for (const auto& [name, content] : files()) sizes.push_back(content.size());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{256, 256})) << "ExceptionLog_0 and MiniDump0";

    rig.records.clear();
    fs::remove_all(folder);
    fs::create_directories(folder);
    threeDumps(0, 0, 255);
    StartLogDumpEx(0);
    const auto finals = rig.records.waitForFinals(1);
    EXPECT_EQ(finals.at(0).status, STATUS_SUCCESS);
    EXPECT_TRUE(progress().empty());
    EXPECT_TRUE(files().empty());
    std::size_t pageReads = 0;
    for (const Bytes& frame : rig.chip->receivedFrames()) pageReads += frame.at(5) == 0x03 && frame.at(6) == 0x04;
    EXPECT_EQ(pageReads, 2u) << "the three pages of the first dump only";
}

// The dump cannot go on: the call ends with a failure record and nothing is written where it must not be.
TEST_F(LogDumpControlTest, ADumpThatCannotGoOnEndsWithAFailure)
{
    // Both regions answered with their last number below their first.
    rig.responder.edit([](auto&, auto&, auto&, auto& flash) {
        flash.regions[1] = {3, 1};
        flash.regions[0] = {2, 0};
    });
    StartLogDumpEx(0);
    auto finals = rig.records.waitForFinals(1);
    EXPECT_EQ(finals.at(0).status, STATUS_FAIL);
    EXPECT_EQ(finals.at(0).textString(), "START_LOG_DUMP failed: no usable dump region");
    EXPECT_TRUE(schedulerReleased(scheduler));

    // No folder: nothing is asked.
    threeDumps();
    SetLogDumpFolder({});
    const std::size_t framesBefore = rig.chip->receivedFrames().size();
    StartLogDumpEx(0);
    finals = rig.records.waitForFinals(2);
    EXPECT_EQ(finals.at(1).textString(), "START_LOG_DUMP failed: no dump folder");
    EXPECT_EQ(rig.chip->receivedFrames().size(), framesBefore);

    // A folder that is not there.
    SetLogDumpFolder(folder / "missing");
    StartLogDumpEx(0);
    finals = rig.records.waitForFinals(3);
    EXPECT_EQ(finals.at(2).status, STATUS_FAIL);
    EXPECT_NE(finals.at(2).textString().find("cannot open"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "missing"));
    EXPECT_TRUE(schedulerReleased(scheduler));
    EXPECT_FALSE(std::dynamic_pointer_cast<MarloLogDumpControl>(device->GetMarloLogDumpControl())->isRunning());
}

// A symbolic link where a dump file goes is not followed: the dump fails and the link's target stays as it was.
TEST_F(LogDumpControlTest, ASymbolicLinkWhereAFileGoesIsNotFollowed)
{
    threeDumps();
    const fs::path target = folder / "target.txt";
    std::ofstream(target) << "keep";
    // The stamp is the local time when the dump starts: links for the next seconds.
    const auto now = std::chrono::system_clock::now();
    for (int second = 0; second < 10; ++second) {
        const std::time_t at = std::chrono::system_clock::to_time_t(now + std::chrono::seconds(second));
        std::tm parts{};
        localtime_r(&at, &parts);
        char stamp[32] = {};
        std::strftime(stamp, sizeof stamp, "%y%m%d_%H%M%S", &parts);
        fs::create_symlink(target, folder / ("MiniDump0_" + std::string(stamp) + ".minidumpraw"));
    }
    StartLogDumpEx(0);
    const auto finals = rig.records.waitForFinals(1);
    EXPECT_EQ(finals.at(0).status, STATUS_FAIL);
    EXPECT_NE(finals.at(0).textString().find("cannot open MiniDump0_"), std::string::npos);
    EXPECT_EQ(contentOf(target), (Bytes{'k', 'e', 'e', 'p'}));
}

// A page the chip never answers: the engine gives up on it and its failure ends the call; the writer stops with
// the pages before it written, and no second record follows.
TEST_F(LogDumpControlTest, APageNeverAnsweredEndsTheDump)
{
    threeDumps();
    rig.responder.edit([](auto&, auto&, auto&, auto& flash) { flash.missingPages = {0x1100}; });
    StartLogDumpEx(0);
    while (progress().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    advanceUntilACallEnds(0);
    const auto finals = rig.records.finals();
    ASSERT_EQ(finals.size(), 1u);
    EXPECT_EQ(finals[0].status, STATUS_TIMEOUT);
    EXPECT_TRUE(schedulerReleased(scheduler));
    auto control = std::dynamic_pointer_cast<MarloLogDumpControl>(device->GetMarloLogDumpControl());
    while (control->isRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    rig.clock->advance(std::chrono::seconds(30));
    EXPECT_EQ(rig.records.finals().size(), 1u);
    EXPECT_EQ(progress(), std::vector<std::string>{"1/6"});
    const auto written = files();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written.begin()->second, pages(0x1000, 1));

    // The next dump runs afresh.
    rig.responder.edit([](auto&, auto&, auto&, auto& flash) { flash.missingPages.clear(); });
    StartLogDumpEx(0);
    EXPECT_EQ(rig.records.waitForFinals(2).at(1).status, STATUS_SUCCESS);
    EXPECT_EQ(progress().back(), "6/6");
}

// A second dump started while the first still reads: the first writer stops, its reads are dropped, and the new
// dump counts afresh.
TEST_F(LogDumpControlTest, ASecondDumpReplacesOneStillReading)
{
    threeDumps();
    rig.responder.edit([](auto&, auto&, auto&, auto& flash) { flash.missingPages = {0x2000}; });
    StartLogDumpEx(0);
    while (progress().size() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    rig.responder.edit([](auto&, auto&, auto&, auto& flash) { flash.missingPages.clear(); });
    auto control = device->GetMarloLogDumpControl();
    ApiObject again(MarloApi::START_LOG_DUMP);
    ASSERT_TRUE(control->execApi(again));
    const auto finals = rig.records.waitForFinals(1);
    EXPECT_EQ(finals.at(0).status, STATUS_SUCCESS);
    EXPECT_EQ(progress(), (std::vector<std::string>{"1/6", "2/6", "1/6", "2/6", "3/6", "4/6", "5/6", "6/6"}));
    // The first dump's file of MiniDump0 was complete and closed; the second writes its own (the same name when
    // both dumps started within one second).
    for (const auto& [name, content] : files()) {
        if (name.rfind("ExceptionLog_0_", 0) == 0) {
            EXPECT_EQ(content, pages(0x3000, 3));
        }
        if (name.rfind("MiniDump0_", 0) == 0) {
            EXPECT_EQ(content, pages(0x1000, 2));
        }
        if (name.rfind("MiniDump1_", 0) == 0) {
            EXPECT_EQ(content, pages(0x2000, 1));
        }
    }
    EXPECT_GE(files().size(), 3u);
}

// The trigger sends one command and ends with its own record.
TEST_F(LogDumpControlTest, TheTriggerSendsOneCommand)
{
    TriggerLogDumpEx(0);
    const auto finals = rig.records.waitForFinals(1);
    EXPECT_EQ(finals.at(0).status, STATUS_SUCCESS);
    EXPECT_EQ(finals.at(0).textString(), "TRIGGER_LOG_DUMP");
    EXPECT_EQ(rig.responder.flash().triggers, 1);
    ASSERT_EQ(rig.chip->receivedFrames().size(), 1u);
    EXPECT_TRUE(schedulerReleased(scheduler));
    EXPECT_TRUE(files().empty());
}

// Calls it does not serve, its key and tag.
TEST_F(LogDumpControlTest, KeyTagAndOtherCalls)
{
    auto control = device->GetMarloLogDumpControl();
    EXPECT_EQ(control->getLockerKey(), "LogDumpControlKey");
    EXPECT_EQ(control->tag(), "MarloLogDumpControl(0x0000)");
    for (int value : {71, 74, 0}) EXPECT_FALSE(control->execApi(ApiObject(static_cast<MarloApi>(value)))) << value;
    EXPECT_TRUE(rig.records.all().empty());
}

// The device closes while a dump reads: the control goes, and its writer with it.
TEST_F(LogDumpControlTest, ClosingMidDumpStopsTheWriter)
{
    threeDumps();
    rig.responder.edit([](auto&, auto&, auto&, auto& flash) { flash.missingPages = {0x1100}; });
    StartLogDumpEx(0);
    while (progress().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::weak_ptr<MarloCommonControl> control = device->GetMarloLogDumpControl();
    CloseZozevaVEVEx();
    device.reset();
    scheduler.reset();
    EXPECT_TRUE(control.expired());
    EXPECT_EQ(files().size(), 1u);
}
