/*
 * Walks a HID report descriptor item by item and adds up the bits that Input items declare for
 * each report id. Report size, count and id are running state that later items change and Push and
 * Pop save and restore, so item order decides what an Input item counts. Length checks come before
 * the bytes they cover are read.
 */
#include "platform/sysfs/ReportDescriptor.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace platform::sysfs {

namespace {

// Item tags (prefix byte with its size bits cleared).
constexpr std::uint8_t kInputItem = 0x80;
constexpr std::uint8_t kReportSizeItem = 0x74;
constexpr std::uint8_t kReportIdItem = 0x84;
constexpr std::uint8_t kReportCountItem = 0x94;
constexpr std::uint8_t kPushItem = 0xA4;
constexpr std::uint8_t kPopItem = 0xB4;
constexpr std::uint8_t kLongItemPrefix = 0xFE;

// A report cannot be larger than this; anything bigger is a broken descriptor.
constexpr std::uint64_t kMaximumReportBits = 8ull * 65536;

// Push saves all three values together, so Pop brings back the report id along with the size and
// count.
struct GlobalState {
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint32_t reportId = 0;
};

} // namespace

std::optional<int> maxInputReportSize(const QByteArray& descriptor)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(descriptor.constData());
    const std::size_t length = static_cast<std::size_t>(descriptor.size());
    GlobalState state;
    std::vector<GlobalState> stack;
    std::map<std::uint32_t, std::uint64_t> inputBits; // report id -> bits
    bool usesReportIds = false;

    std::size_t position = 0;
    while (position < length) {
        const std::uint8_t prefix = data[position];
        if (prefix == kLongItemPrefix) {
            // A long item has three bytes before its data: prefix, data size and tag. The size
            // byte is read only once all three are known to be there.
            if (position + 3 > length) {
                return std::nullopt;
            }
            const std::size_t dataSize = data[position + 1];
            if (position + 3 + dataSize > length) {
                return std::nullopt;
            }
            position += 3 + dataSize;
            continue;
        }
        // The low two bits of the prefix give the data size, where 3 means four bytes. For 0x96
        // 0x00 0x01 the size is 2, the tag is 0x94 and the little-endian value is 0x0100, a report
        // count of 256.
        static constexpr std::size_t sizes[] = {0, 1, 2, 4};
        const std::size_t itemSize = sizes[prefix & 0x03];
        if (position + 1 + itemSize > length) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (std::size_t byte = 0; byte < itemSize; ++byte) {
            value |= static_cast<std::uint32_t>(data[position + 1 + byte]) << (8 * byte);
        }
        position += 1 + itemSize;

        switch (prefix & 0xFC) {
            case kReportSizeItem:
                state.reportSize = value;
                break;
            case kReportCountItem:
                state.reportCount = value;
                break;
            case kReportIdItem:
                if (value == 0) {
                    return std::nullopt;
                }
                state.reportId = value;
                usesReportIds = true;
                break;
            case kPushItem:
                stack.push_back(state);
                break;
            case kPopItem:
                if (stack.empty()) {
                    return std::nullopt;
                }
                state = stack.back();
                stack.pop_back();
                break;
            case kInputItem: {
                std::uint64_t& bits = inputBits[state.reportId];
                // Widened to 64 bits before multiplying: the largest product plus a total already
                // held to the limit still fits, so the check below sees the true sum.
                bits += static_cast<std::uint64_t>(state.reportSize) * state.reportCount;
                if (bits > kMaximumReportBits) {
                    return std::nullopt;
                }
                break;
            }
            default:
                break;
        }
    }

    std::uint64_t largest = 0;
    for (const auto& [reportId, bits] : inputBits) {
        (void)reportId;
        largest = std::max(largest, (bits + 7) / 8);
    }
    // Without Input bits the answer stays 0 even when ids are used. Otherwise, with 56 bits for
    // one id and 12 for another, the sizes are 7 and 2 bytes and the result is 7 + 1 = 8.
    if (largest == 0) {
        return 0;
    }
    return static_cast<int>(largest + (usesReportIds ? 1 : 0));
}

} // namespace platform::sysfs
