#pragma once

#include "chipsdk/command/NvKeyReadPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Loads the PEQ UI data of one user equaliser (NV key 0xEF00 + slot) and stores it, decoded, as
// the store's setting of that user set's EQ index, marked running when it is the running one. No
// result.
class LoadPeqUiDataCmd : public NvKeyReadPacket {
public:
    explicit LoadPeqUiDataCmd(int handle);
    ~LoadPeqUiDataCmd() override;

    bool respParser(std::vector<std::uint8_t>& response) override;

    std::uint16_t mUiBaseNvKey = 0xEF00;
    // The user set's category id, derived from the key when an answer arrives.
    int mCategoryId = 101;
};

} // namespace chipsdk
