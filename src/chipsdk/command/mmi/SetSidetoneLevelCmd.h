#pragma once

#include "chipsdk/command/ModulePacket.h"

namespace chipsdk {

// Writes the sidetone level (module 6), two bytes, least significant first.
class SetSidetoneLevelCmd : public ModulePacket {
public:
    static constexpr std::uint16_t kModule = 6;

    SetSidetoneLevelCmd(int handle, unsigned short level);
    ~SetSidetoneLevelCmd() override;

    std::uint16_t mLevel = 0;

protected:
    std::vector<std::uint8_t> valueBytes() const override;
};

} // namespace chipsdk
