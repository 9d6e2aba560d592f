#pragma once

#include "chipsdk/peq/AudioPathRecord.h"
#include "chipsdk/peq/CoefParamStruct.h"
#include "chipsdk/peq/MarloEQSettings.h"
#include "chipsdk/peq/PeqUiDataStru.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace chipsdk {

// The equaliser state the SDK keeps for one device handle: which stored equaliser runs, the EQ
// records read from the chip's PEQ subset list, the decoded settings, the sample rates coefficients
// are made for, the NV keys and payloads of the next save, and the flat interface's extra
// parameters. It also turns a PEQ user-interface record into coefficient sets for every rate.
//
// EQ indices are 1-based. The four user sets have the category ids 101 to 104 and live at the NV
// keys 0xEF00 + slot (UI data), 0xEF10 + slot (extended UI data) and coefficient base + 28 + slot
// (coefficients); the base is 0xF260 for the older chip families and 0xE410 for the newer ones.
// NV keys are held as 2 bytes, least significant first.
//
// Threads: every member may be called from any thread (tasks build packets on their thread,
// packets parse on the host's receive thread); one mutex per object guards the fields. Coefficient
// generation runs under the filter design's own lock.
class PeqData {
public:
    // Sample-rate numbers; the maps of rates and coefficient sets are ordered by them.
    enum Rate : int {
        RATE_44100 = 1,
        RATE_48000 = 2,
        RATE_88200 = 5,
        RATE_96000 = 6,
    };

    static constexpr int kFirstUserCategoryId = 101;
    static constexpr std::uint16_t kUiDataBaseNvKey = 0xEF00;
    static constexpr std::uint16_t kUiExtDataBaseNvKey = 0xEF10;
    static constexpr std::uint16_t kOlderCoefBaseNvKey = 0xF260;
    static constexpr std::uint16_t kNewerCoefBaseNvKey = 0xE410;
    // The user sets' coefficient keys start this far above the base.
    static constexpr int kUserCoefKeyOffset = 28;
    static constexpr int kUserSetCount = 4;
    static constexpr std::size_t kMaxSupportedRates = 4;
    // The filter design handles this many bands per rate.
    static constexpr std::size_t kMaxDesignedBands = 16;

    explicit PeqData(int handle);
    PeqData(const PeqData&) = delete;
    PeqData& operator=(const PeqData&) = delete;

    // Back to the start state for a fresh read of the device: no running EQ, no records or
    // settings, rates 44100 and 48000, and the coefficient base key of the device's chip family.
    // Extra parameters, keys, payloads and the extended setting stay.
    void init();
    void initRateValueMap();
    // False when the rate is new and 4 rates are held already; a rate held already keeps its value.
    bool addSampleRate(Rate rate, double hz);
    void removeSampleRate(Rate rate);
    std::map<Rate, double> getSupportedRate() const;

    // One coefficient set per rate for the enabled bands of `ui` and its master gain (none at all
    // when no band is enabled). Nothing when the curve cannot be designed: more than 16 enabled
    // bands, a value that is not finite, a frequency outside 0 .. rate/2, a bandwidth not above 0,
    // a gain beyond what the design accepts, a rate the design does not support, or an unstable
    // section. A refused curve must not reach the device.
    std::optional<std::map<Rate, CoefParamStruct>> genRateCoefParamStruct(const std::map<Rate, double>& rates,
                                                                          const PeqUiDataStru& ui) const;

    void setPeqUiDataNvKey(int categoryId);
    void setPeqUiExtDataNvKey(int categoryId);
    void setPeqCoefTargetNvKey(int categoryId);
    void resetPeqCoefTargetNvKey();
    std::vector<std::uint8_t> getPeqUiDataNvKey() const;
    std::vector<std::uint8_t> getPeqUiExtDataNvKey() const;
    std::vector<std::uint8_t> getPeqCoefTargetNvKey() const;
    std::vector<std::uint8_t> getAudioPathTargetNvKey() const;
    void setAudioPathTargetNvKey(const std::vector<std::uint8_t>& key);
    std::vector<std::uint8_t> getSaveCoefPaload() const;
    void setSaveCoefPaload(const std::vector<std::uint8_t>& payload);
    std::vector<std::uint8_t> getSavePeqUiDataPayload() const;
    void setSavePeqUiDataPayload(const std::vector<std::uint8_t>& payload);
    std::vector<std::uint8_t> getSavePeqUiExtDataPayload() const;
    void setSavePeqUiExtDataPayload(const std::vector<std::uint8_t>& payload);
    std::vector<std::uint8_t> getWriteBackPeqSubsetContent() const;
    void setWriteBackPeqSubsetContent(const std::vector<std::uint8_t>& content);
    std::vector<std::uint8_t> getAudioPathWriteBackContent() const;
    void setAudioPathWriteBackContent(const std::vector<std::uint8_t>& content);
    std::uint16_t getCoefBaseNvKey() const;

    // Adds an EQ record for every set of the subset list (see PeqSubsetList) and returns how
    // many of them are not user sets. The set count is byte 0 alone.
    int getPeqDefaultGroupNum();

    void setEqRecord(int categoryId, const AudioPathRecord& record);
    int getEqIndexByCategoryId(int categoryId) const;
    int getCategoryIdByEqIndex(int eqIndex) const;
    int getEqRecordSize() const;
    std::vector<AudioPathRecord> getEqRecordtList() const;

    std::optional<MarloEQSettings> getEqSetting(int eqIndex) const;
    void setEqSetting(int eqIndex, const MarloEQSettings& settings);
    void clearEqSettingList();
    std::vector<MarloEQSettings> getEqSettingsList() const;
    MarloEQSettings getExtEqSettings() const;
    void setExtEqSettings(const MarloEQSettings& settings);

    void setRunningEqIndex(int eqIndex);
    int getRunningEqIndex() const;

    // Keys are compared exactly (the flat interface lower-cases them first). Always true.
    bool addExtraParam(const std::string& key, const std::string& value);
    // Empty text for an absent key.
    std::string getExtraParam(const std::string& key) const;
    // Takes over what a caller set on the record of the device that had the handle before (the extra parameters and
    // the sample rates they chose); what that device answered stays behind.
    void keepCallerSettings(const PeqData& earlier);
    // Drops the extra parameters; the sample rates go back to the defaults.
    void clearExtraParams();

    int handle() const { return mHandle; }

private:
    void initRateValueMapLocked();
    void setEqRecordLocked(int categoryId, const AudioPathRecord& record);
    static std::vector<std::uint8_t> keyBytes(int key);

    mutable std::mutex mMutex;
    int mRunningEqIndex = -1;
    std::map<std::string, std::string> mExtraParams;
    std::map<Rate, double> mSupportedRates;
    std::vector<std::uint8_t> mAudioPathTargetNvKey;
    std::vector<std::uint8_t> mSaveCoefPayload;
    std::vector<std::uint8_t> mSavePeqUiDataPayload;
    std::vector<std::uint8_t> mSavePeqUiExtDataPayload;
    std::vector<std::uint8_t> mPeqCoefTargetNvKey;
    std::vector<std::uint8_t> mPeqUiDataNvKey;
    std::vector<std::uint8_t> mPeqUiExtDataNvKey;
    std::vector<std::uint8_t> mWriteBackPeqSubsetContent;
    std::vector<std::uint8_t> mAudioPathWriteBackContent;
    std::map<int, AudioPathRecord> mEqRecords;
    std::map<int, MarloEQSettings> mEqSettings;
    MarloEQSettings mExtEqSettings;
    std::uint16_t mCoefBaseNvKey = 0;
    const int mHandle;
};

} // namespace chipsdk
