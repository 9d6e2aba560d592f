#include "chipsdk/base/ByteUtility.h"

namespace chipsdk {

namespace {

int hexDigitValue(char character)
{
    if (character >= '0' && character <= '9') return character - '0';
    if (character >= 'a' && character <= 'f') return character - 'a' + 10;
    if (character >= 'A' && character <= 'F') return character - 'A' + 10;
    return -1;
}

// One chunk of at most two characters converted as strtoul(chunk, nullptr, 16) would: leading white space and
// a sign are accepted, conversion stops at the first character that is not a hex digit.
uint8_t convertChunk(const std::string& chunk)
{
    std::size_t position = 0;
    while (position < chunk.size() && (chunk[position] == ' ' || (chunk[position] >= '\t' && chunk[position] <= '\r')))
        ++position;
    bool negative = false;
    if (position < chunk.size() && (chunk[position] == '+' || chunk[position] == '-')) {
        negative = chunk[position] == '-';
        ++position;
    }
    unsigned long value = 0;
    bool anyDigit = false;
    for (; position < chunk.size(); ++position) {
        const int digit = hexDigitValue(chunk[position]);
        if (digit < 0) break;
        value = value * 16 + static_cast<unsigned long>(digit);
        anyDigit = true;
    }
    if (!anyDigit) return 0;
    if (negative) value = 0UL - value;
    return static_cast<uint8_t>(value & 0xFFu);
}

} // namespace

std::string ByteUtility::BytesToHexString(const std::vector<uint8_t>& bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x";
    text.reserve(2 + 2 * bytes.size());
    for (uint8_t byte : bytes) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0F]);
    }
    return text;
}

std::vector<uint8_t> ByteUtility::HexStringToBytes(const std::string& text)
{
    std::size_t position = text.rfind("0x", 0) == 0 ? 2 : 0;
    std::vector<uint8_t> bytes;
    bytes.reserve((text.size() - position + 1) / 2);
    for (; position < text.size(); position += 2) bytes.push_back(convertChunk(text.substr(position, 2)));
    return bytes;
}

} // namespace chipsdk
