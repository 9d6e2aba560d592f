#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"
#include "chipsdk/records/fota/StoragePageData.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Programs up to mPageCount 256-byte pages, each with its check byte and address. The device
// answers with the addresses it programmed; the first must be this packet's first page.
class RcpStoragePageProgram : public BaseFotaRcpPacket {
public:
    explicit RcpStoragePageProgram(int handle);
    ~RcpStoragePageProgram() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

    std::uint32_t mFirstPageAddress = 0;
    std::uint8_t mStorageType = 0xFF;
    std::uint8_t mPageCount = 1;
    std::vector<StoragePageData> mPages;
};

} // namespace chipsdk
