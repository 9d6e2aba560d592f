#include "TaskRig.h"
#include "chipsdk/records/exception_dump/LogDumpDataMap.h"
#include "chipsdk/task/exception_dump/GetDumpAddressTask.h"
#include "chipsdk/task/exception_dump/GetDumpRegionTask.h"
#include "chipsdk/task/exception_dump/ReadDumpDataTask.h"
#include "chipsdk/task/exception_dump/TriggerLogDumpTask.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <tuple>

using namespace taskrig;
using chipsim::ChipResponder;

namespace {

constexpr uint8_t kTarget = 0x80; // recipient byte of target device 1

Bytes le32(uint32_t value)
{
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

// (dump type, address, length, page count, region) of an address record.
using Span = std::tuple<int, uint32_t, uint32_t, int, int>;

// The crash-dump read-out as its control runs it: the region query, then the address query whose read-flash
// callback queues one page task per whole page of every region.
class LogDumpTasksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.device->SetTargetDevice(1);
        data()->clear();
    }

    std::shared_ptr<LogDumpData> data() { return LogDumpDataMap::getInstance()->GetLogDumpData(rig.handle); }

    std::vector<Span> spans()
    {
        std::vector<Span> out;
        for (const DumpRegionInfo& each : data()->getAddressList())
            out.emplace_back(each.dumpType, static_cast<uint32_t>(each.address), static_cast<uint32_t>(each.length),
                             each.pageCount, each.region);
        return out;
    }

    void readFlash()
    {
        ++readFlashRuns;
        for (const DumpRegionInfo& each : data()->getAddressList()) {
            for (int page = 0; page < each.pageCount; ++page) {
                auto read = std::make_shared<ReadDumpDataTask>(rig.handle);
                read->mPageAddress = static_cast<uint32_t>(each.address) + 256u * static_cast<uint32_t>(page);
                read->mDumpType = static_cast<uint8_t>(each.dumpType);
                read->mRegion = static_cast<uint8_t>(each.region);
                pageTasks.push_back(read);
                rig.control->addTask(read);
            }
        }
    }

    // Runs the region and address queries; the callback only notes that the read-out would start.
    std::shared_ptr<GetDumpAddressTask> runQueries()
    {
        rig.runQuietly(std::make_shared<GetDumpRegionTask>(rig.handle));
        auto address = std::make_shared<GetDumpAddressTask>(rig.handle);
        address->registerReadFlashCallback([this] { ++readFlashRuns; });
        rig.runQuietly(address);
        return address;
    }

    TaskRig rig;
    int readFlashRuns = 0;
    std::vector<std::shared_ptr<ReadDumpDataTask>> pageTasks;
};

} // namespace

TEST_F(LogDumpTasksTest, ReadOutWalksRegionsSpansAndWholePages)
{
    rig.responder.edit([](auto&, auto&, auto&, ChipResponder::DumpFlash& flash) {
        flash.regions = {{1, {0, 1}}, {0, {0, 0}}};
        flash.spans = {{{1, 0}, {1000, 0x1000}}, {{1, 1}, {200, 0x8000}}, {{0, 0}, {512, 0x20000}}};
    });
    auto region = std::make_shared<GetDumpRegionTask>(rig.handle);
    EXPECT_TRUE(rig.runQuietly(region).empty()) << "the read-out reports nothing of its own";
    EXPECT_EQ(TaskRig::tags(region),
              (std::vector<std::string>{"GET_MINI_DUMP_REGION(0x0100)", "GET_EXC_DUMP_REGION(0x0100)"}));
    ASSERT_EQ(data()->getRegionList().size(), 2u);
    EXPECT_EQ(data()->getRegionList()[0].dumpType, 1) << "mini dump first";
    EXPECT_EQ(data()->getRegionList()[0].maxRegion, 1);

    auto address = std::make_shared<GetDumpAddressTask>(rig.handle);
    address->registerReadFlashCallback([this] { readFlash(); });
    rig.runQuietly(address);
    // The page tasks the callback queued run before anything queued now.
    rig.runQuietly(std::make_shared<MarloBaseTask>(rig.handle, TaskEnum::READ_NV));
    EXPECT_EQ(TaskRig::tags(address),
              (std::vector<std::string>{"GET_DUMP_ADDRESS_TYPE1_REG0(0x0100)", "GET_DUMP_ADDRESS_TYPE1_REG1(0x0100)",
                                        "GET_DUMP_ADDRESS_TYPE0_REG0(0x0100)"}));
    // A region shorter than a page has none; 1000 bytes are three whole pages, the last 232 bytes are not read.
    EXPECT_EQ(spans(), (std::vector<Span>{{1, 0x1000, 1000, 3, 0}, {1, 0x8000, 200, 0, 1}, {0, 0x20000, 512, 2, 0}}));
    EXPECT_EQ(readFlashRuns, 1);

    const std::vector<uint32_t> pages{0x1000, 0x1100, 0x1200, 0x20000, 0x20100};
    std::vector<Bytes> frames{sent(kTarget, 0x1E04, {1}), sent(kTarget, 0x1E04, {0}),
                              sent(kTarget, 0x1E05, Bytes{1} + le32(0)), sent(kTarget, 0x1E05, Bytes{1} + le32(1)),
                              sent(kTarget, 0x1E05, Bytes{0} + le32(0))};
    for (const uint32_t page : pages) frames.push_back(sent(kTarget, 0x0403, Bytes{0, 1} + le32(page)));
    EXPECT_EQ(rig.frames(), frames);
    ASSERT_EQ(pageTasks.size(), pages.size());
    EXPECT_EQ(TaskRig::tags(pageTasks[1]),
              std::vector<std::string>{"READ_DUMP_DATA_TYPE1_REG0_ADDR0x00110000(0x0100)"});

    // Each page record is the page, then the dump type, then the region, in read order.
    for (const uint32_t page : pages) {
        const std::optional<Bytes> record = data()->takePage(std::chrono::milliseconds(0), rig.clock);
        ASSERT_TRUE(record.has_value());
        const Bytes expected = ChipResponder::pageAt(page) + Bytes{static_cast<uint8_t>(page < 0x20000 ? 1 : 0), 0};
        EXPECT_EQ(*record, expected);
    }
    EXPECT_EQ(data()->pendingPages(), 0u);
}

TEST_F(LogDumpTasksTest, AnnouncedRangesAndSizesAreBounded)
{
    const struct {
        const char* name;
        std::map<uint8_t, std::pair<uint32_t, uint32_t>> regions;
        std::map<std::pair<uint8_t, uint32_t>, std::pair<uint32_t, uint32_t>> spans;
        std::size_t regionRecords;
        std::size_t addressQueries;
        std::vector<int> pageCounts; // of the first address records
    } cases[] = {
        {"first region above the last is refused", {{1, {2, 1}}, {0, {0, 0}}}, {{{0, 0}, {256, 0}}}, 1, 1, {1}},
        // A last region of 0xFFFFFFFF would make the range wrap round and never end.
        {"a range to the last region number is cut",
         {{1, {0, 0xFFFFFFFF}}, {0, {1, 0}}},
         {},
         1,
         LogDumpData::kMaxRegionsPerType,
         {0}},
        {"pages beyond the total dump size are not read",
         {{1, {0, 1}}, {0, {1, 0}}},
         {{{1, 0}, {0xFFFFFF00, 0}}, {{1, 1}, {4096, 0x10000}}},
         1,
         2,
         {static_cast<int>(LogDumpData::kMaxDumpBytes / 256), 0}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        data()->clear();
        readFlashRuns = 0;
        rig.responder.edit([&](auto&, auto&, auto&, ChipResponder::DumpFlash& flash) {
            flash.regions = each.regions;
            flash.spans = each.spans;
        });
        auto address = runQueries();
        EXPECT_EQ(data()->getRegionList().size(), each.regionRecords);
        EXPECT_EQ(address->getCmdCount(), static_cast<long>(each.addressQueries));
        const auto records = data()->getAddressList();
        ASSERT_GE(records.size(), each.pageCounts.size());
        for (std::size_t index = 0; index < each.pageCounts.size(); ++index)
            EXPECT_EQ(records[index].pageCount, each.pageCounts[index]) << index;
        EXPECT_EQ(readFlashRuns, 1);
    }
}

TEST_F(LogDumpTasksTest, TriggerAndEmptyRegionList)
{
    auto trigger = std::make_shared<TriggerLogDumpTask>(rig.handle);
    EXPECT_TRUE(rig.runQuietly(trigger).empty());
    EXPECT_EQ(rig.frames(), std::vector<Bytes>{sent(kTarget, 0x1E07, {})});
    EXPECT_EQ(TaskRig::tags(trigger), std::vector<std::string>{"RcpTriggerLogDump(0x0100)"});
    EXPECT_EQ(rig.responder.flash().triggers, 1);
    EXPECT_TRUE(data()->getRegionList().empty());

    // Without region records the address query has nothing to ask: the engine skips it, no read-out starts.
    auto address = std::make_shared<GetDumpAddressTask>(rig.handle);
    address->registerReadFlashCallback([this] { readFlash(); });
    rig.runQuietly(address);
    EXPECT_EQ(address->getCmdCount(), 0);
    EXPECT_EQ(readFlashRuns, 0);
    EXPECT_EQ(rig.frames().size(), 1u);
}

TEST_F(LogDumpTasksTest, MissingPageFailsItsTaskAndTheWriterStopsWaiting)
{
    rig.responder.edit([](auto&, auto&, auto&, ChipResponder::DumpFlash& flash) { flash.missingPages = {0x3000}; });
    auto read = std::make_shared<ReadDumpDataTask>(rig.handle);
    read->mPageAddress = 0x3000;
    EXPECT_EQ(rig.runUnanswered(read, std::chrono::milliseconds(2000)).status, STATUS_TIMEOUT);
    EXPECT_EQ(data()->pendingPages(), 0u);

    std::optional<Bytes> taken = Bytes{1};
    std::thread writer([&] { taken = data()->takePage(LogDumpData::kPageWait, rig.clock); });
    while (!rig.clock->isWaiting(writer.get_id())) std::this_thread::yield();
    rig.clock->advance(LogDumpData::kPageWait - std::chrono::milliseconds(1));
    EXPECT_TRUE(rig.clock->isWaiting(writer.get_id())) << "still inside its wait";
    rig.clock->advance(std::chrono::milliseconds(1));
    writer.join();
    EXPECT_FALSE(taken.has_value());
}
