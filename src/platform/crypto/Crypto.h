#pragma once

#include <QByteArray>

#include <optional>

namespace platform {

// The few cryptographic primitives the cloud client and the file tools need: single DES in CBC
// mode with PKCS#7 padding over OpenSSL's libcrypto (the account service's payload cipher,
// reachable only through OpenSSL's legacy provider, which is loaded into a private library
// context so that the rest of the process keeps the default algorithm set; it comes from the
// backends, see BackendModule, and is unavailable without them), and HMAC-SHA256 and MD5 over
// Qt's own hashes.
//
// Every function is pure: no state beyond the lazily loaded provider, no logging (keys and
// plain texts pass through here and must never reach a log).
//
// Threads: every function may be called from any thread.
class Crypto {
public:
    static constexpr int kDesBlockSize = 8;

    // nullopt when `key` or `iv` is not exactly 8 bytes or the cipher is not available.
    static std::optional<QByteArray> desCbcEncrypt(const QByteArray& key, const QByteArray& iv,
                                                   const QByteArray& plain);
    // nullopt as above, and for cipher text that is not a whole number of blocks or whose padding
    // is wrong (a wrong key, in practice).
    static std::optional<QByteArray> desCbcDecrypt(const QByteArray& key, const QByteArray& iv,
                                                   const QByteArray& cipher);
    // The 32-byte HMAC-SHA256 of `data` under `key` (an empty key is a valid HMAC key).
    static QByteArray hmacSha256(const QByteArray& key, const QByteArray& data);
    // The 16-byte MD5 digest.
    static QByteArray md5(const QByteArray& data);
};

} // namespace platform
