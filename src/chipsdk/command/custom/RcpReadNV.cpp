#include "chipsdk/command/custom/RcpReadNV.h"

namespace chipsdk {

RcpReadNV::RcpReadNV(int handle) : NvKeyReadPacket(handle, "RcpReadNV", kDefaultNvKey, 11, EmptyData::Refused)
{
    mSkipStatusCheck = true;
}

RcpReadNV::~RcpReadNV() = default;

} // namespace chipsdk
