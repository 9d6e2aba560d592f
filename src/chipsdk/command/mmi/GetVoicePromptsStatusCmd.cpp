#include "chipsdk/command/mmi/GetVoicePromptsStatusCmd.h"

namespace chipsdk {

GetVoicePromptsStatusCmd::GetVoicePromptsStatusCmd(int handle)
    : ModulePacket(handle, "GetVoicePromptsStatusCmd", kModule, moduleRead(10, 9, 1))
{
}

GetVoicePromptsStatusCmd::~GetVoicePromptsStatusCmd() = default;

} // namespace chipsdk
