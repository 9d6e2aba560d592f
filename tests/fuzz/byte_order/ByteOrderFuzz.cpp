// The bounds-checked byte readers and writers every device reply goes through, and the hexadecimal text that
// addresses and keys arrive as.
//
// Input: a report chunk, then operations of one byte each followed by a four-byte offset (any int, negative and
// near the top of the range included); the rest of the input is hexadecimal text.
#include "devices/report/ByteOrder.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/QtFuzzSupport.h"

#include <QString>

namespace {

// Whether `count` bytes from `offset` lie inside a report of `size` bytes, worked out without any sum that
// could wrap.
bool inside(qsizetype size, std::int64_t offset, std::int64_t count)
{
    // Both tests are needed: offset -1 with count 1 sums to 0 and would pass the second alone. The
    // sum is 64-bit, so offset 2147483647 plus 4 gives 2147483651 and compares as out of range
    // instead of turning negative.
    return offset >= 0 && offset + count <= static_cast<std::int64_t>(size);
}

// The index must lie inside the report; callers ask only after a reader has returned a value and
// inside() has agreed with it.
std::uint32_t byteAt(const QByteArray& report, std::int64_t index)
{
    // Where char is signed, widening it directly would turn 0xA5 into 0xFFFFFFA5 and spoil the
    // shifted sums built from it.
    return static_cast<std::uint8_t>(report[static_cast<qsizetype>(index)]);
}

} // namespace

// One report is carried through all the operations, so a later read sees what earlier writes left
// there.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    QByteArray report = fuzzsupport::toByteArray(input.takeChunk());
    const int operations = input.takeByte() % 16;
    for (int i = 0; i < operations && !input.empty(); ++i) {
        const std::uint8_t operation = input.takeByte();
        // The halves are joined unsigned because shifting 0x8000 or more up by 16 would overflow
        // an int; the final cast makes 0xFFFFFFFF the offset -1.
        const auto offset = static_cast<int>(static_cast<std::uint32_t>(input.takeU16()) |
                                             (static_cast<std::uint32_t>(input.takeU16()) << 16));
        const QByteArray before = report;
        switch (operation % 8) {
            case 0: {
                const auto value = report::readU8(report, offset);
                // Equality checks both directions: a refused read inside the report fails just as
                // an accepted one outside does.
                FUZZ_REQUIRE(value.has_value() == inside(report.size(), offset, 1));
                if (value) FUZZ_REQUIRE(*value == byteAt(report, offset));
                break;
            }
            case 1: {
                const auto value = report::readBe16(report, offset);
                FUZZ_REQUIRE(value.has_value() == inside(report.size(), offset, 2));
                // Bytes A5 C3 must read as 0xA5C3 here and as 0xC3A5 in the little-endian case
                // below.
                if (value) FUZZ_REQUIRE(*value == (byteAt(report, offset) << 8 | byteAt(report, offset + 1)));
                break;
            }
            case 2: {
                const auto value = report::readLe16(report, offset);
                FUZZ_REQUIRE(value.has_value() == inside(report.size(), offset, 2));
                if (value) FUZZ_REQUIRE(*value == (byteAt(report, offset) | byteAt(report, offset + 1) << 8));
                break;
            }
            case 3: {
                const auto value = report::readBe32(report, offset);
                FUZZ_REQUIRE(value.has_value() == inside(report.size(), offset, 4));
                if (value) FUZZ_REQUIRE(report::be32(*value) == report.mid(offset, 4));
                break;
            }
            case 4:
                report::putBe16(report, offset, 0xA5C3);
                FUZZ_REQUIRE(report.size() == before.size());
                // The two bytes differ, so a swapped order shows. The range is tested before
                // mid(), which clips a range that overhangs the report instead of refusing it.
                FUZZ_REQUIRE(inside(report.size(), offset, 2) ? report.mid(offset, 2) == report::be16(0xA5C3)
                                                              : report == before);
                break;
            case 5:
                report::putLe16(report, offset, 0xA5C3);
                FUZZ_REQUIRE(inside(report.size(), offset, 2) ? report.mid(offset, 2) == report::le16(0xA5C3)
                                                              : report == before);
                break;
            case 6:
                report::putBe32(report, offset, 0xA5C3E1F0);
                FUZZ_REQUIRE(inside(report.size(), offset, 4) ? report.mid(offset, 4) == report::be32(0xA5C3E1F0)
                                                              : report == before);
                break;
            default: {
                const QByteArray piece = fuzzsupport::toByteArray(input.takeChunk(8));
                const bool put = report::putBytes(report, offset, piece);
                // An empty piece fits at an offset equal to the report's size, but not one
                // further.
                FUZZ_REQUIRE(put == inside(report.size(), offset, piece.size()));
                FUZZ_REQUIRE(put ? report.mid(offset, piece.size()) == piece : report == before);
                break;
            }
        }
        // Holds for reads and writes alike: no operation may grow or shrink the report, even when
        // a write would overhang its end.
        FUZZ_REQUIRE(report.size() == before.size());
    }

    const QString text = QString::fromLatin1(fuzzsupport::toByteArray(input.takeRest()));
    const std::optional<QByteArray> bytes = report::bytesFromHexText(text);
    if (bytes) {
        // Two characters per byte leaves no room for separators, a prefix or an odd digit in
        // accepted text.
        FUZZ_REQUIRE(bytes->size() * 2 == text.size());
        // toHex() writes lower case, so "A5c3" must come back as "a5c3".
        FUZZ_REQUIRE(QString::fromLatin1(bytes->toHex()) == text.toLower());
    }
    // This holds for any text, including text the hexadecimal reader refused: one byte per
    // character.
    FUZZ_REQUIRE(report::low8BitsOfText(text).size() == text.size());
    return 0;
}
