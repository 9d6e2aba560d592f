#include "chipsdk/command/fota/FotaBinFileCheck.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace chipsdk {

std::int64_t FotaBinFileCheck::roundUpToBlocks(std::int64_t size, std::uint32_t blockSize)
{
    const std::int64_t block = blockSize == 0 ? 4096 : std::int64_t{blockSize};
    if (size % block == 0) return size;
    return (size / block + 1) * block;
}

ErrorDef FotaBinFileCheck::check(const std::string& binPath, std::uint32_t partitionLength, std::uint32_t blockSize)
{
    std::error_code error;
    const std::filesystem::path path(binPath);
    if (binPath.empty() || !std::filesystem::is_regular_file(path, error)) return ErrorDef::FOTA_BIN_FILE_NOT_FOUND;
    if (!std::ifstream(path, std::ios::binary).is_open()) return ErrorDef::FOTA_BIN_FILE_NOT_FOUND;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return ErrorDef::EXCEPTION;

    // Signed 64-bit throughout: a partition shorter than the reserved tail leaves no room at all
    // (it must not wrap to a huge limit), and a zero limit is a full partition, not "no check".
    const std::int64_t limit = std::int64_t{partitionLength} - kReservedPartitionTail;
    if (limit < 0) return ErrorDef::FOTA_BIN_FILE_SIZE_TOO_LARGE;
    if (size > static_cast<std::uintmax_t>(INT64_MAX / 2)) return ErrorDef::FOTA_BIN_FILE_SIZE_TOO_LARGE;
    if (roundUpToBlocks(static_cast<std::int64_t>(size), blockSize) > limit)
        return ErrorDef::FOTA_BIN_FILE_SIZE_TOO_LARGE;
    return ErrorDef::SUCCESS;
}

} // namespace chipsdk
