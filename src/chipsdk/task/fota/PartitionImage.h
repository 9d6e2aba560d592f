#pragma once

#include "chipsdk/records/fota/FotaData.h"
#include "chipsdk/records/fota/StoragePageData.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace chipsdk {

// A firmware file as the update moves it: cut into partitions of one block (4 KB) each, byte k of the file
// belonging at the firmware partition's start address + k, the last partition padded with 0xFF. The erase-status,
// erase and programming stages of both update families work on these lists (FotaData's agent and partner
// partition lists).
//
// Threads: stateless; the lists it fills or reads belong to the caller.
class PartitionImage {
public:
    static constexpr std::uint32_t kPartitionSize = 4096;
    static constexpr std::uint32_t kPageSize = 256;

    // One erased-status query: the flash range it asks about and the index of the first partition it covers.
    struct ErasedStatusQuery {
        std::uint32_t address = 0;
        std::uint32_t length = 0;
        std::size_t firstPartition = 0;
    };

    // One answered query: which partitions its bitmap covers (one bit each, most significant bit first).
    struct ErasedStatusAnswer {
        std::size_t firstPartition = 0;
        std::size_t bitCount = 0;
        std::vector<std::uint8_t> bitmap;
    };

    // The key a partition is listed under: its address as "0x" and its four bytes least significant first
    // (0x00003000 gives "0x00300000"), as in the stage packets' tags.
    static std::string addressText(std::uint32_t address);

    // Whether `path` names a regular file that can be opened for reading.
    static bool isReadable(const std::string& path);

    // Replaces `list` with the partitions of the file at `path` from `baseAddress` on, one block of
    // `partitionSize` bytes each (0 or more than 4096 counts as 4096). An empty file gives one partition of 0xFF.
    // Returns false, with `list` left empty, when the file cannot be opened or read.
    static bool read(const std::string& path, std::uint32_t baseAddress, std::uint32_t partitionSize,
                     FotaData::PartitionList& list);

    // The erased-status queries covering `partitionCount` partitions from `baseAddress`: one per `span` bytes
    // (0 counts as 512 KB), the last one for what remains.
    static std::vector<ErasedStatusQuery> planErasedStatusQueries(std::uint32_t baseAddress, std::size_t partitionCount,
                                                                  std::uint32_t partitionSize, std::uint32_t span);

    // The answers' bitmaps placed one after another by the partitions they cover (so by flash address, whatever
    // order the answers came in): one bitmap of `partitionCount` bits. Bits an answer does not carry, and bits
    // past the list, count as not erased.
    static std::vector<std::uint8_t> joinErasedStatus(const std::vector<ErasedStatusAnswer>& answers,
                                                      std::size_t partitionCount);

    // Marks partition i of `list` erased when bit i of `bitmap` (most significant bit first) is set, for i below
    // `bitCount`; partitions past the bits or the bitmap's bytes count as not erased. Returns the number marked.
    static std::uint32_t markErased(FotaData::PartitionList& list, std::uint32_t bitCount,
                                    const std::vector<std::uint8_t>& bitmap);

    // The pages to program: every 256-byte page of the differing partitions that is not all 0xFF, in list order,
    // each with its CRC-8 (the device checks every page with it). A partition's short last page is padded with
    // 0xFF.
    static std::vector<StoragePageData> pagesToProgram(const FotaData::PartitionList& list);

    // The page count per program command that a run asked for, within what one command can carry.
    static std::uint32_t pagesPerCommand(std::uint32_t requested);
};

} // namespace chipsdk
