#pragma once

#include <cstdint>

namespace chipsdk {

// Outcome or event kind carried by every result record. Plain (unscoped) so that callers write STATUS_SUCCESS
// as the rest of the SDK does; the other enumerations are scoped because their names overlap.
enum StatusCode : int32_t {
    STATUS_UNKNOWN = -1,
    STATUS_SUCCESS = 0,
    STATUS_DFU_SUCCESS = 1,
    STATUS_TIMEOUT = 2,
    STATUS_CANCEL = 3,
    STATUS_FAIL = 4,
    STATUS_REBOOT = 5,
    STATUS_RECONNECT = 6,
    STATUS_CONNECT = 7,
    STATUS_DISCONNECT = 8,
    STATUS_NOTIFY = 9,
    STATUS_REMOTE_CONNECT = 10,
    STATUS_REMOTE_DISCONNECT = 11,
};

} // namespace chipsdk
