#pragma once

#include <QByteArray>
#include <QString>

// The account service's text cipher and the text conversions around it.
//
// A text is encrypted as its UTF-8 bytes with single DES in CBC mode and PKCS#7 padding; the key
// is the first 8 bytes of the key text and doubles as the initialisation vector (the service
// decrypts that way). The cipher bytes travel as upper-case hexadecimal text. The key is the
// deployment's payload key: it is never logged, and neither is anything passed through here.
//
// Every failure is a null result: a key shorter than 8 bytes, a result that does not fit the
// working buffer (the service's own limit: at most 4095 plain bytes with the default buffer),
// hex text that is not hexadecimal, a wrong key or padding, or plain bytes that are not UTF-8.
//
// Threads: pure functions; any thread.
class VXDes {
public:
    static constexpr int kEncryptBufferLength = 4096;
    static constexpr int kDecryptBufferLength = 2048;

    static QString encrypt(const QString& plainText, const QString& key);
    static QString encrypt(const QString& plainText, const QString& key, int bufferLength);
    // Accepts upper- and lower-case hexadecimal text.
    static QString decrypt(const QString& hexText, const QString& key);
    static QString decrypt(const QString& hexText, const QString& key, int bufferLength);

    // Two lower-case hexadecimal digits per byte; the empty text for no bytes.
    static QString dataToString(const QByteArray& bytes);
    // Two characters per byte from the start; for an odd length the first byte comes from the
    // first character alone ("ABC" gives 0x0A 0xBC). Null for an empty text or one that is not
    // hexadecimal.
    static QByteArray stringToData(const QString& hexText);

    // Percent-encodes everything but letters, digits and "-._~" (upper-case escapes), so that the
    // value may stand in a query.
    static QString UrlValueEncode(const QString& text);
    // "+" read as a space, then percent escapes decoded as UTF-8; null for an invalid escape or
    // bytes that are not UTF-8.
    static QString decodeFromPercentEscapeString(const QString& text);
};
