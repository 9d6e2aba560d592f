#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// An NV read with the single payload byte 00. A failed frame check reports COMMIT_FAIL.
class ReadPeqBackupSubsetContentCmd : public BaseRcpPacket {
public:
    explicit ReadPeqBackupSubsetContentCmd(int handle);
    ~ReadPeqBackupSubsetContentCmd() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;
};

} // namespace chipsdk
