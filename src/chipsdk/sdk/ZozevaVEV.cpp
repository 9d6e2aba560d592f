#include "chipsdk/sdk/ZozevaVEV.h"

#include "chipsdk/engine/EngineTaskFactory.h"
#include "chipsdk/link/LinkParam.h"
#include "chipsdk/records/PerHandleData.h"
#include "chipsdk/records/registry/DeviceRegistry.h"
#include "chipsdk/task/SettingsTaskFactory.h"

#include <utility>

namespace chipsdk {

namespace {

constexpr int kHidMtu = 59;

struct InstanceSlot {
    std::mutex lock;
    std::shared_ptr<ZozevaVEV> inForce; // null: the process's own
};

InstanceSlot& instanceSlot()
{
    static InstanceSlot slot;
    return slot;
}

std::shared_ptr<ZozevaVEV> processInstance()
{
    static const std::shared_ptr<ZozevaVEV> instance = [] {
        auto sdk = std::make_shared<ZozevaVEV>();
        DeviceRegistry::install(sdk);
        EngineTaskFactory::install(std::make_shared<SettingsTaskFactory>());
        return sdk;
    }();
    return instance;
}

} // namespace

std::shared_ptr<ZozevaVEV> ZozevaVEV::getInstance()
{
    {
        InstanceSlot& slot = instanceSlot();
        std::lock_guard<std::mutex> guard(slot.lock);
        if (slot.inForce) return slot.inForce;
    }
    return processInstance();
}

std::shared_ptr<ZozevaVEV> ZozevaVEV::putInForce(std::shared_ptr<ZozevaVEV> sdk)
{
    InstanceSlot& slot = instanceSlot();
    std::lock_guard<std::mutex> guard(slot.lock);
    slot.inForce.swap(sdk);
    return sdk;
}

ZozevaVEV::~ZozevaVEV()
{
    std::vector<Entry> entries;
    {
        std::lock_guard<std::mutex> guard(mListLock);
        entries.swap(mEntries);
    }
    for (Entry& entry : entries) {
        if (entry.host) entry.host->closeBus();
    }
}

int ZozevaVEV::findOpenLocked(uint16_t vendorId, uint16_t productId, const std::string& serialNumber) const
{
    for (std::size_t index = 0; index < mEntries.size(); ++index) {
        const Entry& entry = mEntries[index];
        if (!entry.host) continue;
        const auto link = entry.host->GetLinkParam();
        if (!link || link->getVendorId() != vendorId || link->getProductId() != productId) continue;
        // The link's serial number is the one asked for, or once opened the one of the unit it found.
        if (serialNumber.empty() || link->getSerialNumber() == serialNumber) return static_cast<int>(index);
    }
    return -1;
}

int ZozevaVEV::CreateHandler(uint16_t vendorId, uint16_t productId)
{
    return CreateHandler(vendorId, productId, std::string());
}

int ZozevaVEV::CreateHandler(uint16_t vendorId, uint16_t productId, const std::string& serialNumber)
{
    std::lock_guard<std::mutex> guard(mListLock);
    if (findOpenLocked(vendorId, productId, serialNumber) >= 0) return kHandleTaken;
    std::size_t index = 0;
    while (index < mEntries.size() && mEntries[index].host) ++index;
    if (index >= kMaxEntries) return kListFull;
    const int handle = static_cast<int>(index) * 256;
    // Before the device is made: nothing of it may meet what an earlier device of this slot answered.
    PerHandleData::forgetAnswers(static_cast<int>(index));
    auto link = std::make_shared<LinkParam>(LinkTypeEnum::HID, kHidMtu, vendorId, productId, serialNumber);
    auto host =
        std::make_shared<GeneralHost>(handle, std::move(link), mBackend ? mBackend : HidBackend::defaultBackend());
    auto device = std::make_shared<MarloLocalDevice>(handle, host);
    Entry entry{std::move(host), std::move(device)};
    if (index == mEntries.size())
        mEntries.push_back(std::move(entry));
    else
        mEntries[index] = std::move(entry); // the slot's old device is released here (or by its last holder)
    return handle;
}

std::shared_ptr<MarloLocalDevice> ZozevaVEV::GetHandler(uint16_t vendorId, uint16_t productId,
                                                        const std::string& serialNumber) const
{
    std::lock_guard<std::mutex> guard(mListLock);
    const int index = findOpenLocked(vendorId, productId, serialNumber);
    return index < 0 ? nullptr : mEntries[static_cast<std::size_t>(index)].device;
}

int ZozevaVEV::GetHandlerIndex(uint16_t vendorId, uint16_t productId, const std::string& serialNumber) const
{
    std::lock_guard<std::mutex> guard(mListLock);
    return findOpenLocked(vendorId, productId, serialNumber) * 256;
}

std::shared_ptr<MarloLocalDevice> ZozevaVEV::localAt(uint16_t handle) const
{
    std::lock_guard<std::mutex> guard(mListLock);
    const std::size_t index = handle >> 8;
    return index < mEntries.size() ? mEntries[index].device : nullptr;
}

std::shared_ptr<MarloBaseDevice> ZozevaVEV::GetDeviceByHandle(uint16_t handle) const
{
    auto local = localAt(handle);
    if (!local || (handle & 0xFF) == 0) return local;
    // Asked without the list lock: the remote list has its own.
    return local->GetRemoteDevice(handle);
}

std::shared_ptr<MarloLocalDevice> ZozevaVEV::GetLocalDeviceByHandle(uint16_t handle) const
{
    return localAt(handle);
}

int ZozevaVEV::initializeSDK(uint16_t vendorId, uint16_t productId)
{
    CreateHandler(vendorId, productId); // an existing device with these ids is initialised again
    auto device = GetHandler(vendorId, productId);
    if (!device) return -1;
    device->RegisterSetLogEnqueueCallback(mLoggerCallback.load());
    device->setConnectedDeviceType(mConnectedDeviceType.load());
    return device->initializeDevice();
}

void ZozevaVEV::closeSDK(int handle)
{
    if (handle < 0) return;
    std::shared_ptr<MarloBaseDevice> toClose;
    {
        std::lock_guard<std::mutex> guard(mListLock);
        const auto index = static_cast<std::size_t>(handle >> 8);
        if (index >= mEntries.size() || !mEntries[index].host) return;
        Entry& entry = mEntries[index];
        if ((handle & 0xFF) != 0) {
            toClose = entry.device->GetRemoteDevice(static_cast<uint16_t>(handle));
        } else {
            toClose = entry.device;
            entry.host.reset();
        }
    }
    if (toClose) toClose->closeDevice();
}

void ZozevaVEV::closeSDK()
{
    std::vector<Entry> entries;
    {
        std::lock_guard<std::mutex> guard(mListLock);
        entries.swap(mEntries);
    }
    for (Entry& entry : entries) {
        if (entry.host && entry.device) entry.device->closeDevice();
    }
}

std::shared_ptr<IRegisteredDevice> ZozevaVEV::GetHandlerByHandle(unsigned short handle) const
{
    return GetDeviceByHandle(handle);
}

std::shared_ptr<IRegisteredDevice> ZozevaVEV::GetRemoteDevice(unsigned short handle, unsigned short remoteHandle) const
{
    auto local = localAt(handle);
    if (!local) return nullptr;
    return local->GetRemoteDevice(static_cast<uint16_t>((handle & 0xFF00) | (remoteHandle & 0xFF)));
}

std::shared_ptr<ILocalDevice> ZozevaVEV::GetLocalHandlerByHandle(unsigned short handle) const
{
    return localAt(handle);
}

MarloRelayDst ZozevaVEV::GetRelayDst() const
{
    std::lock_guard<std::mutex> guard(mRelayLock);
    return mRelayDst;
}

void ZozevaVEV::SetRelayDst(MarloRelayDst destination)
{
    std::lock_guard<std::mutex> guard(mRelayLock);
    mRelayDst = destination;
}

} // namespace chipsdk
