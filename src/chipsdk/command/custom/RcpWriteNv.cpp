#include "chipsdk/command/custom/RcpWriteNv.h"

namespace chipsdk {

RcpWriteNv::RcpWriteNv(int handle) : NvKeyWritePacket(handle, "RcpWriteNv", kDefaultNvKey) {}

RcpWriteNv::~RcpWriteNv() = default;

} // namespace chipsdk
