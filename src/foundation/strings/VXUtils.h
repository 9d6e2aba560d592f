#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <cstdint>
#include <optional>

// A found piece of text: its start and length in UTF-16 code units.
struct VXRange {
    qsizetype location = 0;
    qsizetype length = 0;
    friend bool operator==(const VXRange&, const VXRange&) = default;
};

// The string utilities every part of the program shares. All are pure functions: no state,
// callable from any thread, never an error, always a new value. An absent argument is a null
// QString. Positions and lengths count UTF-16 code units.
class VXUtils {
public:
    // MD5 of the text's UTF-8 bytes up to the first zero byte, as 32 lower-case hexadecimal
    // digits; the empty string for an absent text.
    static QString MD5(const QString& text);

    // The version order devices and servers were built against: whole strings compared from the
    // left, runs of ASCII digits by their value (leading zeros do not count), any other
    // characters by code, and when one string ends first the longer one is greater. Never field
    // by field. An absent first version compares equal to anything; an absent second version
    // counts as the empty text.
    static bool versionIsBiger(const QString& a, const QString& b);
    static bool versionIsEqual(const QString& a, const QString& b);
    static bool versionIsBigerOrEqual(const QString& a, const QString& b);
    // -1, 0 or 1 in that order.
    static int compareVersions(const QString& a, const QString& b);

    // The JSON object (QVariantMap) or array (QVariantList) the text holds; an invalid QVariant
    // when it does not parse or holds a bare scalar.
    static QVariant jsonToDictionary(const QString& text);
    // "hh:mm:ss" with hours taken modulo 3600 (not 24), each field at least two digits.
    static QString secondsFormat(std::int64_t seconds);
    // Every (overlapping) occurrence of `pattern` in `text`, in increasing order.
    static QList<VXRange> naiveStringMatcher(const QString& pattern, const QString& text);
    // Two hexadecimal characters per byte from the start; a last single character is ignored;
    // a piece that is not hexadecimal gives the value of its leading hexadecimal digits (0 if none).
    static QByteArray hexToBytes(const QString& hex);
    // The query parameters of a URL: a key that repeats maps to a QStringList of its values,
    // the others to a QString. nullopt without "?" or (for a single piece) without "=".
    static std::optional<QVariantMap> getURLParameters(const QString& url);
    // Four dot-separated parts, each read leniently as an integer in 0..255.
    static bool isValidIP(const QString& text);
    // "1.50MB" and the like, in powers of 1024; "0B" for zero or less.
    static QString sizeStr(std::int64_t bytes);
    // CJK ideographs (U+4E00..U+9FFF) and spaces percent-encoded; everything else unchanged.
    static QString URLEncodedString(const QString& text);
    // True when nothing but decimal digits is left after trimming digits from both ends
    // (so also for the empty text).
    static bool isNumber(const QString& text);
    static bool isEmail(const QString& text);
    static QString charValue(const QString& text);

    // The value of one hexadecimal digit (either case); -1 for any other character.
    static int hexDigitValue(QChar c);
    // Percent escapes decoded as UTF-8 ('+' stays '+'); nullopt for a '%' without two
    // hexadecimal digits after it or bytes that are not UTF-8.
    static std::optional<QString> removingPercentEncoding(const QString& text);

    // Reads an integer the lenient C way: leading white space, an optional sign, digits up to the
    // first other character; no digits gives 0; overflow saturates to the 32-bit range.
    static int lenientInt(const QString& text);

    // A number that came from outside (a JSON value) as a 64-bit integer, when it is a whole number
    // inside that range; nullopt for a fraction, an infinity, NaN or anything beyond the range.
    // Every conversion of an outside number to an integer goes through it: converting a double
    // beyond 64 bits is undefined behaviour, and truncating 0.5 to 0 would turn a refusal into
    // the success code.
    static std::optional<qint64> wholeNumber(double value);
    // An outside number as text: a whole number with all its digits (no exponent), any other in
    // its shortest form.
    static QString numberText(double value);
};
