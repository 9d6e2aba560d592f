#include "SdkRig.h"
#include "chipsdk/control/DeviceControls.h"
#include "chipsdk/control/custom/MarloCustomProgramControl.h"
#include "chipsdk/control/fota/MarloLEAFotaControl.h"
#include "chipsdk/control/fota/MarloLEARelayFotaControl.h"
#include "chipsdk/records/fota/FotaDataMap.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <vector>

using namespace chipsdk;
using sdkrig::SdkRig;

namespace {

// The codes that reached the update-result callback.
std::mutex gUpdateLock;
std::vector<unsigned> gUpdateCodes;

void onUpdateResult(unsigned, unsigned code, const char*)
{
    std::lock_guard<std::mutex> guard(gUpdateLock);
    gUpdateCodes.push_back(code);
}

std::vector<unsigned> updateCodes()
{
    std::lock_guard<std::mutex> guard(gUpdateLock);
    return gUpdateCodes;
}

std::optional<DeviceControl> expectedChoice(int target, int mode)
{
    if (target <= 1) return mode == 1 ? DeviceControl::LeaFota : DeviceControl::Fota;
    if (target >= 4 && target <= 6) return mode == 1 ? DeviceControl::LeaRelayFota : DeviceControl::RelayFota;
    if (target == 7) return DeviceControl::BtHidFota;
    return std::nullopt;
}

// Over targets 0 to 8 in both connection modes: the operation makes only the chosen control (where the SDK has
// its class), hands it the target device, and the commit flag is false while nothing commits.
TEST(FotaOperations, TargetDeviceAndConnectionModeChooseTheControl)
{
    const std::vector<DeviceControl> updateControls{DeviceControl::Fota,          DeviceControl::LeaFota,
                                                    DeviceControl::RelayFota,     DeviceControl::LeaRelayFota,
                                                    DeviceControl::CustomProgram, DeviceControl::BtHidFota};
    for (int mode : {0, 1}) {
        for (int target = 0; target <= 8; ++target) {
            SdkRig rig;
            auto device = rig.create();
            device->setTargetDevice(static_cast<uint8_t>(target));
            device->SetConnectionMode(mode);
            EXPECT_EQ(device->chosenFotaControl(), expectedChoice(target, mode)) << target << " " << mode;
            device->setPingTimerFlag(false);
            const auto chosen = expectedChoice(target, mode);
            for (DeviceControl kind : updateControls) {
                const bool made = chosen == kind;
                EXPECT_EQ(device->existingControl(kind) != nullptr, made)
                    << target << " " << mode << " " << controlName(kind);
            }
            // The LE Audio choices are the LE Audio classes (their relay one is a relay control too).
            if (chosen == DeviceControl::LeaFota) {
                EXPECT_NE(std::dynamic_pointer_cast<MarloLEAFotaControl>(device->existingControl(*chosen)), nullptr);
            }
            if (chosen == DeviceControl::LeaRelayFota) {
                EXPECT_NE(std::dynamic_pointer_cast<MarloLEARelayFotaControl>(device->existingControl(*chosen)),
                          nullptr);
            }
            if (device->existingControl(chosen.value_or(DeviceControl::Common))) {
                EXPECT_EQ(FotaDataMap::getInstance()->GetFotaData(0)->mTargetDeviceRole.load(), target);
            }
            EXPECT_FALSE(device->GetDfuCommitFlag());
        }
    }
}

TEST(FotaOperations, TheTargetReachesAnExistingControlAtItsNextUse)
{
    SdkRig rig;
    auto device = rig.create();
    device->setTargetDevice(5);
    auto relay = device->getMarloRelayFotaControl();
    EXPECT_EQ(FotaDataMap::getInstance()->GetFotaData(0)->mTargetDeviceRole.load(), RECIPIENT_FOTA_PARTNER);
    device->setTargetDevice(6);
    EXPECT_EQ(FotaDataMap::getInstance()->GetFotaData(0)->mTargetDeviceRole.load(), RECIPIENT_FOTA_PARTNER);
    device->clearResource();
    EXPECT_EQ(FotaDataMap::getInstance()->GetFotaData(0)->mTargetDeviceRole.load(), RECIPIENT_FOTA_REMOTE_PARTNER);
    EXPECT_EQ(device->getMarloRelayFotaControl(), relay);
}

// An earbud pair's update callback also reaches the custom program control; a single device's does not.
TEST(FotaOperations, PairTargetsAttachTheCallbackToTheCustomProgramControl)
{
    for (int target : {0, 4, 5, 6, 7}) {
        SdkRig rig;
        rig.plug();
        auto device = rig.create();
        ASSERT_EQ(device->initializeDevice(), 1);
        {
            std::lock_guard<std::mutex> guard(gUpdateLock);
            gUpdateCodes.clear();
        }
        device->setTargetDevice(static_cast<uint8_t>(target));
        device->registerUpdateResultCallback(&onUpdateResult);
        // A run that cannot start ends at once with its failure record.
        device->programCustomPartition("/nonexistent/custom.bin", 0x1000, 0, 0);
        const bool attached = target >= 4 && target <= 6;
        EXPECT_EQ(updateCodes(), attached ? std::vector<unsigned>{MarloCustomProgramControl::kCodeNotStarted}
                                          : std::vector<unsigned>{})
            << target;
    }
}

TEST(FotaOperations, ATargetThatChoosesNothingDoesNothing)
{
    SdkRig rig;
    auto device = rig.create();
    for (uint8_t target : {2, 3, 8, 200}) {
        device->setTargetDevice(target);
        device->requestDFUInfo();
        device->registerUpdateResultCallback(&onUpdateResult);
        device->setPingTimerFlag(true);
        device->startDataTransfer(FotaSettings{});
        device->applyNewFirmware(30);
        device->CancelDfu();
        device->clearResource();
        EXPECT_FALSE(device->GetDfuCommitFlag());
    }
    for (std::size_t index = 0; index < kDeviceControlCount; ++index)
        EXPECT_EQ(device->existingControl(static_cast<DeviceControl>(index)), nullptr) << index;
}

} // namespace
