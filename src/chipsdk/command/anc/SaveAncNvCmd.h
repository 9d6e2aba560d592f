#pragma once

#include "chipsdk/command/NvKeyWritePacket.h"

namespace chipsdk {

// Saves the noise-control NV record (key 0xE1E0): the ten bytes AncData builds from the handle's
// settings in AncDataMap at the moment the frame is built, so the task stores the new settings
// first.
class SaveAncNvCmd : public NvKeyWritePacket {
public:
    static constexpr std::uint16_t kNvKey = 0xE1E0;

    explicit SaveAncNvCmd(int handle);
    ~SaveAncNvCmd() override;

protected:
    std::vector<std::uint8_t> nvData() override;
};

} // namespace chipsdk
