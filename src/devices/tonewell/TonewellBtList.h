#pragma once

#include "devices/dongle/VXBTModel.h"

#include <QByteArrayView>

#include <vector>

// The Tonewell adapter's search list, once its fragments are joined (dongle::DongleListAssembler
// with the report-9 frame): byte 0 the device count (informative only), then entries until the
// buffer ends, each 6 address bytes, a name length L and L name bytes in 7-bit ASCII.
//
// The walk ends at the buffer's end, not at the count; an entry whose header or name would run
// past the end ends it without being taken. A name of length 0 or not 7-bit ASCII comes back empty
// (the page shows its "unknown device" text). An empty buffer is an empty list.
namespace tonewell {

struct BtList {
    int count = 0; // what byte 0 said
    std::vector<VXBTModel> entries;
};

BtList parseBtList(QByteArrayView buffer);

} // namespace tonewell
