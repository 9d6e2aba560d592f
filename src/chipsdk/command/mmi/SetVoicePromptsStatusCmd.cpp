#include "chipsdk/command/mmi/SetVoicePromptsStatusCmd.h"

namespace chipsdk {

SetVoicePromptsStatusCmd::SetVoicePromptsStatusCmd(int handle, unsigned char status)
    : ModuleByteWritePacket(handle, "SetVoicePromptsStatusCmd", kModule, status)
{
}

SetVoicePromptsStatusCmd::~SetVoicePromptsStatusCmd() = default;

} // namespace chipsdk
