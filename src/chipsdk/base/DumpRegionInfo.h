#pragma once

#include <cstdint>

namespace chipsdk {

// One crash-dump region or page range of the device's flash.
struct DumpRegionInfo {
    int32_t dumpType = 0;
    int32_t address = 0;
    int32_t length = 0;
    int32_t pageCount = 0; // length >> 8: whole 256-byte pages
    int32_t region = 0;
    int32_t minRegion = 0;
    int32_t maxRegion = 0;
};

} // namespace chipsdk
