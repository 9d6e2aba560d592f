#pragma once

#include "FotaTaskSupport.h"
#include "chipsdk/base/VirtualSdkClock.h"
#include "chipsdk/control/MarloLocalDevice.h"
#include "chipsdk/control/fota/BaseFotaControl.h"
#include "chipsdk/engine/IEngineDevice.h"
#include "chipsdk/records/registry/IDeviceRegistry.h"
#include "chipsdk/records/registry/ISettingsDevice.h"
#include "support/sim/chip/JobThread.h"
#include "support/sim/chip/LoopbackHost.h"
#include "support/sim/chip/VirtualTimeDriver.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace fotatest {

using namespace std::chrono_literals;

// The device object the engine and the tasks find for the rig's handle: its link state, what the tasks learn
// about its partner and chip, and the commit flag of the control under test (a disconnection while committing is
// the expected reboot).
class RigDevice final : public chipsdk::IRegisteredDevice,
                        public chipsdk::IEngineDevice,
                        public chipsdk::ISettingsDevice {
public:
    unsigned char GetConnectionMode() const override { return connectionMode.load(); }
    unsigned char GetRoleByte() const override { return roleByte.load(); }
    int GetConnectedDeviceType() const override { return connectedType.load(); }
    bool IsPartnerExisting() const override { return partnerExisting.load(); }
    int GetChipFamily() const override { return chipFamily.load(); }
    int GetProductCategory() const override { return productCategory.load(); }
    void SetAgentChannelFlag(bool) override {}
    void SetPartnerExisting(bool value) override { partnerExisting = value; }
    void SetDeviceType(int) override {}
    void SetChipFamily(int value) override { chipFamily = value; }
    void SetProductCategory(int value) override { productCategory = value; }
    void SetDongleLinkType(int) override {}
    void SetRoleByte(unsigned char value) override { roleByte = value; }
    bool GetDfuCommitFlag() const override { return commitFlag && commitFlag(); }

    std::atomic<unsigned char> connectionMode{0};
    std::atomic<int> connectedType{0};
    std::atomic<bool> partnerExisting{false};
    std::atomic<unsigned char> roleByte{0x80};
    std::atomic<int> chipFamily{-1};
    std::atomic<int> productCategory{16};
    std::function<bool()> commitFlag; // set before the control runs, cleared before it goes
};

class RigRegistry final : public chipsdk::IDeviceRegistry {
public:
    explicit RigRegistry(unsigned short handle) : mHandle(handle) {}
    std::shared_ptr<chipsdk::IRegisteredDevice> GetHandlerByHandle(unsigned short handle) const override
    {
        if (handle == mHandle) return device;
        return sameLocalDevice(handle) ? local->GetRemoteDevice(handle) : nullptr;
    }
    std::shared_ptr<chipsdk::ILocalDevice> GetLocalHandlerByHandle(unsigned short handle) const override
    {
        return sameLocalDevice(handle) ? local : nullptr;
    }
    chipsdk::MarloRelayDst GetRelayDst() const override
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mRelayDst;
    }
    void SetRelayDst(chipsdk::MarloRelayDst destination) override
    {
        std::lock_guard<std::mutex> guard(mLock);
        mRelayDst = destination;
    }

    std::shared_ptr<RigDevice> device = std::make_shared<RigDevice>();
    // The dongle's table of the LE Audio devices behind it (none unless a test sets one up before the control).
    std::shared_ptr<chipsdk::MarloLocalDevice> local;

private:
    bool sameLocalDevice(unsigned short handle) const { return local && (handle & 0xFF00) == (mHandle & 0xFF00); }

    unsigned short mHandle;
    mutable std::mutex mLock;
    chipsdk::MarloRelayDst mRelayDst;
};

// The transfer stages the engine starts after the information query, in order, when nothing is dropped: one
// device's twelve and a pair's sixteen.
inline const std::vector<std::string> kSingleDeviceStages = {"QueryFotaStartInfoTask",
                                                             "GET_PARTITION_ERASE_STATUS",
                                                             "ComparePartitionStorageTask",
                                                             "WriteStateTask",
                                                             "StartTransactionTask",
                                                             "DiffFlashPartitionEraseStorageTask",
                                                             "WriteStateTask",
                                                             "WriteStateTask",
                                                             "ProgramDiffFotaStorageTask",
                                                             "CheckIntegrityTask",
                                                             "WriteStateTask",
                                                             "QueryStateTask"};
inline const std::vector<std::string> kPairStages = {"CheckPartnerExistenceTask",
                                                     "DualQueryFotaStartInfoTask",
                                                     "DUAL_GET_PARTITION_ERASE_STATUS",
                                                     "DualComparePartitionStorageTask",
                                                     "DualStartTransactionTask",
                                                     "DualWriteStateTask",
                                                     "DualDiffFlashPartitionEraseStorageTask",
                                                     "DualWriteStateTask",
                                                     "DualWriteStateTask",
                                                     "AgentProgramDiffFotaStorageTask",
                                                     "PartnerProgramDiffFotaStorageTask",
                                                     "CheckIntegrityTask",
                                                     "WriteStateTask",
                                                     "CheckIntegrityTask",
                                                     "DualWriteStateTask",
                                                     "DualQueryStateTask"};

// LE Audio devices behind the dongle: the dongle's table lists them (as its status reports enter them) before
// the control is made, and the control's handle is the one of these devices.
struct LeAudioDevices {
    uint16_t handle = 0;
    std::vector<chipsdk::LEAStatusResult> table;
};

// A firmware-update control over the loopback host and a simulated device, on a virtual clock that only the test
// moves (VirtualTimeDriver). API calls that may pause go through call(), on a caller thread of their own.
template <typename Control>
class FotaControlRig {
public:
    static constexpr uint16_t kHandle = 0x0200;

    explicit FotaControlRig(chipsim::SimulatedFotaDevice::Settings settings, chipsdk::MarloCmdRecipient route = {},
                            chipsdk::MarloCmdRecipient target = {}, const LeAudioDevices& leAudio = {})
        : handle(leAudio.handle != 0 ? leAudio.handle : kHandle),
          data(packettest::freshFotaData(handle)),
          device(std::make_shared<chipsim::SimulatedFotaDevice>(settings)),
          host(std::make_shared<chipsim::LoopbackHost>(handle, device))
    {
        // The target the device hands over (4, 5 and 6 for a pair), or the route itself.
        storeTargetDeviceRole(*data, target != chipsdk::RECIPIENT_LOCAL ? target : route);
        if (data->mCmdRecipient == chipsdk::RECIPIENT_REMOTE) registry->device->connectedType = 1;
        if (leAudio.handle != 0) {
            // The dongle (connected device type 2) in LE Audio mode: its devices answer under their remote id.
            registry->local = std::make_shared<chipsdk::MarloLocalDevice>(kHandle, nullptr);
            registry->local->SetConnectionMode(1);
            registry->local->setConnectedDeviceType(2);
            for (const chipsdk::LEAStatusResult& entry : leAudio.table)
                registry->local->UpdateRemoteDeviceStatus(entry);
        }
        control = std::make_unique<Control>(handle, host, nullptr);
        if constexpr (std::is_base_of_v<chipsdk::BaseFotaControl, Control>)
            registry->device->commitFlag = [this] { return control->GetCommitFlag(); };
        control->init();
        control->setResultObserver([this](const chipsdk::BaseMessage& message) {
            const std::size_t sent = host->sentFrames().size();
            std::lock_guard<std::mutex> guard(mRecordsLock);
            mRecords.push_back(message);
            mSentAtRecord.push_back(sent);
        });
    }

    ~FotaControlRig()
    {
        driver.drain();
        control.reset();
        registry->local.reset();
    }

    // The image the run writes, as the device expects it and as the run's file (and the partner's, for a pair).
    chipsdk::FotaSettings settingsFor(const Bytes& image, int32_t battery = 20, const Bytes& partnerImage = {})
    {
        chipsdk::FotaSettings settings;
        settings.mBatteryThreshold = battery;
        settings.mAgentBinPath = writeFirmwareFile("run-image.bin", image);
        if (!partnerImage.empty()) settings.mPartnerBinPath = writeFirmwareFile("run-partner-image.bin", partnerImage);
        return settings;
    }

    // Runs `operation` on the caller thread and lets everything it starts happen.
    void call(std::function<void()> operation)
    {
        caller.post(std::move(operation));
        driver.settle();
    }
    void settle() { driver.settle(); }
    bool runUntil(const std::function<bool()>& done, chipsdk::SdkClock::Duration limit = 600s)
    {
        return driver.runUntil(done, limit);
    }
    void advance(chipsdk::SdkClock::Duration delta) { driver.advance(delta); }

    long long elapsedMs() { return std::chrono::duration_cast<std::chrono::milliseconds>(clock->elapsed()).count(); }

    std::vector<chipsdk::BaseMessage> records()
    {
        std::lock_guard<std::mutex> guard(mRecordsLock);
        return mRecords;
    }
    void clearRecords()
    {
        std::lock_guard<std::mutex> guard(mRecordsLock);
        mRecords.clear();
        mSentAtRecord.clear();
    }
    // How many frames the host had sent when the first record with `code` came; 0 when none came.
    std::size_t framesSentBefore(uint32_t code)
    {
        std::lock_guard<std::mutex> guard(mRecordsLock);
        for (std::size_t i = 0; i < mRecords.size(); ++i)
            if (mRecords[i].code == code) return mSentAtRecord[i];
        return 0;
    }
    // The first record with `code`, if any.
    std::optional<chipsdk::BaseMessage> recordWith(uint32_t code)
    {
        for (const auto& record : records())
            if (record.code == code) return record;
        return std::nullopt;
    }
    // "code status text" of every record but the engine's per-command notices and the progress.
    std::vector<std::string> events()
    {
        std::vector<std::string> lines;
        for (const auto& record : records()) {
            const std::string text = record.textString();
            if (record.code == chipsdk::MarloCommonControl::kCodeStarted && text.rfind("start command", 0) == 0)
                continue;
            if (record.code == chipsdk::BaseFotaControl::kCodeProgress) continue;
            lines.push_back(std::to_string(static_cast<int32_t>(record.code)) + " " + std::to_string(record.status) +
                            " " + text);
        }
        return lines;
    }
    // The tasks the engine started, in order, without their handle.
    std::vector<std::string> startedTasks()
    {
        std::vector<std::string> names;
        for (const auto& record : records()) {
            const std::string text = record.textString();
            if (record.code != chipsdk::MarloCommonControl::kCodeStarted || text.rfind("start task ", 0) != 0) continue;
            names.push_back(text.substr(11, text.find('(') - 11));
        }
        return names;
    }
    std::vector<int> progress()
    {
        std::vector<int> values;
        for (const auto& record : records())
            if (record.code == chipsdk::BaseFotaControl::kCodeProgress)
                values.push_back(std::stoi(record.textString()));
        return values;
    }
    bool hasEvent(const std::string& line)
    {
        const auto all = events();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    std::function<bool()> eventSeen(const std::string& line)
    {
        return [this, line] { return hasEvent(line); };
    }

    // The control's handle: kHandle, or the LE Audio device's.
    const uint16_t handle;
    std::shared_ptr<chipsdk::VirtualSdkClock> clock = std::make_shared<chipsdk::VirtualSdkClock>();
    chipsdk::ScopedSdkClock installedClock{clock};
    std::shared_ptr<RigRegistry> registry = std::make_shared<RigRegistry>(kHandle);
    chipsdk::ScopedDeviceRegistry installedRegistry{registry};
    std::shared_ptr<chipsdk::FotaData> data;
    std::shared_ptr<chipsim::SimulatedFotaDevice> device;
    std::shared_ptr<chipsim::LoopbackHost> host;
    chipsim::JobThread caller;
    chipsim::VirtualTimeDriver driver{clock, {&host->receiver(), &caller}};
    std::unique_ptr<Control> control;

private:
    std::mutex mRecordsLock;
    std::vector<chipsdk::BaseMessage> mRecords;
    std::vector<std::size_t> mSentAtRecord;
};

} // namespace fotatest
