/*
 * Checks the equaliser command packets byte by byte: the frames they build, and what their answers
 * do to the packet and to the shared equaliser store. The fixture puts a device and its store into
 * a known state, maker functions build a packet from that state when they are called, and small
 * helpers compose the answers passed to respParser. Several packets take their key or payload from
 * the store, so a test fills the store first and builds the packet afterwards. Packets also write
 * to the store, which is why the tests put it back before a case that depends on it.
 */
#include "chipsdk/command/peq/GetPeqGrpIdxCmd.h"
#include "chipsdk/command/peq/LoadPeqUiDataCmd.h"
#include "chipsdk/command/peq/LoadPeqUiExtDataCmd.h"
#include "chipsdk/command/peq/ReadAudioPathCmd.h"
#include "chipsdk/command/peq/ReadPeqBackupSubsetContentCmd.h"
#include "chipsdk/command/peq/ReadPeqSubsetCmd.h"
#include "chipsdk/command/peq/RealTimeUpdatePeqCmd.h"
#include "chipsdk/command/peq/ReclaimPeqNvKeyCmd.h"
#include "chipsdk/command/peq/SavePeqCoefCmd.h"
#include "chipsdk/command/peq/SavePeqHostAudioStatusCmd.h"
#include "chipsdk/command/peq/SavePeqUiDataCmd.h"
#include "chipsdk/command/peq/SavePeqUiExtDataCmd.h"
#include "chipsdk/command/peq/SetPeqGrpIdxCmd.h"
#include "chipsdk/command/peq/UpdatePeqAudioPathCmd.h"
#include "chipsdk/command/peq/UpdatePeqSubsetCmd.h"
#include "chipsdk/peq/PeqDataMap.h"
#include "chipsdk/peq/PeqUiExtDataStru.h"
#include "chipsdk/records/registry/DeviceRegistry.h"
#include "chipsdk/records/registry/InMemoryDeviceRegistry.h"

#include "chipsdk_packets/PacketTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace chipsdk;
using namespace packettest;

namespace {

constexpr std::uint16_t kHandle = 0x0000;
// List layout, low bytes first: a count of sets, then for each set a count of entries followed by
// the entries, which are a two-byte value and a two-byte NV key. Here it is one set with one
// entry, value 0 and key 0xF260.
const Bytes kSubsetOneSet = {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x60, 0xF2};

// Handle 0 on route 0, an older-family device, and a store with the keys of user set 101.
class PeqPacketsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDevice = mRegistry->addDevice(kHandle);
        mDevice->SetConnectionMode(1);
        mDevice->SetChipFamily(100);
        // PeqDataMap is a singleton, so the store of this handle can carry values over from an
        // earlier test. That is why the setup calls init() and then sets the fields the tests rely
        // on.
        mData = PeqDataMap::getInstance()->GetPeqData(kHandle);
        mData->init();
        mData->setAudioPathTargetNvKey({0x01, 0xE0});
        // The user set number decides the keys: 101 gives 0xF27C for coefficients, 0xEF00 for UI
        // data and 0xEF10 for extended UI data. Set 102 has 0xF27D and 0xEF01.
        mData->setPeqCoefTargetNvKey(101);
        mData->setPeqUiDataNvKey(101);
        mData->setPeqUiExtDataNvKey(101);
        mData->setWriteBackPeqSubsetContent(kSubsetOneSet);
        mData->setSaveCoefPaload({});
        mData->setSavePeqUiDataPayload({});
        mData->setSavePeqUiExtDataPayload({});
        mData->setAudioPathWriteBackContent({});
        mData->setExtEqSettings(MarloEQSettings());
    }

    // Members are constructed in order of declaration, so the registry has to stand before mScope,
    // which is initialised from it.
    std::shared_ptr<InMemoryDeviceRegistry> mRegistry = std::make_shared<InMemoryDeviceRegistry>();
    ScopedDeviceRegistry mScope{mRegistry};
    std::shared_ptr<InMemoryDeviceRegistry::Device> mDevice;
    std::shared_ptr<PeqData> mData;
};

using Maker = std::function<std::shared_ptr<BaseRcpPacket>()>;

// Returns a function and not a packet, so that a case table can be written down first and the
// packet is framed from the store as it is at the time of the call. The optional callback runs
// before genRcpPacket(), because the fields it sets go into the frame.
template <typename Packet>
Maker build(std::function<void(Packet&)> set = nullptr)
{
    return [set] {
        auto packet = std::make_shared<Packet>(kHandle);
        if (set) set(*packet);
        packet->genRcpPacket();
        return std::shared_ptr<BaseRcpPacket>(packet);
    };
}

// LoadPeqUiExtDataCmd takes its key in the constructor, while build() passes the handle alone, so
// it needs a maker of its own.
Maker buildExtLoad(std::uint16_t key)
{
    return [key] {
        auto packet = std::make_shared<LoadPeqUiExtDataCmd>(kHandle, key);
        packet->genRcpPacket();
        return std::shared_ptr<BaseRcpPacket>(packet);
    };
}

// An NV read answer: status, key echo, length, data.
Bytes nvRead(std::uint16_t key, const Bytes& data, std::uint8_t status = 0x00)
{
    // The declared length is taken from the data, so cases that need a wrong length call answer()
    // directly. For key 0xF233 without data the payload is 00 33 F2 00 00.
    return answer(0x5B, 0x0A0C, concat({{status}, le16(key), le16(static_cast<std::uint16_t>(data.size())), data}));
}

// A write answer echoes the key but has no length or data: 0xF27C with status 0 is 00 7C F2.
Bytes nvWrite(std::uint16_t key, std::uint8_t status = 0x00)
{
    return answer(0x5B, 0x0A0D, concat({{status}, le16(key)}));
}

} // namespace

TEST_F(PeqPacketsTest, RequestFrames)
{
    // The two UI data save commands send what the store holds, so it must be filled before the
    // loop calls the makers.
    mData->setSavePeqUiDataPayload({0xAA, 0xBB, 0xCC});
    mData->setSavePeqUiExtDataPayload(Bytes(18, 0xFF));
    const struct {
        const char* name;
        Maker make;
        // After the first three bytes come a two-byte length and the command id, low byte first.
        // The length counts the id and what follows it: in the audio path read, 06 is 2 bytes for
        // id 0x0A0C, 2 for key 0xF233 and 2 for 0x03E8, which is 1000.
        Bytes frame;
    } cases[] = {
        {"audio path, older family",
         build<ReadAudioPathCmd>(),
         {0x00, 0x05, 0x5A, 0x06, 0x00, 0x0C, 0x0A, 0x33, 0xF2, 0xE8, 0x03}},
        {"subset list", build<ReadPeqSubsetCmd>(), {0x00, 0x05, 0x5A, 0x06, 0x00, 0x0C, 0x0A, 0x01, 0xE0, 0xE8, 0x03}},
        {"backup subset", build<ReadPeqBackupSubsetContentCmd>(), {0x00, 0x05, 0x5A, 0x03, 0x00, 0x0C, 0x0A, 0x00}},
        {"UI data of user set 102",
         build<LoadPeqUiDataCmd>([](auto& p) { p.mNvKeyId = 0xEF01; }),
         {0x00, 0x05, 0x5A, 0x06, 0x00, 0x0C, 0x0A, 0x01, 0xEF, 0xE8, 0x03}},
        {"extended UI data", buildExtLoad(0xEF10), {0x00, 0x05, 0x5A, 0x06, 0x00, 0x0C, 0x0A, 0x10, 0xEF, 0x00, 0x10}},
        {"save UI data",
         build<SavePeqUiDataCmd>(),
         {0x00, 0x05, 0x5A, 0x07, 0x00, 0x0D, 0x0A, 0x00, 0xEF, 0xAA, 0xBB, 0xCC}},
        {"save extended UI data", build<SavePeqUiExtDataCmd>(),
         request(0, 0x5A, 0x0A0D, concat({{0x10, 0xEF}, Bytes(18, 0xFF)}))},
        {"save coefficients",
         build<SavePeqCoefCmd>([](auto& p) {
             // Data only: the key 7C F2 ahead of it in the frame comes from the store. Id, key and
             // these 4 bytes make up the length 08.
             p.mCoefPayload = {0x01, 0x00, 0x00, 0x00};
         }),
         {0x00, 0x05, 0x5A, 0x08, 0x00, 0x0D, 0x0A, 0x7C, 0xF2, 0x01, 0x00, 0x00, 0x00}},
        {"audio path update", build<UpdatePeqAudioPathCmd>(), {0x00, 0x05, 0x5A, 0x03, 0x00, 0x0D, 0x0A, 0x00}},
        {"running EQ query, module 11",
         build<GetPeqGrpIdxCmd>([](auto& p) { p.mModuleId = 11; }),
         {0x00, 0x05, 0x5A, 0x04, 0x00, 0x01, 0x09, 0x0B, 0x00}},
        {"running EQ 3",
         build<SetPeqGrpIdxCmd>([](auto& p) { p.mGroupIndex = 3; }),
         {0x00, 0x05, 0x5A, 0x05, 0x00, 0x00, 0x09, 0x00, 0x00, 0x03}},
        {"running EQ 259 sends its low byte",
         build<SetPeqGrpIdxCmd>([](auto& p) { p.mGroupIndex = 259; }),
         {0x00, 0x05, 0x5A, 0x05, 0x00, 0x00, 0x09, 0x00, 0x00, 0x03}},
        {"real-time curve",
         build<RealTimeUpdatePeqCmd>([](auto& p) {
             p.mPeqPayload = {0xAA, 0xBB};
         }),
         {0x00, 0x05, 0x5A, 0x05, 0x00, 0x03, 0x0E, 0x00, 0xAA, 0xBB}},
        {"host audio status",
         build<SavePeqHostAudioStatusCmd>(),
         {0x00, 0x05, 0x5A, 0x05, 0x00, 0xFD, 0x09, 0x00, 0x7C, 0xF2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.make()->getRaw(), c.frame);
    }

    // The audio path key follows the chip family at the time of framing: 0xF233 for family 100,
    // 0xE401 for 101.
    mDevice->SetChipFamily(101);
    EXPECT_EQ(build<ReadAudioPathCmd>()()->getRaw(),
              (Bytes{0x00, 0x05, 0x5A, 0x06, 0x00, 0x0C, 0x0A, 0x01, 0xE4, 0xE8, 0x03}));
    EXPECT_EQ(UpdatePeqSubsetCmd(1).mTag, "UpdatePeqSubsetCmd(0x0001)");
    // The tag names the handle and not the key, so 0xEF10 does not appear in it.
    EXPECT_EQ(LoadPeqUiExtDataCmd(0x0100, 0xEF10).mTag, "LoadPeqUiExtDataCmd(0x0100)");
}

TEST_F(PeqPacketsTest, ReclaimAnnouncesTheLengthOfTheNamedBuffer)
{
    // The five buffers get different lengths, so a reclaim type tied to the wrong buffer announces
    // a wrong size.
    mData->setSaveCoefPaload(Bytes(30, 0x01));
    mData->setWriteBackPeqSubsetContent(Bytes(14, 0x02));
    mData->setAudioPathWriteBackContent(Bytes(6, 0x03));
    mData->setSavePeqUiDataPayload(Bytes(185, 0x04));
    mData->setSavePeqUiExtDataPayload(Bytes(18, 0x05));
    const struct {
        // Types 0 to 4 select coefficients, subset list, audio path content, UI data and extended
        // UI data, in that order. The values outside that range, 7 and -1, announce 0. For type 3
        // the payload is B9 00, which is 185.
        int type;
        std::uint16_t size;
    } cases[] = {{0, 30}, {1, 14}, {2, 6}, {3, 185}, {4, 18}, {7, 0}, {-1, 0}};
    for (const auto& c : cases) {
        const auto packet = build<ReclaimPeqNvKeyCmd>([&](auto& p) { p.mReclaimType = c.type; })();
        EXPECT_EQ(packet->getRaw(), request(0, 0x5A, 0x0A03, le16(c.size))) << c.type;
    }
    EXPECT_EQ(ReclaimPeqNvKeyCmd(kHandle).mReclaimType, 3);

    auto reclaim = build<ReclaimPeqNvKeyCmd>()();
    Bytes refused = answer(0x5B, 0x0A03, {0x01});
    EXPECT_TRUE(reclaim->respParser(refused)) << "any status is accepted";
}

TEST_F(PeqPacketsTest, SubsetUpdateAddsTheSavedKeyOnlyWhenNoEntryNamesIt)
{
    const Bytes key = {0x7C, 0xF2};
    const struct {
        const char* name;
        // The key counts as present when the last two bytes of an entry equal it, which takes a
        // walk over the sets and not a byte search. If it is missing, the set count goes up by one
        // and 01 00 00 00 7C F2 is appended, so 8 bytes become 14. An empty list turns into a list
        // of that one set.
        Bytes list;
        Bytes sent;
    } cases[] = {
        {"one preset set: a set for the key is added",
         kSubsetOneSet,
         {0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x60, 0xF2, 0x01, 0x00, 0x00, 0x00, 0x7C, 0xF2}},
        {"the key is there already",
         {0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x60, 0xF2, 0x01, 0x00, 0x00, 0x00, 0x7C, 0xF2},
         {0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x60, 0xF2, 0x01, 0x00, 0x00, 0x00, 0x7C, 0xF2}},
        {"the key as a later entry of a set",
         {0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x60, 0xF2, 0x00, 0x00, 0x7C, 0xF2},
         {0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x60, 0xF2, 0x00, 0x00, 0x7C, 0xF2}},
        // The bytes 07 CF 2E spell "7CF2" across a byte boundary: not the key.
        {"the key's digits across bytes",
         {0x01, 0x00, 0x01, 0x00, 0x07, 0xCF, 0x2E, 0xF2},
         {0x02, 0x00, 0x01, 0x00, 0x07, 0xCF, 0x2E, 0xF2, 0x01, 0x00, 0x00, 0x00, 0x7C, 0xF2}},
        {"the key's bytes as an entry's value",
         {0x01, 0x00, 0x01, 0x00, 0x7C, 0xF2, 0x60, 0xF2},
         {0x02, 0x00, 0x01, 0x00, 0x7C, 0xF2, 0x60, 0xF2, 0x01, 0x00, 0x00, 0x00, 0x7C, 0xF2}},
        {"no list yet", {}, {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x7C, 0xF2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Framing an update writes the new list into the store, so the starting list is set again
        // for each case.
        mData->setWriteBackPeqSubsetContent(c.list);
        // The reclaim takes its length when it is framed, so it has to come before the update to
        // see the old list: in the first case it announces 8, while the update then sends a list
        // of 14 bytes.
        const auto reclaim = build<ReclaimPeqNvKeyCmd>([](auto& p) { p.mReclaimType = 1; })();
        const auto update = build<UpdatePeqSubsetCmd>()();
        EXPECT_EQ(update->getRaw(), request(0, 0x5A, 0x0A0D, concat({{0x01, 0xE0}, c.sent})));
        EXPECT_EQ(mData->getWriteBackPeqSubsetContent(), c.sent) << "the store changes when the frame is built";
        EXPECT_EQ(reclaim->getRaw(), request(0, 0x5A, 0x0A03, le16(static_cast<std::uint16_t>(c.list.size()))))
            << "a reclaim built before announces the old length";
    }
    EXPECT_EQ(mData->getPeqCoefTargetNvKey(), key);
}

TEST_F(PeqPacketsTest, NvReadAnswers)
{
    const Bytes record = {0x02, 0x00, 0x00, 0x00, 0x33, 0xE0, 0x01, 0x00, 0x01, 0xE0};
    const struct {
        const char* name;
        Maker make;
        Bytes answer;
        bool accepted;
        // RESPONSE_TIMEOUT goes with an accepted answer as well as with one for another key, so it
        // means little without the accepted flag. A failed status or a bad length sets an error of
        // its own.
        ErrorDef error;
        // An empty audio path record is accepted but adds no result, and the backup read adds none
        // even for a full record.
        std::vector<Bytes> results;
        // In this table the subset read alone changes the stored list. When the device's list is
        // empty, the packet makes one with a single set naming the coefficient key 0xF27C, stores
        // it and also returns it as its result.
        Bytes subsetAfter;
    } cases[] = {
        {"audio path record",
         build<ReadAudioPathCmd>(),
         nvRead(0xF233, record),
         true,
         ErrorDef::RESPONSE_TIMEOUT,
         {record},
         kSubsetOneSet},
        {"empty audio path record",
         build<ReadAudioPathCmd>(),
         nvRead(0xF233, {}),
         true,
         ErrorDef::RESPONSE_TIMEOUT,
         {},
         kSubsetOneSet},
        {"audio path, another key",
         build<ReadAudioPathCmd>(),
         nvRead(0xE401, record),
         false,
         ErrorDef::RESPONSE_TIMEOUT,
         {},
         kSubsetOneSet},
        {"audio path, length beyond the bytes",
         build<ReadAudioPathCmd>(),
         answer(0x5B, 0x0A0C, concat({{0x00}, le16(0xF233), le16(20), record})),
         false,
         ErrorDef::UNEXPECTED_RESPONSE_RCP_LENGTH,
         {},
         kSubsetOneSet},
        {"audio path, failed status",
         build<ReadAudioPathCmd>(),
         nvRead(0xF233, record, 0x01),
         false,
         ErrorDef::ERROR_STATUS,
         {},
         kSubsetOneSet},
        {"audio path, cut before the length",
         build<ReadAudioPathCmd>(),
         answer(0x5B, 0x0A0C, concat({{0x00}, le16(0xF233)})),
         false,
         ErrorDef::UNEXPECTED_RESPONSE_RCP_LENGTH,
         {},
         kSubsetOneSet},
        {"subset list",
         build<ReadPeqSubsetCmd>(),
         nvRead(0xE001, record),
         true,
         ErrorDef::RESPONSE_TIMEOUT,
         {record},
         record},
        {"empty subset list: the default with the coefficient key",
         build<ReadPeqSubsetCmd>(),
         nvRead(0xE001, {}),
         true,
         ErrorDef::RESPONSE_TIMEOUT,
         {{0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x7C, 0xF2}},
         {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x7C, 0xF2}},
        {"subset list, another key",
         build<ReadPeqSubsetCmd>(),
         nvRead(0xF233, record),
         false,
         ErrorDef::RESPONSE_TIMEOUT,
         {},
         kSubsetOneSet},
        {"subset list, length beyond the bytes",
         build<ReadPeqSubsetCmd>(),
         answer(0x5B, 0x0A0C, concat({{0x00}, le16(0xE001), le16(11), record})),
         false,
         ErrorDef::UNEXPECTED_RESPONSE_RCP_LENGTH,
         {},
         kSubsetOneSet},
        {"backup subset",
         build<ReadPeqBackupSubsetContentCmd>(),
         nvRead(0xE001, record),
         true,
         ErrorDef::RESPONSE_TIMEOUT,
         {},
         kSubsetOneSet},
        {"backup subset, failed status",
         build<ReadPeqBackupSubsetContentCmd>(),
         nvRead(0xE001, record, 0x02),
         false,
         ErrorDef::COMMIT_FAIL,
         {},
         kSubsetOneSet},
        {"backup subset, another command",
         build<ReadPeqBackupSubsetContentCmd>(),
         nvWrite(0xE001),
         false,
         ErrorDef::COMMIT_FAIL,
         {},
         kSubsetOneSet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A subset case replaces the list, so without this the next case would start from the
        // leftovers of the one before.
        mData->setWriteBackPeqSubsetContent(kSubsetOneSet);
        const auto packet = c.make();
        Bytes response = c.answer;
        EXPECT_EQ(packet->respParser(response), c.accepted);
        EXPECT_EQ(packet->mErrorCode, c.error);
        std::vector<Bytes> results;
        for (const auto& result : packet->getResult()) results.push_back(result->mResultBytes);
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(mData->getWriteBackPeqSubsetContent(), c.subsetAfter);
    }
}

TEST_F(PeqPacketsTest, UiDataLoadStoresTheUserSetsSetting)
{
    // Category 102 is the user set whose UI data has key 0xEF01. The checks below look for it at
    // EQ index 2, so a running index of 2 makes it the running set.
    mData->setEqRecord(1, {false, 0xF260, 0, 1});
    mData->setEqRecord(102, {true, 0xF27D, 1, 102});
    mData->setRunningEqIndex(2);
    // The last argument switches a band on or off. The 500 Hz band has 0 and is left out of the
    // setting, so the band count is 2 and the 2000 Hz band moves up to position 1.
    PeqUiDataStru stored({PeqBandInfo(100.0f, 50.0f, 3.0f, 1), PeqBandInfo(500.0f, 100.0f, -2.0f, 0),
                          PeqBandInfo(2000.0f, 400.0f, -6.5f, 1)});
    // A trailing part shorter than a band entry is not a band.
    const Bytes ui = concat({stored.getRaw(), {0x01, 0x02, 0x03}});

    // An answer for 0xEF00 reaches a packet waiting for 0xEF01. This comes first, while the list
    // is still empty, so the check can show that nothing was stored.
    const auto wrongKey = build<LoadPeqUiDataCmd>([](auto& p) { p.mNvKeyId = 0xEF01; })();
    Bytes other = nvRead(0xEF00, ui);
    EXPECT_FALSE(wrongKey->respParser(other));
    EXPECT_TRUE(mData->getEqSettingsList().empty());

    const auto load = build<LoadPeqUiDataCmd>([](auto& p) { p.mNvKeyId = 0xEF01; })();
    Bytes own = nvRead(0xEF01, ui);
    ASSERT_TRUE(load->respParser(own));
    EXPECT_TRUE(load->getResult().empty());
    // The category follows from the key: 0xEF00 belongs to set 101, so 0xEF01 is 102.
    EXPECT_EQ(static_cast<LoadPeqUiDataCmd&>(*load).mCategoryId, 102);
    const auto setting = mData->getEqSetting(2);
    ASSERT_TRUE(setting.has_value());
    EXPECT_EQ(setting->getCategoryId(), 102);
    EXPECT_EQ(setting->getStatus(), 1);
    const MarloEQPayload payload = setting->getEqPayload();
    EXPECT_EQ(payload.getIndex(), 2);
    EXPECT_EQ(payload.getBandCount(), 2.0f);
    ASSERT_EQ(payload.getIirParams().size(), 2u);
    EXPECT_EQ(payload.getIirParams()[1].getFrequency(), 2000.0f);

    // The status records whether the set is the running one when its data is loaded. Loading the
    // same answer after the running index has moved to 1 therefore stores 0.
    mData->setRunningEqIndex(1);
    Bytes again = nvRead(0xEF01, ui);
    ASSERT_TRUE(build<LoadPeqUiDataCmd>([](auto& p) { p.mNvKeyId = 0xEF01; })()->respParser(again));
    EXPECT_EQ(mData->getEqSetting(2)->getStatus(), 0) << "another set runs";

    // Emptied so that the last check covers both bad answers below.
    mData->clearEqSettingList();
    Bytes tooShort = nvRead(0xEF01, {0x01, 0x00, 0x00, 0x00, 0x00});
    EXPECT_FALSE(build<LoadPeqUiDataCmd>([](auto& p) { p.mNvKeyId = 0xEF01; })()->respParser(tooShort));
    // The length field claims 5 bytes more than the answer holds. The same bytes were accepted
    // with a right length above, so the refusal rests on the length alone.
    Bytes overDeclared =
        answer(0x5B, 0x0A0C, concat({{0x00}, le16(0xEF01), le16(static_cast<std::uint16_t>(ui.size() + 5)), ui}));
    const auto cut = build<LoadPeqUiDataCmd>([](auto& p) { p.mNvKeyId = 0xEF01; })();
    EXPECT_FALSE(cut->respParser(overDeclared));
    EXPECT_EQ(cut->mErrorCode, ErrorDef::UNEXPECTED_RESPONSE_RCP_LENGTH);
    EXPECT_TRUE(mData->getEqSettingsList().empty());
}

TEST_F(PeqPacketsTest, ExtendedUiDataLoadFillsTheWorkingSetting)
{
    PeqUiExtDataStru ext;
    ext.setCategoryID(103);
    ext.setPayloadID(3);
    ext.setSampleRate(48000);
    ext.setBandCount(5);
    ext.setMasterGain(-1.25);
    // The working setting starts with a status, a calibration and one band, so the test can tell
    // what a load keeps from what it replaces. Status and bands stay; calibration goes from 0.5
    // back to 0.
    MarloEQSettings before;
    MarloEQPayload withBands;
    withBands.setCalibration(0.5f);
    withBands.setIirParams({MarloEQPayload::EQIDParam()});
    before.setStatus(1);
    before.setEqPayload(withBands);
    mData->setExtEqSettings(before);

    const auto load = buildExtLoad(0xEF12)();
    Bytes own = nvRead(0xEF12, ext.getRaw());
    ASSERT_TRUE(load->respParser(own));
    const MarloEQSettings after = mData->getExtEqSettings();
    EXPECT_EQ(after.getCategoryId(), 103);
    EXPECT_EQ(after.getStatus(), 1);
    const MarloEQPayload payload = after.getEqPayload();
    EXPECT_EQ(payload.getIndex(), 3);
    EXPECT_EQ(payload.getSampleRate(), 48000);
    // The count is taken from the record and is not the size of the band list, which still has one
    // entry.
    EXPECT_EQ(payload.getBandCount(), 5.0f);
    // The record has a single master gain, which is expected on both sides.
    EXPECT_EQ(payload.getLeftGain(), -1.25f);
    EXPECT_EQ(payload.getRightGain(), -1.25f);
    EXPECT_EQ(payload.getCalibration(), 0.0f);
    EXPECT_EQ(payload.getIirParams().size(), 1u) << "the bands stay";

    // Back to a blank setting, whose category is 0, so the check at the end shows whether one of
    // the refused answers was stored.
    mData->setExtEqSettings(MarloEQSettings());
    Bytes other = nvRead(0xEF13, ext.getRaw());
    EXPECT_FALSE(buildExtLoad(0xEF12)()->respParser(other));
    // Dropping a byte leaves 17 of 18, and nvRead declares 17 to match. Length field and bytes
    // agree here, so the record's own size has to be checked as well.
    Bytes record = ext.getRaw();
    record.pop_back();
    Bytes cut = nvRead(0xEF12, record);
    EXPECT_FALSE(buildExtLoad(0xEF12)()->respParser(cut));
    // 18 bytes present but a length of 17 declared: the record is short.
    Bytes declaredShort = answer(0x5B, 0x0A0C, concat({{0x00}, le16(0xEF12), le16(17), ext.getRaw()}));
    const auto load17 = buildExtLoad(0xEF12)();
    EXPECT_FALSE(load17->respParser(declaredShort));
    EXPECT_EQ(load17->mErrorCode, ErrorDef::UNEXPECTED_RESPONSE_RCP_LENGTH);
    EXPECT_EQ(mData->getExtEqSettings().getCategoryId(), 0) << "nothing stored";
}

TEST_F(PeqPacketsTest, WriteAndGroupAnswers)
{
    const struct {
        const char* name;
        Maker make;
        // The subset update waits for an echo of 0xE001, the key it writes to, and turns down
        // 0xF27C, the key it adds to the list.
        Bytes answer;
        bool accepted;
        // The error for a failed status depends on the command: the UI data save reports
        // ERROR_STATUS, the audio path update COMMIT_FAIL.
        ErrorDef error;
        // -1 means the store was left alone. The query stores the index the device reports. The
        // set command stores the index it was given, 259, although its frame carries just the low
        // byte 3.
        int runningAfter;
        // The accepted query is the one case with a result, the index byte. Its answer holds a
        // two-byte module, a status and the index: 0B 00 00 02 is module 11, status 0, index 2.
        std::vector<Bytes> results;
    } cases[] = {
        {"coefficients, own key", build<SavePeqCoefCmd>(), nvWrite(0xF27C), true, ErrorDef::RESPONSE_TIMEOUT, -1, {}},
        {"coefficients, another key",
         build<SavePeqCoefCmd>(),
         nvWrite(0xF27D),
         false,
         ErrorDef::RESPONSE_TIMEOUT,
         -1,
         {}},
        {"subset update, audio-path key",
         build<UpdatePeqSubsetCmd>(),
         nvWrite(0xE001),
         true,
         ErrorDef::RESPONSE_TIMEOUT,
         -1,
         {}},
        {"subset update, another key",
         build<UpdatePeqSubsetCmd>(),
         nvWrite(0xF27C),
         false,
         ErrorDef::RESPONSE_TIMEOUT,
         -1,
         {}},
        {"subset update, cut before the echo",
         build<UpdatePeqSubsetCmd>(),
         answer(0x5B, 0x0A0D, {0x00, 0x01}),
         false,
         ErrorDef::UNEXPECTED_RESPONSE_RCP_LENGTH,
         -1,
         {}},
        {"UI data saved", build<SavePeqUiDataCmd>(), nvWrite(0xEF00), true, ErrorDef::RESPONSE_TIMEOUT, -1, {}},
        {"UI data refused", build<SavePeqUiDataCmd>(), nvWrite(0xEF00, 0x03), false, ErrorDef::ERROR_STATUS, -1, {}},
        // Several equaliser writes are outstanding at once: each takes only its own key's answer.
        {"UI data, the coefficient write's answer",
         build<SavePeqUiDataCmd>(),
         nvWrite(0xF27C),
         false,
         ErrorDef::RESPONSE_TIMEOUT,
         -1,
         {}},
        {"extended UI data, the UI data write's answer",
         build<SavePeqUiExtDataCmd>(),
         nvWrite(0xEF00),
         false,
         ErrorDef::RESPONSE_TIMEOUT,
         -1,
         {}},
        {"extended UI data saved",
         build<SavePeqUiExtDataCmd>(),
         nvWrite(0xEF10),
         true,
         ErrorDef::RESPONSE_TIMEOUT,
         -1,
         {}},
        {"audio path update refused",
         build<UpdatePeqAudioPathCmd>(),
         nvWrite(0xE001, 0x01),
         false,
         ErrorDef::COMMIT_FAIL,
         -1,
         {}},
        {"real-time curve",
         build<RealTimeUpdatePeqCmd>(),
         answer(0x5B, 0x0E03, {0x00}),
         true,
         ErrorDef::RESPONSE_TIMEOUT,
         -1,
         {}},
        {"host audio status",
         build<SavePeqHostAudioStatusCmd>(),
         answer(0x5B, 0x09FD, {0x00}),
         true,
         ErrorDef::RESPONSE_TIMEOUT,
         -1,
         {}},
        {"host audio status, another id",
         build<SavePeqHostAudioStatusCmd>(),
         answer(0x5B, 0x09FE, {0x00}),
         false,
         ErrorDef::UNEXPECTED_RESPONSE_RCP_ID,
         -1,
         {}},
        {"running EQ query",
         build<GetPeqGrpIdxCmd>([](auto& p) { p.mModuleId = 11; }),
         answer(0x5B, 0x0901, {0x0B, 0x00, 0x00, 0x02}),
         true,
         ErrorDef::RESPONSE_TIMEOUT,
         2,
         {{0x02}}},
        {"running EQ query, another module",
         build<GetPeqGrpIdxCmd>([](auto& p) { p.mModuleId = 11; }),
         answer(0x5B, 0x0901, {0x00, 0x00, 0x00, 0x02}),
         false,
         ErrorDef::RESPONSE_TIMEOUT,
         -1,
         {}},
        {"running EQ query, failed status",
         build<GetPeqGrpIdxCmd>([](auto& p) { p.mModuleId = 11; }),
         answer(0x5B, 0x0901, {0x0B, 0x00, 0x01, 0x02}),
         false,
         ErrorDef::ERROR_STATUS,
         -1,
         {}},
        {"running EQ query, no index",
         build<GetPeqGrpIdxCmd>([](auto& p) { p.mModuleId = 11; }),
         answer(0x5B, 0x0901, {0x0B, 0x00, 0x00}),
         false,
         ErrorDef::UNEXPECTED_RESPONSE_RCP_LENGTH,
         -1,
         {}},
        {"running EQ set",
         build<SetPeqGrpIdxCmd>([](auto& p) { p.mGroupIndex = 259; }),
         answer(0x5B, 0x0900, {0x00, 0x00, 0x00}),
         true,
         ErrorDef::RESPONSE_TIMEOUT,
         259,
         {}},
        {"running EQ set, another module",
         build<SetPeqGrpIdxCmd>([](auto& p) { p.mGroupIndex = 4; }),
         answer(0x5B, 0x0900, {0x0B, 0x00, 0x00}),
         false,
         ErrorDef::RESPONSE_TIMEOUT,
         -1,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Accepted query and set cases leave their index in the store, so without this reset the
        // next case would find 2 or 259 where it expects -1.
        mData->setRunningEqIndex(-1);
        const auto packet = c.make();
        Bytes response = c.answer;
        EXPECT_EQ(packet->respParser(response), c.accepted);
        EXPECT_EQ(packet->mErrorCode, c.error);
        EXPECT_EQ(mData->getRunningEqIndex(), c.runningAfter);
        std::vector<Bytes> results;
        for (const auto& result : packet->getResult()) results.push_back(result->mResultBytes);
        EXPECT_EQ(results, c.results);
    }
}
