#include "chipsdk/records/registry/ChipFamily.h"

#include "chipsdk/records/registry/DeviceRegistry.h"

namespace chipsdk {

namespace {

constexpr unsigned char kLeAudioConnectionMode = 1;

} // namespace

bool usesNewerChipFamily(unsigned short handle)
{
    const auto registry = DeviceRegistry::current();
    const auto device = registry->GetHandlerByHandle(handle);
    if (!device) return false;
    bool newer = device->GetChipFamily() > kLastOlderChipFamily;
    if (device->GetConnectionMode() != kLeAudioConnectionMode) {
        if (const auto headset = registry->GetRemoteDevice(handle, kDongleHeadsetHandle))
            newer = headset->GetChipFamily() > kLastOlderChipFamily;
    }
    return newer;
}

} // namespace chipsdk
