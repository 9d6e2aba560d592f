#pragma once

#include "chipsdk/command/ModulePacket.h"

namespace chipsdk {

// Writes the voice-prompt setting (module 9).
class SetVoicePromptsStatusCmd : public ModuleByteWritePacket {
public:
    static constexpr std::uint16_t kModule = 9;

    SetVoicePromptsStatusCmd(int handle, unsigned char status);
    ~SetVoicePromptsStatusCmd() override;
};

} // namespace chipsdk
