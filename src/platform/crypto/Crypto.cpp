#include "platform/crypto/Crypto.h"

#include "platform/modules/BackendModule.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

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
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // HMAC() takes a null key pointer as "no key"; an empty key must still be a key.
    static const unsigned char emptyKey = 0;
    const void* keyBytes = key.isEmpty() ? static_cast<const void*>(&emptyKey) : key.constData();
    if (HMAC(EVP_sha256(), keyBytes, static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size()), digest,
             &length) == nullptr) {
        return {};
    }
    return QByteArray(reinterpret_cast<const char*>(digest), static_cast<int>(length));
}

QByteArray Crypto::md5(const QByteArray& data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), static_cast<size_t>(data.size()), digest, &length, EVP_md5(), nullptr) != 1) {
        return {};
    }
    return QByteArray(reinterpret_cast<const char*>(digest), static_cast<int>(length));
}

} // namespace platform
