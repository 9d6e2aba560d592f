#include "devices/tonewell/TonewellBtList.h"
#include "foundation/log/VXLogger.h"

#include "devices/dongle/DongleListAssembler.h"

namespace tonewell {

BtList parseBtList(QByteArrayView buffer)
{
    constexpr qsizetype kAddressBytes = 6;
    BtList list;
    if (buffer.isEmpty()) return list;
    list.count = static_cast<std::uint8_t>(buffer[0]);
    qsizetype at = 1;
    while (at < buffer.size()) {
        if (buffer.size() - at < kAddressBytes + 1) {
            VX_LOG_WARN("Tonewell list entry at %d cut short: walk ends", static_cast<int>(at));
            break;
        }
        const qsizetype nameLength = static_cast<std::uint8_t>(buffer[at + kAddressBytes]);
        const qsizetype nameAt = at + kAddressBytes + 1;
        if (buffer.size() - nameAt < nameLength) {
            VX_LOG_WARN("Tonewell list entry name at %d runs past the list: walk ends", static_cast<int>(nameAt));
            break;
        }
        VXBTModel entry;
        entry.setMac(buffer.sliced(at, kAddressBytes).toByteArray());
        entry.setName(dongle::asciiName(buffer.sliced(nameAt, nameLength)));
        list.entries.push_back(entry);
        at = nameAt + nameLength;
    }
    return list;
}

} // namespace tonewell
