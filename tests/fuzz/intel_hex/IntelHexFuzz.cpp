// Intel HEX firmware files of the USB control button, as read from disk before an update.
#include "devices/control/IntelHexFile.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/QtFuzzSupport.h"

// Hands the raw input to the HEX parser and checks either outcome: a refusal must come with an
// error text, while an accepted file must end in a type 1 record, the end-of-file mark, and hold
// records that agree with their own length and line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray contents = fuzzsupport::toByteArray(data, size);
    QString error;
    const std::optional<IntelHexFile> file = IntelHexFile::parse(contents, &error);
    if (!file) {
        FUZZ_REQUIRE(!error.isEmpty());
        return 0;
    }
    FUZZ_REQUIRE(!file->records().empty());
    FUZZ_REQUIRE(file->records().back().type == 1);
    // Text after the last newline counts as a line even when empty, so two newlines mean three
    // lines.
    FUZZ_REQUIRE(file->lineCount() == contents.count('\n') + 1);
    for (const IntelHexFile::Record& record : file->records()) {
        FUZZ_REQUIRE(record.data.size() == record.length);
        FUZZ_REQUIRE(record.length <= IntelHexFile::kMaxDataBytes);
        FUZZ_REQUIRE(record.lineIndex >= 0 && record.lineIndex < file->lineCount());
    }
    return 0;
}
