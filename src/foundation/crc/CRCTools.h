#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

// The checksums the device families attach to firmware data. The values travel to the devices,
// so each algorithm is reproduced bit for bit, including the odd last step of CRC16_USB.
//
// Threads: everything here is stateless and may be called from any thread.
class CRCTools {
public:
    // 16-bit checksum of firmware packets (see CRC16_USB: not the catalogue CRC-16/USB).
    static std::uint16_t crc_check(const QByteArray& bytes);
    // CRC-16/MAXIM of the bytes.
    static std::uint16_t crc_verify(const QByteArray& bytes);
    // CRC-32 (zip/PNG) of the whole file; 0xFFFFFFFF when the file does not exist or cannot be read.
    static std::uint32_t crc32_file(const QString& path);
    // 0 and the file's CRC-32 in *val when the file exists and reads to its end; -1 (with *val
    // untouched) when it does not exist or a read fails.
    static int calc_img_crc(const QString& path, std::uint32_t* val);
};

// The 16-bit register algorithm shared by both 16-bit checksums: polynomial 0x8005, each input
// byte bit-reversed before it enters the register. CRC16_USB starts at 0xFFFF and XORs 0xFFFF at
// the end without reversing the register first (the devices expect exactly that value, the bit
// reversal of the catalogue CRC-16/USB); CRC16_MAXIM starts at 0 and reverses the register
// before the final XOR, which is the catalogue CRC-16/MAXIM.
std::uint16_t CRC16_USB(const std::uint8_t* data, std::int32_t length);
std::uint16_t CRC16_MAXIM(const std::uint8_t* data, std::int32_t length);

// Running CRC-32: takes the value after the previous pieces (0 to start) and returns the value
// after `data`, so pieces chain into the CRC of the whole.
std::uint32_t get_crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t length);
// The table is built at compile time, so concurrent callers never race on it; kept for callers
// that rebuild it before every file.
void init_crc32_tab();
extern const std::array<std::uint32_t, 256> crc_tab32;

std::uint8_t InvertUint8(std::uint8_t value);
std::uint8_t ToInvertUint8(std::uint8_t value);
std::uint16_t ToInvertUint16(std::uint16_t value);
