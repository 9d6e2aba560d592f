#pragma once

#include <QByteArray>
#include <QString>

// HMAC-SHA256 signatures as standard Base64 text (with padding, 44 characters), as the
// firmware-configuration service expects them on its signed requests.
//
// Threads: pure functions; any thread.
class VXHmacTools {
public:
    // Over the UTF-8 bytes of `text` with the UTF-8 bytes of `key`.
    static QString hmacSHA256Base64StringWithString(const QString& text, const QString& key);
    // The empty text when either input is empty: an unsigned request is refused by the service,
    // which is better than a request signed with nothing.
    static QString hmacSHA256Base64StringWithData(const QByteArray& data, const QByteArray& keyData);
};
