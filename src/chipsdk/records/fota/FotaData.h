#pragma once

#include "chipsdk/base/SdkEnums.h"
#include "chipsdk/command/MarloCmdRecipient.h"
#include "chipsdk/records/fota/PartitionData.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace chipsdk {

// The working state of one handle's firmware update, shared by the tasks, the firmware controls
// and the packet parsers (which write what the device reports, from the receive thread).
//
// Threads: the scalar fields are read and written from the task threads, the controls' timer
// threads and the receive thread (the parsers) with no lock around them, so each is atomic. The
// paths and partition lists are written by the tasks and controls between the update's steps,
// before the packets that read them are queued.
struct FotaData {
    using PartitionList = std::vector<std::pair<std::string, PartitionData>>;

    FotaData() = default;
    FotaData(const FotaData&) = delete;
    FotaData& operator=(const FotaData&) = delete;
    ~FotaData()
    {
        mAgentPartitionList.clear();
        mPartnerPartitionList.clear();
    }

    std::atomic<std::uint32_t> mBlockSize{4096};
    std::atomic<std::uint32_t> mLargeSize{0x40000};
    // A copy of mLargeSize taken at construction.
    std::atomic<std::uint32_t> mLargeSizeCopy{0x40000};
    std::atomic<std::uint32_t> mPagesPerCommand{2};
    std::atomic<std::uint32_t> mAgentPartitionAddress{0xFFFF};
    std::atomic<std::uint32_t> mAgentPartitionLength{0};
    std::atomic<std::uint32_t> mPartnerPartitionAddress{0xFFFF};
    std::atomic<std::uint32_t> mPartnerPartitionLength{0};
    std::atomic<std::int32_t> mBatteryThreshold{50};
    std::atomic<std::uint32_t> mEraseStatusQuerySize{0x80000};
    std::atomic<std::uint32_t> mAgentBlockCount{0};
    std::atomic<std::uint32_t> mAgentProgramCmdCount{0};
    std::atomic<std::uint32_t> mPartnerBlockCount{0};
    std::atomic<std::uint32_t> mPartnerProgramCmdCount{0};
    // The erase stage's command count, its progress total: the firmware controls store it when the erase stage
    // starts, and the share of the progress at which the later stages start follows from it.
    std::atomic<std::uint32_t> mStartPortion{0};
    std::atomic<std::uint32_t> mPingNoRespCount{0};
    std::atomic<std::uint32_t> mOtherCount{0};
    std::atomic<std::uint32_t> mReconnectCount{0};
    std::atomic<std::uint8_t> mAgentStorageType{0xFF};
    std::atomic<std::uint8_t> mPartnerStorageType{0xFF};
    std::atomic<std::uint32_t> mAgentEraseBitCount{0};
    std::atomic<std::uint32_t> mPartnerEraseBitCount{0};
    std::atomic<std::uint32_t> mSingleFotaState{0xFFFF};
    std::atomic<std::uint32_t> mAgentFotaState{0xFFFF};
    std::atomic<std::uint32_t> mPartnerFotaState{0xFFFF};
    std::atomic<SingleActionEnum> mActingSingleAction{SingleActionEnum::UNKNOWN};
    std::atomic<std::uint32_t> mIsActive{1};
    std::atomic<MarloCmdRecipient> mCmdRecipient{RECIPIENT_LOCAL};
    std::atomic<FotaStatus> mFotaStatus{FotaStatus::STATUS_UNKNOWN};
    std::atomic<FotaMode> mFotaMode{FotaMode::Active};
    std::string mAgentBinPath;
    std::string mPartnerBinPath;
    std::atomic<MarloCmdRecipient> mTargetDeviceRole{RECIPIENT_LOCAL};
    std::atomic<SkipType> mSkipType{SkipType::SkipNone};
    PartitionList mAgentPartitionList;
    PartitionList mPartnerPartitionList;
};

// Stores a firmware control's target in `data` and the route its packets take from it: the agent
// target (4) routes to the device itself, the partner targets (5, 6) through the dongle route,
// any other value is the route itself.
inline void storeTargetDeviceRole(FotaData& data, MarloCmdRecipient role)
{
    data.mTargetDeviceRole = role;
    switch (role) {
        case RECIPIENT_FOTA_AGENT:
            data.mCmdRecipient = RECIPIENT_LOCAL;
            break;
        case RECIPIENT_FOTA_PARTNER:
        case RECIPIENT_FOTA_REMOTE_PARTNER:
            data.mCmdRecipient = RECIPIENT_REMOTE;
            break;
        default:
            data.mCmdRecipient = role;
            break;
    }
}

// Page-program commands a firmware file of `blockCount` blocks needs when each command carries
// `pagesPerCommand` pages (16 pages of 256 bytes a block), rounded up. A zero page count gives 0.
inline std::uint32_t programCommandCount(std::uint32_t blockCount, std::uint32_t pagesPerCommand)
{
    if (pagesPerCommand == 0) return 0;
    const std::uint64_t pages = std::uint64_t{blockCount} * 16;
    return static_cast<std::uint32_t>((pages + pagesPerCommand - 1) / pagesPerCommand);
}

} // namespace chipsdk
