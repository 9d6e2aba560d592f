#pragma once

#include "chipsdk/command/NvKeyWritePacket.h"
#include "chipsdk/peq/PeqData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace chipsdk {

// An NV write of the equaliser: the key is one of the store's keys as it stands when the frame is
// built, and the answer must echo it (several equaliser writes are outstanding at once, and each
// must take only its own answer).
class PeqNvWritePacket : public NvKeyWritePacket {
public:
    using KeyGetter = std::vector<std::uint8_t> (PeqData::*)() const;

    ~PeqNvWritePacket() override;

    std::vector<std::uint8_t> genRcpPacket();

protected:
    PeqNvWritePacket(int handle, const std::string& className, KeyGetter storeKey);

private:
    KeyGetter mStoreKey;
};

} // namespace chipsdk
