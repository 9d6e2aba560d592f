#include "chipsdk/command/peq/ReadAudioPathCmd.h"

#include "chipsdk/records/registry/ChipFamily.h"

namespace chipsdk {

ReadAudioPathCmd::ReadAudioPathCmd(int handle)
    : NvKeyReadPacket(handle, "ReadAudioPathCmd",
                      usesNewerChipFamily(static_cast<unsigned short>(handle)) ? kNewerNvKey : kOlderNvKey,
                      kDataPosition, EmptyData::AcceptedWithoutResult)
{
}

ReadAudioPathCmd::~ReadAudioPathCmd() = default;

} // namespace chipsdk
