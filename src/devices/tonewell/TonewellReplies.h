#pragma once

#include "devices/command/DeviceValue.h"
#include "devices/command/TextJoiner.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

// What the Tonewell speakerphone page reads from the report-9 replies beyond the command table's
// values: the version word and the Bluetooth name, which the device sends in fragments.
namespace tonewell {

// The version word (low byte first in the version reply) as "%d.%d.%d": the major number in bits
// 12-15, the minor in bits 8-11, and the low byte as two decimal digits (bits 4-7 the tens, 0-3
// the units). 0x1325 reads "1.3.25".
QString versionWordText(std::uint16_t word);
// The same from the version reply's value; a null text when it carries fewer than two bytes.
QString versionWordText(const devices::FirmwareVersion& value);

// One fragment of a name reply (the whole report, as the command table hands it on): the packet
// index (byte 4) and, for the first packet (index 0), the name's length in bytes (byte 8) with the
// bytes after it (byte 7 counts the length byte too); a later packet carries byte 7 bytes from
// byte 8. The bytes are cut at the report's end.
struct NameFragment {
    int index = 0;
    int announcedLength = 0;
    QByteArray bytes;
};
// The fragment `report` carries; std::nullopt for a report too short for its header (8 bytes, and
// byte 8 as well for a first packet).
std::optional<NameFragment> nameFragment(QByteArrayView report);

// Collects a name from its fragments: a first packet starts a collection (dropping one that was
// running), a later one adds to the running collection (ignored when none runs), in packet-index
// order, a repeated packet once. The name is complete once the bytes reach the announced length;
// bytes that are not UTF-8 give an empty text.
//
// Threads: one thread at a time.
class NameCollector {
public:
    // The whole name when this fragment completes it.
    std::optional<QString> add(const NameFragment& fragment);
    bool isCollecting() const { return collecting_; }

private:
    devices::TextJoiner joiner_;
    int expected_ = 0;
    bool collecting_ = false;
};

} // namespace tonewell
