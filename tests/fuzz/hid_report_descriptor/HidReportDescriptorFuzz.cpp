// HID report descriptors as the kernel shows them in sysfs (report_descriptor of a hidraw node), from which the
// largest input report a device can send is worked out.
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/QtFuzzSupport.h"
#include "platform/sysfs/ReportDescriptor.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A heap block of exactly the descriptor's size, so that a read past its end is caught.
    const std::vector<char> storage(data, data + size);
    const QByteArray descriptor = QByteArray::fromRawData(storage.data(), static_cast<qsizetype>(storage.size()));
    const std::optional<int> largest = platform::sysfs::maxInputReportSize(descriptor);
    // A report holds at most 64 KiB and its report id byte, whatever sizes and counts the descriptor multiplies.
    if (largest) FUZZ_REQUIRE(*largest >= 0 && *largest <= 65536 + 1);
    return 0;
}
