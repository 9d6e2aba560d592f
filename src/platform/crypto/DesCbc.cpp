#include "platform/crypto/Crypto.h"
#include "platform/modules/BackendFactories.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>

namespace platform {

namespace {

// DES-CBC lives in OpenSSL's legacy provider. Loading that provider into the default context
// would offer every legacy algorithm to the whole process; a private context keeps it to us.
// Loaded once and kept for the life of the process.
struct LegacyDes {
    OSSL_LIB_CTX* context = nullptr;
    EVP_CIPHER* cipher = nullptr;

    LegacyDes()
    {
        context = OSSL_LIB_CTX_new();
        if (context == nullptr) {
            return;
        }
        // The legacy provider offers the cipher; the default one what it builds on.
        if (OSSL_PROVIDER_load(context, "legacy") == nullptr || OSSL_PROVIDER_load(context, "default") == nullptr) {
            return;
        }
        cipher = EVP_CIPHER_fetch(context, "DES-CBC", nullptr);
    }
};

const EVP_CIPHER* desCbc()
{
    static LegacyDes* des = new LegacyDes;
    return des->cipher;
}

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

std::optional<QByteArray> runLegacyDes(bool encrypt, const QByteArray& key, const QByteArray& iv,
                                       const QByteArray& input)
{
    const EVP_CIPHER* cipher = desCbc();
    if (cipher == nullptr || key.size() != Crypto::kDesBlockSize || iv.size() != Crypto::kDesBlockSize) {
        return std::nullopt;
    }
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    if (!context) {
        return std::nullopt;
    }
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.constData());
    if (EVP_CipherInit_ex2(context.get(), cipher, keyBytes, ivBytes, encrypt ? 1 : 0, nullptr) != 1) {
        return std::nullopt;
    }
    // PKCS#7 padding is the cipher context's default.
    QByteArray output(input.size() + Crypto::kDesBlockSize, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    if (EVP_CipherUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char*>(input.constData()),
                         static_cast<int>(input.size())) != 1) {
        return std::nullopt;
    }
    int finalWritten = 0;
    if (EVP_CipherFinal_ex(context.get(), out + written, &finalWritten) != 1) {
        return std::nullopt;
    }
    output.truncate(written + finalWritten);
    return output;
}

} // namespace

std::optional<QByteArray> desCbcOverOpenSsl(bool encrypt, const QByteArray& key, const QByteArray& iv,
                                            const QByteArray& input)
{
    return runLegacyDes(encrypt, key, iv, input);
}

} // namespace platform
