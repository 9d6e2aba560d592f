#pragma once

#include <QString>

namespace platform {

// The version order of the self-updater, the one update feeds are written for.
//
// A version is split into parts: runs of digits (numbers), single periods, and runs of other
// characters (text; white space separates). Parts are compared in turn: two numbers by value,
// two texts by their characters, two periods are equal. A number or a period beats a text part
// ("1.0" > "1.0b"); a number beats a period ("1.0.1" > "1..1"). When one version runs out of
// parts, its next extra part decides: an extra text makes the longer version older ("1.0b" <
// "1.0"), an extra number or period makes it newer ("1.0.1" > "1.0").
//
// Threads: any.
class VersionComparator {
public:
    // −1 when `a` is older than `b`, 0 when equal, +1 when newer.
    static int compareVersion(const QString& a, const QString& b);
    // Whether `installed` is older than `offered` (the "ascending" result).
    static bool isNewer(const QString& offered, const QString& installed)
    {
        return compareVersion(installed, offered) < 0;
    }
};

} // namespace platform
