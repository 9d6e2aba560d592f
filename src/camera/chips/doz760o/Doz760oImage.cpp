/*
 * Turns a firmware file into the list of flash sections an upgrade sends. FicFwReadToMen() drives
 * the path: it puts boot code in the list when asked, loads the whole file, compares the image's
 * chip with the wanted one, then has the image's sections copied into the list. FicFwModify()
 * works on a list already built and reorders it so that the block at flash address 0 goes out
 * last. Header fields are read from an image just after imageFormatOf() has recognised it, which
 * also proves the buffer long enough for them.
 */
#include "camera/chips/doz760o/Doz760oImage.h"

#include "camera/chips/doz760o/Doz760oBootCode.h"
#include "camera/chips/doz760o/Doz760oBytes.h"
#include "camera/chips/doz760o/Doz760oCommand.h"
#include "camera/chips/doz760o/Doz760oLibraryLock.h"
#include "camera/chips/doz760o/Doz760oLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace doz760o {

namespace {

// One past the last 32-bit flash address, so 0x10000 bytes at 0xFFFF0000 still fit and one byte
// more does not.
constexpr std::uint64_t kAddressSpace = std::uint64_t{1} << 32;

struct ImagePlusRow {
    std::uint32_t address;
    std::uint32_t offset;
    std::uint32_t length;
};

bool rawVersionBlockValid(const std::uint8_t* block)
{
    return block[0] == kRawVersionBlockMark && block[1] <= kRawVersionBlockByteLimit &&
           bytes::be16(block + 2) <= kRawVersionBlockValueLimit;
}

// The rows of an "IMAGE+" image's section table, checked against the file and each other; nullopt
// (logged) when the image cannot be written as it stands.
std::optional<std::vector<ImagePlusRow>> imagePlusRows(const std::uint8_t* image, std::uint32_t length,
                                                       std::uint32_t room)
{
    // Needs an image already recognised as ImagePlus: that vouches for the 24 header bytes, but
    // not for the table at 60, which is checked below.
    const std::uint32_t count = bytes::le32(image + kImagePlusCountOffset);
    if (count == 0) {
        DOZ760O_ERROR("DOZ760o image: the section table is empty\n");
        return std::nullopt;
    }
    if (count > room) {
        DOZ760O_ERROR("DOZ760o image: %u sections do not fit a list with room for %u\n", count, room);
        return std::nullopt;
    }
    // Two rows end at 60 + 2 * 12 = 84, so a file of 84 bytes can hold them and one of 83 cannot.
    const std::uint64_t tableEnd = kImagePlusTableOffset + std::uint64_t{kImagePlusRowSize} * count;
    if (tableEnd > length) {
        DOZ760O_ERROR("DOZ760o image: a table of %u sections ends at %llu, past the %u-byte file\n", count,
                      static_cast<unsigned long long>(tableEnd), length);
        return std::nullopt;
    }
    std::vector<ImagePlusRow> rows;
    for (std::uint32_t index = 0; index < count; ++index) {
        const std::uint8_t* row = image + kImagePlusTableOffset + std::size_t{kImagePlusRowSize} * index;
        const ImagePlusRow section{bytes::le32(row), bytes::le32(row + 4), bytes::le32(row + 8)};
        if (section.length == 0) {
            DOZ760O_ERROR("DOZ760o image: section %u is empty\n", index);
            return std::nullopt;
        }
        // The sum is made in 64 bits: offset 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 in 32
        // bits and seem to lie inside the file.
        if (std::uint64_t{section.offset} + section.length > length) {
            DOZ760O_ERROR("DOZ760o image: section %u (offset 0x%X, %u bytes) lies outside the %u-byte file\n", index,
                          section.offset, section.length, length);
            return std::nullopt;
        }
        if (std::uint64_t{section.address} + section.length > kAddressSpace) {
            DOZ760O_ERROR("DOZ760o image: section %u at 0x%X runs past the flash address space\n", index,
                          section.address);
            return std::nullopt;
        }
        rows.push_back(section);
    }
    // Two sections for the same flash would leave whichever the camera got last.
    std::vector<ImagePlusRow> byAddress = rows;
    // A copy is sorted because the returned rows keep the table's order, which becomes their order
    // in the section list.
    std::sort(byAddress.begin(), byAddress.end(),
              [](const ImagePlusRow& a, const ImagePlusRow& b) { return a.address < b.address; });
    for (std::size_t index = 1; index < byAddress.size(); ++index) {
        const ImagePlusRow& before = byAddress[index - 1];
        // Once sorted, comparing neighbours finds any overlap. Sections that just touch pass:
        // 0x10000 bytes at 0 end where one at 0x10000 begins. Two at the same address fail, since
        // no length is zero here.
        if (std::uint64_t{before.address} + before.length > byAddress[index].address) {
            DOZ760O_ERROR("DOZ760o image: the sections at 0x%X and 0x%X overlap\n", before.address,
                          byAddress[index].address);
            return std::nullopt;
        }
    }
    return rows;
}

// The file is read again for its sections after its chip was checked: what is written must be
// what was checked, even if the file was replaced in between.
bool imageIsForChip(const std::uint8_t* image, std::uint32_t length, std::uint32_t chip, const char* path)
{
    ficFirmwareInfo_t info;
    // An unrecognised image passes here on purpose of the sequence: FicFwAppendImageSections()
    // runs next and refuses it with the message that fits.
    if (Fic_Firmware_InfoGet(image, length, &info) == 0 && info.chipId != chip) {
        DOZ760O_ERROR("DOZ760o image %s: it is for chip 0x%X, not 0x%X\n", path, info.chipId, chip);
        return false;
    }
    return true;
}

} // namespace

ImageFormat imageFormatOf(const std::uint8_t* image, std::uint32_t length)
{
    if (image == nullptr) {
        return ImageFormat::Unknown;
    }
    if (length >= kImagePlusSignature.size() &&
        std::memcmp(image, kImagePlusSignature.data(), kImagePlusSignature.size()) == 0) {
        // A file with the signature but less than a full header is Unknown at once, so no caller
        // reads the chip, version or count past its end.
        return length >= kImagePlusHeaderSize ? ImageFormat::ImagePlus : ImageFormat::Unknown;
    }
    // The length is tested first because the version block is read at 0x14000, which the minimum
    // of 0x14400 bytes covers.
    if (length >= kRawMinimumLength && std::memcmp(image, kRawSignature.data(), kRawSignature.size()) == 0 &&
        rawVersionBlockValid(image + kRawVersionBlockOffset)) {
        return ImageFormat::Raw;
    }
    return ImageFormat::Unknown;
}

bool openCurrentFile(const char* path, std::vector<std::uint8_t>* buffer, std::uint32_t* length)
{
    if (path == nullptr || buffer == nullptr || length == nullptr) {
        return false;
    }
    // Without O_NONBLOCK, opening a pipe that has no writer would hang here, before its type could
    // be checked. The checks below use the descriptor, so they apply to the very file that is
    // read.
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        DOZ760O_FAILURE("error opening file: %s\n", std::strerror(errno));
        return false;
    }
    struct stat status {};
    bool ok = ::fstat(descriptor, &status) == 0;
    // A pipe or a device would never end, or not as a file does.
    if (ok && !S_ISREG(status.st_mode)) {
        DOZ760O_ERROR("DOZ760o image %s: not a regular file\n", path);
        ok = false;
    }
    if (ok && (status.st_size <= 0 || status.st_size > kMaxImageFileSize)) {
        DOZ760O_ERROR("DOZ760o image %s: %lld bytes is no image size\n", path, static_cast<long long>(status.st_size));
        ok = false;
    }
    std::vector<std::uint8_t> contents;
    if (ok) {
        try {
            contents.assign(static_cast<std::size_t>(status.st_size) + 2, 0);
        } catch (const std::bad_alloc&) {
            DOZ760O_ERROR("DOZ760o image %s: no memory for %lld bytes\n", path, static_cast<long long>(status.st_size));
            ok = false;
        }
    }
    std::size_t done = 0;
    // Zero after a failed check, which keeps the read loop from running. Otherwise at most 32 MiB,
    // so the later cast to 32 bits loses nothing.
    const auto size = static_cast<std::size_t>(ok ? status.st_size : 0);
    while (ok && done < size) {
        const ssize_t count = ::read(descriptor, contents.data() + done, size - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // A count of 0 means the file became shorter after its size was taken; a partial image is
        // refused like a read error. The caller's buffer and length are set only after a complete
        // read.
        if (count <= 0) {
            DOZ760O_ERROR("DOZ760o image %s: read stopped after %zu of %zu bytes\n", path, done, size);
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(count);
    }
    ::close(descriptor);
    if (!ok) {
        return false;
    }
    *buffer = std::move(contents);
    *length = static_cast<std::uint32_t>(size);
    return true;
}

int Fic_Firmware_InfoGet(const std::uint8_t* image, std::uint32_t length, ficFirmwareInfo_t* info)
{
    if (info == nullptr) {
        return -2;
    }
    switch (imageFormatOf(image, length)) {
        case ImageFormat::ImagePlus: {
            const std::uint32_t chip = bytes::le32(image + kImagePlusChipOffset);
            // A stored 0x7610 gives chip 0x761, while a value below 0x1000, such as 0x761, is
            // taken as it is.
            info->chipId = chip >= kImagePlusShiftedChip ? chip >> 4 : chip;
            info->version = bytes::le32(image + kImagePlusVersionOffset);
            return 0;
        }
        case ImageFormat::Raw:
            info->chipId = kChip761x;
            info->version = bytes::be16(image + kRawVersionBlockOffset + 4);
            return 0;
        case ImageFormat::Unknown:
            break;
    }
    return -2;
}

bool Fic_Firmware_Info_Get(const char* path, ficFirmwareInfo_t* info)
{
    Doz760oLibraryLock lock;
    std::vector<std::uint8_t> image;
    std::uint32_t length = 0;
    if (!openCurrentFile(path, &image, &length)) {
        return false;
    }
    if (Fic_Firmware_InfoGet(image.data(), length, info) != 0) {
        DOZ760O_ERROR("DOZ760o image %s: not a firmware image of either format\n", path);
        return false;
    }
    return true;
}

bool DOZ760o_FW_Version_Get(const std::uint8_t* image, std::uint32_t length, std::uint32_t* version)
{
    // Left unset here, because both fields are filled whenever Fic_Firmware_InfoGet() returns 0
    // and neither is read otherwise.
    ficFirmwareInfo_t info;
    if (Fic_Firmware_InfoGet(image, length, &info) != 0) {
        return false;
    }
    if (version != nullptr) {
        *version = info.version;
    }
    return true;
}

bool DOZ760o_FW_ChipId_Get(const std::uint8_t* image, std::uint32_t length, std::uint32_t* chip)
{
    ficFirmwareInfo_t info;
    if (Fic_Firmware_InfoGet(image, length, &info) != 0) {
        return false;
    }
    if (chip != nullptr) {
        *chip = info.chipId;
    }
    return true;
}

bool Fic_Firmware_CheckSet(std::uint8_t* image, std::uint32_t length)
{
    if (image == nullptr || length < kImagePlusChipOffset) {
        return false;
    }
    // Whole words only: a 30-byte image gives (30 - 12) / 4 = 4 words, and its last 2 bytes do not
    // enter the sum. The check word at 8 lies before the summed range, so writing it does not
    // change the sum.
    const std::uint32_t words = (length - kImagePlusChipOffset) / 4;
    bytes::putLe32(image + kImagePlusCheckWordOffset, Fic_CheckSum32_Calc(image + kImagePlusChipOffset, words));
    return true;
}

bool appendSection(ficUpgradeInfo_t* list, ficSectionInfo_t section)
{
    if (list == nullptr || list->count >= kMaxSections) {
        return false;
    }
    // The section is assigned to an existing place and the list does not grow, so references to
    // its other places stay valid; FicFwModify() relies on that.
    list->sections[list->count] = std::move(section);
    ++list->count;
    return true;
}

bool FicFwAppendImageSections(ficUpgradeInfo_t* list, const std::uint8_t* image, std::uint32_t length)
{
    Doz760oLibraryLock lock;
    if (list == nullptr || list->count > kMaxSections) {
        return false;
    }
    // The count was checked above, so this unsigned subtraction cannot wrap.
    const std::uint32_t room = kMaxSections - list->count;
    try {
        switch (imageFormatOf(image, length)) {
            case ImageFormat::ImagePlus: {
                // The whole table is checked before the first section is appended, so a bad last
                // row leaves nothing of the image in the list. The row count is within the room
                // too, which is why the result of appendSection() is not looked at below.
                const auto rows = imagePlusRows(image, length, room);
                if (!rows) {
                    return false;
                }
                for (const ImagePlusRow& row : *rows) {
                    std::vector<std::uint8_t> data(image + row.offset, image + row.offset + row.length);
                    appendSection(list, {row.address, std::move(data), section::kFlash, list->verify});
                }
                return true;
            }
            case ImageFormat::Raw:
                if (room == 0) {
                    DOZ760O_ERROR("DOZ760o image: the section list is full\n");
                    return false;
                }
                return appendSection(
                    list, {0, std::vector<std::uint8_t>(image, image + length), section::kFlash, list->verify});
            case ImageFormat::Unknown:
                break;
        }
    } catch (const std::bad_alloc&) {
        DOZ760O_ERROR("DOZ760o image: no memory for its sections\n");
        return false;
    }
    DOZ760O_ERROR("DOZ760o image: not a firmware image of either format\n");
    return false;
}

bool FicFwReadToMen(ficUpgradeInfo_t* list, const char* path, std::uint32_t chip, bool bootMode)
{
    Doz760oLibraryLock lock;
    if (list == nullptr) {
        return false;
    }
    std::vector<std::uint8_t> image;
    std::uint32_t length = 0;
    // The order matters: boot code is appended first so that it precedes the flash sections, and
    // each later step runs only if the one before it succeeded.
    const bool built = (!bootMode || appendBootCodeSection(list, chip)) && openCurrentFile(path, &image, &length) &&
                       imageIsForChip(image.data(), length, chip, path) &&
                       FicFwAppendImageSections(list, image.data(), length);
    if (!built) {
        // This empties the whole list, including sections the caller had put there before the
        // call.
        FicFwMemRelease(list);
    }
    return built;
}

// To be run once per list: a second run would find the blank block first and move it behind the
// real one, leaving 0xFF as the last thing written at address 0.
bool FicFwModify(ficUpgradeInfo_t* list)
{
    Doz760oLibraryLock lock;
    if (list == nullptr || list->count > kMaxSections) {
        return false;
    }
    std::uint32_t found = list->count;
    for (std::uint32_t index = 0; index < list->count; ++index) {
        const ficSectionInfo_t& candidate = list->sections[index];
        // The kind is tested as well as the address, so a section of another kind at address 0 is
        // not taken for the start of flash.
        if (candidate.kind == section::kFlash && candidate.address == 0 && !candidate.data.empty()) {
            found = index;
            break;
        }
    }
    if (found == list->count) {
        // With nothing for address 0 there is nothing to hold back; the list stays as it is and
        // this counts as success.
        return true;
    }
    ficSectionInfo_t& first = list->sections[found];
    const bool split = first.size() > kFirstFlashBlock;
    // Checked before anything moves. The blank block needs one more place, and the part above 64
    // KiB another.
    if (list->count + 1 + (split ? 1 : 0) > kMaxSections) {
        DOZ760O_ERROR("DOZ760o image: no room in the list to write the first 64 KiB last\n");
        return false;
    }
    try {
        std::vector<std::uint8_t> blank(kFirstFlashBlock, 0xFF);
        if (split) {
            // Copied before the original is cut down, since the resize drops these bytes. A
            // 0x30000-byte section becomes 0x20000 bytes at 0x10000 and 0x10000 bytes at 0.
            std::vector<std::uint8_t> above(first.data.begin() + kFirstFlashBlock, first.data.end());
            first.data.resize(kFirstFlashBlock);
            first.data.shrink_to_fit();
            appendSection(list, {kFirstFlashBlock, std::move(above), section::kFlash, first.verify});
        }
        // Moving it out leaves its old place at `found` free for the shift below. Boot code
        // followed by one large section ends as boot code, blank, upper part, first block.
        appendSection(list, std::move(first));
        // The flash sections just before it move one place on, and the blank block takes the
        // first of their places: it goes out right after any boot code.
        std::uint32_t free = found;
        while (free > 0 && list->sections[free - 1].kind == section::kFlash) {
            list->sections[free] = std::move(list->sections[free - 1]);
            --free;
        }
        // Not verified: the real first block later replaces these bytes, so they are not what the
        // flash holds in the end.
        list->sections[free] = {0, std::move(blank), section::kFlash, false};
    } catch (const std::bad_alloc&) {
        DOZ760O_ERROR("DOZ760o image: no memory to reorder the sections\n");
        return false;
    }
    return true;
}

void FicFwMemRelease(ficUpgradeInfo_t* list)
{
    Doz760oLibraryLock lock;
    if (list == nullptr) {
        return;
    }
    for (ficSectionInfo_t& section : list->sections) {
        // Assigning a fresh section drops the old image bytes; all places are reset, not just
        // those below the count.
        section = ficSectionInfo_t{};
    }
    list->count = 0;
}

} // namespace doz760o
