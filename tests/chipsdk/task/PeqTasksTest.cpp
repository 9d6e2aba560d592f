#include "PeqFrames.h"
#include "TaskRig.h"
#include "chipsdk/peq/PeqDataMap.h"
#include "chipsdk/peq/PeqSubsetList.h"
#include "chipsdk/task/peq/GetAudioPathTask.h"
#include "chipsdk/task/peq/GetEqSettingsTask.h"
#include "chipsdk/task/peq/GetEqUiSettingsTask.h"
#include "chipsdk/task/peq/RealtimeUpdatePeqTask.h"
#include "chipsdk/task/peq/SavePeqDataTask.h"
#include "chipsdk/task/peq/SetPeqGroupIndexTask.h"

#include <gtest/gtest.h>

using namespace taskrig;
using namespace peqframes;
using chipsim::ChipResponder;

namespace {

const MarloRelayDst kPartnerDst(5, 2);
constexpr uint16_t kOlderAudioPathKey = 0xF233;
constexpr uint16_t kSubsetKey = 0x3000;

std::shared_ptr<PeqData> peqOf(int handle)
{
    return PeqDataMap::getInstance()->GetPeqData(handle);
}

PeqUiDataStru oneBand()
{
    return PeqUiDataStru(std::vector<PeqBandInfo>{PeqBandInfo(1000.0f, 100.0f, 3.0f, 1)});
}

// The engine with one more way to queue: several tasks under the control's lock, as the equaliser control
// queues its read chain. Queued one by one, the audio path and the settings could both have ended before the
// UI task was in the queue for the settings task to drop.
class ChainControl : public MarloCommonControl {
public:
    using MarloCommonControl::MarloCommonControl;
    void addTogether(const std::vector<std::shared_ptr<MarloBaseTask>>& tasks)
    {
        ControlLock lock(*this);
        for (const auto& task : tasks) addTask(task);
    }
};

// The equaliser read chain as its control queues it: the audio path, the settings, then the user equalisers'
// UI data, filed under the skip type the settings task uses to drop it. Returns the records that ended it.
std::vector<BaseMessage> runReadChain(TaskRig& rig, bool queryAll)
{
    ChainControl& control = rig.useControl<ChainControl>();
    auto path = std::make_shared<GetAudioPathTask>(rig.handle);
    auto settings = std::make_shared<GetEqSettingsTask>(rig.handle);
    settings->mIsQueryAll = queryAll;
    settings->mIsNeedReport = true;
    auto ui = std::make_shared<GetEqUiSettingsTask>(rig.handle);
    ui->mIsQueryAll = queryAll;
    ui->mIsNeedReport = true;
    control.addSkipTask(SkipType::PEQ_UI, ui);
    const std::size_t before = rig.records.finalCount();
    control.addTogether({path, settings, ui});
    rig.runQuietly(std::make_shared<MarloBaseTask>(rig.handle, TaskEnum::READ_NV));
    std::vector<BaseMessage> ended;
    const auto finals = rig.records.finals();
    for (std::size_t index = before; index < finals.size(); ++index)
        if (finals[index].textString().rfind("Marker", 0) != 0) ended.push_back(finals[index]);
    return ended;
}

} // namespace

TEST(PeqTasks, AudioPathPicksTheSubsetListKey)
{
    const Bytes kFallback{0x01, 0x00, 0x00, 0x00, 0x34, 0xF2};
    const struct {
        const char* name;
        std::optional<Bytes> content; // nothing: the device has no audio-path list
        int connectedType;
        int chipFamily;
        Bytes targetKey;
        bool keepsContent; // else the one-entry fallback list
    } cases[] = {
        {"no list", std::nullopt, 0, -1, {0x34, 0xF2}, false},
        {"all-zero list", Bytes(10, 0), 0, 1, {0x34, 0xF2}, false},
        {"a list without its whole count", Bytes{0x01}, 0, -1, {0x34, 0xF2}, false},
        {"only a type-0 entry on a directly attached device", audioPaths({{0, 0x1234}}, 1), 0, -1, {0x34, 0xF2}, false},
        {"the same through a dongle takes it", audioPaths({{0, 0x1234}}, 1), 1, -1, {0x34, 0x12}, true},
        {"the first type-1 entry", audioPaths({{0, 0x1234}, {1, 0x3000}, {1, 0x4000}}, 3), 0, -1, {0x00, 0x30}, true},
        {"an entry beyond the bytes is not read",
         audioPaths({{0, 0x1234}}, 2) + Bytes{0x01, 0x00, 0x00},
         0,
         -1,
         {0x34, 0xF2},
         false},
        {"a count beyond the entries", audioPaths({{1, 0x3000}}, 9), 0, -1, {0x00, 0x30}, true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        TaskRig rig;
        rig.device->SetConnectedDeviceType(each.connectedType);
        rig.device->SetChipFamily(each.chipFamily);
        if (each.content)
            rig.responder.edit([&](auto& agent, auto&, auto&, auto&) { agent.nv[kOlderAudioPathKey] = *each.content; });
        peqOf(rig.handle)->setRunningEqIndex(5);
        auto task = std::make_shared<GetAudioPathTask>(rig.handle);
        EXPECT_TRUE(rig.runQuietly(task).empty()) << "the audio-path step reports nothing";
        EXPECT_EQ(parse(rig.frames().at(0)).payload, (Bytes{0x33, 0xF2, 0xE8, 0x03}));
        EXPECT_EQ(TaskRig::tags(task), std::vector<std::string>{"ReadAudioPathCmd(0x0100)"});
        const auto data = peqOf(rig.handle);
        EXPECT_EQ(data->getAudioPathTargetNvKey(), each.targetKey);
        EXPECT_EQ(data->getAudioPathWriteBackContent(), each.keepsContent ? *each.content : kFallback);
        EXPECT_EQ(data->getRunningEqIndex(), -1) << "the store starts afresh";
    }

    // The newer chip families keep the list and the default group under other keys.
    TaskRig rig;
    rig.device->SetChipFamily(150);
    rig.runQuietly(std::make_shared<GetAudioPathTask>(rig.handle));
    EXPECT_EQ(parse(rig.frames().at(0)).payload, (Bytes{0x01, 0xE4, 0xE8, 0x03}));
    EXPECT_EQ(peqOf(rig.handle)->getAudioPathWriteBackContent(), (Bytes{0x01, 0x00, 0x00, 0x00, 0x02, 0xE4}));
}

TEST(PeqTasks, ReadChainWithPresetsOnlyReportsFromTheSettingsTask)
{
    for (const bool queryAll : {true, false}) {
        SCOPED_TRACE(queryAll ? "all settings" : "running equaliser");
        TaskRig rig;
        rig.responder.edit([](auto& agent, auto&, auto&, auto&) {
            agent.nv[kOlderAudioPathKey] = audioPaths({{1, kSubsetKey}}, 1);
            agent.nv[kSubsetKey] = subsetList({0xF261, 0xF262, 0xF263});
            agent.statusItems[11] = {2};
        });
        const std::vector<BaseMessage> ended = runReadChain(rig, queryAll);
        std::string told;
        for (const BaseMessage& message : ended)
            told += std::to_string(message.code) + " " + message.textString() + "; ";
        ASSERT_EQ(ended.size(), 1u) << told;
        EXPECT_EQ(ended[0].code, queryAll ? 3001u : 3002u);
        EXPECT_EQ(ended[0].agentValue, queryAll ? 3.0 : 2.0);
        std::vector<uint16_t> ids;
        for (const Bytes& frame : rig.frames()) ids.push_back(parse(frame).rcpId);
        EXPECT_EQ(ids, (std::vector<uint16_t>{0x0A0C, 0x0A0C, 0x0901})) << "no user-equaliser reads";
        EXPECT_EQ(parse(rig.frames()[1]).payload, (Bytes{0x00, 0x30, 0xE8, 0x03}));
        EXPECT_EQ(parse(rig.frames()[2]).payload, (Bytes{0x0B, 0x00}));
        const auto settings = peqOf(rig.handle)->getEqSettingsList();
        ASSERT_EQ(settings.size(), 3u);
        EXPECT_EQ(settings[1].getCategoryId(), 2);
        EXPECT_EQ(settings[1].getStatus(), 1) << "the running one";
        EXPECT_EQ(settings[0].getStatus(), 0);
    }
}

TEST(PeqTasks, ReadChainWithUserEqualisersReportsFromTheUiTask)
{
    TaskRig rig;
    PeqUiDataStru stored = oneBand();
    const Bytes uiRecord = stored.getRaw();
    rig.responder.edit([&](auto& agent, auto&, auto&, auto&) {
        agent.nv[kOlderAudioPathKey] = audioPaths({{1, kSubsetKey}}, 1);
        // A preset, user slot 0, a preset, user slot 2 (coefficient keys 28 and 30 above the base).
        agent.nv[kSubsetKey] = subsetList({0xF261, 0xF27C, 0xF262, 0xF27E});
        agent.nv[0xEF00] = uiRecord;
        agent.nv[0xEF02] = uiRecord;
        agent.statusItems[11] = {4};
    });
    const std::vector<BaseMessage> ended = runReadChain(rig, true);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].code, 3001u);
    EXPECT_EQ(ended[0].agentValue, 4.0);
    const auto frames = rig.frames();
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(parse(frames[3]).payload, (Bytes{0x00, 0xEF, 0xE8, 0x03}));
    EXPECT_EQ(parse(frames[4]).payload, (Bytes{0x02, 0xEF, 0xE8, 0x03}));

    const auto data = peqOf(rig.handle);
    const std::optional<MarloEQSettings> user = data->getEqSetting(4);
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->getCategoryId(), 103);
    EXPECT_EQ(user->getStatus(), 1);
    EXPECT_EQ(user->getEqPayload().getIndex(), 4);
    EXPECT_EQ(data->getEqSetting(2)->getCategoryId(), 101);
    EXPECT_EQ(data->getEqSetting(2)->getStatus(), 0);
}

TEST(PeqTasks, SelectAndTryOutAnEqualiser)
{
    const struct {
        const char* name;
        int connectedType;
        uint8_t recipient;
        uint8_t subId;
    } cases[] = {{"directly attached", 0, 0x00, 0x0B}, {"through a dongle", 1, 0x80, 0x00}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        TaskRig rig;
        rig.device->SetConnectedDeviceType(each.connectedType);
        const auto data = peqOf(rig.handle);
        data->init();
        data->setWriteBackPeqSubsetContent(subsetList({0xF261, 0xF262, 0xF27D}));
        data->getPeqDefaultGroupNum();

        auto select = std::make_shared<SetPeqGroupIndexTask>(rig.handle);
        select->mEqIndex = 3;
        BaseMessage result = rig.run(select);
        EXPECT_EQ(rig.frames().back(), sent(each.recipient, 0x0900, {each.subId, 0x00, 0x03}));
        EXPECT_EQ(result.code, 3003u);
        EXPECT_EQ(result.agentValue, 102.0) << "user slot 1 sits at EQ index 3";
        EXPECT_EQ(data->getRunningEqIndex(), 3);

        select = std::make_shared<SetPeqGroupIndexTask>(rig.handle);
        select->mEqIndex = 9;
        EXPECT_EQ(rig.run(select).agentValue, -1.0) << "an index the store does not know";

        auto tryOut = std::make_shared<RealtimeUpdatePeqTask>(rig.handle);
        tryOut->mCoefPayload = {0x11, 0x22, 0x33};
        result = rig.run(tryOut);
        EXPECT_EQ(rig.frames().back(), sent(each.recipient, 0x0E03, {0x00, 0x11, 0x22, 0x33}));
        EXPECT_EQ(TaskRig::tags(tryOut), std::vector<std::string>{"RealTimeUpdatePeqCmd(0x0100)"});
        EXPECT_EQ(result.code, 3004u);
        EXPECT_TRUE(rig.responder.agent().nv.empty()) << "trying out stores nothing";
    }
}

TEST(PeqTasks, SavingWritesEachGroupToThePartnerFirstThenTheDevice)
{
    const struct {
        const char* name;
        int targetMode;
        int chipFamily;
        uint16_t coefKey;
        std::size_t packets;
    } cases[] = {
        {"device only", SavePeqDataTask::kDeviceOnly, -1, 0xF27C, 10},
        {"partner, then device", SavePeqDataTask::kPartnerThenDevice, -1, 0xF27C, 19},
        {"newer chip family", SavePeqDataTask::kDeviceOnly, 150, 0xE42C, 10},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        TaskRig rig;
        rig.device->SetChipFamily(each.chipFamily);
        rig.registry->setRelayDst(kPartnerDst);
        const auto data = peqOf(rig.handle);
        data->init();
        data->setAudioPathTargetNvKey(le16(kSubsetKey));
        const Bytes presets = subsetList({0xF261});
        data->setWriteBackPeqSubsetContent(presets);
        data->getPeqDefaultGroupNum(); // the preset at EQ index 1: the new equaliser goes to 2

        auto save = std::make_shared<SavePeqDataTask>(rig.handle);
        save->mCategoryId = 101;
        save->mEqIndex = 2;
        save->mPeqUiData = oneBand();
        save->mCoefPayload = {0x01, 0x02, 0x03, 0x04};
        save->mTargetMode = each.targetMode;
        const Bytes uiRecord = oneBand().getRaw();
        const Bytes extRecord = save->mPeqUiExtData.getRaw();
        const BaseMessage result = rig.run(save);
        EXPECT_EQ(result.code, 3005u);
        EXPECT_EQ(result.agentValue, 101.0);

        const Bytes extended = PeqSubsetList::withSetAppended(presets, each.coefKey);
        // (RCP id, payload) of one group's packets to one earbud, in order.
        const std::vector<std::vector<std::pair<uint16_t, Bytes>>> groups = {
            {{0x0A03, le16(static_cast<unsigned>(uiRecord.size()))}, {0x0A0D, le16(0xEF00) + uiRecord}},
            {{0x0A03, le16(static_cast<unsigned>(extRecord.size()))}, {0x0A0D, le16(0xEF10) + extRecord}},
            {{0x0A03, le16(4)}, {0x0A0D, le16(each.coefKey) + Bytes{0x01, 0x02, 0x03, 0x04}}},
            {{0x0A03, le16(static_cast<unsigned>(presets.size()))},
             {0x0A0D, le16(kSubsetKey) + extended},
             {0x09FD, Bytes{0x00} + le16(each.coefKey)}},
        };
        std::vector<std::tuple<bool, uint16_t, Bytes>> expected;
        for (const auto& group : groups) {
            if (each.targetMode == SavePeqDataTask::kPartnerThenDevice)
                for (const auto& [id, payload] : group) expected.emplace_back(true, id, payload);
            for (const auto& [id, payload] : group) expected.emplace_back(false, id, payload);
        }
        expected.emplace_back(false, 0x0900, Bytes{0x0B, 0x00, 0x02});
        if (each.targetMode == SavePeqDataTask::kPartnerThenDevice) {
            // The partner's update extended the list, so the device's reclaim asks for the longer one.
            expected[expected.size() - 4] = {false, 0x0A03, le16(static_cast<unsigned>(extended.size()))};
        }
        std::vector<std::tuple<bool, uint16_t, Bytes>> actual;
        for (const Bytes& frame : rig.frames()) {
            const Parsed parsed = parse(frame);
            actual.emplace_back(parsed.relayed, parsed.rcpId, parsed.payload);
        }
        EXPECT_EQ(actual, expected);
        EXPECT_EQ(save->getCmdCount(), static_cast<long>(each.packets));
        EXPECT_EQ(rig.responder.agent().nv.at(kSubsetKey), extended);
        if (each.targetMode == SavePeqDataTask::kPartnerThenDevice) {
            EXPECT_EQ(rig.responder.partner().nv.at(each.coefKey), (Bytes{0x01, 0x02, 0x03, 0x04}));
        }

        const std::optional<MarloEQSettings> saved = data->getEqSetting(2);
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->getCategoryId(), 101);
        EXPECT_EQ(saved->getStatus(), 1);
        EXPECT_EQ(saved->getEqPayload().getIndex(), 2);
        EXPECT_EQ(data->getEqIndexByCategoryId(101), 2);
        const auto records = data->getEqRecordtList();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[1].mNvKey, each.coefKey);
        EXPECT_EQ(records[1].mUserSlot, 0);
        EXPECT_TRUE(records[1].mIsUserSet);
        EXPECT_EQ(data->getRunningEqIndex(), 2);
    }
}
