#include "camera/chips/doz760o/Doz760oBootTyping.h"

#include "camera/chips/doz760o/Doz760oCommand.h"
#include "camera/chips/doz760o/Doz760oLibraryLock.h"
#include "camera/chips/doz760o/Doz760oLog.h"
#include "camera/chips/doz760o/Doz760oUpgrade.h"
#include "devices/core/VXDeviceTypes.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace doz760o {

namespace {

constexpr std::uint16_t kCustomerLayoutVersion = 1;
constexpr std::string_view kMakerVendorText = "328f";

std::string lowered(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

} // namespace

std::uint64_t bootTypeOfCustomerText(std::string_view text)
{
    const std::string lower = lowered(text);
    if (lower.find(kMakerVendorText) == std::string::npos || lower.size() < kMakerVendorText.size()) return 0;
    // Which product each code names is the product table's knowledge (its boot-mode ids).
    return ::typeOfBootModeProductText(std::string_view(lower).substr(kMakerVendorText.size()));
}

std::uint64_t doz760oBootDeviceType(std::uint16_t vendorId, std::uint16_t productId)
{
    // With exactly one camera listed, the ids name nothing more than the listing does.
    (void)vendorId;
    (void)productId;
    // Held across the listing and the reads: an upgrade run holds it too, so the two never
    // interleave their requests.
    Doz760oLibraryLock lock;
    std::vector<std::string> names;
    std::uint32_t count = 0;
    const bool listed = FicFoundDevice(&names, &count);
    const std::uint32_t cameras = count;
    FicFreeDevice(&names, &count);
    // Two cameras listed cannot be told apart here: nothing is typed.
    if (!listed || cameras != 1) return 0;
    const char* designator = "0";
    // A camera in its boot ROM reads its flash only once its RAM boot code runs.
    (void)FIC760_Device_Check(designator);
    // Where the read goes: a trace of the work, not a failure.
    DOZ760O_TRACE("0x55000\n");
    _Customer_Memory_t block;
    if (!Doz760o_CustomerMemory_Get(designator, &block, kCustomerMemoryAddress)) {
        DOZ760O_FAILURE("Doz760o_CustomerMemory_Get failed. \n");
        DOZ760O_FAILURE("\n");
        // What a refused block holds is not taken for a product.
        return 0;
    }
    if (block.layoutVersion() != kCustomerLayoutVersion) {
        // A block of another layout names no product here: worth knowing, nothing broken.
        DOZ760O_OUTPUT("Customer Ver No V1 %d. \n", int{block.layoutVersion()});
        DOZ760O_TRACE("\n");
        return 0;
    }
    const auto* data = reinterpret_cast<const char*>(block.data());
    const std::string_view area(data, kCustomerMemoryDataCapacity);
    return bootTypeOfCustomerText(area.substr(0, std::min(area.find('\0'), area.size())));
}

} // namespace doz760o
