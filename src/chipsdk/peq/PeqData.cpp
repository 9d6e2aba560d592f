/*
 * Keeps the equaliser state of one device handle and computes coefficient sets from a UI record.
 * The accessors copy values in and out under one mutex, so no caller holds a reference into the
 * object while another thread changes it. That mutex is not recursive, so work shared by locking
 * methods sits in helpers ending in Locked, which expect it to be held already. init has to run
 * before the coefficient keys or the subset list are used, because both are worked out from the
 * base key it sets. genRateCoefParamStruct reads no guarded field and runs under the filter
 * design's lock instead.
 */
#include "chipsdk/peq/PeqData.h"

#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/base/MarloLogger.h"
#include "chipsdk/peq/PeqFilterDesign.h"
#include "chipsdk/peq/PeqNumbers.h"
#include "chipsdk/peq/PeqSubsetList.h"
#include "chipsdk/records/registry/ChipFamily.h"

#include <cmath>

namespace chipsdk {

namespace {

// The store designs in slot 0 with rescale mode 1 and without diagnostic files.
constexpr int kDesignSlot = 0;
constexpr int kRescaleMode = 1;
constexpr int kNoDiagnostics = 0;

// The upper frequency bound depends on the rate and is exclusive: 23000 Hz passes at 48000 but not
// at 44100, whose limit is 22050. Without the finite tests an infinite bandwidth would pass the
// comparison with 0.
bool designable(const PeqBandInfo& band, double hz)
{
    const double freq = band.getFreq();
    const double gain = band.getGain();
    const double bandwidth = band.getBw();
    return std::isfinite(freq) && std::isfinite(gain) && std::isfinite(bandwidth) && freq > 0.0 && freq < hz / 2.0 &&
           bandwidth > 0.0 && std::fabs(gain) <= peqdesign::kMaxBandGainDb;
}

} // namespace

PeqData::PeqData(int handle) : mHandle(handle) {}

std::vector<std::uint8_t> PeqData::keyBytes(int key)
{
    std::vector<std::uint8_t> bytes;
    appendLe16(bytes, static_cast<std::uint16_t>(key & 0xFFFF));
    return bytes;
}

void PeqData::init()
{
    // The chip family is looked up before the mutex is taken, so the mutex is not held during a
    // call into other code.
    const std::uint16_t base =
        usesNewerChipFamily(static_cast<unsigned short>(mHandle)) ? kNewerCoefBaseNvKey : kOlderCoefBaseNvKey;
    std::lock_guard lock(mMutex);
    mRunningEqIndex = -1;
    mEqRecords.clear();
    mEqSettings.clear();
    initRateValueMapLocked();
    mCoefBaseNvKey = base;
}

void PeqData::initRateValueMap()
{
    std::lock_guard lock(mMutex);
    initRateValueMapLocked();
}

void PeqData::initRateValueMapLocked()
{
    mSupportedRates.clear();
    mSupportedRates[RATE_44100] = 44100.0;
    mSupportedRates[RATE_48000] = 48000.0;
}

bool PeqData::addSampleRate(Rate rate, double hz)
{
    std::lock_guard lock(mMutex);
    if (mSupportedRates.count(rate) != 0) return true;
    if (mSupportedRates.size() >= kMaxSupportedRates) return false;
    mSupportedRates[rate] = hz;
    return true;
}

void PeqData::removeSampleRate(Rate rate)
{
    std::lock_guard lock(mMutex);
    mSupportedRates.erase(rate);
}

std::map<PeqData::Rate, double> PeqData::getSupportedRate() const
{
    std::lock_guard lock(mMutex);
    return mSupportedRates;
}

std::optional<std::map<PeqData::Rate, CoefParamStruct>> PeqData::genRateCoefParamStruct(
    const std::map<Rate, double>& rates, const PeqUiDataStru& ui) const
{
    const std::string tag = ByteUtility::HandleTag("PeqData", mHandle);
    auto refuse = [&](const std::string& why) -> std::optional<std::map<Rate, CoefParamStruct>> {
        MarloLogger::getInstance().d(mHandle, tag, "equaliser curve refused: " + why);
        return std::nullopt;
    };

    // The checks below see enabled bands only, so the band number in a refusal is a position in
    // this list and not in the UI record.
    std::vector<PeqBandInfo> enabled;
    for (const auto& band : ui.getPeqBandInfoList()) {
        if (band.isEnable()) enabled.push_back(band);
    }
    std::map<Rate, CoefParamStruct> sets;
    // An empty map is a success with nothing to design, which a caller can tell apart from the
    // nullopt of a refusal.
    if (enabled.empty()) return sets;
    if (enabled.size() > kMaxDesignedBands) return refuse(std::to_string(enabled.size()) + " bands enabled");
    if (!std::isfinite(ui.getMasterGain())) return refuse("master gain is not a number");
    // Each band is checked at each rate before the design lock is taken. One band out of range at
    // one rate refuses the curve for all of them.
    for (const auto& [rate, hz] : rates) {
        for (std::size_t i = 0; i < enabled.size(); ++i) {
            if (!designable(enabled[i], hz))
                return refuse("band " + std::to_string(i) + " cannot be designed at " + std::to_string(hz) + " Hz");
        }
    }

    // One design after the other in the shared slot: no other design may come in between.
    auto design = peqdesign::lockDesign();
    const int count = static_cast<int>(enabled.size());
    for (const auto& [rate, hz] : rates) {
        // setParam wipes the slot, so it starts each rate and the points follow it. generate_cofe
        // then has to succeed before change_rescale_cofe accepts the slot.
        peqdesign::setParam(kDesignSlot, count, kRescaleMode, kNoDiagnostics, hz);
        for (int i = 0; i < count; ++i) {
            const PeqBandInfo& band = enabled[static_cast<std::size_t>(i)];
            peqdesign::set_peq_point(kDesignSlot, i, band.getFreq(), band.getGain(), band.getBw());
        }
        const int result = peqdesign::generate_cofe(kDesignSlot);
        if (result != peqdesign::kDesignOk)
            return refuse("design at " + std::to_string(hz) + " Hz failed with " + std::to_string(result));
        if (peqdesign::change_rescale_cofe(kDesignSlot, ui.getMasterGain()) != peqdesign::kDesignOk)
            return refuse("output gain at " + std::to_string(hz) + " Hz failed");
        // The count has to be asked for before the words are used, because that call also writes
        // the two output gain words at the end. Three bands give 10 * 3 + 3 = 33 words, which is
        // 66 bytes.
        const std::uint16_t wordCount = peqdesign::get_cofe_count(kDesignSlot);
        // The pointer leads into the slot's record, which the next setParam replaces, so the words
        // are copied out within this round.
        const std::uint16_t* words = peqdesign::get_cofe_param(kDesignSlot);
        if (wordCount == 0 || !words) return refuse("no words at " + std::to_string(hz) + " Hz");
        std::vector<unsigned char> bytes;
        for (std::uint16_t w = 0; w < wordCount; ++w) appendLe16(bytes, words[w]);
        sets[rate] = CoefParamStruct(static_cast<short>(rate), static_cast<short>(wordCount), std::move(bytes));
    }
    return sets;
}

void PeqData::setPeqUiDataNvKey(int categoryId)
{
    std::lock_guard lock(mMutex);
    // Category 103 gives 0xEF00 + 103 - 101 = 0xEF02, held as 02 EF. The id is not checked here,
    // so the caller has to pass one of 101 to 104.
    mPeqUiDataNvKey = keyBytes(kUiDataBaseNvKey + categoryId - kFirstUserCategoryId);
}

void PeqData::setPeqUiExtDataNvKey(int categoryId)
{
    std::lock_guard lock(mMutex);
    mPeqUiExtDataNvKey = keyBytes(kUiExtDataBaseNvKey + categoryId - kFirstUserCategoryId);
}

void PeqData::setPeqCoefTargetNvKey(int categoryId)
{
    std::lock_guard lock(mMutex);
    // mCoefBaseNvKey is 0 until init has run, so the key is only meaningful after it. On the newer
    // family category 102 gives 0xE410 + 28 + 1 = 0xE42D, held as 2D E4.
    mPeqCoefTargetNvKey = keyBytes(mCoefBaseNvKey + kUserCoefKeyOffset + categoryId - kFirstUserCategoryId);
}

void PeqData::resetPeqCoefTargetNvKey()
{
    std::lock_guard lock(mMutex);
    mPeqCoefTargetNvKey = {0x00, 0x00};
}

std::vector<std::uint8_t> PeqData::getPeqUiDataNvKey() const
{
    std::lock_guard lock(mMutex);
    return mPeqUiDataNvKey;
}

std::vector<std::uint8_t> PeqData::getPeqUiExtDataNvKey() const
{
    std::lock_guard lock(mMutex);
    return mPeqUiExtDataNvKey;
}

std::vector<std::uint8_t> PeqData::getPeqCoefTargetNvKey() const
{
    std::lock_guard lock(mMutex);
    return mPeqCoefTargetNvKey;
}

std::vector<std::uint8_t> PeqData::getAudioPathTargetNvKey() const
{
    std::lock_guard lock(mMutex);
    return mAudioPathTargetNvKey;
}

void PeqData::setAudioPathTargetNvKey(const std::vector<std::uint8_t>& key)
{
    std::lock_guard lock(mMutex);
    mAudioPathTargetNvKey = key;
}

std::vector<std::uint8_t> PeqData::getSaveCoefPaload() const
{
    std::lock_guard lock(mMutex);
    return mSaveCoefPayload;
}

void PeqData::setSaveCoefPaload(const std::vector<std::uint8_t>& payload)
{
    std::lock_guard lock(mMutex);
    mSaveCoefPayload = payload;
}

std::vector<std::uint8_t> PeqData::getSavePeqUiDataPayload() const
{
    std::lock_guard lock(mMutex);
    return mSavePeqUiDataPayload;
}

void PeqData::setSavePeqUiDataPayload(const std::vector<std::uint8_t>& payload)
{
    std::lock_guard lock(mMutex);
    mSavePeqUiDataPayload = payload;
}

std::vector<std::uint8_t> PeqData::getSavePeqUiExtDataPayload() const
{
    std::lock_guard lock(mMutex);
    return mSavePeqUiExtDataPayload;
}

void PeqData::setSavePeqUiExtDataPayload(const std::vector<std::uint8_t>& payload)
{
    std::lock_guard lock(mMutex);
    mSavePeqUiExtDataPayload = payload;
}

std::vector<std::uint8_t> PeqData::getWriteBackPeqSubsetContent() const
{
    std::lock_guard lock(mMutex);
    return mWriteBackPeqSubsetContent;
}

void PeqData::setWriteBackPeqSubsetContent(const std::vector<std::uint8_t>& content)
{
    std::lock_guard lock(mMutex);
    mWriteBackPeqSubsetContent = content;
}

std::vector<std::uint8_t> PeqData::getAudioPathWriteBackContent() const
{
    std::lock_guard lock(mMutex);
    return mAudioPathWriteBackContent;
}

void PeqData::setAudioPathWriteBackContent(const std::vector<std::uint8_t>& content)
{
    std::lock_guard lock(mMutex);
    mAudioPathWriteBackContent = content;
}

std::uint16_t PeqData::getCoefBaseNvKey() const
{
    std::lock_guard lock(mMutex);
    return mCoefBaseNvKey;
}

// Expects the records to be empty, as init leaves them: default sets are numbered by the record
// count, so another call without init would append them again under new ids.
int PeqData::getPeqDefaultGroupNum()
{
    std::lock_guard lock(mMutex);
    if (mWriteBackPeqSubsetContent.empty()) return 0;
    const std::size_t setCount = mWriteBackPeqSubsetContent[0];
    int defaultSets = 0;
    for (const auto& set : PeqSubsetList::parse(mWriteBackPeqSubsetContent, setCount)) {
        AudioPathRecord record;
        record.mNvKey = set.nameKey;
        // The slot is the distance from the first user coefficient key. With the older base 0xF260
        // that key is 0xF27C, so 0xF27E is slot 2 and category 103, while a key below 0xF27C gives
        // a negative slot and counts as a default set.
        const int slot = set.nameKey - mCoefBaseNvKey - kUserCoefKeyOffset;
        if (slot >= 0 && slot < kUserSetCount) {
            record.mIsUserSet = true;
            record.mUserSlot = slot;
            record.mCategoryId = kFirstUserCategoryId + slot;
        } else {
            record.mCategoryId = static_cast<int>(mEqRecords.size()) + 1;
            ++defaultSets;
        }
        setEqRecordLocked(record.mCategoryId, record);
    }
    return defaultSets;
}

void PeqData::setEqRecord(int categoryId, const AudioPathRecord& record)
{
    std::lock_guard lock(mMutex);
    setEqRecordLocked(categoryId, record);
}

void PeqData::setEqRecordLocked(int categoryId, const AudioPathRecord& record)
{
    // Matching goes by the held record's own mCategoryId, so the record passed in should carry the
    // same id as the argument, or a later call will not find it. A match keeps its EQ index.
    for (auto& [eqIndex, held] : mEqRecords) {
        if (held.mCategoryId == categoryId) {
            held = record;
            return;
        }
    }
    // Single records are never removed, so the indices run from 1 without gaps and size plus one
    // is free.
    mEqRecords[static_cast<int>(mEqRecords.size()) + 1] = record;
}

int PeqData::getEqIndexByCategoryId(int categoryId) const
{
    std::lock_guard lock(mMutex);
    for (const auto& [eqIndex, record] : mEqRecords) {
        if (record.mCategoryId == categoryId) return eqIndex;
    }
    return -1;
}

int PeqData::getCategoryIdByEqIndex(int eqIndex) const
{
    std::lock_guard lock(mMutex);
    const auto found = mEqRecords.find(eqIndex);
    return found == mEqRecords.end() ? -1 : found->second.mCategoryId;
}

int PeqData::getEqRecordSize() const
{
    std::lock_guard lock(mMutex);
    return static_cast<int>(mEqRecords.size());
}

std::vector<AudioPathRecord> PeqData::getEqRecordtList() const
{
    std::lock_guard lock(mMutex);
    std::vector<AudioPathRecord> records;
    // std::map iterates in key order, so element i of the result has EQ index i + 1.
    for (const auto& [eqIndex, record] : mEqRecords) records.push_back(record);
    return records;
}

std::optional<MarloEQSettings> PeqData::getEqSetting(int eqIndex) const
{
    std::lock_guard lock(mMutex);
    const auto found = mEqSettings.find(eqIndex);
    if (found == mEqSettings.end()) return std::nullopt;
    return found->second;
}

void PeqData::setEqSetting(int eqIndex, const MarloEQSettings& settings)
{
    std::lock_guard lock(mMutex);
    mEqSettings[eqIndex] = settings;
}

void PeqData::clearEqSettingList()
{
    std::lock_guard lock(mMutex);
    mEqSettings.clear();
}

std::vector<MarloEQSettings> PeqData::getEqSettingsList() const
{
    std::lock_guard lock(mMutex);
    std::vector<MarloEQSettings> settings;
    // Settings can be stored under any index, so unlike in the record list a position here does
    // not tell the EQ index.
    for (const auto& [eqIndex, setting] : mEqSettings) settings.push_back(setting);
    return settings;
}

MarloEQSettings PeqData::getExtEqSettings() const
{
    std::lock_guard lock(mMutex);
    return mExtEqSettings;
}

void PeqData::setExtEqSettings(const MarloEQSettings& settings)
{
    std::lock_guard lock(mMutex);
    mExtEqSettings = settings;
}

void PeqData::setRunningEqIndex(int eqIndex)
{
    std::lock_guard lock(mMutex);
    mRunningEqIndex = eqIndex;
}

int PeqData::getRunningEqIndex() const
{
    std::lock_guard lock(mMutex);
    return mRunningEqIndex;
}

bool PeqData::addExtraParam(const std::string& key, const std::string& value)
{
    std::lock_guard lock(mMutex);
    mExtraParams[key] = value;
    return true;
}

std::string PeqData::getExtraParam(const std::string& key) const
{
    std::lock_guard lock(mMutex);
    const auto found = mExtraParams.find(key);
    return found == mExtraParams.end() ? std::string() : found->second;
}

void PeqData::keepCallerSettings(const PeqData& earlier)
{
    std::map<std::string, std::string> params;
    std::map<Rate, double> rates;
    {
        // The two locks are taken one after the other and never together, so two objects copying
        // from each other cannot deadlock.
        std::lock_guard lock(earlier.mMutex);
        params = earlier.mExtraParams;
        rates = earlier.mSupportedRates;
    }
    std::lock_guard lock(mMutex);
    mExtraParams = std::move(params);
    mSupportedRates = std::move(rates);
}

void PeqData::clearExtraParams()
{
    std::lock_guard lock(mMutex);
    mExtraParams.clear();
    // The mutex is already held here, so the Locked helper is called; initRateValueMap would lock
    // it a second time.
    initRateValueMapLocked();
}

} // namespace chipsdk
