#include "platform/crypto/Crypto.h"

#include "platform/modules/BackendModule.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace platform {

namespace {

// DES-CBC comes from the backends (OpenSSL's legacy provider); unavailable with them.
std::optional<QByteArray> runDes(bool encrypt, const QByteArray& key, const QByteArray& iv, const QByteArray& input)
{
    const BackendTable* backends = BackendModule::table();
    if (backends == nullptr) {
        return std::nullopt;
    }
    return backends->desCbc(encrypt, key, iv, input);
}

} // namespace

std::optional<QByteArray> Crypto::desCbcEncrypt(const QByteArray& key, const QByteArray& iv, const QByteArray& plain)
{
    return runDes(true, key, iv, plain);
}

std::optional<QByteArray> Crypto::desCbcDecrypt(const QByteArray& key, const QByteArray& iv, const QByteArray& cipher)
{
    if (cipher.isEmpty() || cipher.size() % kDesBlockSize != 0) {
        return std::nullopt;
    }
    return runDes(false, key, iv, cipher);
}

QByteArray Crypto::hmacSha256(const QByteArray& key, const QByteArray& data)
{
    return QMessageAuthenticationCode::hash(data, key, QCryptographicHash::Sha256);
}

QByteArray Crypto::md5(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

} // namespace platform
