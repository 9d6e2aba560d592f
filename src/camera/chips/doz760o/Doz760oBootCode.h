#pragma once

#include "camera/chips/doz760o/Doz760oTypes.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The RAM boot code a camera in USB boot mode runs before its flash can be written.
//
// The four images are the chip maker's code and are not shipped with the application: they are
// read, each time one is needed, from the folder that the service settings key
// "doz760oBootCodeFolder" names, as files named after the images ("au8Doz760oBoot.bin"). A file
// must be a regular file of exactly the image's length; anything else is refused with a log line
// naming the file.
//
// A boot code section is the image zero-padded to a whole number of KiB, loaded at address 0.
//
// Threads: any thread; the list functions hold the library lock.
namespace doz760o {

inline constexpr const char* kBootCodeFolderSetting = "doz760oBootCodeFolder";
inline constexpr std::uint32_t kBootCodeAlignment = 1024;

struct BootCodeImage {
    std::uint32_t chip;
    const char* name;     // the image's name; its file is this name with ".bin"
    std::uint32_t length; // bytes
};
inline constexpr std::array<BootCodeImage, 4> kBootCodeImages = {{
    {kChip760M, "au8Fic760MBoot", 7468},
    {kChip760x, "au8Doz760oBoot", 9123},
    {kChip761x, "au8Fic761xBoot", 9001},
    {kChip763x, "au8Fic763xBoot", 13878},
}};

// The row of the chip, or nullptr for another chip.
const BootCodeImage* bootCodeImageOf(std::uint32_t chip);
QString bootCodeFileName(const BootCodeImage& image);
// The image's length rounded up to whole KiB.
std::uint32_t bootCodeSectionSize(std::uint32_t length);
// Whether this installation has boot code at all: the service settings name a folder that is there.
// A camera in its boot ROM cannot be upgraded without it (which chip's file it needs, only the
// camera tells, once the run asks it).
bool bootCodeInstalled();
// The chip's boot code as its file holds it; nullopt (logged) without a readable file of the right length.
std::optional<std::vector<std::uint8_t>> loadBootCode(std::uint32_t chip);
// Appends {address 0, the padded image, boot code, no verify}; false for another chip, a missing
// file or a full list.
bool appendBootCodeSection(ficUpgradeInfo_t* list, std::uint32_t chip);
// Makes the boot code of a 760M or 760x the list's only section: 0, or -1 for other chips and
// when its file cannot be read.
int FicUsbBootCfgFileToSection(ficUpgradeInfo_t* list, std::uint32_t chip);

} // namespace doz760o
