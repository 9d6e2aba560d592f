// The flat interface's first generation (declared in ZozevaVEVApi.h): one device, named by the ids last given to
// initializeZozevaVEV.

#include "chipsdk/records/dsp/GameChatBalanceDataMap.h"
#include "chipsdk/records/fota/FotaDataMap.h"
#include "chipsdk/records/fota/FotaSettings.h"
#include "chipsdk/sdk/FlatInterfaceSupport.h"
#include "chipsdk/sdk/ZozevaVEVApi.h"

#include <functional>
#include <mutex>
#include <utility>

using chipsdk::FotaSettings;
using chipsdk::MarloBaseDevice;
using chipsdk::MarloLocalDevice;
using chipsdk::ZozevaVEV;

namespace {

constexpr int kNoDevice = -1;
constexpr int32_t kLowestThreshold = -9600;
constexpr int32_t kHighestThreshold = 9600;
constexpr uint32_t kCodeSetBalance = 6001;
// The values of the balance block a caller reaches: the first, the second and the fourth.
constexpr std::size_t kSetting0Value = 0;
constexpr std::size_t kEffectiveValue = 1;
constexpr std::size_t kFailureValue = 3;

// The module's state. Guarded, although callers are to use the first generation from one thread at a time: a
// forgotten rule must not become a torn text.
class FirstGeneration {
public:
    static FirstGeneration& instance()
    {
        static FirstGeneration state;
        return state;
    }

    void setIds(uint16_t vid, uint16_t pid)
    {
        std::lock_guard<std::mutex> guard(mLock);
        mVid = vid;
        mPid = pid;
    }
    std::shared_ptr<MarloLocalDevice> device() const
    {
        const auto [vid, pid] = ids();
        return ZozevaVEV::getInstance()->GetHandler(vid, pid);
    }
    // The handle of the device, or a negative value without one.
    int handle() const
    {
        const auto [vid, pid] = ids();
        return ZozevaVEV::getInstance()->GetHandlerIndex(vid, pid);
    }
    void changeSettings(const std::function<void(FotaSettings&)>& edit)
    {
        std::lock_guard<std::mutex> guard(mLock);
        edit(mSettings);
    }
    FotaSettings settings() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mSettings;
    }
    GameChatBalanceSettings balance() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mBalance;
    }
    void setBalance(const GameChatBalanceSettings& balance)
    {
        std::lock_guard<std::mutex> guard(mLock);
        mBalance = balance;
    }

private:
    std::pair<uint16_t, uint16_t> ids() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        return {mVid, mPid};
    }

    mutable std::mutex mLock;
    uint16_t mVid = 0;
    uint16_t mPid = 0;
    FotaSettings mSettings;
    // The balance values kept while no device has the ids.
    GameChatBalanceSettings mBalance{};
};

FirstGeneration& module()
{
    return FirstGeneration::instance();
}

// Runs `operation` on the device of the stored ids; nothing without one.
template <typename Operation>
void onDevice(Operation&& operation)
{
    if (auto device = module().device()) operation(*device);
}

bool inRange(int32_t threshold)
{
    return threshold >= kLowestThreshold && threshold <= kHighestThreshold;
}

} // namespace

extern "C" {

void registerSetLogEnqueueCallback(ZozevaVEVLogCallback callback)
{
    ZozevaVEV::getInstance()->registerSetLogEnqueueCallback(callback);
}

void setConnectedDeviceType(unsigned char type)
{
    ZozevaVEV::getInstance()->setConnectedDeviceType(type);
}

int initializeZozevaVEV(unsigned short vid, unsigned short pid)
{
    module().setIds(vid, pid);
    return ZozevaVEV::getInstance()->initializeSDK(vid, pid);
}

void closeZozevaVEV()
{
    CloseZozevaVEVEx();
}

void setBatteryLevel(int threshold)
{
    module().changeSettings([threshold](FotaSettings& settings) { settings.mBatteryThreshold = threshold; });
}

void setDfuAgentFilepath(const char* path)
{
    if (path == nullptr) return;
    module().changeSettings([path](FotaSettings& settings) { settings.mAgentBinPath = path; });
}

void setDfuPartnerFilepath(const char* path)
{
    if (path == nullptr) return;
    module().changeSettings([path](FotaSettings& settings) { settings.mPartnerBinPath = path; });
}

void setDfuMode(int mode)
{
    const int handle = module().handle();
    if (handle < 0) return;
    if (auto data = chipsdk::FotaDataMap::getInstance()->GetFotaData(static_cast<short>(handle)))
        data->mFotaMode.store(static_cast<chipsdk::FotaMode>(mode));
}

void requestDFUInfo()
{
    onDevice([](MarloBaseDevice& device) { device.requestDFUInfo(); });
}

void registerUpdateResultCallback(ZozevaVEVUpdateResultCallback callback)
{
    onDevice([callback](MarloBaseDevice& device) { device.registerUpdateResultCallback(callback); });
}

void registerUpdateApiResultCallback(ZozevaVEVResultCallback callback)
{
    onDevice([callback](MarloBaseDevice& device) { device.registerUpdateApiResultCallback(callback); });
}

void setTargetDevice(unsigned char target)
{
    onDevice([target](MarloBaseDevice& device) { device.setTargetDevice(target); });
}

void setPingTimerFlag(bool flag)
{
    onDevice([flag](MarloBaseDevice& device) { device.setPingTimerFlag(flag); });
}

void startDataTransfer()
{
    // The copy keeps the module record's own target device (0).
    const FotaSettings settings = module().settings();
    onDevice([&settings](MarloBaseDevice& device) { device.startDataTransfer(settings); });
}

void applyNewFirmware(int batteryThreshold)
{
    onDevice([=](MarloBaseDevice& device) { device.applyNewFirmware(static_cast<uint32_t>(batteryThreshold)); });
}

void StopDataTransfer()
{
    onDevice([](MarloBaseDevice& device) { device.CancelDfu(); });
}

void clearResource()
{
    onDevice([](MarloBaseDevice& device) { device.clearResource(); });
}

void programCustomPartition(const char* path, unsigned int address, unsigned char storageType, unsigned char recipient)
{
    if (path == nullptr) return;
    onDevice([=](MarloBaseDevice& device) { device.programCustomPartition(path, address, storageType, recipient); });
}

int getConnectedDeviceType()
{
    auto device = module().device();
    return device ? device->getConnectedDeviceType() : kNoDevice;
}

int getProductCategory()
{
    auto device = module().device();
    return device ? device->GetProductCategory() : kNoDevice;
}

void GetDeviceType()
{
    onDevice([](MarloBaseDevice& device) { device.getDeviceType(); });
}

void GetTwsConnectStatus()
{
    onDevice([](MarloBaseDevice& device) { device.getTwsConnectStatus(); });
}

void GetAgentChannel()
{
    onDevice([](MarloBaseDevice& device) { device.getAgentChannel(); });
}

void GetBatteryInfo()
{
    onDevice([](MarloBaseDevice& device) { device.getBatteryInfo(); });
}

void GetSidetoneLevel()
{
    onDevice([](MarloBaseDevice& device) { device.getSidetoneLevel(); });
}

void SetSidetoneLevel(int sidetone_level)
{
    onDevice([=](MarloBaseDevice& device) { device.SetSidetoneLevel(sidetone_level); });
}

void CheckRemoteStatus()
{
    onDevice([](MarloBaseDevice& device) { device.CheckRemoteStatus(); });
}

void GetDeviceInfo()
{
    onDevice([](MarloBaseDevice& device) { device.getDeviceInfo(); });
}

void GetAllEQSettings()
{
    onDevice([](MarloBaseDevice& device) { device.getAllEQSettings(); });
}

void GetRunningEQSetting()
{
    onDevice([](MarloBaseDevice& device) { device.getRunningEQSetting(); });
}

void SetEQSetting(int eq_categoryId, EqPayload payload, unsigned char eq_saveOrNot)
{
    onDevice([&](MarloBaseDevice& device) { device.setEQSetting(eq_categoryId, payload, eq_saveOrNot); });
}

void GetAncSettings()
{
    onDevice([](MarloBaseDevice& device) { device.GetAncSettings(); });
}

void SetAncSettings(AncSettings settings, int anc_saveOrNot)
{
    onDevice([&](MarloBaseDevice& device) { device.SetAncSettings(settings, anc_saveOrNot); });
}

void GetGameChatBalanceSettings()
{
    onDevice([](MarloBaseDevice& device) { device.GetGameChatBalanceSettings(); });
}

void GetGameChatMixRatio()
{
    onDevice([](MarloBaseDevice& device) { device.GetGameChatMixRatio(); });
}

void SetGameChatMixRatio(int ratio)
{
    onDevice([=](MarloBaseDevice& device) { device.SetGameChatMixRatio(static_cast<unsigned int>(ratio)); });
}

void GetGameMicVolume()
{
    onDevice([](MarloBaseDevice& device) { device.GetGameMicVolume(); });
}

void SetGameMicVolume(int volume)
{
    onDevice([=](MarloBaseDevice& device) { device.SetGameMicVolume(static_cast<unsigned int>(volume)); });
}

void GetGestureStatus()
{
    onDevice([](MarloBaseDevice& device) { device.GetGestureStatus(); });
}

void SetGestureStatus(GestureSettings settings)
{
    onDevice([&](MarloBaseDevice& device) { device.SetGestureStatus(settings); });
}

void GetMmiState()
{
    onDevice([](MarloBaseDevice& device) { device.GetMmiState(); });
}

void HandlePhone(int action)
{
    onDevice([=](MarloBaseDevice& device) { device.HandlePhone(static_cast<unsigned int>(action)); });
}

int getDfuBinPackageInfo(const char* path, char* info)
{
    const int handle = module().handle();
    return handle < 0 ? kNoDevice : GetDfuBinPackageInfoEx(static_cast<unsigned short>(handle), path, info);
}

void GetDeviceInfoResult(DeviceInfo* agent, DeviceInfo* partner)
{
    const int handle = module().handle();
    if (handle >= 0) GetDeviceInfoResultEx(static_cast<unsigned short>(handle), agent, partner);
}

int GetEqSettingsBySeqNum(int position, EqSettings* out)
{
    const int handle = module().handle();
    return handle < 0 ? kNoDevice : GetEqSettingsBySeqNumEx(static_cast<unsigned short>(handle), position, out);
}

int GetEqSettingsByCategoryId(int category_id, EqSettings* out)
{
    const int handle = module().handle();
    return handle < 0 ? kNoDevice : GetEqSettingsByCategoryIdEx(static_cast<unsigned short>(handle), category_id, out);
}

void GetAncSettingsResult(AncSettings* out)
{
    const int handle = module().handle();
    if (handle >= 0) GetAncSettingsResultEx(static_cast<unsigned short>(handle), out);
}

int GetGestureStatusResult(GestureSettings* out)
{
    const int handle = module().handle();
    return handle < 0 ? kNoDevice : GetGestureStatusResultEx(static_cast<unsigned short>(handle), out);
}

void GetGameChatBalanceSettingsResult(GameChatBalanceSettings* out)
{
    if (out == nullptr) return;
    const int handle = module().handle();
    if (handle < 0) {
        *out = module().balance();
        return;
    }
    const auto block = chipsdk::GameChatBalanceDataMap::getInstance()->GetGameChatBalanceData(handle)->getBlock();
    out->setting0 = static_cast<int32_t>(block.mValues[kSetting0Value]);
    out->effective_threshold = static_cast<int32_t>(block.mValues[kEffectiveValue]);
    out->failure_threshold = static_cast<int32_t>(block.mValues[kFailureValue]);
}

void SetGameChatBalanceSettings(const GameChatBalanceSettings* in)
{
    if (in == nullptr) return;
    auto device = module().device();
    const char* refusal = nullptr;
    if (!inRange(in->effective_threshold))
        refusal = "effective_threshold is out of range";
    else if (!inRange(in->failure_threshold))
        refusal = "failure_threshold is out of range";
    if (refusal != nullptr) {
        if (device) device->UpdateFailResult(chipsdk::BaseMessage(kCodeSetBalance, chipsdk::STATUS_FAIL, refusal));
        return;
    }
    if (!device) {
        module().setBalance(*in);
        return;
    }
    const auto data = chipsdk::GameChatBalanceDataMap::getInstance()->GetGameChatBalanceData(device->getHandle());
    chipsdk::GameChatBalanceBlock block = data->getBlock();
    block.mValues[kSetting0Value] = static_cast<uint32_t>(in->setting0);
    block.mValues[kEffectiveValue] = static_cast<uint32_t>(in->effective_threshold);
    block.mValues[kFailureValue] = static_cast<uint32_t>(in->failure_threshold);
    data->setBlock(block);
    device->SetGameChatBalanceSettings();
}

} // extern "C"
