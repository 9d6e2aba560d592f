#pragma once

#include "chipsdk/command/NvKeyWritePacket.h"

namespace chipsdk {

// Writes the caller's bytes (mNvData) under the NV key the caller names (mNvKeyId), both set
// before the frame is built.
class RcpWriteNv : public NvKeyWritePacket {
public:
    static constexpr std::uint16_t kDefaultNvKey = 0x1002;

    explicit RcpWriteNv(int handle);
    ~RcpWriteNv() override;

    std::vector<std::uint8_t> mNvData;

protected:
    std::vector<std::uint8_t> nvData() override { return mNvData; }
};

} // namespace chipsdk
