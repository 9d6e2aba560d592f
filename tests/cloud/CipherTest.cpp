// The account service's text cipher, the hex and percent helpers, HMAC signatures and the
// millisecond time stamp. Cipher vectors were made with `openssl enc -des-cbc` (key = IV).
#include "cloud/crypto/VXDes.h"
#include "cloud/crypto/VXHmacTools.h"
#include "cloud/crypto/VXTimestamp.h"
#include "platform/core/Clock.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Exactly eight bytes, the size of a DES key. The tests below make it longer or one byte shorter
// to find the limits.
const QString kKey = QStringLiteral("12345678");

TEST(VXDes, EncryptsToUpperCaseHexAndDecryptsEitherCase)
{
    struct Case {
        QString plain;
        QString cipher;
    };
    // Padding is always added, so the output is longer than the input: 5 bytes give one 8-byte
    // block or 16 hex digits, 8 bytes give two blocks or 32, and the 19 bytes of JSON give three
    // or 48. Text is encrypted as UTF-8, so "é€" counts as 2 + 3 = 5 bytes and fits one block.
    const Case cases[] = {
        {QStringLiteral(""), QStringLiteral("4431CC0267954866")}, // one block of padding
        {QStringLiteral("hello"), QStringLiteral("B31A98651AB0ABE4")},
        {QStringLiteral("12345678"), QStringLiteral("3D7595A98BFF809D5EEEA9668B47F4A5")},
        {QStringLiteral(R"({"account":"a@b.c"})"), QStringLiteral("68CDEF0A96C74B7FE558499FC41828ABDBB1BD9132E32F31")},
        {QString::fromUtf8("é€"), QStringLiteral("A28EB43845905272")},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.plain.toStdString());
        EXPECT_EQ(VXDes::encrypt(entry.plain, kKey), entry.cipher);
        EXPECT_EQ(VXDes::decrypt(entry.cipher, kKey), entry.plain);
        EXPECT_EQ(VXDes::decrypt(entry.cipher.toLower(), kKey), entry.plain);
    }
    // Only the first 8 bytes of the key count.
    EXPECT_EQ(VXDes::encrypt(QStringLiteral("hello"), QStringLiteral("12345678-and-more")),
              QStringLiteral("B31A98651AB0ABE4"));
}

TEST(VXDes, BufferLimitsAndFailures)
{
    // The padded output must fit the 4096-byte buffer: 4095 plain bytes do, 4096 do not.
    const QString longest(4095, QLatin1Char('x'));
    // 4095 bytes take one byte of padding and fill 4096 exactly, which doubles to 8192 hex digits.
    // A 4096-byte text would need a whole further block, 4104 bytes in all.
    const QString encrypted = VXDes::encrypt(longest, kKey);
    EXPECT_EQ(encrypted.size(), 2 * 4096);
    EXPECT_TRUE(VXDes::encrypt(QString(4096, QLatin1Char('x')), kKey).isNull());
    // Three-byte characters count as three bytes.
    EXPECT_TRUE(VXDes::encrypt(QString(1366, QChar(0x20AC)), kKey).isNull());
    // 1365 euro signs are 4095 bytes and fit. One more makes 4098, which pads to 4104 and is
    // refused.
    EXPECT_FALSE(VXDes::encrypt(QString(1365, QChar(0x20AC)), kKey).isNull());
    // Decryption works in a 2048-byte buffer; a caller may ask for more.
    EXPECT_TRUE(VXDes::decrypt(encrypted, kKey).isNull());
    // The third argument is the buffer size in bytes of cipher text, not in hex digits, so 4096 is
    // enough for these 8192 digits.
    EXPECT_EQ(VXDes::decrypt(encrypted, kKey, 4096), longest);
    // "abc" pads to one block of 8 bytes, one more than the 7 allowed here.
    EXPECT_TRUE(VXDes::encrypt(QStringLiteral("abc"), kKey, 7).isNull());

    struct Bad {
        const char* name;
        QString hex;
        QString key;
    };
    // The second row has 14 digits, which is 7 bytes and no whole block. The fourth has no block
    // at all, while even an empty text encrypts to one. A short key is refused and not filled up.
    const Bad bad[] = {
        {"wrong key", QStringLiteral("B31A98651AB0ABE4"), QStringLiteral("87654321")},
        {"not a whole block", QStringLiteral("B31A98651AB0AB"), kKey},
        {"not hexadecimal", QStringLiteral("B31A98651AB0ABEZ"), kKey},
        {"empty", QStringLiteral(""), kKey},
        {"short key", QStringLiteral("B31A98651AB0ABE4"), QStringLiteral("1234567")},
    };
    for (const Bad& entry : bad) {
        // Null is the mark of failure. Checking isEmpty instead would also accept an ordinary
        // empty result.
        EXPECT_TRUE(VXDes::decrypt(entry.hex, entry.key).isNull()) << entry.name;
    }
    EXPECT_TRUE(VXDes::encrypt(QStringLiteral("hello"), QStringLiteral("1234567")).isNull());
}

TEST(VXDes, HexHelpers)
{
    // Each byte keeps both digits, so the leading zeros of 00 and 0f are not lost.
    EXPECT_EQ(VXDes::dataToString(QByteArray::fromHex("000fa0")), QStringLiteral("000fa0"));
    EXPECT_EQ(VXDes::dataToString(QByteArray()), QStringLiteral(""));
    // QString compares null and empty as equal, so the line before cannot tell them apart and this
    // check is needed.
    EXPECT_FALSE(VXDes::dataToString(QByteArray()).isNull());
    // An odd number of digits is filled up at the front: ABC is read as 0A BC, not as AB C0.
    EXPECT_EQ(VXDes::stringToData(QStringLiteral("ABC")), QByteArray::fromHex("0abc"));
    EXPECT_EQ(VXDes::stringToData(QStringLiteral("00ff7F")), QByteArray::fromHex("00ff7f"));
    EXPECT_TRUE(VXDes::stringToData(QString()).isNull());
    EXPECT_TRUE(VXDes::stringToData(QStringLiteral("")).isNull());
    EXPECT_TRUE(VXDes::stringToData(QStringLiteral("0g")).isNull());
}

TEST(VXDes, PercentEncodingRoundTrips)
{
    // Apart from letters and digits only ~ - _ and . stay as they are; the other characters here
    // become percent escapes.
    EXPECT_EQ(
        VXDes::UrlValueEncode(QStringLiteral("a b&c=d/e?f#g+h@i:j;k,l$m!n*o'p(q)r[s]t%u~v-w_x.y")),
        QStringLiteral("a%20b%26c%3Dd%2Fe%3Ff%23g%2Bh%40i%3Aj%3Bk%2Cl%24m%21n%2Ao%27p%28q%29r%5Bs%5Dt%25u~v-w_x.y"));
    EXPECT_EQ(VXDes::UrlValueEncode(QString::fromUtf8("é")), QStringLiteral("%C3%A9"));
    // A plus sign becomes a space before the escapes are decoded. In the other order the %2B at
    // the end would turn into a space too.
    EXPECT_EQ(VXDes::decodeFromPercentEscapeString(QStringLiteral("a+b%20c%C3%A9%2B")), QString::fromUtf8("a b cé+"));
    // The first three are cut short or not hexadecimal. The last two are well-formed escapes whose
    // bytes are not whole UTF-8: E9 and C3 each begin a sequence that never continues.
    for (const char* invalid : {"%", "%4", "%zz", "abc%e9", "%C3"}) {
        EXPECT_TRUE(VXDes::decodeFromPercentEscapeString(QString::fromLatin1(invalid)).isNull()) << invalid;
    }
    EXPECT_EQ(VXDes::decodeFromPercentEscapeString(QStringLiteral("")), QStringLiteral(""));
}

TEST(VXHmacTools, SignsAsBase64AndRefusesEmptyInput)
{
    // RFC 4231, test case 2.
    EXPECT_EQ(VXHmacTools::hmacSHA256Base64StringWithString(QStringLiteral("what do ya want for nothing?"),
                                                            QStringLiteral("Jefe")),
              QStringLiteral("W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM="));
    // HMAC itself is defined for an empty key and for empty data, so refusing either is a rule of
    // these helpers, and callers have to take an empty string as a failure.
    EXPECT_EQ(VXHmacTools::hmacSHA256Base64StringWithData(QByteArray("data"), QByteArray()), QStringLiteral(""));
    EXPECT_EQ(VXHmacTools::hmacSHA256Base64StringWithData(QByteArray(), QByteArray("key")), QStringLiteral(""));
}

TEST(VXTimestamp, MillisecondsFromThePlatformClock)
{
    // Noon UTC on 1 January 2026 is 1767268800 seconds after the epoch, and three more digits give
    // the milliseconds. Advancing by 1234 ms then ends in 801234.
    auto clock = std::make_shared<platform::VirtualClock>(QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));
    platform::Clock::setInstance(clock);
    EXPECT_EQ(VXTimestamp::currentMillisecondTimestamp(), 1767268800000);
    clock->advanceMs(1234);
    EXPECT_EQ(VXTimestamp::currentMillisecondTimestampString(), QStringLiteral("1767268801234"));
    // The clock is shared by the whole process, so the virtual one is taken out before the test
    // ends.
    platform::Clock::setInstance(nullptr);
    // Real time can only be checked by its shape; millisecond stamps have 13 digits from 2001
    // until 2286.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{13}$"))
                    .match(VXTimestamp::currentMillisecondTimestampString())
                    .hasMatch());
}

} // namespace
