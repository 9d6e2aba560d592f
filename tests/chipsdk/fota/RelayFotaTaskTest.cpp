#include "FotaTaskSupport.h"
#include "chipsdk/command/fota/RcpStoragePageProgram.h"
#include "chipsdk/command/relay_fota/DualRcpDiffFlashPartitionErase.h"
#include "chipsdk/task/common/CheckPartnerExistenceTask.h"
#include "chipsdk/task/common/GetAwsRoleTask.h"
#include "chipsdk/task/common/GetNvdmVersionTask.h"
#include "chipsdk/task/relay_fota/AgentProgramDiffFotaStorageTask.h"
#include "chipsdk/task/relay_fota/DualCommitTask.h"
#include "chipsdk/task/relay_fota/DualComparePartitionStorageTask.h"
#include "chipsdk/task/relay_fota/DualDiffFlashPartitionEraseStorageTask.h"
#include "chipsdk/task/relay_fota/DualGetBatteryTask.h"
#include "chipsdk/task/relay_fota/DualGetPartitionErasedStatusTask.h"
#include "chipsdk/task/relay_fota/DualQueryFotaInfoTask.h"
#include "chipsdk/task/relay_fota/DualQueryFwVersionTask.h"
#include "chipsdk/task/relay_fota/DualQueryReconnectInfoTask.h"
#include "chipsdk/task/relay_fota/DualQueryStateTask.h"
#include "chipsdk/task/relay_fota/DualWriteStateTask.h"
#include "chipsdk/task/relay_fota/PartnerProgramDiffFotaStorageTask.h"

using namespace chipsdk;
using namespace fotatest;
using chipsim::SimulatedFotaDevice;
using packettest::concat;
using packettest::le32;
using packettest::request;

namespace {

constexpr std::size_t kBlock = 4096;
constexpr uint32_t kAgentBase = 0x00100000;
constexpr uint32_t kPartnerBase = 0x00300000;

class RelayFotaTaskTest : public FotaHandleTest {
protected:
    // A pair whose sides hold `agentFlash` and `partnerFlash`, with the two images as the run's files.
    void preparePair(const Bytes& agentImage, const Bytes& agentFlash, const Bytes& partnerImage,
                     const Bytes& partnerFlash)
    {
        SimulatedFotaDevice::Settings settings;
        settings.image = agentImage;
        settings.initialFlash = agentFlash;
        SimulatedFotaDevice::Side partner;
        partner.partitionAddress = kPartnerBase;
        partner.storageType = 0x02;
        partner.version = "1.0.2";
        partner.image = partnerImage;
        partner.initialFlash = partnerFlash;
        settings.partner = partner;
        simulated = std::make_unique<SimulatedFotaDevice>(settings);
        data->mAgentPartitionAddress = kAgentBase;
        data->mPartnerPartitionAddress = kPartnerBase;
        data->mAgentStorageType = 0x01;
        data->mPartnerStorageType = 0x02;
        data->mPagesPerCommand = 3;
        data->mAgentBinPath = writeFirmwareFile("agent.bin", agentImage);
        data->mPartnerBinPath = writeFirmwareFile("partner.bin", partnerImage);
    }
};

} // namespace

// The pair's queries, by target (5 asks the partner's battery too) and by whether the partner exists.
TEST_F(RelayFotaTaskTest, PairQueriesAskWhatTheTargetAndThePartnerCallFor)
{
    data->mFotaMode = FotaMode::Active;
    struct Case {
        MarloCmdRecipient target;
        bool partner;
        std::vector<std::string> tags;
    };
    const Case cases[] = {
        {RECIPIENT_FOTA_PARTNER,
         true,
         {"GET_BATTERY(0x0100)", "GET_BATTERY_CLIENT(0x0100)", "READ_FW_VERSION(0x0100)",
          "READ_FW_VERSION_CLIENT(0x0100)", "QUERY_FOTA_STATE(0x0100)", "START_FOTA(0x0100)"}},
        {RECIPIENT_FOTA_AGENT,
         true,
         {"GET_BATTERY(0x0100)", "READ_FW_VERSION(0x0100)", "READ_FW_VERSION_CLIENT(0x0100)",
          "QUERY_FOTA_STATE(0x0100)", "START_FOTA(0x0100)"}},
        {RECIPIENT_FOTA_REMOTE_PARTNER,
         false,
         {"GET_BATTERY(0x0100)", "READ_FW_VERSION(0x0100)", "QUERY_FOTA_STATE(0x0100)", "START_FOTA(0x0100)"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(static_cast<int>(each.target));
        storeTargetDeviceRole(*data, each.target);
        device->SetPartnerExisting(each.partner);
        DualQueryFotaInfoTask info(kHandle);
        info.genTaskCmdList();
        EXPECT_EQ(tagsOf(info), each.tags);
        // The dual start in the run's mode; every frame to the agent (0x80 through the dongle).
        const uint8_t recipient = each.target == RECIPIENT_FOTA_AGENT ? 0x00 : 0x80;
        Bytes start = request(0x10, 0x5A, 0x1C08, {0x03, 0x01});
        start[0] = recipient;
        EXPECT_EQ(framesOf(info).back(), start);
        for (const Bytes& frame : framesOf(info)) EXPECT_EQ(frame[0], recipient);
    }

    storeTargetDeviceRole(*data, RECIPIENT_FOTA_PARTNER);
    DualGetBatteryTask batteries(kHandle);
    batteries.genTaskCmdList();
    std::vector<Bytes> bothBatteries = {request(0, 0x5A, 0x0CD6, {0x00}), request(0, 0x5A, 0x0CD6, {0x01})};
    for (Bytes& frame : bothBatteries) frame[0] = 0x80; // through the dongle
    EXPECT_EQ(framesOf(batteries), bothBatteries);
    const std::pair<std::shared_ptr<MarloBaseTask>, int> priorities[] = {
        {std::make_shared<DualCommitTask>(kHandle), 0},
        {std::make_shared<DualQueryStateTask>(kHandle), 2},
        {std::make_shared<DualWriteStateTask>(kHandle), 2}};
    for (const auto& [task, priority] : priorities) EXPECT_EQ(task->mPriority, priority) << task->mName;
}

TEST_F(RelayFotaTaskTest, PairQueriesReportBothVersionsAndStoreBothStates)
{
    preparePair(firmwareImage(kBlock), {}, firmwareImage(kBlock, 3), {});
    storeTargetDeviceRole(*data, RECIPIENT_FOTA_AGENT);

    for (bool partner : {true, false}) {
        SCOPED_TRACE(partner);
        device->SetPartnerExisting(partner);
        auto versions = std::make_shared<DualQueryFwVersionTask>(kHandle);
        bool called = false;
        versions->registerHandleQueryActionCallback([&] { called = true; });
        versions->genTaskCmdList();
        answerAll(*versions, *simulated);
        const auto record = versions->getResults();
        EXPECT_EQ(record->code, 10004u);
        EXPECT_EQ(record->textString(), partner ? "1.0.0 1.0.2" : "1.0.0");
        EXPECT_FALSE(called) << "the version request runs no callback";
    }

    // A state answer 11 02 10 02: agent 0x0211, partner 0x0210, stored before the callback.
    DualWriteStateTask writeAgent(kHandle);
    writeAgent.mState = 0x0211;
    writeAgent.genTaskCmdList();
    EXPECT_EQ(framesOf(writeAgent)[0], request(0x10, 0x5A, 0x1C13, {0x11, 0x02, 0x11, 0x02}));
    DualWriteStateTask write(kHandle);
    write.mState = 0x0210;
    write.genTaskCmdList();
    EXPECT_EQ(framesOf(write)[0], request(0x10, 0x5A, 0x1C13, {0x10, 0x02, 0x10, 0x02}));
    answerAll(write, *simulated);
    simulated->handle(request(0, 0x5A, 0x1C06, {0x11, 0x02})); // the agent alone
    auto states = std::make_shared<DualQueryReconnectInfoTask>(kHandle);
    uint32_t seenAgent = 0;
    states->registerHandleQueryActionCallback([&] { seenAgent = data->mAgentFotaState; });
    states->genTaskCmdList();
    answerAll(*states, *simulated);
    states->getResults();
    EXPECT_EQ(data->mAgentFotaState, 0x0211u);
    EXPECT_EQ(data->mPartnerFotaState, 0x0210u);
    EXPECT_EQ(seenAgent, 0x0211u);
}

// The partner's relay destination: the entry the update's route needs; the flag follows what was found.
TEST_F(RelayFotaTaskTest, FindsThePartnersRelayDestinationForTheRoute)
{
    struct Case {
        MarloCmdRecipient target;
        std::vector<uint8_t> entries;
        bool found;
        std::pair<int, int> destination;
    };
    const Case cases[] = {
        {RECIPIENT_FOTA_AGENT, {0x05, 0x01, 0x00, 0x02}, true, {0x00, 0x02}},
        {RECIPIENT_FOTA_PARTNER, {0x05, 0x01, 0x00, 0x02}, true, {0x05, 0x01}},
        {RECIPIENT_FOTA_AGENT, {0x05, 0x01, 0x00}, false, {0x09, 0x09}}, // a trailing byte is no entry
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.entries.size());
        registry->SetRelayDst(MarloRelayDst(0x09, 0x09));
        storeTargetDeviceRole(*data, each.target);
        const bool throughDongle = each.target != RECIPIENT_FOTA_AGENT;
        device->SetConnectedDeviceType(throughDongle ? 1 : 0);
        SimulatedFotaDevice::Settings settings;
        settings.remote = throughDongle;
        settings.relayDestinations = each.entries;
        SimulatedFotaDevice pair(settings);
        CheckPartnerExistenceTask task(kHandle);
        task.genTaskCmdList();
        EXPECT_EQ(tagsOf(task), std::vector<std::string>{"GET_TWS_CONNECT_STATUS(0x0100)"});
        EXPECT_EQ(framesOf(task)[0][0], throughDongle ? 0x80 : 0x00);
        answerAll(task, pair);
        const auto record = task.getResults();
        EXPECT_EQ(record->code, 1009u);
        EXPECT_EQ(record->agentValue, each.found ? 1.0 : 0.0);
        EXPECT_EQ(device->IsPartnerExisting(), each.found);
        const MarloRelayDst stored = registry->GetRelayDst();
        EXPECT_EQ(std::make_pair(static_cast<int>(stored.dstType), static_cast<int>(stored.dstId)), each.destination);
    }
}

// The AWS role decides the dongle's recipient byte for the device behind it, when the task is asked to update it.
TEST_F(RelayFotaTaskTest, TheAwsRoleSetsTheDonglesRecipientByte)
{
    struct Case {
        uint8_t role;
        bool update;
        int connectedType;
        unsigned char roleByte;
    };
    const Case cases[] = {{0x20, true, 1, 0x81}, {0x40, true, 1, 0x80}, {0x00, true, 0, 0x80}, {0x20, false, 1, 0x80}};
    for (const Case& each : cases) {
        SCOPED_TRACE(static_cast<int>(each.role));
        device->SetRoleByte(0x81);
        device->SetConnectedDeviceType(each.connectedType);
        SimulatedFotaDevice::Settings settings;
        settings.remote = each.connectedType != 0;
        settings.awsRole = each.role;
        SimulatedFotaDevice simulatedDevice(settings);
        GetAwsRoleTask task(kHandle);
        task.mIsUpdateRecipient = each.update;
        task.genTaskCmdList();
        EXPECT_EQ(
            framesOf(task)[0], each.connectedType == 0 ? request(0, 0x5A, 0x0CC4, {}) : [] {
                Bytes frame = request(0, 0x5A, 0x0CC4, {});
                frame[0] = 0x80;
                return frame;
            }());
        answerAll(task, simulatedDevice);
        const auto record = task.getResults();
        EXPECT_EQ(record->code, 9005u);
        EXPECT_EQ(record->agentValue, each.role);
        EXPECT_EQ(device->GetRoleByte(), each.roleByte);
    }
}

// Firmware with an NVDM version above 1 uses the newer NV keys: its chip family moves above 100.
TEST_F(RelayFotaTaskTest, TheNvdmVersionMovesTheChipFamily)
{
    struct Case {
        uint8_t version;
        int family;
        int moved;
    };
    const Case cases[] = {{1, 2, 2}, {2, 2, 101}, {2, 1, 101}, {2, 21, 102}, {2, 22, 103}, {2, 111, 111}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.family);
        device->SetChipFamily(each.family);
        device->SetProductCategory(7);
        SimulatedFotaDevice::Settings settings;
        settings.nvdmVersion = each.version;
        SimulatedFotaDevice simulatedDevice(settings);
        GetNvdmVersionTask task(kHandle);
        bool called = false;
        task.registerHandleQueryActionCallback([&] { called = true; });
        task.genTaskCmdList();
        EXPECT_EQ(framesOf(task)[0], request(0, 0x5A, 0x0A0C, {0x01, 0x10, 0xE8, 0x03}));
        answerAll(task, simulatedDevice);
        const auto record = task.getResults();
        EXPECT_EQ(record->code, 9001u);
        EXPECT_EQ(record->agentValue, 7.0);
        EXPECT_EQ(device->GetChipFamily(), each.moved);
        EXPECT_TRUE(called);
    }
}

// Both files read, both sides asked, both sides marked; the skip type needs both sides.
TEST_F(RelayFotaTaskTest, ReadsBothFilesAndMarksBothSides)
{
    const Bytes agentImage = firmwareImage(4 * kBlock);
    const Bytes partnerImage = firmwareImage(128 * kBlock + 100, 5);
    struct Case {
        const char* what;
        std::initializer_list<std::size_t> agentErased;
        std::initializer_list<std::size_t> partnerErased;
        bool partnerAllErased;
        SkipType skip;
    };
    const Case cases[] = {
        {"both all erased", {0, 1, 2, 3}, {}, true, SkipType::CompareErase_stages},
        {"both first erased", {0}, {0}, false, SkipType::Compare_stages},
        {"only the agent's first erased", {0}, {}, false, SkipType::SkipNone},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        Bytes partnerFlash = flashWith(partnerImage, 129, each.partnerErased);
        if (each.partnerAllErased) std::fill(partnerFlash.begin(), partnerFlash.end(), 0xFF);
        preparePair(agentImage, flashWith(agentImage, 4, each.agentErased), partnerImage, partnerFlash);
        auto task = run<DualGetPartitionErasedStatusTask>();
        EXPECT_EQ(task->mName, "DUAL_GET_PARTITION_ERASE_STATUS(0x0100)");
        EXPECT_EQ(tagsOf(*task), (std::vector<std::string>{"AGENT_GET_PARTITION_ERASE_STATUS_0x00001000(0x0100)",
                                                           "CLIENT_GET_PARTITION_ERASE_STATUS_0x00003000(0x0100)",
                                                           "CLIENT_GET_PARTITION_ERASE_STATUS_0x00003800(0x0100)"}));
        EXPECT_EQ(data->mAgentBlockCount, 4u);
        EXPECT_EQ(data->mPartnerBlockCount, 129u);
        EXPECT_EQ(data->mPartnerProgramCmdCount, (129u * 16 + 2) / 3);
        EXPECT_EQ(task->mAgentErasedCount, each.agentErased.size());
        EXPECT_EQ(task->mPartnerErasedCount, each.partnerAllErased ? 129u : each.partnerErased.size());
        EXPECT_EQ(task->mSkipType, each.skip);
    }
}

// One erase command per index with both halves; a side with nothing to erase there has address and length 0.
// The partner's pages are relayed through the agent; the agent's tags end in a blank.
TEST_F(RelayFotaTaskTest, ErasesBothSidesByIndexAndProgramsThePartnerThroughTheRelay)
{
    const Bytes agentImage = firmwareImage(3 * kBlock);
    Bytes partnerImage = firmwareImage(5 * kBlock, 9);
    preparePair(agentImage, {}, partnerImage, {});
    registry->SetRelayDst(MarloRelayDst(0x00, 0x02));
    run<DualGetPartitionErasedStatusTask>();

    auto erase = run<DualDiffFlashPartitionEraseStorageTask>();
    ASSERT_EQ(erase->getCmdCount(), 5);
    EXPECT_EQ(framesOf(*erase)[0],
              request(0x10, 0x5A, 0x0432,
                      concat({{0x01}, le32(0x1000), le32(kAgentBase), {0x02}, le32(0x1000), le32(kPartnerBase)})));
    EXPECT_EQ(framesOf(*erase)[4],
              request(0x10, 0x5A, 0x0432,
                      concat({{0x01}, le32(0), le32(0), {0x02}, le32(0x1000), le32(kPartnerBase + 4 * kBlock)})));
    EXPECT_EQ(tagsOf(*erase)[4], "PARTITION_ERASE_STORAGE_0x00000000_0x00403000(0x0100)");

    auto agent = run<AgentProgramDiffFotaStorageTask>();
    EXPECT_EQ(agent->getCmdCount(), 16); // 48 pages, three a command
    EXPECT_EQ(tagsOf(*agent).front(), "AGENT_STORAGE_PAGE_PROGRAM_0x00001000(0x0100) ");
    auto partner = run<PartnerProgramDiffFotaStorageTask>();
    EXPECT_EQ(partner->getCmdCount(), 27); // 80 pages: 26 of three and one of two
    EXPECT_EQ(tagsOf(*partner).front(), "CLIENT_STORAGE_PAGE_PROGRAM_0x00003000(0x0100)");
    EXPECT_EQ(partner->getTaskCmdList().front()->mCmdRecipient, RECIPIENT_LOCAL_PARTNER);
    EXPECT_EQ(simulated->relayedCount(0x0402), 27);
    EXPECT_EQ(simulated->crcRejections(), 0);
    const Bytes agentFlash = simulated->flash(SimulatedFotaDevice::kAgent);
    const Bytes partnerFlash = simulated->flash(SimulatedFotaDevice::kPartner);
    EXPECT_TRUE(std::equal(agentImage.begin(), agentImage.end(), agentFlash.begin()));
    EXPECT_TRUE(std::equal(partnerImage.begin(), partnerImage.end(), partnerFlash.begin()));
}

// Each side compared on its own; the skip type from both outcomes.
TEST_F(RelayFotaTaskTest, ComparesBothSidesAndChoosesFromBothOutcomes)
{
    const Bytes agentImage = firmwareImage(66 * kBlock);
    const Bytes partnerImage = firmwareImage(3 * kBlock, 4);
    enum class Held { Whole, ErasedTail, Changed };
    auto flashFor = [](const Bytes& image, std::size_t blocks, Held held) {
        Bytes flash = flashWith(image, blocks, {});
        if (held == Held::ErasedTail) std::fill(flash.end() - kBlock, flash.end(), 0xFF);
        if (held == Held::Changed) flash[kBlock + 1] ^= 0x33;
        return flash;
    };
    struct Case {
        Held agent;
        Held partner;
        SkipType skip;
    };
    const Case cases[] = {
        {Held::Whole, Held::Whole, SkipType::All_stages},
        {Held::Whole, Held::Changed, SkipType::Agent_Program_stages},
        {Held::ErasedTail, Held::Whole, SkipType::Erase_stages},
        {Held::ErasedTail, Held::ErasedTail, SkipType::Erase_stages},
        {Held::Whole, Held::ErasedTail, SkipType::Client_Erase_stages},
        {Held::ErasedTail, Held::Changed, SkipType::Sinlge_StateUpdate_stages},
        {Held::Changed, Held::Whole, SkipType::SkipNone},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(static_cast<int>(each.skip));
        preparePair(agentImage, flashFor(agentImage, 66, each.agent), partnerImage,
                    flashFor(partnerImage, 3, each.partner));
        run<DualGetPartitionErasedStatusTask>();
        auto compare = run<DualComparePartitionStorageTask>();
        EXPECT_EQ(compare->mSkipType, each.skip);
    }
    // The queries: the agent's last partition alone and its groups, then the partner's.
    preparePair(agentImage, flashFor(agentImage, 66, Held::Whole), partnerImage,
                flashFor(partnerImage, 3, Held::Whole));
    run<DualGetPartitionErasedStatusTask>();
    auto compare = run<DualComparePartitionStorageTask>();
    EXPECT_EQ(tagsOf(*compare), (std::vector<std::string>{"AGENT_RcpGetStoragePartitionSHA256_2_0x00101400(0x0100)",
                                                          "AGENT_RcpGetStoragePartitionSHA256_1_0x00001000(0x0100)",
                                                          "AGENT_RcpGetStoragePartitionSHA256_1_0x00001400(0x0100)",
                                                          "CLIENT_RcpGetStoragePartitionSHA256_2_0x00203000(0x0100)",
                                                          "CLIENT_RcpGetStoragePartitionSHA256_1_0x00003000(0x0100)"}));
}
