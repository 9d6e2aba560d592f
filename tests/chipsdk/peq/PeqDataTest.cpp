/*
 * Tests the equalizer state kept for each device handle: its NV keys, its list of EQ records and
 * settings, its sample rates and the coefficients made from a UI curve. PeqDataMap hands out the
 * state, and init() prepares it using the device found in the installed registry, so a device must
 * be set up before init() is called. Keys are expected as two bytes, low byte first. Coefficients
 * are compared with those of a separate reference design, and curves that cannot be designed must
 * give no result at all.
 */
#include "ReferenceDesign.h"

#include "chipsdk/peq/PeqDataMap.h"
#include "chipsdk/records/registry/DeviceRegistry.h"
#include "chipsdk/records/registry/InMemoryDeviceRegistry.h"

#include "chipsdk_packets/PacketTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace chipsdk;
using packettest::Bytes;
using packettest::concat;
using packettest::le16;

namespace {

// Each test gets a handle of its own: the table keeps every handle's state for the process.
class PeqDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Handles advance by 0x0100, which leaves the values in between free for a test that needs
        // a second handle.
        static int next = 0x0100;
        mHandle = next;
        next += 0x0100;
        mDevice = mRegistry->addDevice(static_cast<unsigned short>(mHandle));
        // Mode 1 with family 100 makes the device itself decide and choose the older layout. The
        // tests that use keys around 0xF260 rely on this.
        mDevice->SetConnectionMode(1);
        mDevice->SetChipFamily(100);
        mData = PeqDataMap::getInstance()->GetPeqData(mHandle);
        // Has to come after the device is set up, since init() picks the base key by chip family.
        // The state is shared through the table and is not a copy.
        mData->init();
    }

    std::shared_ptr<InMemoryDeviceRegistry> mRegistry = std::make_shared<InMemoryDeviceRegistry>();
    // Built from mRegistry, so it must stay declared below it: members are initialised in the
    // order of their declaration.
    ScopedDeviceRegistry mScope{mRegistry};
    std::shared_ptr<InMemoryDeviceRegistry::Device> mDevice;
    int mHandle = 0;
    std::shared_ptr<PeqData> mData;
};

// The expected content of one EQ record, in the order in which the tests also fill the real one.
struct Record {
    bool userSet;
    int nvKey;
    int userSlot;
    int categoryId;
};

// The position in the list is the EQ index minus one, so the order is checked as strictly as the
// content. The size is asserted first because the loop reads expected by the same index.
void expectRecords(const PeqData& data, const std::vector<Record>& expected)
{
    const auto records = data.getEqRecordtList();
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "EQ index " << i + 1);
        EXPECT_EQ(records[i].mIsUserSet, expected[i].userSet);
        EXPECT_EQ(records[i].mNvKey, expected[i].nvKey);
        EXPECT_EQ(records[i].mUserSlot, expected[i].userSlot);
        EXPECT_EQ(records[i].mCategoryId, expected[i].categoryId);
    }
}

PeqUiDataStru uiOf(const std::vector<PeqBandInfo>& bands, double masterGain)
{
    PeqUiDataStru ui(bands);
    ui.setMasterGain(masterGain);
    return ui;
}

// Each word is written low byte first, as in the raw form of a coefficient set.
Bytes wordsToBytes(const std::vector<std::uint16_t>& words)
{
    Bytes bytes;
    for (const auto word : words) {
        const Bytes pair = le16(word);
        bytes.insert(bytes.end(), pair.begin(), pair.end());
    }
    return bytes;
}

} // namespace

TEST_F(PeqDataTest, TheTableHandsOutOneStatePerHandle)
{
    auto* table = PeqDataMap::getInstance();
    EXPECT_EQ(table->GetPeqData(-1), nullptr);
    // Fixed handles far above the first ones SetUp gives out, so that this state has not been
    // through init() yet.
    const auto fresh = table->GetPeqData(0x7F00);
    EXPECT_EQ(fresh, table->GetPeqData(0x7F00));
    EXPECT_NE(fresh, table->GetPeqData(0x7E00));
    EXPECT_EQ(fresh->getRunningEqIndex(), -1);
    EXPECT_TRUE(fresh->getSupportedRate().empty()) << "constructed only, not initialised";
    EXPECT_EQ(fresh->getCoefBaseNvKey(), 0);
}

// A coefficient key is the base plus 0x1C for category 101, and one more for each category after
// it: 0xF260 gives 0xF27C and 0xE410 gives 0xE42C. The UI keys start at 0xEF00 and 0xEF10 and do
// not depend on the chip family in these cases.
TEST_F(PeqDataTest, NvKeysFollowTheChipFamilyAndTheCategory)
{
    const struct {
        const char* name;
        int chipFamily;
        unsigned char connectionMode;
        int headsetFamily; // 0: no headset behind the dongle
        std::uint16_t base;
        Bytes coefKey101;
    } cases[] = {
        {"older family", 100, 1, 0, 0xF260, {0x7C, 0xF2}},
        {"newer family", 101, 1, 0, 0xE410, {0x2C, 0xE4}},
        {"behind a dongle the headset decides", 100, 2, 120, 0xE410, {0x2C, 0xE4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mDevice->SetChipFamily(c.chipFamily);
        mDevice->SetConnectionMode(c.connectionMode);
        if (c.headsetFamily)
            mRegistry->addRemoteDevice(static_cast<unsigned short>(mHandle), 128)->SetChipFamily(c.headsetFamily);
        // The base key is chosen in init(), so a changed family or connection mode takes effect
        // only after another call.
        mData->init();
        EXPECT_EQ(mData->getCoefBaseNvKey(), c.base);
        mData->setPeqCoefTargetNvKey(101);
        EXPECT_EQ(mData->getPeqCoefTargetNvKey(), c.coefKey101);
    }

    // These rows run on the state left by the last case above, which has the base 0xE410. That is
    // why category 104 expects 0xE42F; moving this table ahead of the loop would change the key.
    const struct {
        void (PeqData::*set)(int);
        std::vector<std::uint8_t> (PeqData::*get)() const;
        int categoryId;
        Bytes key;
    } keys[] = {
        {&PeqData::setPeqUiDataNvKey, &PeqData::getPeqUiDataNvKey, 101, {0x00, 0xEF}},
        {&PeqData::setPeqUiDataNvKey, &PeqData::getPeqUiDataNvKey, 104, {0x03, 0xEF}},
        {&PeqData::setPeqUiExtDataNvKey, &PeqData::getPeqUiExtDataNvKey, 101, {0x10, 0xEF}},
        {&PeqData::setPeqUiExtDataNvKey, &PeqData::getPeqUiExtDataNvKey, 103, {0x12, 0xEF}},
        {&PeqData::setPeqCoefTargetNvKey, &PeqData::getPeqCoefTargetNvKey, 104, {0x2F, 0xE4}},
    };
    for (const auto& k : keys) {
        ((*mData).*k.set)(k.categoryId);
        EXPECT_EQ(((*mData).*k.get)(), k.key) << k.categoryId;
    }
    // Reset leaves two zero bytes and not an empty vector.
    mData->resetPeqCoefTargetNvKey();
    EXPECT_EQ(mData->getPeqCoefTargetNvKey(), (Bytes{0x00, 0x00}));
}

// Fills every part of the state first, so that a second init() shows what it clears. The running
// index, records, settings and added rates go back to their start values, while the extra
// parameters, the saved coefficients and the audio path key stay.
TEST_F(PeqDataTest, InitResetsTheReadStateAndKeepsTheRest)
{
    mData->setRunningEqIndex(3);
    mData->setEqRecord(101, {true, 0xF27C, 0, 101});
    MarloEQSettings setting;
    setting.setCategoryId(101);
    mData->setEqSetting(1, setting);
    mData->addSampleRate(PeqData::RATE_96000, 96000);
    mData->addExtraParam("support_ldac", "true");
    mData->setSaveCoefPaload({0x01, 0x02});
    mData->setAudioPathTargetNvKey({0x01, 0xE0});
    mData->init();
    EXPECT_EQ(mData->getRunningEqIndex(), -1);
    EXPECT_EQ(mData->getEqRecordSize(), 0);
    EXPECT_TRUE(mData->getEqSettingsList().empty());
    // The added 96000 is gone and the two default rates are back.
    EXPECT_EQ(mData->getSupportedRate(),
              (std::map<PeqData::Rate, double>{{PeqData::RATE_44100, 44100.0}, {PeqData::RATE_48000, 48000.0}}));
    EXPECT_EQ(mData->getExtraParam("support_ldac"), "true");
    EXPECT_EQ(mData->getSaveCoefPaload(), (Bytes{0x01, 0x02}));
    EXPECT_EQ(mData->getAudioPathTargetNvKey(), (Bytes{0x01, 0xE0}));
}

// init() already supplies two rates, so only two more fit. Adding a known rate again succeeds but
// keeps its old value, and removing one frees a place.
TEST_F(PeqDataTest, AtMostFourSampleRates)
{
    EXPECT_TRUE(mData->addSampleRate(PeqData::RATE_88200, 88200));
    EXPECT_TRUE(mData->addSampleRate(PeqData::RATE_96000, 96000));
    EXPECT_FALSE(mData->addSampleRate(PeqData::Rate{3}, 32000));
    EXPECT_TRUE(mData->addSampleRate(PeqData::RATE_44100, 12345));
    EXPECT_EQ(mData->getSupportedRate().at(PeqData::RATE_44100), 44100.0);
    mData->removeSampleRate(PeqData::RATE_88200);
    EXPECT_TRUE(mData->addSampleRate(PeqData::Rate{3}, 32000));
    EXPECT_EQ(mData->getSupportedRate().size(), 4u);
}

TEST_F(PeqDataTest, SubsetListBecomesEqRecords)
{
    // A set starts with its entry count in two bytes, followed by four bytes per entry, the last
    // two of which are the NV key, low byte first. This one has a single entry with the key
    // 0xF260.
    const Bytes presetSet = {0x01, 0x00, 0x00, 0x00, 0x60, 0xF2};
    // The key 0xF27C is the base 0xF260 plus 0x1C, the first user key. It maps to slot 0 and
    // category 101, and 0xF27F, three further on, to slot 3 and category 104.
    const Bytes userSet = {0x01, 0x00, 0x00, 0x00, 0x7C, 0xF2};
    // Two entries with the keys 0xF261 and 0xF270. Only the first key appears in the record, but
    // the full ten bytes must be skipped to find the next set.
    const Bytes twoEntrySet = {0x02, 0x00, 0x00, 0x00, 0x61, 0xF2, 0x05, 0x00, 0x70, 0xF2};
    // defaults is the number of presets among the records. A preset takes its place in the list as
    // its category, so presets behind one user set become 2 and 3. In the case about the count
    // byte, 0x01 0x01 would mean 257 as a 16-bit value and let both sets through; one record shows
    // that byte 1 is not used. A set that does not fit into the remaining data is dropped whole,
    // and the sets read before it are kept.
    const struct {
        const char* name;
        Bytes list;
        int defaults;
        std::vector<Record> records;
    } cases[] = {
        {"empty", {}, 0, {}},
        {"a preset and user set 0",
         concat({{0x02, 0x00}, presetSet, userSet}),
         1,
         {{false, 0xF260, 0, 1}, {true, 0xF27C, 0, 101}}},
        {"user sets first",
         concat({{0x03, 0x00}, {0x01, 0x00, 0x00, 0x00, 0x7F, 0xF2}, twoEntrySet, presetSet}),
         2,
         {{true, 0xF27F, 3, 104}, {false, 0xF261, 0, 2}, {false, 0xF260, 0, 3}}},
        {"the count is byte 0 alone", concat({{0x01, 0x01}, presetSet, userSet}), 1, {{false, 0xF260, 0, 1}}},
        {"a count beyond the sets present",
         concat({{0x05, 0x00}, presetSet, userSet}),
         1,
         {{false, 0xF260, 0, 1}, {true, 0xF27C, 0, 101}}},
        {"a set cut short ends the list",
         concat({{0x02, 0x00}, presetSet, Bytes(twoEntrySet.begin(), twoEntrySet.end() - 1)}),
         1,
         {{false, 0xF260, 0, 1}}},
        {"an entry count beyond the data ends the list",
         concat({{0x02, 0x00}, {0x64, 0x00, 0x00, 0x00, 0x7C, 0xF2}, presetSet}),
         0,
         {}},
        {"a count byte alone", {0x02}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the records of the case before, so that a case which ends early cannot pass on
        // old ones.
        mData->init();
        mData->setWriteBackPeqSubsetContent(c.list);
        EXPECT_EQ(mData->getPeqDefaultGroupNum(), c.defaults);
        expectRecords(*mData, c.records);
    }
}

// Records are stored by category and settings by EQ index, and the two lookups translate between
// them. An unknown category or index gives -1.
TEST_F(PeqDataTest, RecordsAndSettingsByIndexAndCategory)
{
    mData->setEqRecord(1, {false, 0xF260, 0, 1});
    mData->setEqRecord(102, {true, 0xF27D, 1, 102});
    // The same category again replaces the record in its place, so category 102 keeps EQ index 2.
    mData->setEqRecord(1, {false, 0xF261, 0, 1});
    expectRecords(*mData, {{false, 0xF261, 0, 1}, {true, 0xF27D, 1, 102}});
    EXPECT_EQ(mData->getEqIndexByCategoryId(102), 2);
    EXPECT_EQ(mData->getEqIndexByCategoryId(103), -1);
    EXPECT_EQ(mData->getCategoryIdByEqIndex(2), 102);
    EXPECT_EQ(mData->getCategoryIdByEqIndex(3), -1);

    EXPECT_FALSE(mData->getEqSetting(2).has_value());
    MarloEQSettings setting;
    setting.setCategoryId(102);
    mData->setEqSetting(2, setting);
    setting.setStatus(1);
    mData->setEqSetting(2, setting);
    // Index 1 is set after index 2 but comes first in the list, which is ordered by index and not
    // by time of insertion.
    mData->setEqSetting(1, MarloEQSettings());
    ASSERT_TRUE(mData->getEqSetting(2).has_value());
    EXPECT_EQ(mData->getEqSetting(2)->getStatus(), 1);
    EXPECT_EQ(mData->getEqSettingsList().size(), 2u);
    EXPECT_EQ(mData->getEqSettingsList()[1].getCategoryId(), 102);
    mData->clearEqSettingList();
    EXPECT_TRUE(mData->getEqSettingsList().empty());

    EXPECT_EQ(mData->getExtraParam("absent"), "");
    EXPECT_TRUE(mData->addExtraParam("support_ldac", "false"));
    // An existing key is overwritten, and the call still returns true. Keys are matched with upper
    // and lower case kept apart.
    EXPECT_TRUE(mData->addExtraParam("support_ldac", "true"));
    EXPECT_EQ(mData->getExtraParam("support_ldac"), "true");
    EXPECT_EQ(mData->getExtraParam("SUPPORT_LDAC"), "");
}

// The second band is disabled and must have no influence, so the reference gets only the other
// two.
TEST_F(PeqDataTest, CoefficientSetsPerRateComeFromTheDesign)
{
    const std::vector<PeqBandInfo> bands = {PeqBandInfo(100.0f, 50.0f, 3.5f, 1), PeqBandInfo(500.0f, 100.0f, 9.0f, 0),
                                            PeqBandInfo(2500.0f, 1200.0f, -4.25f, 1)};
    mData->addSampleRate(PeqData::RATE_96000, 96000);
    const auto sets = mData->genRateCoefParamStruct(mData->getSupportedRate(), uiOf(bands, 1.5));
    ASSERT_TRUE(sets.has_value());
    ASSERT_EQ(sets->size(), 3u);
    // The reference band lists gain before bandwidth, the other way round from PeqBandInfo.
    const std::vector<peqreference::Band> enabled = {{0, 100.0, 3.5, 50.0, 0}, {0, 2500.0, -4.25, 1200.0, 0}};
    for (const auto& [rate, hz] : mData->getSupportedRate()) {
        SCOPED_TRACE(hz);
        // The reference is designed anew for each rate, as the same curve needs other coefficients
        // at 44100 than at 96000.
        const auto words = peqreference::design(hz, enabled, 1, 1.5).words;
        // A set begins with its rate id and the number of words, 23 for this curve, and then holds
        // the words themselves.
        EXPECT_EQ(sets->at(rate).getRaw(),
                  concat({le16(static_cast<std::uint16_t>(rate)), le16(23), wordsToBytes(words)}));
    }

    // A curve without enabled bands is not an error: the result is present but has no sets. Even a
    // master gain that is not a number does no harm here, because nothing is designed.
    const std::vector<PeqBandInfo> disabled = {PeqBandInfo(100.0f, 50.0f, 3.5f, 0), PeqBandInfo(0, 0, 0, 0)};
    const auto none = mData->genRateCoefParamStruct(mData->getSupportedRate(), uiOf(disabled, NAN));
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
}

// A single bad band or rate refuses the whole curve, so the caller never gets sets for only some
// of the rates. 23000 Hz shows this: it is below half of 48000 but above 22050, half of 44100.
TEST_F(PeqDataTest, CurvesThatCannotBeDesignedAreRefusedWhole)
{
    const PeqBandInfo good(1000.0f, 500.0f, 3.0f, 1);
    const std::map<PeqData::Rate, double> productRates = {{PeqData::RATE_44100, 44100.0},
                                                          {PeqData::RATE_48000, 48000.0}};
    const struct {
        const char* name;
        std::vector<PeqBandInfo> bands;
        double masterGain;
        std::map<PeqData::Rate, double> rates;
    } cases[] = {
        {"seventeen enabled bands", std::vector<PeqBandInfo>(17, good), 0, productRates},
        {"frequency not a number", {good, PeqBandInfo(NAN, 500.0f, 3.0f, 1)}, 0, productRates},
        {"infinite gain", {PeqBandInfo(1000.0f, 500.0f, INFINITY, 1)}, 0, productRates},
        {"gain beyond any curve", {PeqBandInfo(1000.0f, 500.0f, 300.0f, 1)}, 0, productRates},
        {"zero bandwidth", {PeqBandInfo(1000.0f, 0.0f, 3.0f, 1)}, 0, productRates},
        {"negative bandwidth", {PeqBandInfo(1000.0f, -5.0f, 3.0f, 1)}, 0, productRates},
        {"zero frequency", {PeqBandInfo(0.0f, 5.0f, 3.0f, 1)}, 0, productRates},
        {"above half of one rate", {PeqBandInfo(23000.0f, 500.0f, 3.0f, 1)}, 0, productRates},
        {"master gain not a number", {good}, NAN, productRates},
        {"a rate the design does not know", {good}, 0, {{PeqData::RATE_44100, 44100.0}, {PeqData::Rate{3}, 32000.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(mData->genRateCoefParamStruct(c.rates, uiOf(c.bands, c.masterGain)).has_value());
    }
    // The largest number of enabled bands that is accepted, one below the refused case above.
    const auto sixteen = mData->genRateCoefParamStruct(productRates, uiOf(std::vector<PeqBandInfo>(16, good), 0));
    ASSERT_TRUE(sixteen.has_value());
    EXPECT_EQ(sixteen->size(), 2u);
}

TEST_F(PeqDataTest, TwoHandlesGenerateAtOnceWithoutMixingTheirDesigns)
{
    // Half a step above this test's handle, so it cannot meet a handle that SetUp gives to another
    // test.
    const auto other = PeqDataMap::getInstance()->GetPeqData(mHandle + 0x80);
    other->init();
    const std::map<PeqData::Rate, double> rates = {{PeqData::RATE_44100, 44100.0}};
    // The two curves differ in the number of bands, their values and the master gain, so a design
    // state shared by both handles would change at least one result.
    const auto first = uiOf({PeqBandInfo(100.0f, 50.0f, 6.0f, 1), PeqBandInfo(3000.0f, 900.0f, -3.0f, 1)}, 0);
    const auto second = uiOf({PeqBandInfo(700.0f, 300.0f, -8.0f, 1)}, 2);
    // The expected bytes are made one after the other, before the thread starts, so they cannot be
    // mixed themselves.
    const Bytes expectedFirst = mData->genRateCoefParamStruct(rates, first)->at(PeqData::RATE_44100).getRaw();
    const Bytes expectedSecond = other->genRateCoefParamStruct(rates, second)->at(PeqData::RATE_44100).getRaw();
    Bytes gotFirst;
    Bytes gotSecond;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            gotSecond = other->genRateCoefParamStruct(rates, second)->at(PeqData::RATE_44100).getRaw();
    });
    // Repeated, as in the worker, to make it more likely that the two designs really overlap.
    for (int i = 0; i < 3; ++i)
        gotFirst = mData->genRateCoefParamStruct(rates, first)->at(PeqData::RATE_44100).getRaw();
    // The worker writes gotSecond through a reference, so it must have finished before that value
    // is read and before the locals go out of scope.
    worker.join();
    EXPECT_EQ(gotFirst, expectedFirst);
    EXPECT_EQ(gotSecond, expectedSecond);
}
