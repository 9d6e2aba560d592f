#include "chipsdk/peq/CoefParamStruct.h"
#include "chipsdk/peq/MarloEQSettings.h"
#include "chipsdk/peq/PeqBandInfo.h"
#include "chipsdk/peq/PeqUiDataStru.h"
#include "chipsdk/peq/PeqUiExtDataStru.h"

#include "chipsdk_packets/PacketTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace chipsdk;
using packettest::Bytes;
using packettest::concat;
using packettest::le32;

namespace {

Bytes zeros(std::size_t count)
{
    return Bytes(count, 0);
}

} // namespace

TEST(PeqRecordsTest, BandEntriesHoldHundredthsInSinglePrecision)
{
    const struct {
        const char* name;
        PeqBandInfo band;
        Bytes entry;
        float q;
    } cases[] = {
        {"no bandwidth: Q 0", PeqBandInfo(1000.0f, 0.0f, -3.5f, 1),
         concat({{0x01, 0x02}, le32(100000), le32(static_cast<std::uint32_t>(-350)), zeros(8)}), 0.0f},
        {"disabled, all zero", PeqBandInfo(0, 0, 0, 0), concat({{0x00, 0x02}, zeros(16)}), 0.0f},
        {"Q from frequency and bandwidth", PeqBandInfo(1000.0f, 500.0f, 6.0f, 1),
         concat({{0x01, 0x02}, le32(100000), le32(600), le32(50000), le32(200)}), 2.0f},
        // 1.15f * 100 is 115 in single precision (114.99999761... in double).
        {"product rounded in single precision", PeqBandInfo(50.0f, 10.0f, 1.15f, 1),
         concat({{0x01, 0x02}, le32(5000), le32(115), le32(1000), le32(500)}), 5.0f},
        {"NaN and huge values saturate", PeqBandInfo(NAN, 1e30f, -1e30f, 1),
         concat({{0x01, 0x02}, le32(0), le32(0x80000000u), le32(0x7FFFFFFFu), le32(0)}), NAN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.band.getRaw(), c.entry);
        EXPECT_EQ(c.band.getBandType(), 2);
        if (!std::isnan(c.q)) {
            EXPECT_EQ(c.band.getQ(), c.q);
        }
        const PeqBandInfo read(c.entry);
        EXPECT_EQ(read.getRaw(), c.entry);
    }
}

TEST(PeqRecordsTest, BandEntriesReadBackAsStored)
{
    const PeqBandInfo read(
        concat({{0x02, 0x07}, le32(100000), le32(static_cast<std::uint32_t>(-350)), le32(12345), le32(141)}));
    EXPECT_FALSE(read.isEnable()) << "only 1 means enabled";
    EXPECT_EQ(read.getBandType(), 7);
    EXPECT_EQ(read.getFreq(), 1000.0f);
    EXPECT_EQ(read.getGain(), -3.5f);
    EXPECT_EQ(read.getBw(), 123.45f);
    EXPECT_EQ(read.getQ(), 1.41f);

    const PeqBandInfo shortEntry(Bytes{0x01, 0x02, 0xA0, 0x86});
    EXPECT_TRUE(shortEntry.isEnable());
    EXPECT_EQ(shortEntry.getRaw(), concat({{0x01, 0x02, 0xA0, 0x86}, zeros(14)})) << "missing bytes count as 0";
}

TEST(PeqRecordsTest, UiDataParsesWholeBandsOnly)
{
    const Bytes band1 = PeqBandInfo(100.0f, 50.0f, 3.0f, 1).getRaw();
    const Bytes band2 = PeqBandInfo(2000.0f, 400.0f, -2.0f, 0).getRaw();
    const Bytes header = {0x01, 0x11, 0x22, 0x33, 0x44};
    const struct {
        const char* name;
        Bytes raw;
        std::size_t bands;
        Bytes serialised;
    } cases[] = {
        {"header only", header, 0, header},
        {"two bands", concat({header, band1, band2}), 2, concat({header, band1, band2})},
        {"a trailing part shorter than a band is not read",
         concat({header, band1, Bytes(band2.begin(), band2.begin() + 10)}), 1, concat({header, band1})},
        {"no whole header: zeros take its place", {0x03, 0x11}, 0, {0x03, 0x00, 0x00, 0x00, 0x00}},
        {"empty", {}, 0, {0x01, 0x00, 0x00, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PeqUiDataStru ui(c.raw);
        EXPECT_EQ(ui.getPeqBandInfoList().size(), c.bands);
        EXPECT_EQ(ui.getMasterGain(), -1.0);
        EXPECT_EQ(ui.getRaw(), c.serialised);
    }
}

TEST(PeqRecordsTest, UiDataNvFormLeavesTheMasterGainOut)
{
    PeqUiDataStru fresh;
    EXPECT_EQ(fresh.getRaw(), (Bytes{0x01, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(fresh.getRaw(), (Bytes{0x01, 0x00, 0x00, 0x00, 0x00})) << "the header stays four zero bytes";

    const std::vector<PeqBandInfo> bands = {PeqBandInfo(100.0f, 50.0f, 3.0f, 1)};
    PeqUiDataStru quiet(bands);
    PeqUiDataStru loud(bands);
    loud.setMasterGain(6.5);
    EXPECT_EQ(loud.getMasterGain(), 6.5);
    EXPECT_EQ(quiet.getRaw(), loud.getRaw());
    EXPECT_EQ(quiet.getRaw(), concat({{0x01, 0x00, 0x00, 0x00, 0x00}, bands[0].getRaw()}));
}

TEST(PeqRecordsTest, ExtendedUiDataAndCoefficientRecords)
{
    EXPECT_EQ(PeqUiExtDataStru().getRaw(), Bytes(18, 0xFF));

    PeqUiExtDataStru ext;
    ext.setCategoryID(101);
    ext.setPayloadID(3);
    ext.setSampleRate(48000);
    ext.setBandCount(-2);
    ext.setMasterGain(-1.25);
    EXPECT_EQ(ext.getBandCount(), -2);
    EXPECT_EQ(ext.getRaw(),
              concat({le32(101), le32(3), le32(48000), {0xFE, 0xFF}, le32(static_cast<std::uint32_t>(-125))}));

    const struct {
        double set;
        double get;
    } gains[] = {{2.999, 2.99}, {-0.005, 0.0}, {-1.25, -1.25}, {1e12, 21474836.47}, {NAN, 0.0}};
    for (const auto& g : gains) {
        ext.setMasterGain(g.set);
        EXPECT_DOUBLE_EQ(ext.getMasterGain(), g.get) << g.set;
    }

    EXPECT_EQ(CoefParamStruct().getRaw(), Bytes{});
    EXPECT_EQ(CoefParamStruct(2, 3, {0x02, 0x01, 0x04, 0x03, 0x06, 0x05}).getRaw(),
              (Bytes{0x02, 0x00, 0x03, 0x00, 0x02, 0x01, 0x04, 0x03, 0x06, 0x05}));
}

TEST(PeqRecordsTest, PayloadsAndSettingsAreValues)
{
    const MarloEQPayload fresh;
    EXPECT_EQ(fresh.getIndex(), -1);
    EXPECT_EQ(fresh.getSampleRate(), 44100);
    EXPECT_TRUE(fresh.getIirParams().empty());

    MarloEQPayload payload;
    MarloEQPayload::EQIDParam band;
    band.setFrequency(1000);
    payload.setIirParams({band});
    MarloEQSettings settings;
    settings.setEqPayload(payload);
    auto copy = settings.getEqPayload();
    copy.setIndex(7);
    copy.setIirParams({});
    EXPECT_EQ(settings.getEqPayload().getIndex(), -1);
    EXPECT_EQ(settings.getEqPayload().getIirParams().size(), 1u);
}
