#include "chipsdk/command/fota/RcpFotaInquiry.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/RcpResponseReader.h"
#include "chipsdk/command/fota/FotaBinFileCheck.h"

namespace chipsdk {

RcpFotaInquiry::RcpFotaInquiry(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("RcpFotaInquiry", mHandle);
    mRcpId = 0x1C00;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
}

RcpFotaInquiry::~RcpFotaInquiry() = default;

std::vector<std::uint8_t> RcpFotaInquiry::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, RcpPayload().u8(0x00).bytes());
}

bool RcpFotaInquiry::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseFotaRcpPacket::respParser(response)) return false;
    const RcpResponseReader reader(mPureResp);
    const std::size_t s = mStatusIndex;
    const auto storageType = reader.byteAt(s + 2);
    const auto address = reader.uint32At(s + 3);
    const auto length = reader.uint32At(s + 7);
    if (!storageType || !address || !length) return rejectShortResponse();
    const auto data = fotaData();
    if (!data) {
        mErrorCode = ErrorDef::EXCEPTION;
        return false;
    }
    data->mAgentStorageType = *storageType;
    data->mAgentPartitionAddress = *address;
    data->mAgentPartitionLength = *length;

    const ErrorDef fit = FotaBinFileCheck::check(data->mAgentBinPath, *length, data->mBlockSize);
    if (fit != ErrorDef::SUCCESS) {
        // Claiming no match lets the engine retry and finally report the time-out with this code.
        mStatusPass = false;
        mErrorCode = fit;
        return false;
    }
    return true;
}

} // namespace chipsdk
