// A Brimel firmware image, as the camera library reads one before and during a download: the chip
// family it is built for, the USB identity and version it carries, its layout family, code offset
// and custom sector, the 062 prefix header, and the flash-type byte the download patches into it.
//
// Input: one mode byte, then the image. The mode picks the camera's chip type and the flash type
// the patch assumes.
#include "camera/chips/brimel/BrimelImage.h"
#include "camera/chips/brimel/BrimelTypes.h"
#include "fuzz/support/FuzzCheck.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr int kChipTypes[] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111};

// A custom sector the analysis reports lies inside the image and starts with its marker.
void checkCustomSector(const std::vector<std::uint8_t>& image, int result, std::uint32_t offset)
{
    if (result != 0) {
        FUZZ_REQUIRE(result == brimel::status::kNotFound && offset == 0);
        return;
    }
    FUZZ_REQUIRE(std::uint64_t{offset} + 4 <= image.size());
    FUZZ_REQUIRE(std::memcmp(image.data() + offset, "QVRL", 4) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const int chipType = kChipTypes[(data[0] & 0x0F) % std::size(kChipTypes)];
    const auto flashType = static_cast<std::uint8_t>(data[0] >> 2);
    // The image in a heap block of exactly its size, so a read past its end is caught.
    std::vector<std::uint8_t> image(data + 1, data + size);
    const auto length = static_cast<std::uint32_t>(image.size());

    const int code = brimel::CheckBinaryCodeForIC(image.data(), length);
    FUZZ_REQUIRE(code >= 99 && code <= brimel::kIcUnknown);

    brimel::BinInformation information{1, 2, 3, 4};
    const int recognised = brimel::Get_information_BIN(brimel::kNoHandle, &information, image.data(), length);
    FUZZ_REQUIRE(recognised == 0 || recognised == 1);
    FUZZ_REQUIRE((recognised == 1) == (code == brimel::kIcUnknown));
    if (recognised == 1) FUZZ_REQUIRE(information.vendorId == 1 && information.version == 4);

    char type = 0;
    const int typeResult = brimel::GetFWType_056(image.data(), length, &type);
    FUZZ_REQUIRE(std::string_view("XVSWY").find(type) != std::string_view::npos);
    FUZZ_REQUIRE((typeResult == 0) == (type != 'Y'));
    int type062 = -1;
    FUZZ_REQUIRE(brimel::GetFWType_062(image.data(), &type062, length) == 0);
    FUZZ_REQUIRE(type062 >= 0 && type062 <= 3);

    std::uint32_t offset = 0;
    FUZZ_REQUIRE(brimel::GetFWCodeOffset_056(image.data(), length, &offset) == typeResult);
    if (type != 'X') FUZZ_REQUIRE(offset == 0);
    FUZZ_REQUIRE(brimel::GetFWCodeOffset_062(image.data(), length, &offset) == 0);
    if (type062 != 3) FUZZ_REQUIRE(offset == 0);
    offset = 1;
    const int custom056 = brimel::GetFWCustomSector_056(image.data(), length, &offset);
    checkCustomSector(image, custom056, offset);
    offset = 1;
    const int custom062 = brimel::GetFWCustomSector_062(image.data(), length, &offset);
    checkCustomSector(image, custom062, offset);

    std::uint8_t header[brimel::kPrefixHeaderSize] = {};
    if (!image.empty()) std::memcpy(header, image.data(), std::min<std::size_t>(image.size(), sizeof header));
    FUZZ_REQUIRE(brimel::PrefixCodeSwap(header) == header[6]);
    (void)brimel::GetSpecifiedValue(image.data(), length, length / 2, 3);

    // The patch changes at most the one byte the chip family keeps, never the image's length.
    brimel::XuDevice record;
    record.chipType = chipType;
    const std::vector<std::uint8_t> before = image;
    FUZZ_REQUIRE(brimel::Change_sf_type(&record, image.data(), length, flashType));
    std::size_t changed = 0;
    for (std::size_t index = 0; index < image.size(); ++index) changed += image[index] != before[index] ? 1 : 0;
    FUZZ_REQUIRE(changed <= 1);
    return 0;
}
