#pragma once

#include <vector>

namespace chipsdk {

// One equaliser curve as it travels between the settings tasks, the equaliser store and the flat
// interface: the curve's EQ index (-1: none), rate, gains and its bands.
//
// Threads: a value; no shared state.
class MarloEQPayload {
public:
    class EQIDParam {
    public:
        int getBandType() const { return mBandType; }
        void setBandType(int bandType) { mBandType = bandType; }
        float getGainValue() const { return mGainValue; }
        void setGainValue(float gainDb) { mGainValue = gainDb; }
        float getFrequency() const { return mFrequency; }
        void setFrequency(float frequency) { mFrequency = frequency; }
        float getQValue() const { return mQValue; }
        void setQValue(float q) { mQValue = q; }

    private:
        int mBandType = 0;
        float mGainValue = 0;
        float mFrequency = 0;
        float mQValue = 0;
    };

    int getIndex() const { return mIndex; }
    void setIndex(int index) { mIndex = index; }
    float getCalibration() const { return mCalibration; }
    void setCalibration(float calibration) { mCalibration = calibration; }
    int getSampleRate() const { return mSampleRate; }
    void setSampleRate(int sampleRate) { mSampleRate = sampleRate; }
    float getLeftGain() const { return mLeftGain; }
    void setLeftGain(float gainDb) { mLeftGain = gainDb; }
    float getRightGain() const { return mRightGain; }
    void setRightGain(float gainDb) { mRightGain = gainDb; }
    float getBandCount() const { return mBandCount; }
    void setBandCount(float bandCount) { mBandCount = bandCount; }
    std::vector<EQIDParam> getIirParams() const { return mIirParams; }
    void setIirParams(const std::vector<EQIDParam>& params) { mIirParams = params; }

private:
    int mIndex = -1;
    float mCalibration = 0;
    int mSampleRate = 44100;
    float mLeftGain = 0;
    float mRightGain = 0;
    float mBandCount = 0;
    std::vector<EQIDParam> mIirParams;
};

} // namespace chipsdk
