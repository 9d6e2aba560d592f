/*
 * Describes the memory layout of a control value as a list of packed fields, and converts such
 * values between bytes and text. A type is built from text like "{S4 pan; S4 tilt}" or from name
 * and kind lists; the factories that take text or a list end in uvcTypeWithFieldCount, which
 * checks the kinds. Scanning goes from scanCString, which deals with braces, field names and
 * whole-value keywords, to __UVCTypeComponentTypeScanf, which reads one component and fits it to
 * the control's limits. Numbers are handled in host byte order, so a buffer from the device goes
 * through byteSwapUSBToHostEndian before it is printed or used as a limit, and a scanned one
 * through byteSwapHostToUSBEndian before it is sent. A type does not change after construction;
 * the stream for scan notes is the one piece of state shared by the whole process.
 */
#include "camera/uvc/UVCType.h"
#include "foundation/log/VXLogger.h"

#include <strings.h>
#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Wide enough for every 64-bit component with room to saturate instead of wrapping.
__extension__ typedef __int128 Int;
// Used on the way from a negative number to its bit pattern, where conversion to an unsigned type
// is well defined.
__extension__ typedef unsigned __int128 UnsignedInt;

// What is known about one component kind: its code in type strings, its wording for people and its
// width in bytes.
struct KindInfo {
    const char* code;
    const char* verbose;
    std::size_t bytes;
};

// Indexed directly by the kind number, so the order has to match the kUVCTypeComponentType
// constants. After the invalid entry and the boolean come groups of signed, unsigned and bitmap
// for widths 1, 2, 4 and 8; __UVCTypeComponentTypeFromString computes kinds from that same
// pattern.
constexpr KindInfo kKinds[] = {
    {"<invalid>", "<invalid>", 0},        {"B", "boolean", 1},
    {"S1", "signed 8-bit integer", 1},    {"U1", "unsigned 8-bit integer", 1},
    {"M1", "unsigned 8-bit bitmap", 1},   {"S2", "signed 16-bit integer", 2},
    {"U2", "unsigned 16-bit integer", 2}, {"M2", "unsigned 16-bit bitmap", 2},
    {"S4", "signed 32-bit integer", 4},   {"U4", "unsigned 32-bit integer", 4},
    {"M4", "unsigned 32-bit bitmap", 4},  {"S8", "signed 64-bit integer", 8},
    {"U8", "unsigned 64-bit integer", 8}, {"M8", "unsigned 64-bit bitmap", 8},
};

bool isSignedKind(std::uint32_t kind)
{
    return kind == kUVCTypeComponentTypeSInt8 || kind == kUVCTypeComponentTypeSInt16 ||
           kind == kUVCTypeComponentTypeSInt32 || kind == kUVCTypeComponentTypeSInt64;
}

bool isBitmapKind(std::uint32_t kind)
{
    return kind == kUVCTypeComponentTypeBitmap8 || kind == kUVCTypeComponentTypeBitmap16 ||
           kind == kUVCTypeComponentTypeBitmap32 || kind == kUVCTypeComponentTypeBitmap64;
}

// For S1 this gives -(1 << 7) = -128. Unsigned, bitmap and boolean kinds start at 0.
Int kindLowest(std::uint32_t kind)
{
    if (!isSignedKind(kind)) {
        return 0;
    }
    return -(Int{1} << (8 * UVCTypeComponentByteSize(kind) - 1));
}

Int kindHighest(std::uint32_t kind)
{
    // A boolean occupies a whole byte but has only the values 0 and 1, so the width must not
    // decide its upper limit.
    if (kind == kUVCTypeComponentTypeBoolean) {
        return 1;
    }
    // For S2 the result is (1 << 15) - 1 = 32767, for U2 (1 << 16) - 1 = 65535. The shift by 64
    // that U8 needs is valid only because Int has 128 bits.
    const int bits = static_cast<int>(8 * UVCTypeComponentByteSize(kind));
    return isSignedKind(kind) ? (Int{1} << (bits - 1)) - 1 : (Int{1} << bits) - 1;
}

Int clampToKind(Int value, std::uint32_t kind)
{
    return std::clamp(value, kindLowest(kind), kindHighest(kind));
}

// One number of the given width from the bytes, in host order.
template <typename Value>
Int loadAs(const std::uint8_t* bytes)
{
    // Copied and not read through a cast pointer: fields are packed without padding, so a wide
    // number may start at an address that is not aligned for its type.
    Value value;
    std::memcpy(&value, bytes, sizeof value);
    return static_cast<Int>(value);
}

// A component's number in host order, widened.
Int loadComponent(const void* source, std::uint32_t kind)
{
    const auto* bytes = static_cast<const std::uint8_t*>(source);
    // Signedness selects the type that is loaded, and with it the sign extension: the byte 0xFF
    // becomes -1 as S1 but 255 as U1 or M1.
    const bool isSigned = isSignedKind(kind);
    switch (UVCTypeComponentByteSize(kind)) {
        case 1:
            return isSigned ? loadAs<std::int8_t>(bytes) : loadAs<std::uint8_t>(bytes);
        case 2:
            return isSigned ? loadAs<std::int16_t>(bytes) : loadAs<std::uint16_t>(bytes);
        case 4:
            return isSigned ? loadAs<std::int32_t>(bytes) : loadAs<std::uint32_t>(bytes);
        case 8:
            return isSigned ? loadAs<std::int64_t>(bytes) : loadAs<std::uint64_t>(bytes);
        default:
            return 0;
    }
}

// The low bytes of `raw` in the given width, in host order.
template <typename Value>
void storeAs(void* destination, std::uint64_t raw)
{
    // The narrowing cast keeps the low bits, which for a negative number in range is its two's
    // complement form in the smaller width.
    const auto value = static_cast<Value>(raw);
    std::memcpy(destination, &value, sizeof value);
}

void storeComponent(void* destination, std::uint32_t kind, Int value)
{
    // Clamping comes before the narrowing, so an oversized number ends at the limit instead of
    // losing its high bits: 300 stored as U1 becomes 255, not 44. In S2, -2 is in range and is
    // stored as 0xFFFE.
    value = clampToKind(value, kind);
    // Two's complement in the component's width, host order.
    const auto raw = static_cast<std::uint64_t>(static_cast<UnsignedInt>(value));
    switch (UVCTypeComponentByteSize(kind)) {
        case 1:
            storeAs<std::uint8_t>(destination, raw);
            break;
        case 2:
            storeAs<std::uint16_t>(destination, raw);
            break;
        case 4:
            storeAs<std::uint32_t>(destination, raw);
            break;
        case 8:
            storeAs<std::uint64_t>(destination, raw);
            break;
        default:
            break;
    }
}

// A prefix test, not a whole-word test: text that continues after the word also matches, as it
// must when a value stands inside a list such as "{default,5}".
bool startsWithIgnoringCase(const char* text, const char* word)
{
    return strncasecmp(text, word, std::strlen(word)) == 0;
}

bool isNameCharacter(char c)
{
    // The cast matters because the character functions are undefined for negative values, which a
    // plain char can hold for non-ASCII text. The hyphen is allowed for names such as "pan-speed".
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-';
}

const char* skipSpace(const char* p)
{
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p)) != 0) {
        ++p;
    }
    return p;
}

std::string lowerCased(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// An integer the way the C conversions read it ("%i" with base 0: decimal, "0x" hexadecimal or
// "0" octal; "%u" with base 10), but saturating instead of wrapping: the caller clamps to the
// component's range, so a number too wide for the component never wraps round.
bool parseInteger(const char* text, int base, Int& value, std::size_t& used)
{
    const char* p = skipSpace(text);
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (base == 0) {
        // The prefix counts as hexadecimal only if a hex digit follows. For "0x" alone the octal
        // branch is taken, which reads the 0 and stops at the x.
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && std::isxdigit(static_cast<unsigned char>(p[2])) != 0) {
            base = 16;
            p += 2;
        } else if (p[0] == '0') {
            base = 8;
        } else {
            base = 10;
        }
    }
    // 2^70 lies beyond the 64-bit component ranges, so a saturated number is still clamped to the
    // right end. It also leaves room for the next step: 2^70 * 16 + 15 fits easily in 128 bits.
    constexpr Int kSaturation = Int{1} << 70;
    Int magnitude = 0;
    bool anyDigit = false;
    for (;; ++p) {
        int digit = -1;
        const char c = *p;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        // Ends at the first character that is not a digit of this base, so a comma or closing
        // brace after a number stops the loop without being consumed.
        if (digit < 0 || digit >= base) {
            break;
        }
        anyDigit = true;
        magnitude = std::min(kSaturation, magnitude * base + digit);
    }
    if (!anyDigit) {
        return false;
    }
    value = negative ? -magnitude : magnitude;
    // Counted from the start of the text, including skipped space, sign and prefix, so the caller
    // can advance by exactly this amount. On failure neither output is written.
    used = static_cast<std::size_t>(p - text);
    return true;
}

// The scan's notes for the person who asked for them (the command's error stream).
std::FILE* noteStream = nullptr;

// Formats may contain at most one %s. Those without any are passed a null argument, which
// printf-style functions evaluate and ignore.
void note(const char* format, const char* argument)
{
    if (noteStream == nullptr) {
        return;
    }
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-nonliteral"
    std::fprintf(noteStream, format, argument);
#pragma clang diagnostic pop
}

void info(int flags, const char* format, const char* argument = nullptr)
{
    if ((flags & kUVCTypeScanFlagShowInfo) != 0) {
        note(format, argument);
    }
}

void warning(int flags, const char* format, const char* argument = nullptr)
{
    if ((flags & kUVCTypeScanFlagShowWarnings) != 0) {
        note(format, argument);
    }
}

// Rounds to the nearest multiple of the step above the minimum; a value whose upper neighbour
// lies past the maximum takes the lower one, so the result never leaves the range.
Int roundToStep(Int value, Int minimum, Int step, const Int* maximum)
{
    // Callers first bring the value up to the minimum, which keeps the remainder from being
    // negative, and call only with a step above 1, which rules out division by zero.
    const Int remainder = (value - minimum) % step;
    if (remainder == 0) {
        return value;
    }
    Int rounded = value - remainder;
    // With minimum 10 and step 4, the value 17 has remainder 3 and first drops to 14. Since 3 >= 2
    // it then rises to 18, but if the maximum is 17 it stays at 14.
    if (remainder >= step / 2 && (maximum == nullptr || rounded + step <= *maximum)) {
        rounded += step;
    }
    return rounded;
}

} // namespace

// The stream is only borrowed: it has to stay open until another one is set. A null stream
// silences the notes, whatever the scan flags say.
void UVCTypeSetNoteStream(std::FILE* stream)
{
    noteStream = stream;
}

std::size_t UVCTypeComponentByteSize(std::uint32_t kind)
{
    // The size 0 for the invalid kind and for numbers past the table is what callers test to
    // reject a bad kind.
    return kind <= kUVCTypeComponentTypeMax ? kKinds[kind].bytes : 0;
}

const char* __UVCTypeComponentTypeString(std::uint32_t kind)
{
    // Kind 0 gives the text "<invalid>"; only numbers beyond the table give a null pointer.
    return kind <= kUVCTypeComponentTypeMax ? kKinds[kind].code : nullptr;
}

const char* __UVCTypeComponentVerboseTypeString(std::uint32_t kind)
{
    return kind <= kUVCTypeComponentTypeMax ? kKinds[kind].verbose : nullptr;
}

// Reads one kind code such as "U2" in either letter case. Characters before the first letter are
// skipped and included in the reported count, so the caller's position moves past them too. On
// failure the count is 0.
std::uint32_t __UVCTypeComponentTypeFromString(const char* text, std::size_t* used)
{
    const char* p = text;
    while (*p != '\0' && std::isalpha(static_cast<unsigned char>(*p)) == 0) {
        ++p;
    }
    std::uint32_t kind = kUVCTypeComponentTypeInvalid;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    if (letter == 'B') {
        kind = kUVCTypeComponentTypeBoolean;
        ++p;
    } else if (letter == 'M' || letter == 'S' || letter == 'U') {
        int widthIndex = -1;
        // The digit is a width in bytes, not in bits. Reading p[1] is within the string because
        // p[0] is known to be a letter, so at worst this is the terminator.
        switch (p[1]) {
            case '1':
                widthIndex = 0;
                break;
            case '2':
                widthIndex = 1;
                break;
            case '4':
                widthIndex = 2;
                break;
            case '8':
                widthIndex = 3;
                break;
            default:
                break;
        }
        if (widthIndex >= 0) {
            // Follows the grouping of the kind table, three kinds per width. "S4" has base 2 and
            // width index 2, giving 2 + 3 * 2 = 8, the signed 32-bit entry.
            const std::uint32_t base = letter == 'S' ? 2 : (letter == 'U' ? 3 : 4);
            kind = base + 3 * static_cast<std::uint32_t>(widthIndex);
            p += 2;
        }
    }
    if (used != nullptr) {
        *used = kind == kUVCTypeComponentTypeInvalid ? 0 : static_cast<std::size_t>(p - text);
    }
    return kind;
}

// Reads one component in three attempts: keyword, boolean word, then number. The limit pointers
// address this component's own bytes in host order, and a null one means the control does not
// supply that limit. The destination and the count are written only on success, so after a failure
// both keep their old contents.
bool __UVCTypeComponentTypeScanf(const char* text, std::uint32_t kind, void* destination, int flags,
                                 const void* minimum, const void* maximum, const void* stepSize,
                                 const void* defaultValue, std::size_t* used)
{
    const std::size_t size = UVCTypeComponentByteSize(kind);
    if (size == 0 || text == nullptr || destination == nullptr) {
        return false;
    }
    std::size_t count = 0;
    const auto finish = [&](std::size_t characters) {
        if (used != nullptr) {
            *used = characters;
        }
        return true;
    };

    // 1. Keywords.
    struct Keyword {
        const char* word;
        const void* source;
        const char* infoText;
        const char* warningText;
    };
    const Keyword keywords[] = {
        {"default", defaultValue, "INFO: Default value requested\n",
         "WARNING: Default value requested, none provided by control\n"},
        {"minimum", minimum, "INFO: Minimum value requested\n",
         "WARNING: Minimum value requested, none provided by control\n"},
        {"maximum", maximum, "INFO: Maximum value requested\n",
         "WARNING: Maximum value requested, none provided by control\n"},
    };
    for (const Keyword& keyword : keywords) {
        if (startsWithIgnoringCase(text, keyword.word)) {
            info(flags, keyword.infoText);
            if (keyword.source == nullptr) {
                warning(flags, keyword.warningText);
                return false;
            }
            // The limit is copied as it stands, without rounding or masking. Unlike memcpy,
            // memmove also permits the source and destination to overlap.
            std::memmove(destination, keyword.source, size);
            // The three keywords are each 7 characters long, so a keyword of another length would
            // need its own count here.
            return finish(7);
        }
    }

    // 2. Booleans by word.
    if (kind == kUVCTypeComponentTypeBoolean) {
        static const char* const trueWords[] = {"y", "yes", "true", "t", "1"};
        static const char* const falseWords[] = {"n", "no", "false", "f", "0"};
        for (const char* word : trueWords) {
            if (startsWithIgnoringCase(text, word)) {
                *static_cast<std::uint8_t*>(destination) = 1;
                return finish(std::strlen(word));
            }
        }
        for (const char* word : falseWords) {
            if (startsWithIgnoringCase(text, word)) {
                *static_cast<std::uint8_t*>(destination) = 0;
                return finish(std::strlen(word));
            }
        }
        // The scan goes on after this note: text that is no boolean word may still be a number,
        // and the integer branch turns "2" into 1.
        warning(flags, "WARNING: Invalid boolean value at '%s'\n", text);
    }

    // 3. Integer or fraction?
    bool fractional = false;
    {
        // Looks ahead without consuming anything, to tell a plain integer from a fraction of the
        // range. "0.5" is a fraction and "5" an integer; "5." has no digit after the point and is
        // also an integer. A second sign or point within this stretch rejects the text.
        const char* p = skipSpace(text);
        bool sawSign = false;
        bool sawPoint = false;
        int digitsAfterPoint = 0;
        for (;; ++p) {
            const char c = *p;
            if (c == '+' || c == '-') {
                if (sawSign) {
                    return false;
                }
                sawSign = true;
            } else if (c == '.') {
                if (sawPoint) {
                    return false;
                }
                sawPoint = true;
            } else if (c >= '0' && c <= '9') {
                digitsAfterPoint += sawPoint ? 1 : 0;
            } else if (c == 'e' || c == 'E') {
                fractional = true;
                // Stopping at the exponent leaves its sign unseen, so "-1e-3" is not rejected for
                // having two signs. Hexadecimal text stops earlier, at the x, so an e among its
                // digits does not make it a fraction.
                break;
            } else {
                break;
            }
        }
        fractional = fractional || (sawPoint && digitsAfterPoint > 0);
    }

    const bool haveRange = minimum != nullptr && maximum != nullptr;
    // The zeros stand in for missing limits and mean nothing by themselves, so the code below
    // tests the pointers before it relies on them.
    const Int low = minimum != nullptr ? loadComponent(minimum, kind) : 0;
    const Int high = maximum != nullptr ? loadComponent(maximum, kind) : 0;
    const Int step = stepSize != nullptr ? loadComponent(stepSize, kind) : 0;
    Int value = 0;

    if (fractional) {
        // 4. A fraction of the control's range.
        info(flags, "INFO: Floating-point value detected at '%s'\n", text);
        // A fraction is a position between minimum and maximum, so it has no meaning unless both
        // are known.
        if (!haveRange) {
            warning(flags, "WARNING: No value range provided by control, floating-point input not available\n");
            return false;
        }
        char* end = nullptr;
        float fraction = std::strtof(text, &end);
        if (end == text || std::isnan(fraction)) {
            warning(flags, "WARNING: Unable to scan floating-point value at '%s'\n", text);
            return false;
        }
        count = static_cast<std::size_t>(end - text);
        // Input outside 0 to 1 ends at the nearer limit: "1.5" selects the maximum and "-0.5" the
        // minimum.
        fraction = std::clamp(fraction, 0.0f, 1.0f);
        // With a range of -64 to 64, "0.75" gives 0.75 * 128 - 64 = 32. The difference is taken in
        // the wide integer type, so it cannot overflow even for a full 64-bit range.
        const long double scaled =
            static_cast<long double>(fraction) * static_cast<long double>(high - low) + static_cast<long double>(low);
        value = static_cast<Int>(std::roundl(scaled)); // halves away from zero
        value = clampToKind(value, kind);
        if (isBitmapKind(kind)) {
            // For bitmap kinds the step value acts as a mask of usable bits, not as a distance:
            // with step 9 (binary 1001) the value 15 becomes 9.
            if (stepSize != nullptr) {
                value &= step;
            }
        } else if (stepSize != nullptr && step > 1) {
            // With range 0 to 100 and step 10, "0.37" first gives 37 and is then rounded to 40.
            value = roundToStep(value, low, step, &high);
        }
        storeComponent(destination, kind, value);
        return finish(count);
    }

    // 5. Integer text.
    info(flags, "INFO: Defaulting to integer value at '%s'\n", text);
    // Unsigned and bitmap kinds are read in base 10 only; signed kinds and booleans accept C
    // prefixes. So "010" is 10 for U2 but 8 for S2.
    const bool decimalOnly = kind == kUVCTypeComponentTypeUInt8 || kind == kUVCTypeComponentTypeBitmap8 ||
                             kind == kUVCTypeComponentTypeUInt16 || kind == kUVCTypeComponentTypeBitmap16 ||
                             kind == kUVCTypeComponentTypeUInt32 || kind == kUVCTypeComponentTypeBitmap32 ||
                             kind == kUVCTypeComponentTypeUInt64 || kind == kUVCTypeComponentTypeBitmap64;
    if (!parseInteger(text, decimalOnly ? 10 : 0, value, count)) {
        warning(flags,
                isBitmapKind(kind) ? "WARNING: Unable to scan bitmap value at '%s'\n"
                                   : "WARNING: Unable to scan integer value at '%s'\n",
                text);
        return false;
    }
    // Handled before clamping and range limits, so a nonzero number counts as true and is stored
    // as exactly 1.
    if (kind == kUVCTypeComponentTypeBoolean) {
        *static_cast<std::uint8_t*>(destination) = value != 0 ? 1 : 0;
        return finish(count);
    }
    // First the range of the kind, then the control's own limits, each of which applies even if
    // the other is missing. For U1 with maximum 200, "300" becomes 255 and then 200.
    value = clampToKind(value, kind);
    if (minimum != nullptr && value < low) {
        value = low;
    } else if (maximum != nullptr && value > high) {
        value = high;
    }
    if (isBitmapKind(kind)) {
        if (stepSize != nullptr) {
            value &= step;
        }
    } else if (haveRange && stepSize != nullptr && step > 1) {
        // Rounding needs both limits: steps are counted from the minimum, and the maximum stops
        // the upward step. The clamping above has already ensured that the value is not below the
        // minimum.
        value = roundToStep(value, low, step, &high);
    }
    storeComponent(destination, kind, value);
    return finish(count);
}

// Works out the packed size and the need for swapping once, so later calls need not walk the
// fields for either. The loop has to read the member, because the parameter has already been moved
// from.
UVCType::UVCType(std::vector<Field> fields) : fields_(std::move(fields))
{
    bool allSingleBytes = true;
    for (const Field& field : fields_) {
        const std::size_t size = UVCTypeComponentByteSize(field.kind);
        byteSize_ += size;
        allSingleBytes = allSingleBytes && size <= 1;
    }
    // USB transfers numbers in little-endian order, so swapping matters only on a big-endian host,
    // and even there not for a type made of single bytes.
    needsNoByteSwap_ = allSingleBytes || std::endian::native == std::endian::little;
}

// Parses a type string in two passes. The first checks the shape and counts the fields, logging
// where it fails; the second collects names and kinds and can rely on those checks. A field may be
// unnamed, as in "{U2}". An empty list gives nullptr without a log line.
std::shared_ptr<const UVCType> UVCType::uvcTypeWithCString(const char* typeString)
{
    if (typeString == nullptr) {
        return nullptr;
    }
    const char* p = skipSpace(typeString);
    if (*p != '{') {
        VX_LOG_WARN("WARNING: No opening brace found: %s", typeString);
        return nullptr;
    }
    const char* const start = p + 1;
    const auto position = [&](const char* at) { return static_cast<long>(at - typeString); };

    // First pass: count the fields and check the shape.
    std::uint64_t count = 0;
    p = start;
    while (*p != '\0' && *p != '}') {
        std::size_t used = 0;
        if (__UVCTypeComponentTypeFromString(p, &used) == kUVCTypeComponentTypeInvalid) {
            VX_LOG_WARN("WARNING: Invalid type string at %ld in: %s", position(p), typeString);
            return nullptr;
        }
        p = skipSpace(p + used);
        // Checked before the name is read, so that a string ending right after a kind code is
        // reported as cut off.
        if (*p == '\0') {
            VX_LOG_WARN("WARNING: Early end to type string at %ld in: %s", position(p), typeString);
            return nullptr;
        }
        while (isNameCharacter(*p)) {
            ++p;
        }
        if (*p == '\0') {
            VX_LOG_WARN("WARNING: Early end to type string at %ld in: %s", position(p), typeString);
            return nullptr;
        }
        ++count;
        // Semicolons and white space both separate fields, in any number, and are skipped here so
        // that the loop condition can see the closing brace.
        while (*p == ';' || std::isspace(static_cast<unsigned char>(*p)) != 0) {
            ++p;
        }
    }
    if (count == 0) {
        return nullptr;
    }

    // Second pass: names and kinds.
    std::vector<std::string> names;
    std::vector<std::uint32_t> kinds;
    p = start;
    for (std::uint64_t index = 0; index < count; ++index) {
        std::size_t used = 0;
        const std::uint32_t kind = __UVCTypeComponentTypeFromString(p, &used);
        p = skipSpace(p + used);
        const char* nameStart = p;
        while (isNameCharacter(*p)) {
            ++p;
        }
        // Lower-casing first lets the exact comparison below find names that differ only in case.
        std::string name = lowerCased(std::string(nameStart, p));
        // Names have to be unique because values are assigned by name. An unnamed field has the
        // empty name, so a type can have only one of them.
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            VX_LOG_WARN("WARNING: Repeated use of type name at index %ld in '%s'", static_cast<long>(index),
                        typeString);
            return nullptr;
        }
        names.push_back(std::move(name));
        kinds.push_back(kind);
        while (*p == ';' || std::isspace(static_cast<unsigned char>(*p)) != 0) {
            ++p;
        }
    }
    // Collected only after the name list is complete: while it grows, its strings may move in
    // memory, which would leave earlier pointers dangling.
    std::vector<const char*> namePointers;
    for (const auto& name : names) {
        namePointers.push_back(name.c_str());
    }
    return uvcTypeWithFieldCount(count, namePointers.data(), kinds.data());
}

std::shared_ptr<const UVCType> UVCType::uvcTypeWithFieldCount(std::uint64_t fieldCount, const char* const* names,
                                                              const std::uint32_t* types)
{
    if (fieldCount == 0 || names == nullptr || types == nullptr) {
        return nullptr;
    }
    std::vector<Field> fields;
    for (std::uint64_t i = 0; i < fieldCount; ++i) {
        // One null name or out-of-range kind rejects the whole type. This check is what lets the
        // rest of the class use a field's kind as a table index and its name as text.
        if (names[i] == nullptr || types[i] > kUVCTypeComponentTypeMax) {
            return nullptr;
        }
        fields.push_back({names[i], types[i]});
    }
    return std::shared_ptr<const UVCType>(new UVCType(std::move(fields)));
}

std::shared_ptr<const UVCType> UVCType::uvcTypeWithFieldNamesAndTypes(
    std::initializer_list<std::pair<const char*, std::uint32_t>> fields)
{
    std::vector<const char*> names;
    std::vector<std::uint32_t> kinds;
    for (const auto& [name, kind] : fields) {
        // A null name or an invalid kind ends the list and does not cause an error: entries before
        // it are kept and those after it ignored. If it comes first, the result is nullptr.
        if (name == nullptr || kind == kUVCTypeComponentTypeInvalid || kind > kUVCTypeComponentTypeMax) {
            break;
        }
        names.push_back(name);
        kinds.push_back(kind);
    }
    if (names.empty()) {
        return nullptr;
    }
    return uvcTypeWithFieldCount(names.size(), names.data(), kinds.data());
}

const char* UVCType::fieldNameAtIndex(std::uint64_t index) const
{
    // The pointer refers to the type's own string and is valid only as long as the type exists.
    return index < fields_.size() ? fields_[index].name.c_str() : nullptr;
}

std::uint32_t UVCType::fieldTypeAtIndex(std::uint64_t index) const
{
    return index < fields_.size() ? fields_[index].kind : kUVCTypeComponentTypeInvalid;
}

// Compares without regard to case, so "Pan" finds "pan". The search is linear, and the first match
// wins.
std::uint64_t UVCType::indexOfFieldWithName(const char* name) const
{
    if (name == nullptr) {
        return npos;
    }
    for (std::uint64_t i = 0; i < fields_.size(); ++i) {
        if (strcasecmp(fields_[i].name.c_str(), name) == 0) {
            return i;
        }
    }
    return npos;
}

std::uint32_t UVCType::typeWithName(const char* name) const
{
    // An unknown name needs no test of its own: npos is past the last field, so the index lookup
    // answers with the invalid kind.
    return fieldTypeAtIndex(indexOfFieldWithName(name));
}

std::uint64_t UVCType::offsetToFieldAtIndex(std::uint64_t index) const
{
    // An index equal to the field count is accepted and gives the offset just past the last field,
    // which is the total size. For "{S4 pan; S4 tilt}" the indices 0, 1 and 2 give 0, 4 and 8,
    // while 3 gives npos.
    if (index > fields_.size()) {
        return npos;
    }
    std::uint64_t offset = 0;
    for (std::uint64_t i = 0; i < index; ++i) {
        offset += UVCTypeComponentByteSize(fields_[i].kind);
    }
    return offset;
}

std::uint64_t UVCType::offsetToFieldWithName(const char* name) const
{
    const std::uint64_t index = indexOfFieldWithName(name);
    return index == npos ? npos : offsetToFieldAtIndex(index);
}

// Reverses the bytes of each field in place; the buffer has to hold the whole value. Reversing is
// its own inverse, which is why both public directions can share it, and also why a second call on
// the same buffer undoes the first.
void UVCType::byteSwap(void* buffer) const
{
    if (needsNoByteSwap_ || buffer == nullptr) {
        return;
    }
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    for (const Field& field : fields_) {
        const std::size_t size = UVCTypeComponentByteSize(field.kind);
        std::reverse(bytes, bytes + size);
        bytes += size;
    }
}

void UVCType::byteSwapHostToUSBEndian(void* buffer) const
{
    byteSwap(buffer);
}

void UVCType::byteSwapUSBToHostEndian(void* buffer) const
{
    byteSwap(buffer);
}

// Accepts a braced list, a keyword for the whole value or, for a type with one field, a bare
// value. The limit buffers have to be laid out like this type and be in host order. If a braced
// list fails part of the way through, the fields scanned before that point have already been
// written to the buffer.
bool UVCType::scanCString(const char* text, void* buffer, int flags, const void* minimum, const void* maximum,
                          const void* stepSize, const void* defaultValue) const
{
    if (text == nullptr || buffer == nullptr) {
        return false;
    }
    auto* destination = static_cast<std::uint8_t*>(buffer);
    // A missing limit has to stay null: adding an offset to it would give a pointer that the
    // component scan takes for a real limit.
    const auto at = [](const void* base, std::uint64_t offset) -> const void* {
        return base == nullptr ? nullptr : static_cast<const std::uint8_t*>(base) + offset;
    };
    const char* p = skipSpace(text);
    bool result = false;

    if (*p == '{') {
        // One equals sign anywhere in the text puts the whole list in named form, so named and
        // positional values cannot be mixed.
        const bool named = std::strchr(p, '=') != nullptr;
        info(flags, "INFO: Using %s field assignments\n", named ? "named-value" : "in-order");
        std::vector<bool> given(fields_.size(), false);
        std::uint64_t index = 0;
        bool failed = false;
        ++p;
        // In positional form the index advances and ends the loop after the last field. In named
        // form it stays at 0, so the loop ends at the closing brace, at the end of the text or on
        // an error.
        while (*p != '\0' && index < fields_.size()) {
            info(flags, "INFO: Processing substring '%s'\n", p);
            std::uint64_t field = index;
            if (named) {
                p = skipSpace(p);
                const char* equals = std::strchr(p, '=');
                if (equals == nullptr) {
                    failed = true;
                    break;
                }
                const std::string name = lowerCased(std::string(p, equals));
                p = equals + 1;
                // Fields may come in any order, as the name decides where the value goes. If a
                // name is given twice, the later value overwrites the earlier one.
                field = indexOfFieldWithName(name.c_str());
                if (field == npos) {
                    warning(flags, "WARNING: Field name '%s' not defined for this type\n", name.c_str());
                    return false;
                }
            }
            // The same offset applies to the destination and to the four limit buffers, since they
            // share one layout.
            const std::uint64_t offset = offsetToFieldAtIndex(field);
            std::size_t used = 0;
            if (!__UVCTypeComponentTypeScanf(p, fields_[field].kind, destination + offset, flags, at(minimum, offset),
                                             at(maximum, offset), at(stepSize, offset), at(defaultValue, offset),
                                             &used)) {
                failed = true;
                break;
            }
            // Moves past exactly the characters that the component scan consumed; the loop below
            // then skips commas and space up to the next value or the brace.
            p += used;
            while (*p == ',' || std::isspace(static_cast<unsigned char>(*p)) != 0) {
                ++p;
            }
            if (named) {
                given[field] = true;
            } else {
                ++index;
            }
            if (*p == '}') {
                break;
            }
        }
        if (failed) {
            result = false;
        } else if (named) {
            // Named form demands all fields, so for pan and tilt "{pan=5}" fails with one missing,
            // although pan has been written by then.
            const long missing = std::count(given.begin(), given.end(), false);
            if (missing > 0) {
                // Written directly because the note helpers take one string argument, while this
                // text needs a number and two word endings.
                if ((flags & kUVCTypeScanFlagShowWarnings) != 0 && noteStream != nullptr) {
                    std::fprintf(noteStream, "WARNING: %ld named field%s %s not provided\n", missing,
                                 missing == 1 ? "" : "s", missing == 1 ? "was" : "were");
                }
                return false;
            }
            result = true;
        } else {
            // A list that closes too early fails: "{5}" for a type with two fields leaves the
            // index at 1.
            result = index == fields_.size();
        }
    } else {
        struct Keyword {
            const char* word;
            const void* source;
            const char* infoText;
            const char* warningText;
        };
        // Outside braces a keyword stands for the whole value, so it is handled here before the
        // component scan and works for types with several fields too.
        const Keyword keywords[] = {
            {"default", defaultValue, "INFO: Copying default value provided by this control\n",
             "WARNING: No default value provided by this control\n"},
            {"minimum", minimum, "INFO: Copying minimum value provided by this control\n",
             "WARNING: No minimum value provided by this control\n"},
            {"maximum", maximum, "INFO: Copying maximum value provided by this control\n",
             "WARNING: No maximum value provided by this control\n"},
        };
        bool keywordHandled = false;
        for (const Keyword& keyword : keywords) {
            if (startsWithIgnoringCase(p, keyword.word)) {
                keywordHandled = true;
                if (keyword.source == nullptr) {
                    warning(flags, keyword.warningText);
                    return false;
                }
                info(flags, keyword.infoText);
                // Copies all fields at once, so the limit buffer has to hold the full packed size.
                std::memmove(destination, keyword.source, byteSize_);
                result = true;
                break;
            }
        }
        if (!keywordHandled) {
            // A bare value cannot say which field it is meant for, so a type with several fields
            // needs braces or a keyword.
            if (fields_.size() != 1) {
                return false;
            }
            std::size_t used = 0;
            result = __UVCTypeComponentTypeScanf(p, fields_[0].kind, destination, flags, minimum, maximum, stepSize,
                                                 defaultValue, &used);
        }
    }
    if (result) {
        info(flags, "INFO: Successfully scanned all fields for this type\n");
    }
    return result;
}

namespace {

// Formats one component; bitmaps come out as plain decimal numbers. The casts lose nothing because
// a component has at most 64 bits, and the text buffer is ample for 20 digits and a sign.
std::string componentText(const void* source, std::uint32_t kind)
{
    char text[48];
    const Int value = loadComponent(source, kind);
    if (kind == kUVCTypeComponentTypeBoolean) {
        return value != 0 ? "true" : "false";
    }
    if (isSignedKind(kind)) {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    } else {
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
    }
    return text;
}

} // namespace

// Expects host byte order. One field gives just its value, several give a form like
// "{pan=0,tilt=3600}", which is the named form that scanCString reads.
std::string UVCType::stringFromBuffer(const void* buffer) const
{
    if (buffer == nullptr || fields_.empty()) {
        return {};
    }
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    if (fields_.size() == 1) {
        return componentText(bytes, fields_[0].kind);
    }
    std::string text = "{";
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (i > 0) {
            text += ",";
        }
        text += fields_[i].name + "=" + componentText(bytes, fields_[i].kind);
        // Fields follow each other without padding, so the width of each one leads to the start of
        // the next.
        bytes += UVCTypeComponentByteSize(fields_[i].kind);
    }
    return text + "}";
}

std::string UVCType::typeSummaryString() const
{
    char line[160];
    if (fields_.size() == 1) {
        // A single field is described without its name, since its value can be given without one.
        // The line buffer limits the length: snprintf cuts longer text and still terminates it.
        std::snprintf(line, sizeof line, "    single value, %s\n",
                      __UVCTypeComponentVerboseTypeString(fields_[0].kind));
        return line;
    }
    std::string text;
    for (const Field& field : fields_) {
        std::snprintf(line, sizeof line, "    %-32s %s;\n", __UVCTypeComponentVerboseTypeString(field.kind),
                      field.name.c_str());
        text += line;
    }
    return text;
}

// Compares layout only: field names play no part, so two types with different names can be equal.
// Kinds have to match exactly, so "{U2}" and "{M2}" differ in spite of their equal size.
bool UVCType::isEqual(const UVCType* other) const
{
    if (other == nullptr || other->fields_.size() != fields_.size() || other->byteSize_ != byteSize_) {
        return false;
    }
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].kind != other->fields_[i].kind) {
            return false;
        }
    }
    return true;
}

// For "{S4 pan; S4 tilt}" on a little-endian host this gives "<UVCType fields=2 byte-size=8
// byte-swap=no {S4 pan; S4 tilt}>".
std::string UVCType::description() const
{
    char head[128];
    std::snprintf(head, sizeof head, "<UVCType fields=%llu byte-size=%zu byte-swap=%s {",
                  static_cast<unsigned long long>(fields_.size()), byteSize_, needsNoByteSwap_ ? "no" : "yes");
    std::string text = head;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        // Building a string from a null pointer would be undefined; the code text is non-null here
        // because the kinds were range-checked when the type was made.
        text += (i > 0 ? "; " : "") + std::string(__UVCTypeComponentTypeString(fields_[i].kind));
        if (!fields_[i].name.empty()) {
            text += " " + fields_[i].name;
        }
    }
    return text + "}>";
}
