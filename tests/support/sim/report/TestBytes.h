#pragma once

#include <QByteArray>

#include <initializer_list>

namespace sim {

// The bytes given, zero-filled to `size` (tests write expected reports this way).
inline QByteArray bytesOf(std::initializer_list<int> values, int size = 0)
{
    QByteArray out;
    for (int value : values) out.append(static_cast<char>(value));
    if (size > out.size()) out.append(QByteArray(size - out.size(), '\0'));
    return out;
}

// A whole report of `size` bytes (32, the full report size, unless said otherwise) that starts
// with the bytes given; the family tests write every expected report this way.
inline QByteArray frame(std::initializer_list<int> head, int size = 32)
{
    return bytesOf(head, size);
}

// `count` bytes of a recognisable pattern (firmware files in tests).
inline QByteArray patternBytes(int count, int seed = 0)
{
    QByteArray out(count, '\0');
    for (int i = 0; i < count; ++i) out[i] = static_cast<char>((i * 7 + seed) & 0xFF);
    return out;
}

} // namespace sim
