#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>
#include <vector>

// The list replies of the webcams that speak the vendor HID camera protocol (the resolutions and
// the frame rates a camera offers): [7, 6, command, index, total (2), length, current (2, high
// first), count, entries (2 each, high first)…].
namespace webcam {

struct ListReply {
    std::int64_t current = 0;
    std::vector<std::int64_t> entries;

    // The position of the last entry equal to the current value; 0 when none is (or there are none).
    int selectedIndex() const;
    friend bool operator==(const ListReply&, const ListReply&) = default;
};

// The list a report carries. A count that reaches past the report's end keeps only the entries
// that lie inside it (logged); a report too short for the current value and the count gives none.
std::optional<ListReply> decodeList(QByteArrayView report);

} // namespace webcam
