/*
 * Drives MarloPeqControl against a simulated headset and checks which frames go out, which record
 * ends a call, and what the handle's equaliser store and the simulated NV items hold afterwards. A
 * read empties the store and rebuilds it from the headset's subset list, giving each equaliser an
 * EQ index. Selecting and storing rely on those indexes, so tests normally read before they set.
 * The fixture resets the process-wide store, and its run() also checks that a call leaves nothing
 * behind in the queue. Expected traffic is written as lists of Sent, which storeFrames() builds
 * for a complete store.
 */
#include "../../task/PeqFrames.h"
#include "../../task/TaskRig.h"
#include "chipsdk/control/peq/MarloPeqControl.h"
#include "chipsdk/peq/PeqDataMap.h"
#include "chipsdk/peq/PeqUiExtDataStru.h"
#include "chipsdk/task/common/GetDeviceTypeTask.h"
#include "chipsdk/task/common/GetTwsConnectionStatusTask.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <sstream>

using namespace taskrig;
using namespace peqframes;

namespace {

const MarloRelayDst kPartnerDst(5, 2);
// The audio path item names the subset item, and the subset item lists the keys of the equalisers
// on offer. A read follows this chain, which is why it begins with two NV reads.
constexpr uint16_t kAudioPathKey = 0xF233;
constexpr uint16_t kSubsetKey = 0x3000;
// The headset's presets: categories 1 to 5 at EQ indexes 1 to 5; preset 2 runs.
const std::vector<unsigned> kPresetKeys{0xF261, 0xF262, 0xF263, 0xF264, 0xF265};
// This is an EQ index, not a category. For the presets the two coincide, as both run from 1 to 5.
constexpr uint8_t kRunningPreset = 2;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A curve of `bandCount` bands in use out of ten filled slots.
EqPayload curve(int bandCount = 3)
{
    EqPayload equaliser;
    equaliser.index = 0;
    equaliser.band_count = bandCount;
    equaliser.sample_rate = 48000;
    // Left and right are equal, and the extension record of a stored curve is expected to carry
    // this same -2 as its master gain.
    equaliser.left_gain = -2.0;
    equaliser.right_gain = -2.0;
    const double frequencies[] = {60, 150, 400, 1000, 2000, 3000, 4500, 6000, 8000, 10000};
    // All ten slots are filled whatever bandCount says, so a slot used by mistake shows up in the
    // stored data. Slot 1 gets gain -3.0 at frequency 150 with Q 2.0, the values the band test
    // looks for.
    for (int i = 0; i < EqPayload::kBandSlots; ++i) equaliser.bands[i] = {2, i % 2 ? -3.0 : 4.5, frequencies[i], 2.0};
    return equaliser;
}

// The data is assigned only when an equaliser is given. For a user category that decides the kind
// of set call: with a curve it is applied, without one an equaliser already stored is selected.
ApiObject call(MarloApi api, double value1 = 0.0, double value2 = 0.0, std::optional<EqPayload> equaliser = {})
{
    ApiObject object(api);
    object.handle = TaskRig::kHandle;
    object.value1 = value1;
    object.value2 = value2;
    if (equaliser) object.data = std::make_shared<const ApiPayload>(*equaliser);
    return object;
}

// The save flag travels as a double like the category, so tests can pass 2 or 256 and see how it
// is narrowed.
ApiObject setCall(double category, double saveFlag, std::optional<EqPayload> equaliser = {})
{
    return call(MarloApi::SET_EQ_SETTINGS, category, saveFlag, equaliser);
}

// A frame as these tests compare it: to the partner (relayed) or not, its RCP id, and for an NV write its key.
struct Sent {
    bool relayed;
    uint16_t rcpId;
    // Stays 0 for frames other than NV writes, so expected lists can leave it out.
    uint16_t key = 0;
    // Compares member by member, which is also what lets whole vectors of frames be compared with
    // ==.
    bool operator==(const Sent&) const = default;
};

// GoogleTest picks this up when it prints a mismatch; the ids appear in hex, as they are written
// in the expected lists.
std::ostream& operator<<(std::ostream& out, const Sent& sent)
{
    return out << (sent.relayed ? "partner " : "") << std::hex << sent.rcpId << " " << sent.key;
}

// What a stored user equaliser sends after its real-time update: for each NV record its reclaim and write (to the
// partner first when there is one), then the subset list and host audio status, last the selection on the agent.
std::vector<Sent> storeFrames(int category, bool toPartner)
{
    // User categories start at 101, so 102 is slot 1 and its three records go to 0xEF01, 0xEF11
    // and 0xF27D.
    const auto slot = static_cast<uint16_t>(category - 101);
    // The groups are the UI data, its extension record, the coefficients, and last the subset
    // list, which follows the coefficients whose key it lists.
    const std::vector<std::vector<Sent>> groups = {
        {{false, 0x0A03}, {false, 0x0A0D, static_cast<uint16_t>(0xEF00 + slot)}},
        {{false, 0x0A03}, {false, 0x0A0D, static_cast<uint16_t>(0xEF10 + slot)}},
        {{false, 0x0A03}, {false, 0x0A0D, static_cast<uint16_t>(0xF27C + slot)}},
        {{false, 0x0A03}, {false, 0x0A0D, kSubsetKey}, {false, 0x09FD}},
    };
    // The real-time update goes to the agent alone, even when the records are copied to a partner.
    std::vector<Sent> out{{false, 0x0E03}};
    for (const auto& group : groups) {
        // A group's partner copy goes out complete before the agent's. With a partner the list has
        // 1 + 2 * 9 + 1 = 20 frames, without one 1 + 9 + 1 = 11.
        if (toPartner)
            for (Sent each : group) out.push_back({true, each.rcpId, each.key});
        out.insert(out.end(), group.begin(), group.end());
    }
    out.push_back({false, 0x0900});
    return out;
}

// Everything the handle's equaliser store holds that a call may change, as one comparable text.
std::string storeSummary(const PeqData& data)
{
    // In the text, 5@5 is category 5 at EQ index 5, and 2/1 is category 2 with status 1, the
    // running one. The sample rates are counted, not listed, so swapping one rate for another
    // would not show.
    std::ostringstream out;
    out << "running " << data.getRunningEqIndex() << "; records";
    for (const AudioPathRecord& record : data.getEqRecordtList())
        out << " " << record.mCategoryId << "@" << data.getEqIndexByCategoryId(record.mCategoryId);
    out << "; settings";
    for (const MarloEQSettings& setting : data.getEqSettingsList())
        out << " " << setting.getCategoryId() << "/" << setting.getStatus();
    out << "; rates " << data.getSupportedRate().size();
    return out.str();
}

// GoogleTest builds a new fixture, and with it a new rig, for every test. Cases looped over inside
// one test share the rig, so they have to allow for what earlier cases left on the headset.
class PeqControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        peq()->init(); // the store is the process's: begin each test from an empty one
        rig.registry->setRelayDst(kPartnerDst);
        // Data goes to the agent alone. The partner starts without NV items, so whatever a test
        // later finds there was written by a relayed command.
        rig.responder.edit([](auto& agent, auto&, auto&, auto&) {
            agent.nv[kAudioPathKey] = audioPaths({{1, kSubsetKey}}, 1);
            agent.nv[kSubsetKey] = subsetList(kPresetKeys);
            agent.statusItems[11] = {kRunningPreset};
        });
    }

    std::shared_ptr<PeqData> peq() { return PeqDataMap::getInstance()->GetPeqData(rig.handle); }

    // Stores user equaliser 101 (user slot 0) on the headset, behind the presets.
    void storeUser101OnHeadset()
    {
        // A single band, so a read should turn the stored equaliser into exactly one set of IIR
        // parameters.
        PeqUiDataStru ui(std::vector<PeqBandInfo>{PeqBandInfo(1000.0f, 500.0f, 3.0f, 1)});
        const Bytes raw = ui.getRaw();
        rig.responder.edit([&](auto& agent, auto&, auto&, auto&) {
            // The position in the list decides the EQ index: behind the five presets this
            // equaliser gets index 6.
            std::vector<unsigned> keys = kPresetKeys;
            keys.push_back(0xF27C);
            agent.nv[kSubsetKey] = subsetList(keys);
            agent.nv[0xEF00] = raw;
        });
    }

    // Hands one call to the control and returns the record that ends it; checks that nothing else ends or is
    // sent afterwards.
    BaseMessage run(const ApiObject& api)
    {
        // Taken before the call, since a refusal can have its record in place by the time execApi
        // returns.
        const std::size_t before = rig.records.finalCount();
        EXPECT_TRUE(control.execApi(api));
        const BaseMessage ended = rig.records.waitForFinal(before);
        const std::size_t frames = rig.frames().size();
        // A bare MarloBaseTask queued behind the call acts as a barrier and sends nothing itself.
        // A task that the call left in the queue would run first and show up as a record here or
        // as an extra frame in the next check.
        EXPECT_TRUE(rig.runQuietly(std::make_shared<MarloBaseTask>(rig.handle, TaskEnum::READ_NV)).empty());
        EXPECT_EQ(rig.frames().size(), frames) << "the call ended with its last command";
        return ended;
    }

    BaseMessage read(MarloApi api = MarloApi::GET_ALL_EQ_SETTINGS) { return run(call(api)); }

    std::vector<Sent> sentSince(std::size_t from)
    {
        std::vector<Sent> out;
        const auto frames = rig.frames();
        for (std::size_t i = from; i < frames.size(); ++i) {
            const Parsed parsed = parse(frames[i]);
            // The key of an NV write is the first two payload bytes, low byte first: 7C F2 is
            // 0xF27C. at() throws if the payload is too short to hold it.
            const uint16_t key =
                parsed.rcpId == 0x0A0D ? static_cast<uint16_t>(parsed.payload.at(0) | parsed.payload.at(1) << 8) : 0;
            out.push_back({parsed.relayed, parsed.rcpId, key});
        }
        return out;
    }

    // The coefficient payload of the last real-time update (without its leading 00).
    Bytes lastCoefficients()
    {
        const auto frames = rig.frames();
        // Searches from the newest frame back, because several updates may have been sent on the
        // same rig. The result is empty when there was none, so callers that index into it check
        // its size first.
        for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
            const Parsed parsed = parse(*frame);
            if (parsed.rcpId == 0x0E03) return Bytes(parsed.payload.begin() + 1, parsed.payload.end());
        }
        return {};
    }

    // Declared before control, which is a reference obtained from rig and is initialised after it.
    TaskRig rig;
    MarloPeqControl& control = rig.useControl<MarloPeqControl>();
};

} // namespace

TEST_F(PeqControlTest, ReadCallsReportOnceFromTheLastTaskThatHasSomethingToRead)
{
    const struct {
        const char* name;
        // Storing the user equaliser changes the rig that all cases share, and nothing here takes
        // it away again, so the cases without it have to come first.
        bool userStored;
        MarloApi api;
        uint32_t code;
        // Reading all reports how many equalisers were found, 5 or 6; reading the running one
        // reports its EQ index, which stays 2.
        double value;
        // With presets alone the read ends after two NV reads and 0x0901. A stored user equaliser
        // adds one more NV read for its UI data, and the single record then comes after that one.
        std::vector<Sent> frames;
    } cases[] = {
        {"presets only, all",
         false,
         MarloApi::GET_ALL_EQ_SETTINGS,
         3001,
         5,
         {{false, 0x0A0C}, {false, 0x0A0C}, {false, 0x0901}}},
        {"presets only, running",
         false,
         MarloApi::GET_RUNNING_EQ_SETTINGS,
         3002,
         kRunningPreset,
         {{false, 0x0A0C}, {false, 0x0A0C}, {false, 0x0901}}},
        {"a stored user equaliser, all",
         true,
         MarloApi::GET_ALL_EQ_SETTINGS,
         3001,
         6,
         {{false, 0x0A0C}, {false, 0x0A0C}, {false, 0x0901}, {false, 0x0A0C}}},
        {"a stored user equaliser, running",
         true,
         MarloApi::GET_RUNNING_EQ_SETTINGS,
         3002,
         kRunningPreset,
         {{false, 0x0A0C}, {false, 0x0A0C}, {false, 0x0901}, {false, 0x0A0C}}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        if (each.userStored) storeUser101OnHeadset();
        const std::size_t from = rig.frames().size();
        const BaseMessage result = read(each.api); // one record ends it
        EXPECT_EQ(result.status, STATUS_SUCCESS);
        EXPECT_EQ(result.code, each.code);
        EXPECT_EQ(result.agentValue, each.value);
        EXPECT_EQ(sentSince(from), each.frames);
        if (each.userStored) {
            // The UI task read the user equaliser's UI data, after the settings were read.
            EXPECT_EQ(parse(rig.frames().back()).payload, (Bytes{0x00, 0xEF, 0xE8, 0x03}));
            // Index 6 is the place of the user equaliser's key in the subset list, behind the five
            // presets.
            const auto user = peq()->getEqSetting(6);
            ASSERT_TRUE(user.has_value());
            EXPECT_EQ(user->getCategoryId(), 101);
            EXPECT_EQ(user->getEqPayload().getIirParams().size(), 1u);
        }
        EXPECT_EQ(peq()->getEqSettingsList().size(), each.userStored ? 6u : 5u);
    }
}

TEST_F(PeqControlTest, EveryReadEmptiesTheStoreAndRebuildsIt)
{
    // Category 103, running index 9 and a setting at index 9 are all unknown to the headset, so
    // anything that survives the read would show in the summary.
    AudioPathRecord stale;
    stale.mIsUserSet = true;
    stale.mCategoryId = 103;
    peq()->setEqRecord(103, stale);
    peq()->setRunningEqIndex(9);
    MarloEQSettings staleSetting;
    staleSetting.setCategoryId(103);
    peq()->setEqSetting(9, staleSetting);

    read();
    EXPECT_EQ(storeSummary(*peq()), "running 2; records 1@1 2@2 3@3 4@4 5@5; settings 1/0 2/1 3/0 4/0 5/0; rates 2");

    // The headset now lists fewer presets: the next read forgets the others.
    rig.responder.edit([](auto& agent, auto&, auto&, auto&) { agent.nv[kSubsetKey] = subsetList({0xF261, 0xF262}); });
    // The value counts what this read found, so it drops from 5 to 2 with the shorter list.
    EXPECT_EQ(read().agentValue, 2.0);
    EXPECT_EQ(storeSummary(*peq()), "running 2; records 1@1 2@2; settings 1/0 2/1; rates 2");
}

TEST_F(PeqControlTest, AReadAfterASaveFindsTheStoredEqualiser)
{
    // Gives the presets indexes 1 to 5; the save that follows then puts category 102 at index 6.
    read();
    ASSERT_EQ(run(setCall(102, 1, curve())).code, 3005u);
    const std::size_t from = rig.frames().size();
    const BaseMessage result = read();
    EXPECT_EQ(result.code, 3001u);
    EXPECT_EQ(result.agentValue, 6.0);
    // The headset now lists the new set, so the UI task reads its UI data (user slot 1).
    const auto frames = sentSince(from);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(parse(rig.frames().back()).payload, (Bytes{0x01, 0xEF, 0xE8, 0x03}));
    const auto stored = peq()->getEqSetting(6);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->getCategoryId(), 102);
    EXPECT_EQ(stored->getStatus(), 1) << "the save selected it";
    // Three of the ten stored bands are enabled, and those become the filter parameters.
    EXPECT_EQ(stored->getEqPayload().getIirParams().size(), 3u);
}

TEST_F(PeqControlTest, SetCallsSelectApplyStoreOrRefuseAsTheyMust)
{
    // What the store holds before the call: nothing, the five presets, or the presets plus user
    // equaliser 101 at index 6.
    enum class Before { NoRead, Read, ReadWithUser101 };
    const char* const kNoIndex = "Please set valid EQ index.";
    const char* const kNotSaved = "Please save EQ data first.";
    const char* const kNoPartner = "Please check partner connection status.";
    // Three of the four traffic patterns a set call can show here; the fourth, a complete store,
    // comes from storeFrames().
    const std::vector<Sent> nothing;
    const std::vector<Sent> select{{false, 0x0900}};
    const std::vector<Sent> apply{{false, 0x0E03}};
    const struct {
        const char* name;
        Before before;
        int deviceType;
        bool partner;
        double category;
        // A low byte other than 0 asks for storing: 1 and 2 do, 256 narrows to 0 and does not. On
        // a pair without its partner a set flag refuses the call, even for a preset, where there
        // is no curve to store; applying with flag 0 still works.
        double saveFlag;
        bool bands; // a record with bands, else one with index -1
        StatusCode status;
        // 3003 is a selection, 3004 applying alone, 3005 applying and storing, 1009 a missing
        // partner. Category 100 ends as 3003 even with bands, because user categories begin at
        // 101; 105 lies past their end and is refused.
        uint32_t code;
        // The category after a selection or a store, 0 after applying alone and after a refusal.
        double value;
        const char* text; // checked when given
        std::vector<Sent> frames;
        // -1 means the category has no index. Applying alone leaves 101 without one; storing gives
        // it 6, the first behind the presets, and storing over it again keeps 6.
        int eqIndexAfter; // of the category
    } cases[] = {
        {"preset before any read", Before::NoRead, 0, false, 5, 0, false, STATUS_CANCEL, 3003, 0, kNoIndex, nothing,
         -1},
        {"preset after a read", Before::Read, 0, false, 5, 0, false, STATUS_SUCCESS, 3003, 5, nullptr, select, 5},
        {"category 100 takes the preset path", Before::Read, 0, false, 100, 0, true, STATUS_CANCEL, 3003, 0, kNoIndex,
         nothing, -1},
        {"negative category", Before::Read, 0, false, -1, 0, false, STATUS_CANCEL, 3003, 0, kNoIndex, nothing, -1},
        {"category 105", Before::Read, 0, false, 105, 1, true, STATUS_CANCEL, 3003, 0, "", nothing, -1},
        {"stored user equaliser never saved", Before::Read, 0, false, 102, 0, false, STATUS_CANCEL, 3003, 0, kNotSaved,
         nothing, -1},
        {"stored user equaliser", Before::ReadWithUser101, 0, false, 101, 0, false, STATUS_SUCCESS, 3003, 101, nullptr,
         select, 6},
        {"stored user equaliser, save flag ignored", Before::ReadWithUser101, 0, false, 101, 1, false, STATUS_SUCCESS,
         3003, 101, nullptr, select, 6},
        {"apply only", Before::Read, 0, false, 101, 0, true, STATUS_SUCCESS, 3004, 0, nullptr, apply, -1},
        {"apply and store", Before::Read, 0, false, 101, 1, true, STATUS_SUCCESS, 3005, 101, nullptr,
         storeFrames(101, false), 6},
        {"save flag 2 stores too", Before::Read, 0, false, 101, 2, true, STATUS_SUCCESS, 3005, 101, nullptr,
         storeFrames(101, false), 6},
        {"store over a stored one keeps its index", Before::ReadWithUser101, 0, false, 101, 1, true, STATUS_SUCCESS,
         3005, 101, nullptr, storeFrames(101, false), 6},
        {"store 104", Before::Read, 0, false, 104, 1, true, STATUS_SUCCESS, 3005, 104, nullptr, storeFrames(104, false),
         6},
        {"pair with partner: apply only", Before::Read, 1, true, 101, 0, true, STATUS_SUCCESS, 3004, 0, nullptr, apply,
         -1},
        {"pair with partner: store", Before::Read, 1, true, 101, 1, true, STATUS_SUCCESS, 3005, 101, nullptr,
         storeFrames(101, true), 6},
        {"pair with partner: save flag 2", Before::Read, 1, true, 103, 2, true, STATUS_SUCCESS, 3005, 103, nullptr,
         storeFrames(103, true), 6},
        {"pair without partner: apply only", Before::Read, 1, false, 101, 0, true, STATUS_SUCCESS, 3004, 0, nullptr,
         apply, -1},
        {"pair without partner: store", Before::Read, 1, false, 101, 1, true, STATUS_CANCEL, 1009, 0, kNoPartner,
         nothing, -1},
        {"pair without partner: save flag 2", Before::Read, 1, false, 101, 2, true, STATUS_CANCEL, 1009, 0, kNoPartner,
         nothing, -1},
        {"pair without partner: preset with a save flag", Before::Read, 1, false, 5, 1, false, STATUS_CANCEL, 1009, 0,
         kNoPartner, nothing, 5},
        {"save flag 256 is 0", Before::Read, 1, false, 101, 256, true, STATUS_SUCCESS, 3004, 0, nullptr, apply, -1},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // The cases share one rig. Without this reset, the next read would list a user equaliser
        // stored by an earlier case, and the partner would still hold its old coefficients.
        peq()->init();
        rig.responder.edit([](auto& agent, auto& partner, auto&, auto&) {
            agent.nv.erase(0xEF00);
            agent.nv[kSubsetKey] = subsetList(kPresetKeys);
            partner.nv.clear();
        });
        if (each.before == Before::ReadWithUser101) storeUser101OnHeadset();
        if (each.before != Before::NoRead) read();
        // Set for every case, because the device keeps the values of the case before.
        rig.device->SetDeviceType(each.deviceType);
        rig.device->SetPartnerExisting(each.partner);
        // Taken after the read, so a difference later on can come only from the set call itself.
        const std::string storeBefore = storeSummary(*peq());
        const std::size_t from = rig.frames().size();

        const BaseMessage result =
            run(setCall(each.category, each.saveFlag, each.bands ? curve() : std::optional<EqPayload>{}));
        EXPECT_EQ(result.status, each.status);
        EXPECT_EQ(result.code, each.code);
        EXPECT_EQ(result.agentValue, each.value);
        // A null text marks a row whose text is not checked.
        if (each.text) {
            EXPECT_EQ(result.textString(), each.text);
        }
        EXPECT_EQ(sentSince(from), each.frames);
        EXPECT_EQ(peq()->getEqIndexByCategoryId(static_cast<int>(each.category)), each.eqIndexAfter);
        // Applying sends the curve without recording it, so 3004 is treated like a refusal here:
        // the store must read exactly as before the call.
        const bool changesStore = each.status == STATUS_SUCCESS && each.code != 3004;
        if (!changesStore) {
            EXPECT_EQ(storeSummary(*peq()), storeBefore);
        }
        if (each.code == 3005) {
            const auto saved = peq()->getEqSetting(each.eqIndexAfter);
            ASSERT_TRUE(saved.has_value());
            EXPECT_EQ(saved->getCategoryId(), static_cast<int>(each.category));
            // Storing also selects, so the running index moves to the stored equaliser.
            EXPECT_EQ(peq()->getRunningEqIndex(), each.eqIndexAfter);
            // What the headset (and the partner, for a pair) now holds is what was applied.
            const uint16_t coefKey = static_cast<uint16_t>(0xF27C + each.category - 101);
            // For category 104 the key is 0xF27C + 3 = 0xF27F. The stored bytes must equal the
            // last real-time update without its leading byte.
            EXPECT_EQ(rig.responder.agent().nv.at(coefKey), lastCoefficients());
            // The partner's NV was cleared at the start of the case, so a count of 1 means that
            // this call wrote it.
            EXPECT_EQ(rig.responder.partner().nv.count(coefKey), each.deviceType == 1 ? 1u : 0u);
        }
    }
}

// The pair and its partner as the headset's own answers report them: the store follows the partner the status
// query found, and waits for one while none is connected.
TEST_F(PeqControlTest, StoresOnAPairFollowWhatTheHeadsetReported)
{
    // A destination that no answer below contains, so the relayed frames can show that the one
    // reported by the headset has replaced it.
    rig.registry->setRelayDst({9, 9});
    // The headset answers this item with 2, for which the device type task reports 1, the earbud
    // pair.
    rig.responder.edit([](auto& agent, auto&, auto&, auto&) { agent.nv[0xF2B0] = {0x02}; });
    rig.responder.setRelayDestinations({0x00, 0x01});
    read();
    ASSERT_EQ(rig.run(std::make_shared<GetDeviceTypeTask>(rig.handle)).agentValue, 1.0);
    ASSERT_EQ(rig.run(std::make_shared<GetTwsConnectionStatusTask>(rig.handle)).agentValue, 0.0);

    std::size_t from = rig.frames().size();
    EXPECT_EQ(run(setCall(101, 2, curve())).code, 1009u);
    EXPECT_TRUE(sentSince(from).empty());

    // The added pair 05 03 is the partner: the same status query now reports 1 instead of 0.
    rig.responder.setRelayDestinations({0x00, 0x01, 0x05, 0x03});
    ASSERT_EQ(rig.run(std::make_shared<GetTwsConnectionStatusTask>(rig.handle)).agentValue, 1.0);
    // Taken again here so that the frames of the status query are not counted as part of the
    // store.
    from = rig.frames().size();
    const BaseMessage stored = run(setCall(101, 2, curve()));
    EXPECT_EQ(stored.status, STATUS_SUCCESS);
    EXPECT_EQ(stored.code, 3005u);
    EXPECT_EQ(sentSince(from), storeFrames(101, true));
    for (const Bytes& frame : rig.frames()) {
        if (parse(frame).relayed) {
            // Bytes 7 and 8 of a relayed frame hold its destination, which must be the reported 05
            // 03 and not the 09 09 set at the start.
            EXPECT_EQ(Bytes(frame.begin() + 7, frame.begin() + 9), (Bytes{0x05, 0x03}));
        }
    }
    EXPECT_EQ(rig.responder.partner().nv.at(0xEF10), rig.responder.agent().nv.at(0xEF10));
}

TEST_F(PeqControlTest, OnlyTheBandsInUseAreStoredAndDesigned)
{
    const struct {
        int bandCount;
        // The count clamped to the ten slots: 11 gives 10 and -1 gives 0.
        std::size_t enabled;
    } cases[] = {{0, 0}, {3, 3}, {10, 10}, {11, 10}, {-1, 0}};
    // One read is enough: the first store gives 101 its index, and the later ones write over the
    // same user slot.
    read();
    for (const auto& each : cases) {
        SCOPED_TRACE(each.bandCount);
        const BaseMessage result = run(setCall(101, 1, curve(each.bandCount)));
        ASSERT_EQ(result.status, STATUS_SUCCESS);
        ASSERT_EQ(result.code, 3005u);

        const chipsim::ChipResponder::Earbud headset = rig.responder.agent();
        const auto bands = PeqUiDataStru(headset.nv.at(0xEF00)).getPeqBandInfoList();
        // Ten entries are stored whatever the count. The ones beyond it are written disabled and
        // zeroed, although curve() filled their slots.
        ASSERT_EQ(bands.size(), 10u);
        for (std::size_t i = 0; i < bands.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(bands[i].isEnable(), i < each.enabled);
            if (i >= each.enabled) {
                EXPECT_EQ(bands[i].getFreq(), 0.0f);
                EXPECT_EQ(bands[i].getGain(), 0.0f);
            }
        }
        if (each.enabled > 1) {
            EXPECT_EQ(bands[1].getFreq(), 150.0f);
            EXPECT_EQ(bands[1].getGain(), -3.0f);
            EXPECT_EQ(bands[1].getBw(), 75.0f) << "frequency / Q";
        }
        const auto ext = PeqUiExtDataStru::fromRaw(headset.nv.at(0xEF10));
        ASSERT_TRUE(ext.has_value());
        EXPECT_EQ(ext->getCategoryID(), 101);
        EXPECT_EQ(ext->getPayloadID(), 0);
        EXPECT_EQ(ext->getSampleRate(), 48000);
        // The extension record holds the clamped count, not the one the call gave.
        EXPECT_EQ(ext->getBandCount(), static_cast<int>(each.enabled));
        EXPECT_EQ(ext->getMasterGain(), -2.0);
        // One coefficient record per rate; a curve without bands has none.
        const Bytes coefficients = lastCoefficients();
        ASSERT_GE(coefficients.size(), 4u);
        // This is the low byte of the record count: 2 for the starting rates 44100 and 48000, 0
        // when no band is in use.
        EXPECT_EQ(coefficients[0], each.enabled == 0 ? 0 : 2);
    }
}

TEST_F(PeqControlTest, CurvesThatCannotBeMadeAreRefusedAndSendNothing)
{
    const struct {
        const char* name;
        // Spoils one field of a curve that is otherwise accepted, so a refusal has a single cause.
        // Frequency 23000 lies below half of 48000 but above 22050, half of 44100, so the lower
        // rate cannot hold it.
        std::function<void(EqPayload&)> change;
    } cases[] = {
        {"Q 0 in a band in use", [](EqPayload& e) { e.bands[1].q_value = 0; }},
        {"band above half the rate", [](EqPayload& e) { e.bands[2].frequency = 23000; }},
        {"NaN gain", [](EqPayload& e) { e.bands[0].gain_value = kNaN; }},
        {"infinite frequency", [](EqPayload& e) { e.bands[2].frequency = kInf; }},
        {"negative infinite Q", [](EqPayload& e) { e.bands[1].q_value = -kInf; }},
        {"NaN left gain", [](EqPayload& e) { e.left_gain = kNaN; }},
        {"infinite right gain", [](EqPayload& e) { e.right_gain = kInf; }},
        {"NaN calibration", [](EqPayload& e) { e.calibration = kNaN; }},
        {"gain too large for the design", [](EqPayload& e) { e.bands[0].gain_value = 1e300; }},
    };
    read();
    // With a pair and its partner present a store would also write to the partner, which gives the
    // check for an empty partner NV at the end its meaning.
    rig.device->SetDeviceType(1);
    rig.device->SetPartnerExisting(true);
    const std::string storeBefore = storeSummary(*peq());
    for (const auto& each : cases) {
        for (const int saveFlag : {0, 1}) {
            SCOPED_TRACE(std::string(each.name) + (saveFlag ? ", store" : ", apply"));
            EqPayload equaliser = curve();
            each.change(equaliser);
            const std::size_t from = rig.frames().size();
            const BaseMessage result = run(setCall(101, saveFlag, equaliser));
            // These calls end with STATUS_FAIL, unlike a missing index or partner, which ends with
            // STATUS_CANCEL. The code still tells applying from storing.
            EXPECT_EQ(result.status, STATUS_FAIL);
            EXPECT_EQ(result.code, saveFlag ? 3005u : 3004u);
            EXPECT_TRUE(sentSince(from).empty());
            EXPECT_EQ(storeSummary(*peq()), storeBefore);
        }
    }
    // Has to stand before the last call of this test, which succeeds and sends an update.
    EXPECT_TRUE(rig.responder.agent().coefficientUpdates.empty());
    EXPECT_TRUE(rig.responder.partner().nv.empty());

    // Values in slots beyond the count are not read.
    EqPayload unused = curve(2);
    // Slots 5 and 6 lie beyond the count of 2, so values that would refuse a band in use must do
    // no harm here.
    unused.bands[5].gain_value = kNaN;
    unused.bands[6].q_value = 0;
    EXPECT_EQ(run(setCall(101, 0, unused)).status, STATUS_SUCCESS);
}

TEST_F(PeqControlTest, ExtraSampleRatesGiveOneCoefficientRecordEach)
{
    read(); // a read starts the rates afresh: 44100 and 48000
    // 96000 is added before 88200 on purpose of the order check below: records must follow the
    // rate numbers, not the order of adding.
    ASSERT_TRUE(peq()->addSampleRate(PeqData::RATE_96000, 96000));
    ASSERT_TRUE(peq()->addSampleRate(PeqData::RATE_88200, 88200));
    ASSERT_EQ(run(setCall(101, 0, curve(10))).code, 3004u);

    const Bytes coefficients = lastCoefficients();
    ASSERT_GE(coefficients.size(), 4u);
    // The record count takes two bytes, low byte first: the two starting rates plus the two added
    // ones make 4.
    EXPECT_EQ(coefficients[0] | coefficients[1] << 8, 4);
    // Records in rate-number order: rate (2), word count (2), the words.
    std::vector<int> rates;
    // Steps from record to record, starting behind the four leading bytes. A record has a 4-byte
    // head and two bytes per word, so one with 50 words moves the position by 104. The condition
    // makes sure that a whole head is left before it is read.
    for (std::size_t at = 4; at + 4 <= coefficients.size();) {
        rates.push_back(coefficients[at] | coefficients[at + 1] << 8);
        const std::size_t words = coefficients[at + 2] | coefficients[at + 3] << 8;
        EXPECT_GT(words, 0u);
        at += 4 + 2 * words;
        if (at == coefficients.size()) break;
    }
    EXPECT_EQ(rates, (std::vector<int>{1, 2, 5, 6}));

    // A band the lowest rate cannot hold refuses the whole curve, whatever the higher rates could do.
    EqPayload high = curve(2);
    // 30000 is below 44100 and 48000, the halves of the two added rates, but above 22050 and
    // 24000, the halves of the starting ones.
    high.bands[1].frequency = 30000;
    EXPECT_EQ(run(setCall(101, 0, high)).status, STATUS_FAIL);
}

TEST_F(PeqControlTest, OtherCallsAreLeftAloneAndTheControlIsNamed)
{
    for (int value : {0, 3, 7, 52, 74}) {
        SCOPED_TRACE(value);
        // The control must return false for these numbers and, as the next two checks show,
        // produce neither a record nor a frame.
        EXPECT_FALSE(control.execApi(call(static_cast<MarloApi>(value), 1)));
    }
    EXPECT_TRUE(rig.records.finals().empty());
    EXPECT_TRUE(rig.frames().empty());
    Bytes notification{0x05, 0x5D, 0x02, 0x00, 0x00, 0x09};
    // The control does not claim this message from the device as one of its own.
    EXPECT_FALSE(control.isNotifyFromDevice(notification));
    EXPECT_EQ(control.getLockerKey(), "PeqControlKey");
    EXPECT_EQ(control.tag(), "MarloPeqControl(0x0100)");
}
