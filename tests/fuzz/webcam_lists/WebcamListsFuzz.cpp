// The resolution and frame-rate list replies of the vendor-protocol webcams, one report per input.
#include "devices/webcam/WebcamLists.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/QtFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray report = fuzzsupport::toByteArray(data, size);
    const auto list = webcam::decodeList(report);
    if (!list) {
        FUZZ_REQUIRE(report.size() < 10);
        return 0;
    }
    // Every entry lies inside the report, and the selection names one of them (or 0).
    FUZZ_REQUIRE(10 + 2 * static_cast<qsizetype>(list->entries.size()) <= report.size());
    FUZZ_REQUIRE(list->entries.size() <= std::uint8_t(report[9]));
    FUZZ_REQUIRE(list->current >= 0 && list->current <= 0xFFFF);
    const int selected = list->selectedIndex();
    FUZZ_REQUIRE(selected == 0 || (selected > 0 && static_cast<std::size_t>(selected) < list->entries.size()));
    return 0;
}
