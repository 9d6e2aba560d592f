#include "PexonImage.h"

#include "support/sim/report/TestBytes.h"

#include <cstring>

namespace pexontest {

PexonImage::PexonImage(std::uint32_t length) : bytes_(sim::patternBytes(static_cast<int>(length), 0x5A))
{
    // The header's text marker stays clear unless a test sets it.
    put(0x160 + 43, QByteArray(4, '\0'));
}

PexonImage& PexonImage::put(std::uint32_t address, const QByteArray& bytes)
{
    bytes_.replace(static_cast<qsizetype>(address), bytes.size(), bytes);
    return *this;
}

PexonImage& PexonImage::putBe32(std::uint32_t address, std::uint32_t value)
{
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    return put(address, QByteArray(bytes, 4));
}

PexonImage& PexonImage::chipIdText(const char* text)
{
    QByteArray field(text, static_cast<qsizetype>(std::strlen(text)));
    field.append(QByteArray(4 - field.size(), '\0'));
    return put(4, field);
}

PexonImage& PexonImage::bootLoader()
{
    put(0x1FF8, QByteArray("BLDSN"));
    bootOffset_ = 0x6000;
    return put(headerAddress() + 43, QByteArray(4, '\0'));
}

PexonImage& PexonImage::cfuBlock(std::uint32_t address)
{
    return put(address, QByteArray("CFU0"));
}

PexonImage& PexonImage::header64(std::uint32_t start, std::uint32_t length, std::uint32_t crcBase)
{
    putBe32(headerAddress() + 15, start);
    putBe32(headerAddress() + 19, length);
    return putBe32(headerAddress() + 39, crcBase);
}

PexonImage& PexonImage::header32(std::uint8_t byte8, std::uint8_t byte9, std::uint8_t byte14)
{
    put(headerAddress() + 8, QByteArray(1, static_cast<char>(byte8)));
    put(headerAddress() + 9, QByteArray(1, static_cast<char>(byte9)));
    return put(headerAddress() + 14, QByteArray(1, static_cast<char>(byte14)));
}

PexonImage& PexonImage::cmnP(std::uint8_t version, std::uint32_t tableBase, std::uint32_t start, std::uint32_t length,
                             std::uint32_t sectionTable, std::uint32_t blockAddress, bool textTable)
{
    const std::uint32_t offset = blockAddress - sectionTable;
    if (textTable) {
        put(headerAddress() + 43, QByteArray("tExt"));
        putBe32(headerAddress() + 47, sectionTable - bootOffset_);
        putBe32(sectionTable + 2 + 4 * 6, offset);
    } else {
        putBe32(headerAddress() + 31, sectionTable - bootOffset_);
        put(sectionTable + 1 + 2 * 6,
            QByteArray(1, static_cast<char>(offset & 0xFF)) + QByteArray(1, static_cast<char>(offset >> 8)));
    }
    QByteArray block(47, '\0');
    block.replace(0, 4, "CmnP");
    const int shift = version == 0 ? 0 : 1;
    block[4] = static_cast<char>(version);
    put(blockAddress, block);
    putBe32(blockAddress + 4 + shift, tableBase);
    putBe32(blockAddress + 16 + shift, start);
    return putBe32(blockAddress + 20 + shift, length);
}

PexonImage& PexonImage::stringSlot(std::uint32_t address, const QByteArray& text)
{
    QByteArray slot(64, '\xFF');
    slot[0] = static_cast<char>(2 * text.size() + 2);
    slot[1] = 0x03;
    for (qsizetype index = 0; index < text.size(); ++index) {
        slot[2 + 2 * index] = text[index];
        slot[3 + 2 * index] = 0;
    }
    return put(address, slot);
}

} // namespace pexontest
