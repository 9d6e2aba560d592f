#include "chipsdk/command/NvKeyReadPacket.h"

#include "chipsdk/command/RcpPayload.h"

#include <algorithm>

namespace chipsdk {

NvKeyReadPacket::NvKeyReadPacket(int handle, const std::string& className, std::uint16_t nvKeyId,
                                 std::uint32_t minRespLength, EmptyData emptyData)
    : BaseRcpPacket(handle, className, kReadRcpId),
      mNvKeyId(nvKeyId),
      mEmptyData(emptyData),
      mMinDataRespLength(minRespLength)
{
    // The frame checks take an answer as short as an empty record: a key that holds nothing is answered with no
    // data at all, and refusing that answer as short would leave the read waiting for its time-out. The minimum
    // length applies to answers that carry data.
    mMinRespLength = std::min<std::uint32_t>(minRespLength, kDataPosition);
}

NvKeyReadPacket::~NvKeyReadPacket() = default;

std::vector<std::uint8_t> NvKeyReadPacket::genRcpPacket()
{
    RcpPayload payload;
    payload.u16(mNvKeyId).u16(kLargestDataLength);
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload.bytes());
}

std::optional<std::vector<std::uint8_t>> NvKeyReadPacket::resultOf(const RcpResponseReader& /*pure*/,
                                                                   const std::vector<std::uint8_t>& data) const
{
    return data;
}

bool NvKeyReadPacket::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseRcpPacket::respParser(response)) return false;
    const RcpResponseReader reader(mPureResp);
    const auto key = reader.uint16At(kKeyEchoPosition);
    const auto length = reader.uint16At(kDataLengthPosition);
    if (!key || !length) return rejectShortResponse();
    if (*key != mNvKeyId) return false;
    const auto data = reader.bytesAt(kDataPosition, *length);
    if (!data) return rejectShortResponse();
    if (!data->empty() && mPureResp.size() < mMinDataRespLength) {
        // Judged short before its status, as the frame checks judge an answer shorter than their minimum.
        mStatusPass = false;
        return rejectShortResponse();
    }
    if (data->empty()) {
        switch (mEmptyData) {
            case EmptyData::AcceptedWithoutResult:
                return true;
            case EmptyData::Refused:
                return false;
            case EmptyData::AcceptedAsEmptyResult:
                setResult(std::make_shared<RcpBaseResult>());
                return true;
        }
    }
    const auto result = resultOf(reader, *data);
    if (!result) return rejectShortResponse();
    setResult(std::make_shared<RcpBaseResult>(*result));
    return true;
}

} // namespace chipsdk
