#pragma once

#include <QByteArray>

#include <optional>

namespace platform::sysfs {

// The largest input report a HID device can send, in bytes, worked out from its report
// descriptor the way the USB HID class defines it: the Input items of each report id add up
// their report size × report count bits, rounded up to whole bytes, plus one byte for the
// report id itself when the device numbers its reports.
//
// Returns 0 for a descriptor without Input items and nullopt for a malformed one (an item cut
// off by the end of the data, a Pop without a Push, a report id of 0). The parser reads the
// data only within its bounds, whatever it holds.
std::optional<int> maxInputReportSize(const QByteArray& descriptor);

} // namespace platform::sysfs
