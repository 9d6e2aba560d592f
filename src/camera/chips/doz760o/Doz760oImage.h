#pragma once

#include "camera/chips/doz760o/Doz760oTypes.h"

#include <array>
#include <cstdint>
#include <vector>

// DOZ760o firmware images and the section lists built from them.
//
// Two formats are known. "IMAGE+" (little-endian 32-bit fields): the text "IMAGE+" and a NUL at 0,
// the image check word at 8, the chip at 12 (a value of 0x1000 or more is the chip identifier
// shifted left by 4), the version at 16, the section count at 20, and from 60 one 12-byte row per
// section: flash address, offset of its bytes in the file, length. The raw format of the 761x: the
// whole file is the flash from address 0, recognised by its first 12 bytes and a version block at
// 0x14000 (0x01, a byte of at most 0x99, a big-endian value of at most 0x400, the big-endian version).
//
// Everything is checked before a list is handed on: an image is refused when it is not
// recognised, when its section table or a section lies outside the file, when it names no
// section, an empty one, more than a list holds, sections that overlap, or one that runs past the
// 32-bit address space. Refusals are logged with what was wrong.
//
// Threads: the functions on memory may be called from any thread; those that change a list or
// read files hold the library lock.
namespace doz760o {

inline constexpr std::array<std::uint8_t, 7> kImagePlusSignature = {'I', 'M', 'A', 'G', 'E', '+', 0};
inline constexpr std::uint32_t kImagePlusHeaderSize = 24;
inline constexpr std::uint32_t kImagePlusCheckWordOffset = 8;
inline constexpr std::uint32_t kImagePlusChipOffset = 12;
inline constexpr std::uint32_t kImagePlusVersionOffset = 16;
inline constexpr std::uint32_t kImagePlusCountOffset = 20;
inline constexpr std::uint32_t kImagePlusTableOffset = 60;
inline constexpr std::uint32_t kImagePlusRowSize = 12;
inline constexpr std::uint32_t kImagePlusShiftedChip = 0x1000;

inline constexpr std::array<std::uint8_t, 12> kRawSignature = {0x08, 0x10, 0xF7, 0xEF, 0x00, 0x00,
                                                               0x00, 0x00, 0x04, 0x01, 0x80, 0x41};
inline constexpr std::uint32_t kRawMinimumLength = 0x14400;
inline constexpr std::uint32_t kRawVersionBlockOffset = 0x14000;
inline constexpr std::uint8_t kRawVersionBlockMark = 0x01;
inline constexpr std::uint8_t kRawVersionBlockByteLimit = 0x99;
inline constexpr std::uint16_t kRawVersionBlockValueLimit = 0x400;

// The first 64 KiB of flash: blanked first, written last.
inline constexpr std::uint32_t kFirstFlashBlock = 0x10000;

// Camera flash is a few MiB; a file far larger is no image of it and is not read whole.
inline constexpr std::uint32_t kMaxImageFileSize = 32 * 1024 * 1024;

enum class ImageFormat { Unknown, ImagePlus, Raw };
ImageFormat imageFormatOf(const std::uint8_t* image, std::uint32_t length);

// The whole regular file in `buffer`, two zero bytes longer than its `length`. False (printing
// "error opening file" with the system's reason) when it cannot be opened, and false when it is
// empty, not a regular file or larger than kMaxImageFileSize.
bool openCurrentFile(const char* path, std::vector<std::uint8_t>* buffer, std::uint32_t* length);

// Version and chip identifier of a recognised image.
bool Fic_Firmware_Info_Get(const char* path, ficFirmwareInfo_t* info);
// 0, or -2 for an unrecognised image.
int Fic_Firmware_InfoGet(const std::uint8_t* image, std::uint32_t length, ficFirmwareInfo_t* info);
// The version or chip of a recognised image; the out value may be absent.
bool DOZ760o_FW_Version_Get(const std::uint8_t* image, std::uint32_t length, std::uint32_t* version);
bool DOZ760o_FW_ChipId_Get(const std::uint8_t* image, std::uint32_t length, std::uint32_t* chip);
// Writes the "IMAGE+" check word: the complemented sum of the little-endian words from offset 12.
// False for a buffer too short to hold it.
bool Fic_Firmware_CheckSet(std::uint8_t* image, std::uint32_t length);

// Appends the sections of the image file (after the chip's boot code in boot mode); the image
// must be for `chip`. On failure the list is emptied.
bool FicFwReadToMen(ficUpgradeInfo_t* list, const char* path, std::uint32_t chip, bool bootMode);
// Appends the flash sections of an image in memory, each with the list's verify flag. On failure
// the list is left as it was.
bool FicFwAppendImageSections(ficUpgradeInfo_t* list, const std::uint8_t* image, std::uint32_t length);
// Puts the address-0 section last and 64 KiB of 0xFF first (after any boot code), splitting off
// what lies above 64 KiB: the camera stays unbootable, not half-written, until the last section.
bool FicFwModify(ficUpgradeInfo_t* list);
void FicFwMemRelease(ficUpgradeInfo_t* list);
// Appends one section; false when the list is full.
bool appendSection(ficUpgradeInfo_t* list, ficSectionInfo_t section);

} // namespace doz760o
