#include "FotaControlRig.h"
#include "chipsdk/control/fota/MarloFotaControl.h"

using namespace chipsdk;
using namespace fotatest;
using chipsim::SimulatedFotaDevice;

namespace {

constexpr std::size_t kBlock = 4096;
using Rig = FotaControlRig<MarloFotaControl>;

SimulatedFotaDevice::Settings deviceWith(const Bytes& image, Bytes flash = {})
{
    SimulatedFotaDevice::Settings settings;
    settings.image = image;
    settings.initialFlash = std::move(flash);
    return settings;
}

const std::vector<std::string>& kAllStages = kSingleDeviceStages;

} // namespace

// A fresh device (its partition holds an old image): every stage runs, the device verifies the image and waits
// for the commit; the commit, the reboot and the reconnection end in "Commit ok" and the new version.
TEST(SingleFotaControl, UpdatesADeviceFromStartToCommit)
{
    const Bytes image = firmwareImage(6 * kBlock + 100);
    Rig rig(deviceWith(image));
    rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(image)); });
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("10011 5 APP_INTEGRITY_CHECK_SUCCESS")));

    std::vector<std::string> expectedTasks{"QuerySingleFotaInfoTask"};
    expectedTasks.insert(expectedTasks.end(), kAllStages.begin(), kAllStages.end());
    EXPECT_EQ(rig.startedTasks(), expectedTasks);
    const std::vector<std::string> beforeStages = {"10010 9 Run FOTA mode= Active",
                                                   "10001 9 start task QuerySingleFotaInfoTask(0x0200)",
                                                   "10010 9 Status: STATUS_STARTED", "10003 0 1.0.0"};
    const auto events = rig.events();
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 4), beforeStages);
    EXPECT_EQ(events.back(), "10011 5 APP_INTEGRITY_CHECK_SUCCESS");
    EXPECT_EQ(rig.device->state(), 0x0211);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), rig.device->flash().begin()));
    EXPECT_EQ(rig.device->crcRejections(), 0);

    // The commands on the wire, in order (the erase and program commands once per partition and page pair).
    std::vector<uint16_t> expectedIds = {0x1C07, 0x1C04, 0x1C08, 0x1C00, 0x0433, 0x0431, 0x0431, 0x1C06, 0x1C0A};
    expectedIds.insert(expectedIds.end(), 7, 0x0404);
    expectedIds.insert(expectedIds.end(), {0x1C06, 0x1C06});
    expectedIds.insert(expectedIds.end(), 6 * 8 + 1, 0x0402); // 97 pages, two a command
    expectedIds.insert(expectedIds.end(), {0x1C01, 0x1C06, 0x1C04});
    EXPECT_EQ(rig.device->commandIds(), expectedIds);

    rig.clearRecords();
    rig.call([&] { rig.control->startCommitProcess(20); });
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("10003 0 2.0.0")));
    EXPECT_EQ(rig.events(),
              (std::vector<std::string>{"10001 9 start task GetBatteryTask(0x0200)",
                                        "10001 9 start task CommitTask(0x0200)", "10007 6 Start to reconnect",
                                        "10007 9 Reconnect(0x0200) 1...", "10007 9 Reconnect(0x0200) 2...",
                                        "10008 7 Connect OK", "10001 9 start task QueryFwVersionTask(0x0200)",
                                        "10010 9 Status: STATUS_STARTED", "10012 1 Commit ok", "10003 0 2.0.0"}));
    EXPECT_EQ(rig.device->commits(), 1);
    EXPECT_FALSE(rig.control->isFotaRunning());
    EXPECT_TRUE(rig.data->mAgentBinPath.empty()) << "a new run must name its file again";
}

// A resumed run: what the device already holds decides which stages the erase-status and comparison stages drop.
TEST(SingleFotaControl, ResumedRunsDropTheStagesTheDeviceHasDone)
{
    const Bytes image = firmwareImage(5 * kBlock);
    auto erased = [&](std::initializer_list<std::size_t> blocks, bool holdsImage) {
        Bytes flash(5 * kBlock, 0x00);
        if (holdsImage) std::copy(image.begin(), image.end(), flash.begin());
        for (std::size_t block : blocks)
            std::fill_n(flash.begin() + static_cast<std::ptrdiff_t>(block * kBlock), kBlock, 0xFF);
        return flash;
    };
    auto without = [](std::initializer_list<std::string> dropped, std::vector<std::string> stages) {
        for (const std::string& name : dropped) stages.erase(std::find(stages.begin(), stages.end(), name));
        return stages;
    };
    struct Case {
        const char* what;
        Bytes flash;
        std::vector<std::string> stages;
    };
    const std::vector<Case> cases = {
        {"nothing done", erased({}, false), kAllStages},
        {"everything erased (5)", erased({0, 1, 2, 3, 4}, false),
         without({"ComparePartitionStorageTask", "WriteStateTask", "DiffFlashPartitionEraseStorageTask"}, kAllStages)},
        {"first partition erased (1)", erased({0}, false), without({"ComparePartitionStorageTask"}, kAllStages)},
        {"image held but its end erased (2)", erased({4}, true),
         without({"WriteStateTask", "DiffFlashPartitionEraseStorageTask"}, kAllStages)},
        {"image held (0)",
         erased({}, true),
         {"QueryFotaStartInfoTask", "GET_PARTITION_ERASE_STATUS", "ComparePartitionStorageTask", "StartTransactionTask",
          "CheckIntegrityTask", "WriteStateTask", "QueryStateTask"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        Rig rig(deviceWith(image, each.flash));
        rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(image)); });
        ASSERT_TRUE(rig.runUntil(rig.eventSeen("10011 5 APP_INTEGRITY_CHECK_SUCCESS")));
        auto tasks = rig.startedTasks();
        tasks.erase(tasks.begin()); // the information query
        EXPECT_EQ(tasks, each.stages);
        EXPECT_TRUE(std::equal(image.begin(), image.end(), rig.device->flash().begin()));
    }
}

// A device that verified its image before (an interrupted run, an application restart) goes straight to waiting
// for the commit: the run-status notice, then (after the decision's second) the notice that asks for the commit,
// then the information query's own version record.
TEST(SingleFotaControl, ADeviceReadyToCommitIsNotTransferredAgain)
{
    const Bytes image = firmwareImage(2 * kBlock);
    SimulatedFotaDevice::Settings settings = deviceWith(image, image);
    settings.initialState = 0x0211;
    Rig rig(settings);
    rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(image)); });
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("10011 5 APP_INTEGRITY_CHECK_SUCCESS")));
    EXPECT_EQ(rig.events(),
              (std::vector<std::string>{
                  "10010 9 Run FOTA mode= Active", "10001 9 start task QuerySingleFotaInfoTask(0x0200)",
                  "10010 9 Status: STATUS_STARTED", "10011 5 APP_INTEGRITY_CHECK_SUCCESS", "10003 0 1.0.0"}));
    EXPECT_EQ(rig.device->count(0x0433), 0);

    // Kept alive with a ping every 9 s while the caller has not committed.
    rig.advance(30s);
    EXPECT_EQ(rig.device->count(0x1C1B), 3);
    EXPECT_EQ(rig.data->mPingNoRespCount, 0u);
    EXPECT_TRUE(rig.control->isFotaRunning());
}

// The second between a state query's answer and the decision passes on a timer: the receive thread goes on
// reading the device meanwhile (a notice that arrives then is reported at once), and nothing is decided before
// the second is over.
TEST(SingleFotaControl, TheDecisionWaitsWithoutHoldingTheReceiveThread)
{
    const Bytes image = firmwareImage(2 * kBlock);
    SimulatedFotaDevice::Settings settings = deviceWith(image, image);
    settings.initialState = 0x0211;
    Rig rig(settings);
    rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(image)); });
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("10010 9 Status: STATUS_STARTED")));
    rig.settle();
    const long long answeredAt = rig.elapsedMs();
    rig.host->inject(SimulatedFotaDevice::mmiStateNotification(2));
    rig.settle();
    EXPECT_TRUE(rig.hasEvent("0 9 2")) << "the notice waited for the decision";
    EXPECT_FALSE(rig.hasEvent("10011 5 APP_INTEGRITY_CHECK_SUCCESS"));
    EXPECT_FALSE(rig.recordWith(10003).has_value()) << "the query's record waits for the decision";

    ASSERT_TRUE(rig.runUntil(rig.eventSeen("10003 0 1.0.0")));
    EXPECT_EQ(rig.elapsedMs() - answeredAt, 1000);
    const auto events = rig.events();
    EXPECT_EQ(std::vector<std::string>(events.end() - 4, events.end()),
              (std::vector<std::string>{"10010 9 Status: STATUS_STARTED", "0 9 2",
                                        "10011 5 APP_INTEGRITY_CHECK_SUCCESS", "10003 0 1.0.0"}));
}

TEST(SingleFotaControl, ASecondRunOnTheSameControlFindsTheImageInPlace)
{
    const Bytes image = firmwareImage(3 * kBlock);
    Rig rig(deviceWith(image));
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        rig.clearRecords();
        rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(image)); });
        ASSERT_TRUE(rig.runUntil(rig.eventSeen("10011 5 APP_INTEGRITY_CHECK_SUCCESS")));
        rig.call([&] { rig.control->startCommitProcess(20); });
        ASSERT_TRUE(rig.runUntil(rig.eventSeen("10012 1 Commit ok")));
    }
    // The second run compared, found everything on the device and wrote nothing.
    EXPECT_EQ(rig.device->count(0x0404), 3);
    EXPECT_EQ(rig.device->commits(), 2);
    const auto tasks = rig.startedTasks();
    EXPECT_EQ(std::count(tasks.begin(), tasks.end(), "ProgramDiffFotaStorageTask"), 0);
}

// Every run ends with a record the caller can act on, also when the transfer cannot go on.
TEST(SingleFotaControl, ARunThatCannotGoOnEndsWithAFailureRecord)
{
    const Bytes image = firmwareImage(2 * kBlock);
    {
        SCOPED_TRACE("no firmware file");
        Rig rig(deviceWith(image));
        FotaSettings settings;
        rig.call([&] { rig.control->startDataTransfer(settings); });
        ASSERT_TRUE(rig.runUntil([&] { return !rig.control->isFotaRunning(); }));
        EXPECT_TRUE(rig.hasEvent("10010 4 FilePath is null"));
        EXPECT_FALSE(rig.control->isFotaRunning());
        EXPECT_EQ(rig.device->count(0x1C00), 0);
    }
    {
        SCOPED_TRACE("the device does not keep the verified state");
        SimulatedFotaDevice::Settings settings = deviceWith(image);
        settings.stateWritesIgnored = true;
        Rig rig(settings);
        rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(image)); });
        ASSERT_TRUE(rig.runUntil([&] { return !rig.control->isFotaRunning(); }));
        EXPECT_EQ(rig.events().back(), "10010 4 Transfer not verified: APP_UNKNOWN");
        EXPECT_FALSE(rig.hasEvent("10011 5 APP_INTEGRITY_CHECK_SUCCESS"));
    }
}

// The progress of a run: erasing from 0 to its share, programming on to 99, the integrity check to 100.
TEST(SingleFotaControl, ReportsTheOverallProgressOfErasingProgrammingAndChecking)
{
    struct Case {
        std::size_t blocks;
        int eraseShare; // 0: the erase stage is too small to report
        int first;      // after the first answer, four commands handed out
    };
    // E erase commands and P = 8 E program commands: the erase share is E / 9E, 11 % truncated to 11.
    for (const Case& each : {Case{24, 11, 4 * 11 / 24}, Case{20, 0, 4 * 99 / 160}}) {
        SCOPED_TRACE(each.blocks);
        const Bytes image = firmwareImage(each.blocks * kBlock);
        Rig rig(deviceWith(image));
        rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(image)); });
        ASSERT_TRUE(rig.runUntil(rig.eventSeen("10011 5 APP_INTEGRITY_CHECK_SUCCESS")));
        const std::vector<int> values = rig.progress();
        ASSERT_FALSE(values.empty());
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        EXPECT_EQ(values.front(), each.first);
        EXPECT_EQ(values.back(), 100);
        // The end of erasing, when it reports, and the end of programming.
        if (each.eraseShare > 0) {
            EXPECT_NE(std::find(values.begin(), values.end(), each.eraseShare), values.end());
        }
        EXPECT_NE(std::find(values.begin(), values.end(), 99), values.end());
    }

    // The formula, on the stage names of the control's own handle.
    Rig rig(deviceWith(firmwareImage(kBlock)));
    rig.data->mStartPortion = 30;
    rig.data->mAgentProgramCmdCount = 70;
    auto named = [](const std::string& name, long packets) {
        auto task = std::make_shared<MarloBaseTask>(Rig::kHandle, TaskEnum::PROGRAM_DIFF_STORAGE_TASK);
        task->mName = name;
        for (long i = 0; i < packets; ++i) task->mTaskCmdList.push_back(nullptr);
        return task;
    };
    rig.control->notifyAppListenerProgress(AgentClientEnum::AGENT, named("ProgramDiffFotaStorageTask(0x0200)", 70), 35,
                                           70);
    rig.control->notifyAppListenerProgress(AgentClientEnum::AGENT, named("ProgramDiffFotaStorageTask(0x0300)", 70), 35,
                                           70);
    rig.control->notifyAppListenerProgress(AgentClientEnum::AGENT, named("CheckIntegrityTask(0x0200)", 1), 1, 1);
    EXPECT_EQ(rig.progress(), (std::vector<int>{64, 100})) << "30 + 35/70 x 69; another handle's task reports none";
}

// Four commands in flight while the device is not busy; in the adaptive mode a busy device gets one at a time,
// 200 ms apart.
TEST(SingleFotaControl, PacesItsCommandsByTheDevicesBusyBit)
{
    const Bytes image = firmwareImage(3 * kBlock);
    {
        Rig rig(deviceWith(image));
        rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(image)); });
        ASSERT_TRUE(rig.runUntil(rig.eventSeen("10011 5 APP_INTEGRITY_CHECK_SUCCESS")));
        EXPECT_EQ(rig.host->mostAnswersInFlight(), 4);
        EXPECT_EQ(rig.elapsedMs(), 1000 * 2) << "only the two decisions' pauses take time";
    }
    Rig rig(deviceWith(image));
    rig.data->mFotaMode = FotaMode::Adaptive;
    rig.device->setBusy(true);
    rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(image)); });
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("10011 5 APP_INTEGRITY_CHECK_SUCCESS")))
        << "after " << rig.elapsedMs() << " ms, " << rig.host->sentFrames().size() << " frames; last event "
        << (rig.events().empty() ? std::string() : rig.events().back());
    EXPECT_EQ(rig.events().front(), "10010 9 Run FOTA mode= Adaptive");
    EXPECT_EQ(rig.device->commandIds().size(), 41u);
    // The information query went out at full speed; from its busy answers on, one frame every 200 ms at most.
    const auto times = rig.host->sentTimes();
    ASSERT_EQ(times.size(), 41u);
    for (std::size_t i = 4; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 200ms) << "frame " << i;
}
