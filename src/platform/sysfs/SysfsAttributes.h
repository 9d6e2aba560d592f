#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace platform::sysfs {

// Small readers for sysfs attribute files. Every function takes the device folder and the
// attribute name, so tests can point them at a fake tree in a temporary folder.
//
// Threads: plain functions without shared state; callable from any thread.

// The attribute's text with the trailing newline removed; nullopt when the file is missing or
// unreadable.
std::optional<QString> readText(const QString& deviceFolder, const QString& attribute);
// The raw bytes of a binary attribute (a report descriptor); nullopt when missing.
std::optional<QByteArray> readBinary(const QString& deviceFolder, const QString& attribute);
// A hexadecimal attribute such as idVendor ("328f") or bcdDevice ("0102"); nullopt when missing
// or not a hexadecimal number that fits in 32 bits.
std::optional<std::uint32_t> readHex(const QString& deviceFolder, const QString& attribute);
// A decimal attribute such as busnum; nullopt when missing or not a number.
std::optional<std::int64_t> readDecimal(const QString& deviceFolder, const QString& attribute);
// One "KEY=value" line of a uevent file; nullopt when the file or key is missing.
std::optional<QString> readUeventValue(const QString& deviceFolder, const QString& key);

} // namespace platform::sysfs
