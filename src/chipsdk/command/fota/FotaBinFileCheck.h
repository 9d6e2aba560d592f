#pragma once

#include "chipsdk/base/SdkEnums.h"

#include <cstdint>
#include <string>

namespace chipsdk {

// Whether a firmware file fits the partition the device offers for it, before any block is
// written. The last 4 KB of a partition are not available to the image, and the file is counted
// in whole blocks.
//
// Returns SUCCESS when it fits; FOTA_BIN_FILE_NOT_FOUND when the path names no readable regular
// file; FOTA_BIN_FILE_SIZE_TOO_LARGE when the partition is shorter than 4 KB or the rounded file
// exceeds what is left; EXCEPTION when the file's size cannot be read.
class FotaBinFileCheck {
public:
    static constexpr std::int64_t kReservedPartitionTail = 4096;

    static ErrorDef check(const std::string& binPath, std::uint32_t partitionLength, std::uint32_t blockSize);
    // `size` rounded up to a whole number of blocks (a zero block size counts as 4096).
    static std::int64_t roundUpToBlocks(std::int64_t size, std::uint32_t blockSize);
};

} // namespace chipsdk
