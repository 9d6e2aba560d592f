#pragma once

#include "chipsdk/command/ModulePacket.h"

namespace chipsdk {

// Reads the sidetone level (module 6); the result is the level, two bytes, least significant first.
class GetSidetoneLevelCmd : public ModulePacket {
public:
    static constexpr std::uint16_t kModule = 6;

    explicit GetSidetoneLevelCmd(int handle);
    ~GetSidetoneLevelCmd() override;
};

} // namespace chipsdk
