/*
 * Turns a camera's raw list reply into its current value and the values on offer, and finds the
 * position of the current one. The report's size is checked before the fixed fields are read, and
 * it then limits how many entries are taken.
 */
#include "devices/webcam/WebcamLists.h"

#include "foundation/log/VXLogger.h"

namespace webcam {

namespace {

constexpr int kCurrentOffset = 7;
constexpr int kCountOffset = 9;
constexpr int kFirstEntryOffset = 10;

std::int64_t wordAt(QByteArrayView report, int offset)
{
    // Going through the unsigned type prevents sign extension of bytes from 0x80 up: 0x07 0x80
    // gives 1920.
    return (std::int64_t(std::uint8_t(report[offset])) << 8) | std::uint8_t(report[offset + 1]);
}

} // namespace

int ListReply::selectedIndex() const
{
    int selected = 0;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (entries[index] == current) selected = static_cast<int>(index);
    }
    return selected;
}

std::optional<ListReply> decodeList(QByteArrayView report)
{
    if (report.size() <= kCountOffset) {
        VX_LOG_ERROR("webcam list reply of %lld bytes is too short; ignored", static_cast<long long>(report.size()));
        return std::nullopt;
    }
    ListReply list;
    list.current = wordAt(report, kCurrentOffset);
    const int count = std::uint8_t(report[kCountOffset]);
    // A 32-byte report has 22 bytes from the first entry on, so 11 entries fit and a count of 12
    // loses its last.
    const int fitting = static_cast<int>((report.size() - kFirstEntryOffset) / 2);
    if (count > fitting) {
        VX_LOG_ERROR("webcam list reply names %d entries but carries %d; the rest is dropped", count, fitting);
    }
    const int taken = std::min(count, fitting);
    list.entries.reserve(static_cast<std::size_t>(taken));
    for (int index = 0; index < taken; ++index) {
        list.entries.push_back(wordAt(report, kFirstEntryOffset + 2 * index));
    }
    return list;
}

} // namespace webcam
