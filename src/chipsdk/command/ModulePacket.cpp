#include "chipsdk/command/ModulePacket.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/RcpResponseReader.h"

namespace chipsdk {

ModulePacket::Shape ModulePacket::moduleRead(std::uint32_t minRespLength, std::size_t resultPosition,
                                             std::size_t resultLength)
{
    Shape shape;
    shape.rcpId = kModuleReadRcpId;
    shape.minRespLength = minRespLength;
    shape.resultPosition = resultPosition;
    shape.resultLength = resultLength;
    return shape;
}

ModulePacket::Shape ModulePacket::moduleWrite()
{
    Shape shape;
    shape.rcpId = kModuleWriteRcpId;
    shape.minRespLength = 9;
    return shape;
}

ModulePacket::Shape ModulePacket::statusQuery(std::uint32_t minRespLength, std::size_t resultPosition,
                                              std::size_t resultLength)
{
    Shape shape;
    shape.rcpId = kStatusQueryRcpId;
    shape.echoPosition = 6;
    shape.statusIndex = 8;
    shape.minRespLength = minRespLength;
    shape.resultPosition = resultPosition;
    shape.resultLength = resultLength;
    return shape;
}

ModulePacket::ModulePacket(int handle, const std::string& className, std::uint16_t moduleId, const Shape& shape)
    : BaseRcpPacket(handle, className, shape.rcpId), mModuleId(moduleId), mShape(shape)
{
    mStatusIndex = shape.statusIndex;
    mMinRespLength = shape.minRespLength;
}

ModulePacket::~ModulePacket() = default;
ModuleByteWritePacket::~ModuleByteWritePacket() = default;

std::vector<std::uint8_t> ModulePacket::genRcpPacket()
{
    RcpPayload payload;
    payload.u16(mModuleId).append(valueBytes());
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload.bytes());
}

bool ModulePacket::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseRcpPacket::respParser(response)) return false;
    const RcpResponseReader reader(mPureResp);
    const auto module = reader.uint16At(mShape.echoPosition);
    if (!module) return rejectShortResponse();
    if (*module != mModuleId) return false;
    if (mShape.resultLength == 0) return true;
    return acceptResultBytes(mShape.resultPosition, mShape.resultLength);
}

} // namespace chipsdk
