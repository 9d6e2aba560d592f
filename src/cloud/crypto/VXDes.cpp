#include "cloud/crypto/VXDes.h"

#include "foundation/strings/VXUtils.h"
#include "platform/crypto/Crypto.h"

#include <QUrl>

#include <optional>

namespace {

// The first 8 bytes of the key text, or nothing when it is shorter.
std::optional<QByteArray> desKey(const QString& key)
{
    const QByteArray bytes = key.toUtf8();
    if (bytes.size() < platform::Crypto::kDesBlockSize) {
        return std::nullopt;
    }
    return bytes.left(platform::Crypto::kDesBlockSize);
}

// The text the bytes hold when they are well-formed UTF-8.
QString strictUtf8(const QByteArray& bytes)
{
    if (!QUtf8StringView(bytes).isValidUtf8()) {
        return {};
    }
    // An empty plain text is a result, not a failure.
    return bytes.isEmpty() ? QStringLiteral("") : QString::fromUtf8(bytes);
}

} // namespace

QString VXDes::encrypt(const QString& plainText, const QString& key)
{
    return encrypt(plainText, key, kEncryptBufferLength);
}

QString VXDes::encrypt(const QString& plainText, const QString& key, int bufferLength)
{
    const std::optional<QByteArray> keyBytes = desKey(key);
    if (!keyBytes) {
        return {};
    }
    const QByteArray plain = plainText.toUtf8();
    // PKCS#7 always pads, so the cipher text is the next multiple of 8 above the plain length.
    const qsizetype cipherLength =
        (plain.size() / platform::Crypto::kDesBlockSize + 1) * platform::Crypto::kDesBlockSize;
    if (cipherLength > bufferLength) {
        return {};
    }
    const std::optional<QByteArray> cipher = platform::Crypto::desCbcEncrypt(*keyBytes, *keyBytes, plain);
    if (!cipher) {
        return {};
    }
    return dataToString(*cipher).toUpper();
}

QString VXDes::decrypt(const QString& hexText, const QString& key)
{
    return decrypt(hexText, key, kDecryptBufferLength);
}

QString VXDes::decrypt(const QString& hexText, const QString& key, int bufferLength)
{
    const std::optional<QByteArray> keyBytes = desKey(key);
    const QByteArray cipher = stringToData(hexText);
    if (!keyBytes || cipher.isNull() || cipher.size() > bufferLength) {
        return {};
    }
    const std::optional<QByteArray> plain = platform::Crypto::desCbcDecrypt(*keyBytes, *keyBytes, cipher);
    if (!plain) {
        return {};
    }
    return strictUtf8(*plain);
}

QString VXDes::dataToString(const QByteArray& bytes)
{
    if (bytes.isEmpty()) {
        return QStringLiteral("");
    }
    return QString::fromLatin1(bytes.toHex());
}

QByteArray VXDes::stringToData(const QString& hexText)
{
    if (hexText.isEmpty()) {
        return {};
    }
    QByteArray bytes;
    bytes.reserve(hexText.size() / 2 + 1);
    qsizetype position = 0;
    if (hexText.size() % 2 != 0) {
        const int digit = VXUtils::hexDigitValue(hexText.at(0));
        if (digit < 0) {
            return {};
        }
        bytes.append(static_cast<char>(digit));
        position = 1;
    }
    for (; position < hexText.size(); position += 2) {
        const int high = VXUtils::hexDigitValue(hexText.at(position));
        const int low = VXUtils::hexDigitValue(hexText.at(position + 1));
        if (high < 0 || low < 0) {
            return {};
        }
        bytes.append(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

QString VXDes::UrlValueEncode(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString VXDes::decodeFromPercentEscapeString(const QString& text)
{
    const std::optional<QString> decoded =
        VXUtils::removingPercentEncoding(QString(text).replace(QLatin1Char('+'), QLatin1Char(' ')));
    if (!decoded) {
        return {};
    }
    return decoded->isEmpty() ? QStringLiteral("") : *decoded;
}
