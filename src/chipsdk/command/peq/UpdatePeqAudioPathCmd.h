#pragma once

#include "chipsdk/command/peq/PeqCommitPacket.h"

namespace chipsdk {

// An NV write with the single payload byte 00; a failed frame check reports COMMIT_FAIL.
class UpdatePeqAudioPathCmd : public PeqCommitPacket {
public:
    explicit UpdatePeqAudioPathCmd(int handle);
    ~UpdatePeqAudioPathCmd() override;
};

} // namespace chipsdk
