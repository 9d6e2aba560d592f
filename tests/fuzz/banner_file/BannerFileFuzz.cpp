// The banner file of the no-device page, as the maker's server answers it.
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/QtFuzzSupport.h"
#include "pages/banner/VXBannerFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString homePage = QStringLiteral("https://home.example");
    const std::optional<VXBannerFile> banner = VXBannerFile::parse(fuzzsupport::toByteArray(data, size), homePage);
    if (!banner) return 0;
    // One click target per picture, and no picture without an address.
    FUZZ_REQUIRE(banner->pictures.size() == banner->clickTargets.size());
    for (const QString& picture : banner->pictures) FUZZ_REQUIRE(!picture.isEmpty());
    return 0;
}
