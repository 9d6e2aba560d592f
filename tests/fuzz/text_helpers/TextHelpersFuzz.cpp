// The text helpers that outside text goes through: version comparison of device and server versions, JSON to
// dictionaries, URL parameters, addresses, hexadecimal text (the application's and the chip SDK's), lenient
// numbers and the file names taken from URLs and server replies.
//
// Input: a selector byte, then the text (UTF-8); for the two-text helpers a NUL byte separates the texts.
#include "chipsdk/base/ByteUtility.h"
#include "foundation/files/FileTools.h"
#include "foundation/strings/VXUtils.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/QtFuzzSupport.h"

#include <cctype>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const QByteArray bytes = fuzzsupport::toByteArray(data + 1, size - 1);
    const QString text = QString::fromUtf8(bytes);
    switch (data[0] % 8) {
        case 0: {
            const qsizetype split = text.indexOf(QChar(0));
            const QString a = split < 0 ? text : text.left(split);
            const QString b = split < 0 ? QString() : text.mid(split + 1);
            // A total order: antisymmetric and consistent with the derived comparisons.
            const int forward = VXUtils::compareVersions(a, b);
            FUZZ_REQUIRE(forward >= -1 && forward <= 1);
            FUZZ_REQUIRE(VXUtils::compareVersions(b, a) == -forward || a.isNull() || b.isNull());
            FUZZ_REQUIRE(VXUtils::versionIsBiger(a, b) == (forward > 0));
            FUZZ_REQUIRE(VXUtils::versionIsEqual(a, b) == (forward == 0));
            FUZZ_REQUIRE(VXUtils::versionIsBigerOrEqual(a, b) == (forward >= 0));
            FUZZ_REQUIRE(VXUtils::compareVersions(a, a) == 0);
            break;
        }
        case 1: {
            const QVariant parsed = VXUtils::jsonToDictionary(text);
            if (parsed.isValid())
                FUZZ_REQUIRE(parsed.typeId() == QMetaType::QVariantMap || parsed.typeId() == QMetaType::QVariantList);
            break;
        }
        case 2:
            (void)VXUtils::getURLParameters(text);
            (void)VXUtils::URLEncodedString(text);
            (void)VXUtils::isValidIP(text);
            (void)VXUtils::isEmail(text);
            break;
        case 3: {
            const QByteArray decoded = VXUtils::hexToBytes(text);
            FUZZ_REQUIRE(decoded.size() == text.size() / 2);
            const std::string chipText(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            const std::vector<std::uint8_t> chipBytes = chipsdk::ByteUtility::HexStringToBytes(chipText);
            FUZZ_REQUIRE(chipBytes.size() <= chipText.size());
            break;
        }
        case 4:
            (void)VXUtils::lenientInt(text);
            (void)VXUtils::isNumber(text);
            (void)VXUtils::charValue(text);
            break;
        case 5: {
            // A name from a URL or reply never leaves its folder once validated.
            const QString name = FileTools::validatedBasename(text);
            FUZZ_REQUIRE(FileTools::isValidBasename(name));
            FUZZ_REQUIRE(!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String(".."));
            FUZZ_REQUIRE(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')));
            for (QChar c : name) FUZZ_REQUIRE(c.unicode() >= 0x20 && c.unicode() != 0x7F);
            break;
        }
        case 6: {
            const QList<VXRange> found = VXUtils::naiveStringMatcher(text.left(4), text);
            for (const VXRange& range : found) FUZZ_REQUIRE(text.mid(range.location, range.length) == text.left(4));
            break;
        }
        default:
            (void)VXUtils::MD5(text);
            (void)VXUtils::secondsFormat(static_cast<std::int64_t>(text.size()) * 99991 - 500000);
            (void)VXUtils::sizeStr(bytes.size() > 0 ? static_cast<std::int64_t>(bytes[0]) << (bytes.size() % 60) : 0);
            break;
    }
    return 0;
}
