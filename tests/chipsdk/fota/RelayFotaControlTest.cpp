#include "FotaControlRig.h"
#include "chipsdk/control/fota/MarloRelayFotaControl.h"
#include "chipsdk/task/fota/CheckIntegrityTask.h"
#include "chipsdk/task/fota/PartitionImage.h"
#include "chipsdk/task/relay_fota/AgentProgramDiffFotaStorageTask.h"
#include "chipsdk/task/relay_fota/DualDiffFlashPartitionEraseStorageTask.h"
#include "chipsdk/task/relay_fota/DualWriteStateTask.h"
#include "chipsdk/task/relay_fota/PartnerProgramDiffFotaStorageTask.h"

using namespace chipsdk;
using namespace fotatest;
using chipsim::SimulatedFotaDevice;
using packettest::request;

namespace {

constexpr std::size_t kBlock = 4096;
using Rig = FotaControlRig<MarloRelayFotaControl>;
using Frame = SimulatedFotaDevice::Frame;

const Bytes kAgentImage = firmwareImage(3 * kBlock);
const Bytes kPartnerImage = firmwareImage(2 * kBlock + 700, 6);

const std::vector<std::string>& kAllStages = kPairStages;

// A pair: the agent's partition holds `agentFlash`, the partner's `partnerFlash`.
SimulatedFotaDevice::Settings pair(Bytes agentFlash = {}, Bytes partnerFlash = {}, bool remote = false)
{
    SimulatedFotaDevice::Settings settings;
    settings.image = kAgentImage;
    settings.initialFlash = std::move(agentFlash);
    settings.remote = remote;
    SimulatedFotaDevice::Side partner;
    partner.partitionAddress = 0x00300000;
    partner.version = "1.0.2";
    partner.newVersion = "2.0.2";
    partner.image = kPartnerImage;
    partner.initialFlash = std::move(partnerFlash);
    settings.partner = partner;
    return settings;
}

void startAndWaitForCommit(Rig& rig)
{
    rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(kAgentImage, 20, kPartnerImage)); });
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("10011 5 APP_INTEGRITY_CHECK_SUCCESS")));
}

std::vector<std::string> without(std::initializer_list<std::size_t> dropped)
{
    std::vector<std::string> stages;
    for (std::size_t i = 0; i < kAllStages.size(); ++i)
        if (std::find(dropped.begin(), dropped.end(), i + 1) == dropped.end()) stages.push_back(kAllStages[i]);
    return stages;
}

} // namespace

// A pair attached over USB: every stage runs, both sides verify, the commit and the reboot end in "Commit ok".
TEST(RelayFotaControl, UpdatesAnEarbudPairFromStartToCommit)
{
    Rig rig(pair(), RECIPIENT_FOTA_AGENT, RECIPIENT_FOTA_AGENT);
    rig.registry->device->partnerExisting = true;
    startAndWaitForCommit(rig);
    auto tasks = rig.startedTasks();
    EXPECT_EQ(tasks.front(), "DualQueryFotaInfoTask");
    EXPECT_EQ(std::vector<std::string>(tasks.begin() + 1, tasks.end()), kAllStages);
    const auto events = rig.events();
    EXPECT_EQ(
        std::vector<std::string>(events.begin(), events.begin() + 4),
        (std::vector<std::string>{"10010 9 Run FOTA mode= Active", "10001 9 start task DualQueryFotaInfoTask(0x0200)",
                                  "10010 9 Status: STATUS_STARTED", "10004 0 1.0.0 1.0.2"}));
    for (int side : {SimulatedFotaDevice::kAgent, SimulatedFotaDevice::kPartner}) {
        const Bytes& image = side == SimulatedFotaDevice::kAgent ? kAgentImage : kPartnerImage;
        const Bytes flash = rig.device->flash(side);
        EXPECT_TRUE(std::equal(image.begin(), image.end(), flash.begin())) << side;
        EXPECT_EQ(rig.device->state(side), 0x0211) << side;
    }
    EXPECT_GT(rig.device->relayedCount(0x0402), 0) << "the partner's pages went through the relay";
    EXPECT_EQ(rig.progress().back(), 100);

    rig.clearRecords();
    const long long committedAt = rig.elapsedMs();
    rig.call([&] { rig.control->startCommitProcess(20); });
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("10004 0 2.0.0 2.0.2")));
    const std::vector<std::string> expected = {"10001 9 start task DualGetBatteryTask(0x0200)",
                                               "10001 9 start task DualCommitTask(0x0200)",
                                               "10007 6 Start to reconnect",
                                               "10007 9 Reconnect(0x0200) 1...",
                                               "10007 9 Reconnect(0x0200) 2...",
                                               "10008 7 Connect OK",
                                               "10001 9 start task DualQueryReconnectInfoTask(0x0200)",
                                               "10010 9 Status: STATUS_STARTED",
                                               "10012 1 Commit ok",
                                               "10004 0 2.0.0 2.0.2"};
    EXPECT_EQ(rig.events(), expected);
    // 20 s before the first reopen, 0.5 + 3 s to the second, 5 s before the query, the decision's 1 s.
    EXPECT_EQ(rig.elapsedMs() - committedAt, 20000 + 500 + 3000 + 500 + 5000 + 1000);
}

// What the pair holds decides which of the sixteen stages a resumed run drops.
TEST(RelayFotaControl, ResumedRunsDropTheStagesThePairHasDone)
{
    auto held = [](const Bytes& image, std::size_t blocks, bool erasedTail) {
        // The image as the update leaves it: its last partition padded with 0xFF.
        Bytes flash(blocks * kBlock, 0xFF);
        std::copy(image.begin(), image.end(), flash.begin());
        if (erasedTail) std::fill(flash.end() - kBlock, flash.end(), 0xFF);
        return flash;
    };
    const Bytes erased(3 * kBlock, 0xFF);
    struct Case {
        const char* what;
        Bytes agentFlash;
        Bytes partnerFlash;
        std::vector<std::string> stages;
    };
    const std::vector<Case> cases = {
        {"nothing done", {}, {}, kAllStages},
        {"both erased (5)", erased, erased, without({4, 5, 6, 7, 8})},
        {"both held (0)", held(kAgentImage, 3, false), held(kPartnerImage, 3, false), without({5, 6, 7, 8, 9, 10, 11})},
        {"agent held, partner differs (4)", held(kAgentImage, 3, false), {}, without({10})},
        {"agent held, partner's tail erased (6)", held(kAgentImage, 3, false), held(kPartnerImage, 3, true),
         without({5, 6, 8, 10})},
        {"agent's tail erased, partner differs (7)", held(kAgentImage, 3, true), {}, without({5, 6, 8})},
        {"tails erased (2)", held(kAgentImage, 3, true), held(kPartnerImage, 3, true), without({5, 6, 7, 8})},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        Rig rig(pair(each.agentFlash, each.partnerFlash), RECIPIENT_FOTA_AGENT, RECIPIENT_FOTA_AGENT);
        startAndWaitForCommit(rig);
        auto tasks = rig.startedTasks();
        EXPECT_EQ(std::vector<std::string>(tasks.begin() + 1, tasks.end()), each.stages);
        EXPECT_EQ(rig.device->state(SimulatedFotaDevice::kPartner), 0x0211);
    }
}

// Where the pair stands decides the next step: both verified at the start goes to the commit at once; one side
// verified is no shortcut; after the commit only both committed is "Commit ok".
TEST(RelayFotaControl, DecidesFromBothStates)
{
    {
        SimulatedFotaDevice::Settings settings = pair(kAgentImage, kPartnerImage);
        settings.initialState = 0x0211;
        settings.partner->initialState = 0x0211;
        Rig rig(settings, RECIPIENT_FOTA_AGENT, RECIPIENT_FOTA_AGENT);
        startAndWaitForCommit(rig);
        EXPECT_EQ(rig.startedTasks(), std::vector<std::string>{"DualQueryFotaInfoTask"});
        rig.advance(20s);
        EXPECT_EQ(rig.device->count(0x1C1B), 2) << "pinged every 9 s";
        EXPECT_EQ(rig.device->commands().back().second, (std::vector<uint8_t>{0x01, 0x01})) << "the partner's ping";
    }
    {
        SimulatedFotaDevice::Settings settings = pair();
        settings.initialState = 0x0211;
        settings.partner->initialState = 0x0210;
        Rig rig(settings, RECIPIENT_FOTA_AGENT, RECIPIENT_FOTA_AGENT);
        startAndWaitForCommit(rig);
        EXPECT_EQ(rig.startedTasks().size(), 1 + kAllStages.size());
    }
    {
        SimulatedFotaDevice::Settings settings = pair();
        settings.partner->commitFails = true;
        Rig rig(settings, RECIPIENT_FOTA_AGENT, RECIPIENT_FOTA_AGENT);
        startAndWaitForCommit(rig);
        rig.clearRecords();
        rig.call([&] { rig.control->startCommitProcess(20); });
        ASSERT_TRUE(rig.runUntil(rig.eventSeen("10013 4 Commit fail")));
        EXPECT_EQ(rig.device->state(SimulatedFotaDevice::kAgent), 0x0101);
        EXPECT_EQ(rig.device->state(SimulatedFotaDevice::kPartner), 0x0211);
        rig.advance(60s);
        EXPECT_EQ(rig.events().back(), "10013 4 Commit fail") << "no version record after a failed commit";
    }
}

// Behind the dongle (target 5): both batteries are read; after the commit the pair is polled every 5 s through
// the dongle, its AWS role and link checked again once it is back.
TEST(RelayFotaControl, APairBehindTheDongleIsPolledAfterTheCommit)
{
    Rig rig(pair({}, {}, true), RECIPIENT_FOTA_PARTNER, RECIPIENT_FOTA_PARTNER);
    rig.registry->device->partnerExisting = true;
    rig.registry->device->connectedType = 2; // a headset behind the dongle: its link state is checked too
    startAndWaitForCommit(rig);
    EXPECT_EQ(rig.host->sentFrames()[0][0], 0x80);
    EXPECT_EQ(rig.device->count(0x0CD6), 2) << "the agent's and the partner's battery";
    rig.clearRecords();
    const long long committedAt = rig.elapsedMs();
    rig.call([&] { rig.control->startCommitProcess(20); });
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("10012 1 Commit ok")));
    auto tasks = rig.startedTasks();
    EXPECT_EQ(tasks, (std::vector<std::string>{"DualGetBatteryTask", "DualCommitTask", "CheckMmiStateTask",
                                               "CheckMmiStateTask", "GetAwsRoleTask",
                                               "CheckPartnerExistenceTask", // the link-state task's own name
                                               "DualQueryReconnectInfoTask"}));
    EXPECT_TRUE(rig.hasEvent("5002 0 SPP connected"));
    // 5 s, three polls 5 s apart, 5 s before the queries, the decision's 1 s.
    EXPECT_EQ(rig.elapsedMs() - committedAt, 5000 + 3 * 5000 + 5000 + 1000);
}

// A battery too low for the commit: nothing is committed, and a cancel afterwards reaches the pair.
TEST(RelayFotaControl, ALowPartnerBatteryStopsTheCommitAndACancelStillReachesThePair)
{
    SimulatedFotaDevice::Settings settings = pair({}, {}, true);
    settings.partner->battery = 10;
    Rig rig(settings, RECIPIENT_FOTA_PARTNER, RECIPIENT_FOTA_PARTNER);
    rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(kAgentImage, 5, kPartnerImage)); });
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("10011 5 APP_INTEGRITY_CHECK_SUCCESS")));
    rig.clearRecords();
    rig.call([&] { rig.control->startCommitProcess(20); });
    ASSERT_TRUE(rig.runUntil([&] { return rig.recordWith(10015).has_value(); }));
    EXPECT_EQ(rig.recordWith(10015)->textString(),
              "GET_BATTERY_INFO->GET_BATTERY_CLIENT(0x0200):PARTNER_BATTERY_LEVEL_LOW fail");
    EXPECT_EQ(rig.device->commits(), 0);
    EXPECT_FALSE(rig.control->GetCommitFlag());
    rig.call([&] { rig.control->StopCurrentTaskAndCancelFota(); });
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("10014 3 Stopped unfinished FOTA stages")));
    EXPECT_EQ(rig.device->commands().back(), (std::pair<uint16_t, std::vector<uint8_t>>{0x1C03, {0x80, 0x03, 0x00}}));
}

// Files: a run needs both, readable; otherwise it ends at the decision.
TEST(RelayFotaControl, AMissingOrUnreadablePartnerFileFailsTheRun)
{
    struct Case {
        std::string partnerPath;
        std::string event;
    };
    const Case cases[] = {{"", "10010 4 FilePath is null"},
                          {::testing::TempDir() + "/no-partner-image.bin", "10010 4 FOTA_BIN_FILE_NOT_FOUND"}};
    for (const Case& each : cases) {
        Rig rig(pair(), RECIPIENT_FOTA_AGENT, RECIPIENT_FOTA_AGENT);
        FotaSettings settings = rig.settingsFor(kAgentImage);
        settings.mPartnerBinPath = each.partnerPath;
        rig.call([&] { rig.control->startDataTransfer(settings); });
        ASSERT_TRUE(rig.runUntil([&] { return !rig.control->isFotaRunning(); }));
        EXPECT_TRUE(rig.hasEvent(each.event)) << each.event;
        EXPECT_EQ(rig.device->count(0x0D00), 0) << "no stage ran";
    }
}

// The pair during the transfer: a lost partner (the device asks to stop), a state change of the pair behind the
// dongle, a finished role handover: each ends the run; a state change during the commit does not.
TEST(RelayFotaControl, PartnerLossStateChangesAndRoleHandoverEndTheTransfer)
{
    {
        SCOPED_TRACE("partner lost");
        Rig rig(pair(), RECIPIENT_FOTA_AGENT, RECIPIENT_FOTA_AGENT);
        rig.device->onCommand(0x0402, 2, [&] {
            rig.device->setPartnerLost(true);
            return std::vector<Frame>{SimulatedFotaDevice::stopRequest(3)};
        });
        rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(kAgentImage, 20, kPartnerImage)); });
        ASSERT_TRUE(rig.runUntil(rig.eventSeen("10005 4 Device_Cancelled_PartnerLoss")));
        EXPECT_FALSE(rig.control->isFotaRunning());
        const auto sent = rig.host->sentFrames();
        EXPECT_NE(std::find(sent.begin(), sent.end(), request(0x10, 0x5D, 0x1C03, {0x01, 0x02, 0x03})), sent.end());
    }
    {
        SCOPED_TRACE("the pair behind the dongle disconnects");
        Rig rig(pair({}, {}, true), RECIPIENT_FOTA_REMOTE_PARTNER, RECIPIENT_FOTA_REMOTE_PARTNER);
        rig.device->onCommand(0x0402, 2,
                              [] { return std::vector<Frame>{SimulatedFotaDevice::mmiStateNotification(1)}; });
        rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(kAgentImage, 20, kPartnerImage)); });
        ASSERT_TRUE(rig.runUntil(rig.eventSeen("0 3 1")));
        rig.advance(60s);
        EXPECT_FALSE(rig.hasEvent("10011 5 APP_INTEGRITY_CHECK_SUCCESS"));
    }
    {
        SCOPED_TRACE("role handover");
        Rig rig(pair(), RECIPIENT_FOTA_AGENT, RECIPIENT_FOTA_AGENT);
        rig.device->onCommand(0x0402, 3,
                              [] { return std::vector<Frame>{SimulatedFotaDevice::roleHandoverReport(0, 1)}; });
        rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(kAgentImage, 20, kPartnerImage)); });
        ASSERT_TRUE(rig.runUntil(rig.eventSeen("10014 3 Stopped unfinished FOTA stages")));
        EXPECT_EQ(rig.device->commands().back(),
                  (std::pair<uint16_t, std::vector<uint8_t>>{0x1C03, {0x80, 0x03, 0x00}}));
    }
    {
        SCOPED_TRACE("a state change while committing");
        Rig rig(pair({}, {}, true), RECIPIENT_FOTA_PARTNER, RECIPIENT_FOTA_PARTNER);
        startAndWaitForCommit(rig);
        rig.device->onCommand(0x1C11, 1,
                              [] { return std::vector<Frame>{SimulatedFotaDevice::mmiStateNotification(1, 0x80)}; });
        rig.call([&] { rig.control->startCommitProcess(20); });
        ASSERT_TRUE(rig.runUntil(rig.eventSeen("10012 1 Commit ok")));
        EXPECT_TRUE(rig.hasEvent("0 9 1"));
    }
}

// The transfer stages share 0-100 %: an erase stage of more than 20 commands takes its share of all the
// commands, the agent's programming runs up to 50, the partner's to 99, the integrity checks to 100. Commands the
// totals foresee but that were never built (blank pages, partitions the pair holds) count as done.
TEST(RelayFotaControl, SharesTheProgressBetweenErasingProgrammingAndChecking)
{
    struct Case {
        uint32_t erases;
        FotaProgressStartPortion erase;
        FotaProgressStartPortion agent;
        std::vector<int> reports;
    };
    const Case cases[] = {
        // Erase 25 of 50, agent 20 of the 40 built of 100, partner all 50, the agent's check: 12, 45, 99, 100.
        {50, {0, 25}, {25, 25}, {12, 45, 99, 100}},
        // A small erase stage reports nothing; the agent's programming starts at 0.
        {20, {-1, 0}, {0, 50}, {40, 99, 100}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.erases);
        Rig rig(pair(), RECIPIENT_FOTA_AGENT, RECIPIENT_FOTA_AGENT);
        rig.data->mAgentProgramCmdCount = 100;
        rig.data->mPartnerProgramCmdCount = 50;
        const std::array<uint8_t, PartitionData::kBlockCapacity> block{};
        for (uint32_t i = 0; i < each.erases; ++i) {
            const uint32_t address = 0x00100000 + i * 0x1000;
            rig.data->mAgentPartitionList.emplace_back(PartitionImage::addressText(address),
                                                       PartitionData(address, block, 0x1000));
        }
        auto erase = std::make_shared<DualDiffFlashPartitionEraseStorageTask>(Rig::kHandle);
        erase->genTaskCmdList();
        ASSERT_EQ(erase->getCmdCount(), static_cast<int>(each.erases));
        auto agent = std::make_shared<AgentProgramDiffFotaStorageTask>(Rig::kHandle);
        auto partner = std::make_shared<PartnerProgramDiffFotaStorageTask>(Rig::kHandle);
        auto check = std::make_shared<CheckIntegrityTask>(Rig::kHandle);
        const std::pair<std::shared_ptr<MarloBaseTask>, FotaProgressStartPortion> shares[] = {
            {erase, each.erase},
            {agent, each.agent},
            {partner, {50, 49}},
            {check, {99, 1}},
            {std::make_shared<DualWriteStateTask>(Rig::kHandle), {-1, 0}}};
        for (const auto& [task, share] : shares) {
            const FotaProgressStartPortion found = rig.control->getStartPortion(task);
            EXPECT_EQ(std::make_pair(found.start, found.portion), std::make_pair(share.start, share.portion))
                << task->mName;
        }
        rig.control->notifyAppListenerProgress(AgentClientEnum::AGENT, erase, each.erases / 2, each.erases);
        rig.control->notifyAppListenerProgress(AgentClientEnum::AGENT, agent, 20, 40);
        rig.control->notifyAppListenerProgress(AgentClientEnum::AGENT, partner, 50, 50);
        rig.control->notifyAppListenerProgress(AgentClientEnum::AGENT, check, 1, 1);
        EXPECT_EQ(rig.progress(), each.reports);
    }
}

// A version request: the pair's versions (code 10004); behind the dongle its AWS role and link state first.
TEST(RelayFotaControl, AVersionRequestAsksThePairAndBehindTheDongleItsLinkFirst)
{
    struct Case {
        MarloCmdRecipient target;
        std::vector<std::string> tasks;
    };
    const Case cases[] = {
        {RECIPIENT_FOTA_AGENT, {"DualQueryFwVersionTask"}},
        {RECIPIENT_FOTA_REMOTE_PARTNER, {"GetAwsRoleTask", "CheckPartnerExistenceTask", "DualQueryFwVersionTask"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(static_cast<int>(each.target));
        const bool throughDongle = each.target != RECIPIENT_FOTA_AGENT;
        Rig rig(pair({}, {}, throughDongle), each.target, each.target);
        rig.registry->device->partnerExisting = true;
        if (throughDongle) rig.registry->device->connectedType = 2;
        rig.call([&] { rig.control->requestDFUInfo(); });
        ASSERT_TRUE(rig.runUntil(rig.eventSeen("10004 0 1.0.0 1.0.2")));
        EXPECT_EQ(rig.startedTasks(), each.tasks);
        EXPECT_EQ(rig.hasEvent("5002 0 SPP connected"), throughDongle);
        EXPECT_EQ(rig.recordWith(1009).has_value(), throughDongle) << "the link state is reported";
    }
}
