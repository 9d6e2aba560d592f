// A DOZ760o firmware image as the upgrade reads one before the first write (its version and chip,
// the section list built from it and the reordering of that list), and the customer-memory block
// a camera's flash hands back.
//
// Input: one mode byte, then the bytes. Mode bit 7: the bytes are a customer-memory block (padded
// with zeros to 4096). Otherwise they are an image file; bit 0 sets the list's verify flag, bit 1
// puts a boot code section in front as boot mode does.
#include "camera/chips/doz760o/Doz760oCommand.h"
#include "camera/chips/doz760o/Doz760oImage.h"
#include "camera/chips/doz760o/Doz760oLog.h"
#include "fuzz/support/FuzzCheck.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace {

namespace d = doz760o;

std::uint32_t le32(const std::vector<std::uint8_t>& image, std::size_t offset)
{
    return std::uint32_t{image[offset]} | (std::uint32_t{image[offset + 1]} << 8) |
           (std::uint32_t{image[offset + 2]} << 16) | (std::uint32_t{image[offset + 3]} << 24);
}

// What the flash holds after the list's flash sections are written in order.
std::map<std::uint32_t, std::uint8_t> flashAfter(const d::ficUpgradeInfo_t& list)
{
    std::map<std::uint32_t, std::uint8_t> flash;
    for (std::uint32_t index = 0; index < list.count; ++index) {
        const d::ficSectionInfo_t& section = list.sections[index];
        if (section.kind != d::section::kFlash) continue;
        for (std::uint32_t offset = 0; offset < section.size(); ++offset) {
            flash[section.address + offset] = section.data[offset];
        }
    }
    return flash;
}

void checkCustomerMemory(const std::uint8_t* data, std::size_t size)
{
    d::_Customer_Memory_t block;
    std::memcpy(block.bytes.data(), data, std::min<std::size_t>(size, block.bytes.size()));
    if (d::checkCustomerMemory(block, 0x55000)) {
        FUZZ_REQUIRE(block.dataLength() <= d::kCustomerMemoryDataCapacity);
        FUZZ_REQUIRE(block.headerCheck() == d::Fic_CheckSum16_Calc_BigEnding(block.bytes.data() + 2, 3));
    }
}

void checkSections(const std::vector<std::uint8_t>& image, const d::ficUpgradeInfo_t& list, std::uint32_t before,
                   d::ImageFormat format)
{
    FUZZ_REQUIRE(list.count > before && list.count <= d::kMaxSections);
    for (std::uint32_t index = before; index < list.count; ++index) {
        const d::ficSectionInfo_t& section = list.sections[index];
        FUZZ_REQUIRE(section.kind == d::section::kFlash && !section.data.empty());
        FUZZ_REQUIRE(section.verify == list.verify);
        FUZZ_REQUIRE(std::uint64_t{section.address} + section.size() <= (std::uint64_t{1} << 32));
    }
    if (format == d::ImageFormat::Raw) {
        FUZZ_REQUIRE(list.count == before + 1 && list.sections[before].address == 0);
        FUZZ_REQUIRE(list.sections[before].data == image);
        return;
    }
    // Each section holds the bytes its table row names, read here independently.
    FUZZ_REQUIRE(le32(image, d::kImagePlusCountOffset) == list.count - before);
    for (std::uint32_t index = before; index < list.count; ++index) {
        const std::size_t row = d::kImagePlusTableOffset + d::kImagePlusRowSize * (index - before);
        const std::uint32_t offset = le32(image, row + 4);
        const d::ficSectionInfo_t& section = list.sections[index];
        FUZZ_REQUIRE(section.address == le32(image, row) && section.size() == le32(image, row + 8));
        FUZZ_REQUIRE(std::equal(section.data.begin(), section.data.end(), image.begin() + offset));
    }
}

void checkReordering(d::ficUpgradeInfo_t& list)
{
    const std::uint32_t before = list.count;
    const bool bootFirst = list.count > 0 && list.sections[0].kind == d::section::kBootCode;
    bool hasFirstBlock = false;
    for (std::uint32_t index = 0; index < list.count; ++index) {
        hasFirstBlock |= list.sections[index].kind == d::section::kFlash && list.sections[index].address == 0;
    }
    const auto written = flashAfter(list);
    if (!d::FicFwModify(&list)) {
        FUZZ_REQUIRE(list.count == before);
        return;
    }
    FUZZ_REQUIRE(list.count <= d::kMaxSections);
    if (bootFirst) FUZZ_REQUIRE(list.sections[0].kind == d::section::kBootCode);
    const auto reordered = flashAfter(list);
    // The image's bytes all land as before; the only additions are the blank of the first 64 KiB.
    for (const auto& [address, value] : written) FUZZ_REQUIRE(reordered.at(address) == value);
    for (const auto& [address, value] : reordered) {
        if (written.count(address) == 0) FUZZ_REQUIRE(hasFirstBlock && address < d::kFirstFlashBlock && value == 0xFF);
    }
    if (hasFirstBlock) {
        const d::ficSectionInfo_t& last = list.sections[list.count - 1];
        FUZZ_REQUIRE(last.address == 0 && last.size() <= d::kFirstFlashBlock);
    }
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
    const std::uint8_t mode = data[0];
    if ((mode & 0x80) != 0) {
        checkCustomerMemory(data + 1, size - 1);
        return 0;
    }
    // The image in a heap block of exactly its size, so a read past its end is caught.
    const std::vector<std::uint8_t> image(data + 1, data + size);
    const auto length = static_cast<std::uint32_t>(image.size());

    const d::ImageFormat format = d::imageFormatOf(image.data(), length);
    d::ficFirmwareInfo_t info{0xA5A5, 0x5A5A};
    const int recognised = d::Fic_Firmware_InfoGet(image.data(), length, &info);
    FUZZ_REQUIRE((recognised == 0) == (format != d::ImageFormat::Unknown));
    FUZZ_REQUIRE(recognised == 0 || recognised == -2);
    if (format == d::ImageFormat::Raw) FUZZ_REQUIRE(info.chipId == d::kChip761x && info.version <= 0xFFFF);
    if (format == d::ImageFormat::ImagePlus) {
        const std::uint32_t field = le32(image, d::kImagePlusChipOffset);
        FUZZ_REQUIRE(info.chipId == (field >= d::kImagePlusShiftedChip ? field >> 4 : field));
    }

    d::ficUpgradeInfo_t list;
    list.verify = (mode & 0x01) != 0;
    if ((mode & 0x02) != 0) {
        d::appendSection(&list, {0, std::vector<std::uint8_t>(1024, 0x5A), d::section::kBootCode, false});
    }
    const std::uint32_t before = list.count;
    if (!d::FicFwAppendImageSections(&list, image.data(), length)) {
        FUZZ_REQUIRE(list.count == before);
    } else {
        FUZZ_REQUIRE(format != d::ImageFormat::Unknown);
        checkSections(image, list, before, format);
        checkReordering(list);
    }
    d::FicFwMemRelease(&list);
    FUZZ_REQUIRE(list.count == 0);

    // The check word goes into bytes 8 to 11 and nowhere else.
    std::vector<std::uint8_t> sealed = image;
    if (d::Fic_Firmware_CheckSet(sealed.data(), length)) {
        for (std::size_t index = 0; index < sealed.size(); ++index) {
            if (index < 8 || index > 11) FUZZ_REQUIRE(sealed[index] == image[index]);
        }
    } else {
        FUZZ_REQUIRE(length < 12);
    }
    return 0;
}
