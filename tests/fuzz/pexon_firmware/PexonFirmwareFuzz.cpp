// A Pexon firmware image, as the camera library reads one: the chip it names, its boot loader and
// "CFU0" block, its parameter table (by chip class, through the header, the section tables and a
// "CmnP" block), the descriptor slots of that table, its version record, and the burn's patching
// and holding back of regions in its working copy. The same bytes are also read as a camera's
// flash, which the library parses the same way.
//
// Input: one mode byte, then the image. Bit 0 pads the image with zeros to 64 KiB (the size below
// which an image names no chip); bits 1-7 pick the camera chip the burn and the flash view assume.
#include "camera/chips/pexon/Camera.h"
#include "camera/chips/pexon/DataHelper.h"
#include "fuzz/support/FuzzCheck.h"

#include <cstring>
#include <vector>

namespace {

constexpr std::uint16_t kCameraChips[] = {0x15, 0x16, 0x31, 0x32, 0x70, 0x75,  0x76,  0x83,
                                          0x86, 0x88, 0x89, 0x90, 0x98, 0x200, 0x204, 0x2201};
constexpr std::uint32_t kOutputLength = 64;

void checkLocation(const std::optional<pexon::ParameterTableLocation>& table)
{
    if (!table) return;
    FUZZ_REQUIRE(table->start <= pexon::DataHelper::kTableLimit);
    FUZZ_REQUIRE(table->length <= pexon::DataHelper::kTableLimit);
    FUZZ_REQUIRE(table->crcBase <= pexon::DataHelper::kTableLimit);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const bool padded = (data[0] & 1) != 0;
    const std::uint16_t cameraChip = kCameraChips[(data[0] >> 1) % std::size(kCameraChips)];
    // The image in a heap block of exactly its size, so a read past its end is caught.
    std::vector<std::uint8_t> image(data + 1, data + size);
    if (padded && image.size() < pexon::DataHelper::kMinimumImageLength)
        image.resize(pexon::DataHelper::kMinimumImageLength, 0);
    const auto length = static_cast<std::uint32_t>(image.size());

    pexon::DataHelper view(image.data(), length);
    const auto table = view.parameterTable();
    checkLocation(table);

    pexon::Camera detached;
    detached.chipId = cameraChip;
    detached.romVersion[5] = static_cast<std::uint8_t>(1 + (data[0] & 1));
    if (table) {
        for (int slot = 0; slot <= 7; ++slot) {
            std::vector<char> out(kOutputLength);
            (void)detached.getDevDescriptBuf(slot, image.data(), length, table->start, out.data(), kOutputLength,
                                             table->isCmnP);
        }
    }
    std::vector<std::uint8_t> version(35);
    (void)detached.getVersion(image.data(), length, version.data(), static_cast<std::uint32_t>(version.size()));

    // The burn patches a descriptor into its copy and holds regions back; without a camera to
    // write to it stops at its first transfer.
    pexon::scDevDescriptor_t descriptor;
    const std::uint8_t ids[4] = {1, 2, 3, 4};
    descriptor.ids = ids;
    descriptor.idsLen = 4;
    descriptor.str2 = "Fuzz";
    descriptor.str2Len = 4;
    descriptor.str3 = "Camera";
    descriptor.str3Len = 6;
    FUZZ_REQUIRE(!detached.burnerFW(&descriptor, image.data(), length, nullptr, nullptr, false));
    FUZZ_REQUIRE(detached.lastError == 0);

    // The same bytes as the flash of a camera with the chosen chip.
    pexon::DataHelper flash(
        cameraChip, [&](pexon::OperationType kind, std::uint32_t address, std::uint8_t* out, std::uint32_t count) {
            if (kind != pexon::SF_READ) return false;
            if (std::uint64_t{address} + count > length) return false;
            std::memcpy(out, image.data() + address, count);
            return true;
        });
    checkLocation(flash.parameterTable());
    return 0;
}
