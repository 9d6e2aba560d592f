// The Q13A burn tool's standard output, in the pieces the pipe delivers, as the upgrade reads it.
#include "devices/speakerphone/Q13aFlasher.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/QtFuzzSupport.h"

#include <QStringDecoder>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    firmware::Q13aOutput output;
    QStringDecoder decoder(QStringDecoder::Utf8);
    int pieces = 0;
    int beginnings = 0;
    while (!input.empty()) {
        const std::vector<std::uint8_t> chunk = input.takeChunk();
        QString text = decoder.decode(QByteArrayView(chunk.data(), static_cast<qsizetype>(chunk.size())));
        if (decoder.hasError()) {
            decoder.resetState();
            text.clear();
        }
        const firmware::Q13aOutput::Piece piece = output.take(text);
        ++pieces;
        if (piece.burningBegins) ++beginnings;
        // A percentage has at most three digits: the bar stays within the partition's share.
        if (piece.progress) {
            FUZZ_REQUIRE(*piece.progress >= output.partition * 33);
            FUZZ_REQUIRE(*piece.progress <= output.partition * 33 + 333);
        }
    }
    FUZZ_REQUIRE(output.partition >= -1 && output.partition < pieces);
    FUZZ_REQUIRE(beginnings <= 1);
    FUZZ_REQUIRE(beginnings == (output.burning ? 1 : 0));
    return 0;
}
