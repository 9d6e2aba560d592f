// The body of a firmware download as it arrives (FirmwareDownloadBody): a limit, the size the
// model announces (or none), the length the server announces (or none), then the body in the
// pieces the network hands over, with the right or a wrong MD5 expected. Whatever the server
// sends, no more than the limit reaches the file, a refusal sticks, and a body is taken only
// when it is whole, within its limit and has the MD5 expected.
#include "firmware/download/FirmwareDownloadBody.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/QtFuzzSupport.h"

#include <QBuffer>
#include <QCryptographicHash>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    const std::int64_t limit = input.takeInRange(0, 4096);
    const bool announced = input.takeBool();
    const bool lengthSent = input.takeBool();
    const std::int64_t length = input.takeInRange(0, 8192);
    const bool rightMd5 = input.takeBool();
    std::vector<QByteArray> pieces;
    QByteArray whole;
    while (!input.empty()) {
        pieces.push_back(fuzzsupport::toByteArray(input.takeChunk()));
        whole += pieces.back();
    }
    const QString wholeMd5 = QString::fromLatin1(QCryptographicHash::hash(whole, QCryptographicHash::Md5).toHex());
    const QString md5 = rightMd5 ? wholeMd5 : QStringLiteral("0123456789abcdef0123456789abcdef");

    QByteArray written;
    QBuffer sink(&written);
    FUZZ_REQUIRE(sink.open(QIODevice::WriteOnly));
    FirmwareDownloadBody body(sink, md5, limit, announced ? limit : 0);
    bool refused = lengthSent && !body.expectLength(length);
    FUZZ_REQUIRE(refused == (lengthSent && length > limit));
    for (const QByteArray& piece : pieces) {
        const bool added = body.add(piece);
        // A refusal sticks; nothing beyond the limit is ever written.
        FUZZ_REQUIRE(!(refused && added));
        refused = refused || !added;
        FUZZ_REQUIRE(body.receivedBytes() <= body.limitBytes());
        FUZZ_REQUIRE(written.size() == body.receivedBytes());
        FUZZ_REQUIRE(refused == !body.error().isEmpty());
    }
    FUZZ_REQUIRE(refused == ((lengthSent && length > limit) || whole.size() > limit));
    if (!refused) FUZZ_REQUIRE(written == whole);
    // Taken only whole, within the limit and with the MD5 expected; a refusal is never undone.
    const bool taken = body.finish().isEmpty();
    FUZZ_REQUIRE(taken == (!refused && md5 == wholeMd5));
    FUZZ_REQUIRE(body.finish().isEmpty() == taken);
    return 0;
}
