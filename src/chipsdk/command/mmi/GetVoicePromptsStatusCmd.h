#pragma once

#include "chipsdk/command/ModulePacket.h"

namespace chipsdk {

// Reads the voice-prompt setting (module 9); the result is its byte.
class GetVoicePromptsStatusCmd : public ModulePacket {
public:
    static constexpr std::uint16_t kModule = 9;

    explicit GetVoicePromptsStatusCmd(int handle);
    ~GetVoicePromptsStatusCmd() override;
};

} // namespace chipsdk
