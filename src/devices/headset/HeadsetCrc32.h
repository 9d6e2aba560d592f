#pragma once

#include <QByteArrayView>

#include <cstdint>

// The CRC-32 the headsets check their firmware pieces with: the catalogue CRC-32 (reflected
// polynomial 0xEDB88320, initial value and final XOR 0xFFFFFFFF), computed four bits at a time
// with a 16-entry table. Chainable: pass the previous result (0 to start) and the next bytes.
std::uint32_t utils_crc32(std::uint32_t previous, QByteArrayView bytes);
