// The Tonewell speakerphone's name replies as the page reads them: each report cut into a fragment
// and collected into a name, and the version word of a version reply.
//
// Input: the reports the device sends, each as a length byte and its bytes.
#include "devices/tonewell/TonewellReplies.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    tonewell::NameCollector collector;
    while (!input.empty()) {
        const std::vector<std::uint8_t> report = input.takeChunk(64);
        const QByteArrayView view(reinterpret_cast<const char*>(report.data()), static_cast<qsizetype>(report.size()));
        if (const std::optional<tonewell::NameFragment> fragment = tonewell::nameFragment(view)) {
            // Nothing is read past the report.
            FUZZ_REQUIRE(fragment->bytes.size() <= view.size());
            if (const std::optional<QString> name = collector.add(*fragment)) FUZZ_REQUIRE(name->size() <= 255);
        }
        const QString version = tonewell::versionWordText(devices::FirmwareVersion{view.toByteArray()});
        FUZZ_REQUIRE(view.size() < 2 || !version.isEmpty());
    }
    return 0;
}
