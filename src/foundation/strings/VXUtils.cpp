/*
 * Turns text into values and values into text: escapes, versions, JSON, hex, URLs, addresses and
 * numbers. No result depends on an earlier call. Several functions rest on shared ones: the
 * version predicates on compareVersions(), the URL parameters on removingPercentEncoding(),
 * isValidIP() on lenientInt() and numberText() on wholeNumber(). Input that cannot be read gives
 * an empty optional, an invalid QVariant, false or a lenient number, depending on the function, so
 * callers must know which one applies.
 */
#include "foundation/strings/VXUtils.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QUtf8StringView>

#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// Narrower than QChar::isDigit(), which accepts other scripts' digits; lenientInt() subtracts '0'
// and needs the ASCII range.
bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

} // namespace

int VXUtils::hexDigitValue(QChar c)
{
    const char16_t code = c.unicode();
    if (code >= u'0' && code <= u'9') {
        return code - u'0';
    }
    if (code >= u'a' && code <= u'f') {
        return code - u'a' + 10;
    }
    if (code >= u'A' && code <= u'F') {
        return code - u'A' + 10;
    }
    return -1;
}

// Collects bytes first and decodes them as UTF-8 at the end, because one character may span
// several escapes: "%C3%A9" becomes the bytes C3 A9 and then a single letter. One malformed escape
// rejects the whole text. A '+' stays a '+'.
std::optional<QString> VXUtils::removingPercentEncoding(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('%')) {
            qsizetype end = i;
            while (end < text.size() && text[end] != QLatin1Char('%')) {
                ++end;
            }
            bytes.append(QStringView(text).mid(i, end - i).toUtf8());
            // The loop's ++i then lands on the '%' or on the end of the text.
            i = end - 1;
            continue;
        }
        // Two more characters must follow the '%': "%41" passes with i + 2 = 2 and size 3, "%4"
        // fails.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = hexDigitValue(text[i + 1]);
        const int low = hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.append(static_cast<char>(high * 16 + low));
        i += 2;
    }
    // Well-formed escapes may still yield broken UTF-8, as "%FF" does; fromUtf8() would silently
    // put replacement characters there.
    if (!QUtf8StringView(bytes).isValidUtf8()) {
        return std::nullopt;
    }
    return QString::fromUtf8(bytes);
}

// Gives 32 lowercase hex digits, or a null string for null text; empty text still has a digest.
// The input counts up to its first NUL, so "ab" and "ab\0cd" hash alike.
QString VXUtils::MD5(const QString& text)
{
    if (text.isNull()) {
        return QString();
    }
    QByteArray bytes = text.toUtf8();
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0) {
        bytes.truncate(zero);
    }
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// Digit runs compare by value, other characters by code unit: "1.10" is above "1.9", and "1.02"
// equals "1.2". When one text runs out first, the longer is greater, so "1.0" is above "1". A null
// a gives 0 against anything, while a null b counts as empty.
int VXUtils::compareVersions(const QString& a, const QString& b)
{
    if (a.isNull()) {
        return 0;
    }
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isAsciiDigit(a[i]) && isAsciiDigit(b[j])) {
            // Compare the two digit runs by value without converting (runs may be long).
            qsizetype aEnd = i;
            while (aEnd < a.size() && isAsciiDigit(a[aEnd])) {
                ++aEnd;
            }
            qsizetype bEnd = j;
            while (bEnd < b.size() && isAsciiDigit(b[bEnd])) {
                ++bEnd;
            }
            qsizetype aStart = i;
            // Stopping before the last digit keeps one zero of "000", so that zero has length 1
            // like any other single digit.
            while (aStart < aEnd - 1 && a[aStart] == QLatin1Char('0')) {
                ++aStart;
            }
            qsizetype bStart = j;
            while (bStart < bEnd - 1 && b[bStart] == QLatin1Char('0')) {
                ++bStart;
            }
            const qsizetype aDigits = aEnd - aStart;
            const qsizetype bDigits = bEnd - bStart;
            // With leading zeros gone, more digits means a larger number; at equal length the
            // first differing digit decides.
            if (aDigits != bDigits) {
                return aDigits < bDigits ? -1 : 1;
            }
            for (qsizetype k = 0; k < aDigits; ++k) {
                if (a[aStart + k] != b[bStart + k]) {
                    return a[aStart + k] < b[bStart + k] ? -1 : 1;
                }
            }
            i = aEnd;
            j = bEnd;
            continue;
        }
        if (a[i] != b[j]) {
            return a[i].unicode() < b[j].unicode() ? -1 : 1;
        }
        ++i;
        ++j;
    }
    if (i < a.size()) {
        return 1;
    }
    if (j < b.size()) {
        return -1;
    }
    return 0;
}

bool VXUtils::versionIsBiger(const QString& a, const QString& b)
{
    return compareVersions(a, b) > 0;
}

bool VXUtils::versionIsEqual(const QString& a, const QString& b)
{
    return compareVersions(a, b) == 0;
}

bool VXUtils::versionIsBigerOrEqual(const QString& a, const QString& b)
{
    return compareVersions(a, b) >= 0;
}

// The result holds a QVariantMap for an object and a QVariantList for an array, so callers must
// check the type. A parse failure gives an invalid QVariant, unlike "{}", which gives a valid
// empty map.
QVariant VXUtils::jsonToDictionary(const QString& text)
{
    if (text.isNull()) {
        return {};
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        return {};
    }
    if (document.isObject()) {
        return document.object().toVariantMap();
    }
    if (document.isArray()) {
        return document.array().toVariantList();
    }
    return {};
}

// 3725 gives "01:02:05". Hours do not wrap at a day: 90000 gives "25:00:00".
QString VXUtils::secondsFormat(std::int64_t seconds)
{
    const long long hours = (seconds / 3600) % 3600;
    const long long minutes = (seconds / 60) % 60;
    const long long rest = seconds % 60;
    char text[80];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", hours, minutes, rest);
    return QString::fromLatin1(text);
}

// Matches may overlap, since the start moves by one each time: "aa" in "aaaa" gives starts 0, 1
// and 2, each of length 2. Positions count UTF-16 units.
QList<VXRange> VXUtils::naiveStringMatcher(const QString& pattern, const QString& text)
{
    QList<VXRange> ranges;
    const qsizetype m = pattern.size();
    const qsizetype n = text.size();
    if (m == 0 || n == 0) {
        return ranges;
    }
    for (qsizetype i = 0; i + m <= n; ++i) {
        if (QStringView(text).mid(i, m) == pattern) {
            ranges.append(VXRange{i, m});
        }
    }
    return ranges;
}

// Each full pair yields one byte, and an odd last digit is dropped. A character that is not hex
// ends its pair early: "1G" gives 0x01 and "G1" gives 0x00.
QByteArray VXUtils::hexToBytes(const QString& hex)
{
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        int value = 0;
        for (qsizetype k = i; k < i + 2; ++k) {
            const int digit = hexDigitValue(hex[k]);
            if (digit < 0) {
                break;
            }
            value = value * 16 + digit;
        }
        bytes.append(static_cast<char>(value & 0xFF));
    }
    return bytes;
}

std::optional<QVariantMap> VXUtils::getURLParameters(const QString& url)
{
    const qsizetype question = url.indexOf(QLatin1Char('?'));
    if (question < 0) {
        return std::nullopt;
    }
    const QString query = url.mid(question + 1);
    // A lone parameter that lacks '=' or cannot be decoded fails the whole call; among several, a
    // piece that cannot be decoded is skipped and the rest are kept.
    if (!query.contains(QLatin1Char('&'))) {
        const QStringList parts = query.split(QLatin1Char('='));
        if (parts.size() < 2) {
            return std::nullopt;
        }
        const auto key = removingPercentEncoding(parts.first());
        const auto value = removingPercentEncoding(parts.last());
        if (!key || !value) {
            return std::nullopt;
        }
        return QVariantMap{{*key, *value}};
    }
    QVariantMap parameters;
    for (const QString& piece : query.split(QLatin1Char('&'))) {
        const QStringList parts = piece.split(QLatin1Char('='));
        const auto key = removingPercentEncoding(parts.first());
        const auto value = removingPercentEncoding(parts.last());
        if (!key || !value) {
            continue;
        }
        // The value's type depends on repetition: "a=1&b=2" stores strings, while "a=1&a=2&a=3"
        // turns the first string into a list of two and then appends the third.
        auto existing = parameters.find(*key);
        if (existing == parameters.end()) {
            parameters.insert(*key, *value);
        } else if (existing->typeId() == QMetaType::QStringList) {
            QStringList values = existing->toStringList();
            values.append(*value);
            *existing = values;
        } else {
            *existing = QStringList{existing->toString(), *value};
        }
    }
    return parameters;
}

// Skips leading spaces, takes one sign and stops at the first non-digit: " -12px" gives -12, and
// text without a leading number gives 0.
int VXUtils::lenientInt(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && isAsciiDigit(text[i]); ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // The cap is one above INT_MAX so that a negative number can reach INT_MIN exactly; a
        // positive one is cut to INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1; // saturate, keep reading the digits
        }
    }
    if (negative) {
        return static_cast<int>(-value);
    }
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

bool VXUtils::isValidIP(const QString& text)
{
    if (text.isNull()) {
        return false;
    }
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4) {
        return false;
    }
    for (const QString& part : parts) {
        // lenientInt() saturates, so a part too long for an int still fails the 255 bound instead
        // of wrapping into range.
        const int value = lenientInt(part);
        if (value < 0 || value > 255) {
            return false;
        }
    }
    return true;
}

// The bounds are exclusive: 1024 gives "1024B", 1536 gives "1.50KB" and 1048576 gives "1024.00KB".
// Zero and negative sizes give "0B".
QString VXUtils::sizeStr(std::int64_t bytes)
{
    const double n = static_cast<double>(bytes);
    if (bytes > 1073741824LL) {
        return QString::asprintf("%.2fGB", n / 1024 / 1024 / 1024);
    }
    if (bytes > 1048576LL) {
        return QString::asprintf("%.2fMB", n / 1024 / 1024);
    }
    if (bytes > 1024) {
        return QString::asprintf("%.2fKB", n / 1024);
    }
    if (bytes >= 1) {
        return QString::number(bytes) + QLatin1Char('B');
    }
    return QStringLiteral("0B");
}

// Escapes spaces and the characters U+4E00 to U+9FFF and nothing else, so a URL's separators and
// existing escapes pass unchanged. U+4E2D becomes "%E4%B8%AD".
QString VXUtils::URLEncodedString(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code >= 0x4E00 && code <= 0x9FFF) {
            for (const char byte : QString(c).toUtf8()) {
                // Where char is signed, a byte such as E4 would be widened as a negative number
                // and print as FFFFFFE4 without the cast.
                result += QString::asprintf("%%%02X", static_cast<unsigned char>(byte));
            }
        } else if (code == u' ') {
            result += QStringLiteral("%20");
        } else {
            result += c;
        }
    }
    return result;
}

// True when nothing is left after trimming, which includes empty text; a sign or a decimal point
// makes it false.
bool VXUtils::isNumber(const QString& text)
{
    // Trim decimal digits (any script's, whole code points) from both ends.
    const QList<uint> points = text.toUcs4();
    qsizetype start = 0;
    qsizetype end = points.size();
    while (start < end && QChar::isDigit(static_cast<char32_t>(points[start]))) {
        ++start;
    }
    while (end > start && QChar::isDigit(static_cast<char32_t>(points[end - 1]))) {
        --end;
    }
    return start == end;
}

bool VXUtils::isEmail(const QString& text)
{
    if (text.isNull()) {
        return false;
    }
    // \A and \z tie the match to the whole text; '$' would let a final newline through. The option
    // widens \d to other scripts' digits, while the letters stay ASCII.
    static const QRegularExpression pattern(
        QStringLiteral("\\A(?:[A-Za-z\\d]+([-_.][A-Za-z\\d]+)*@([A-Za-z\\d]+[-.])+[A-Za-z\\d]{2,10})\\z"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(text).hasMatch();
}

QString VXUtils::charValue(const QString& /*text*/)
{
    return QStringLiteral("");
}

std::optional<qint64> VXUtils::wholeNumber(double value)
{
    // 2^63 is exactly representable; every double below it (and at or above -2^63) converts.
    constexpr double kInt64Bound = 9223372036854775808.0;
    // The finite check comes first because trunc() returns an infinity unchanged. The upper bound
    // is excluded as 2^63 does not fit in qint64, and casting it would be undefined.
    if (!std::isfinite(value) || std::trunc(value) != value || value < -kInt64Bound || value >= kInt64Bound) {
        return std::nullopt;
    }
    return static_cast<qint64>(value);
}

// 3.0 gives "3", 0.1 gives "0.1" and 1e20 gives a 1 with twenty zeros. Fractions, NaN and
// infinities reach the last return.
QString VXUtils::numberText(double value)
{
    if (const std::optional<qint64> whole = wholeNumber(value)) {
        return QString::number(*whole);
    }
    if (std::isfinite(value) && std::trunc(value) == value) {
        // Beyond 64 bits: digits, not an exponent, as many as the double holds.
        return QString::number(value, 'f', QLocale::FloatingPointShortest);
    }
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
