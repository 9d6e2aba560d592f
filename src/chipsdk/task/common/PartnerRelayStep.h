#pragma once

#include "chipsdk/base/MarloRelayDst.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace chipsdk {

// What a relay-destination answer (0x0D00) says about the wireless partner: the answer lists 2-byte entries
// (destination type, destination id); the first entry of type 5 is the partner. Storing it makes it the relay
// destination of every relayed frame and sets the device's partner-existing flag; without one the flag is cleared
// and the relay destination keeps its value.
//
// Threads: called by tasks on the engine's thread; the registry and device it writes are thread-safe.
class PartnerRelayStep {
public:
    static constexpr uint8_t kPartnerDestinationType = 5;

    // The partner's destination among `entries`; a trailing single byte is no entry.
    static std::optional<MarloRelayDst> findPartner(const std::vector<uint8_t>& entries);
    // Finds the partner and stores what was found for `handle`; true when the partner was found.
    static bool apply(int handle, const std::vector<uint8_t>& entries);
};

} // namespace chipsdk
