/*
 * Fixes the exact results of the string helpers: version order, digests, JSON and query parsing,
 * hex, sizes and input checks. Most tests walk a table of inputs and expected values, with the
 * input printed on failure. A closing pair covers random texts, where only relations between
 * results can be checked, and the limits of turning doubles into integers. Null and empty strings
 * are separate cases throughout, since several helpers answer them differently.
 */
#include "foundation/strings/VXUtils.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

TEST(VXUtils, VersionOrder)
{
    struct Case {
        QString a;
        QString b;
        int order; // a compared with b
    };
    const Case cases[] = {
        {"1.10", "1.9", 1},
        {"1.0.0", "1.0", 1},
        {"1.01", "1.1", 0},
        {"007", "7", 0},
        {"2.0", "2", 1},
        {"1.2.3", "1.2.3", 0},
        {"V1.2", "v1.2", -1},
        {"1.2a", "1.2b", -1},
        {"1.9", "1.10", -1},
        {"", "", 0},
        {"", "1", -1},
        {"1.2", "1-2", 1},
        {"99999999999999999999.1", "99999999999999999998.9", 1},
        {"1.2.10", "1.2.9.9", 1},
        {QString(), "5.0", 0},
        {"1.0", QString(), 1},
    };
    for (const auto& c : cases) {
        const std::string label = c.a.toStdString() + " vs " + c.b.toStdString();
        EXPECT_EQ(VXUtils::compareVersions(c.a, c.b), c.order) << label;
        // The three yes/no helpers must follow the sign of the same comparison, so one expected
        // order per row covers them all.
        EXPECT_EQ(VXUtils::versionIsBiger(c.a, c.b), c.order > 0) << label;
        EXPECT_EQ(VXUtils::versionIsEqual(c.a, c.b), c.order == 0) << label;
        EXPECT_EQ(VXUtils::versionIsBigerOrEqual(c.a, c.b), c.order >= 0) << label;
    }
}

TEST(VXUtils, Md5)
{
    EXPECT_EQ(VXUtils::MD5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(VXUtils::MD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // Hashing stops at the first NUL character, so this text has the digest of "abc".
    EXPECT_EQ(VXUtils::MD5(QString("abc") + QChar(0) + "def"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(VXUtils::MD5(QString::fromUtf8("\xE4\xB8\xAD")),
              "aed1dfbc31703955e64806b799b67645"); // UTF-8 bytes of 中
    // Null gives an empty result, unlike the empty string, which has a real digest.
    EXPECT_EQ(VXUtils::MD5(QString()), "");
}

TEST(VXUtils, JsonToDictionary)
{
    const QVariant object = VXUtils::jsonToDictionary(R"({"a": 1, "b": {"c": [1, "x"]}})");
    ASSERT_EQ(object.typeId(), QMetaType::QVariantMap);
    EXPECT_EQ(object.toMap().value("a").toInt(), 1);
    EXPECT_EQ(object.toMap().value("b").toMap().value("c").toList().value(1).toString(), "x");

    const QVariant array = VXUtils::jsonToDictionary("[1, 2]");
    ASSERT_EQ(array.typeId(), QMetaType::QVariantList);
    EXPECT_EQ(array.toList().size(), 2);

    // A bare number or string is valid JSON but still refused: only an object or an array at the
    // top level counts.
    for (const QString bad : {"", "42", "\"text\"", "{", "{\"a\":}", "not json"}) {
        EXPECT_FALSE(VXUtils::jsonToDictionary(bad).isValid()) << bad.toStdString();
    }
    EXPECT_FALSE(VXUtils::jsonToDictionary(QString()).isValid());
}

TEST(VXUtils, SecondsFormat)
{
    // 3725 is 1 * 3600 + 2 * 60 + 5. Hours are not folded into days and may take three digits, but
    // they wrap at 3600: 3601 hours and 61 seconds show as 01:01:01.
    const std::pair<std::int64_t, QString> cases[] = {
        {3725, "01:02:05"},
        {0, "00:00:00"},
        {59, "00:00:59"},
        {86400, "24:00:00"},
        {3600LL * 3600, "00:00:00"},
        {3600LL * 3601 + 61, "01:01:01"},
        {3600LL * 200, "200:00:00"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(VXUtils::secondsFormat(seconds), text) << seconds;
    }
}

TEST(VXUtils, NaiveStringMatcher)
{
    // The pattern comes first, then the text, and each range is a start and a length. Matches may
    // overlap: "aa" is found in "aaa" at 0 and again at 1.
    EXPECT_EQ(VXUtils::naiveStringMatcher("aa", "aaa"), (QList<VXRange>{{0, 2}, {1, 2}}));
    EXPECT_EQ(VXUtils::naiveStringMatcher("ab", "xabyab"), (QList<VXRange>{{1, 2}, {4, 2}}));
    EXPECT_TRUE(VXUtils::naiveStringMatcher("abcd", "abc").isEmpty());
    EXPECT_TRUE(VXUtils::naiveStringMatcher("", "abc").isEmpty());
    EXPECT_TRUE(VXUtils::naiveStringMatcher("a", "").isEmpty());
    EXPECT_TRUE(VXUtils::naiveStringMatcher(QString(), "abc").isEmpty());
}

TEST(VXUtils, HexToBytes)
{
    // Two characters make one byte and an odd last one is dropped, so "abc" gives AB and "0" gives
    // nothing. A pair without a leading hex digit still yields a zero byte, which keeps the result
    // at half the text's length.
    const std::pair<QString, QByteArray> cases[] = {
        {"0A1bff", QByteArray("\x0A\x1B\xFF", 3)},
        {"abc", QByteArray("\xAB", 1)},
        {"", QByteArray()},
        {"0", QByteArray()},
        {"00", QByteArray(1, '\0')},
        {"1g", QByteArray("\x01", 1)}, // leading hexadecimal digits only
        {"zz", QByteArray(1, '\0')},
    };
    for (const auto& [hex, bytes] : cases) {
        EXPECT_EQ(VXUtils::hexToBytes(hex), bytes) << hex.toStdString();
    }
}

TEST(VXUtils, UrlParameters)
{
    auto params = VXUtils::getURLParameters("https://h/p?x=1&y=2&x=3");
    ASSERT_TRUE(params);
    EXPECT_EQ(params->value("x").toStringList(), (QStringList{"1", "3"}));
    EXPECT_EQ(params->value("y").toString(), "2");

    // A third value joins the existing list; it must not nest the first two inside a new one.
    params = VXUtils::getURLParameters("https://h/p?x=1&x=2&x=3");
    ASSERT_TRUE(params);
    EXPECT_EQ(params->value("x").toStringList(), (QStringList{"1", "2", "3"}));

    params = VXUtils::getURLParameters("https://h/p?x=1=2");
    ASSERT_TRUE(params);
    // With several equals signs the last piece is the value.
    EXPECT_EQ(*params, (QVariantMap{{"x", "2"}}));

    params = VXUtils::getURLParameters("https://h/p?x&y=1");
    ASSERT_TRUE(params);
    // Among several parameters, a name without an equals sign becomes its own value; alone, as in
    // "?x" below, it gives no result.
    EXPECT_EQ(*params, (QVariantMap{{"x", "x"}, {"y", "1"}}));

    params = VXUtils::getURLParameters("https://h/p?name=%E4%B8%AD%20a+b&bad=%zz&ok=1");
    ASSERT_TRUE(params);
    // A plus sign stays a plus, and a pair with a broken escape is dropped while its neighbours
    // survive.
    EXPECT_EQ(*params, (QVariantMap{{"name", QString::fromUtf8("\xE4\xB8\xAD a+b")}, {"ok", "1"}}));

    params = VXUtils::getURLParameters("https://h/p?bad=%&also=%ff");
    ASSERT_TRUE(params);
    // With several pairs, dropping them all leaves an empty map, whereas a single broken pair
    // gives no map at all.
    EXPECT_TRUE(params->isEmpty());

    EXPECT_FALSE(VXUtils::getURLParameters("https://h/p"));
    EXPECT_FALSE(VXUtils::getURLParameters("https://h/p?"));
    EXPECT_FALSE(VXUtils::getURLParameters("https://h/p?x"));
    EXPECT_FALSE(VXUtils::getURLParameters("https://h/p?x=%zz"));
}

TEST(VXUtils, IpAddressCheck)
{
    // The check is loose: exactly four parts between dots, each read by its leading digits and
    // held to 0..255. So "1a" counts as 1 and an empty part as 0, which lets "..." through.
    const std::pair<QString, bool> cases[] = {
        {"10.0.0.1", true},   {"255.255.255.255", true},    {"1a.2.3.4", true},
        {"...", true},        {" 1.2.3.4", true},           {"1.2.3", false},
        {"1.2.3.256", false}, {"-1.2.3.4", false},          {"1.2.3.4.5", false},
        {"", false},          {"99999999999.1.1.1", false}, {QString(), false},
    };
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(VXUtils::isValidIP(text), valid) << text.toStdString();
    }
}

TEST(VXUtils, SizeTexts)
{
    // A unit is left only when its limit is exceeded: 1024 is still bytes, 1025 becomes 1.00KB,
    // and 1048576 stays at 1024.00KB. Negative sizes show as 0B.
    const std::pair<std::int64_t, QString> cases[] = {
        {0, "0B"},
        {-5, "0B"},
        {1, "1B"},
        {1024, "1024B"},
        {1025, "1.00KB"},
        {1536, "1.50KB"},
        {1048576, "1024.00KB"},
        {1572864, "1.50MB"},
        {1073741824, "1024.00MB"},
        {1610612736, "1.50GB"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(VXUtils::sizeStr(bytes), text) << bytes;
    }
}

TEST(VXUtils, UrlEncodedString)
{
    EXPECT_EQ(VXUtils::URLEncodedString(QString::fromUtf8("固件 v1.bin")), "%E5%9B%BA%E4%BB%B6%20v1.bin");
    // Here only the space is encoded; the percent sign, the separators and é stay as they are,
    // unlike the Chinese characters above.
    EXPECT_EQ(VXUtils::URLEncodedString("a%b&c=d é"), QString::fromUtf8("a%b&c=d%20é"));
    EXPECT_EQ(VXUtils::URLEncodedString(""), "");
}

TEST(VXUtils, NumberAndEmailChecks)
{
    // Empty and null texts pass, so a caller that needs a number must test for emptiness itself.
    // Signs and spaces fail.
    const std::pair<QString, bool> numbers[] = {
        {"123", true},   {"", true},     {QString(), true},
        {"12a3", false}, {" 12", false}, {QString::fromUtf8("\xD9\xA1\xD9\xA2"), true}, // Arabic-Indic digits
        {"-1", false},
    };
    for (const auto& [text, expected] : numbers) {
        EXPECT_EQ(VXUtils::isNumber(text), expected) << text.toStdString();
    }
    // The last part of the domain needs at least two letters, and eleven are too many. Spaces are
    // not trimmed, so a trailing one fails.
    const std::pair<QString, bool> emails[] = {
        {"a@b.cn", true},           {"first.last@mail.example.com", true},
        {"a_b-c@x-y.org", true},    {"a@b", false},
        {"a@b..cn", false},         {"a@b.c", false},
        {"a@b.abcdefghijk", false}, {"@b.cn", false},
        {"a b@c.cn", false},        {"a@b.cn ", false},
        {"a..b@c.cn", false},       {"", false},
        {QString(), false},
    };
    for (const auto& [text, expected] : emails) {
        EXPECT_EQ(VXUtils::isEmail(text), expected) << text.toStdString();
    }
    EXPECT_EQ(VXUtils::charValue("anything"), "");
}

TEST(VXUtils, ArbitraryInputKeepsTheOrderConsistentAndNeverCrashes)
{
    // A fixed pseudo-random stream of short texts drawn from digits, dots, letters, '%', '&',
    // '=', '?', CJK and a lone surrogate.
    const QString alphabet = QString::fromUtf8("0123456789.0a-zZ%&=?中 ") + QChar(0xD800);
    // The fixed seed makes a failing round repeat on every run.
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1103515245U + 12345U;
        // The upper bits are used because the low bits of such a generator repeat after short
        // periods.
        return (state >> 16) & 0x7FFF;
    };
    auto randomText = [&] {
        // A null text would break the checks below: it compares as 0 on the left but 1 on the
        // right, and its MD5 is empty instead of 32 digits.
        QString text = QStringLiteral("x").left(0); // empty, not absent
        const int length = static_cast<int>(next() % 12);
        for (int i = 0; i < length; ++i) {
            text += alphabet[static_cast<qsizetype>(next() % alphabet.size())];
        }
        return text;
    };
    for (int round = 0; round < 2000; ++round) {
        const QString a = randomText();
        const QString b = randomText();
        ASSERT_FALSE(a.isNull());
        EXPECT_EQ(VXUtils::compareVersions(a, a), 0);
        EXPECT_EQ(VXUtils::compareVersions(a, b), -VXUtils::compareVersions(b, a))
            << a.toStdString() << " / " << b.toStdString();
        EXPECT_EQ(VXUtils::hexToBytes(a).size(), a.size() / 2);
        // At most one match can begin at each position of the text.
        EXPECT_EQ(VXUtils::naiveStringMatcher(b, a).size() <= a.size(), true);
        EXPECT_EQ(VXUtils::MD5(a).size(), 32);
        const auto parameters = VXUtils::getURLParameters("https://h/p?" + a);
        // Without an ampersand there is one pair, which is either kept or makes the whole result
        // absent. With one, pairs may be dropped or merged under the same name, so the count is
        // open.
        if (parameters && !a.contains('&')) {
            EXPECT_EQ(parameters->size(), 1);
        }
        EXPECT_FALSE(VXUtils::URLEncodedString(a).contains(' '));
        // These results are ignored; the calls only have to return for whatever text comes up.
        VXUtils::isValidIP(a);
        VXUtils::isEmail(a);
        VXUtils::isNumber(a);
        VXUtils::jsonToDictionary(a);
    }
}

TEST(VXUtils, OutsideNumbersBecomeIntegersOnlyWhenWholeAndInRange)
{
    // The range is lopsided: -2^63 fits a qint64 but 2^63 does not, and the nearest double below
    // it is 2^63 - 1024. Converting a double outside the range is undefined in C++, so it has to
    // be refused before the cast.
    const std::pair<double, std::optional<qint64>> cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {2017.0, 2017},
        {-9223372036854775808.0, std::numeric_limits<qint64>::min()},
        {9223372036854774784.0, 9223372036854774784LL}, // the largest double below 2^63
        {9223372036854775808.0, std::nullopt},          // 2^63
        {1e300, std::nullopt},
        {-1e300, std::nullopt},
        {0.5, std::nullopt},
        {-0.5, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(VXUtils::wholeNumber(value), expected) << value;
    }
    EXPECT_EQ(VXUtils::numberText(13800138000.0), QStringLiteral("13800138000"));
    EXPECT_EQ(VXUtils::numberText(0.5), QStringLiteral("0.5"));
    // 1e20 is too large for a qint64, yet it must still come out as plain digits without an
    // exponent.
    EXPECT_EQ(VXUtils::numberText(1e20), QStringLiteral("100000000000000000000"));
}
