#pragma once

#include <QByteArray>

#include <cstdint>

namespace pexontest {

// A synthetic Pexon firmware image, built field by field: the chip id text at offset 4, the
// boot-loader marker, a "CFU0" block, the 64-byte header at 0x160 (0x6160 behind a boot
// loader) with its big-endian fields, a "CmnP" parameter block reached through either section
// table, string descriptor slots and version blocks. Unset bytes follow a recognisable pattern.
class PexonImage {
public:
    explicit PexonImage(std::uint32_t length = 0x10000);

    PexonImage& chipIdText(const char* text);
    PexonImage& bootLoader();
    PexonImage& cfuBlock(std::uint32_t address);
    // The classic table fields of the 64-byte header: start, length, CRC base.
    PexonImage& header64(std::uint32_t start, std::uint32_t length, std::uint32_t crcBase);
    // The 32-byte header form: start = byte 8 x 256, length = (byte 8 + byte 9) x 256, CRC base =
    // byte 14 x 256.
    PexonImage& header32(std::uint8_t byte8, std::uint8_t byte9, std::uint8_t byte14);
    // A "CmnP" block of the given version at `blockAddress`, reached through a section table at
    // `sectionTable` (32-bit entries behind "tExt", else 16-bit ones).
    PexonImage& cmnP(std::uint8_t version, std::uint32_t tableBase, std::uint32_t start, std::uint32_t length,
                     std::uint32_t sectionTable, std::uint32_t blockAddress, bool textTable);
    PexonImage& stringSlot(std::uint32_t address, const QByteArray& text);
    PexonImage& put(std::uint32_t address, const QByteArray& bytes);
    PexonImage& putBe32(std::uint32_t address, std::uint32_t value);

    std::uint32_t headerAddress() const { return 0x160 + bootOffset_; }
    const QByteArray& bytes() const { return bytes_; }
    const std::uint8_t* data() const { return reinterpret_cast<const std::uint8_t*>(bytes_.constData()); }
    std::uint32_t size() const { return static_cast<std::uint32_t>(bytes_.size()); }

private:
    QByteArray bytes_;
    std::uint32_t bootOffset_ = 0;
};

} // namespace pexontest
