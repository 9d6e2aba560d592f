#pragma once

#include <QString>

#include <cstdint>

// The current time as milliseconds since 1970-01-01 00:00 UTC, from the platform clock (so that
// tests can fix it).
//
// Threads: any thread.
class VXTimestamp {
public:
    static std::int64_t currentMillisecondTimestamp();
    // The same value as decimal digits.
    static QString currentMillisecondTimestampString();
};
