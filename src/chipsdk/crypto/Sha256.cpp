#include "chipsdk/crypto/Sha256.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace chipsdk {

namespace {

struct DigestContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

} // namespace

Sha256::Digest Sha256::digest(const std::uint8_t* data, std::size_t length)
{
    static const std::uint8_t kNoData = 0;
    if (data == nullptr) {
        // Only an empty range may come without a pointer; anything else is a caller fault.
        if (length != 0) throw std::invalid_argument("Sha256::digest: null data with a non-zero length");
        data = &kNoData;
    }
    std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> context(EVP_MD_CTX_new());
    Digest result{};
    unsigned int written = 0;
    // EVP calls fail only when libcrypto cannot allocate; treat that like any other
    // allocation failure instead of handing back a digest of zeros that could match nothing.
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), data, length) != 1 ||
        EVP_DigestFinal_ex(context.get(), result.data(), &written) != 1 || written != kDigestLength)
        throw std::runtime_error("Sha256::digest: libcrypto failed to compute SHA-256");
    return result;
}

Sha256::Digest Sha256::digest(const std::vector<std::uint8_t>& data)
{
    return digest(data.data(), data.size());
}

} // namespace chipsdk
