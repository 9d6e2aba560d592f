/*
 * Queues the tasks that read a device's equaliser settings and those that change them. A change is
 * sorted by its category id: a preset, or a user category sent without bands, selects a stored
 * set, while a user category with bands is turned into coefficients, played and, with a non-zero
 * save flag, stored. prepareCall can do the design before the call runs; applyUserEqualiser uses
 * that result only while the supported rates are the same and designs again otherwise. Calls that
 * fail a check end in refuse, which logs and reports them.
 */
#include "chipsdk/control/peq/MarloPeqControl.h"

#include "chipsdk/base/ApiNumber.h"
#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/base/MarloLogger.h"
#include "chipsdk/peq/PeqConverter.h"
#include "chipsdk/peq/PeqDataMap.h"
#include "chipsdk/records/registry/DeviceRegistry.h"
#include "chipsdk/task/peq/GetAudioPathTask.h"
#include "chipsdk/task/peq/GetEqSettingsTask.h"
#include "chipsdk/task/peq/GetEqUiSettingsTask.h"
#include "chipsdk/task/peq/RealtimeUpdatePeqTask.h"
#include "chipsdk/task/peq/SavePeqDataTask.h"
#include "chipsdk/task/peq/SetPeqGroupIndexTask.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <variant>

namespace chipsdk {

namespace {

constexpr unsigned int kErrorLevel = 0;
constexpr const char* kSetStep = ", step = doSetEQSettings, warning: ";

// Every number of the record that the curve is made from: the gains, the calibration and the bands in use.
bool allFinite(const EqPayload& equaliser)
{
    // A single NaN or infinity would carry on through the arithmetic of the design, so these are
    // ruled out first.
    if (!std::isfinite(equaliser.calibration) || !std::isfinite(equaliser.left_gain) ||
        !std::isfinite(equaliser.right_gain))
        return false;
    // The count comes with the record, so it is held to the array: -3 checks no band, and a count
    // above kBandSlots checks just the slots there are. Slots beyond the count may hold anything.
    const int used = std::clamp(equaliser.band_count, 0, EqPayload::kBandSlots);
    return std::all_of(equaliser.bands, equaliser.bands + used, [](const EqPayload::Band& band) {
        return std::isfinite(band.gain_value) && std::isfinite(band.frequency) && std::isfinite(band.q_value);
    });
}

} // namespace

MarloPeqControl::MarloPeqControl(int handle, std::shared_ptr<AbstractHost> host, IApiScheduleListener* listener)
    : MarloCommonControl(handle, std::move(host), listener)
{
    mTag = ByteUtility::HandleTag("MarloPeqControl", handle);
    mLockerKey = kLockerKey;
}

bool MarloPeqControl::execApi(ApiObject api)
{
    switch (api.api) {
        case MarloApi::GET_ALL_EQ_SETTINGS:
        case MarloApi::GET_RUNNING_EQ_SETTINGS:
            // Both queries share one handler, which tells them apart by the call's API value, so
            // the call is passed on whole.
            doGetEQSetting(std::move(api));
            return true;
        case MarloApi::SET_EQ_SETTINGS:
            doSetEQSetting(std::move(api));
            return true;
        // Nothing is reported for a call of another kind; the false return alone tells the caller.
        default:
            MarloLogger::getInstance().log(mHandle, kErrorLevel, "tag = " + mTag + ", warning = unknown Api");
            return false;
    }
}

void MarloPeqControl::doGetEQSetting(ApiObject api)
{
    // Both the settings and the UI task get this flag, so they cover the same range of sets.
    const bool queryAll = api.api == MarloApi::GET_ALL_EQ_SETTINGS;
    auto path = std::make_shared<GetAudioPathTask>(mHandle);
    auto settings = std::make_shared<GetEqSettingsTask>(mHandle);
    settings->mIsQueryAll = queryAll;
    settings->mIsNeedReport = true;
    auto ui = std::make_shared<GetEqUiSettingsTask>(mHandle);
    ui->mIsQueryAll = queryAll;
    ui->mIsNeedReport = true;
    // The first task starts at once, and its answer is processed under this lock on the receive thread: holding
    // the lock until the UI task is filed means the settings task always finds it there to drop.
    ControlLock lock(*this);
    addTask(path);
    addTask(settings);
    addTask(ui);
    // Files the very task that was queued, not a copy, so that dropping it affects the queued one.
    addSkipTask(SkipType::PEQ_UI, ui);
}

void MarloPeqControl::doSetEQSetting(ApiObject api)
{
    const int categoryId = ApiNumber::toInt32(api.value1);
    const uint8_t saveFlag = ApiNumber::lowByte(api.value2);
    // A call without an equaliser record carries no bands, as a record with index -1.
    EqPayload equaliser;
    equaliser.index = kNoBands;
    if (const EqPayload* record = api.data ? std::get_if<EqPayload>(api.data.get()) : nullptr) equaliser = *record;
    // The record was copied above, so the call can let go of it here.
    api.data.reset();
    std::shared_ptr<const PreparedEqualiser> prepared = std::move(api.preparedEqualiser);

    const auto device = DeviceRegistry::current()->GetHandlerByHandle(static_cast<unsigned short>(mHandle));
    // A device the registry does not know gets type -1 and so skips the partner check below.
    const int deviceType = device ? device->GetDeviceType() : -1;
    const bool partnerPresent = device && device->IsPartnerExisting();
    // Every store on an earbud pair writes to the partner first; to an absent partner those writes would only
    // time out, and the time-out drops every call waiting on the device. So any non-zero save flag is checked.
    if (deviceType == kEarbudPair && saveFlag != 0 && !partnerPresent) {
        refuse(kCodeNoPartner, STATUS_CANCEL, "Please check partner connection status.", "partner doesn't exist.");
        return;
    }

    // -1 means that no set is stored for this category. That ends a plain selection, but for a
    // user category with bands it just marks a first save.
    const int eqIndex = PeqDataMap::getInstance()->GetPeqData(mHandle)->getEqIndexByCategoryId(categoryId);
    // For these categories the bands and the save flag have no effect. Negative ids also land here
    // and are refused unless the lookup finds them.
    if (categoryId <= kLastPresetCategoryId) {
        if (eqIndex == -1) {
            refuse(kCodeSelected, STATUS_CANCEL, "Please set valid EQ index.", "EQ index is invalid.");
            return;
        }
        selectStored(eqIndex);
        return;
    }
    if (categoryId > kLastUserCategoryId) {
        refuse(kCodeSelected, STATUS_CANCEL, "",
               "EQ index range is 0~104, and the eqPayload should not be null if index is 101~104.");
        return;
    }
    // Without bands the call can only select, so something must have been stored for the category
    // before.
    if (equaliser.index == kNoBands) {
        if (eqIndex == -1) {
            refuse(kCodeSelected, STATUS_CANCEL, "Please save EQ data first.", "EQ index is invalid.");
            return;
        }
        selectStored(eqIndex);
        return;
    }
    applyUserEqualiser(categoryId, saveFlag, equaliser, eqIndex, deviceType, std::move(prepared));
}

void MarloPeqControl::prepareCall(ApiObject& api)
{
    if (api.api != MarloApi::SET_EQ_SETTINGS || !api.data) return;
    const EqPayload* equaliser = std::get_if<EqPayload>(api.data.get());
    const int categoryId = ApiNumber::toInt32(api.value1);
    // These tests mirror the ones that lead to the design in doSetEQSetting and
    // applyUserEqualiser, so keep them in step. Returning early refuses nothing: the call gets its
    // result when it runs.
    if (!equaliser || equaliser->index == kNoBands || categoryId <= kLastPresetCategoryId ||
        categoryId > kLastUserCategoryId || !allFinite(*equaliser))
        return;
    api.preparedEqualiser = std::make_shared<const PreparedEqualiser>(design(api.handle, *equaliser));
}

// The rates are read once and used both for the design and for the record of it, because the
// coefficients hold for those rates alone.
PreparedEqualiser MarloPeqControl::design(int handle, const EqPayload& equaliser)
{
    const auto data = PeqDataMap::getInstance()->GetPeqData(handle);
    const PeqConverter converter;
    const PeqUiDataStru ui = converter.convertToEqUiDataStru(converter.convertToEqPayload2(equaliser));
    PreparedEqualiser prepared;
    const std::map<PeqData::Rate, double> rates = data->getSupportedRate();
    for (const auto& [rate, hz] : rates) prepared.rates[rate] = hz;
    // If no coefficients come back, the field stays empty, and applyUserEqualiser turns that into
    // a STATUS_FAIL result.
    if (const auto sets = data->genRateCoefParamStruct(rates, ui))
        prepared.coefficients = converter.convertToEqCoefPayload(*sets);
    return prepared;
}

void MarloPeqControl::selectStored(int eqIndex)
{
    auto select = std::make_shared<SetPeqGroupIndexTask>(mHandle);
    select->mEqIndex = eqIndex;
    queueReportedTask(std::move(select));
}

void MarloPeqControl::applyUserEqualiser(int categoryId, uint8_t saveFlag, const EqPayload& equaliser, int eqIndex,
                                         int deviceType, std::shared_ptr<const PreparedEqualiser> prepared)
{
    // The failures below carry the code of the operation that was asked for, applying or storing.
    const uint32_t code = saveFlag == 0 ? kCodeApplied : kCodeStored;
    // Must come before the design: prepareCall skips such records, so the code below would
    // otherwise design from them.
    if (!allFinite(equaliser)) {
        refuse(code, STATUS_FAIL, "Equaliser values must be finite numbers.", "equaliser value is not finite.");
        return;
    }
    const auto data = PeqDataMap::getInstance()->GetPeqData(mHandle);
    const PeqConverter converter;
    const MarloEQPayload curve = converter.convertToEqPayload2(equaliser);
    const PeqUiDataStru ui = converter.convertToEqUiDataStru(curve);
    std::map<int, double> rates;
    for (const auto& [rate, hz] : data->getSupportedRate()) rates[rate] = hz;
    // Example: a curve prepared for one rate is dropped when the device data now list two.
    // Comparing doubles exactly works here because both maps are filled from getSupportedRate.
    if (!prepared || prepared->rates != rates) {
        MarloLogger::getInstance().log(mHandle, 2,
                                       "tag = " + mTag + kSetStep + "equaliser designed when the call ran.");
        prepared = std::make_shared<const PreparedEqualiser>(design(mHandle, equaliser));
    }
    if (!prepared->coefficients) {
        refuse(code, STATUS_FAIL, "Equaliser cannot be designed.", "equaliser cannot be designed.");
        return;
    }
    // A reference into the prepared object, so "prepared" must not be reset or replaced while it
    // is in use.
    const std::vector<uint8_t>& coefficients = *prepared->coefficients;

    auto update = std::make_shared<RealtimeUpdatePeqTask>(mHandle);
    update->mCoefPayload = coefficients;
    // Without a save the update is the only task, so it is the one that reports.
    if (saveFlag == 0) {
        queueReportedTask(std::move(update));
        return;
    }
    // The save gets the same coefficients as the update, so the stored curve matches the one being
    // played. Example for its index: a category already stored at 3 is written to 3 again, while a
    // new one goes to 6 when the record size is 5.
    auto save = std::make_shared<SavePeqDataTask>(mHandle);
    save->mCategoryId = categoryId;
    save->mPeqUiData = ui;
    save->mPeqUiExtData = converter.convertToEqUiExtDataStru(categoryId, curve);
    save->mCoefPayload = coefficients;
    save->mTargetMode = deviceType == kEarbudPair ? SavePeqDataTask::kPartnerThenDevice : SavePeqDataTask::kDeviceOnly;
    // A category stored for the first time goes behind every set the headset lists.
    save->mEqIndex = eqIndex != -1 ? eqIndex : data->getEqRecordSize() + 1;
    // The headset plays the new curve at once; the save reports for both.
    ControlLock lock(*this);
    // Added first and without a report of its own; the lock keeps others that take it from
    // queueing between the two.
    addTask(std::move(update));
    queueReportedTask(std::move(save));
}

// The warning goes to the log and the text to the caller; the text may be empty. Callers here use
// STATUS_CANCEL for a call that does not fit the categories or the partner's state, and
// STATUS_FAIL for a curve that cannot be made.
void MarloPeqControl::refuse(uint32_t code, StatusCode status, const std::string& text, const std::string& warning)
{
    MarloLogger::getInstance().log(mHandle, kErrorLevel, "tag = " + mTag + kSetStep + warning);
    BaseMessage message;
    message.code = code;
    message.status = status;
    message.setText(text);
    updateResult(message);
}

} // namespace chipsdk
