#include "devices/tonewell/TonewellBtList.h"

#include "devices/dongle/DongleListAssembler.h"

#include <QDebug>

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
            qWarning() << "Tonewell list entry at" << at << "cut short: walk ends";
            break;
        }
        const qsizetype nameLength = static_cast<std::uint8_t>(buffer[at + kAddressBytes]);
        const qsizetype nameAt = at + kAddressBytes + 1;
        if (buffer.size() - nameAt < nameLength) {
            qWarning() << "Tonewell list entry name at" << nameAt << "runs past the list: walk ends";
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
