#pragma once

#include "chipsdk/command/NvKeyReadPacket.h"

namespace chipsdk {

// Reads any NV key the caller names (mNvKeyId, set before the frame is built). The status byte is
// not checked. An answer without data is not taken as the answer: the packet keeps waiting and
// runs into its time-out, so a caller never mistakes an empty read for a record.
class RcpReadNV : public NvKeyReadPacket {
public:
    static constexpr std::uint16_t kDefaultNvKey = 0x1002;

    explicit RcpReadNV(int handle);
    ~RcpReadNV() override;
};

} // namespace chipsdk
