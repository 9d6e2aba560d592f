/*
 * Checks the single-device update tasks one at a time, without the engine: what each task sends,
 * and what it leaves behind once its results are read. A task is made for the fixture's handle,
 * genTaskCmdList builds its packets, answerAll passes their frames to a simulated device and the
 * accepted answers back into the task, and getResults yields the record and fires the registered
 * callback. That order matters, because the packets read the shared update record while they are
 * built and the results need the answers. The tests therefore look at three places: the returned
 * record, the task's own fields, and the fixture's `data`, which the tasks reach through the
 * handle.
 */
#include "FotaTaskSupport.h"
#include "chipsdk/task/fota/CancelTask.h"
#include "chipsdk/task/fota/CheckIntegrityTask.h"
#include "chipsdk/task/fota/CheckMmiStateTask.h"
#include "chipsdk/task/fota/CommitTask.h"
#include "chipsdk/task/fota/FotaPingTask.h"
#include "chipsdk/task/fota/GetBatteryTask.h"
#include "chipsdk/task/fota/QueryFotaStartInfoTask.h"
#include "chipsdk/task/fota/QueryFwVersionTask.h"
#include "chipsdk/task/fota/QuerySingleFotaInfoTask.h"
#include "chipsdk/task/fota/QueryStateTask.h"
#include "chipsdk/task/fota/StartTransactionTask.h"
#include "chipsdk/task/fota/WriteStateTask.h"

#include <functional>

using namespace chipsdk;
using namespace fotatest;
using chipsim::SimulatedFotaDevice;
using packettest::request;

namespace {

using Frames = std::vector<Bytes>;

// One line of the packet table: how to make the task, and what it must look like after
// genTaskCmdList. Tags and frames are parallel lists, one entry for each packet in sending order.
struct TaskRow {
    const char* what;
    // A factory rather than a finished task, so that construction happens inside the loop, after
    // the test has filled in the update record.
    std::function<std::shared_ptr<MarloBaseTask>(int handle)> make;
    const char* name;
    TaskEnum kind;
    int priority;
    std::vector<std::string> tags;
    Frames frames;
};

// Builds a factory that hides the concrete task type, so that different tasks fit in one table.
// `set` runs after construction and before the packets are built, which is the moment a task's
// fields must be filled in to show up in its frames.
template <typename Task>
std::function<std::shared_ptr<MarloBaseTask>(int)> made(std::function<void(Task&)> set = {})
{
    // `set` is captured by copy because the returned function outlives this call; a reference
    // would dangle.
    return [set](int handle) {
        auto task = std::make_shared<Task>(handle);
        // The default `set` is an empty std::function, and calling one throws
        // std::bad_function_call.
        if (set) set(*task);
        return std::shared_ptr<MarloBaseTask>(task);
    };
}

// Adds nothing to the fixture but a suite name of its own: GoogleTest names the suite after the
// class and wants one fixture class for each suite.
class FotaTaskTest : public FotaHandleTest {};

} // namespace

// Every task of a single-device update on handle 0x0100, route 0, agent storage type 1, partner storage type 2:
// its name, kind, priority, and the tags and bytes of the frames it sends.
TEST_F(FotaTaskTest, BuildsItsPacketsInOrderWithTagsFlagsAndPayloads)
{
    // The two storage types differ so that a frame shows which one it took: the agent's integrity
    // check ends in 0x01, the partner's in 0x02, and START_FOTA carries both, agent first.
    data->mAgentStorageType = 0x01;
    data->mPartnerStorageType = 0x02;
    data->mFotaMode = FotaMode::Adaptive;
    // Rows for the same task differ in one field, so the changed bytes belong to that field: mRole
    // = 1 turns the ping payload 01 00 into 01 01, and mIsDual turns the cancel's 01 into 03.
    // State values go low byte first, so 0x0201 is sent as 01 02; a state write whose mState was
    // never set is still sent, with FF FF.
    const std::vector<TaskRow> rows = {
        {"state query",
         made<QueryStateTask>(),
         "QueryStateTask(0x0100)",
         TaskEnum::QUERY_STATE_TASK,
         2,
         {"QUERY_FOTA_STATE(0x0100)"},
         {request(0x10, 0x5A, 0x1C04, {})}},
        {"version query",
         made<QueryFwVersionTask>(),
         "QueryFwVersionTask(0x0100)",
         TaskEnum::READ_FW_VERSION,
         2,
         {"READ_AGENT_FW_VERSION(0x0100)", "QUERY_FOTA_STATE(0x0100)"},
         {request(0, 0x5A, 0x1C07, {0x00}), request(0, 0x5A, 0x1C04, {})}},
        {"information query",
         made<QuerySingleFotaInfoTask>(),
         "QuerySingleFotaInfoTask(0x0100)",
         TaskEnum::QUERY_SINGLE_FOTA_INFO,
         2,
         {"READ_AGENT_FW_VERSION(0x0100)", "QUERY_FOTA_STATE(0x0100)", "START_FOTA(0x0100)"},
         {request(0, 0x5A, 0x1C07, {0x00}), request(0, 0x5A, 0x1C04, {}), request(0x10, 0x5A, 0x1C08, {0x01, 0x02})}},
        {"inquiry",
         made<QueryFotaStartInfoTask>(),
         "QueryFotaStartInfoTask(0x0100)",
         TaskEnum::QUERY_FOTA_START_INFO,
         2,
         {"INQUIRY_FOTA(0x0100)"},
         {request(0, 0x5A, 0x1C00, {0x00})}},
        {"transaction",
         made<StartTransactionTask>(),
         "StartTransactionTask(0x0100)",
         TaskEnum::START_TRANSACTION_TASK,
         2,
         {"START_TRANSACTION(0x0100)"},
         {request(0, 0x5A, 0x1C0A, {})}},
        {"state write",
         made<WriteStateTask>([](WriteStateTask& task) { task.mState = 0x0201; }),
         "WriteStateTask(0x0100)",
         TaskEnum::WRITE_STATE_TASK,
         2,
         {"WRITE_STATE(0x0100)"},
         {request(0x10, 0x5A, 0x1C06, {0x01, 0x02})}},
        {"state write left unset",
         made<WriteStateTask>(),
         "WriteStateTask(0x0100)",
         TaskEnum::WRITE_STATE_TASK,
         2,
         {"WRITE_STATE(0x0100)"},
         {request(0x10, 0x5A, 0x1C06, {0xFF, 0xFF})}},
        {"battery",
         made<GetBatteryTask>(),
         "GetBatteryTask(0x0100)",
         TaskEnum::GET_BATTERY_INFO,
         2,
         {"GET_BATTERY(0x0100)"},
         {request(0, 0x5A, 0x0CD6, {0x00})}},
        {"MMI state",
         made<CheckMmiStateTask>(),
         "CheckMmiStateTask(0x0100)",
         TaskEnum::GET_MMI_STATE,
         0,
         {"GetMmiStateCmd(0x0100)"},
         {request(0, 0x5A, 0x2C80, {})}},
        {"ping",
         made<FotaPingTask>(),
         "FotaPingTask(0x0100)",
         TaskEnum::FOTA_PING_TASK,
         0,
         {"FOTA_PING(0x0100)"},
         {request(0x10, 0x5A, 0x1C1B, {0x01, 0x00})}},
        {"partner ping",
         made<FotaPingTask>([](FotaPingTask& task) { task.mRole = 1; }),
         "FotaPingTask(0x0100)",
         TaskEnum::FOTA_PING_TASK,
         0,
         {"FOTA_PING(0x0100)"},
         {request(0x10, 0x5A, 0x1C1B, {0x01, 0x01})}},
        {"agent integrity",
         made<CheckIntegrityTask>(),
         "CheckIntegrityTask(0x0100)",
         TaskEnum::CHECK_INTEGRITY_TASK,
         0,
         {"CHECK_INTEGRITY(0x0100)"},
         {request(0x10, 0x5A, 0x1C01, {0x01, 0x00, 0x01})}},
        {"partner integrity",
         made<CheckIntegrityTask>([](CheckIntegrityTask& task) { task.mRole = 1; }),
         "CheckIntegrityTask(0x0100)",
         TaskEnum::CHECK_INTEGRITY_TASK,
         0,
         {"CHECK_INTEGRITY(0x0100)"},
         {request(0x10, 0x5A, 0x1C01, {0x01, 0x01, 0x02})}},
        {"commit",
         made<CommitTask>(),
         "CommitTask(0x0100)",
         TaskEnum::COMMIT_TASK,
         0,
         {"COMMIT(0x0100)"},
         {request(0x10, 0x5A, 0x1C02, {0x00})}},
        {"cancel",
         made<CancelTask>(),
         "CancelTask(0x0100)",
         TaskEnum::CANCEL_TASK,
         0,
         {"CANCEL(0x0100)"},
         {request(0x10, 0x5A, 0x1C03, {0x80, 0x01, 0x00})}},
        {"cancel of a pair",
         made<CancelTask>([](CancelTask& task) { task.mIsDual = true; }),
         "CancelTask(0x0100)",
         TaskEnum::CANCEL_TASK,
         0,
         {"CANCEL(0x0100)"},
         {request(0x10, 0x5A, 0x1C03, {0x80, 0x03, 0x00})}},
    };
    for (const TaskRow& row : rows) {
        // The expectations below don't stop the loop, so the trace is what tells which row a
        // failure belongs to.
        SCOPED_TRACE(row.what);
        auto task = row.make(kHandle);
        task->genTaskCmdList();
        EXPECT_EQ(task->mName, row.name);
        EXPECT_EQ(task->mTaskEnum, row.kind);
        EXPECT_EQ(task->mPriority, row.priority);
        EXPECT_EQ(tagsOf(*task), row.tags);
        EXPECT_EQ(framesOf(*task), row.frames);
    }
}

TEST_F(FotaTaskTest, TakesTheRouteWhenItStartsExceptTheStateWriteWhichKeepsItsOwn)
{
    // This task must be made before the route changes: it fixes its recipient at construction,
    // while the query looks the route up in genTaskCmdList. Made after the change, it would no
    // longer show the difference.
    auto write = std::make_shared<WriteStateTask>(kHandle);
    write->mState = 0x0210;
    auto query = std::make_shared<QueryStateTask>(kHandle);
    auto mmi = std::make_shared<CheckMmiStateTask>(kHandle);
    // The route changes after the tasks were made (the device hands the control out again).
    storeTargetDeviceRole(*data, RECIPIENT_FOTA_PARTNER);
    // The vector holds copies of the pointers, not of the tasks, so the packets are built in the
    // same objects that are checked below.
    for (auto task : std::vector<std::shared_ptr<MarloBaseTask>>{write, query, mmi}) task->genTaskCmdList();

    // The first index picks the packet, the second the byte; byte 0 of a frame is its recipient.
    EXPECT_EQ(framesOf(*write)[0][0], 0x00) << "made while the route was 0";
    EXPECT_EQ(framesOf(*query)[0][0], 0x80) << "route 1: the dongle's recipient byte";
    EXPECT_EQ(framesOf(*mmi)[0][0], 0x00) << "the MMI state always comes from the attached device";
    EXPECT_EQ(mmi->getTaskCmdList()[0]->mMaxRetry, 0u);
}

TEST_F(FotaTaskTest, VersionQueriesReportTheVersionAndStoreTheStateBeforeTheirCallback)
{
    // `version` is the raw text the device answers with, `text` what the record must show of it.
    struct Case {
        std::string version;
        uint16_t state;
        std::string text;
    };
    // The explicit length 5 keeps the embedded zero byte: the device's version is 1, ., 2, NUL, x.
    // The report must stop at the NUL and read 1.2.
    for (const Case& each : {Case{"1.2.3", 0x0211, "1.2.3"}, Case{std::string("1.2\0x9", 5), 0x0210, "1.2"}}) {
        SCOPED_TRACE(each.text);
        SimulatedFotaDevice::Settings settings;
        settings.version = each.version;
        settings.initialState = each.state;
        // This local hides the fixture's `simulated` pointer, which stays null in these tests; the
        // fixture's run() dereferences that pointer, so it can't be used here without setting it
        // first.
        SimulatedFotaDevice simulated(settings);
        for (auto make : {made<QuerySingleFotaInfoTask>(), made<QueryFwVersionTask>()}) {
            // The factory returns the base type, but the callback is registered through
            // FotaStateQueryTask. The cast is unchecked, so a task added to this list must derive
            // from that class.
            auto task = std::static_pointer_cast<FotaStateQueryTask>(make(kHandle));
            // Neither expected state is 0, so a callback that never ran, or ran before any state
            // was stored, fails the comparison below.
            uint32_t seenByCallback = 0;
            task->registerHandleQueryActionCallback([&] { seenByCallback = data->mSingleFotaState; });
            task->genTaskCmdList();
            answerAll(*task, simulated);
            const auto record = task->getResults();
            EXPECT_EQ(record->code, 10003u);
            EXPECT_EQ(record->status, STATUS_SUCCESS);
            EXPECT_EQ(record->textString(), each.text);
            EXPECT_EQ(data->mSingleFotaState, each.state);
            EXPECT_EQ(seenByCallback, each.state);
        }
    }

    // The stand-alone state query: a default record, the state and its callback.
    SimulatedFotaDevice simulated({});
    auto query = std::make_shared<QueryStateTask>(kHandle);
    bool called = false;
    query->registerHandleQueryActionCallback([&] { called = true; });
    query->genTaskCmdList();
    answerAll(*query, simulated);
    const auto record = query->getResults();
    EXPECT_EQ(record->code, BaseMessage::kNoCode);
    // The loop above left 0x0210 in the record, so 0xFFFF can only come from this query; it is the
    // state a simulated device with default settings reports.
    EXPECT_EQ(data->mSingleFotaState, 0xFFFFu);
    EXPECT_TRUE(called);
}

TEST_F(FotaTaskTest, MmiStateDecidesWhetherTheRemoteCategoryQueryRunsOrTheTaskStaysSilent)
{
    struct Case {
        uint8_t state;
        int connectedType;
        unsigned char connectionMode;
        SkipType skip;
        bool reported;
    };
    // Each of the first three rows differs from the last in one field, so each shows that its
    // condition alone is enough to skip the category query: state 2 instead of 3, connected type 0
    // instead of 1, or connection mode 1 instead of 0.
    const Case cases[] = {
        {2, 1, 0, SkipType::GET_REMOTE_PRODUCT_CATEGORY, true}, // not connected
        {3, 0, 0, SkipType::GET_REMOTE_PRODUCT_CATEGORY, true}, // the attached device is the addressed one
        {3, 1, 1, SkipType::GET_REMOTE_PRODUCT_CATEGORY, true}, // LE Audio
        {3, 1, 0, SkipType::SkipNone, false},                   // the queries after it report instead
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(static_cast<int>(each.state));
        // `device` lives through all rows, so both values are set every time; otherwise the last
        // row would inherit connection mode 1 from the third.
        device->SetConnectedDeviceType(each.connectedType);
        device->SetConnectionMode(each.connectionMode);
        SimulatedFotaDevice simulated({});
        simulated.setMmiState(each.state);
        auto task = std::make_shared<CheckMmiStateTask>(kHandle);
        // Starts as true so that the false expected in the last row must come from the task
        // itself.
        task->mIsNeedReport = true;
        // -1 lies outside the range of uint8_t, so it can't be mistaken for a reported state.
        int seen = -1;
        task->registerHandleQueryMmiStateActionCallback([&](uint8_t state) { seen = state; });
        task->genTaskCmdList();
        answerAll(*task, simulated);
        const auto record = task->getResults();
        EXPECT_EQ(record->code, 5002u);
        EXPECT_EQ(record->agentValue, each.state);
        EXPECT_EQ(record->textString(), std::to_string(each.state));
        EXPECT_EQ(task->mSkipType, each.skip);
        EXPECT_EQ(task->mIsNeedReport, each.reported);
        EXPECT_EQ(seen, each.state);
    }
}

TEST_F(FotaTaskTest, AnsweredStepsLeaveTheirMarks)
{
    SimulatedFotaDevice simulated({});

    // Any count above zero would do; it has to be non-zero for the reset to be visible.
    data->mPingNoRespCount = 2;
    FotaPingTask ping(kHandle);
    ping.genTaskCmdList();
    answerAll(ping, simulated);
    ping.getResults();
    EXPECT_EQ(data->mPingNoRespCount, 0u) << "an answered ping clears the unanswered count";

    // From here on the tasks build no packets and get no answers: getResults alone must leave the
    // mark. The skip is set from construction and lifted only when the results are read, so an
    // integrity check that never gets that far still holds it.
    CheckIntegrityTask integrity(kHandle);
    EXPECT_EQ(integrity.mSkipType, SkipType::WritePartnerStateCheckIntegrity_stages);
    integrity.getResults();
    EXPECT_EQ(integrity.mSkipType, SkipType::SkipNone);

    CommitTask commit(kHandle);
    bool reconnecting = false;
    // The callback fires from getResults, so reconnecting begins once the commit's results are
    // read, not when the task is made.
    commit.registerHandleQueryActionCallback([&] { reconnecting = true; });
    EXPECT_EQ(commit.getResults()->code, 10009u);
    EXPECT_TRUE(reconnecting);

    CancelTask cancel(kHandle);
    const auto cancelled = cancel.getResults();
    EXPECT_EQ(cancelled->code, 10014u);
    // A cancel that went through reports STATUS_CANCEL rather than STATUS_SUCCESS, so code that
    // reads the record must not take every other status for a failure.
    EXPECT_EQ(cancelled->status, STATUS_CANCEL);
    EXPECT_EQ(cancelled->textString(), "Stopped unfinished FOTA stages");
}
