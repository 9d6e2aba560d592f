#include "chipsdk/command/peq/SavePeqCoefCmd.h"

namespace chipsdk {

SavePeqCoefCmd::SavePeqCoefCmd(int handle) : PeqNvWritePacket(handle, "SavePeqCoefCmd", &PeqData::getPeqCoefTargetNvKey)
{
}

SavePeqCoefCmd::~SavePeqCoefCmd() = default;

} // namespace chipsdk
