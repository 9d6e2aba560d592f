#pragma once

#include "chipsdk/command/peq/PeqCommitPacket.h"

namespace chipsdk {

// An NV read with the single payload byte 00; a failed frame check reports COMMIT_FAIL.
class ReadPeqBackupSubsetContentCmd : public PeqCommitPacket {
public:
    explicit ReadPeqBackupSubsetContentCmd(int handle);
    ~ReadPeqBackupSubsetContentCmd() override;
};

} // namespace chipsdk
