#include "devices/tonewell/zlb/ZlbStreamReport.h"

#include <algorithm>

namespace zlb {

bool isStreamReport(const std::uint8_t* report, std::size_t length)
{
    return report != nullptr && length >= 2 && report[0] == kStreamReportId && (report[1] & 0x1F) == kStreamFunction;
}

std::size_t streamDataLength(const std::uint8_t* report, std::size_t length)
{
    if (report == nullptr || length <= kStreamDataOffset) {
        return 0;
    }
    return std::min({static_cast<std::size_t>(report[3]), kStreamDataCapacity, length - kStreamDataOffset});
}

StreamReportBuffers& StreamReportBuffers::shared()
{
    static StreamReportBuffers buffers;
    return buffers;
}

} // namespace zlb
