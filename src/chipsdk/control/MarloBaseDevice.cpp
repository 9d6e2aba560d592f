#include "chipsdk/control/MarloBaseDevice.h"

#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/base/EnumUtility.h"
#include "chipsdk/control/custom/MarloCustomProgramControl.h"
#include "chipsdk/control/fota/MarloBtHidFotaControl.h"
#include "chipsdk/control/fota/MarloFotaControl.h"
#include "chipsdk/control/fota/MarloLEAFotaControl.h"
#include "chipsdk/control/fota/MarloLEARelayFotaControl.h"
#include "chipsdk/control/fota/MarloRelayFotaControl.h"
#include "chipsdk/control/game_audio/MarloDspControl.h"

#include <cstdio>
#include <exception>
#include <utility>

namespace chipsdk {

namespace {

// The teardown order of the controls.
constexpr std::array<DeviceControl, kDeviceControlCount> kDestroyOrder{
    DeviceControl::Common,    DeviceControl::Mmi,       DeviceControl::Peq,          DeviceControl::Fota,
    DeviceControl::LeaFota,   DeviceControl::RelayFota, DeviceControl::LeaRelayFota, DeviceControl::CustomProgram,
    DeviceControl::BtHidFota, DeviceControl::Dsp,       DeviceControl::Lea,          DeviceControl::LogDump,
};

} // namespace

// ---- the schedule listener ----

void MarloBaseDevice::ApiScheduleListener::onScheduleUpdated(ApiObject api)
{
    std::string lockerKey;
    if (auto scheduler = mOwner.apiScheduler()) lockerKey = scheduler->currentLockerKey();
    if ((api.handle & 0xFF) == 0) {
        if (!mOwner.execApi(api)) mOwner.reportCallNotRun(api, lockerKey, "ret == false");
        return;
    }
    std::shared_ptr<MarloBaseDevice> remote = mOwner.findRemoteDevice(api.handle);
    if (!remote) {
        mOwner.reportCallNotRun(api, lockerKey, "remote device gone");
        return;
    }
    if (!remote->execApi(api)) remote->reportCallNotRun(api, lockerKey, "ret == false");
}

void MarloBaseDevice::ApiScheduleListener::onScheduleTimeout(ApiObject api)
{
    MarloLogger::getInstance().log(
        mOwner.getHandle(), 2,
        "tag = ApiScheduleListener, warning = timeout " + EnumUtility::enum_to_string(api.getApiEnum()));
}

void MarloBaseDevice::ApiScheduleListener::onScheduleComplete(std::string lockerKey)
{
    mOwner.completeApi(lockerKey);
}

void MarloBaseDevice::ApiScheduleListener::onScheduleCallComplete(std::string lockerKey, uint64_t callId)
{
    if (auto scheduler = mOwner.apiScheduler()) scheduler->notifyScheduleComplete(lockerKey, callId);
}

void MarloBaseDevice::ApiScheduleListener::onScheduleClear(std::string lockerKey)
{
    mOwner.clearApi(lockerKey);
}

// ---- construction ----

MarloBaseDevice::MarloBaseDevice(int handle, std::shared_ptr<GeneralHost> host, const std::string& className)
    : mHandle(handle), mHost(std::move(host)), mListener(std::make_unique<ApiScheduleListener>(*this))
{
    setHandleAndTag(handle, className);
}

MarloBaseDevice::~MarloBaseDevice()
{
    destroyControl();
    std::shared_ptr<ApiScheduler> scheduler;
    {
        std::lock_guard<std::mutex> guard(mSchedulerLock);
        scheduler = std::move(mScheduler);
    }
    if (scheduler) scheduler->clear();
}

void MarloBaseDevice::setHandleAndTag(int handle, const std::string& className)
{
    mHandle.store(handle);
    mTag = ByteUtility::HandleTag(className, handle);
}

std::string MarloBaseDevice::tag() const
{
    return mTag.get();
}

std::shared_ptr<GeneralHost> MarloBaseDevice::getHost() const
{
    std::lock_guard<std::mutex> guard(mHostLock);
    return mHost;
}

// ---- lifecycle ----

int MarloBaseDevice::initializeDevice()
{
    std::shared_ptr<GeneralHost> host = getHost();
    if (!host) {
        MarloLogger::getInstance().log(getHandle(), 2, "tag = " + tag() + ", warning = no host");
        return -1;
    }
    if (auto link = host->GetLinkParam()) setHidParam(link->getVendorId(), link->getProductId());
    if (!host->openBus()) {
        MarloLogger::getInstance().log(getHandle(), 2, "tag = " + tag() + ", warning = open fail");
        return -1;
    }
    host->start();
    {
        std::lock_guard<std::mutex> guard(mSchedulerLock);
        if (mScheduler) mOldSchedulers.push_back(std::move(mScheduler));
        mScheduler = std::make_shared<ApiScheduler>(getHandle(), mListener.get());
    }
    initControl();
    mInitialized.store(true);
    return 1;
}

void MarloBaseDevice::closeDevice()
{
    stop();
    std::shared_ptr<ApiScheduler> scheduler;
    {
        std::lock_guard<std::mutex> guard(mSchedulerLock);
        scheduler = mScheduler;
        if (mScheduler) mOldSchedulers.push_back(std::move(mScheduler));
    }
    if (scheduler) scheduler->clear();
    std::shared_ptr<GeneralHost> host;
    {
        std::lock_guard<std::mutex> guard(mHostLock);
        host = std::move(mHost);
    }
    if (host) host->closeBus();
    destroyControl();
    MarloLogger::getInstance().setLogEnqueueCallback(getHandle(), nullptr);
    mInitialized.store(false);
}

void MarloBaseDevice::stop()
{
    if (auto scheduler = apiScheduler()) scheduler->stop();
    if (auto host = getHost()) host->Stop();
}

void MarloBaseDevice::setHidParam(uint16_t vendorId, uint16_t productId)
{
    mHidVendorId.store(vendorId);
    mHidProductId.store(productId);
}

void MarloBaseDevice::RegisterSetLogEnqueueCallback(LogCallback callback)
{
    MarloLogger::getInstance().setLogEnqueueCallback(getHandle(), callback);
}

void MarloBaseDevice::registerUpdateApiResultCallback(UpdateApiResultCallback callback)
{
    mApiResultCallback.store(callback);
}

int MarloBaseDevice::GetLibVersion(char* buffer, int size) const
{
    if (buffer != nullptr && size > 0) std::snprintf(buffer, static_cast<std::size_t>(size), "%s", kLibVersion);
    return 0;
}

// ---- controls ----

void MarloBaseDevice::initControl()
{
    char version[7] = {};
    GetLibVersion(version, sizeof(version));
    MarloLogger::getInstance().log(getHandle(), 3, "tag = " + tag() + ", step = initControl " + version);
    destroyControl();
}

void MarloBaseDevice::destroyControl()
{
    std::array<std::shared_ptr<MarloCommonControl>, kDeviceControlCount> taken;
    {
        std::lock_guard<std::mutex> guard(mDeviceMutex);
        taken.swap(mControls);
    }
    // Torn down outside the device mutex: destroy() waits for the host's dispatches, which may be asking for a
    // control of this device.
    for (DeviceControl kind : kDestroyOrder) {
        auto& control = taken[static_cast<std::size_t>(kind)];
        if (!control) continue;
        try {
            control->destroy();
        } catch (const std::exception& error) {
            MarloLogger::getInstance().log(
                getHandle(), 1, "tag = " + tag() + ", exception = " + controlName(kind) + " " + error.what());
        }
        control.reset();
    }
}

std::shared_ptr<MarloCommonControl> MarloBaseDevice::control(DeviceControl kind)
{
    std::shared_ptr<MarloCommonControl> result;
    {
        std::lock_guard<std::mutex> guard(mDeviceMutex);
        auto& slot = mControls[static_cast<std::size_t>(kind)];
        if (!slot) {
            slot = createDeviceControl(kind, getHandle(), getHost(), mListener.get());
            if (slot) {
                slot->init();
                slot->registerUpdateApiResultCallback(mApiResultCallback.load());
            }
        }
        result = slot;
    }
    if (result && isFotaControl(kind))
        result->setTargetDeviceRole(static_cast<MarloCmdRecipient>(mTargetDevice.load()));
    return result;
}

std::shared_ptr<MarloCommonControl> MarloBaseDevice::existingControl(DeviceControl kind) const
{
    std::lock_guard<std::mutex> guard(mDeviceMutex);
    return mControls[static_cast<std::size_t>(kind)];
}

std::array<std::shared_ptr<MarloCommonControl>, kDeviceControlCount> MarloBaseDevice::controlsSnapshot() const
{
    std::lock_guard<std::mutex> guard(mDeviceMutex);
    return mControls;
}

std::shared_ptr<MarloFotaControl> MarloBaseDevice::getMarloFotaControl()
{
    return std::dynamic_pointer_cast<MarloFotaControl>(control(DeviceControl::Fota));
}

std::shared_ptr<MarloLEAFotaControl> MarloBaseDevice::getMarloLEAFotaControl()
{
    return std::dynamic_pointer_cast<MarloLEAFotaControl>(control(DeviceControl::LeaFota));
}

std::shared_ptr<MarloLEARelayFotaControl> MarloBaseDevice::getMarloLEARelayFotaControl()
{
    return std::dynamic_pointer_cast<MarloLEARelayFotaControl>(control(DeviceControl::LeaRelayFota));
}

std::shared_ptr<MarloRelayFotaControl> MarloBaseDevice::getMarloRelayFotaControl()
{
    return std::dynamic_pointer_cast<MarloRelayFotaControl>(control(DeviceControl::RelayFota));
}

std::shared_ptr<MarloBtHidFotaControl> MarloBaseDevice::getMarloBtHidFotaControl()
{
    return std::dynamic_pointer_cast<MarloBtHidFotaControl>(control(DeviceControl::BtHidFota));
}

std::shared_ptr<MarloDspControl> MarloBaseDevice::GetMarloDspControl()
{
    return std::dynamic_pointer_cast<MarloDspControl>(control(DeviceControl::Dsp));
}

std::shared_ptr<MarloCustomProgramControl> MarloBaseDevice::getMarloCustomProgramControl()
{
    return std::dynamic_pointer_cast<MarloCustomProgramControl>(control(DeviceControl::CustomProgram));
}

// ---- firmware update ----

std::optional<DeviceControl> MarloBaseDevice::chosenFotaControl() const
{
    const bool leAudio = mConnectionMode.load() == 1;
    switch (mTargetDevice.load()) {
        case 0:
        case 1:
            return leAudio ? DeviceControl::LeaFota : DeviceControl::Fota;
        case 4:
        case 5:
        case 6:
            return leAudio ? DeviceControl::LeaRelayFota : DeviceControl::RelayFota;
        case 7:
            return DeviceControl::BtHidFota;
        default:
            return std::nullopt;
    }
}

std::shared_ptr<BaseFotaControl> MarloBaseDevice::chosenUpdateControl()
{
    const auto kind = chosenFotaControl();
    return kind ? std::dynamic_pointer_cast<BaseFotaControl>(control(*kind)) : nullptr;
}

bool MarloBaseDevice::GetDfuCommitFlag() const
{
    // Not made here: the engine asks on every disconnection, and a control made now has no commit running.
    const auto kind = chosenFotaControl();
    const auto chosen = kind ? existingControl(*kind) : nullptr;
    return chosen && chosen->GetCommitFlag();
}

void MarloBaseDevice::requestDFUInfo()
{
    if (auto chosen = chosenUpdateControl()) chosen->requestDFUInfo();
}

void MarloBaseDevice::registerUpdateResultCallback(UpdateResultCallback callback)
{
    if (auto chosen = chosenUpdateControl()) chosen->registerUpdateResultCallback(callback);
    const uint8_t target = mTargetDevice.load();
    if (target >= 4 && target <= 6) {
        if (auto custom = control(DeviceControl::CustomProgram)) custom->registerUpdateResultCallback(callback);
    }
}

void MarloBaseDevice::setPingTimerFlag(bool enabled)
{
    if (auto chosen = chosenUpdateControl()) chosen->setPingTimerFlag(enabled);
}

void MarloBaseDevice::startDataTransfer(FotaSettings settings)
{
    if (auto chosen = chosenUpdateControl()) chosen->startDataTransfer(settings);
}

void MarloBaseDevice::applyNewFirmware(uint32_t batteryThreshold)
{
    if (auto chosen = chosenUpdateControl()) chosen->startCommitProcess(batteryThreshold);
}

void MarloBaseDevice::CancelDfu()
{
    if (auto chosen = chosenUpdateControl()) chosen->StopCurrentTaskAndCancelFota();
}

void MarloBaseDevice::clearResource()
{
    if (auto chosen = chosenUpdateControl()) chosen->clearResource();
}

void MarloBaseDevice::programCustomPartition(const char* binFilePath, uint32_t partitionAddress, uint8_t storageType,
                                             uint8_t recipient)
{
    if (auto custom = getMarloCustomProgramControl())
        custom->programCustomPartition(binFilePath, partitionAddress, storageType, recipient);
}

void MarloBaseDevice::getDfuBinPackageInfo(std::string path, FOTA_PACKAGE_HEAD* head) const
{
    if (head == nullptr) return;
    if (!FotaPackageHeadReader::read(path, *head))
        MarloLogger::getInstance().log(getHandle(), 2, "tag = " + tag() + ", warning = " + path + " open fail.");
}

// ---- API calls ----

void MarloBaseDevice::addApi(std::shared_ptr<BaseApiScheduleData> data)
{
    if (!data || data->apiObject.api == ApiObject::kNoApi) {
        MarloLogger::getInstance().log(getHandle(), 2, "tag = " + tag() + ", warning = apiObj is null");
        return;
    }
    if (auto scheduler = apiScheduler()) scheduler->scheduleApi(std::move(data));
}

bool MarloBaseDevice::execApi(ApiObject api)
{
    const std::optional<DeviceControl> kind = controlForApi(api.api);
    std::shared_ptr<MarloCommonControl> target = kind ? control(*kind) : nullptr;
    bool handled = false;
    if (target) {
        try {
            handled = target->runApi(api);
        } catch (const std::exception& error) {
            MarloLogger::getInstance().log(getHandle(), 1, "tag = " + tag() + ", exception = " + error.what());
        }
    }
    if (!handled)
        MarloLogger::getInstance().log(getHandle(), 2,
                                       "tag = " + tag() + ", warning = API (" +
                                           EnumUtility::enum_to_string(api.getApiEnum()) + ") : ret == false");
    return handled;
}

void MarloBaseDevice::reportCallNotRun(const ApiObject& api, const std::string& lockerKey, const std::string& reason)
{
    BaseMessage message(BaseMessage::kNoCode, STATUS_FAIL,
                        "API (" + EnumUtility::enum_to_string(api.getApiEnum()) + ") : " + reason);
    if (UpdateApiResultCallback callback = mApiResultCallback.load()) {
        try {
            callback(message);
        } catch (const std::exception& error) {
            MarloLogger::getInstance().log(getHandle(), 1, "tag = " + tag() + ", exception = " + error.what());
        }
    }
    completeApi(lockerKey);
}

void MarloBaseDevice::completeApi(const std::string& lockerKey)
{
    if (auto scheduler = apiScheduler()) scheduler->notifyScheduleComplete(lockerKey);
}

void MarloBaseDevice::clearApi(const std::string&)
{
    if (auto scheduler = apiScheduler()) scheduler->clear();
}

std::shared_ptr<ApiScheduler> MarloBaseDevice::apiScheduler() const
{
    std::lock_guard<std::mutex> guard(mSchedulerLock);
    return mScheduler;
}

std::shared_ptr<MarloBaseDevice> MarloBaseDevice::findRemoteDevice(uint16_t) const
{
    return nullptr;
}

} // namespace chipsdk
