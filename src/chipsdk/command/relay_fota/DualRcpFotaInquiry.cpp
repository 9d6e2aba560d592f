#include "chipsdk/command/relay_fota/DualRcpFotaInquiry.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/RcpResponseReader.h"
#include "chipsdk/command/fota/FotaBinFileCheck.h"

#include <utility>

namespace chipsdk {

DualRcpFotaInquiry::DualRcpFotaInquiry(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("DualRcpFotaInquiry", mHandle);
    mRcpId = 0x1C14;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeIndication;
}

DualRcpFotaInquiry::~DualRcpFotaInquiry() = default;

std::vector<std::uint8_t> DualRcpFotaInquiry::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, RcpPayload().u8(0x00).bytes());
}

bool DualRcpFotaInquiry::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseFotaRcpPacket::respParser(response)) return false;
    const RcpResponseReader reader(mPureResp);
    const std::size_t s = mStatusIndex;
    const auto agentStorageType = reader.byteAt(s + 2);
    const auto agentAddress = reader.uint32At(s + 3);
    const auto agentLength = reader.uint32At(s + 7);
    const auto partnerStorageType = reader.byteAt(s + 11);
    const auto partnerAddress = reader.uint32At(s + 12);
    const auto partnerLength = reader.uint32At(s + 16);
    if (!agentStorageType || !agentAddress || !agentLength || !partnerStorageType || !partnerAddress || !partnerLength)
        return rejectShortResponse();
    // Only storage type 1 may sit at address 0; anything else there names no usable partition.
    if (*agentStorageType != 1 && *agentAddress == 0) {
        mErrorCode = ErrorDef::WRONG_PARTITION_ADDR;
        return false;
    }
    const auto data = fotaData();
    if (!data) {
        mErrorCode = ErrorDef::EXCEPTION;
        return false;
    }
    data->mAgentStorageType = *agentStorageType;
    data->mAgentPartitionAddress = *agentAddress;
    data->mAgentPartitionLength = *agentLength;
    data->mPartnerStorageType = *partnerStorageType;
    data->mPartnerPartitionAddress = *partnerAddress;
    data->mPartnerPartitionLength = *partnerLength;

    for (const auto& [path, length] :
         {std::pair{data->mAgentBinPath, *agentLength}, std::pair{data->mPartnerBinPath, *partnerLength}}) {
        const ErrorDef fit = FotaBinFileCheck::check(path, length, data->mBlockSize);
        if (fit != ErrorDef::SUCCESS) {
            mStatusPass = false;
            mErrorCode = fit;
            return false;
        }
    }
    return true;
}

} // namespace chipsdk
