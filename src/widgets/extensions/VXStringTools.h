#pragma once

#include <QString>

// Random texts for nonces and identifiers, drawn from the operating system's cryptographic source.
class VXStringTools {
public:
    // `count` characters from 0–9, a–z, A–Z.
    static QString randomStringWithLength(unsigned count);
    // `count` characters (UTF-16 units), each drawn uniformly from `characters`; empty when either
    // is empty.
    static QString randomStringWithLength(unsigned count, const QString& characters);
};
