#include "chipsdk/task/anc/AncFilter.h"

#include <iterator>

namespace chipsdk {

namespace {

// Device filter code of each filter number 0 to 7.
constexpr uint8_t kDeviceCodes[] = {0, 1, 2, 3, 9, 10, 11, 4};

} // namespace

uint8_t AncFilter::deviceCode(unsigned int filter)
{
    return filter < std::size(kDeviceCodes) ? kDeviceCodes[filter] : 0;
}

unsigned int AncFilter::filterOf(uint8_t deviceCode)
{
    for (unsigned int filter = 1; filter < std::size(kDeviceCodes); ++filter) {
        if (kDeviceCodes[filter] == deviceCode) return filter;
    }
    return 0;
}

} // namespace chipsdk
