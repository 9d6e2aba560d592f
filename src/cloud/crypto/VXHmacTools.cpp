#include "cloud/crypto/VXHmacTools.h"

#include "platform/crypto/Crypto.h"

QString VXHmacTools::hmacSHA256Base64StringWithString(const QString& text, const QString& key)
{
    return hmacSHA256Base64StringWithData(text.toUtf8(), key.toUtf8());
}

QString VXHmacTools::hmacSHA256Base64StringWithData(const QByteArray& data, const QByteArray& keyData)
{
    if (data.isEmpty() || keyData.isEmpty()) {
        return QStringLiteral("");
    }
    return QString::fromLatin1(platform::Crypto::hmacSha256(keyData, data).toBase64());
}
