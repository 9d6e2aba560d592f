/*
 * Checks how a type string such as {S4 pan; S4 tilt} becomes a packed field layout, and how values
 * of that layout are scanned from text, printed, compared, copied and byte-swapped. The scan table
 * parses a type, makes a zero-filled value of it, scans text into that value under optional limits
 * and compares the printed form, so it leans on parser and printer as well. Messages take two
 * routes: a malformed type string is reported through the logger, while scan notes go to the
 * stream chosen with UVCTypeSetNoteStream. Both are read back from captured standard error, so a
 * capture has to begin before the call it observes.
 */
#include "camera/uvc/UVCControllerControls.h"
#include "camera/uvc/UVCType.h"
#include "camera/uvc/UVCValue.h"
#include "foundation/log/VXLogger.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Stays below fieldCount() because fieldNameAtIndex gives nullptr from there on, and a std::string
// must not be built from a null pointer.
std::vector<std::string> namesOf(const UVCType& type)
{
    std::vector<std::string> names;
    for (std::uint64_t i = 0; i < type.fieldCount(); ++i) {
        names.emplace_back(type.fieldNameAtIndex(i));
    }
    return names;
}

// A value of the type read from text without limits (nullptr for no limit).
std::unique_ptr<UVCValue> valueOf(const std::shared_ptr<const UVCType>& type, const char* text)
{
    // A null text gives a null value, which the scan table passes on as "no such limit".
    if (text == nullptr) {
        return nullptr;
    }
    auto value = UVCValue::uvcValueWithType(type);
    // A failed scan is recorded but does not stop the helper: gtest's ASSERT macros need a
    // function returning void, and this one returns the value.
    EXPECT_TRUE(value->scanCString(text, 0)) << text;
    return value;
}

} // namespace

TEST(UVCTypeGrammar, ParsesFieldsSizesAndOffsets)
{
    struct Case {
        const char* text;
        std::vector<std::string> names;
        std::vector<std::uint32_t> kinds;
        std::size_t byteSize;
    };
    // The type code is a letter and one digit, so in {U10} the code is U1 and the remaining 0
    // becomes the field name. Codes and names are accepted in either case, and names are stored in
    // lower case: Flag becomes flag. A field without a name gets an empty one. Fields are packed
    // without padding, so m8, s2 and u4 take 8 + 2 + 4 = 14 bytes, with the last field at offset
    // 10.
    const Case cases[] = {
        {"{S4 pan; S4 tilt}", {"pan", "tilt"}, {kUVCTypeComponentTypeSInt32, kUVCTypeComponentTypeSInt32}, 8},
        {"{U2}", {""}, {kUVCTypeComponentTypeUInt16}, 2},
        {"{U10}", {"0"}, {kUVCTypeComponentTypeUInt8}, 1},
        {"  {b Flag}", {"flag"}, {kUVCTypeComponentTypeBoolean}, 1},
        {"{S1 zoom; B digital-zoom; U1 speed}",
         {"zoom", "digital-zoom", "speed"},
         {kUVCTypeComponentTypeSInt8, kUVCTypeComponentTypeBoolean, kUVCTypeComponentTypeUInt8},
         3},
        {"{m8 mask;s2 level ;u4 count}",
         {"mask", "level", "count"},
         {kUVCTypeComponentTypeBitmap64, kUVCTypeComponentTypeSInt16, kUVCTypeComponentTypeUInt32},
         14},
    };
    for (const Case& c : cases) {
        const auto type = UVCType::uvcTypeWithCString(c.text);
        ASSERT_NE(type, nullptr) << c.text;
        EXPECT_EQ(namesOf(*type), c.names) << c.text;
        EXPECT_EQ(type->byteSize(), c.byteSize) << c.text;
        // Running sum of the field sizes so far, which is where the next field must start.
        std::uint64_t offset = 0;
        for (std::uint64_t i = 0; i < c.kinds.size(); ++i) {
            EXPECT_EQ(type->fieldTypeAtIndex(i), c.kinds[i]) << c.text;
            EXPECT_EQ(type->offsetToFieldAtIndex(i), offset) << c.text;
            offset += UVCTypeComponentByteSize(c.kinds[i]);
        }
        // The index just past the last field is still valid for offsets and yields the total size;
        // one further gives npos. Names and kinds already have no answer at the first of these
        // indexes.
        EXPECT_EQ(type->offsetToFieldAtIndex(type->fieldCount()), c.byteSize);
        EXPECT_EQ(type->offsetToFieldAtIndex(type->fieldCount() + 1), UVCType::npos);
        EXPECT_EQ(type->fieldNameAtIndex(type->fieldCount()), nullptr);
        EXPECT_EQ(type->fieldTypeAtIndex(type->fieldCount()), kUVCTypeComponentTypeInvalid);
    }
}

// The messages of log lines echoed to standard error ("[WARN]  file:line\tmessage"), one a line.
std::string logMessages(const std::string& text)
{
    std::string messages;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack a newline; taking the end of the text then also ends the loop,
        // since start moves past it.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const std::size_t tab = line.find('\t');
        // The separator goes in front of each later message rather than after each one, so a
        // single message comes back without a trailing newline and can be compared directly.
        if (!messages.empty()) messages += '\n';
        // A line without a tab has no log prefix to cut off and is kept whole, so unexpected
        // output shows up in the comparison.
        messages += tab == std::string::npos ? line : line.substr(tab + 1);
        start = end + 1;
    }
    return messages;
}

// Some expected warnings below end in a newline, which logMessages does not return for a single
// message; dropping it here lets both sides match.
std::string trimmed(const char* text)
{
    std::string value(text);
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

TEST(UVCTypeGrammar, RejectsMalformedTypeStringsWithTheirWarning)
{
    struct Case {
        const char* text;
        const char* warning; // nullptr: rejected without a message
    };
    // The position in a message is an offset into the string: 1 in {U3} is the U of the bad code,
    // and 3 in "{U2" is the length of the text, where it ran out. For a repeated name the index is
    // that of the field instead. Names clash regardless of case, as a and A do, and two unnamed
    // fields clash because both have the empty name.
    const Case cases[] = {
        {"{U3}", "WARNING: Invalid type string at 1 in: {U3}"},
        {"{U1 a; U1 A}", "WARNING: Repeated use of type name at index 1 in '{U1 a; U1 A}'\n"},
        {"{U1; U1}", "WARNING: Repeated use of type name at index 1 in '{U1; U1}'\n"},
        {"U2", "WARNING: No opening brace found: U2"},
        {"{U2", "WARNING: Early end to type string at 3 in: {U2"},
        {"{U2 level", "WARNING: Early end to type string at 9 in: {U2 level"},
        {"{}", nullptr},
        {"", "WARNING: No opening brace found: "},
    };
    for (const Case& c : cases) {
        // Made afresh for each case, so that one case's warning cannot be counted for the next.
        // The logger is flushed before the text is read, in case it still holds the message.
        testsupport::StderrCapture capture;
        EXPECT_EQ(UVCType::uvcTypeWithCString(c.text), nullptr) << c.text;
        VXLogger::sharedLogger()->flush();
        // A malformed type string is a fault of the control table: a warning of the log.
        EXPECT_EQ(logMessages(capture.text()), c.warning != nullptr ? trimmed(c.warning) : std::string()) << c.text;
    }
    EXPECT_EQ(UVCType::uvcTypeWithCString(nullptr), nullptr);
}

TEST(UVCTypeGrammar, EveryControlTableTypeParses)
{
    for (std::uint64_t row = 0; row < kUVCControllerControlCount; ++row) {
        const auto type = UVCControllerControlType(row);
        ASSERT_NE(type, nullptr) << UVCControllerControls[row].typeString;
        // Comparing the two pointers, not the contents, shows that a second request for a row
        // returns the same object.
        EXPECT_EQ(type, UVCControllerControlType(row)) << "one type per row, shared";
    }
    EXPECT_EQ(UVCControllerControlType(kUVCControllerControlCount), nullptr);
    // These row numbers are positions in the control table, so inserting or moving a row ahead of
    // them means updating them here.
    EXPECT_EQ(UVCControllerControlType(12)->byteSize(), 8u);                        // pan-tilt-abs
    EXPECT_EQ(UVCControllerControlType(18)->byteSize(), 12u);                       // window
    // The std::string on the right makes this compare characters; two plain char pointers would be
    // compared by address.
    EXPECT_EQ(UVCControllerControlType(43)->fieldNameAtIndex(0), std::string("0")); // data_addr_info
}

TEST(UVCTypeFields, LookupByNameConstructionAndEquality)
{
    const auto panTilt = UVCType::uvcTypeWithCString("{S4 pan; S4 tilt}");
    // Lookup ignores case: the field is stored as tilt and found as TILT.
    EXPECT_EQ(panTilt->indexOfFieldWithName("TILT"), 1u);
    EXPECT_EQ(panTilt->indexOfFieldWithName("roll"), UVCType::npos);
    EXPECT_EQ(panTilt->typeWithName("pan"), kUVCTypeComponentTypeSInt32);
    EXPECT_EQ(panTilt->typeWithName("roll"), kUVCTypeComponentTypeInvalid);
    EXPECT_EQ(panTilt->offsetToFieldWithName("tilt"), 4u);
    EXPECT_EQ(panTilt->offsetToFieldWithName("roll"), UVCType::npos);

    // The list carries no count; the entry with a null name marks its end.
    const auto renamed = UVCType::uvcTypeWithFieldNamesAndTypes(
        {{"x", kUVCTypeComponentTypeSInt32}, {"y", kUVCTypeComponentTypeSInt32}, {nullptr, 0}});
    ASSERT_NE(renamed, nullptr);
    EXPECT_TRUE(panTilt->isEqual(renamed.get())) << "names are not compared";
    // Both layouts are 8 bytes with 4-byte fields, so equal sizes are not enough: the signedness
    // of each field counts too.
    EXPECT_FALSE(panTilt->isEqual(UVCType::uvcTypeWithCString("{S4 pan; U4 tilt}").get()));
    EXPECT_FALSE(panTilt->isEqual(nullptr));

    // In the list form an invalid kind ends the list just as a null name does. Kind 14 stops it
    // after a, so the valid entry c is not reached. If nothing precedes the end, no type is made.
    const auto endsAtBadKind = UVCType::uvcTypeWithFieldNamesAndTypes({{"a", 3}, {"b", 14}, {"c", 3}});
    ASSERT_NE(endsAtBadKind, nullptr);
    EXPECT_EQ(endsAtBadKind->fieldCount(), 1u);
    EXPECT_EQ(UVCType::uvcTypeWithFieldNamesAndTypes({{nullptr, 3}}), nullptr);

    // With an explicit count nothing is cut short: a null name or an invalid kind in either entry
    // rejects the whole type, unlike the list form above.
    const char* names[] = {"a", nullptr};
    const std::uint32_t kinds[] = {3, 3};
    EXPECT_EQ(UVCType::uvcTypeWithFieldCount(2, names, kinds), nullptr);
    const char* goodNames[] = {"a", "b"};
    const std::uint32_t badKinds[] = {3, 14};
    EXPECT_EQ(UVCType::uvcTypeWithFieldCount(2, goodNames, badKinds), nullptr);

    EXPECT_EQ(UVCTypeComponentByteSize(14), 0u);
    EXPECT_EQ(__UVCTypeComponentTypeString(14), nullptr);
    EXPECT_STREQ(__UVCTypeComponentVerboseTypeString(7), "unsigned 16-bit bitmap");
    EXPECT_STREQ(__UVCTypeComponentTypeString(11), "S8");
}

TEST(UVCTypeScan, ReadsValuesWithinTheControlsLimits)
{
    // Each row scans text into a fresh value of the type. The limits are themselves written as
    // text of that type, with nullptr for a limit the control does not have.
    struct Case {
        const char* what;
        const char* type;
        const char* minimum;
        // Numbers outside the limits are clamped to them, not refused. A number with a point or an
        // exponent is a fraction of the range: 0.5 between 0 and 255 is 127.5, stored as 128, and
        // 1.5 counts as 1 and gives 255. Without a range a fraction fails.
        const char* maximum;
        // For numbers this is the rounding unit: from 0 in steps of 10, 14 becomes 10 and 15
        // becomes 20. A fraction is scaled first, so 0.14 of 100 is 14 and then 10. For a bitmap
        // it is a mask: 15 with step 14 keeps 15 & 14 = 14.
        const char* step;
        // Copied when the text says default, in any case; the scan fails if there is none. Inside
        // braces such keywords work field by field: {maximum, default} takes pan from the maximum,
        // 10, and tilt from the default, 2.
        const char* defaultValue;
        // Signed fields accept C prefixes, so 0x33 is 51 and -010 is -8. Unsigned and bitmap
        // fields read decimal only: 0x33 yields the leading 0 and still succeeds.
        const char* text;
        // Surplus input is tolerated, as in {1, 2, 3} for two fields or 12abc for one number, but
        // each field must receive a value: {1} and {tilt=0} both fail.
        bool succeeds;
        const char* stored; // printed value after the scan (when it succeeds)
    };
    // Where no limits are given, the width of the field is still one: in U1, 300 becomes 255
    // rather than wrapping to 44, in S1, -200 becomes -128, and a negative number in an unsigned
    // field becomes 0.
    const Case cases[] = {
        {"in order", "{S4 pan; S4 tilt}", "{-648000,-648000}", "{648000,648000}", "{3600,3600}", nullptr,
         "{-3600, 36000}", true, "{pan=-3600,tilt=36000}"},
        {"by name", "{S4 pan; S4 tilt}", "{-648000,-648000}", "{648000,648000}", "{3600,3600}", nullptr,
         "{tilt=36000, pan=-3600}", true, "{pan=-3600,tilt=36000}"},
        {"named, one missing", "{S4 pan; S4 tilt}", nullptr, nullptr, nullptr, nullptr, "{tilt=0}", false, nullptr},
        {"named, unknown field", "{S4 pan; S4 tilt}", nullptr, nullptr, nullptr, nullptr, "{pan=1, roll=2}", false,
         nullptr},
        {"in order, too few", "{S4 pan; S4 tilt}", nullptr, nullptr, nullptr, nullptr, "{1}", false, nullptr},
        {"in order, extra values ignored", "{S4 pan; S4 tilt}", nullptr, nullptr, nullptr, nullptr, "{1, 2, 3}", true,
         "{pan=1,tilt=2}"},
        {"keywords inside braces", "{S4 pan; S4 tilt}", "{-10,-20}", "{10,20}", nullptr, "{1,2}", "{maximum, default}",
         true, "{pan=10,tilt=2}"},
        {"several fields without braces", "{S4 pan; S4 tilt}", nullptr, nullptr, nullptr, nullptr, "5", false, nullptr},
        {"fraction rounds halves away from zero", "{U1}", "0", "255", nullptr, nullptr, "0.5", true, "128"},
        {"fraction clamped to 1", "{U1}", "0", "255", nullptr, nullptr, "1.5", true, "255"},
        {"fraction without a range", "{U1}", nullptr, nullptr, nullptr, nullptr, "0.5", false, nullptr},
        {"exponent is a fraction", "{U2}", "0", "1000", nullptr, nullptr, "5e-1", true, "500"},
        {"step rounds down", "{U1}", "0", "100", "10", nullptr, "14", true, "10"},
        {"step rounds half up", "{U1}", "0", "100", "10", nullptr, "15", true, "20"},
        {"fraction on a step", "{U1}", "0", "100", "10", nullptr, "0.14", true, "10"},
        {"step rounding stays inside the range", "{U1}", "0", "255", "10", nullptr, "254", true, "250"},
        {"below the minimum", "{S2}", "-64", "64", nullptr, nullptr, "-100", true, "-64"},
        {"above the maximum", "{S2}", "-64", "64", nullptr, nullptr, "1000", true, "64"},
        {"bitmap reads decimal only", "{M1}", nullptr, nullptr, "14", nullptr, "0xFF", true, "0"},
        {"bitmap masked by its step", "{M1}", nullptr, nullptr, "14", nullptr, "15", true, "14"},
        {"unsigned reads decimal only", "{U2}", nullptr, nullptr, nullptr, nullptr, "0x33", true, "0"},
        {"signed reads hexadecimal", "{S2}", nullptr, nullptr, nullptr, nullptr, "0x33", true, "51"},
        {"signed reads octal", "{S4}", nullptr, nullptr, nullptr, nullptr, "-010", true, "-8"},
        {"signed 8-bit clamps", "{S1}", nullptr, nullptr, nullptr, nullptr, "-200", true, "-128"},
        {"unsigned 8-bit clamps instead of wrapping", "{U1}", nullptr, nullptr, nullptr, nullptr, "300", true, "255"},
        {"negative unsigned clamps to 0", "{U2}", nullptr, nullptr, nullptr, nullptr, "-5", true, "0"},
        {"huge signed 64-bit clamps", "{S8}", nullptr, nullptr, nullptr, nullptr, "99999999999999999999999", true,
         "9223372036854775807"},
        {"largest unsigned 64-bit", "{U8}", nullptr, nullptr, nullptr, nullptr, "18446744073709551615", true,
         "18446744073709551615"},
        {"unsigned 32-bit", "{U4}", nullptr, nullptr, nullptr, nullptr, "4294967295", true, "4294967295"},
        {"boolean word", "{B}", nullptr, nullptr, nullptr, nullptr, "yes", true, "true"},
        {"boolean word in capitals", "{B}", nullptr, nullptr, nullptr, nullptr, "FALSE", true, "false"},
        {"boolean number", "{B}", nullptr, nullptr, nullptr, nullptr, "2", true, "true"},
        {"default without one", "{U2}", nullptr, nullptr, nullptr, nullptr, "default", false, nullptr},
        {"default copied", "{U2}", nullptr, nullptr, nullptr, "4000", "Default", true, "4000"},
        {"minimum copied", "{U2}", "7", "9", nullptr, nullptr, "minimum", true, "7"},
        {"trailing text after a single number", "{U2}", nullptr, nullptr, nullptr, nullptr, "12abc", true, "12"},
        {"not a number", "{U2}", nullptr, nullptr, nullptr, nullptr, "abc", false, nullptr},
        {"two signs", "{S2}", nullptr, nullptr, nullptr, nullptr, "+-5", false, nullptr},
        {"two points", "{U1}", "0", "255", nullptr, nullptr, "0.1.2", false, nullptr},
        {"empty text", "{U2}", nullptr, nullptr, nullptr, nullptr, "", false, nullptr},
        {"only an opening brace", "{U2}", nullptr, nullptr, nullptr, nullptr, "{", false, nullptr},
    };
    for (const Case& c : cases) {
        const auto type = UVCType::uvcTypeWithCString(c.type);
        ASSERT_NE(type, nullptr) << c.what;
        auto value = UVCValue::uvcValueWithType(type);
        // These owners must live until the scan below is done, since it is handed only the raw
        // pointers; an absent limit arrives there as nullptr.
        const auto minimum = valueOf(type, c.minimum);
        const auto maximum = valueOf(type, c.maximum);
        const auto step = valueOf(type, c.step);
        const auto defaultValue = valueOf(type, c.defaultValue);
        EXPECT_EQ(value->scanCString(c.text, 0, minimum.get(), maximum.get(), step.get(), defaultValue.get()),
                  c.succeeds)
            << c.what;
        // Rows that fail have a null stored text, which must not be compared with a std::string.
        if (c.succeeds) {
            EXPECT_EQ(value->stringValue(), c.stored) << c.what;
        }
    }
}

// The notes go to the stream of the command that scans; here standard error, to read them back.
TEST(UVCTypeScan, FlagsChooseWarningsOrInformationLines)
{
    // Has to come before the first scan, or the notes would not reach the captures below.
    UVCTypeSetNoteStream(stderr);
    const auto panTilt = UVCType::uvcTypeWithCString("{S4 pan; S4 tilt}");
    // Sized for the widest type scanned into it, the two 4-byte fields; the one- and two-byte
    // types below reuse it.
    std::uint8_t buffer[8] = {};
    {
        // Each capture sits in its own block so that it is destroyed before the next one is
        // created.
        testsupport::StderrCapture capture;
        EXPECT_FALSE(panTilt->scanCString("{tilt=0}", buffer, kUVCTypeScanFlagShowWarnings));
        EXPECT_EQ(capture.text(), "WARNING: 1 named field was not provided\n");
    }
    {
        const auto window = UVCType::uvcTypeWithCString("{U2 a; U2 b; U2 c}");
        std::uint8_t windowBuffer[6] = {};
        testsupport::StderrCapture capture;
        // Only b is given, so a and c are missing; the count of 2 exercises the plural wording,
        // where the case above has the singular.
        EXPECT_FALSE(window->scanCString("{b=1}", windowBuffer, kUVCTypeScanFlagShowWarnings));
        EXPECT_EQ(capture.text(), "WARNING: 2 named fields were not provided\n");
    }
    {
        testsupport::StderrCapture capture;
        // The same text as in the first block still fails, but without flags it does so silently:
        // the flags affect the notes, not the result.
        EXPECT_FALSE(panTilt->scanCString("{tilt=0}", buffer, 0));
        EXPECT_EQ(capture.text(), "");
    }
    const auto flag = UVCType::uvcTypeWithCString("{B}");
    {
        testsupport::StderrCapture capture;
        EXPECT_TRUE(flag->scanCString("2", buffer, kUVCTypeScanFlagShowWarnings));
        EXPECT_EQ(capture.text(), "WARNING: Invalid boolean value at '2'\n");
        // A number other than 0 or 1 is accepted with a warning and stored as 1, not as the 2 that
        // was read.
        EXPECT_EQ(buffer[0], 1);
    }
    {
        testsupport::StderrCapture capture;
        EXPECT_TRUE(panTilt->scanCString("{1, 2}", buffer, kUVCTypeScanFlagShowInfo));
        const std::string text = capture.text();
        // Searched for rather than compared whole, so further information lines may appear around
        // these.
        EXPECT_NE(text.find("INFO: Using in-order field assignments\n"), std::string::npos) << text;
        EXPECT_NE(text.find("INFO: Processing substring '1, 2}'\n"), std::string::npos) << text;
        EXPECT_NE(text.find("INFO: Successfully scanned all fields for this type\n"), std::string::npos) << text;
    }
    {
        const auto level = UVCType::uvcTypeWithCString("{U2}");
        testsupport::StderrCapture capture;
        EXPECT_FALSE(level->scanCString("abc", buffer, kUVCTypeScanFlagShowInfo));
        const std::string text = capture.text();
        EXPECT_NE(text.find("INFO: Defaulting to integer value at 'abc'\n"), std::string::npos) << text;
        // The two flags are independent: asking for information lines alone brings no warnings,
        // even though this scan fails.
        EXPECT_EQ(text.find("WARNING"), std::string::npos) << text;
    }
    {
        const auto level = UVCType::uvcTypeWithCString("{U1}");
        testsupport::StderrCapture capture;
        EXPECT_FALSE(level->scanCString("0.5", buffer, kUVCTypeScanFlagShowWarnings));
        EXPECT_EQ(capture.text(), "WARNING: No value range provided by control, floating-point input not available\n");
    }
}

TEST(UVCTypeScan, BooleanWordsUseOnlyTheWordMatched)
{
    // Starts as neither 0 nor 1, so the first check proves that the scan wrote the byte.
    std::uint8_t value = 7;
    // Receives how many characters of the text the scan took, for instance five for false and four
    // for true.
    std::size_t used = 0;
    EXPECT_TRUE(__UVCTypeComponentTypeScanf("yes", kUVCTypeComponentTypeBoolean, &value, 0, nullptr, nullptr, nullptr,
                                            nullptr, &used));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(used, 1u);
    EXPECT_TRUE(__UVCTypeComponentTypeScanf("false", kUVCTypeComponentTypeBoolean, &value, 0, nullptr, nullptr, nullptr,
                                            nullptr, &used));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(used, 5u);
    EXPECT_TRUE(__UVCTypeComponentTypeScanf("true", kUVCTypeComponentTypeBoolean, &value, 0, nullptr, nullptr, nullptr,
                                            nullptr, &used));
    EXPECT_EQ(used, 4u);
    std::size_t codeLength = 0;
    // The length includes the separators skipped before the code: a space, a semicolon and U1 make
    // 4. The final 0 is left over, which is how it becomes a name in {U10}.
    EXPECT_EQ(__UVCTypeComponentTypeFromString(" ;U10", &codeLength), kUVCTypeComponentTypeUInt8);
    EXPECT_EQ(codeLength, 4u);
    EXPECT_EQ(__UVCTypeComponentTypeFromString("X1", &codeLength), kUVCTypeComponentTypeInvalid);
}

TEST(UVCTypePrint, PrintsValuesAndSummaries)
{
    const auto whiteBalance = UVCType::uvcTypeWithCString("{U2 blue; U2 red}");
    // Two adjacent 16-bit numbers have the same layout as the packed type, so the array can be
    // passed as the buffer as it stands.
    const std::uint16_t components[2] = {4000, 3000};
    EXPECT_EQ(whiteBalance->stringFromBuffer(components), "{blue=4000,red=3000}");

    struct Case {
        const char* type;
        // Must hold at least as many bytes as the type, because stringFromBuffer receives only a
        // pointer and cannot check the length.
        std::vector<std::uint8_t> bytes;
        const char* text;
    };
    // Bytes are listed lowest first: FB FF is 0xFFFB, which is -5 as a signed 16-bit number, and a
    // final 80 in eight bytes sets just the sign bit. The same byte 80 prints as -128 or 128
    // depending on the kind, and a boolean prints true for any non-zero byte, such as 5.
    const Case cases[] = {
        {"{B}", {0}, "false"},
        {"{B}", {5}, "true"},
        {"{S1}", {0x80}, "-128"},
        {"{U1}", {0x80}, "128"},
        {"{M2}", {0xFF, 0xFF}, "65535"},
        {"{S2}", {0xFB, 0xFF}, "-5"},
        {"{U4}", {0xFF, 0xFF, 0xFF, 0xFF}, "4294967295"},
        {"{S8}", {0, 0, 0, 0, 0, 0, 0, 0x80}, "-9223372036854775808"},
        {"{S1 a; B b; U1 c}", {0xFF, 1, 9}, "{a=-1,b=true,c=9}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UVCType::uvcTypeWithCString(c.type)->stringFromBuffer(c.bytes.data()), c.text) << c.type;
    }

    // A lone unnamed field is summarised as a single value; otherwise each field gets its own line
    // with its name.
    EXPECT_EQ(UVCType::uvcTypeWithCString("{S2}")->typeSummaryString(), "    single value, signed 16-bit integer\n");
    EXPECT_EQ(whiteBalance->typeSummaryString(),
              "    unsigned 16-bit integer          blue;\n"
              "    unsigned 16-bit integer          red;\n");
    EXPECT_NE(whiteBalance->description().find("U2 blue"), std::string::npos);
}

TEST(UVCValueTest, FieldsCopiesAndByteOrder)
{
    const auto panTilt = UVCType::uvcTypeWithCString("{S4 pan; S4 tilt}");
    auto value = UVCValue::uvcValueWithType(panTilt);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(UVCValue::uvcValueWithType(nullptr), nullptr);
    EXPECT_EQ(value->byteSize(), 8u);
    EXPECT_EQ(value->stringValue(), "{pan=0,tilt=0}") << "zero-filled at creation";
    EXPECT_EQ(value->pointerToFieldAtIndex(0), value->valuePtr());
    EXPECT_EQ(value->pointerToFieldWithName("tilt"), value->valuePtr() + 4);
    // Index 2 is one past the last field. The type still answers it with an offset, the total
    // size, but a value gives no pointer there.
    EXPECT_EQ(value->pointerToFieldAtIndex(2), nullptr);
    EXPECT_EQ(value->pointerToFieldWithName("zoom"), nullptr);

    ASSERT_TRUE(value->scanCString("{1, -1}", 0));
    // A separate type with other field names but the same kinds, which is enough for copying and
    // comparing. The values differ at first only because this one is still all zero.
    auto other = UVCValue::uvcValueWithType(UVCType::uvcTypeWithCString("{S4 x; S4 y}"));
    EXPECT_FALSE(other->isEqual(*value));
    EXPECT_TRUE(other->copyValue(*value));
    EXPECT_TRUE(other->isEqual(*value));
    auto narrow = UVCValue::uvcValueWithType(UVCType::uvcTypeWithCString("{U2}"));
    // A refused copy leaves the target as it was: the 8-byte pair does not fit the U2 layout, and
    // the value still prints its initial 0.
    EXPECT_FALSE(narrow->copyValue(*value));
    EXPECT_EQ(narrow->stringValue(), "0");

    EXPECT_FALSE(value->isSwappedToUSBEndian());
    value->byteSwapHostToUSBEndian();
    EXPECT_TRUE(value->isSwappedToUSBEndian());
    // Swapping to bus order twice must act like once: a single swap back then clears the state and
    // restores the values, so the calls need not be paired.
    value->byteSwapHostToUSBEndian();
    value->byteSwapUSBToHostEndian();
    EXPECT_FALSE(value->isSwappedToUSBEndian());
    EXPECT_EQ(value->stringValue(), "{pan=1,tilt=-1}") << "the bus order is little-endian like the host";
    // The bytes appear in memory order, lowest first: 1 is 01:00:00:00, and -1 has all bits set,
    // giving four times ff.
    EXPECT_NE(value->description().find("01:00:00:00:ff:ff:ff:ff"), std::string::npos) << value->description();
}
