// Texts the payload cipher reads back: hex cipher text (the password an earlier version kept in
// the user defaults) and percent-escaped values.
#include "cloud/crypto/VXDes.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/QtFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString key = QStringLiteral("FuzzKey8");
    const QString text = QString::fromUtf8(fuzzsupport::toByteArray(data, size));

    const QByteArray bytes = VXDes::stringToData(text);
    if (!bytes.isNull()) {
        FUZZ_REQUIRE(bytes.size() == (text.size() + 1) / 2);
    }
    const QString plain = VXDes::decrypt(text, key);
    if (!plain.isNull()) {
        // A text that decrypts is exactly what encrypting the plain text gives back.
        FUZZ_REQUIRE(!bytes.isNull() && bytes.size() <= VXDes::kDecryptBufferLength);
        FUZZ_REQUIRE(VXDes::encrypt(plain, key) == VXDes::dataToString(bytes).toUpper());
    }
    const QString decoded = VXDes::decodeFromPercentEscapeString(text);
    if (!decoded.isNull()) {
        FUZZ_REQUIRE(VXDes::decodeFromPercentEscapeString(VXDes::UrlValueEncode(decoded)) == decoded);
    }
    return 0;
}
