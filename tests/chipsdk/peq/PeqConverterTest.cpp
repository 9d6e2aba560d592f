/*
 * Checks the conversions between the equalizer payload and its other forms: the UI record, the
 * extended UI record, the flat record with ten band slots and the byte form of the coefficients.
 * The forms disagree in places, with bandwidth on one side and Q on the other, or a float band
 * count against an integer. The tests fix how each difference is settled, including counts that do
 * not match the bands present.
 */
#include "chipsdk/peq/PeqConverter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace chipsdk;

namespace {

MarloEQPayload::EQIDParam param(int type, float freq, float gain, float q)
{
    MarloEQPayload::EQIDParam p;
    p.setBandType(type);
    p.setFrequency(freq);
    p.setGainValue(gain);
    p.setQValue(q);
    return p;
}

} // namespace

TEST(PeqConverterTest, UiRecordToPayloadKeepsTheEnabledBands)
{
    // PeqBandInfo takes frequency, bandwidth, gain and the enable flag. The payload wants Q, which
    // is frequency divided by bandwidth: 100 / 50 = 2 for the first band and 2000 / 400 = 5 for
    // the third.
    PeqUiDataStru ui({PeqBandInfo(100.0f, 50.0f, 3.0f, 1), PeqBandInfo(500.0f, 100.0f, -2.0f, 0),
                      PeqBandInfo(2000.0f, 400.0f, -6.5f, 1)});
    ui.setMasterGain(4.0);
    const MarloEQPayload payload = PeqConverter().convertToEqPayload(ui);
    EXPECT_EQ(payload.getIndex(), -1);
    EXPECT_EQ(payload.getSampleRate(), 44100);
    EXPECT_EQ(payload.getBandCount(), 2.0f);
    EXPECT_EQ(payload.getLeftGain(), 0.0f) << "the master gain is not carried over";
    const auto params = payload.getIirParams();
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[0].getFrequency(), 100.0f);
    EXPECT_EQ(params[0].getGainValue(), 3.0f);
    EXPECT_EQ(params[0].getQValue(), 2.0f);
    EXPECT_EQ(params[0].getBandType(), 2);
    EXPECT_EQ(params[1].getFrequency(), 2000.0f);
    EXPECT_EQ(params[1].getGainValue(), -6.5f);
    EXPECT_EQ(params[1].getQValue(), 5.0f);
}

TEST(PeqConverterTest, PayloadToUiRecordPadsToTenBands)
{
    MarloEQPayload payload;
    // The count is one less than the bands given below, and it wins: the third band is left out
    // and its slot stays blank.
    payload.setBandCount(2);
    payload.setLeftGain(-1.5f);
    payload.setIirParams({param(0, 1000.0f, 6.0f, 2.0f), param(1, 300.0f, -3.0f, 0.0f), param(2, 50.0f, 1.0f, 1.0f)});
    PeqUiDataStru ui = PeqConverter().convertToEqUiDataStru(payload);
    EXPECT_EQ(ui.getMasterGain(), -1.5);
    const auto bands = ui.getPeqBandInfoList();
    ASSERT_EQ(bands.size(), 10u);
    // The bandwidth is worked back from Q as 1000 / 2 = 500. Comparing the raw bytes checks all
    // fields of the band in one go.
    EXPECT_EQ(bands[0].getRaw(), PeqBandInfo(1000.0f, 500.0f, 6.0f, 1).getRaw());
    EXPECT_TRUE(bands[1].isEnable()) << "Q 0 gives an enabled band without bandwidth";
    EXPECT_EQ(bands[1].getBw(), 0.0f);
    EXPECT_EQ(bands[1].getQ(), 0.0f);
    for (std::size_t i = 2; i < bands.size(); ++i) EXPECT_EQ(bands[i].getRaw(), PeqBandInfo(0, 0, 0, 0).getRaw()) << i;
    // Five bytes come before the bands and each band takes 18, which makes 185 bytes for ten.
    EXPECT_EQ(ui.getRaw().size(), 5u + 18u * 10u);

    // Ten is a minimum and not a limit, so twelve bands are all kept.
    payload.setBandCount(12);
    std::vector<MarloEQPayload::EQIDParam> many(12, param(0, 1000.0f, 1.0f, 1.0f));
    payload.setIirParams(many);
    EXPECT_EQ(PeqConverter().convertToEqUiDataStru(payload).getPeqBandInfoList().size(), 12u);
}

TEST(PeqConverterTest, FlatRecordToPayloadTakesTheCountWithinItsTenSlots)
{
    EqPayload record;
    record.index = 3;
    record.sample_rate = 48000;
    record.calibration = 0.25;
    record.left_gain = -1.25;
    record.right_gain = 2.5;
    // The slot order is type, gain, frequency, Q, unlike the param helper above. Slot 1 thus holds
    // type 1, gain 0.5, frequency 200 and Q 0.7, the values checked below.
    for (int i = 0; i < EqPayload::kBandSlots; ++i) record.bands[i] = {i, 0.5 * i, 100.0 * (i + 1), 0.7};
    // The count comes from the record and may be anything, so it is held between 0 and 10 before
    // the slots are read: 11 and the largest int give 10, and -4 gives 0.
    const struct {
        int count;
        std::size_t params;
    } counts[] = {{0, 0}, {2, 2}, {10, 10}, {11, 10}, {2147483647, 10}, {-4, 0}};
    for (const auto& c : counts) {
        SCOPED_TRACE(c.count);
        record.band_count = c.count;
        const MarloEQPayload payload = PeqConverter().convertToEqPayload2(record);
        EXPECT_EQ(payload.getIndex(), 3);
        EXPECT_EQ(payload.getSampleRate(), 48000);
        // The payload reports the limited count, so it always agrees with the number of bands it
        // carries.
        EXPECT_EQ(payload.getBandCount(), static_cast<float>(c.params));
        EXPECT_EQ(payload.getCalibration(), 0.25f);
        EXPECT_EQ(payload.getLeftGain(), -1.25f);
        EXPECT_EQ(payload.getRightGain(), 2.5f);
        const auto params = payload.getIirParams();
        ASSERT_EQ(params.size(), c.params);
        if (c.params > 1) {
            EXPECT_EQ(params[1].getBandType(), 1);
            EXPECT_EQ(params[1].getGainValue(), 0.5f);
            EXPECT_EQ(params[1].getFrequency(), 200.0f);
            EXPECT_EQ(params[1].getQValue(), 0.7f);
        }
    }
}

TEST(PeqConverterTest, ExtendedRecordAndCoefficientPayload)
{
    MarloEQPayload payload;
    payload.setIndex(4);
    payload.setSampleRate(48000);
    // The payload keeps the count as a float, and the conversion to int drops the fraction, so 2.9
    // becomes 2.
    payload.setBandCount(2.9f);
    payload.setLeftGain(-1.25f);
    const PeqUiExtDataStru ext = PeqConverter().convertToEqUiExtDataStru(102, payload);
    EXPECT_EQ(ext.getCategoryID(), 102);
    EXPECT_EQ(ext.getPayloadID(), 4);
    EXPECT_EQ(ext.getSampleRate(), 48000);
    EXPECT_EQ(ext.getBandCount(), 2);
    EXPECT_EQ(ext.getMasterGain(), -1.25);

    const PeqConverter converter;
    // Without any set the result still has its four-byte head: a set count of zero and two zero
    // bytes.
    EXPECT_EQ(converter.convertToEqCoefPayload({}), (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x00}));
    // The sets are written down in reverse, but the map sorts them by rate, so the one for 44100
    // is sent first. Each set is its rate id, its number of 16-bit words and the words: 3 words
    // for the six bytes, 1 for the two.
    const std::map<PeqData::Rate, CoefParamStruct> sets = {
        {PeqData::RATE_48000, CoefParamStruct(2, 1, {0xAA, 0xBB})},
        {PeqData::RATE_44100, CoefParamStruct(1, 3, {0x02, 0x01, 0x04, 0x03, 0x06, 0x05})},
    };
    EXPECT_EQ(converter.convertToEqCoefPayload(sets),
              (std::vector<std::uint8_t>{0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x03, 0x00, 0x02, 0x01,
                                         0x04, 0x03, 0x06, 0x05, 0x02, 0x00, 0x01, 0x00, 0xAA, 0xBB}));
}
