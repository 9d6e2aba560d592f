// A DOZ760o camera's USB descriptor block as its flash hands it back (or as an image carries it):
// the header and check words, the strings, the configuration area with its interface
// associations, and the setters run over the same block.
//
// Input: one mode byte, then the bytes. Mode bit 7: the bytes are an "IMAGE+" image in which the
// block is looked for. Otherwise they are the block itself, in memory of exactly their size.
#include "camera/chips/doz760o/Doz760oCommand.h"
#include "camera/chips/doz760o/Doz760oLog.h"
#include "camera/chips/doz760o/Doz760oUsbDesc.h"
#include "fuzz/support/FuzzCheck.h"

#include <vector>

namespace {

namespace d = doz760o;

void checkString(bool (*get)(std::span<const std::uint8_t>, char16_t*, std::uint32_t),
                 std::span<const std::uint8_t> block)
{
    // Without a block there is no string to read; with one, a string always comes back.
    char16_t out[64];
    const bool got = get(block, out, 64);
    FUZZ_REQUIRE(got || block.empty());
    if (!got) return;
    FUZZ_REQUIRE(out[63] == u'\0');
    FUZZ_REQUIRE(d::char16_strlen(out) <= d::kUsbDescMaxStringUnits);
    char16_t one[1] = {u'x'};
    (void)get(block, one, 1);
    FUZZ_REQUIRE(one[0] == u'\0');
}

void checkBlock(std::vector<std::uint8_t>& block)
{
    const bool valid = d::usbDescBlockValid(block);
    if (valid) FUZZ_REQUIRE(block.size() >= d::kUsbDescMinLength);
    checkString(d::Fic_UsbDescFlash_GetMfgStr, block);
    checkString(d::Fic_UsbDescFlash_GetProductStr, block);
    checkString(d::Fic_UsbDescFlash_GetUsbSnStr, block);
    std::vector<std::uint8_t> set;
    if (d::FlashUsbDescToUsbConfigureDescTotal(block, &set)) {
        FUZZ_REQUIRE(set.size() >= 8 && set.size() <= block.size());
        std::vector<std::uint8_t> area;
        const int length = d::ConfigDescToFlashType(std::span(set.data(), set.size() - 4), &area);
        FUZZ_REQUIRE(length == static_cast<int>(area.size()));
        FUZZ_REQUIRE(length == static_cast<int>((set.size() - 4 + 63) / 64 * 66 + 4));
    }
    char16_t name[16];
    (void)d::Fic_UsbDescFlash_GetUsbVideoIadStr(block, name, 16);
    FUZZ_REQUIRE(name[15] == u'\0');
    (void)d::Fic_UsbDescFlash_GetUsbAudioIadStr(block, name, 16);

    const int idle = d::Fic_UsbDescFlash_FindIdleStringId(block);
    FUZZ_REQUIRE(idle == -1 || (idle >= 1 && idle <= d::kUsbDescLastSlot));
    // The setters stay inside the block whatever it holds.
    (void)d::Fic_UsbDescFlash_SetUsbSnStr(block, u"SN-FUZZ");
    (void)d::Fic_UsbDescFlash_SetProductStr(block, u"");
    (void)d::Fic_UsbDescFlash_SetUsbVideoIadStr(block, u"Video");
    (void)d::Fic_UsbDescFlash_SetUsbAudioIadStr(block, u"");
    (void)d::Fic_UsbDescFlash_SetVid(block, 0x328F);
    if (d::Fic_UsbDescFlash_CheckSet(block) == 0) FUZZ_REQUIRE(d::usbDescBlockValid(block) || !valid);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        d::setDoz760oLogSink([](d::Doz760oLogChannel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    // The bytes in a heap block of exactly their size, so a read past the end is caught.
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    if ((data[0] & 0x80) != 0) {
        std::uint32_t offset = 0;
        if (d::Fic_Firmware_ToFlashUsbDesc(bytes, &offset) == 0) {
            FUZZ_REQUIRE(offset < bytes.size());
            const std::span<const std::uint8_t> block(bytes.data() + offset, bytes.size() - offset);
            FUZZ_REQUIRE(std::uint32_t{block[4]} * 256 + block[5] <= block.size());
        }
        return 0;
    }
    checkBlock(bytes);
    return 0;
}
